// The MEX functions a block calls, and the two entry points every MEX file exports.
#pragma once
#include "platform/matlab/mx_array.h"

extern "C" {
// Prints to the command window; returns the number of characters printed.
int mexPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Reports the error and does not return: control goes back to the caller of the MEX file.
[[noreturn]] void mexErrMsgTxt(const char* message);
// Evaluates a MATLAB command; 0 when it succeeded.
int mexEvalString(const char* command);
bool mexIsLocked(void);
void mexLock(void);
void mexUnlock(void);
// The name of the MEX file that is running (its file name without folder and extension).
const char* mexFunctionName(void);

// Exported by every MEX file.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void mexfilerequiredapiversion(unsigned int* builtByRelease, unsigned int* targetApiVersion);
}
