/*
 * Loads a MEX file with dlopen, or wraps an entry point linked into the program, and checks that
 * its interface version matches this host's. Both loaders end in Finish, which installs PrintHook
 * and EvalHook with the library's own HostIo as their user data, so the file's console text and
 * commands land in that HostIo. CreateHostBlock builds a block's parameter arrays and the two
 * arguments every callback receives. CallBlock then makes the library's MEX context current around
 * each mexFunction call, traces it and keeps the block's first error. Each block holds a raw
 * pointer to its library, so the library must outlive its blocks.
 */
#include "host/host_block.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstring>

#include "platform/matlab/mx_reference.h"

namespace {

// Writes the text as one double-quoted literal with C-style escapes, so that a trace entry never
// spans lines; other control bytes and DEL become two hex digits (byte 7 is written as \x07), and
// bytes from 128 up pass through unchanged.
void WriteEscaped(std::FILE* file, const char* text, std::size_t length) {
    std::fputc('"', file);
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\n': std::fputs("\\n", file); break;
            case '\t': std::fputs("\\t", file); break;
            case '\r': std::fputs("\\r", file); break;
            case '"': std::fputs("\\\"", file); break;
            case '\\': std::fputs("\\\\", file); break;
            default:
                if (c < 32 || c == 127) {
                    std::fprintf(file, "\\x%02x", c);
                } else {
                    std::fputc(c, file);
                }
        }
    }
    std::fputc('"', file);
}

// Print hook: each chunk the MEX file prints goes to the in-memory console first, then to the
// console file, standard output and the trace, each only when set; a failed append loses the chunk
// from the in-memory copy alone.
void PrintHook(void* user, const char* text, std::size_t length) {
    auto* io = static_cast<HostIo*>(user);
    try {
        io->console.append(text, length);
    } catch (const std::bad_alloc&) {
        // The files below still get the text.
    }
    if (io->consoleFile != nullptr) std::fwrite(text, 1, length, io->consoleFile);
    if (io->echoConsole) std::fwrite(text, 1, length, stdout);
    if (io->trace != nullptr) {
        std::fputs("  text ", io->trace);
        WriteEscaped(io->trace, text, length);
        std::fputc('\n', io->trace);
    }
}

// Eval hook: records the command, then returns evalResult's status for it to the MEX file, or 0
// when no evalResult is set; the trace shows the command with that status.
int EvalHook(void* user, const char* command) {
    auto* io = static_cast<HostIo*>(user);
    try {
        io->commands.emplace_back(command);
    } catch (const std::bad_alloc&) {
    }
    if (io->commandsFile != nullptr) {
        std::fputs(command, io->commandsFile);
        std::fputc('\n', io->commandsFile);
    }
    const int result = io->evalResult == nullptr ? 0 : io->evalResult(io->evalUser, command);
    if (io->trace != nullptr) {
        std::fputs("  command ", io->trace);
        WriteEscaped(io->trace, command, std::strlen(command));
        std::fprintf(io->trace, " -> %d\n", result);
    }
    return result;
}

// Shared tail of both loaders: asks the file for its version pair and refuses any pair but this
// host's. A refused library is destroyed on return, and its destructor closes any handle. The
// hooks' user pointer stays valid because the library lives on the heap and is handed back in the
// same unique_ptr.
std::unique_ptr<BlockLibrary> Finish(std::unique_ptr<BlockLibrary> library, MexVersionEntry version,
                                     std::string* error) {
    unsigned int release = 0;
    unsigned int api = 0;
    version(&release, &api);
    if (release != kSFunctionBuiltByRelease || api != kSFunctionApiVersion) {
        char text[200];
        std::snprintf(text, sizeof text, "built for S-function interface %#x/%u, this host has %#x/%u", release, api,
                      kSFunctionBuiltByRelease, kSFunctionApiVersion);
        *error = text;
        return nullptr;
    }
    library->mex.name = MexFileBaseName(library->path);
    library->mex.hooks.print = PrintHook;
    library->mex.hooks.eval = EvalHook;
    library->mex.hooks.user = &library->io;
    return library;
}

const char* MajorMinor(const SimStruct& S) { return S.majorTimeStep ? "major" : "minor"; }

}  // namespace

BlockLibrary::~BlockLibrary() {
    // A linked library has no handle, so only a loaded one is closed.
    if (handle != nullptr) dlclose(handle);
}

// The name is cut at its first dot, so "a.b.mexa64" gives "a"; a name starting with a dot, such as
// ".hidden", stays whole.
std::string MexFileBaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::unique_ptr<BlockLibrary> LoadBlockLibrary(const std::string& path, std::string* error) {
    auto library = std::make_unique<BlockLibrary>();
    library->path = path;
    // A path without a slash would be searched for on the library path; the user means the file.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    // Clears any earlier message, so the one read after a failed dlopen belongs to this call.
    dlerror();
    // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here rather than in
    // a later callback; RTLD_LOCAL keeps the file's symbols out of later loads.
    library->handle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library->handle == nullptr) {
        const char* reason = dlerror();
        *error = std::string("cannot load: ") + (reason != nullptr ? reason : "unknown reason");
        return nullptr;
    }
    library->entry = reinterpret_cast<MexFunctionEntry>(dlsym(library->handle, "mexFunction"));
    auto version = reinterpret_cast<MexVersionEntry>(dlsym(library->handle, "mexfilerequiredapiversion"));
    // Returning null destroys the library, whose destructor closes the handle just opened.
    if (library->entry == nullptr || version == nullptr) {
        *error = "not a MEX file: mexFunction or mexfilerequiredapiversion is missing";
        return nullptr;
    }
    return Finish(std::move(library), version, error);
}

