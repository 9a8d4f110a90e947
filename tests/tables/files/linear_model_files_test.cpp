// Linear-model and state-space files read back.
#include <string>
#include <vector>

#include "runtime/system/fatal_stop.h"
#include "tables/files/linear_model_files.h"
#include "tables/files/table_test_support.h"

namespace {

using Reals = std::vector<double>;

// Every count starts at -1, so a dimension that the reader never sets stays distinguishable from a
// real 0.
struct Model {
    int result = -1;
    int n = -1, m = -1, p = -1;
    Reals A, B, C, D, point;
    bool hasPoint = false;
};

class LinearModelFilesTest : public TableFileTest {
protected:
    // The conditional picks vexreadjac or vexreadssp, which take the same arguments. On any result
    // other than 1, it checks that no array was handed out and that n is 0, then returns with
    // empty vectors. On success, each array is copied with its size from the dimensions. With
    // kMatrices211, n=2, m=1 and p=1, so A has 4 values, B and C have 2, and D has 1.
    Model Read(bool jac, const std::string& path) {
        Model model;
        double *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr, *point = nullptr;
        model.result = (jac ? vexreadjac : vexreadssp)(path.c_str(), &model.n, &model.m, &model.p, &A, &B, &C, &D,
                                                         &point);
        if (model.result != 1) {
            EXPECT_TRUE(A == nullptr && B == nullptr && C == nullptr && D == nullptr && point == nullptr);
            EXPECT_EQ(model.n, 0);
            return model;
        }
        model.A = TakeArray(A, model.n * model.n);
        model.B = TakeArray(B, model.n * model.m);
        model.C = TakeArray(C, model.p * model.n);
        model.D = TakeArray(D, model.p * model.m);
        // The flag comes from the raw pointer, so an absent operating point is recorded apart from
        // the copied array.
        model.hasPoint = point != nullptr;
        model.point = TakeArray(point, model.n);
        return model;
    }
};

// The head gives states, inputs and outputs followed by one more number. Then come A as 2 lines of
// 2, B as 2 lines of 1, C as 1 line of 2 and D as 1 line of 1.
const char* const kMatrices211 =
    "2 1 1   1.50000000000000e+00\n"
    "  1.0e+00  2.0e+00\n"
    "  3.0e+00  4.0e+00\n"
    "  5.0e+00\n"
    "  6.0e+00\n"
    "  7.0e+00  8.0e+00\n"
    "  9.0e+00\n";

// The read succeeds in every case. A point is kept only when the lines after the matrices hold
// exactly n = 2 numbers, and a blank line between them is passed over. Three numbers, one number,
// or a line that is not a number leave hasPoint false.
TEST_F(LinearModelFilesTest, TheOperatingPointFollowsInExactlyOneLinePerState) {
    const struct {
        std::string tail;
        bool hasPoint;
    } cases[] = {
        {"", false},
        {"  1.1e+00\n\n  2.2e+00\n", true},
        {"  1.1e+00\n  2.2e+00\n  3.3e+00\n", false},
        {"  1.1e+00\n", false},
        {"  1.1e+00\nnot a number\n", false},
    };
    for (const auto& c : cases) {
        const Model model = Read(true, Write("model.jac", kMatrices211 + c.tail));
        ASSERT_EQ(model.result, 1) << c.tail;
        EXPECT_EQ(model.n, 2);
        EXPECT_EQ(model.m, 1);
        EXPECT_EQ(model.p, 1);
        EXPECT_EQ(model.A, (Reals{1, 2, 3, 4}));
        EXPECT_EQ(model.B, (Reals{5, 6}));
        EXPECT_EQ(model.C, (Reals{7, 8}));
        EXPECT_EQ(model.D, (Reals{9}));
        EXPECT_EQ(model.hasPoint, c.hasPoint) << c.tail;
        if (c.hasPoint) {
            EXPECT_EQ(model.point, (Reals{1.1, 2.2}));
        }
    }
}

TEST_F(LinearModelFilesTest, LinearModelFilesAreRefusedWithTheirMessages) {
    const struct {
        const char* what;
        std::string content;  // "-" for no file
        std::string errors;
    } cases[] = {
        {"no file", "-", "\nUnable to open 'f.jac'\n"},
        {"blank", "\n  \n", "\nUnable to read 'f.jac'\n"},
        {"no dimensions", "states inputs outputs\n", ""},
        {"a zero dimension", "2 0 1\n", "\nFile 'f.jac' contains some negative or nul dimensions. This is not authorized.\n"},
        {"too large", "100000 1 1\n",
         "\nFile 'f.jac' announces 100000 states, 1 inputs and 1 outputs: its matrices would reach machine limits.\n"},
        {"an implicit system", std::string(kMatrices211) + "Index of nilpotency is 2\n",
         "\nFile 'f.jac' seems to come from a DAE system. This is not authorized.\n"},
    };
    // The file is removed first so the "no file" case really has none, and Take drains earlier
    // text so only this read's message is compared; "no dimensions" is refused without any
    // message.
    for (const auto& c : cases) {
        std::remove("f.jac");
        if (c.content != "-") Write("f.jac", c.content);
        Take();
        EXPECT_EQ(Read(true, "f.jac").result, 0) << c.what;
        EXPECT_EQ(Take(), c.errors) << c.what;
    }
}

// A matrix that runs out stops the run instead of returning 0, and VexGuard catches that stop.
TEST_F(LinearModelFilesTest, AMatrixThatEndsEarlyStopsTheRun) {
    // 40000 states announce 1.6e9 values in A; the file delivers two.
    for (const char* content : {"2 1 1\n1 2 3\n", "40000 1 1\n1 2\n"}) {
        Write("short.jac", content);
        Take();
        EXPECT_EQ(VexGuard(s, [this] { Read(true, "short.jac"); }), kGuardStopped) << content;
        EXPECT_EQ(Take(), "Unable to read A matrix.\n");
    }
    // Eight numbers fill A (4), B (2) and C (2), so D is the first matrix left without entries and
    // the message names it.
    Write("short.jac", "2 1 1\n1 2 3 4 5 6 7 8\n");
    EXPECT_EQ(VexGuard(s, [this] { Read(true, "short.jac"); }), kGuardStopped);
    EXPECT_EQ(Take(), "Unable to read D matrix.\n");
}

// After the STATSP head, the dimensions come either as three lines in the order states, inputs,
// outputs, or as lines naming which one they give, in any order. The nine entries then fill A (4),
// B (2), C (2) and D (1). Text after a number on a line is accepted, as "2.2 more" shows. A head
// naming TRANSF, a missing head, or a line naming nothing refuse the file with their messages.
TEST_F(LinearModelFilesTest, StateSpaceFilesGiveTheirDimensionsByPlaceOrByName) {
    const std::string entries = "1\n2\n3\n4\n5\n6\n7\n8\n9\n";
    const struct {
        const char* what;
        std::string content;
        int result;
        bool hasPoint;
        std::string errors;
    } cases[] = {
        {"by place", "STATSP\n2\n1\n1\n" + entries, 1, false, ""},
        {"by name", "  STATSP model\n1 number of outputs\n\n2 number of states\n1 number of inputs\n" + entries, 1,
         false, ""},
        {"with the operating point", "STATSP\n2\n1\n1\n" + entries + "1.1\n2.2 more\n", 1, true, ""},
        {"a short operating point", "STATSP\n2\n1\n1\n" + entries + "1.1\n", 1, false, ""},
        {"an operating point that is no number", "STATSP\n2\n1\n1\n" + entries + "x\n2.2\n", 1, false, ""},
        {"a transfer function", "TRANSF STATSP\n", 0, false,
         "\nFile 'f.ssp' contains a transfer function. State space model required.\n"},
        {"no head", "2\n1\n1\n" + entries, 0, false,
         "\nFile 'f.ssp' contains some nul dimensions. This is not authorized.\n"},
        {"a line naming nothing", "STATSP\n2\nnumber of things 4\n1\n" + entries, 0, false,
         "\nFile 'f.ssp' contains some nul dimensions. This is not authorized.\n"},
        {"dimensions cut short", "STATSP\n2\n1\n", 0, false, ""},
        {"entries cut short", "STATSP\n2\n1\n1\n1\n2\n3\n", 0, false, ""},
        {"an entry that is no number", "STATSP\n2\n1\n1\n1\n2\nthree\n", 0, false,
         "\nFile 'f.ssp' holds a line that is not a number: 'three'.\n"},
    };
    for (const auto& c : cases) {
        Write("f.ssp", c.content);
        Take();
        const Model model = Read(false, "f.ssp");
        EXPECT_EQ(model.result, c.result) << c.what;
        EXPECT_EQ(Take(), c.errors) << c.what;
        // Only an accepted file has dimensions and matrices to compare.
        if (c.result != 1) continue;
        EXPECT_EQ(model.n, 2) << c.what;
        EXPECT_EQ(model.m, 1) << c.what;
        EXPECT_EQ(model.p, 1) << c.what;
        EXPECT_EQ(model.A, (Reals{1, 2, 3, 4})) << c.what;
        EXPECT_EQ(model.D, (Reals{9})) << c.what;
        EXPECT_EQ(model.hasPoint, c.hasPoint) << c.what;
        if (c.hasPoint) {
            EXPECT_EQ(model.point, (Reals{1.1, 2.2}));
        }
    }
}

}  // namespace
