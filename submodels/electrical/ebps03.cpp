// Power source or sink: its current follows, with a first-order lag, the current that
// makes the commanded power at the present voltage, held within a minimum and a maximum
// current. Which bound applies is discrete state, chosen at accepted points.
//
// Integer store: [0] the voltage region (1 for U >= 0, 2 below), [1] the limit region (1
// and 2 the two bounds, 3 the power command followed).
#include <cstdio>

#include "runtime/run/discontinuity.h"
#include "runtime/system/message_path.h"
#include "submodels/electrical/electrical.h"
#include "submodels/submodel_checks.h"

namespace {

// The regions the command and voltage fall into now.
void ChooseRegions(double u, double command, double pmax, double pmin, int* voltageRegion, int* limitRegion) {
    if (u >= 0.0) {
        *voltageRegion = 1;
        *limitRegion = command > pmax ? 1 : (command < pmin ? 2 : 3);
    } else {
        *voltageRegion = 2;
        *limitRegion = command > pmin ? 1 : (command < pmax ? 2 : 3);
    }
}

// Whether the held regions no longer fit the voltage and command.
bool RegionsLeft(int voltageRegion, int limitRegion, double u, double command, double pmax, double pmin) {
    if (voltageRegion == 1) {
        if (u < 0.0) return true;
        if (limitRegion == 1) return command <= pmax;
        if (limitRegion == 2) return command >= pmin;
        return command < pmin || command > pmax;
    }
    if (u >= 0.0) return true;
    if (limitRegion == 1) return command <= pmin;
    if (limitRegion == 2) return command >= pmax;
    return command > pmin || command < pmax;
}

}  // namespace

void ebps03_init(int* inst, double* rp, int*, double*) {
    SubmodelCheck check = BeginSubmodelChecks("EBPS03", inst);
    if (!(rp[1] < rp[0])) {
        VexFprintf(stderr, " \nmaximum current must be strictly greater than minimum current\n");
        RaiseSubmodelLevel(&check, kSubmodelFatal);
    }
    if (!(rp[2] > 0.0)) {
        VexFprintf(stderr, " \n time constant must be strictly positive \n");
        RaiseSubmodelLevel(&check, kSubmodelFatal);
    }
    EndSubmodelChecks(&check);
}

void ebps03_calc(int*, double* a, double* b, double* command, double* U, double* P, double* I, double* dI,
                 double* rp, int* is, int* flag) {
    const double imax = rp[0];
    const double imin = rp[1];
    const double u = *b - *a;
    const double pmax = u * imax;
    const double pmin = u * imin;
    int voltageRegion = is[0];
    int limitRegion = is[1];
    const bool held = (voltageRegion == 1 || voltageRegion == 2) && limitRegion >= 1 && limitRegion <= 3;
    if (*flag == kEvalAccepted || !held) {
        // Regions not chosen yet (a first evaluation away from an accepted point) are taken
        // from the present values and kept only at an accepted point.
        ChooseRegions(u, *command, pmax, pmin, &voltageRegion, &limitRegion);
        if (*flag == kEvalAccepted) {
            is[0] = voltageRegion;
            is[1] = limitRegion;
        }
    } else {
        int changed = RegionsLeft(voltageRegion, limitRegion, u, *command, pmax, pmin) ? 1 : 0;
        ReportDiscontinuity(&changed);
    }
    double target = 0.0;
    if (limitRegion == 3)
        // At U = 0 the command cannot be divided by the voltage (0/0, or a held region): no
        // current is aimed at.
        target = u != 0.0 ? *command / u : 0.0;
    else if (voltageRegion == 1)
        target = limitRegion == 1 ? imax : imin;
    else
        target = limitRegion == 1 ? imin : imax;
    *dI = (target - *I) / rp[2];
    *U = u;
    *P = u * *I;
}
