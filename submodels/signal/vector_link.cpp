// Vector transmitter and receiver: a named connection that carries a vector from one place
// of the model to another. The display settings only matter to the modelling tool; they
// are checked so that a damaged parameter set is caught.
#include <cstring>

#include "submodels/signal/signal.h"
#include "submodels/submodel_checks.h"

namespace {

void CheckDisplay(const char* name, int* inst, int* ip) {
    SubmodelCheck check = BeginSubmodelChecks(name, inst);
    CheckIntRange(&check, ip[0], 1, 27, "display label");
    CheckIntRange(&check, ip[1], 1, 11, "display digit");
    EndSubmodelChecks(&check);
}

void CopyVector(const int* rows, const int* columns, double* to, const double* from) {
    const long count = static_cast<long>(*rows) * *columns;
    if (*rows <= 0 || *columns <= 0 || to == from) return;
    std::memmove(to, from, static_cast<std::size_t>(count) * sizeof(double));
}

}  // namespace

void sigtrans0_init(int* inst, int*, int*, int* ip) { CheckDisplay("SIGTRANS0", inst, ip); }

void sigtrans0_calc(int*, int* rows, int* columns, double* transout, double* input, int*) {
    CopyVector(rows, columns, transout, input);
}

void sigrecei0_init(int* inst, int*, int*, int* ip) { CheckDisplay("SIGRECEI0", inst, ip); }

void sigrecei0_calc(int*, int* rows, int* columns, double* output, double* input, int*) {
    CopyVector(rows, columns, output, input);
}
