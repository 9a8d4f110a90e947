/*
 * Counted wrappers over malloc, calloc, realloc and free; each allocating call first asks
 * InjectFailure, so one chosen call can return null without reaching the C library.
 */
#include "runtime/system/vex_alloc.h"

#include <cstdlib>

namespace {
long g_allocations = 0;
long g_failAfter = -1;

// Counts every attempt, failed ones included. After VexFailAllocationAfter(2), two calls succeed,
// the third fails and injection switches off.
bool InjectFailure() {
    ++g_allocations;
    if (g_failAfter < 0) return false;
    if (g_failAfter == 0) {
        g_failAfter = -1;
        return true;
    }
    --g_failAfter;
    return false;
}
}  // namespace

void* VexMalloc(std::size_t size) {
    if (InjectFailure()) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* VexCalloc(std::size_t count, std::size_t size) {
    if (InjectFailure()) return nullptr;
    if (count == 0 || size == 0) return std::calloc(1, 1);
    return std::calloc(count, size);
}

void* VexRealloc(void* block, std::size_t size) {
    if (InjectFailure()) return nullptr;
    return std::realloc(block, size == 0 ? 1 : size);
}

void VexFree(void* block) { std::free(block); }

void VexFailAllocationAfter(long successes) { g_failAfter = successes; }

long VexAllocationCount() { return g_allocations; }
