// Test support: collects everything the runtime prints, per stream.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>

#include "runtime/system/message_path.h"

struct CapturedOutput {
    std::string out;
    std::string err;
    std::string all;
    std::string lastFormat;
};

inline CapturedOutput& Captured() {
    static CapturedOutput captured;
    return captured;
}

inline int CaptureCallback(std::FILE* stream, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // Counting pass on a copy of args, because a va_list read by one vsnprintf cannot be read
    // again. A negative length leaves the text empty and is returned unchanged.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    // Only stderr text goes to err. Every other stream goes to out, and all keeps both streams in
    // call order.
    CapturedOutput& captured = Captured();
    (stream == stderr ? captured.err : captured.out) += text;
    captured.all += text;
    captured.lastFormat = format;
    return length;
}

// Starts capturing with empty buffers.
inline CapturedOutput& CaptureOutput() {
    Captured() = CapturedOutput{};
    SetOutputCallback(CaptureCallback);
    return Captured();
}
