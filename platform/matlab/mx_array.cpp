/*
 * Implements a small matrix type that holds doubles, column-major characters or a host pointer,
 * with every element zeroed at creation. Readers accept null arrays and return zero sizes, the
 * unknown class or null data. Builders go through NewArray, which returns null on overflowing
 * sizes or failed allocation instead of throwing, so every caller checks for null. Reference
 * arrays use the unknown class, so only VexGetReference hands back their pointer.
 */
#include "platform/matlab/mx_array.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/matlab/mx_reference.h"

// Only the vector or string that matches classId is sized; the other stays empty.
struct mxArray {
    mxClassID classId = mxUNKNOWN_CLASS;
    std::size_t m = 0;
    std::size_t n = 0;
    std::vector<double> reals;  // double class
    std::string chars;          // char class, column-major
    void* reference = nullptr;  // the host's own kind: a pointer handed to entry code
};

namespace {

mxArray* NewArray(mxClassID classId, std::size_t m, std::size_t n) noexcept {
    // Refuse sizes whose element count overflows rather than wrapping to a small buffer.
    if (n != 0 && m > static_cast<std::size_t>(-1) / n) return nullptr;
    try {
        auto* array = new mxArray;
        array->classId = classId;
        array->m = m;
        array->n = n;
        if (classId == mxDOUBLE_CLASS) array->reals.assign(m * n, 0.0);
        if (classId == mxCHAR_CLASS) array->chars.assign(m * n, '\0');
        return array;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

extern "C" {

double* mxGetPr(const mxArray* array) {
    // An empty double array also gives null rather than a pointer to no elements.
    if (array == nullptr || array->classId != mxDOUBLE_CLASS || array->reals.empty()) return nullptr;
    return const_cast<double*>(array->reals.data());
}

std::size_t mxGetM(const mxArray* array) { return array == nullptr ? 0 : array->m; }
std::size_t mxGetN(const mxArray* array) { return array == nullptr ? 0 : array->n; }
std::size_t mxGetNumberOfElements(const mxArray* array) { return array == nullptr ? 0 : array->m * array->n; }
mxClassID mxGetClassID(const mxArray* array) { return array == nullptr ? mxUNKNOWN_CLASS : array->classId; }
bool mxIsChar(const mxArray* array) { return mxGetClassID(array) == mxCHAR_CLASS; }
bool mxIsDouble(const mxArray* array) { return mxGetClassID(array) == mxDOUBLE_CLASS; }
bool mxIsEmpty(const mxArray* array) { return mxGetNumberOfElements(array) == 0; }

int mxGetString(const mxArray* array, char* buffer, mwSize length) {
    if (buffer == nullptr || length == 0) return 1;
    if (array == nullptr || array->classId != mxCHAR_CLASS) {
        buffer[0] = '\0';
        return 1;
    }
    const std::size_t count = array->chars.size();
    // At most length - 1 characters are copied so that the terminator fits. Five characters into a
    // buffer of 5 copy four and return 1, while a buffer of 6 takes all five and returns 0.
    const std::size_t copied = count < length ? count : length - 1;
    std::memcpy(buffer, array->chars.data(), copied);
    buffer[copied] = '\0';
    return copied == count ? 0 : 1;
}

mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity complexity) {
    if (complexity != mxREAL) return nullptr;
    return NewArray(mxDOUBLE_CLASS, m, n);
}

mxArray* mxCreateDoubleScalar(double value) {
    mxArray* array = NewArray(mxDOUBLE_CLASS, 1, 1);
    if (array != nullptr) array->reals[0] = value;
    return array;
}

mxArray* mxCreateString(const char* text) {
    if (text == nullptr) text = "";
    const std::size_t length = std::strlen(text);
    // Empty text gives a 0 x 0 array rather than 1 x 0, and "abc" gives 1 x 3.
    return VexCreateCharMatrix(length == 0 ? 0 : 1, length, text);
}

mxArray* mxCreateCharMatrixFromStrings(mwSize m, const char** strings) {
    std::size_t n = 0;
    for (mwSize i = 0; i < m; ++i) {
        // The width is the longest string, and null entries count as empty rows.
        const std::size_t length = strings[i] == nullptr ? 0 : std::strlen(strings[i]);
        if (length > n) n = length;
    }
    mxArray* array = NewArray(mxCHAR_CLASS, m, n);
    if (array == nullptr) return nullptr;
    for (mwSize i = 0; i < m; ++i) {
        const char* row = strings[i] == nullptr ? "" : strings[i];
        const std::size_t length = std::strlen(row);
        // Placement is column-major: for the strings "ab" and "c" (m = 2, n = 2), the stored
        // characters are 'a', 'c', 'b', ' '.
        for (std::size_t j = 0; j < n; ++j) array->chars[j * m + i] = j < length ? row[j] : ' ';
    }
    return array;
}

void mxDestroyArray(mxArray* array) { delete array; }

}  // extern "C"

mxArray* VexCreateCharMatrix(mwSize m, mwSize n, const char* columnMajor) {
    mxArray* array = NewArray(mxCHAR_CLASS, m, n);
    // columnMajor must hold m * n characters, and it is not read when that product is zero.
    if (array != nullptr && m * n != 0) std::memcpy(array->chars.data(), columnMajor, m * n);
    return array;
}

mxArray* VexCreateReference(void* pointer) {
    // The unknown class keeps readers from treating the array as data and lets VexGetReference
    // tell it apart from double and char arrays.
    mxArray* array = NewArray(mxUNKNOWN_CLASS, 1, 1);
    if (array != nullptr) array->reference = pointer;
    return array;
}

void* VexGetReference(const mxArray* array) {
    return array == nullptr || array->classId != mxUNKNOWN_CLASS ? nullptr : array->reference;
}
