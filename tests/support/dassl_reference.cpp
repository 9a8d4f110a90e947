#include "support/dassl_reference.h"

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

DasslReference Load() {
    DasslReference ref;
    void* library = OpenOctave();
    if (library == nullptr) {
        ref.reason = "the reference DASSL of liboctave.so.9 (Debian package octave) is not installed";
        return ref;
    }
#define VEX_DASSL_BIND(field, symbol)                                              \
    ref.field = reinterpret_cast<decltype(ref.field)>(dlsym(library, #symbol));    \
    if (ref.field == nullptr) {                                                    \
        ref.reason = "liboctave.so.9 has no " #symbol;                             \
        return ref;                                                                \
    }
    VEX_DASSL_BIND(ddassl, ddassl_)
    VEX_DASSL_BIND(ddatrp, ddatrp_)
    VEX_DASSL_BIND(ddawts, ddawts_)
    VEX_DASSL_BIND(ddanrm, ddanrm_)
    VEX_DASSL_BIND(ddajac, ddajac_)
#undef VEX_DASSL_BIND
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
