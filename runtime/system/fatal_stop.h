// Unwinding of a fatal or orderly stop to the guarded entry that is running.
#pragma once
#include <exception>
#include <new>
#include <utility>

#include "runtime/system/global_system.h"

// Thrown by a stop; carries the exit code (0 orderly, 1 fatal). Only guards catch it.
struct VexStop {
    int code;
};

// Stores the code as the system's exit code and unwinds to the running guard.
[[noreturn]] void VexUnwind(GlobalSystem* system, int code);

// A stop that no guard catches would end the process; entries that cannot fail use this
// to turn an unexpected escape into the allocation-failure report and a fatal code.
void ReportEscapedAllocation(GlobalSystem* system);

constexpr int kGuardStopped = -2;

// Runs body with the system's jump buffer armed: 0 when it returned, -2 when a stop
// unwound it (the exit code is in system->exitCode). A failed allocation inside C++
// containers counts as a fatal stop.
template <class Body>
int VexGuard(GlobalSystem* system, Body&& body) {
    struct Armed {
        GlobalSystem* system;
        explicit Armed(GlobalSystem* s) : system(s) {
            if (system != nullptr) ++system->jumpArmed;
        }
        ~Armed() {
            if (system != nullptr) --system->jumpArmed;
        }
    } armed(system);
    try {
        std::forward<Body>(body)();
        return 0;
    } catch (const VexStop& stop) {
        if (system != nullptr) system->exitCode = stop.code;
        return kGuardStopped;
    } catch (const std::bad_alloc&) {
        ReportEscapedAllocation(system);
        return kGuardStopped;
    }
}
