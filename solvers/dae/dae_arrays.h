// Growth of the process-wide work arrays of the DAE code. Each array is sized by the
// first problem that needs it and grows when a later problem has more unknowns, so that a
// small problem followed by a larger one never writes past the end.
#pragma once
#include <cstddef>

#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

// Room for n elements in array (capacity elements now). Kept elements stay; new ones get
// fill. A failed allocation reports the tag through AllocFailure (which stops the run)
// and leaves the array as it was.
template <class T>
bool GrowDaeArray(T*& array, int& capacity, long n, const char* tag, T fill) {
    if (n <= capacity && array != nullptr) return true;
    const long size = n > 0 ? n : 1;
    T* grown = static_cast<T*>(VexRealloc(array, sizeof(T) * static_cast<std::size_t>(size)));
    if (grown == nullptr) {
        AllocFailure(tag);
        return false;
    }
    for (long i = array != nullptr ? capacity : 0; i < size; ++i) grown[i] = fill;
    array = grown;
    capacity = static_cast<int>(size);
    return true;
}
