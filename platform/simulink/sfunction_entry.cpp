// The entry code compiled into every block: the two exported entry points. It dispatches
// a host's call to the block's callback and keeps every exception inside the file.
#include <cstdio>
#include <exception>
#include <new>

#include "platform/matlab/mex_host.h"
#include "platform/matlab/mx_reference.h"
#include "platform/simulink/sfunction_protocol.h"

namespace {

// Required callbacks are called directly, while optional ones may be null and are then skipped.
// The tid passed to mdlOutputs and mdlUpdate is always 0.
void Dispatch(int method, SimStruct* S) {
    const SFunctionMethods* m = VexSFunctionMethods();
    switch (method) {
        case kMethodInitializeSizes: m->initializeSizes(S); break;
        case kMethodInitializeSampleTimes: m->initializeSampleTimes(S); break;
        case kMethodStart: if (m->start != nullptr) m->start(S); break;
        case kMethodInitializeConditions: if (m->initializeConditions != nullptr) m->initializeConditions(S); break;
        case kMethodOutputs: m->outputs(S, 0); break;
        case kMethodUpdate: if (m->update != nullptr) m->update(S, 0); break;
        case kMethodDerivatives: if (m->derivatives != nullptr) m->derivatives(S); break;
        case kMethodZeroCrossings: if (m->zeroCrossings != nullptr) m->zeroCrossings(S); break;
        case kMethodTerminate: m->terminate(S); break;
        default: break;
    }
}

void RecordEscape(int method, const char* what) noexcept {
    // snprintf cuts a long message to 1023 characters rather than writing past the buffer.
    char text[1024];
    std::snprintf(text, sizeof text, "S-function %s failed in %s: %s", mexFunctionName(), SFunctionMethodName(method),
                  what == nullptr ? "unexpected exception" : what);
    MexRecordError(text);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                    const mxArray* prhs[]) {
    (void)nlhs;
    (void)plhs;
    // This stays -1 if an exception comes before decoding, so the message then names "unknown
    // method".
    int method = -1;
    try {
        // Exactly two arguments are needed. mxGetPr gives null unless prhs[0] is a non-empty
        // double array, and VexGetReference gives null unless prhs[1] is a reference array.
        const double* code = nrhs == 2 ? mxGetPr(prhs[0]) : nullptr;
        auto* S = nrhs == 2 ? static_cast<SimStruct*>(VexGetReference(prhs[1])) : nullptr;
        // The negated comparisons also reject NaN. A code such as 4.5 passes and is truncated to
        // 4, which is mdlOutputs.
        if (code == nullptr || mxGetNumberOfElements(prhs[0]) != 1 || S == nullptr || !(*code >= 0) ||
            !(*code < static_cast<double>(kMethodCount))) {
            MexRecordError("This MEX file is an S-function; only a simulation can call it.");
            return;
        }
        method = static_cast<int>(*code);
        Dispatch(method, S);
    } catch (const MexError&) {
        // mexErrMsgTxt has recorded its text.
    } catch (const std::bad_alloc&) {
        // MexError is caught before this because it also derives from std::exception and its text
        // is already recorded. bad_alloc is caught ahead of the generic handler so that it gets a
        // fixed message.
        RecordEscape(method, "out of memory");
    } catch (const std::exception& error) {
        RecordEscape(method, error.what());
    } catch (...) {
        RecordEscape(method, nullptr);
    }
}

extern "C" __attribute__((visibility("default"))) void mexfilerequiredapiversion(unsigned int* builtByRelease,
                                                                                  unsigned int* targetApiVersion) {
    // Each pointer is filled only when it is non-null.
    if (builtByRelease != nullptr) *builtByRelease = kSFunctionBuiltByRelease;
    if (targetApiVersion != nullptr) *targetApiVersion = kSFunctionApiVersion;
}
