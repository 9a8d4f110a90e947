// The phase envelope of a multi-fluid mixture at its overall composition z: bubble and dew
// points traced as functions of the density of the feed phase (composition z), post-processed
// and turned into the mixture's saturation curves and surface-tension spline.
// Units inside: T K, p kPa, molar density mol/dm3.
#pragma once

struct TpfFluid;
struct SpinodalTable;

struct PhaseEnvelope {
    TpfFluid* fluid;         // not owned
    int count;               // points held
    double* d;               // feed density
    double* x_incipient[5];  // incipient-phase mole fractions, one array per component
    double* t;
    double* p;
    double* d_incipient;
    int* root_feed;
    int* root_incipient;
    int spl_t_of_d;  // "T=f(D)", -1 until built
    int spl_p_of_d;
    int spl_d_incipient_of_d;
    int spl_x_incipient_of_d[5];
    int capacity;
};

// Zeroed arrays of capacity points; null after an allocation failure (reported).
PhaseEnvelope* tpf_envelope_new(TpfFluid* fluid, int capacity);
// Frees the arrays and the record (the splines stay with the run).
void tpf_envelope_free(PhaseEnvelope* env);

int tpf_envelope_trace(TpfFluid* mixture, SpinodalTable* table, PhaseEnvelope* env);
int tpf_envelope_first_point(TpfFluid* mixture, SpinodalTable* table, double p_start, int column, PhaseEnvelope* env);
// side -1: start values from the points before column, 1: from column on, 0: across column.
int tpf_envelope_point(TpfFluid* mixture, SpinodalTable* table, int column, double d_target, int side,
                       PhaseEnvelope* env);
int tpf_envelope_insert(TpfFluid* mixture, double p, double t, double d, double d_incipient, const double* x_incipient,
                        int root_feed, int root_incipient, int column, PhaseEnvelope* env);
void tpf_envelope_remove(PhaseEnvelope* env, int column);
void tpf_envelope_reverse(PhaseEnvelope* env);
// List 1: the split point, then every point denser than d_split; list 2: every point less dense,
// then the split point; table order, densities kg/m3, pressures Pa. d_split is mol/dm3, t_split
// K, p_split Pa; arrays hold count + 1 entries.
void tpf_envelope_split(PhaseEnvelope* env, double d_split, double t_split, double p_split, int* len1, double* d1,
                        double* p1, double* t1, int* len2, double* d2, double* p2, double* t2);
void tpf_incipient_from_k(int n, const double* z, const double* lnK, double* K, double* x);
// ndnr callback on x = (T) at the pressure of the work (a TpfWilsonWork).
struct TpfWilsonWork {
    TpfFluid* fluid;
    const double* z;
    double p;  // kPa
};
void tpf_wilson_dew_residual(double* x, int* n, void* work, double* f, int* status);
int tpf_envelope_point_invalid(TpfFluid* mixture, SpinodalTable* table, int root_type, const double* w, double T,
                               double d);
