// The block's own helpers, linked into this program: the message bridge to the command
// window and the reading of its dialog parameters.
#include <climits>
#include <cmath>
#include <cstdarg>
#include <utility>

#include "block_test_support.h"
#include "interfaces/simulink/block_setup.h"
#include "model/api/model_access.h"
#include "platform/matlab/mex_host.h"
#include "runtime/system/message_path.h"

namespace {

// The command window of a MEX file made current for the test.
class CommandWindow {
public:
    // Installs a context whose print hook appends every text to text_, makes it current while
    // keeping the previous one, and routes the runtime's printing through vexMexPrint. Anything
    // printed during a test therefore ends up in text_.
    CommandWindow() {
        context_.name = "vexdemo";
        context_.hooks.print = [](void* user, const char* text, std::size_t length) {
            static_cast<std::string*>(user)->append(text, length);
        };
        context_.hooks.user = &text_;
        previous_ = MexMakeCurrent(&context_);
        VEXSetPrintCallback(vexMexPrint);
    }
    // Undoes the constructor in reverse order: the print callback is cleared before the previous
    // context is restored.
    ~CommandWindow() {
        VEXSetPrintCallback(nullptr);
        MexMakeCurrent(previous_);
    }
    // Hands back what was collected and leaves text_ empty, so each check sees only the text
    // printed since the previous Take.
    std::string Take() { return std::exchange(text_, std::string()); }

private:
    MexFileContext context_;
    MexFileContext* previous_ = nullptr;
    std::string text_;
};

// Packs the variadic arguments into a va_list, the form vexMexPrint takes.
int PrintThroughBridge(std::FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = vexMexPrint(stream, format, args);
    va_end(args);
    return result;
}

TEST(BlockSetup, MessagesReachTheCommandWindowAsPlainTextOfAtMostTenThousandCharacters) {
    CommandWindow window;
    const std::string longText(20000, 'x');
    // The return value counts all 20000 characters, though the window receives only the first
    // 10000.
    EXPECT_EQ(PrintThroughBridge(stdout, "%s", longText.c_str()), 20000);
    EXPECT_EQ(window.Take(), longText.substr(0, 10000));
    // Format characters inside an argument are printed as they stand: "100% done %d %s" is 15
    // characters, and with "|7" that makes 17.
    EXPECT_EQ(PrintThroughBridge(stderr, "%s|%d", "100% done %d %s", 7), 17);
    EXPECT_EQ(window.Take(), "100% done %d %s|7");
    // Through the runtime's message path, both streams.
    VexPrintf("out %g\n", 0.5);
    // Both the runtime's stdout and stderr paths reach the same window, in call order.
    VexFprintf(stderr, "err %s\n", "x");
    EXPECT_EQ(window.Take(), "out 0.5\nerr x\n");
}

TEST(BlockSetup, CharacterMatricesAndCharacterCodesGiveOneTextPerRow) {
    CommandWindow window;
    // Rows "ab " and "c d", column by column.
    EXPECT_EQ(vexGetCharVectorFromSParam(1, 6, 2, 3, "acb  d", nullptr), (std::vector<std::string>{"ab", "c d"}));
    // 300 and -1 cannot be characters, so each gives '_' and a message. 105.7 gives 'i', so the
    // fraction is dropped, and the trailing codes 32 give blanks that are trimmed.
    const double codes[] = {72, 300, -1, 105.7, 32, 32};
    EXPECT_EQ(vexGetCharVectorFromSParam(0, 6, 1, 6, nullptr, codes), (std::vector<std::string>{"H__i"}));
    EXPECT_EQ(window.Take(),
              "vexGetCharVectorFromSParam> Trying to convert 300 to a char - NOT OK\n"
              "vexGetCharVectorFromSParam> Trying to convert -1 to a char - NOT OK\n");
    // NaN is unconvertible too and is reported by name.
    const double nan = std::nan("");
    EXPECT_EQ(vexGetCharVectorFromSParam(0, 1, 1, 1, nullptr, &nan), (std::vector<std::string>{"_"}));
    EXPECT_EQ(window.Take(), "vexGetCharVectorFromSParam> Trying to convert nan to a char - NOT OK\n");
}

TEST(BlockSetup, ParametersAreReadByTheirClass) {
    // All three counts start at 9, so each check shows that the call wrote them.
    std::size_t count = 9, m = 9, n = 9;
    const char* rows[] = {"stop_time", "x"};
    mxArray* chars = mxCreateCharMatrixFromStrings(2, rows);
    auto strings = vexGetStringsFromSParam(chars, &count, &m, &n);
    ASSERT_TRUE(strings.has_value());
    EXPECT_EQ(*strings, (std::vector<std::string>{"stop_time", "x"}));
    // count is rows times columns. Both rows are padded to "stop_time", which is 9 characters, so
    // 2 x 9 gives 18.
    EXPECT_EQ(count, 18u);
    EXPECT_EQ(m, 2u);
    EXPECT_EQ(n, 9u);
    // A character array is not read as reals, and count is reset to 0.
    EXPECT_FALSE(vexGetRealsFromSParam(chars, &count).has_value());
    EXPECT_EQ(count, 0u);

    mxArray* codes = mxCreateDoubleMatrix(1, 2, mxREAL);
    mxGetPr(codes)[0] = 65.0;
    mxGetPr(codes)[1] = 66.0;
    strings = vexGetStringsFromSParam(codes, &count, &m, &n);
    ASSERT_TRUE(strings.has_value());
    EXPECT_EQ(*strings, (std::vector<std::string>{"AB"}));

    // An empty matrix yields no strings and zeroes all three counts. Reals refuse it as well, and
    // a null array yields no value.
    mxArray* empty = mxCreateDoubleMatrix(0, 0, mxREAL);
    EXPECT_FALSE(vexGetStringsFromSParam(empty, &count, &m, &n).has_value());
    EXPECT_EQ(count + m + n, 0u);
    EXPECT_FALSE(vexGetRealsFromSParam(empty, &count).has_value());
    EXPECT_FALSE(vexGetStringsFromSParam(nullptr, &count, &m, &n).has_value());

    mxArray* reals = mxCreateDoubleMatrix(4, 1, mxREAL);
    const double values[] = {1.9, -2.7, std::nan(""), 1e12};
    std::copy(values, values + 4, mxGetPr(reals));
    // Values are truncated toward zero: 1.9 gives 1 and -2.7 gives -2. NaN gives 0, and 1e12,
    // beyond int range, clamps to INT_MAX.
    const auto integers = vexGetIntegersFromSParam(reals, &count);
    ASSERT_TRUE(integers.has_value());
    EXPECT_EQ(*integers, (std::vector<int>{1, -2, 0, INT_MAX}));
    EXPECT_EQ(count, 4u);
    // Read as reals, the same array keeps its fractions.
    const auto copied = vexGetRealsFromSParam(reals, &count);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ((*copied)[1], -2.7);

    // The arrays were created by this test, so it destroys them.
    for (mxArray* array : {chars, codes, empty, reals}) mxDestroyArray(array);
}

}  // namespace
