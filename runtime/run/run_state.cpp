/*
 * Holds the process-wide marks (linearising, Jacobian evaluation, a pending change) as plain
 * globals, together with the single coupling record for the external one-dimensional flow solver.
 * The record lives in static storage and is published through gCoupling only when a setter first
 * calls Coupling(). The getters test gCoupling and return zero answers before that, so a query
 * does not create the record. FormatPath keeps path either null or pointing into the record's own
 * buffer.
 */
#include "runtime/run/run_state.h"

#include <cstdio>

#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"

namespace {

int32_t gLinearizing = 0;
int32_t gJacobianEvaluation = 0;
int32_t gChangePending = 0;

// Made on first use and kept for the process.
Cfd1dCoupling gCouplingStorage;
Cfd1dCoupling* gCoupling = nullptr;

Cfd1dCoupling* Coupling() {
    if (gCoupling == nullptr) {
        gCouplingStorage = Cfd1dCoupling{};
        gCoupling = &gCouplingStorage;
    }
    return gCoupling;
}

// Formats the exchange path into the record; false, with no path, when it does not fit.
bool FormatPath(Cfd1dCoupling* c, const char* base, const char* suffix) {
    // The path is cleared first, so a failed format leaves no stale path behind.
    c->path = nullptr;
    if (base == nullptr) return false;
    const int length = suffix != nullptr
                           ? std::snprintf(c->pathBuffer, sizeof c->pathBuffer, "%s.cfd1d.dp.%s", base, suffix)
                           : std::snprintf(c->pathBuffer, sizeof c->pathBuffer, "%s.cfd1d.dp", base);
    // snprintf returns the full untruncated length, so a name of 511 characters fits and one of
    // 512 means truncation and is rejected.
    if (length < 0 || length >= kCfd1dPathSize) {
        c->pathBuffer[0] = '\0';
        return false;
    }
    c->path = c->pathBuffer;
    return true;
}

}  // namespace

void SetLinearizing() { gLinearizing = 1; }
void ClearLinearizing() { gLinearizing = 0; }
int IsLinearizing() { return gLinearizing; }

int OutputsWanted() {
    // staborcs is fatal before the run type is set, so OutputsWanted is also only usable after
    // SetRunType.
    if (staborcs()) return 0;
    return IsOutputEvaluation() || IsLinearizing() || AreOutputsRequested() ? 1 : 0;
}

void BeginJacobianEvaluation() { gJacobianEvaluation = 1; }
void EndJacobianEvaluation() { gJacobianEvaluation = 0; }
int IsJacobianEvaluation() { return gJacobianEvaluation; }

void SetChangePending() { gChangePending = 1; }
int IsChangePending() { return gChangePending; }
void ClearChangePending() { gChangePending = 0; }

int IsCfd1dCoupled() { return gCoupling != nullptr && gCoupling->mode != 0 ? 1 : 0; }

void SetCfd1dMode(int mode) { Coupling()->mode = mode; }

void SetCfd1dInProcess(int a, int b) {
    Cfd1dCoupling* c = Coupling();
    c->mode = 2;
    c->firstId = a;
    c->secondId = b;
}

int IsCfd1dInProcess() { return gCoupling != nullptr && gCoupling->mode == 2 ? 1 : 0; }

int IsCfd1dFileMode() { return gCoupling != nullptr && gCoupling->mode == 1 ? 1 : 0; }

void GetCfd1dIds(int* a, int* b) {
    *a = gCoupling != nullptr ? gCoupling->firstId : 0;
    *b = gCoupling != nullptr ? gCoupling->secondId : 0;
}

int SetCfd1dPath(const char* base, const char* suffix) { return FormatPath(Coupling(), base, suffix) ? 0 : -1; }

const char* GetCfd1dPath() {
    if (gCoupling == nullptr) return nullptr;
    // The path is built lazily, only in file mode; when that fails path stays null, so the next
    // call tries again.
    if (gCoupling->mode == 1 && gCoupling->path == nullptr)
        FormatPath(gCoupling, GetFullCircuitName(), isbatchrun() ? GetRunId() : nullptr);
    return gCoupling->path;
}

void SetCfd1dTime(double t) {
    Cfd1dCoupling* c = Coupling();
    c->requestedTime = t;
    c->timeRequested = 1;
}

int GetCfd1dTimeFlag() { return gCoupling != nullptr ? gCoupling->timeRequested : 0; }

double GetCfd1dTime() { return gCoupling != nullptr ? gCoupling->requestedTime : 0.0; }

// Unlike GetCfd1dTimeFlag, this answers 0 in every mode except in-process.
int Cfd1dTimeRequested() { return gCoupling != nullptr && gCoupling->mode == 2 ? gCoupling->timeRequested : 0; }
