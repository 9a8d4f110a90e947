// Evaluation programs against the tree walk: twin expressions, one evaluated through
// expeval (its program) and one by walking its tree, under the same flag sequences and
// moving values, give the same values bit for bit, the same failures, reports and
// messages, and leave the same held branches in every node. Texts: one per instruction and
// rule, and random ones from a small grammar.
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/system/fatal_stop.h"
#include "tables/expressions/expression_internal.h"
#include "tables/expressions/expression_test_support.h"

namespace {

class ExpressionProgramTest : public ExpressionFixture {
protected:
    struct Outcome {
        double value;
        int success;
        int status;
        std::string messages;
        int stopped;  // a stop (lsqrta's threshold, say) ends both alike
    };
    // One evaluation through expeval.
    Outcome Program(int handle, double* values) {
        out->err.clear();
        out->out.clear();
        Outcome o{0.0, 0, 0, "", 0};
        o.stopped = VexGuard(system, [&] { o.success = expeval(&handle, values, &o.value); });
        o.status = GetDiscontinuityStatus();
        o.messages = out->all;
        out->all.clear();
        return o;
    }
    // The same evaluation by walking the tree, with expeval's reporting around it.
    Outcome Walk(int handle, double* values) {
        out->err.clear();
        out->out.clear();
        ExpressionTable* table = GetBinaryTreeRegistry();
        ExpressionItem& item = table->items[handle];
        int success = 1, discontinuity = 0;
        Outcome o{0.0, 0, 0, "", 0};
        o.stopped = VexGuard(system, [&] {
            o.value =
                EvaluateTree(item.root, values, &success, &discontinuity, table->quietLevel, item.handleDiscontinuity);
            if (!success && table->quietLevel <= 1) PrintExpressionValues(&item, values);
            if (discontinuity) ReportDiscontinuity(&discontinuity);
        });
        o.success = success;
        o.status = GetDiscontinuityStatus();
        o.messages = out->all;
        out->all.clear();
        return o;
    }
    static bool SameNodes(const BinaryTree* a, const BinaryTree* b) {
        if (a == nullptr || b == nullptr) return a == b;
        const bool held = a->held == b->held || (std::isnan(a->held) && std::isnan(b->held));
        return a->branch == b->branch && held && SameNodes(a->first, b->first) && SameNodes(a->second, b->second);
    }
    static bool SameValue(double a, double b) {
        return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
    }
    // Both twins through a sequence of flags and points.
    void Compare(const std::string& text, std::mt19937& random, bool walkedOnly = false) {
        Names names{"x", "y", "z"};
        const int program = expinit(text.c_str(), names.count(), names.data());
        const int walk = expinit(text.c_str(), names.count(), names.data());
        out->all.clear();
        if (program < 0 || walk < 0) return;
        ++compared;
        std::uniform_real_distribution<double> spread(-3.0, 3.0);
        const int flags[] = {0, 1, 2, 1, 0, 2, 2, 1, 0, 1, 1, 2, 0};
        double values[3] = {0.5, -0.25, 1.5};
        for (int step = 0; step < 39; ++step) {
            const int flag = flags[step % 13];
            // Exact zeros, integers and moves across held branches as well as plain values.
            for (double& v : values) {
                const int pick = static_cast<int>(random() % 8);
                v = pick == 0 ? 0.0 : pick == 1 ? std::round(spread(random)) : pick == 2 ? -v : spread(random);
            }
            if (step == 0) {
                ASSERT_FALSE(ProgramReady(GetBinaryTreeRegistry()->items[program].root));
            }
            SetFlag(flag);
            double copy[3] = {values[0], values[1], values[2]};
            const Outcome a = Program(program, values);
            SetFlag(flag);
            const Outcome b = Walk(walk, copy);
            ExpressionTable* table = GetBinaryTreeRegistry();
            ASSERT_EQ(a.stopped, b.stopped) << text << " step " << step;
            ASSERT_EQ(a.messages, b.messages) << text << " step " << step;
            if (a.stopped != 0) break;
            ASSERT_TRUE(SameValue(a.value, b.value)) << text << " step " << step << ": " << a.value << " " << b.value;
            ASSERT_EQ(a.success, b.success) << text << " step " << step;
            ASSERT_EQ(a.status, b.status) << text << " step " << step;
            ASSERT_TRUE(SameNodes(table->items[program].root, table->items[walk].root)) << text << " step " << step;
        }
        // Programs are made once, at the first evaluation of a tree that can have one.
        EXPECT_EQ(ProgramReady(GetBinaryTreeRegistry()->items[program].root), !walkedOnly) << text;
        int h = program;
        expfree(&h);
        h = walk;
        expfree(&h);
    }
    int compared = 0;
};

TEST_F(ExpressionProgramTest, EveryInstructionAgreesWithTheWalk) {
    std::mt19937 random(14);
    const char* texts[] = {
        "x",
        "3",
        "x+y",
        "x-y",
        "x*y",
        "x/y",
        "x+2",
        "x-2",
        "x*2",
        "x/2",
        "x/0",
        "2+x*y",
        "2-x*y",
        "2*(x+y)",
        "2/(x+y)",
        "x/(y-y)",
        "y-x/z",
        "z/(x*y)",
        "x^2",
        "x^2+y^2+z^2",
        "x-y^2",
        "x*y^2",
        "(x+y)^2",
        "x^3",
        "x^y",
        "x^0",
        "0^y",
        "(x*1e200)^2",
        "x+(y*1e300)^2",
        "x>y",
        "x>=y",
        "x<y",
        "x<=y",
        "x>0.5",
        "x>=0",
        "x<y*2",
        "x<=z",
        "(x>y)*x+(x<=y)*y+(z>0.5)*2",
        "x==y",
        "x!=0",
        "x&&y",
        "x||y",
        "exp(x)",
        "sin(x)",
        "cos(x)",
        "tan(x)",
        "atan(x)",
        "sinh(x)",
        "cosh(x)",
        "tanh(x)",
        "asinh(x)",
        "sqrt(x)",
        "log(x)",
        "log10(x)",
        "asin(x)",
        "acos(x)",
        "acosh(x)",
        "atanh(x)",
        "abs(x-y)",
        "fabs(x)",
        "sign(y,x)",
        "max(x,y)",
        "min(x,y)",
        "max(x,0.5)",
        "min(x,y*2)",
        "max(x*2,y)",
        "min(2,x)",
        "max(x,x)",
        "atan2(y,x)",
        "mod(x,2)",
        "mod(x,y)",
        "floor(x)",
        "ceil(x*y)",
        "round(x)",
        "lsqrta(x,0.5)",
        "smin(x,y)",
        "smax(x,1)",
        "sabs(x,0.1)",
        "3.2*exp(-1500/(x+273.15))+0.01",
        "max(x,y)*sqrt(z)",
        "((((((((((0.1)*x+0.2)*x+0.3)*x+0.4)*x+0.5)*x+0.6)*x+0.7)*x+0.8)*x+0.9)*x+1.0)",
        "sqrt(x)+log(y)+x/z-max(x,min(y,z))*abs(x)",
    };
    for (const char* text : texts) {
        const int before = compared;
        Compare(text, random);
        if (compared == before) ADD_FAILURE() << "not parsed: " << text;
    }
    EXPECT_EQ(compared, static_cast<int>(std::size(texts)));
}

// A tree deeper than a program holds is walked, with the same results.
TEST_F(ExpressionProgramTest, DeepTreesAreWalked) {
    std::mt19937 random(15);
    std::string deep = "x";
    for (int i = 0; i < 80; ++i) deep = "y*" + std::to_string(i % 7 + 1) + "-(" + deep + ")";
    Compare(deep + "+0*x", random, true);
    EXPECT_EQ(compared, 1);
}

// Random texts from a small grammar of every operator and function.
TEST_F(ExpressionProgramTest, RandomTextsAgreeWithTheWalk) {
    std::mt19937 random(16);
    const char* leaves[] = {"x", "y", "z", "0", "1", "2", "0.5", "-1.5", "1e-3"};
    const char* binary[] = {"+", "-", "*", "/", "^", ">", ">=", "<", "<=", "==", "!=", "&&", "||"};
    const char* unary[] = {"exp", "sin", "cos", "sqrt", "log", "abs", "floor", "round", "atan", "tanh", "asin"};
    const char* pair[] = {"max", "min", "atan2", "mod", "sign", "lsqrta", "smin", "smax", "sabs"};
    std::function<std::string(int)> grow = [&](int depth) -> std::string {
        const int pick = depth <= 0 ? 0 : static_cast<int>(random() % 6);
        switch (pick) {
            case 0:
            case 1: return leaves[random() % std::size(leaves)];
            case 2:
            case 3: return "(" + grow(depth - 1) + binary[random() % std::size(binary)] + grow(depth - 1) + ")";
            case 4: return std::string(unary[random() % std::size(unary)]) + "(" + grow(depth - 1) + ")";
            default:
                return std::string(pair[random() % std::size(pair)]) + "(" + grow(depth - 1) + "," + grow(depth - 1) +
                       ")";
        }
    };
    for (int i = 0; i < 300; ++i) Compare(grow(5), random);
    EXPECT_GT(compared, 200);
}

}  // namespace

