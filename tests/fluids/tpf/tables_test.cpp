// The generated database and ideal-gas tables: they are the converter's output for the
// published-data pack, and they hold the entries, rows and kinds that the library relies on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/eos/tpf_peng_robinson.h"
#include "fluids/tpf/tpf_fluid.h"
#include "tpf_test_support.h"

namespace {

using tpftest::RunPython;
using tpftest::SourcePath;

// Runs the converter in check mode. Status 3 means the pack is absent, and RunPython's skip text
// covers a missing interpreter; otherwise the script must exit 0 with no output.
TEST(GeneratedTables, AreTheConvertersOutputForThePack) {
    const auto result = RunPython(SourcePath("../scripts/tpf_tables.py"), "--check", "");
    if (result.status == 3) GTEST_SKIP() << "the published-data pack is not there: the tables cannot be regenerated";
    if (!result.skip.empty()) GTEST_SKIP() << result.skip;
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.text, "");
}

// Copies the first n words of a row so that one comparison reports every differing word; words
// after n are not checked.
std::vector<double> Words(int k, int row, int n) {
    return std::vector<double>(TpfFluidDatabase[k][row], TpfFluidDatabase[k][row] + n);
}

TEST(FluidDatabase, DocumentedEntriesAreAsGiven) {
    struct Row {
        int k, row;
        std::vector<double> words;
    };
    const Row rows[] = {
        {0, 0, {3, 1, 1, 1, 3}},
        {0, 1, {13.8, 7.042, 38.21}},
        {0, 3, {3, 48, 57, 2, -1}},
        {2, 5, {5, 6, 49, 0, 0}},
        {2, 8, {1, 5, 1, 2}},
        {12, 2, {1, 3, 3, 0, 0}},
        {12, 4, {19634, 4, 4, 2, -1}},
        {12, 6, {35794, 5, 3, 2, -1}},
        {12, 7, {1, 1}},
        {13, 2, {5, 0, 18, 0, 0}},
        {16, 2, {77777, 3, 21, 4, 0}},
        {23, 3, {6, -11223344}},
        {24, 3, {6, -11223344}},
        {28, 0, {2, 1, 1, 1, 35794}},
        {36, 3, {5, 2, 2, 0, 0}},
        {39, 2, {21768, 46, 55, 2, -1}},
        {40, 0, {1, 1, 1, 1, 0}},
        {40, 5, {1, 15}},
    };
    // Each row is compared only over the words listed for it.
    for (const Row& r : rows)
        EXPECT_EQ(Words(r.k, r.row, static_cast<int>(r.words.size())), r.words) << "entry " << r.k << " row " << r.row;
}

TEST(FluidDatabase, EveryEntryNamesModelsThatExistWithTheirIdealRows) {
    const std::set<int> mbwr = {0, 1, 2, 3, 4, 10, 12, 15, 17, 28, 29, 30, 36, 38};
    const std::set<int> pr = {1, 2, 3, 5, 6, 9, 11, 12, 13, 33, 34, 35, 36};
    const std::set<int> helmholtzCodes = {3, 19634, 21768, 35794, 44257, 59736, 77777};
    for (int k = 0; k < kTpfDatabaseEntries; ++k) {
        SCOPED_TRACE("entry " + std::to_string(k));
        // Entries past the fluid count are padding and must be zero throughout.
        if (k >= kTpfDatabaseFluids) {
            for (int row = 0; row < kTpfDatabaseRows; ++row)
                for (int w = 0; w < kTpfDatabaseWords; ++w) EXPECT_EQ(TpfFluidDatabase[k][row][w], 0.0);
            continue;
        }
        // Row 0 word 0 is the number of models n, followed by three 1s. Rows 2 to n+1 each
        // describe one model as a code, a parameter set and an ideal-gas row.
        const int n = static_cast<int>(TpfFluidDatabase[k][0][0]);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 5);
        EXPECT_EQ(Words(k, 0, 4), (std::vector<double>{static_cast<double>(n), 1, 1, 1}));
        EXPECT_GT(TpfFluidDatabase[k][1][0], 0.0);  // triple-point temperature
        bool hasMbwr = false, hasPr = false, hasHelmholtz = false;
        for (int i = 0; i < n; ++i) {
            const double* m = TpfFluidDatabase[k][2 + i];
            const int code = static_cast<int>(m[0]), set = static_cast<int>(m[1]), ideal = static_cast<int>(m[2]);
            ASSERT_GE(ideal, 0);
            ASSERT_LT(ideal, kIdealGasRows);
            // Never one of the negative rows; the rows without data hold the unfilled mark.
            EXPECT_TRUE(IdealGasTable[ideal][0] == 1 || IdealGasTable[ideal][0] == 2 ||
                        IdealGasTable[ideal][0] == kTpfUnfilledRow)
                << "ideal row " << ideal;
            // Codes 1 and 5 select the two set tables, with sets below 14 and below 13. Any other
            // code must be one of the Helmholtz codes, whose fourth word is 2 or 4.
            if (code == 1) {
                hasMbwr = true;
                EXPECT_LT(set, 14);
            } else if (code == 5) {
                hasPr = true;
                EXPECT_LT(set, 13);
            } else {
                ASSERT_TRUE(helmholtzCodes.count(code)) << code;
                hasHelmholtz = true;
                EXPECT_LT(set, 59);
                EXPECT_TRUE(m[3] == 2 || m[3] == 4);
            }
            if (IdealGasTable[ideal][0] == 2) {
                EXPECT_TRUE(helmholtzCodes.count(code)) << code;  // the GERG form needs a reducing density
            }
        }
        // Which entries carry each family is fixed: the MBWR and Peng-Robinson lists above, plus a
        // Helmholtz model in every entry except 13.
        EXPECT_EQ(hasMbwr, mbwr.count(k) == 1);
        EXPECT_EQ(hasPr, pr.count(k) == 1);
        EXPECT_EQ(hasHelmholtz, k != 13);
    }
    // The Peng-Robinson sets belong to their fluids.
    const std::pair<int, int> sets[] = {{13, 0}, {1, 1}, {36, 2}, {12, 3}, {3, 4},  {5, 5},  {2, 6},
                                        {35, 7}, {9, 8}, {11, 9}, {33, 10}, {34, 11}, {6, 12}};
    // Each of the thirteen Peng-Robinson sets must be named by at least one model of its entry.
    // For example, entry 13 row 2 is {5, 0, 18, 0, 0}: set 0 with ideal row 18, which is one of
    // the unfilled rows.
    for (auto [k, set] : sets) {
        bool found = false;
        for (int i = 0; i < TpfFluidDatabase[k][0][0]; ++i)
            found |= TpfFluidDatabase[k][2 + i][0] == 5 && TpfFluidDatabase[k][2 + i][1] == set;
        EXPECT_TRUE(found) << "entry " << k << " set " << set;
    }
}

