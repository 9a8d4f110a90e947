// f(x, y): a user expression of x and y, or one of its partial derivatives.
#include <cstdio>

#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "submodels/signal/signal.h"
#include "submodels/submodel_checks.h"
#include "tables/expressions/expression.h"

namespace {

// Falls back to an empty string when tp or its first entry is null, so the parser and the messages
// always get a text.
const char* ExpressionText(char** tp) { return tp != nullptr && tp[0] != nullptr ? tp[0] : ""; }

}  // namespace

void fxy0_init(int* inst, int* ip, char** tp, int* is) {
    SubmodelCheck check = BeginSubmodelChecks("FXY0", inst);
    char x[] = "x";
    char y[] = "y";
    char* names[] = {x, y};
    const char* text = ExpressionText(tp);
    // The names' order sets the variable indices: x is 0 and y is 1, matching the {x, y} value
    // array built in fxy0_calc.
    is[0] = expinit(text, 2, names);
    const bool parsed = is[0] >= 0;
    if (!parsed) {
        VexFprintf(stderr, "Cannot interpret expression '%s'\n", text);
        RaiseSubmodelLevel(&check, kSubmodelFatal);
    }
    CheckIntRange(&check, ip[0], 1, 3, "output value");
    // Discontinuity handling goes to the expression only after a successful parse; handling 1
    // passes 0 and handling 2 passes 1.
    if (CheckIntRange(&check, ip[1], 1, 2, "discontinuity handling") && parsed) {
        // Handling 2 lets the expression's discontinuous functions report their switches.
        int report = ip[1] - 1;
        if (exphandledisc(&is[0], &report) == 0) RaiseSubmodelLevel(&check, kSubmodelFatal);
    }
    EndSubmodelChecks(&check);
}

void fxy0_calc(int* inst, double* y, double* output, double* x, int* ip, char** tp, int* is) {
    double values[2] = {*x, *y};
    int ok = 0;
    // Output values 2 and 3 ask for a partial derivative: variable becomes 1 or 2 respectively.
    if (ip[0] == 2 || ip[0] == 3) {
        int variable = ip[0] - 1;
        ok = expevald(&is[0], &variable, values, output);
    } else {
        ok = expeval(&is[0], values, output);
    }
    if (ok != 0) return;
    // On a failed evaluation, quiet level 2 stays silent, 1 prints and warns, and any other level
    // prints and stops fatally.
    const int quiet = expgetquieteval();
    if (quiet == 2) return;
    if (ip[0] == 2 || ip[0] == 3)
        VexFprintf(stderr, "Please check derivative of expression '%s'\n", ExpressionText(tp));
    else
        VexFprintf(stderr, "Please check expression '%s'\n", ExpressionText(tp));
    if (quiet == 1)
        PrintSubmodelWarning("FXY0", *inst);
    else
        SubmodelFatalStop("FXY0", *inst);
}
