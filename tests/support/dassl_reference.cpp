/*
 * Binds the reference DASSL solver and four of its internal routines from the Octave library once
 * per process, and exposes the current test model as a DASSL residual. UseReferenceModel must come
 * before a solve; ReferenceResidual evaluates the model it stored and counts its calls up from
 * zero.
 */
#include "support/dassl_reference.h"

#include "support/octave_library.h"

namespace {

DaeModel g_model;
long g_calls = 0;

DasslReference Load() {
    DasslReference ref;
    void* library = OpenOctave();
    if (library == nullptr) {
        ref.reason = "the reference DASSL of liboctave.so.9 (Debian package octave) is not installed";
        return ref;
    }
    // Any name that fails to bind ends the chain with available still false.
    if (!BindOctave(library, "ddassl_", ref.ddassl, ref.reason) ||
        !BindOctave(library, "ddatrp_", ref.ddatrp, ref.reason) ||
        !BindOctave(library, "ddawts_", ref.ddawts, ref.reason) ||
        !BindOctave(library, "ddanrm_", ref.ddanrm, ref.reason) ||
        !BindOctave(library, "ddajac_", ref.ddajac, ref.reason))
        return ref;
    ref.available = true;
    return ref;
}

}  // namespace

const DasslReference& OctaveDassl() {
    static const DasslReference reference = Load();
    return reference;
}

void UseReferenceModel(const DaeModel& m) {
    g_model = m;
    g_calls = 0;
}

void ReferenceResidual(double* t, double* y, double* yprime, double* delta, int*, double*, int*) {
    ++g_calls;
    DaeResidual(g_model, *t, y, yprime, delta);
}

long ReferenceResidualCalls() { return g_calls; }
