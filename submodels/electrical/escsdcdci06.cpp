// Averaged DC/DC converter driven by a current command: the output side carries the
// commanded current, the input side the current that balances the output power and the
// losses, and the losses leave through the thermal port. Below a minimum input voltage the
// converter runs in a reduced regime whose currents scale with the square of the input
// voltage. One function per computed variable, so that the generated model calls each at
// its place in the sorted evaluation.
//
// Real parameters: efficiency eff, minimum input voltage UinMin. Integer parameters: losses
// definition (1 constant efficiency, 2 table or expression), interpolation type, linear
// out-of-range mode, discontinuity handling, cubic out-of-range mode. Text: the losses
// table or expression of (Uout, Iout, Uin, Ku, Temp) in W. Integer store: [0] the regime
// (1 when |Uin| > UinMin at the last accepted point, 0 reduced), [1] the losses object,
// [2] the negative-losses warning given, [3] the activity record.
#include <cmath>
#include <cstdio>

#include "runtime/run/activity.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "submodels/electrical/electrical.h"
#include "submodels/submodel_checks.h"

// Loss tables and expressions are strinit objects.
#include "tables/strinit/strinit.h"

namespace {

const char kName[] = "ESCSDCDCI06";

constexpr int kRegime = 0;
constexpr int kLosses = 1;
constexpr int kWarned = 2;
constexpr int kActivity = 3;

// The regime this evaluation computes with. The full regime at Uin exactly 0 (held since
// the last accepted point, the switch not yet taken) would divide by 0; the reduced
// formulas are continuous there and give what the switch would.
bool FullRegime(const int* is, double uin) { return is[kRegime] == 1 && uin != 0.0; }

// The losses object of (Uout, Iout, Uin, Ku, Temp) in W, or -1.
int OpenLosses(const char* text, const int* ip) {
    char uout[] = "Uout", iout[] = "Iout", uin[] = "Uin", ku[] = "Ku", temp[] = "Temp";
    char* names[5] = {uout, iout, uin, ku, temp};
    char w[] = "W", v1[] = "V", a[] = "A", v2[] = "V", none[] = "null", degc[] = "degC";
    char* units[6] = {w, v1, a, v2, none, degc};
    int dimension = -1;
    int count = 5;
    int interpolation = ip[1] + 1;
    int linear = ip[1] == 2 ? 1 : ip[2];
    int indicators[10], modes[10];
    double ends[10] = {};
    for (int k = 0; k < 10; ++k) {
        indicators[k] = linear;
        modes[k] = ip[4];
    }
    int discontinuity = ip[3] - 1;
    return strinitu(text, &dimension, names, &count, &interpolation, indicators, modes, ends, &discontinuity, units);
}

// The losses object's value, or a stop after the evaluation failed.
double EvaluateLosses(int* inst, int* is, double* inputs) {
    double value = 0.0;
    if (streval(&is[kLosses], inputs, &value) == 1) return value;
    VexFprintf(stderr, "\nError in %s instance %d streval evaluation of losses.\n", kName, *inst);
    VexFprintf(stderr, "Terminating the program.\n");
    SystemExit(1);
    return value;
}

}  // namespace

void escsdcdci06_init(int* inst, double* rp, int* ip, char** tp, int* is, double*) {
    SubmodelCheck check = BeginSubmodelChecks(kName, inst);
    if (ip[0] == 1 && !(rp[0] > 0.0 && rp[0] <= 1.0)) {
        VexFprintf(stderr, "\nefficiency eff must be in the range ]0,1].\n");
        RaiseSubmodelLevel(&check, kSubmodelFatal);
    }
    if (!(rp[1] > 0.0)) {
        VexFprintf(stderr, "\nminimum input voltage UinMin must be strictly positive.\n");
        RaiseSubmodelLevel(&check, kSubmodelFatal);
    }
    CheckIntRange(&check, ip[0], 1, 2, "losses definition");
    CheckIntRange(&check, ip[1], 1, 2, "interpolation type");
    CheckIntRange(&check, ip[2], 1, 2, "linear data out of range mode");
    CheckIntRange(&check, ip[3], 1, 2, "discontinuity handling");
    CheckIntRange(&check, ip[4], 1, 2, "cubic data out of range mode");
    if (EndSubmodelChecks(&check) == kSubmodelFatal) return;
    if (ip[0] == 2) {
        is[kLosses] = OpenLosses(tp != nullptr && tp[0] != nullptr ? tp[0] : "", ip);
        if (is[kLosses] < 0) {
            VexFprintf(stderr, "\nError in %s instance %d strinitu initialization of losses table or expression.\n",
                       kName, *inst);
            VexFprintf(stderr, "Terminating the program.\n");
            SystemExit(1);
            return;
        }
    }
    is[kRegime] = 0;
    is[kWarned] = 0;
}

