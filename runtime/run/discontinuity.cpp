/*
 * Keeps one discontinuity record per system. The flag says which kind of evaluation is running;
 * the status collects what submodels report during a check evaluation, and CheckSubmodelDiscFlag
 * folds it into a result after each submodel call. Time and smooth-time events inside the current
 * step keep the earliest pending time; later ones only lower the next event time that
 * BeginDiscontinuityStep starts at the target time; SetEvaluationTime clears the pending ones
 * before each evaluation. A ring keeps the latest messages for error reports, and an optional log
 * counts them per submodel instance in name order. The accessors read the current system's record
 * without a null check, so CreateDiscontinuityState must have run for that system.
 */
#include "runtime/run/discontinuity.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/run/run_flags.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/numeric_utils.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// No null checks: both the current system and its record must exist.
DiscontinuityState* CurrentState() { return GetGlobalSystem()->discontinuityState; }

// The log of the current system, or null when there is no system or the log was freed.
DiscontinuityLog* CurrentLog() {
    GlobalSystem* system = GetGlobalSystem();
    return system != nullptr ? system->discontinuityLog : nullptr;
}

// An infinite located time means nothing is located; smooth events start as plain time events and
// are accepted; the ring order starts as the identity; firstPanic makes the first panic request
// count whatever lastPanicTime holds.
void SetDefaults(DiscontinuityState* ds) {
    std::memset(ds, 0, sizeof *ds);
    ds->locatedTime = kInfinity;
    ds->smoothAsTime = 1;
    ds->smoothEventsAccepted = 1;
    for (int i = 0; i < kDiscRingSize; ++i) ds->ringOrder[i] = i;
    ds->firstPanic = 1;
}

// Copies at most size - 1 characters and always terminates: names longer than the
// fixed fields are cut instead of running into the neighbouring slot.
void CopyName(char* to, std::size_t size, const char* from) {
    // size must be at least 1; e.g. size 8 and a ten-letter name keep its first seven letters.
    if (from == nullptr) from = "";
    std::size_t n = strnlen(from, size - 1);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

// Two representable doubles below t, so a logged event time sorts just before the event itself.
double TwoStepsBelow(double t) { return NextAfter(NextAfter(t, -kInfinity), -kInfinity); }

// Fatal when no time event is pending; the stored time is returned only if SystemExit comes back.
double PendingTimeOf(DiscontinuityState* ds) {
    if (!ds->timeEventPending) {
        VexFprintf(stderr, "Utility GetTimeDiscon reports the following error:\n");
        VexFprintf(stderr, "Request for time of discontinuity when none has been reported.\n");
        VexFprintf(stderr, "This error is fatal.\n");
        SystemExit(1);
    }
    return ds->timeEventTime;
}

double PendingSmoothTimeOf(DiscontinuityState* ds) {
    if (!ds->smoothEventPending) {
        VexFprintf(stderr, "Utility GetTimeSmoothDiscon reports the following error:\n");
        VexFprintf(stderr, "Request for time of smooth discontinuity when none has been reported.\n");
        VexFprintf(stderr, "This error is fatal.\n");
        SystemExit(1);
    }
    return ds->smoothEventTime;
}

// ringOrder maps a position (0 = oldest) to the slot holding name, kind and instance, while
// ringTimes is indexed by position. A full ring shifts positions and times down by one and gives
// the last position the slot that held the oldest message. For a ring of 3 with order [0,1,2]:
// last = 2, order becomes [1,2,0], and slot 0 is overwritten.
void AddMessage(DiscontinuityState* ds, int kind, const char* name, int instance) {
    if (ds->ringCount < kDiscRingSize) {
        ++ds->ringCount;
    } else {
        int last = ds->ringOrder[kDiscRingSize - 1];
        for (int p = 0; p < kDiscRingSize - 1; ++p) {
            ds->ringOrder[p] = ds->ringOrder[p + 1];
            ds->ringTimes[p] = ds->ringTimes[p + 1];
        }
        ds->ringOrder[kDiscRingSize - 1] = (last + 1) % kDiscRingSize;
    }
    int position = ds->ringCount - 1;
    int slot = ds->ringOrder[position];
    CopyName(ds->ringNames[slot], kDiscRingNameSize, name);
    ds->ringKinds[slot] = kind;
    ds->ringInstances[slot] = instance;
    // Messages are stamped with the time of the last trim, not with the evaluation time.
    ds->ringTimes[position] = ds->lastCheckTime;
}

// Acts only in check evaluations. With step start s = 1 and evaluation c = 2: t = 0.5 is ignored,
// t = 3 only lowers nextEventTime, and t = 1.5 becomes pending unless an earlier event is already
// pending. A pending smooth event earlier than t is kept; at an equal or later smooth time the
// time event replaces it.
void TimeDiscon(DiscontinuityState* ds, double t) {
    if (ds->flag != kEvalCheck) return;
    double s = ds->stepStartTime;
    double c = ds->evaluationTime;
    if (t <= c && t <= s) return;
    if (t > c) {
        if (t < ds->nextEventTime) ds->nextEventTime = t;
        return;
    }
    if (ds->smoothEventPending) {
        if (t > ds->smoothEventTime) {
            ds->timeEventPending = 0;
            return;
        }
        ds->smoothEventPending = 0;
    } else if (ds->timeEventPending && !(t < ds->timeEventTime)) {
        return;
    }
    ds->timeEventTime = t;
    ds->timeEventPending = 1;
    ds->status = kDiscTimeEvent;
}

}  // namespace