namespace {

// A square is the correctly rounded product, also where the library's pow is one unit off
// (these arguments are such places), and whichever way the tree is evaluated.
TEST_F(ExpressionProgramTest, SquaresAreProducts) {
    Names names{"x"};
    const int h = expinit("x^2", names.count(), names.data());
    const int folded = expinit("(-0.6037818902361491)^2", 0, nullptr);  // the first argument below, folded at parse
    for (double x : {-0x1.3522e660f66fep-1, 0x1.bfd1d147e95a8p+0, 0x1.ce3f1e202ca18p+17, 3.0, -0.0}) {
        double v = 0.0;
        int handle = h;
        ASSERT_EQ(expeval(&handle, &x, &v), 1);
        EXPECT_EQ(v, x * x);
        int success = 1, discontinuity = 0;
        EXPECT_EQ(EvaluateTree(GetBinaryTreeRegistry()->items[h].root, &x, &success, &discontinuity, 0, 1), x * x);
    }
    ASSERT_GE(folded, 0);
    {
        double v = 0.0, none = 0.0;
        int handle = folded;
        ASSERT_EQ(expeval(&handle, &none, &v), 1);
        EXPECT_EQ(v, -0x1.3522e660f66fep-1 * -0x1.3522e660f66fep-1);
    }
}

}  // namespace
