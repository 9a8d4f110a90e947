/*
 * Binds the reference DASPK and DDASRT solvers and three of their helper routines from the Octave
 * library once per process, and adapts the current test model to both solvers' residual
 * signatures. UseDaspkModel must come before a solve: both adapters evaluate the model it stored
 * and count their calls up from the zero it sets.
 */
#include "support/daspk_reference.h"

#include "support/octave_library.h"

namespace {

DaeModel g_model;
long g_calls = 0;

DaspkReference Load() {
    DaspkReference ref;
    void* library = OpenOctave();
    if (library == nullptr) {
        ref.reason = "the reference DASPK of liboctave.so.9 (Debian package octave) is not installed";
        return ref;
    }
    // The chain stops at the first name that fails to bind, leaving available false.
    if (!BindOctave(library, "ddaspk_", ref.ddaspk, ref.reason) ||
        !BindOctave(library, "ddasrt_", ref.ddasrt, ref.reason) ||
        !BindOctave(library, "dorth_", ref.dorth, ref.reason) ||
        !BindOctave(library, "dheqr_", ref.dheqr, ref.reason) ||
        !BindOctave(library, "dhels_", ref.dhels, ref.reason))
        return ref;
    ref.available = true;
    return ref;
}

}  // namespace

const DaspkReference& OctaveDaspk() {
    static const DaspkReference reference = Load();
    return reference;
}

void UseDaspkModel(const DaeModel& m) {
    g_model = m;
    g_calls = 0;
}

void DaspkModelResidual(double* t, double* y, double* yprime, double*, double* delta, int* ires, double*, int*) {
    ++g_calls;
    DaeResidual(g_model, *t, y, yprime, delta);
    *ires = 0;
}

void DdasrtModelResidual(double* t, double* y, double* yprime, double* delta, int* ires, double*, int*) {
    ++g_calls;
    DaeResidual(g_model, *t, y, yprime, delta);
    *ires = 0;
}

long DaspkResidualCalls() { return g_calls; }
