// An array of the host's own kind that carries a pointer from the host to a MEX file's
// entry code (the SimStruct of an S-function call). Its class is unknown to readers.
#pragma once
#include "platform/matlab/mx_array.h"

mxArray* VexCreateReference(void* pointer);
// The pointer, or null for any other array.
void* VexGetReference(const mxArray* array);
