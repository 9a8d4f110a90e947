// Test support for expressions: a current system, captured messages, mutable name lists.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/construction/system_construction.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"
#include "tables/expressions/expression.h"

// Names as the callers hand them: an array of writable C strings.
struct Names {
    // texts owns the characters and pointers holds one writable pointer into each of them, so
    // every change to texts has to be followed by Point or the pointers go stale.
    std::vector<std::string> texts;
    std::vector<char*> pointers;
    Names(std::initializer_list<const char*> list) {
        for (const char* name : list) texts.emplace_back(name);
        Point();
    }
    // Only texts is copied and the pointers are rebuilt, because pointers copied from the other
    // object would still point into that object's strings.
    Names(const Names& other) : texts(other.texts) { Point(); }
    Names& operator=(const Names& other) {
        texts = other.texts;
        Point();
        return *this;
    }
    // Clears and refills pointers from texts in order; data() on a non-const std::string gives the
    // writable char* that the callers' char** expects.
    void Point() {
        pointers.clear();
        for (std::string& text : texts) pointers.push_back(text.data());
    }
    int count() const { return static_cast<int>(pointers.size()); }
    // An empty list yields nullptr explicitly rather than whatever data() of an empty vector
    // returns.
    char** data() { return pointers.empty() ? nullptr : pointers.data(); }
};

class ExpressionFixture : public ::testing::Test {
protected:
    // Output capture starts before the system is built so nothing escapes it, and the three
    // buffers are emptied last so each test starts with no captured text from the setup itself;
    // ASSERT_NE ends SetUp when no system is made.
    void SetUp() override {
        out = &CaptureOutput();
        system = InstantiateGlobalSystem(1, 1, 1, 0);
        ASSERT_NE(system, nullptr);
        SetGlobalSystem(system);
        SetFlag(0);
        out->err.clear();
        out->out.clear();
        out->all.clear();
    }
    // End-of-run callbacks run first, while the registry and the system they may use still exist;
    // the global system pointer and the output callback are cleared only after the system is
    // freed.
    void TearDown() override {
        VexcallAtEnd(0);
        ReleaseAtEndRegistry();
        FreeStandaloneSystem(system);
        SetGlobalSystem(nullptr);
        SetOutputCallback(nullptr);
    }
    void SetFlag(int flag) { SetDiscontinuityFlag(&flag); }
    // Only err is emptied; out and all keep their text.
    std::string TakeErrors() {
        std::string text = out->err;
        out->err.clear();
        return text;
    }
    int Make(const char* text, Names& names) { return expinit(text, names.count(), names.data()); }
    // Value of a text at the given values, evaluated at an accepted point.
    double Value(const char* text, Names names, std::vector<double> values, int* ok = nullptr) {
        int handle = Make(text, names);
        EXPECT_GE(handle, 0) << text << "\n" << out->err;
        double result = 0.0;
        const int success = expeval(&handle, values.data(), &result);
        if (ok != nullptr) *ok = success;
        expfree(&handle);
        return result;
    }

    GlobalSystem* system = nullptr;
    CapturedOutput* out = nullptr;
};
