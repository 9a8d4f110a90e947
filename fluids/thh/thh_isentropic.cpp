// Isentropic temperatures of nodes and fluids. Not built yet: a node registers without a
// spline, and an evaluation stops the run naming the function.
#include "fluids/thh/thh_laws.h"


double tfisentropictnode(ThhNode*) { thh_not_available("tfisentropictnode"); }

// Nodes register without a spline until the builder lands.
int tfcreate_isentropic_temp_node_(ThhNode*) { return 0; }

int tfcreate_isentropic_temp_spline_(int*) { thh_not_available("tfcreate_isentropic_temp_spline_"); }

double tfisentropicresidual(double*) { thh_not_available("tfisentropicresidual"); }
