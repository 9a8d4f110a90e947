/*
 * Checks the MEX host functions against a file context made current for each test. Printing and
 * evaluation go through the context's hook callbacks with its user pointer, while the lock count
 * and the error text are kept in the context itself. With no current context the functions still
 * return a value or throw instead of crashing. CurrentFile installs a context when built and puts
 * the previous one back when destroyed, so each test starts from the context it had.
 */
#include "platform/matlab/mex_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/matlab/mex_host.h"

namespace {

// Collects what the hooks receive; evalResult is what Eval returns, so a test chooses the status
// mexEvalString reports.
struct Captured {
    std::string text;
    std::vector<std::string> commands;
    int evalResult = 0;
};

// Appends exactly length bytes rather than reading up to a terminator, so the 20000-character text
// is checked byte for byte.
void Print(void* user, const char* text, std::size_t length) { static_cast<Captured*>(user)->text.append(text, length); }
int Eval(void* user, const char* command) {
    auto* captured = static_cast<Captured*>(user);
    captured->commands.emplace_back(command);
    return captured->evalResult;
}

// previous holds whatever context was current before this one; the destructor makes it current
// again.
struct CurrentFile {
    MexFileContext context;
    Captured captured;
    MexFileContext* previous;
    CurrentFile() {
        context.name = "vexdemo";
        context.hooks.print = Print;
        context.hooks.eval = Eval;
        context.hooks.user = &captured;
        previous = MexMakeCurrent(&context);
    }
    ~CurrentFile() { MexMakeCurrent(previous); }
};

TEST(MexFunctions, PrintsByteForByteAndEvaluatesThroughTheHost) {
    CurrentFile file;
    // The result is the byte count: "a 5%\n" is five bytes, since the doubled percent prints as
    // one.
    EXPECT_EQ(mexPrintf("%s %d%%\n", "a", 5), 5);
    const std::string longText(20000, 'x');
    EXPECT_EQ(mexPrintf("%s", longText.c_str()), 20000);
    EXPECT_EQ(file.captured.text, "a 5%\n" + longText);
    EXPECT_EQ(mexPrintf("%s", ""), 0);

    EXPECT_EQ(mexEvalString("disp('x')"), 0);
    file.captured.evalResult = 1;
    EXPECT_EQ(mexEvalString("set_param(gcb, 'x', 1)"), 1);
    // A null command gives 1 and, as the command list below shows, never reaches the Eval hook.
    EXPECT_EQ(mexEvalString(nullptr), 1);
    EXPECT_EQ(file.captured.commands, (std::vector<std::string>{"disp('x')", "set_param(gcb, 'x', 1)"}));
    EXPECT_STREQ(mexFunctionName(), "vexdemo");
}

TEST(MexFunctions, LockCountNeverGoesBelowZero) {
    CurrentFile file;
    EXPECT_FALSE(mexIsLocked());
    // Unlocking at zero leaves the count at zero rather than going negative.
    mexUnlock();
    EXPECT_EQ(file.context.lockCount, 0);
    mexLock();
    mexLock();
    EXPECT_TRUE(mexIsLocked());
    mexUnlock();
    mexUnlock();
    EXPECT_FALSE(mexIsLocked());
}

TEST(MexFunctions, ErrMsgTxtRecordsItsTextAndThrows) {
    CurrentFile file;
    try {
        mexErrMsgTxt("Quorin Vexlab mexfunction vexdemo did an abnormal exit!");
        FAIL() << "mexErrMsgTxt returned";
    } catch (const MexError& error) {
        EXPECT_STREQ(error.what(), "Quorin Vexlab mexfunction vexdemo did an abnormal exit!");
        // A copied error keeps the same text.
        const MexError copy = error;
        EXPECT_STREQ(copy.what(), error.what());
    }
    EXPECT_TRUE(file.context.errorRaised);
    EXPECT_EQ(file.context.errorText, "Quorin Vexlab mexfunction vexdemo did an abnormal exit!");
}

TEST(MexFunctions, WithoutAFileTheyDoNoHarm) {
    // With no current file the name reads empty, evaluation returns 0 and mexErrMsgTxt still
    // throws.
    MexFileContext* previous = MexMakeCurrent(nullptr);
    EXPECT_STREQ(mexFunctionName(), "");
    EXPECT_FALSE(mexIsLocked());
    mexUnlock();
    EXPECT_EQ(mexEvalString("x = 1"), 0);
    MexRecordError("nobody listens");
    EXPECT_THROW(mexErrMsgTxt("no file"), MexError);
    MexMakeCurrent(previous);
}

}  // namespace