// An existing record is reset and reused, so its address and end-of-run registration stay the
// same.
DiscontinuityState* CreateDiscontinuityState(GlobalSystem* system) {
    if (system != nullptr && system->discontinuityState != nullptr) {
        SetDefaults(system->discontinuityState);
        return system->discontinuityState;
    }
    auto* ds = static_cast<DiscontinuityState*>(VexCalloc(1, sizeof(DiscontinuityState)));
    if (ds == nullptr) return nullptr;
    SetDefaults(ds);
    // The registration may stop the run on a failed allocation: the record must not leak.
    struct Owned {
        DiscontinuityState* record;
        ~Owned() { VexFree(record); }
    } owned{ds};
    if (system != nullptr)
        VexInstallAtEndDataFor(system, ResetDiscontinuityState, ds);
    else
        VexInstallAtEndData(ResetDiscontinuityState, ds);
    owned.record = nullptr;
    return ds;
}

// The end-of-run callback resets the record rather than freeing it, so the system can run again
// with defaults.
void ResetDiscontinuityState(int, void* record) {
    if (record != nullptr) SetDefaults(static_cast<DiscontinuityState*>(record));
}

void FreeDiscontinuityState(DiscontinuityState* state) { VexFree(state); }

// ---- cells and flags ------------------------------------------------------------------

void GetDiscontinuityCells(int** flagCell, int** statusCell) {
    // Hands out the addresses so a caller can read and write flag and status directly.
    DiscontinuityState* ds = CurrentState();
    *flagCell = &ds->flag;
    *statusCell = &ds->status;
}

// Status starts equal to the flag, so reports in a check evaluation see status == kEvalCheck until
// something is raised.
void SetDiscontinuityFlag(int* flag) {
    DiscontinuityState* ds = CurrentState();
    ds->flag = *flag;
    ds->status = *flag;
}

int GetDiscontinuityFlag() { return CurrentState()->flag; }

int GetDiscontinuityStatus() { return CurrentState()->status; }

// ---- submodel reports -----------------------------------------------------------------

void ReportDiscontinuity(int* changed) {
    // Only in check evaluations and only on a change; check or soft becomes hard, and any other
    // status (such as a time event) stays.
    DiscontinuityState* ds = CurrentState();
    if (ds->flag != kEvalCheck || *changed == 0) return;
    if (ds->status == kEvalCheck || ds->status == kDiscSoft) ds->status = kDiscHard;
}

void ReportSoftDiscontinuity(int* changed, int* soft) {
    DiscontinuityState* ds = CurrentState();
    // Never lowers: check becomes soft or hard, soft becomes hard only on a hard report, and hard
    // or time-event statuses stay.
    if (ds->flag != kEvalCheck || *changed == 0) return;
    if (ds->status == kEvalCheck)
        ds->status = *soft != 0 ? kDiscSoft : kDiscHard;
    else if (ds->status == kDiscSoft && *soft == 0)
        ds->status = kDiscHard;
}

int UpdateDiscreteState(int* newValue, int* state) {
    DiscontinuityState* ds = CurrentState();
    // An accepted evaluation stores the new value. A check evaluation only marks a hard
    // discontinuity when the value would change, and returns the old value, so the state stays
    // fixed during the step.
    if (ds->flag == kEvalAccepted) {
        *state = *newValue;
    } else if (ds->flag == kEvalCheck && *newValue != *state) {
        ds->status = kDiscHard;
    }
    return *state;
}

