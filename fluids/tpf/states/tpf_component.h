// State record of a two-phase component (a volume of fluid held by a submodel), kept in the
// run's two-phase system record. T in K, p in Pa, rho in kg/m3, v in m3/kg, energies J/kg,
// heat capacities J/(kg K).
#pragma once
#include <cstdint>

struct TpfFluid;

struct TpfComponent {
    double temperature;
    double specificVolume;
    double pressure;
    double density;
    double vapourDensity;
    double liquidDensity;
    double heatCapacityP;
    double liquidHeatCapacityP;
    double vapourHeatCapacityP;
    double vapourDpDt;
    double vapourDpDv;
    double liquidDpDt;
    double liquidDpDv;
    double viscosity;
    double viscosityKeyT;
    double viscosityKeyRho;
    double liquidViscosity;
    double vapourViscosity;
    double phaseViscosityKeyT;
    double phaseViscosityKeyVapour;
    double phaseViscosityKeyLiquid;
    double conductivity;
    double conductivityKeyT;
    double conductivityKeyRho;
    double secondConductivity;
    double firstConductivity;
    double phaseConductivityKeyT;
    double phaseConductivityKeyFirst;
    double phaseConductivityKeySecond;
    double dpDt;
    double dpDv;
    double internalPressure;
    double heatCapacityV;
    double vapourHeatCapacityV;
    double liquidHeatCapacityV;
    double saturationTemperature;
    double saturationSlope;
    double vapourVolume;
    double liquidVolume;
    double vapourEnergy;
    double liquidEnergy;
    double quality;
    double voidFraction;
    double enthalpy;
    double temperatureGuess;
    double jacobianTemperatureGuess;
    double partShare;
    double partTotal;
    double isentropicStartT;
    double isentropicStartRho;
    double additiveShare;
    int32_t initByDensity;
    int32_t initByMass;
    int32_t guessGiven;
    int32_t liquidPart;
    int32_t vapourPart;
    int32_t fluidIndex;
    int32_t phase;
    int32_t errorLevel;
    int32_t warned;
    int32_t invalidInput;
    int32_t invalidToggle;
    int32_t inJacobian;
    TpfFluid* fluid;
};

// Component requests. Every argument by address; a component is the 0-based index that
// tpf_cnum_ returned. Error levels: 0 none, 1 warning issued, 2 fatal. A component index that
// is not one, or a fluid index given to tpf_cnum_ that is not a registered fluid's, stops the
// run with one line naming the function and the index.
int tpf_cnum_(int* fluidIndex);
void tpf_component_state_(int* component, double* p, double* rho, double* T, double* h, double* x, double* v_vapor,
                          double* v_liquid, double* T_sat, int* errorLevel);
int tpf_component_state_full_(int* component, double* p, double* rho, double* T, double* h, double* x,
                              double* rho_vapor, double* rho_liquid, double* T_sat, double* cv, double* cp,
                              int* phase);
void tpf_component_state_short_(int* component, double* p, double* rho, double* T, double* h, double* x,
                                double* rho_vapor, double* rho_liquid, double* T_sat, int* errorLevel);
void tpf_component_state_slope_(int* component, double* p, double* rho, double* T, double* h, double* x,
                                double* v_vapor, double* v_liquid, double* slope, int* fluidIndex, int* errorLevel);
void tpf_component_state_guess_(int* component, double* p, double* rho, double* T_guess, int* errorLevel);
int tpf_component_properties_(int* component, double* p, double* rho, int* n, int* codes, void** values);
double tpf_component_derivatives_(double* rho, double* T, double* dpdT, double* dpdv, double* cv, int* component);
void tpf_component_phase_derivatives_(double* rho_a, double* rho_b, double* T, double* dpdT_a, double* dpdT_b,
                                      double* dpdv_a, double* dpdv_b, double* cv_a, double* cv_b, double* cp_a,
                                      double* cp_b, int* component);
double tpf_component_viscosity_(double* rho, double* T, int* component);
double tpf_component_conductivity_(double* rho, double* T, int* component);
void tpf_component_phase_viscosities_(double* rho_vapor, double* rho_liquid, double* T, double* mu_vapor,
                                      double* mu_liquid, int* component);
void tpf_component_phase_conductivities_(double* rho_a, double* rho_b, double* T, double* k_a, double* k_b,
                                         int* component);
void tpf_component_initial_state(int component, double* p, double* rho);
double tpf_bounded_value_(double* x, double* lo, double* hi, int* side);
void tpf_jacobian_flag(int* out);

// The component of an index a caller gave, or null after
// "\nInvalid two-phase component index %d in %s (%d registered)\n" and the stop of the run.
// The address holds until the next tpf_cnum_.
TpfComponent* tpf_checked_component(int index, const char* caller);
