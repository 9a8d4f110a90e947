// Members of the free-air model (cavitation model 1) that only its own laws, the
// isentropic-temperature builder and the tests call.
#pragma once

#include "fluids/thh/thh_nodes.h"

double tfxvapfanode(ThhNode* node);
// Pressure derivative of the vapour mass fraction into dmdp; the second output (also the
// result) is q rho_v rho_l (A - B) / D^2, which is its temperature derivative for A = alpha
// of the liquid alone and B = 1/T_K.
double tfdxvapfa(ThhNode* node, double* rho_l, double* rho_v, double* A, double* B, double* dmdp, double* dmdT);
double tfsvapfanode(ThhNode* node);
void tfhderivfa(ThhNode* node, double* out1, double* out2, double* out3);

double tfrhofapti_(double* p, double* T, int* index, double rho_l);
double tfbulkfapti_(double* p, double* T, int* index, double rho_l, double bulk_l);
double tfmufapti_(double* p, double* T, int* index, double rho_l, double mu_l);
double tfalphafapti_(double* p, double* T, int* index, double rho_l, double alpha_l);
double tflamfapti_(double* p, double* T, int* index, double lambda_l);
double tfcpfapti_(double* p, double* T, int* index, double cp_l);
double tfhfapti_(double* p, double* T, int* index, double h_l);
double tfsfapti_(double* p, double* T, int* index, double s_l);
