/*
 * Allocates and frees the zeroed record holding the count of input time polynomials.
 */
#include "runtime/input_polynomials.h"

#include "runtime/vex_alloc.h"

int CreateInputPolynomials(InputPolynomials** out, unsigned count) {
    auto* record = static_cast<InputPolynomials*>(VexCalloc(1, sizeof(InputPolynomials)));
    *out = record;
    // *out is written before the check, so it is null on failure.
    if (record == nullptr) return -3;
    record->count = count;
    return 0;
}

int FreeInputPolynomials(InputPolynomials** polynomials) {
    if (polynomials == nullptr || *polynomials == nullptr) return 0;
    VexFree(*polynomials);
    *polynomials = nullptr;
    return 0;
}
