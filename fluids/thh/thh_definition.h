// Definitions of liquids: characteristic vectors, Tait data with a new reference state, gas
// and vapour parts, vapour-pressure laws, laws given as a file or an expression, user and
// unit fluids, and the constant-temperature spline p(rho).
#pragma once
#include <cstdio>

#include "fluids/thh/thh_nodes.h"

constexpr int kThhVectorLength = 71;
// Vapour density at pvaph and 0 degC: 0.001 pvaph M / this.
constexpr double kThhVapourDensityDivisor = 2271.1085977049997;

void tfregisterfluid(double* q, const char* name, int index, int cavitation_model);
int RegisterThFluidBdProp_(int* index, char* name, double ref[6], double tait[7], double cp[3], int* cp_law,
                           int* visc_unit, int* visc_law, char* visc_text, int* lambda_law, char* lambda_text,
                           int* tait_kind);
int tfdefinegaspart(int* cavitation_model, double* gas_content, double* n, double* gas_viscosity, double* pvaph,
                    double* pvapl, double* vapour_viscosity, double* vapour_molar_mass, double* gas_density,
                    double* cp_gas, double* cp_vapour, double* lambda_gas, double* lambda_vapour, char* pvaph_text,
                    char* pvapl_text, int* aeration, double* tau_aeration, double* tau_dissolution, int* index);
int thh_set_pvap_laws_(char* pvaph_text, char* pvapl_text, int* index);
int tfupdatepvap(double* T, int* index);
int registerFilenameOrExpressionAsViscosity(int* visc_unit, char* text, int* index);
int registerThermalConductivityAsFilenameOrExpression(char* text, int* index);
int tfinitlawtext(const char* text, const char* units[3]);
void tfrecentreviscosity(int* index, double old_ref[2], double new_ref[2]);
void tfrecentreconductivity(int* index, double old_ref[2], double new_ref[2]);
void tfdefineuserfluid(int index, ThhPtiLaw4 rho, ThhPtiLaw reserved1, ThhPtiLaw reserved2, ThhPtiLaw4 mu,
                       ThhPtiLaw cp, ThhPtiLaw lambda, ThhPtiLaw4 bulk, ThhPtiLaw alpha, ThhPtiLaw h);
void tfdefineuserfluidshort(int index, ThhPtiLaw4 rho, ThhPtiLaw4 mu, ThhPtiLaw cp, ThhPtiLaw lambda, ThhPtiLaw4 bulk,
                            ThhPtiLaw alpha, ThhPtiLaw h);
void tfdefinenodeuserfluid(int index, ThhNodeLaw rho, ThhNodeLaw mu, ThhNodeLaw cp, ThhNodeLaw lambda,
                           ThhNodeLaw bulk, ThhNodeLaw alpha, ThhNodeLaw h, ThhNodeLaw s, ThhNodeLaw bulks,
                           ThhNodeLaw gamma, ThhNodeLaw void_fraction);
// The unit laws (every property 1.0).
double tfunitrho(double* p, double* T, int* index);
double tfunitcp(double* p, double* T, int* index);
double tfunitmu(double* p, double* T, int* index);
double tfunitlambda(double* p, double* T, int* index);
double tfunitalpha(double* p, double* T, int* index);
double tfunith(double* p, double* T, int* index);
double tfunits(double* p, double* T, int* index);
double tfunitother(double* p, double* T, int* index);
int tf_create_iso_patrho_(double* p0, double* T0, int* index);
char* GetFileNameFromText(std::FILE* file);

// Computes the reference densities at 101300 Pa and 0 degC with quiet, busy and defining
// raised, then clears the three flags.
void thh_reference_state(int index);
