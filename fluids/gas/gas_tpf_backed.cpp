// The two-phase library is not part of this build yet: a gas cannot be backed by one of
// its fluids. Registration refuses, and a gas of type 5 registered by other means stops
// the run at its first property.
#include "fluids/gas/gas_tpf_backed.h"

#include <cstdio>

#include "runtime/message_path.h"

double pn_tpf_quantity(PnTpfQuantity, double*, double*, PnGas* gas) {
    VexFprintf(stderr, "\npn_tpf_quantity: gas %d needs the two-phase fluid library, which is not available.\n",
               gas->index);
    pn_stop();
}

int sag_register_tpf_gas_(const char*, int gas_index, const char*, int, int, int, int*) {
    VexFprintf(stderr, "\nGases backed by two-phase fluids are not available: gas %d is not registered.\n",
               gas_index);
    return 2;
}
