// Voltage sensor: the voltage between its pins and a scaled measure of it, with the sign
// given by which pin counts as positive.
#include "submodels/electrical/electrical.h"
#include "submodels/submodel_checks.h"

void ebvt01_init(int* inst, double*, int* ip, double*, double*, double*) {
    SubmodelCheck check = BeginSubmodelChecks("EBVT01", inst);
    CheckIntRange(&check, ip[0], 1, 2, "sign convention: positive pin");
    EndSubmodelChecks(&check);
}

void ebvt01_calc(int*, double* a, double* vsig, double* b, double* U, double* rp, int* ip) {
    const double u = *b - *a;
    const double sign = ip[0] == 1 ? 1.0 : -1.0;
    *U = u;
    *vsig = (u * sign - rp[0]) * rp[1];
}
