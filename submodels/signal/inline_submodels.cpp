// Types whose equations the generated evaluation writes inline: the junction, the product,
// the splitter, the sign reversal and the submodel without variables. Their
// initialisations have nothing to set up or check.
#include "submodels/signal/signal.h"

void jun3p_init(int*) {}
void mul00_init(int*) {}
void splt0_init(int*) {}
void sgn10_init(int*) {}
void emptysubmodel_init(int*) {}
