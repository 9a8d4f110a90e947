// Signed sum of vectors: output[i] is the sum of +input_j[i] or -input_j[i] over the
// inputs, with the signs read once from a text of '+' and '-' characters.
#include <cstdio>

#include "runtime/system/message_path.h"
#include "submodels/signal/signal.h"
#include "submodels/submodel_checks.h"

void gensum1_init(int* inst, int* count, int*, int* ip, char** tp, int* is) {
    SubmodelCheck check = BeginSubmodelChecks("GENSUM1", inst);
    const int n = *count;
    const char* signs = tp != nullptr && tp[0] != nullptr ? tp[0] : "";
    if (n < 0) {
        VexFprintf(stderr, "Size of integer store array must be positive.\n");
        RaiseSubmodelLevel(&check, kSubmodelFatal);
    }
    // Characters other than signs (blanks, separators) are skipped; only the first n signs
    // are stored, so a longer text cannot write past the instance's store.
    int found = 0;
    for (const char* c = signs; *c != '\0'; ++c) {
        if (*c != '+' && *c != '-') continue;
        if (found < n) is[found] = *c == '+' ? 1 : 0;
        ++found;
    }
    if (n >= 0 && found != n) {
        VexFprintf(stderr, "\nFound %d sign characters in '%s' whereas %d were expected.\n", found, signs, n);
        RaiseSubmodelLevel(&check, kSubmodelFatal);
    }
    CheckIntRange(&check, ip[0], 1, 1, "sign for input ");
    EndSubmodelChecks(&check);
}

void gensum1_calc(int*, int* count, int* width, double* output, double* inputs, int*, char**, int* is) {
    const int n = *count;
    const int w = *width;
    for (int i = 0; i < w; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) {
            const double v = inputs[static_cast<long>(j) * w + i];
            sum += is[j] == 1 ? v : -v;
        }
        output[i] = sum;
    }
}
