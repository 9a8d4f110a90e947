/*
 * Paces a simulation against a monotonic wall clock, with one RealTimeState per global system
 * reached through GetGlobalSystem. CreateRealTimeState allocates or clears the record and
 * registers ResetRealTimeState to zero it at the end of the run. SetRealTime turns pacing on and
 * StartRealTimeClock fixes the start time, which the elapsed-time readings measure from.
 * RealTimePace and RealTimePaceFixedStep sleep through a replaceable sleep function until the wall
 * clock catches up with simulated time.
 */
#include "runtime/run/real_time.h"

#include <cerrno>
#include <cmath>
#include <ctime>

#include "runtime/run/run_flags.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"

namespace {

int64_t MonotonicNow() {
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0;
    // Seconds times 10^7 plus nanoseconds / 100 gives 100-ns ticks; a failed clock read gives 0.
    return static_cast<int64_t>(ts.tv_sec) * 10000000 + static_cast<int64_t>(ts.tv_nsec) / 100;
}

// A signal does not cut the wait short: the rest is slept after it.
void NanoSleep(int64_t milliseconds) {
    // 1500 ms splits into 1 s and 500000000 ns.
    timespec request{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    timespec remaining{};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR) request = remaining;
}

// Every clock read and sleep below goes through these two pointers, which SetRealTimeClock
// replaces.
WallClockFunction gNow = MonotonicNow;
SleepFunction gSleep = NanoSleep;

RealTimeState* Current() {
    GlobalSystem* system = GetGlobalSystem();
    return system != nullptr ? system->realTime : nullptr;
}

// Whole milliseconds of a positive wait, bounded so the conversion stays defined.
int64_t WholeMilliseconds(double seconds) {
    // Truncation turns a wait under 1 ms into 0, and the callers then skip sleeping.
    const double ms = std::trunc(seconds * 1000.0);
    constexpr double kLongest = 9.0e15;  // far beyond any wait, well inside int64
    return ms >= kLongest ? static_cast<int64_t>(kLongest) : static_cast<int64_t>(ms);
}

}  // namespace

void SetRealTimeClock(WallClockFunction now, SleepFunction sleep) {
    gNow = now != nullptr ? now : MonotonicNow;
    gSleep = sleep != nullptr ? sleep : NanoSleep;
}

RealTimeState* CreateRealTimeState(GlobalSystem* system) {
    RealTimeState* state = system != nullptr ? system->realTime : nullptr;
    const bool fresh = state == nullptr;
    if (fresh) {
        state = static_cast<RealTimeState*>(VexCalloc(1, sizeof(RealTimeState)));
        if (state == nullptr) return nullptr;
    } else {
        *state = RealTimeState{};
    }
    // The registration may stop the run on a failed allocation: a new record must not leak.
    struct Owned {
        // The guard frees a fresh record if the registration below does not return; for an
        // existing record it holds null, so the system keeps it.
        RealTimeState* record;
        ~Owned() { VexFree(record); }
    } owned{fresh ? state : nullptr};
    if (system != nullptr)
        VexInstallAtEndDataFor(system, ResetRealTimeState, state);
    else
        VexInstallAtEndData(ResetRealTimeState, state);
    // Clearing the guard hands the record to the system and its end-of-run callback.
    owned.record = nullptr;
    return state;
}

void FreeRealTimeState(RealTimeState* state) { VexFree(state); }

void ResetRealTimeState(int, void* record) {
    if (record != nullptr) *static_cast<RealTimeState*>(record) = RealTimeState{};
}

void SetRealTime(int mode, double scale) {
    RealTimeState* rt = Current();
    if (rt == nullptr) return;
    rt->mode = mode;
    rt->timeScale = scale;
    rt->enabled = 1;
}

void StartRealTimeClock() {
    RealTimeState* rt = Current();
    if (rt == nullptr) return;
    // All three times start equal, so elapsed time begins at 0.
    rt->currentWallTime = rt->startWallTime = rt->lastWallTime = gNow();
}

double RealTimeElapsed() {
    RealTimeState* rt = Current();
    if (rt == nullptr) return 0.0;
    const int64_t now = gNow();
    rt->lastWallTime = now;
    // Ticks become seconds through the factor 1e-7.
    return static_cast<double>(now - rt->startWallTime) * 1e-7;
}

void RealTimePace(double t) {
    RealTimeState* rt = Current();
    if (rt == nullptr || !rt->enabled) return;
    const double elapsed = RealTimeElapsed();
    rt->elapsedWallTime = elapsed;
    if (rt->mode != 1) return;
    const double finalTime = GetFinalTime();
    // The target is capped at the final time: with t = 2.5, final time 2 and 1.2 s elapsed, the
    // lag is 0.8 and the sleep 800 ms.
    rt->lag = (t < finalTime ? t : finalTime) - elapsed;
    if (rt->lag > 0.0) {
        const int64_t ms = WholeMilliseconds(rt->lag);
        if (ms > 0) gSleep(ms);
    }
}

void RealTimePaceFixedStep(double* elapsed, double* wait) {
    RealTimeState* rt = Current();
    if (rt == nullptr || !rt->enabled) return;
    *elapsed = RealTimeElapsed();
    if (rt->mode != 1) return;
    // Inside intermediate steps the counted time does not advance and *wait keeps what the caller
    // passed in.
    if (!GetIntermediateStepFlag()) {
        const double h = getfixedtimestep();
        *wait = (rt->accumulatedTime + h) * rt->timeScale - *elapsed;
        rt->accumulatedTime += h;
    }
    if (*wait > 0.0) {
        const int64_t ms = WholeMilliseconds(*wait);
        // A wait under 1 ms returns at once, leaving *wait at its small positive value.
        if (ms <= 0) return;
        gSleep(ms);
    }
    // A negative wait means the run is behind and is reported as 0.
    if (*wait < 0.0) *wait = 0.0;
}

double GetRealTimeStatus(double* elapsed, double* lag) {
    *elapsed = RealTimeElapsed();
    RealTimeState* rt = Current();
    *lag = rt != nullptr && rt->lag > 0.0 ? rt->lag : 0.0;
    return *lag;
}
