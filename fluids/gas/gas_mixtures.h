// Gas mixtures: registration from defined species, mixed equation of state and cp law,
// validity domains, and the transport mixing rules (Wilke for viscosity, the
// Mason-Saxena form for conductivity).
#pragma once
#include <cstdint>

#include "fluids/gas/gas_registry.h"

// Composition state of a mixture of mixing option 4, filled by the code that drives it.
struct MixtureComposition {
    double* temperature;        // current temperature [K]
    double viscosity;           // mixture values at that temperature
    double conductivity;
    double* mole_fractions;     // per species
    double gas_share;           // mass share of the gas phase
    double* condensed_shares;   // per species, mass share of its condensed phase
    int32_t* condensed_present; // per species, 1 while its condensed phase exists
};

// Composition and mixing data of a mixture; every array is owned (n entries, the two
// matrices n x n with row i column j at i n + j).
struct MIXTURE_DATA {
    int32_t species_count;
    int32_t* species;
    double* wilke_denominator;   // 1 / sqrt(8 (1 + M_i/M_j))
    double* mass_ratio_quarter;  // (M_i/M_j)^(1/4)
    double* mole_fractions;
    double* mass_fractions;
    int32_t condensate_flag;
    int32_t* condensate_fluids;
    int32_t condensing_species;
    double* species_r;
    double* species_m;
    double* condensate_h_ref;
    double* condensate_s_ref;
    MixtureComposition* composition;  // not owned
    double* species_work[8];
};

// 0 registered, 1 registered with a warning, 2 failed.
int sag_register_gas_mixture_(double* mass_fractions, int* species, int n, int mixing_option, int index,
                              const char* submodel, int instance);
double pn_mixture_viscosity(double p, double T, double* fractions, int* species, int n, int mixture_index);
double pn_mixture_conductivity(double p, double T, double* fractions, int* species, int n, int mixture_index);
double sag_mixture_m_term_(double w, int index);
void pn_mixture_free(MIXTURE_DATA* mixture);
