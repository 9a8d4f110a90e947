// Test-only per-state evaluation of the generated model, so that the model interface links:
// only the runtime's own integrators call it, and no test of this folder runs them. The
// model's own replaces it (this archive member is then never linked).
#include "model/api/model_symbols.h"
#include "runtime/message_path.h"

int ModelEvaluateForState(GlobalSystem*, double, double*, double*, void*, int) {
    VexFprintf(stderr, "No per-state evaluation in this test model.\n");
    return 0;
}
