// What a host sets up around the MEX files it loads: one context per loaded file (its name,
// lock count and where its text, commands and errors go), made current for each call.
#pragma once
#include <cstddef>
#include <exception>
#include <memory>
#include <string>

struct MexHostHooks {
    // Command-window text, byte for byte; without a hook it goes to standard output.
    void (*print)(void* user, const char* text, std::size_t length) = nullptr;
    // A MATLAB command the file asks to evaluate; returns 0 when it succeeded. Without a
    // hook every command succeeds.
    int (*eval)(void* user, const char* command) = nullptr;
    void* user = nullptr;
};

struct MexFileContext {
    std::string name;
    int lockCount = 0;
    MexHostHooks hooks;
    // Set when the file reported an error in the current call (mexErrMsgTxt, or an
    // exception its entry code caught); the host clears it before each call.
    bool errorRaised = false;
    std::string errorText;
};

// Makes the context current (null: none); returns the previous one.
MexFileContext* MexMakeCurrent(MexFileContext* context);
MexFileContext* MexCurrent();

// Records an error of the running file without unwinding (entry code, on an exception it
// caught). Never throws.
void MexRecordError(const char* text) noexcept;

// What mexErrMsgTxt throws. Defined in the shared stand-in library so that the entry code
// of a loaded file and the library agree on the type.
class MexError : public std::exception {
public:
    explicit MexError(const char* text);
    MexError(const MexError& other) noexcept;
    MexError& operator=(const MexError& other) noexcept;
    ~MexError() override;
    const char* what() const noexcept override;

private:
    std::shared_ptr<const std::string> text_;
};
