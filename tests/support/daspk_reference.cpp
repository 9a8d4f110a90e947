#include "support/daspk_reference.h"

#include <dlfcn.h>
#include <glob.h>

namespace {

DaeModel g_model;
long g_calls = 0;

void* OpenOctave() {
    void* library = dlopen("liboctave.so.9", RTLD_LAZY | RTLD_LOCAL);
    if (library != nullptr) return library;
    glob_t found{};
    if (glob("/usr/lib/x86_64-linux-gnu/octave/*/liboctave.so.9", 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc && library == nullptr; ++i)
            library = dlopen(found.gl_pathv[i], RTLD_LAZY | RTLD_LOCAL);
    }
    globfree(&found);
    return library;
}

DaspkReference Load() {
    DaspkReference ref;
    void* library = OpenOctave();
    if (library == nullptr) {
        ref.reason = "the reference DASPK of liboctave.so.9 (Debian package octave) is not installed";
        return ref;
    }
#define VEX_DASPK_BIND(field, symbol)                                           \
    ref.field = reinterpret_cast<decltype(ref.field)>(dlsym(library, #symbol)); \
    if (ref.field == nullptr) {                                                 \
        ref.reason = "liboctave.so.9 has no " #symbol;                          \
        return ref;                                                             \
    }
    VEX_DASPK_BIND(ddaspk, ddaspk_)
    VEX_DASPK_BIND(ddasrt, ddasrt_)
    VEX_DASPK_BIND(dorth, dorth_)
    VEX_DASPK_BIND(dheqr, dheqr_)
    VEX_DASPK_BIND(dhels, dhels_)
#undef VEX_DASPK_BIND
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