void ReportSoftDiscontinuityIn(int* status, int* changed, int* soft) {
    // Works on the caller's own status cell, with no flag check.
    if (*status == kEvalCheck && *changed != 0) *status = *soft != 0 ? kDiscSoft : kDiscHard;
}

// ---- times ----------------------------------------------------------------------------

double GetEvaluationTime() { return CurrentState()->evaluationTime; }

// Each evaluation starts with no pending events; a located time survives only while locating.
void SetEvaluationTime(double t) {
    DiscontinuityState* ds = CurrentState();
    ds->evaluationTime = t;
    ds->timeEventPending = 0;
    ds->smoothEventPending = 0;
    if (!ds->locating) ds->locatedTime = kInfinity;
}

// The next event time starts at the target time and can only be lowered by later reports, so it is
// the earliest of the two; smooth events are accepted again from each step.
void BeginDiscontinuityStep(double t) {
    GlobalSystem* system = GetGlobalSystem();
    DiscontinuityState* ds = system->discontinuityState;
    ds->stepStartTime = t;
    ds->nextEventTime = system->targetTime;
    ds->timeEventPending = 0;
    ds->smoothEventPending = 0;
    ds->smoothEventsAccepted = 1;
}

double GetStepStartTime() { return CurrentState()->stepStartTime; }

double GetLastCheckTime() { return CurrentState()->lastCheckTime; }

void SetTimeDiscon(double* t) { TimeDiscon(CurrentState(), *t); }

void SetTimeSmoothDiscon(double* t) {
    DiscontinuityState* ds = CurrentState();
    // With smoothAsTime on, a smooth event is handled exactly as a time event. Otherwise, once
    // refused for this step, it is ignored, even for the next event time.
    if (ds->flag != kEvalCheck) return;
    if (ds->smoothAsTime) {
        TimeDiscon(ds, *t);
        return;
    }
    if (!ds->smoothEventsAccepted) return;
    double s = ds->stepStartTime;
    double c = ds->evaluationTime;
    if (*t <= c && *t <= s) return;
    if (*t > c) {
        if (*t < ds->nextEventTime) ds->nextEventTime = *t;
        return;
    }
    // A pending time event gives way only to an earlier smooth event; otherwise the smooth one is
    // dropped. Among smooth events the earliest is kept, and the status is set either way.
    if (ds->timeEventPending) {
        if (!(*t < ds->timeEventTime)) {
            ds->smoothEventPending = 0;
            return;
        }
        ds->smoothEventTime = *t;
        ds->smoothEventPending = 1;
        ds->timeEventPending = 0;
    } else if (!ds->smoothEventPending) {
        ds->smoothEventTime = *t;
        ds->smoothEventPending = 1;
    } else if (*t < ds->smoothEventTime) {
        ds->smoothEventTime = *t;
    }
    ds->status = kDiscSmoothTimeEvent;
}

double GetTimeDiscon() { return PendingTimeOf(CurrentState()); }

double GetTimeSmoothDiscon() { return PendingSmoothTimeOf(CurrentState()); }

void SetSmoothAsTimeEvents(int* on) { CurrentState()->smoothAsTime = *on; }

int GetSmoothAsTimeEvents() { return CurrentState()->smoothAsTime; }

void RefuseSmoothTimeEvents() { CurrentState()->smoothEventsAccepted = 0; }

double GetNextEventTime() { return CurrentState()->nextEventTime; }

// Step count to the next event, e.g. t = 1, next = 2, h = 0.25 gives 4; 0 at or past it.
double StepsToNextEvent(double t, double h) {
    double next = CurrentState()->nextEventTime;
    return t < next ? (next - t) / h : 0.0;
}

int IsSmoothEventIn(double a, double b) {
    DiscontinuityState* ds = CurrentState();
    // Both ends are inclusive.
    return ds->smoothEventPending && a <= ds->smoothEventTime && ds->smoothEventTime <= b ? 1 : 0;
}

