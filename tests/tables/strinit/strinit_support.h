// Test support for strinit objects: a current system in a fresh working directory with VEX
// unset, name and unit lists, and creation and evaluation with plain vectors.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/run/discontinuity.h"
#include "tables/files/table_test_support.h"
#include "tables/strinit/strinit.h"

using Reals = std::vector<double>;
using Ints = std::vector<int>;

// Keeps the strings and a `char*` to each of them, so the C entries can receive a `char**` of
// names; the pointers point into `texts`, so a `NameList` must stay alive while `data()` is in
// use.
struct NameList {
    std::vector<std::string> texts;
    std::vector<char*> pointers;
    explicit NameList(std::vector<std::string> list) : texts(std::move(list)) {
        for (std::string& t : texts) pointers.push_back(t.data());
    }
    // An empty list gives a null pointer rather than a pointer into an empty vector, so "no names"
    // reaches the C entry as null.
    char** data() { return pointers.empty() ? nullptr : pointers.data(); }
    int size() const { return static_cast<int>(texts.size()); }
};

// Settings of one creation; pairs default to what a caller without opinions gives.
struct StrinitSettings {
    // The default of -1 leaves the dimension to the table; a test below shows that other negative
    // values do too, while 0 is refused.
    int dimension = -1;
    // The test on registered tables compares type 1 with `csplinitnd`, type 2 with `lsplinitnd`
    // and type 3 with `splinitnd`.
    int interpolation = 2;
    Ints indicators;
    Ints modes;
    Reals ends;
    int discontinuity = 0;
    std::vector<std::string> units;  // empty: no units
};

class StrinitTest : public TableFileTest {
protected:
    void SetUp() override {
        TableFileTest::SetUp();
        Flag(kEvalAccepted);
    }
    void Flag(int flag) { SetDiscontinuityFlag(&flag); }

    using Settings = StrinitSettings;

    // Pads indicators, modes and ends to two entries per input, with at least 16 entries. For
    // example, 3 names give 2*max(8,3)=16 entries and 20 names give 40. A test that sets only the
    // first pairs gets the defaults (1, 1, 0.0) for the rest, and longer vectors are cut to the
    // same size.
    int Make(const std::string& text, std::vector<std::string> names, Settings s = {}) {
        NameList n(std::move(names));
        const std::size_t pairs = 2 * std::max<std::size_t>(8, n.texts.size());
        if (s.indicators.empty()) s.indicators.assign(pairs, 1);
        if (s.modes.empty()) s.modes.assign(pairs, 1);
        if (s.ends.empty()) s.ends.assign(pairs, 0.0);
        s.indicators.resize(pairs, 1);
        s.modes.resize(pairs, 1);
        s.ends.resize(pairs, 0.0);
        int count = n.size();
        NameList u(s.units);
        // Copied into the member because `strinitu` writes the table's dimension back through this
        // pointer, and tests read it afterwards.
        dimension = s.dimension;
        return strinitu(text.c_str(), &dimension, n.data(), &count, &s.interpolation, s.indicators.data(),
                        s.modes.data(), s.ends.data(), &s.discontinuity, s.units.empty() ? nullptr : u.data());
    }

    // The output starts at -12345 so that a call which leaves it unset cannot pass as a real
    // value; the entry must also return 1.
    double Value(int handle, Reals x) {
        double out = -12345.0;
        EXPECT_EQ(streval(&handle, x.data(), &out), 1);
        return out;
    }
    double First(int handle, int direction, Reals x) {
        double out = -12345.0;
        EXPECT_EQ(strevald(&handle, &direction, x.data(), &out), 1);
        return out;
    }
    double Second(int handle, int d1, int d2, Reals x) {
        double out = -12345.0;
        int directions[2] = {d1, d2};
        EXPECT_EQ(strevald2(&handle, directions, x.data(), &out), 1);
        return out;
    }
    // Hands back the captured error text and clears every captured stream, so each check sees only
    // the messages since the previous call.
    std::string TakeErrors() {
        std::string text = Captured().err;
        Captured() = CapturedOutput{};
        return text;
    }

    int dimension = 0;  // as strinitu left it
};
