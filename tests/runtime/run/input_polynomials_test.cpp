/*
 * Checks the input polynomials and the sample history that fits them. InputPolynomials holds one
 * polynomial per input, each taken in the offset from a time set by SetInputPolynomialsTime.
 * SampleHistory stores timed samples in a ring and refits each input's polynomial from its newest
 * samples. The fits are compared with a Python reference script, and the fallbacks for repeated
 * times and for mode 1 are traced by hand.
 */
#include "runtime/run/input_polynomials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {

TEST(InputPolynomials, DegreesAboveThreeAreRefused) {
    InputPolynomials* p = nullptr;
    // The record is made for three inputs, and its polynomials start at degree 0 with zero
    // coefficients.
    ASSERT_EQ(CreateInputPolynomials(&p, 3), 0);
    const double c0[] = {1.0, 2.0};
    const double c1[] = {9, 9, 9, 9, 9};
    const double c2[] = {-1.0, 0.0, 0.5};
    const unsigned degrees[] = {1, 4, 2};
    const double* coefficients[] = {c0, c1, c2};
    // The inputs before the refused one are set, the rest keep their polynomials.
    EXPECT_EQ(SetInputPolynomials(p, degrees, coefficients), -3);
    EXPECT_EQ(p->degrees[0], 1);
    EXPECT_EQ(p->degrees[1], 0);
    EXPECT_EQ(p->degrees[2], 0);
    // The single-input setter refuses degree 4 with -3 as well and leaves the stored coefficients
    // unchanged.
    EXPECT_EQ(SetInputPolynomial(p, 2, 4, c1), -3);
    EXPECT_EQ(p->coefficients[2][0], 0.0);
    EXPECT_EQ(SetInputPolynomial(p, 2, 2, c2), 0);
    EXPECT_EQ(SetInputPolynomial(p, 7, 1, c0), 0);  // outside the record: ignored
    EXPECT_EQ(SetInputPolynomial(nullptr, 0, 1, c0), 0);

    SetInputPolynomialsTime(p, 10.0);
    double out[3];
    // Evaluation takes the offset from the time set just before. At 10.0 the offset is 0, so each
    // output is its constant term, and input 1, which was never set, gives 0.
    EvaluateInputPolynomials(p, 10.0, out);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], -1.0);
    EvaluateInputPolynomials(p, 12.0, out);
    // At 12.0 the offset is 2: input 0 gives 1 + 2·2 = 5 and input 2 gives -1 + 0·2 + 0.5·2² = 1.
    EXPECT_EQ(out[0], 1.0 + 2.0 * 2.0);
    EXPECT_EQ(out[2], -1.0 + 0.5 * 4.0);
    // Freeing sets the caller's pointer to null, so freeing a second time, or passing null, does
    // nothing and still returns 0.
    EXPECT_EQ(FreeInputPolynomials(&p), 0);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(FreeInputPolynomials(&p), 0);
    EXPECT_EQ(FreeInputPolynomials(nullptr), 0);
}

// Reads the whitespace-separated doubles of one line and stops at the first token that is not a
// number.
std::vector<double> Numbers(const std::string& line) {
    std::vector<double> values;
    std::istringstream stream(line);
    for (double x; stream >> x;) values.push_back(x);
    return values;
}

