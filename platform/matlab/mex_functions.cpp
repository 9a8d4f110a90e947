/*
 * Keeps one process-wide current MEX file context and routes the MEX API through it: text goes to
 * its print hook, commands to its eval hook, and errors and locks into its fields. Without a
 * current context, text goes to standard output, non-null commands report success, locks do
 * nothing and the function name is empty. MexMakeCurrent returns the previous context so a caller
 * can restore it after a call.
 */
#include "platform/matlab/mex_functions.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/matlab/mex_host.h"

namespace {

MexFileContext* current = nullptr;

void Print(const char* text, std::size_t length) {
    if (current != nullptr && current->hooks.print != nullptr) {
        current->hooks.print(current->hooks.user, text, length);
    } else {
        std::fwrite(text, 1, length, stdout);
    }
}

}  // namespace

MexFileContext* MexMakeCurrent(MexFileContext* context) {
    MexFileContext* previous = current;
    current = context;
    return previous;
}

MexFileContext* MexCurrent() { return current; }

// If copying the text throws, the flag stays set and the text is left empty, so the error itself
// is not lost.
void MexRecordError(const char* text) noexcept {
    if (current == nullptr) return;
    current->errorRaised = true;
    try {
        current->errorText = text == nullptr ? "" : text;
    } catch (...) {
        current->errorText.clear();
    }
}

MexError::MexError(const char* text) : text_(std::make_shared<const std::string>(text == nullptr ? "" : text)) {}
MexError::MexError(const MexError& other) noexcept = default;
MexError& MexError::operator=(const MexError& other) noexcept = default;
MexError::~MexError() = default;
const char* MexError::what() const noexcept { return text_->c_str(); }

extern "C" {

// A first pass over a copy of the arguments measures the text, since each pass consumes them; the
// second pass then formats into a string of exactly that size. A zero or negative length returns
// without printing.
int mexPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        va_end(args);
        return length;
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    Print(text.data(), text.size());
    return length;
}

// The text is recorded before throwing because the entry code catches MexError without recording
// anything.
void mexErrMsgTxt(const char* message) {
    MexRecordError(message);
    throw MexError(message);
}

int mexEvalString(const char* command) {
    if (command == nullptr) return 1;
    if (current == nullptr || current->hooks.eval == nullptr) return 0;
    return current->hooks.eval(current->hooks.user, command);
}

bool mexIsLocked(void) { return current != nullptr && current->lockCount > 0; }

void mexLock(void) {
    if (current != nullptr) ++current->lockCount;
}

void mexUnlock(void) {
    if (current != nullptr && current->lockCount > 0) --current->lockCount;
}

const char* mexFunctionName(void) { return current == nullptr ? "" : current->name.c_str(); }

}  // extern "C"