void AnnounceInputChangeEvent() {
    DiscontinuityState* ds = CurrentState();
    // A stabilisation run clears the pending input change instead of raising it.
    if (!ds->dynamicInputChange) return;
    if (isstabrun()) {
        ds->dynamicInputChange = 0;
        return;
    }
    if (ds->flag != kEvalCheck) return;
    double s = ds->stepStartTime;
    // The time one representable double above the step start, for any finite s. If the evaluation
    // is at the step start itself, it lies past it and only lowers the next event time.
    double t = NextAfter(s, s + 2.0 * std::fabs(s) + 0.1);
    TimeDiscon(ds, t);
}

// ---- located discontinuities ------------------------------------------------------------

int ReportLocatedDiscontinuity(double* t) {
    DiscontinuityState* ds = CurrentState();
    // Returns 1 on the first call, or while locating when the reported time is the evaluation time
    // itself. Otherwise a check evaluation keeps the earliest reported time, and 0 is returned.
    if (IsFirstCall() || (ds->locating && *t == ds->evaluationTime)) return 1;
    if (ds->flag == kEvalCheck && *t < ds->locatedTime) ds->locatedTime = *t;
    return 0;
}

int IsLocatedDiscontinuityIn(double a, double b) {
    double t = CurrentState()->locatedTime;
    // Inclusive; an infinite located time never lies in a finite interval.
    return a <= t && t <= b ? 1 : 0;
}

double GetLocatedDiscontinuityTime() { return CurrentState()->locatedTime; }

void SetLocatingDiscontinuity() { CurrentState()->locating = 1; }

void ClearLocatingDiscontinuity() {
    DiscontinuityState* ds = CurrentState();
    ds->locating = 0;
    ds->locatedTime = kInfinity;
}

int IsLocatingDiscontinuity() { return CurrentState()->locating; }

// ---- dynamic input change ---------------------------------------------------------------

void SetDynamicInputChange() { CurrentState()->dynamicInputChange = 1; }

void ClearDynamicInputChange() { CurrentState()->dynamicInputChange = 0; }

int IsDynamicInputChange() { return CurrentState()->dynamicInputChange; }

// ---- panic step reduction ---------------------------------------------------------------

void RequestPanicStepReduction() {
    // The request is always raised, but counted once per evaluation time: three requests at t = 2
    // count one, and a later request at t = 1.5 counts none.
    DiscontinuityState* ds = CurrentState();
    ds->panicRequest = 1;
    if (ds->firstPanic || ds->evaluationTime > ds->lastPanicTime) {
        ++ds->panicCount;
        ds->lastPanicTime = ds->evaluationTime;
        ds->firstPanic = 0;
    }
}

int TakePanicRequest() {
    DiscontinuityState* ds = CurrentState();
    // Returns the request and clears it, so each request is taken once.
    if (!ds->panicRequest) return 0;
    ds->panicRequest = 0;
    return 1;
}

int GetPanicRequestCount() { return CurrentState()->panicCount; }

// ---- message ring ---------------------------------------------------------------------

void MuteDiscontinuityMessages() { CurrentState()->mute = 1; }

void UnmuteDiscontinuityMessages() { CurrentState()->mute = 0; }

void ExtendDiscontinuityMessages() {
    DiscontinuityState* ds = CurrentState();
    // Raising the count shows again whatever the ring holds at the next position, such as a
    // message a trim hid; a muted or full ring is left alone.
    if (!ds->mute && ds->ringCount < kDiscRingSize) ++ds->ringCount;
}

void TrimDiscontinuityMessages(double t) {
    DiscontinuityState* ds = CurrentState();
    // The time is kept as the stamp for later messages even when muted or empty.
    ds->lastCheckTime = t;
    if (ds->mute || ds->ringCount == 0) return;
    bool anyLater = false;
    int lastBefore = -1;
    // Cuts the ring to just after the last message before t when any message is at or after it.
    // Times [1, 2, 3] with t = 2.5 keep two; times all at or after t leave none.
    for (int p = 0; p < ds->ringCount; ++p) {
        if (ds->ringTimes[p] >= t)
            anyLater = true;
        else
            lastBefore = p;
    }
    if (anyLater) ds->ringCount = lastBefore + 1;
}

void AddDiscontinuityMessage(int kind, const char* name, int instance) {
    AddMessage(CurrentState(), kind, name, instance);
}

