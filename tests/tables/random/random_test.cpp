// Random generators: the known first draws, seeds and laws, refusals, the default generator
// and its run life, and long sequences bit for bit against a Python model of the generator
// with Kolmogorov-Smirnov checks (tests/tables/random/random_reference.py).
#include "tables/random/random.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/current_system.h"
#include "support/scratch_dir.h"

namespace {

class RandomTest : public CurrentSystemTest {
protected:
    void SetUp() override { MakeCurrent(1, 1, 1, 0); }

    int Make(int seed, int law, double a, double b) {
        double low = a, high = b, mean = a, variance = b;
        return InitRandStructure(&seed, &law, &low, &high, &mean, &variance);
    }
    double Draw(int handle) {
        double value = -12345.0;
        EXPECT_EQ(vexrandeval(&handle, &value), 1);
        return value;
    }
    std::vector<double> Draws(int handle, int count) {
        std::vector<double> out;
        for (int i = 0; i < count; ++i) out.push_back(Draw(handle));
        return out;
    }
};

TEST_F(RandomTest, FirstDrawsOfKnownSeeds) {
    const int one = Make(1, kRandomUniform, 0.0, 1.0);
    const int zero = Make(0, kRandomUniform, 0.0, 1.0);
    const int minusOne = Make(-1, kRandomUniform, 0.0, 1.0);
    EXPECT_EQ(one, 0);
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(minusOne, 2);
    const double expected[] = {0.5353862117, 0.3680532243, 0.1605883969};
    for (double e : expected) EXPECT_NEAR(Draw(one), e, 5e-11);
    EXPECT_NEAR(Draw(zero), 0.9878231147, 5e-11);
    EXPECT_EQ(Draw(zero), 0.0);
    // Seeds s and -s give one sequence, and so do two generators of one seed.
    const int again = Make(1, kRandomUniform, 0.0, 1.0);
    const std::vector<double> a = Draws(minusOne, 200);
    const std::vector<double> b = Draws(again, 200);
    EXPECT_EQ(a, b);
    EXPECT_EQ(RandomGeneratorCount(), 4);
}

TEST_F(RandomTest, UniformDrawsStayInTheirIntervalAndReachBothEnds) {
    const int h = Make(7, kRandomUniform, -2.0, 3.0);
    bool low = false, high = false;
    for (int i = 0; i < 400000 && !(low && high); ++i) {
        const double v = Draw(h);
        ASSERT_GE(v, -2.0);
        ASSERT_LE(v, 3.0);
        low = low || v == -2.0;
        high = high || v == 3.0;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
}

TEST_F(RandomTest, GaussianLaws) {
    // Variance 0 gives the mean at every draw; a pair costs one polar step, so the second
    // draw of a pair leaves the generator state alone (the same as a twin that skips it).
    const int flat = Make(3, kRandomGaussian, 4.5, 0.0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Draw(flat), 4.5);
    const int g = Make(11, kRandomGaussian, 0.0, 1.0);
    const int twin = Make(11, kRandomGaussian, 0.0, 1.0);
    const double first = Draw(g);
    const double second = Draw(g);
    const double third = Draw(g);
    EXPECT_EQ(Draw(twin), first);
    EXPECT_EQ(Draw(twin), second);
    EXPECT_EQ(Draw(twin), third);
    EXPECT_NE(first, second);
}

TEST_F(RandomTest, RefusalsAndBadHandles) {
    EXPECT_EQ(Make(1, kRandomGaussian, 0.0, -1.0), -1);
    EXPECT_EQ(Captured().err, "Gaussian distribution requires a positive variance.\n");
    Captured().err.clear();
    // A uniform law ignores the variance slot.
    EXPECT_EQ(Make(1, kRandomUniform, 0.0, -1.0), 0);
    EXPECT_EQ(Make(1, 3, 0.0, 1.0), -1);
    EXPECT_EQ(Make(1, 0, 0.0, 1.0), -1);
    EXPECT_EQ(Captured().err,
              "\nRandom generator law must be 1 (uniform) or 2 (Gaussian) and is 3.\n"
              "\nRandom generator law must be 1 (uniform) or 2 (Gaussian) and is 0.\n");
    EXPECT_EQ(RandomGeneratorCount(), 1);
    Captured().err.clear();
    for (int bad : {1, -1}) {
        double value = 99.0;
        EXPECT_EQ(vexrandeval(&bad, &value), 0);
        EXPECT_EQ(value, 99.0);
    }
    EXPECT_EQ(Captured().err, "Call to vexrandeval with invalid id 1.\nCall to vexrandeval with invalid id -1.\n");
}

TEST_F(RandomTest, MostNegativeSeedIsTwoToThe31) {
    // The magnitude of the most negative int is 2^31, as the model's unbounded |seed| is.
    const int a = Make(-2147483647 - 1, kRandomUniform, 0.0, 1.0);
    const double first = Draw(a);
    // The Python model takes |seed| in unbounded integers: its first draw from 2^31.
    std::FILE* pipe = popen(("/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) +
                             "/tables/random/random_reference.py draw -2147483648 1 0 1 1 2>/dev/null")
                                .c_str(),
                            "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    if (!read) GTEST_SKIP() << "the Python model did not run";
    EXPECT_EQ(first, std::strtod(line, nullptr));
}

TEST_F(RandomTest, DefaultGeneratorIsSeededOncePerRun) {
    double lo = 0.0, hi = 1.0, mean = 1.0, variance = 4.0;
    int seed = 5, other = 6;
    EXPECT_EQ(SeedDefaultRandom(&seed), -2032639967);
    EXPECT_EQ(SeedDefaultRandom(&other), 0);  // seeded already: nothing changes
    const int twin = Make(5, kRandomUniform, 0.0, 1.0);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(DefaultRandomUniform(&lo, &hi), Draw(twin));
    const int gaussian = Make(5, kRandomGaussian, 1.0, 4.0);
    std::vector<double> fromRecord, fromDefault;
    for (int i = 0; i < 7; ++i) fromRecord.push_back(Draw(gaussian));
    // The end of the run drops every generator and unseeds the default one; the next run
    // seeds it again and numbers its generators from 0.
    VexcallAtEnd(0);
    EXPECT_EQ(RandomGeneratorCount(), 0);
    EXPECT_EQ(SeedDefaultRandom(&seed), -2032639967);
    for (int i = 0; i < 7; ++i) fromDefault.push_back(DefaultRandomGaussian(&mean, &variance));
    EXPECT_EQ(fromDefault, fromRecord);
    EXPECT_EQ(Make(5, kRandomUniform, 0.0, 1.0), 0);
}

// Long uniform and Gaussian sequences equal the Python model bit for bit and pass a
// Kolmogorov-Smirnov test against their laws.
TEST_F(RandomTest, LongSequencesAgreeWithTheModelAndTheirLaws) {
    if (std::system("/usr/bin/python3 -c 'import scipy' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-scipy is not installed: no reference sequences";
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string script = std::string(VEX_TEST_SOURCE_DIR) + "/tables/random/random_reference.py";
    struct Case {
        int seed, law;
        double a, b;
    };
    const Case cases[] = {{12345, kRandomUniform, -1.5, 2.5}, {987, kRandomGaussian, 3.0, 2.25}};
    const int count = 100000;
    for (const Case& c : cases) {
        const std::string ours = dir / "ours.txt", theirs = dir / "theirs.txt";
        char law[128];
        std::snprintf(law, sizeof law, " %d %.17g %.17g", c.law, c.a, c.b);
        ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " draw " + std::to_string(c.seed) + law + " " +
                               std::to_string(count) + " > " + theirs)
                                  .c_str()),
                  0);
        const int h = Make(c.seed, c.law, c.a, c.b);
        std::ifstream reference(theirs);
        std::ofstream out(ours);
        std::string line;
        int mismatches = 0, compared = 0;
        char hex[64];
        for (int i = 0; i < count && std::getline(reference, line); ++i, ++compared) {
            const double v = Draw(h);
            if (v != std::strtod(line.c_str(), nullptr) && mismatches++ < 3)
                ADD_FAILURE() << "law " << c.law << " draw " << i << ": " << v << " against " << line;
            std::snprintf(hex, sizeof hex, "%a\n", v);
            out << hex;
        }
        out.close();
        EXPECT_EQ(compared, count);
        EXPECT_EQ(mismatches, 0);
        std::FILE* pipe = popen(("/usr/bin/python3 " + script + " ks " + ours + law).c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char pvalue[64] = {};
        const bool read = std::fgets(pvalue, sizeof pvalue, pipe) != nullptr;
        pclose(pipe);
        ASSERT_TRUE(read);
        EXPECT_GT(std::strtod(pvalue, nullptr), 0.001) << "law " << c.law;
    }
}

}  // namespace
