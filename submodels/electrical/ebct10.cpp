// Current sensor: passes the port current on to its output. The measured signal
// ((current x sign - offset) x gain) is written inline by the generated evaluation from
// the sign kept in the real store.
#include "submodels/electrical/electrical.h"
#include "submodels/submodel_checks.h"

void ebct10_init(int* inst, double*, int* ip, double* rs, double*) {
    SubmodelCheck check = BeginSubmodelChecks("EBCT10", inst);
    if (CheckIntRange(&check, ip[0], 1, 2, "sign convention: positive from")) rs[0] = ip[0] == 1 ? 1.0 : -1.0;
    EndSubmodelChecks(&check);
}

void ebct10_calc(int*, double* current, double*, double* I, double*, int*, double*) { *I = *current; }