std::unique_ptr<BlockLibrary> LinkedBlockLibrary(const std::string& name, MexFunctionEntry entry,
                                                 MexVersionEntry version, std::string* error) {
    auto library = std::make_unique<BlockLibrary>();
    library->path = name;
    library->entry = entry;
    return Finish(std::move(library), version, error);
}

HostBlock::~HostBlock() {
    for (mxArray* param : params) mxDestroyArray(param);
    mxDestroyArray(methodArgument);
    mxDestroyArray(simStructArgument);
}

std::unique_ptr<HostBlock> CreateHostBlock(BlockLibrary* library, const std::string& path,
                                           const std::vector<ParamValue>& params, std::string* error) {
    auto block = std::make_unique<HostBlock>();
    block->library = library;
    block->sim.path = path;
    // The model name is the path up to its first slash: "model/sub/block" gives "model", and a
    // path without a slash is its own model name.
    const std::size_t slash = path.find('/');
    block->sim.modelName = slash == std::string::npos ? path : path.substr(0, slash);
    for (const ParamValue& value : params) {
        mxArray* array = CreateParamArray(value);
        if (array == nullptr) {
            *error = "out of memory for the block parameters";
            return nullptr;
        }
        block->params.push_back(array);
    }
    // The SimStruct gets the same pointers; ownership stays with params, which the destructor
    // frees.
    block->sim.params.assign(block->params.begin(), block->params.end());
    block->methodArgument = mxCreateDoubleScalar(0.0);
    // The second argument is made from the address of the block's own SimStruct, which stays fixed
    // because the block lives on the heap.
    block->simStructArgument = VexCreateReference(&block->sim);
    if (block->methodArgument == nullptr || block->simStructArgument == nullptr) {
        *error = "out of memory";
        return nullptr;
    }
    return block;
}

bool CallBlock(HostBlock* block, SFunctionMethod method) {
    SimStruct& S = block->sim;
    BlockLibrary* library = block->library;
    if (std::FILE* trace = library->io.trace) {
        std::fputs(SFunctionMethodName(method), trace);
        // Time and step kind are shown only for methods ordered at or after initialize-conditions,
        // terminate excepted.
        if (method >= kMethodInitializeConditions && method != kMethodTerminate)
            std::fprintf(trace, " t=%.17g %s", S.t, MajorMinor(S));
        std::fputc('\n', trace);
    }
    if (method >= 0 && method < kMethodCount) ++block->counters.calls[method];
    // Kept so that the trace reports only a reset this call newly requested.
    const bool resetBefore = S.solverNeedsReset;
    mxGetPr(block->methodArgument)[0] = static_cast<double>(method);
    const mxArray* arguments[2] = {block->methodArgument, block->simStructArgument};
    // Both error routes are cleared first, so any flag seen after the call was raised in it.
    library->mex.errorRaised = false;
    library->mex.errorText.clear();
    S.hasErrorStatus = false;
    // The library's context is current only for the call; whichever context was current before is
    // restored afterwards.
    MexFileContext* previous = MexMakeCurrent(&library->mex);
    library->entry(0, nullptr, 2, arguments);
    MexMakeCurrent(previous);

    if (std::FILE* trace = library->io.trace) {
        if (method == kMethodZeroCrossings) {
            std::fputs("  zc", trace);
            for (double z : S.nonsampledZCs) std::fprintf(trace, " %.17g", z);
            std::fputc('\n', trace);
        }
        if (!resetBefore && S.solverNeedsReset) std::fputs("  reset requested\n", trace);
    }
    // Either error route fails the call. Only the first failure is kept in errorText, with the
    // mexErrMsgTxt text preferred over the error status when both are set; later failures still
    // return false.
    const bool failed = library->mex.errorRaised || S.hasErrorStatus;
    if (failed && !block->failed) {
        block->failed = true;
        block->errorText = library->mex.errorRaised ? library->mex.errorText : S.errorStatus;
        if (std::FILE* trace = library->io.trace) {
            std::fputs("  error ", trace);
            WriteEscaped(trace, block->errorText.data(), block->errorText.size());
            std::fputc('\n', trace);
        }
    }
    return !failed;
}

// printf-style trace line with its newline added; nothing is written when the trace is off.
void TraceLine(HostBlock* block, const char* format, ...) {
    std::FILE* trace = block->library->io.trace;
    if (trace == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(trace, format, args);
    va_end(args);
    std::fputc('\n', trace);
}
