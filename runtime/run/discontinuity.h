// The discontinuity protocol between integrators, the model evaluation and the submodels:
// evaluation flag and status cells, submodel reports, time events, located events, panic
// step reduction, the ring of the last discontinuity messages and the per-submodel log.
#pragma once
#include <cstdint>
#include <cstdio>

struct GlobalSystem;

// Evaluation flags given to an evaluation and statuses reported back (one code space).
enum EvaluationFlagValue : int {
    kEvalAccepted = 0,
    kEvalOrdinary = 1,
    kEvalCheck = 2,
    kDiscHard = 3,
    kDiscSoft = 4,
    kEvalLinearisation = 5,
    kDiscTimeEvent = 6,
    kDiscAcceptedNotFolded = 7,
    kDiscSmoothTimeEvent = 8,
};

// Kinds of ring messages.
enum DiscontinuityMessageKind : int {
    kDiscMessageSubmodel = 0,
    kDiscMessagePanic = 1,
    kDiscMessageInputChange = 2,
    kDiscMessageUnknown = 3,
};

constexpr int kDiscRingSize = 20;
constexpr int kDiscRingNameSize = 63;  // with the NUL: at most 62 characters are kept
// Room a caller of FormatDiscontinuityMessage must give the text.
constexpr int kDiscMessageTextSize = 160;

struct DiscontinuityState {
    int32_t locating;
    double locatedTime;
    int32_t flag;
    int32_t status;
    int32_t timeEventPending;
    int32_t smoothEventPending;
    int32_t smoothAsTime;
    int32_t dynamicInputChange;
    int32_t smoothEventsAccepted;
    double timeEventTime;
    double smoothEventTime;
    double nextEventTime;
    double stepStartTime;
    double evaluationTime;
    double lastCheckTime;
    int32_t ringKinds[kDiscRingSize];
    char ringNames[kDiscRingSize][kDiscRingNameSize];
    int32_t ringInstances[kDiscRingSize];
    int32_t ringCount;
    double ringTimes[kDiscRingSize];
    int32_t ringOrder[kDiscRingSize];
    int32_t mute;
    int32_t panicRequest;
    int32_t panicCount;
    double lastPanicTime;
    int32_t firstPanic;
};

constexpr int kDiscLogNameSize = 80;

struct DiscontinuityLogEntry {
    int32_t kind;
    char name[kDiscLogNameSize];
    int32_t instance;
    int32_t count;
};

struct DiscontinuityLog {
    int32_t capacity;
    int32_t count;
    DiscontinuityLogEntry** sorted;  // entry pointers in (name, instance) order
    DiscontinuityLogEntry* entries;
    int32_t mode;  // 0 off, 1 on
};

// Record.
DiscontinuityState* CreateDiscontinuityState(GlobalSystem* system);
// End-of-run callback: the record goes back to its defaults.
void ResetDiscontinuityState(int code, void* record);
void FreeDiscontinuityState(DiscontinuityState* state);

// Cells and flags.
void GetDiscontinuityCells(int** flagCell, int** statusCell);
void SetDiscontinuityFlag(int* flag);
int GetDiscontinuityFlag();
int GetDiscontinuityStatus();

// Submodel reports.
void ReportDiscontinuity(int* changed);
void ReportSoftDiscontinuity(int* changed, int* soft);
int UpdateDiscreteState(int* newValue, int* state);
void ReportSoftDiscontinuityIn(int* status, int* changed, int* soft);

// Times.
double GetEvaluationTime();
void SetEvaluationTime(double t);
void BeginDiscontinuityStep(double t);
double GetStepStartTime();
double GetLastCheckTime();
void SetTimeDiscon(double* t);
void SetTimeSmoothDiscon(double* t);
double GetTimeDiscon();
double GetTimeSmoothDiscon();
void SetSmoothAsTimeEvents(int* on);
int GetSmoothAsTimeEvents();
void RefuseSmoothTimeEvents();
double GetNextEventTime();
double StepsToNextEvent(double t, double h);
int IsSmoothEventIn(double a, double b);
void AnnounceInputChangeEvent();

// Located discontinuities.
int ReportLocatedDiscontinuity(double* t);
int IsLocatedDiscontinuityIn(double a, double b);
double GetLocatedDiscontinuityTime();
void SetLocatingDiscontinuity();
void ClearLocatingDiscontinuity();
int IsLocatingDiscontinuity();

// Inputs changed from outside during the run.
void SetDynamicInputChange();
void ClearDynamicInputChange();
int IsDynamicInputChange();

// Panic step reduction.
void RequestPanicStepReduction();
int TakePanicRequest();
int GetPanicRequestCount();

// Message ring.
void MuteDiscontinuityMessages();
void UnmuteDiscontinuityMessages();
void ExtendDiscontinuityMessages();
void TrimDiscontinuityMessages(double t);
void AddDiscontinuityMessage(int kind, const char* name, int instance);
// text must hold kDiscMessageTextSize characters; *name points into the ring or at a literal.
void FormatDiscontinuityMessage(int position, char* text, int* kind, const char** name, int* instance);
void PrintDiscontinuityMessages(int modelErrorAdvice);
void PrintLastDiscontinuityMessage(std::FILE* stream);
void LogLastDiscontinuity();

// Folds one submodel's report into the running result of an evaluation.
void CheckSubmodelDiscFlag(GlobalSystem* system, int* result, int* current, int* entry, const char* submodelName,
                           int instance, int* logged);

// Per-submodel discontinuity log.
DiscontinuityLog* CreateDiscontinuityLog();
void DISCLOG_SetParam(unsigned mode);
int IsDiscontinuityLogOn();
void InitDiscontinuityLog(DiscontinuityLog* log, int capacity);
void ClearDiscontinuityLog(DiscontinuityLog* log);
// Frees the current system's log and clears its pointer; the log services then act as
// with logging off.
void FreeDiscontinuityLog();
void CountDiscontinuity(int kind, const char* name, int instance);
// A new log with capacity + 20 holding every entry of the old one (which is freed).
DiscontinuityLog* GrowDiscontinuityLog(DiscontinuityLog* log);
// Frees a log record and its arrays.
void DestroyDiscontinuityLog(DiscontinuityLog* log);
