// Staged duty cycle: up to eight stages, each a linear ramp from its start value to its end
// value over its duration, run once from the start time or over and over. Stage ends are
// time events; the stage changes only at accepted points.
//
// Real parameters: start time t0, then per stage k = 1..n its start value A_k, end value
// B_k and duration D_k (rp[3k-2], rp[3k-1], rp[3k]). Real store: T_0 = t0 and the stage end
// times T_k = T_(k-1) + D_k at [0]..[n], the cycle length at [9], the next switching time S
// of a cyclic sequence at [10]. Integer store: the stage s (0 before the first stage, n + 1
// after the last one of a single sequence), an entry not read, the warned flag.
#include <cmath>
#include <cstdio>

#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "submodels/signal/signal.h"
#include "submodels/submodel_checks.h"

namespace {

constexpr int kMaxStages = 8;
constexpr int kCycle = 9;
constexpr int kSwitch = 10;
constexpr int kStage = 0;
constexpr int kWarned = 2;

double StartValue(const double* rp, int k) { return rp[3 * k - 2]; }
double EndValue(const double* rp, int k) { return rp[3 * k - 1]; }
double Duration(const double* rp, int k) { return rp[3 * k]; }

// The stage in progress at time u of the cycle that begins at rs[0], found from stage 1
// upwards, with its end time S = the stage's end + shift. Stops at the last stage.
void FindStageOfCycle(const double* rp, const double* rs, int n, double u, double shift, int* stage,
                      double* next) {
    if (u < rs[0]) {
        *stage = 0;
        *next = rs[0] + shift;
        return;
    }
    int s = 0;
    double S = rs[0] + shift;
    while (s < n) {
        ++s;
        S += Duration(rp, s);
        if (rs[s] > u) break;
    }
    *stage = s;
    *next = S;
}

double Ramp(const double* rp, int s, double sinceStart) {
    return StartValue(rp, s) + sinceStart / Duration(rp, s) * (EndValue(rp, s) - StartValue(rp, s));
}

void SingleSequence(int* inst, double* output, const double* rp, int n, double* rs, int* is, int* flag, double t) {
    if (*flag == kEvalAccepted) {
        int s = n + 1;
        if (t < rs[0]) {
            s = 0;
        } else {
            for (int k = 1; k <= n; ++k) {
                if (t < rs[k]) {
                    s = k;
                    break;
                }
            }
        }
        is[kStage] = s;
        if (s == n + 1 && n < kMaxStages && is[kWarned] == 0) {
            VexFprintf(stderr, "\nEntering into stage %d which has not been defined (t=%gs).", n + 1, t);
            VexFprintf(stderr, "\nThe stages are set for time up to %gs.", rs[n]);
            VexFprintf(stderr, "\nOutput value will remain constant to %g.", EndValue(rp, n));
            VexFprintf(stderr, "\nWarning in %s instance %d\n", "UD00", *inst);
            is[kWarned] = 1;
        }
    }
    const int s = is[kStage];
    if (s <= 0) {
        *output = StartValue(rp, 1);
    } else if (s > n) {
        *output = EndValue(rp, n);
    } else {
        *output = Ramp(rp, s, t - rs[s - 1]);
    }
    if (s >= 0 && s <= n && t >= rs[s]) SetTimeDiscon(&rs[s]);
}

void CyclicSequence(double* output, const double* rp, int n, double* rs, int* is, int* flag, double t) {
    const double t0 = rs[0];
    if (t > t0) {
        // A continuation run starts anywhere in the cycle: skip the whole cycles first.
        if (IsFirstCall() && isconrun()) {
            const double m = rs[kCycle] * std::trunc((t - t0) / rs[kCycle]);
            FindStageOfCycle(rp, rs, n, t - m, m, &is[kStage], &rs[kSwitch]);
        }
        if (*flag == kEvalAccepted && rs[kSwitch] <= t) {
            is[kStage] = is[kStage] >= n || is[kStage] < 0 ? 1 : is[kStage] + 1;
            rs[kSwitch] += Duration(rp, is[kStage]);
        }
    }
    const int s = is[kStage];
    if (t <= t0 || s <= 0 || s > n)
        *output = StartValue(rp, 1);
    else
        *output = Ramp(rp, s, t - (rs[kSwitch] - Duration(rp, s)));
    if (t >= rs[kSwitch]) SetTimeDiscon(&rs[kSwitch]);
}

}  // namespace

void ud00_init(int* inst, double* rp, int* ip, double* rs, int* is) {
    SubmodelCheck check = BeginSubmodelChecks("UD00", inst);
    const int n = ip[0];
    if (CheckIntRange(&check, n, 1, kMaxStages, "number of stages")) {
        rs[0] = rp[0];
        for (int k = 1; k <= n; ++k) {
            rs[k] = rs[k - 1] + Duration(rp, k);
            // A stage must end after it began (a duration that is not a positive number, or one
            // too small to move the end time, is refused).
            if (!(rs[k] > rs[k - 1])) {
                VexFprintf(stderr, "Stage %d has duration %g\n", k, Duration(rp, k));
                VexFprintf(stderr, "This is not possible");
                RaiseSubmodelLevel(&check, kSubmodelFatal);
                break;
            }
        }
    }
    CheckIntRange(&check, ip[1], 1, 2, "cyclic");
    is[0] = is[1] = is[2] = 0;
    if (EndSubmodelChecks(&check) == kSubmodelFatal) return;
    if (ip[1] != 2) return;
    rs[kCycle] = rs[n] - rs[0];
    const double ts = GetStartTime();
    const double t0 = rs[0];
    if (t0 == ts) {
        is[kStage] = 1;
        rs[kSwitch] = ts + Duration(rp, 1);
    } else if (t0 > ts) {
        is[kStage] = 0;
        rs[kSwitch] = t0;
    } else {
        // The sequence began before the run: the stage in progress at the start time, found
        // as a continuation run finds it, by skipping the whole cycles first.
        const double m = rs[kCycle] * std::trunc((ts - t0) / rs[kCycle]);
        FindStageOfCycle(rp, rs, n, ts - m, m, &is[kStage], &rs[kSwitch]);
    }
}

void ud00_calc(int* inst, double* output, double* rp, int* ip, double* rs, int* is, int* flag, double* t) {
    const int n = ip[0];
    if (n < 1 || n > kMaxStages) return;  // refused by the initialisation
    if (ip[1] == 2)
        CyclicSequence(output, rp, n, rs, is, flag, *t);
    else
        SingleSequence(inst, output, rp, n, rs, is, flag, *t);
}
