/*
 * Covers three things. Enabled states are kept in the property slot named "VEX_STATE_STATUS": the
 * record is made lazily with every state enabled and freed at the end of the run through a
 * registered callback. Run counters live in the system's RunStatistics record; the integrators
 * update them, directly or through handed-out pointers, and PrintRunStatistics reports them. CPU
 * and wall-clock times are measured from the start values that CpuTimer(0) stores.
 */
#include "runtime/run/run_statistics.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "runtime/results/run_logs.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"

namespace {

// ---- enabled states ---------------------------------------------------------------------

int gEnabledSlot = -1;

// The slot index is looked up once and cached; the result is null when the system has no property
// slots.
void** EnabledSlotCell() {
    if (gEnabledSlot < 0) gEnabledSlot = VexGetPropertyIndex("VEX_STATE_STATUS");
    void** slots = GetPropertySlots();
    return slots != nullptr ? &slots[gEnabledSlot] : nullptr;
}

// The cell is cleared after freeing, so a second call, such as the end-of-run callback after
// FreeEnabledStates, does nothing.
void FreeEnabledRecord(void** cell) {
    if (cell == nullptr || *cell == nullptr) return;
    auto* record = static_cast<EnabledStates*>(*cell);
    VexFree(record->enabled);
    VexFree(record);
    *cell = nullptr;
}

// End-of-run callback; the data is the slot's address.
void FreeEnabledStatesAtEnd(int, void* cell) { FreeEnabledRecord(static_cast<void**>(cell)); }

// ---- CPU timer ---------------------------------------------------------------------------

double gCpuStart = 0.0;
double gWallStart = 0.0;
double gLastCpu = 0.0;
double gLastElapsed = 0.0;

// A failing clock reads as 0.0 seconds.
double ClockSeconds(clockid_t clock) {
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0) return 0.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

EnabledStates* InitializeEnableStatesIfNecessary() {
    void** cell = EnabledSlotCell();
    if (*cell != nullptr) return static_cast<EnabledStates*>(*cell);
    // Calloc leaves disabledCount at 0, which matches the all-enabled array filled below.
    auto* record = static_cast<EnabledStates*>(VexCalloc(1, sizeof(EnabledStates)));
    if (record == nullptr) {
        AllocFailure("InitializeEnableStatesIfNecessary");
        return nullptr;
    }
    int n = GetStateCount();
    // At least one element is allocated, so a system with no states still gets a valid array.
    record->enabled = static_cast<int32_t*>(VexMalloc(sizeof(int32_t) * (n > 0 ? n : 1)));
    if (record->enabled == nullptr) {
        VexFree(record);
        AllocFailure("InitializeEnableStatesIfNecessary");
        return nullptr;
    }
    for (int i = 0; i < n; ++i) record->enabled[i] = 1;
    *cell = record;
    // The slot's address is registered, so the end-of-run callback frees whatever the slot holds
    // at that time.
    VexInstallAtEndData(FreeEnabledStatesAtEnd, cell);
    return record;
}

void FreeEnabledStates() {
    if (GetPropertySlots() == nullptr) return;
    FreeEnabledRecord(EnabledSlotCell());
}

int EnableState(double* state, unsigned* enable) {
    // An enable value above 1 is ignored and returns 0.
    if (*enable > 1) return 0;
    int k = GetStateIndex(state);
    if (k < 0) {
        VexFprintf(stderr, "\nEnableState error: variable not found in Y array.\n");
        return 0;
    }
    EnabledStates* record = InitializeEnableStatesIfNecessary();
    // The count changes only on an actual change, so it equals the number of zero marks; disabling
    // the same state twice counts once.
    if (*enable == 0 && record->enabled[k] != 0) {
        record->enabled[k] = 0;
        ++record->disabledCount;
    } else if (*enable == 1 && record->enabled[k] == 0) {
        record->enabled[k] = 1;
        --record->disabledCount;
    }
    return 1;
}

// Creates the record on demand, so a state that was never touched answers 1.
int IsStateEnabled(int* index) { return InitializeEnableStatesIfNecessary()->enabled[*index]; }

// The derivatives are left alone when there is no record or nothing is disabled; n is expected to
// be no more than the state count.
void MaskDisabledDerivatives(double yp[], int n) {
    if (GetPropertySlots() == nullptr) return;
    void** cell = EnabledSlotCell();
    if (*cell == nullptr) return;
    auto* record = static_cast<EnabledStates*>(*cell);
    if (record->disabledCount == 0) return;
    // The marks are 0 or 1, so disabled derivatives become 0 and the rest are unchanged.
    for (int i = 0; i < n; ++i) yp[i] *= record->enabled[i];
}

// ---- run statistics ------------------------------------------------------------------------

RunStatistics* CreateRunStatistics() { return static_cast<RunStatistics*>(VexCalloc(1, sizeof(RunStatistics))); }

void FreeRunStatistics(RunStatistics* statistics) { VexFree(statistics); }

void ResetRunStatistics(GlobalSystem* system) {
    RunStatistics* s = system->runStatistics;
    *s = RunStatistics{};
    // These sentinels are replaced by the first real step; PrintRunStatistics compares against
    // them to tell whether any step was recorded.
    s->minimumStepUsed = 1e30;
    s->maximumStepUsed = -1e30;
}

void CountModelEvaluation(GlobalSystem* system) { ++system->runStatistics->evaluations; }

void CountJacobianEvaluation(GlobalSystem* system) { ++system->runStatistics->jacobians; }

void GetStatisticsCounters(GlobalSystem* system, int64_t** discontinuities, int64_t** adams, int64_t** bdf,
                           double** maximumStep, double** minimumStep) {
    // The pointers point into the record, so the integrators update the counters in place; a reset
    // zeroes them but keeps their addresses.
    RunStatistics* s = system->runStatistics;
    *discontinuities = &s->discontinuities;
    *adams = s->adamsSteps;
    *bdf = s->bdfSteps;
    *maximumStep = &s->maximumStepUsed;
    *minimumStep = &s->minimumStepUsed;
}

void RecordStepSize(GlobalSystem* system, double h) {
    RunStatistics* s = system->runStatistics;
    s->currentStep = h;
    // 0.0 stands for nothing recorded yet, so a first step of 0.01 becomes both the largest and
    // the smallest; these extremes are separate from minimumStepUsed and maximumStepUsed.
    if (s->largestRecordedStep == 0.0 || h > s->largestRecordedStep) s->largestRecordedStep = h;
    if (s->smallestRecordedStep == 0.0 || h < s->smallestRecordedStep) s->smallestRecordedStep = h;
}

int64_t GetEvaluationCount(GlobalSystem* system) { return system->runStatistics->evaluations; }

int64_t GetJacobianCount(GlobalSystem* system) { return system->runStatistics->jacobians; }

static int64_t AdamsTotal(const RunStatistics* s) {
    // A -1 in the first Adams slot marks the Adams counters as unused, and the total is then 0
    // rather than a sum that includes -1.
    if (s->adamsSteps[0] == -1) return 0;
    int64_t total = 0;
    for (int64_t c : s->adamsSteps) total += c;
    return total;
}

static int64_t BdfTotal(const RunStatistics* s) {
    int64_t total = 0;
    for (int64_t c : s->bdfSteps) total += c;
    return total;
}

int64_t GetTotalStepCount(GlobalSystem* system) {
    return AdamsTotal(system->runStatistics) + BdfTotal(system->runStatistics);
}

int64_t GetDiscontinuityCount(GlobalSystem* system) { return system->runStatistics->discontinuities; }

void GetAdamsStepCounts(GlobalSystem* system, double out[12]) {
    const RunStatistics* s = system->runStatistics;
    bool unused = s->adamsSteps[0] == -1;
    for (int i = 0; i < 12; ++i) out[i] = unused ? 0.0 : static_cast<double>(s->adamsSteps[i]);
}

void GetBdfStepCounts(GlobalSystem* system, double out[5]) {
    for (int i = 0; i < 5; ++i) out[i] = static_cast<double>(system->runStatistics->bdfSteps[i]);
}

double GetLogStepSize(GlobalSystem* system) {
    double h = system->runStatistics->currentStep;
    // A zero step gives 0 rather than negative infinity; the min and max versions also treat
    // non-positive values as 0.
    return h == 0.0 ? 0.0 : std::log10(h);
}

double GetLogMinStepSize(GlobalSystem* system) {
    double h = system->runStatistics->smallestRecordedStep;
    return h > 0.0 ? std::log10(h) : 0.0;
}

double GetLogMaxStepSize(GlobalSystem* system) {
    double h = system->runStatistics->largestRecordedStep;
    return h > 0.0 ? std::log10(h) : 0.0;
}

void PrintRunStatistics(GlobalSystem* system) {
    const RunStatistics* s = system->runStatistics;
    // The Adams lines appear only when the counters are in use; for both methods only orders with
    // nonzero counts are listed, followed by the totals.
    VexPrintf("\n\n----------------------- Run statistics -----------------------\n");
    VexPrintf("\nNumber of function evaluations  %lld\n", static_cast<long long>(s->evaluations));
    VexPrintf("Number of Jacobian evaluations  %lld\n\n", static_cast<long long>(s->jacobians));
    int64_t adams = AdamsTotal(s);
    if (s->adamsSteps[0] != -1) {
        for (int i = 0; i < 12; ++i)
            if (s->adamsSteps[i] != 0)
                VexPrintf("Number of Adams steps order %d  %lld\n", i + 1, static_cast<long long>(s->adamsSteps[i]));
        VexPrintf("Total number of Adams steps is %lld\n\n", static_cast<long long>(adams));
    }
    int64_t bdf = BdfTotal(s);
    for (int i = 0; i < 5; ++i)
        if (s->bdfSteps[i] != 0)
            VexPrintf("Number of BDF steps order %d   %lld\n", i + 1, static_cast<long long>(s->bdfSteps[i]));
    VexPrintf("Total number of BDF steps is  %lld\n\n", static_cast<long long>(bdf));
    VexPrintf("Total number of successful steps   %lld\n", static_cast<long long>(adams + bdf));
    // True once either extreme has moved off its sentinel; only then are the step range and the
    // controlled steps printed.
    bool stepped = s->maximumStepUsed != -1e30 || s->minimumStepUsed != 1e30;
    if (stepped) {
        VexPrintf("Maximum integration step used      %g\n", s->maximumStepUsed);
        VexPrintf("Minimum integration step used      %g\n", s->minimumStepUsed);
    }
    VexPrintf("Discontinuities processed          %lld\n", static_cast<long long>(s->discontinuities));
    PerfLogStepControl(system);
    PerfLogDiscontinuities(system);
    PerfLogClose(system);
    if (stepped) PrintControlledSteps(system);
    VexPrintf("\n\n--------------------------------------------------------------\n");
}

// ---- CPU time ------------------------------------------------------------------------------

double CpuTimer(int mode) {
    // Mode 0 stores the start values. Any other mode measures from them and caches the results for
    // GetCpuTime and GetElapsedTime, and mode 2 also prints. Before any mode-0 call the start
    // values are 0.0, so times run from each clock's origin.
    if (mode == 0) {
        gCpuStart = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
        gWallStart = ClockSeconds(CLOCK_MONOTONIC);
        return 0.0;
    }
    gLastCpu = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - gCpuStart;
    gLastElapsed = ClockSeconds(CLOCK_MONOTONIC) - gWallStart;
    if (mode == 2) PrintCpuTime(gLastCpu);
    return gLastCpu;
}

double GetCpuTime() { return gLastCpu; }

double GetElapsedTime() { return gLastElapsed; }

void PrintCpuTime(double seconds) {
    char text[200];
    int used = std::snprintf(text, sizeof text, "\nTotal CPU time: %g seconds", seconds);
    // 3725.5 s gives hours 1, rest 125.5, minutes 2, so the output is "Total CPU time: 3725.5
    // seconds (1 hours 2 min 5.5 seconds)."; 90 s gives "(1 min 30 seconds)".
    if (seconds > 3600.0) {
        int hours = static_cast<int>(seconds / 3600.0);
        double rest = seconds - hours * 3600.0;
        int minutes = static_cast<int>(rest / 60.0);
        std::snprintf(text + used, sizeof text - used, " (%d hours %d min %g seconds)", hours, minutes,
                      rest - minutes * 60.0);
    } else if (seconds > 60.0) {
        int minutes = static_cast<int>(seconds / 60.0);
        std::snprintf(text + used, sizeof text - used, " (%d min %g seconds)", minutes, seconds - minutes * 60.0);
    }
    VexPrintf("%s.\n", text);
}

double GetWallClockSeconds() { return ClockSeconds(CLOCK_MONOTONIC); }
