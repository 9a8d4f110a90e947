/*
 * Registers a table's end-of-run clean-up at most once per run. A registry entry under the
 * clean-up's tag marks it, and RunAndForget clears that mark before calling the clean-up with
 * argument 0. Without a current system, the clean-up is registered unmarked on every call.
 */
#include "tables/run_cleanup.h"

#include "runtime/system/global_system.h"
#include "runtime/system/property_slots.h"

namespace {

void RunAndForget(int code, void* data) {
    const auto* c = static_cast<const RunCleanup*>(data);
    if (GlobalSystem* system = GetGlobalSystem()) ReplaceRegistryEntry(system, c->tag, 0, nullptr);
    c->cleanup(code, 0);
}

}  // namespace

void InstallRunCleanupOnce(const RunCleanup* cleanup) {
    GlobalSystem* system = GetGlobalSystem();
    if (system == nullptr) {
        VexInstallAtEnd(cleanup->cleanup, 0);
        return;
    }
    if (GetRegistryEntry(system, cleanup->tag, 0) != nullptr) return;
    // Registered first: a stop while marking leaves a second registration possible, never none.
    auto* data = const_cast<RunCleanup*>(cleanup);
    VexInstallAtEndDataFor(system, RunAndForget, data);
    SetRegistryEntry(system, cleanup->tag, 0, data);
}
