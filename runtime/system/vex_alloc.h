// Allocation used by the runtime's C-style records. Every record and array of the kernel
// goes through these so that tests can make any single allocation fail and check that
// the caller cleans up.
#pragma once
#include <cstddef>

void* VexMalloc(std::size_t size);
void* VexCalloc(std::size_t count, std::size_t size);
void* VexRealloc(void* block, std::size_t size);
void VexFree(void* block);

// Test hooks: after `successes` further successful allocations the next one fails, and
// every later one succeeds again. A negative value switches injection off.
void VexFailAllocationAfter(long successes);
// Number of allocations made through these functions since the process started.
long VexAllocationCount();
