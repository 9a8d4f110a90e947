// The matrix functions a block reads its dialog parameters with, and the builders a host
// makes those parameters with. Arrays are opaque to blocks; data is column-major.
#pragma once
#include <cstddef>

typedef std::size_t mwSize;
typedef std::size_t mwIndex;

struct mxArray;

enum mxClassID {
    mxUNKNOWN_CLASS = 0,
    mxCELL_CLASS = 1,
    mxSTRUCT_CLASS = 2,
    mxLOGICAL_CLASS = 3,
    mxCHAR_CLASS = 4,
    mxVOID_CLASS = 5,
    mxDOUBLE_CLASS = 6,
};

enum mxComplexity { mxREAL = 0, mxCOMPLEX = 1 };

extern "C" {
// Readers. Each takes a null array as an empty one of unknown class.
double* mxGetPr(const mxArray* array);  // null unless double
std::size_t mxGetM(const mxArray* array);
std::size_t mxGetN(const mxArray* array);
std::size_t mxGetNumberOfElements(const mxArray* array);
mxClassID mxGetClassID(const mxArray* array);
bool mxIsChar(const mxArray* array);
bool mxIsDouble(const mxArray* array);
bool mxIsEmpty(const mxArray* array);
// Copies the characters in column-major order and terminates them; 1 (with what fits
// copied) when the array is not char or the buffer is too short, else 0.
int mxGetString(const mxArray* array, char* buffer, mwSize length);

// Builders; null when memory runs out. Complex arrays are not supported (null).
mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity complexity);
mxArray* mxCreateDoubleScalar(double value);
mxArray* mxCreateString(const char* text);  // a 1 x strlen row
// One row per string, shorter ones padded with blanks.
mxArray* mxCreateCharMatrixFromStrings(mwSize m, const char** strings);
void mxDestroyArray(mxArray* array);
}

// An m x n char matrix from its characters in column-major order (m * n of them).
mxArray* VexCreateCharMatrix(mwSize m, mwSize n, const char* columnMajor);
