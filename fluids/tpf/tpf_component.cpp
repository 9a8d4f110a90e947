// Two-phase components: the state a submodel's volume of fluid is in, kept per component in
// the run's two-phase system record.
#include "fluids/tpf/tpf_component.h"

#include "runtime/run_flags.h"

void tpf_jacobian_flag(int* out) { *out = IsJacobianInProgress() || IsLinearAnalysisRunning() ? 1 : 0; }
