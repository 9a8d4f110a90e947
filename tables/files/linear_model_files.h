// Readers of linear time-invariant models, dx/dt = A x + B u, y = C x + D u: the
// linear-model files that the linear analysis writes and state-space files ("STATSP").
// Both read from disk only (through OpenTableFile) and hand out A (n x n), B (n x m),
// C (p x n) and D (p x m) in file order, and the operating point (n values) when the
// file has one, else null. The arrays are new (VexMalloc) and the caller's; on failure
// every output is null or 0.
#pragma once

// 1 read, 0 refused (after a message). A matrix that ends early stops the run through
// SystemError ("Unable to read A matrix." and likewise).
int vexreadjac(const char* path, int* states, int* inputs, int* outputs, double** A, double** B, double** C,
               double** D, double** operatingPoint);
// 1 read, 0 refused.
int vexreadssp(const char* path, int* states, int* inputs, int* outputs, double** A, double** B, double** C,
               double** D, double** operatingPoint);
