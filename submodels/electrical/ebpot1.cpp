// Power sensor: the power through it, its positive and negative parts, the energies they
// integrate to (states Enpos and Enneg) or the activity (the integral of |P|), and one
// scaled signal output chosen among them.
//
// Real parameters: power offset and gain, energy offset and gain, activity offset and
// gain. Integer parameters: output computation (1 P, 2 Ppos, 3 Pneg, 4 total energy, 5
// positive energy, 6 negative energy, 7 activity), sign convention (1 or 2).
#include <algorithm>
#include <cstdio>

#include "runtime/system/message_path.h"
#include "submodels/electrical/electrical.h"
#include "submodels/submodel_checks.h"

namespace {

// Power with the sign of the convention: for convention 1 the power flowing from the
// sensor into the circuit counts as negative.
double Power(const double* current, const double* potential, const int* ip) {
    const double s = ip[1] == 1 ? -1.0 : 1.0;
    return s * *current * *potential;
}

}  // namespace

void ebpot1_init(int* inst, double* rp, int* ip, double* Enpos, double* Enneg, double* activity) {
    SubmodelCheck check = BeginSubmodelChecks("EBPOT1", inst);
    const int computation = ip[0];
    if (computation >= 4 && computation <= 6) {
        if (Enpos != nullptr && *Enpos < 0.0) {
            VexFprintf(stderr, "\ninitial value of positive energy must be > 0\n");
            RaiseSubmodelLevel(&check, kSubmodelFatal);
        }
        if (Enneg != nullptr && *Enneg > 0.0) {
            VexFprintf(stderr, "\ninitial value of negative energy must be < 0\n");
            RaiseSubmodelLevel(&check, kSubmodelFatal);
        }
    }
    if (computation == 7) {
        if (rp[5] < 0.0) {
            VexFprintf(stderr, "\nactivity gain for signal output must be > 0\n");
            RaiseSubmodelLevel(&check, kSubmodelFatal);
        }
        if (activity != nullptr && *activity < 0.0) {
            VexFprintf(stderr, "\ninitial value of activity must be > 0\n");
            RaiseSubmodelLevel(&check, kSubmodelFatal);
        }
    }
    CheckIntRange(&check, computation, 1, 7, "output computation");
    CheckIntRange(&check, ip[1], 1, 2, "sign convention: positive from");
    EndSubmodelChecks(&check);
}

void ebpot1_calc(int*, double* current, double*, double* potential, double* P, double* Ppos, double* Pneg,
                 double* En, double* Enpos, double* dEnpos, double* Enneg, double* dEnneg, double*,
                 double* dactivity, double*, int* ip) {
    const double p = Power(current, potential, ip);
    *P = p;
    *Ppos = std::max(p, 0.0);
    *Pneg = std::min(p, 0.0);
    const int computation = ip[0];
    if (computation >= 4 && computation <= 6) {
        // The model passes the energy states only where it has them.
        if (dEnpos != nullptr) *dEnpos = *Ppos;
        if (dEnneg != nullptr) *dEnneg = *Pneg;
        if (Enpos != nullptr && Enneg != nullptr) *En = *Enpos + *Enneg;
    } else if (computation == 7 && dactivity != nullptr) {
        *dactivity = *Ppos - *Pneg;
    }
}

double ebpot1_calc_output(int*, double* current, double* potential, double* Enpos, double* Enneg,
                          double* activity, double* rp, int* ip, int*) {
    const double p = Power(current, potential, ip);
    const double enpos = Enpos != nullptr ? *Enpos : 0.0;
    const double enneg = Enneg != nullptr ? *Enneg : 0.0;
    switch (ip[0]) {
        case 1:
            return (p - rp[0]) * rp[1];
        case 2:
            return (std::max(p, 0.0) - rp[0]) * rp[1];
        case 3:
            return (std::min(p, 0.0) - rp[0]) * rp[1];
        case 4:
            return (enpos + enneg - rp[2]) * rp[3];
        case 5:
            return (enpos - rp[2]) * rp[3];
        case 6:
            return (enneg - rp[2]) * rp[3];
        case 7:
            return ((activity != nullptr ? *activity : 0.0) - rp[4]) * rp[5];
        default:
            return 0.0;
    }
}