// Branch order matters: the fixed ranges are checked before word 0, so rows 62 to 64 are held to
// kind 2, and rows 74 onward to zeros, whatever their first word.
TEST(IdealGasTable, HoldsTheDocumentedKindsAndRows) {
    for (int r = 0; r < kIdealGasRows; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const double* row = IdealGasTable[r];
        if ((r >= 41 && r <= 44) || (r >= 65 && r <= 68)) {
            EXPECT_LT(row[0], 0.0);
            EXPECT_NE(row[0], kTpfUnfilledRow);
        } else if (r >= 62 && r <= 64) {
            EXPECT_EQ(row[0], 2.0);
        } else if (r >= 74) {
            for (int w = 0; w < kIdealGasWords; ++w) EXPECT_EQ(row[w], 0.0);
        } else if (row[0] == 1.0) {
            // Among kind-1 rows, only rows 4 and 9 have a second word other than 1, and only row
            // 27 has hyperbolic terms.
            EXPECT_EQ(row[1] != 1.0, r == 4 || r == 9);
            EXPECT_EQ(row[5] + row[6] > 0, r == 27);  // hyperbolic terms only in row 27
        } else {
            EXPECT_EQ(row[0], kTpfUnfilledRow);
            EXPECT_TRUE(r == 18 || r == 37 || r == 72 || r == 73);
        }
    }
    EXPECT_EQ(IdealGasTable[4][1], 374.18);
    // Row 27: one cosh and two sinh terms, each with the exponent triple (-2, -1, -2).
    TpfIdealGasRecord r27{};
    // The fill turns a table row into counts plus coefficient and exponent arrays. Sinh exponents
    // are kept three per term, so term i starts at 3*(i-1).
    tpf_ideal_gas_fill(&r27, IdealGasTable[27]);
    EXPECT_EQ(r27.n_cosh, 1);
    EXPECT_EQ(r27.n_sinh, 2);
    for (int i = 0; i < 3; ++i) {
        const double* e = i == 0 ? r27.cosh_exp : r27.sinh_exp + 3 * (i - 1);
        EXPECT_EQ(std::vector<double>(e, e + 3), (std::vector<double>{-2, -1, -2}));
    }
    // Row 62: CO2's cosh coefficients with the sign of the library's form.
    TpfIdealGasRecord r62{};
    tpf_ideal_gas_fill(&r62, IdealGasTable[62]);
    EXPECT_EQ(r62.n_cosh, 2);
    EXPECT_EQ(r62.cosh_coef[0], 1.06044);
    EXPECT_EQ(r62.cosh_coef[1], -0.01393);
    // The published coefficient is compared with the product of the two record words, not with
    // either word alone.
    EXPECT_EQ(r62.log_coef[0] * r62.log_exp[0], 2.50002);  // n3 of the published form
}

// Sets from 13 up are empty, which matches the bound below 13 that the database models must keep;
// word 10 of sets 11 and 12 is also zero.
TEST(PengRobinsonTable, SetsThirteenToTwentyTwoAreEmpty) {
    for (int s = 13; s < kPrSetRows; ++s)
        for (int w = 0; w < kPrSetWords; ++w) EXPECT_EQ(PrParameterSet[s][w], 0.0);
    EXPECT_EQ(PrParameterSet[11][10], 0.0);
    EXPECT_EQ(PrParameterSet[12][10], 0.0);
}

}  // namespace
