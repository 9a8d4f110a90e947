// THTS1: a temperature imposed at a thermal port (a fixed variable of the model).
#include <cstdio>

#include "runtime/system/message_path.h"
#include "submodels/thermal/thermal.h"
#include "submodels/thermal/thermal_checks.h"
#include "submodels/thermal/thermal_materials.h"

void thts1_init(int* inst, double* t1) {
    if (!(*t1 > kThAbsoluteZero)) {
        VexFprintf(stderr, "\ntemperature at port 1 below absolute zero !\n");
        ThFatalEnding("THTS1", *inst);
    }
}