TEST(SampleHistory, FitsAgreeWithNumpyThroughTheNewestSamples) {
    // The test is skipped, not failed, when numpy cannot be imported, since without it there is no
    // reference to compare with.
    if (std::system("/usr/bin/python3 -c 'import numpy' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-numpy is not installed: no reference fits";
    // Four inputs asking for orders 0, 1, 2 and 3 (a cubic is given as its constant).
    const std::vector<std::vector<double>> samples = {
        {0.0, 1.0, -2.0, 0.5, 3.0},   {0.4, 1.5, -1.0, 0.25, 2.0}, {1.0, 0.5, 4.0, 1.75, 1.0},
        {1.3, 2.0, 3.5, -0.5, 0.0},   {2.1, 2.5, 3.0, 0.0, -1.0},  {2.2, -1.0, 2.0, 4.0, 5.0},
        {3.05, 0.125, 1.0, 2.0, 1.5},
    };
    const int orders[] = {0, 1, 2, 3};
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    {
        std::ofstream file(dir / "samples.txt");
        // Seventeen significant digits make each double survive the text round trip, so the script
        // fits exactly the values the history receives.
        file.precision(17);
        for (const auto& row : samples) {
            for (double x : row) file << x << ' ';
            file << '\n';
        }
    }
    // The script is given the orders 0 to 3 and writes one line of 16 coefficients per sample:
    // four per input, constant first.
    const std::string command = "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) +
                                "/runtime/support/polyfit_reference.py " + dir / "samples.txt" + " 0 1 2 3 > " +
                                dir / "fits.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream fits(dir / "fits.txt");

    SampleHistory* h = nullptr;
    // Four inputs, fitted in mode 0.
    ASSERT_EQ(CreateSampleHistory(&h, 4, 0), 0);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        AddSample(h, samples[k][0], samples[k].data() + 1);
        double** coefficients = nullptr;
        EXPECT_EQ(FitInputPolynomials(h, orders, &coefficients), 0);
        // The fit hands back the history's own coefficient table, so its values change when the
        // history is fitted again.
        ASSERT_EQ(coefficients, h->coefficients);
        std::string line;
        ASSERT_TRUE(std::getline(fits, line));
        const std::vector<double> reference = Numbers(line);
        ASSERT_EQ(reference.size(), 16u);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(coefficients[i][j], reference[4 * i + j], 1e-9 * (1 + std::fabs(reference[4 * i + j])))
                    << "sample " << k << " input " << i << " c" << j;
    }
    // The fifth sample and later ones replace the oldest.
    EXPECT_EQ(h->stored, 4);
    // The history keeps four samples. After seven samples, samples 5 to 7 have overwritten slots 0
    // to 2, so slot 2 holds the newest time, 3.05, and slot 3 still holds the fourth sample at
    // 1.3.
    EXPECT_EQ(h->newest, 2);
    EXPECT_EQ(h->times[2], 3.05);
    EXPECT_EQ(h->times[3], 1.3);
    FreeSampleHistory(&h);
    EXPECT_EQ(h, nullptr);
}

TEST(SampleHistory, SamplesAtOneTimeLowerTheOrder) {
    SampleHistory* h = nullptr;
    ASSERT_EQ(CreateSampleHistory(&h, 1, 0), 0);
    const int order[] = {2};
    double** c = nullptr;
    const double v1[] = {1.0}, v2[] = {3.0}, v3[] = {5.0}, v4[] = {9.0};
    AddSample(h, 1.0, v1);
    AddSample(h, 1.0, v2);  // the same time twice: no slope can be had
    FitInputPolynomials(h, order, &c);
    // The constant is the newest value, 3. With both samples at time 1 there is no slope or
    // curvature, so those terms are 0.
    EXPECT_EQ(c[0][0], 3.0);
    EXPECT_EQ(c[0][1], 0.0);
    EXPECT_EQ(c[0][2], 0.0);
    AddSample(h, 2.0, v3);  // a slope from the two newest, no curvature
    FitInputPolynomials(h, order, &c);
    EXPECT_EQ(c[0][0], 5.0);
    // The polynomial is taken about the newest time: the constant is 5 and the slope is (5 − 3)/(2
    // − 1) = 2.
    EXPECT_EQ(c[0][1], 2.0);
    EXPECT_EQ(c[0][2], 0.0);
    AddSample(h, 3.0, v4);  // the newest three at 1, 2 and 3 s: a parabola again
    FitInputPolynomials(h, order, &c);
    EXPECT_EQ(c[0][0], 9.0);
    EXPECT_EQ(c[0][1], 5.0);
    // With the points (1, 3), (2, 5) and (3, 9) about t = 3, the fit is 9 + 5d + d². Checks: d =
    // −1 gives 5 and d = −2 gives 3.
    EXPECT_EQ(c[0][2], 1.0);
    FreeSampleHistory(&h);
}

TEST(SampleHistory, ModeOneTakesTheConstantFromThePreviousSample) {
    SampleHistory* h = nullptr;
    // Mode 1 is passed as the second argument.
    ASSERT_EQ(CreateSampleHistory(&h, 1, 1), 0);
    const int order[] = {1};
    double** c = nullptr;
    const double a[] = {2.0}, b[] = {6.0};
    AddSample(h, 0.0, a);
    FitInputPolynomials(h, order, &c);
    EXPECT_EQ(c[0][0], 2.0);  // one sample: constant, whatever the mode
    AddSample(h, 2.0, b);
    FitInputPolynomials(h, order, &c);
    // The constant comes from the previous sample (2 at t = 0), and the slope is (6 − 2)/2 = 2.
    EXPECT_EQ(c[0][0], 2.0);
    EXPECT_EQ(c[0][1], 2.0);
    // Adding to a null history is refused with -3.
    EXPECT_EQ(AddSample(nullptr, 0.0, a), -3);
    FreeSampleHistory(&h);
    EXPECT_EQ(FreeSampleHistory(&h), 0);
}

}  // namespace