double escsdcdci06_calc_uin(int*, double* a, double* b, double* rp, int*, char**, int* is, int* flag) {
    const double uin = *b - *a;
    const bool above = std::fabs(uin) > rp[1];
    if (*flag == kEvalAccepted) {
        is[kRegime] = above ? 1 : 0;
    } else {
        int changed = above != (is[kRegime] == 1) ? 1 : 0;
        ReportDiscontinuity(&changed);
    }
    return uin;
}

double escsdcdci06_calc_uout(int*, double* a, double* b, double*, int*, char**, int*, int*) { return *a - *b; }

double escsdcdci06_calc_iout(int*, double* command, double* Uin, double* rp, int*, char**, int* is, int*) {
    if (FullRegime(is, *Uin)) return *command;
    return *command * *Uin * *Uin / rp[1] / rp[1];
}

double escsdcdci06_calc_ku(int*, double* Uin, double* Uout, double* rp, int*, char**, int* is, int*) {
    if (FullRegime(is, *Uin)) return *Uout / *Uin;
    return *Uout * *Uin / rp[1] / rp[1];
}

double escsdcdci06_calc_dh4(int* inst, double* temperature, double* Uin, double* Uout, double* Iout, double* Ku,
                            double* rp, int* ip, char**, int* is, int* flag) {
    const double p = *Uout * *Iout;
    if (ip[0] == 1) {
        const double eff = rp[0];
        return p > 0.0 ? p * (1.0 / eff - 1.0) : -p * (1.0 - eff);
    }
    double inputs[5] = {*Uout, *Iout, *Uin, *Ku, *temperature};
    const double losses = EvaluateLosses(inst, is, inputs);
    if (losses < 0.0 && is[kWarned] == 0) {
        int changed = 1;
        ReportDiscontinuity(&changed);
        if (*flag == kEvalAccepted) {
            VexFprintf(stderr, "\nWarning in %s instance %d at time %g.\n", kName, *inst, GetEvaluationTime());
            VexFprintf(stderr, "\nLosses are negatives.\n");
            VexFprintf(stderr, "\nPlease check the losses table or expression.\n");
            VexFprintf(stderr,
                       "\nSo as not to slow down the simulation, this warning will be issued only once.\n");
            is[kWarned] = 1;
        }
    }
    return losses;
}

double escsdcdci06_calc_iin(int*, double* command, double* dh4, double* Uin, double* Uout, double* Iout, double* Ku,
                            double* rp, int* ip, char**, int* is, int*) {
    const double p = *Uout * *Iout;
    const bool full = FullRegime(is, *Uin);
    if (ip[0] == 1) {
        const double eff = rp[0];
        const double current = full ? *Iout : *command;
        return p > 0.0 ? *Ku * current / eff : *Ku * current * eff;
    }
    if (full) return (p + *dh4) / *Uin;
    const double sign = std::signbit(*Uin) ? -1.0 : 1.0;
    return sign * (p + *dh4) / rp[1];
}

void escsdcdci06_calc(int* inst, double*, double*, double*, double* dh4, double*, double*, double*, double*, double*,
                      double*, double*, double* actRSlosses, double* powerRSlosses, double* lossMarker, double* loss,
                      double*, int*, char**, int* is, int*) {
    const bool activity = IsActivityOutputRequested() != 0;
    const bool power = IsPowerOutputRequested() != 0;
    if (!activity && !power && lossMarker == nullptr) return;
    if (power) *powerRSlosses = *dh4;
    if (lossMarker != nullptr && loss != nullptr) *loss = *dh4;
    if (activity) setactivity(&is[kActivity], actRSlosses, dh4, kName, inst, "electrical", "RS");
}