void FormatDiscontinuityMessage(int position, char* text, int* kind, const char** name, int* instance) {
    DiscontinuityState* ds = CurrentState();
    // position 0 is the oldest message, and text must hold kDiscMessageTextSize characters.
    int slot = ds->ringOrder[position];
    int k = ds->ringKinds[slot];
    const char* slotName = ds->ringNames[slot];
    int slotInstance = ds->ringInstances[slot];
    const char* nameOut = slotName;
    int instanceOut = slotInstance;
    switch (k) {
        case kDiscMessageSubmodel:
            std::snprintf(text, kDiscMessageTextSize, "%s instance %d discontinuity at ", slotName, slotInstance);
            break;
        case kDiscMessagePanic:
            std::snprintf(text, kDiscMessageTextSize, "%s instance %d request for panic step reduction at ",
                          slotName, slotInstance);
            break;
        case kDiscMessageInputChange:
            std::snprintf(text, kDiscMessageTextSize, "User triggered discontinuity at ");
            // Input changes are reported under this fixed name with instance 0, whatever name the
            // slot holds.
            nameOut = "MODEL_INPUT_CHANGE";
            instanceOut = 0;
            break;
        case kDiscMessageUnknown:
            std::snprintf(text, kDiscMessageTextSize, "Discontinuity in unknown submodel ");
            break;
        default:
            VexFprintf(stderr, "error in discontinuities handling, the disc. type is unknown \n");
            VexFprintf(stderr, "Terminating the program\n\n");
            SystemExit(1);
            // The text is emptied only if SystemExit comes back.
            text[0] = '\0';
            break;
    }
    if (kind != nullptr) *kind = k;
    if (name != nullptr) *name = nameOut;
    if (instance != nullptr) *instance = instanceOut;
}

void PrintDiscontinuityMessages(int modelErrorAdvice) {
    DiscontinuityState* ds = CurrentState();
    if (ds->ringCount == 0) return;
    // Messages print oldest first, each with its ring time.
    VexFprintf(stderr, "The last %d discontinuity messages were:\n\n", ds->ringCount);
    char text[kDiscMessageTextSize];
    for (int p = 0; p < ds->ringCount; ++p) {
        FormatDiscontinuityMessage(p, text, nullptr, nullptr, nullptr);
        VexFprintf(stderr, "   %s %g s\n", text, ds->ringTimes[p]);
    }
    // Without model-error advice, only the equilibrium hint is printed.
    if (modelErrorAdvice == 0) {
        VexFprintf(stderr, "\n\nYour system may not have an equilibrium state.\n\n");
        return;
    }
    VexFprintf(stderr, "\n");
    VexFprintf(stderr, "There is probably an error in your model.\n\n");
    VexFprintf(stderr, "IF YOU HAVE JUST ADDED A NEW SUBMODEL,\n");
    VexFprintf(stderr, "CHECK THE DISCONTINUITY HANDLING.\n\n");
    VexFprintf(stderr, "However, you could try the following:\n\n");
    VexFprintf(stderr, "(i)   Restart the run as a continuation run.\n");
    VexFprintf(stderr, "(ii)  Restart the run as a continuation run\n");
    VexFprintf(stderr, "      with a REDUCED tolerance.\n");
    VexFprintf(stderr, "(iii) Repeat the whole run from the beginning\n");
    VexFprintf(stderr, "      with a REDUCED tolerance.\n\n");
}

void PrintLastDiscontinuityMessage(std::FILE* stream) {
    DiscontinuityState* ds = CurrentState();
    if (ds->ringCount == 0) return;
    char text[kDiscMessageTextSize];
    // Only the newest message text, without a time or line break.
    FormatDiscontinuityMessage(ds->ringCount - 1, text, nullptr, nullptr, nullptr);
    VexFprintf(stream, "%s", text);
}

void LogLastDiscontinuity() {
    if (!IsDiscontinuityLogOn()) return;
    DiscontinuityState* ds = CurrentState();
    if (ds->ringCount == 0) return;
    char text[kDiscMessageTextSize];
    int kind = 0;
    const char* name = nullptr;
    int instance = 0;
    FormatDiscontinuityMessage(ds->ringCount - 1, text, &kind, &name, &instance);
    // Only submodel and input-change kinds are counted; CountDiscontinuity drops the rest.
    CountDiscontinuity(kind, name, instance);
}

// ---- the check after each submodel call ---------------------------------------------------

