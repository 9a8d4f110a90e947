// The liquid library is not part of this build yet: a mixture whose condensed phase is
// present stops the run when a property needs it.
#include "fluids/gas/gas_condensate.h"

#include <cstdio>

#include "fluids/gas/gas_registry.h"
#include "runtime/message_path.h"

double pn_condensate_liquid(PnLiquidQuantity, double*, double*, int* fluid) {
    VexFprintf(stderr,
               "\npn_condensate_liquid: the condensed phase (liquid %d) needs the thermal-hydraulic liquid library, "
               "which is not available.\n",
               *fluid);
    pn_stop();
}
