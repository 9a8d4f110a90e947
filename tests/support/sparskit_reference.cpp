#include "support/sparskit_reference.h"

#include <dlfcn.h>

namespace {

SparskitReference Load() {
    SparskitReference ref;
    // The kit leaves callbacks and a dot product to its caller; they come from a small
    // library of ours made global first. The kit itself stays local, so that its names
    // never meet ours.
    void* callbacks = dlopen(VEX_SPARSKIT_CALLBACKS, RTLD_NOW | RTLD_GLOBAL);
    if (callbacks == nullptr) {
        ref.reason = std::string("the callbacks for the reference sparse kit cannot be loaded: ") + dlerror();
        return ref;
    }
    void* kit = dlopen("libskit.so.2.0", RTLD_LAZY | RTLD_LOCAL);
    if (kit == nullptr) {
        ref.reason = "the reference sparse kit libskit.so.2.0 (Debian package libsparskit2.0) is not installed";
        return ref;
    }
#define VEX_SPARSKIT_BIND(ours, theirs)                                               \
    ref.ours = reinterpret_cast<decltype(&::ours)>(dlsym(kit, #theirs));              \
    if (ref.ours == nullptr) {                                                        \
        ref.reason = "the reference sparse kit has no " #theirs;                      \
        return ref;                                                                   \
    }
    VEX_SPARSKIT_ROUTINES(VEX_SPARSKIT_BIND)
#undef VEX_SPARSKIT_BIND
    ref.available = true;
    return ref;
}

}  // namespace

const SparskitReference& Sparskit() {
    static const SparskitReference reference = Load();
    return reference;
}