void CheckSubmodelDiscFlag(GlobalSystem* system, int* result, int* current, int* entry, const char* submodelName,
                           int instance, int* logged) {
    // Called after each submodel with the status cell (current), its value before the call (entry)
    // and the folded result of the evaluation. logged limits each call to one message.
    DiscontinuityState* ds = system->discontinuityState;
    if (ds->panicRequest) {
        // A pending panic request adds one panic message and skips the status checks and the reset
        // of *current.
        if (*logged) return;
        *logged = 1;
        if (!ds->mute) AddMessage(ds, kDiscMessagePanic, submodelName, instance);
        return;
    }
    if (*logged) return;
    // A submodel may only raise the status, and no higher than the smooth time event.
    if (*current < *entry || *current > kDiscSmoothTimeEvent) {
        VexFprintf(stderr, "Submodel has set discontinuity flag to incorrect value %d\n", *current);
        VexFprintf(stderr, "Old value was %d\n", *result);
        VexFprintf(stderr, "Terminating program\n\n");
        SystemExit(1);
        return;
    }
    if (*current <= kEvalCheck) return;
    int value = *current;
    if (!ds->mute) {
        if (value == kDiscTimeEvent || value == kDiscSmoothTimeEvent) {
            // PendingTimeOf ends the run when a time status comes without a pending time.
            double eventTime = value == kDiscTimeEvent ? PendingTimeOf(ds) : PendingSmoothTimeOf(ds);
            if (ds->dynamicInputChange)
                AddMessage(ds, kDiscMessageInputChange, "DYNAMIC_INPUT_CHANGE", 0);
            else
                AddMessage(ds, kDiscMessageSubmodel, submodelName, instance);
            // The message is stamped just before the event time instead of the trim time.
            ds->ringTimes[ds->ringCount - 1] = TwoStepsBelow(eventTime);
        } else {
            AddMessage(ds, kDiscMessageSubmodel, submodelName, instance);
        }
    }
    // A time or smooth-time event always replaces the result; hard replaces anything but those
    // two; linearisation replaces anything but hard; soft replaces only what is none of hard,
    // linearisation or a time event.
    switch (value) {
        case kDiscHard:
            if (*result != kDiscTimeEvent && *result != kDiscSmoothTimeEvent) *result = kDiscHard;
            break;
        case kDiscSoft:
            if (*result != kDiscHard && *result != kEvalLinearisation && *result != kDiscTimeEvent &&
                *result != kDiscSmoothTimeEvent)
                *result = kDiscSoft;
            break;
        case kEvalLinearisation:
            if (*result != kDiscHard) *result = kEvalLinearisation;
            break;
        case kDiscTimeEvent:
            *result = kDiscTimeEvent;
            break;
        case kDiscSmoothTimeEvent:
            *result = kDiscSmoothTimeEvent;
            break;
        default:  // 7: accepted by the check, nothing to fold
            break;
    }
    *current = *entry;
}

// ---- discontinuity log ----------------------------------------------------------------------

DiscontinuityLog* CreateDiscontinuityLog() {
    // Zeroed: mode 0 (off), no arrays, capacity 0.
    return static_cast<DiscontinuityLog*>(VexCalloc(1, sizeof(DiscontinuityLog)));
}

void DISCLOG_SetParam(unsigned mode) {
    // Only 0 and 1 are accepted; a negative int passed in arrives as a large unsigned value and is
    // rejected.
    if (mode > 1) {
        VexFprintf(stderr, "Invalid value for discontinuity logging mode in DISCLOG_SetParam\n");
        SystemExit(1);
        return;
    }
    DiscontinuityLog* log = CurrentLog();
    if (log != nullptr) log->mode = static_cast<int32_t>(mode);
}

int IsDiscontinuityLogOn() {
    DiscontinuityLog* log = CurrentLog();
    return log != nullptr ? log->mode : 0;
}

void InitDiscontinuityLog(DiscontinuityLog* log, int capacity) {
    // Does nothing while logging is off. Otherwise it drops earlier arrays and counts and
    // allocates the given capacity, or 20 when it is not positive.
    if (log == nullptr || !log->mode) return;
    int size = capacity > 0 ? capacity : 20;
    VexFree(log->sorted);
    VexFree(log->entries);
    log->sorted = nullptr;
    log->entries = nullptr;
    log->capacity = 0;
    log->count = 0;
    auto* sorted = static_cast<DiscontinuityLogEntry**>(VexCalloc(size, sizeof(DiscontinuityLogEntry*)));
    auto* entries = static_cast<DiscontinuityLogEntry*>(VexCalloc(size, sizeof(DiscontinuityLogEntry)));
    // On failure the log is left without arrays at capacity 0.
    if (sorted == nullptr || entries == nullptr) {
        VexFree(sorted);
        VexFree(entries);
        AllocFailure("InitDiscontinuityLog");
        return;
    }
    log->sorted = sorted;
    log->entries = entries;
    log->capacity = size;
}

void ClearDiscontinuityLog(DiscontinuityLog* log) {
    // Keeps the arrays and capacity; only the used entries are zeroed.
    if (log == nullptr || !log->mode) return;
    for (int i = 0; i < log->count; ++i) {
        log->sorted[i] = nullptr;
        std::memset(&log->entries[i], 0, sizeof(DiscontinuityLogEntry));
    }
    log->count = 0;
}

void DestroyDiscontinuityLog(DiscontinuityLog* log) {
    if (log == nullptr) return;
    VexFree(log->sorted);
    VexFree(log->entries);
    VexFree(log);
}

void FreeDiscontinuityLog() {
    GlobalSystem* system = GetGlobalSystem();
    if (system == nullptr) return;
    DestroyDiscontinuityLog(system->discontinuityLog);
    system->discontinuityLog = nullptr;
}

DiscontinuityLog* GrowDiscontinuityLog(DiscontinuityLog* log) {
    // Builds a new record 20 entries larger and frees the old one, so the caller must take the
    // returned pointer; on failure the old log comes back unchanged.
    int capacity = log->capacity + 20;
    auto* grown = static_cast<DiscontinuityLog*>(VexCalloc(1, sizeof(DiscontinuityLog)));
    auto* sorted = static_cast<DiscontinuityLogEntry**>(VexCalloc(capacity, sizeof(DiscontinuityLogEntry*)));
    auto* entries = static_cast<DiscontinuityLogEntry*>(VexCalloc(capacity, sizeof(DiscontinuityLogEntry)));
    if (grown == nullptr || sorted == nullptr || entries == nullptr) {
        VexFree(grown);
        VexFree(sorted);
        VexFree(entries);
        AllocFailure("GrowDiscontinuityLog");
        return log;
    }
    grown->capacity = capacity;
    grown->count = log->count;
    grown->mode = log->mode;
    grown->sorted = sorted;
    grown->entries = entries;
    for (int i = 0; i < log->count; ++i) {
        entries[i] = log->entries[i];
        // Each sorted pointer is moved to the same offset in the new entry array.
        sorted[i] = entries + (log->sorted[i] - log->entries);
    }
    DestroyDiscontinuityLog(log);
    return grown;
}

void CountDiscontinuity(int kind, const char* name, int instance) {
    // Entries stay sorted by name, then instance; an existing pair is counted up, otherwise it is
    // inserted at the first larger entry. E.g. with ("A",1), ("B",2), adding ("A",3) inserts at
    // position 1.
    if (kind != kDiscMessageSubmodel && kind != kDiscMessageInputChange) return;
    GlobalSystem* system = GetGlobalSystem();
    if (system == nullptr || system->discontinuityLog == nullptr || !system->discontinuityLog->mode) return;
    // Compare on the stored (possibly cut) form so that a long name keeps matching itself.
    char key[kDiscLogNameSize];
    CopyName(key, sizeof key, name);
    DiscontinuityLog* log = system->discontinuityLog;
    int at = log->count;
    for (int i = 0; i < log->count; ++i) {
        DiscontinuityLogEntry* e = log->sorted[i];
        int cmp = std::strcmp(e->name, key);
        if (cmp == 0 && e->instance == instance) {
            ++e->count;
            return;
        }
        if ((cmp == 0 && e->instance > instance) || cmp > 0) {
            at = i;
            break;
        }
    }
    // A log that was never given arrays (capacity 0) grows here as a full one does.
    if (log->count + 1 >= log->capacity) {
        log = GrowDiscontinuityLog(log);
        system->discontinuityLog = log;
    }
    DiscontinuityLogEntry* e = &log->entries[log->count];
    e->kind = kind;
    // The whole key buffer is copied, cut name and terminator included.
    std::memcpy(e->name, key, sizeof key);
    e->instance = instance;
    e->count = 1;
    for (int i = log->count; i > at; --i) log->sorted[i] = log->sorted[i - 1];
    log->sorted[at] = e;
    ++log->count;
}
