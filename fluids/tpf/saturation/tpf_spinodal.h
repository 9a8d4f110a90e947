// Spinodals of mixtures and the densities of liquid-like and vapour-like phases at any
// composition of a mixture's components: the spinodal curves of the feed traced over
// temperature into splines, spinodal densities of other compositions, root-typed density
// solves bounded by the spinodal and the classification of a density.
// Units: T K, molar density mol/dm3, pressures from the mixture functions kPa (the density
// solvers take and compare Pa).
#pragma once

struct TpfFluid;

constexpr int kTpfLiquidRoot = 111111;
constexpr int kTpfVaporRoot = 222222;
constexpr int kTpfSpinodalFound = 44;
constexpr int kTpfSpinodalRejected = 85;

struct SpinodalTable {
    int count;            // points (the capacity until built)
    double* rho_liquid;   // liquid spinodal density per point
    double* rho_vapor;    // vapour spinodal density per point
    double* t;            // temperature per point, ascending
    double t_top;         // highest temperature of the table, -1 until built
    int spl_liquid;       // "(liquid) DmolL=f(tSpinoK)", -1 until built
    int spl_vapor;        // "(vapor) DmolL=f(tSpinoK)"
    double last_liquid;   // densities last found for a composition other than the feed
    double last_vapor;
    int above_top;        // 1: the last composition query lay above its spinodal top; -1 otherwise
};

SpinodalTable* tpf_spinodal_new(TpfFluid* fluid, int capacity);
// Frees the arrays and the table's splines; the owner frees the record.
void tpf_spinodal_free(SpinodalTable* table);

int tpf_spinodal_critical_point(TpfFluid* fluid, const double* w, double* T, double* rho);
int tpf_spinodal_density(TpfFluid* fluid, const double* w, double T, double* rho);
int tpf_spinodal_density_checked(TpfFluid* fluid, int rootType, const double* w, double T, double* rho);
int tpf_spinodal_scan(TpfFluid* fluid, const double* w, double T, double rho_a, double rho_b);
int tpf_vapor_spinodal_test(TpfFluid* fluid, const double* w, double T, double rho);
int tpf_liquid_spinodal_test(TpfFluid* fluid, const double* w, double T, double rho);
int tpf_spinodal_build(TpfFluid* fluid, const double* w, SpinodalTable* table);
double tpf_spinodal_liquid_density(SpinodalTable* table, double T, int* above);
double tpf_spinodal_vapor_density(SpinodalTable* table, double T, int* above);
int tpf_spinodal_for_composition(TpfFluid* fluid, SpinodalTable* table, int rootType, const double* w, double T,
                                 double* rho_sp, double* p_sp, int* above);
int tpf_phase_density_pt(TpfFluid* fluid, SpinodalTable* table, int rootType, const double* w, double p, double T,
                         double* rho);
int tpf_phase_density_with_fallback(TpfFluid* fluid, SpinodalTable* table, int* rootType, const double* w, double p,
                                    double T, double* rho);
void tpf_phase_root_type(TpfFluid* fluid, const double* w, double T, double rho, int* rootType);
void tpf_liquid_spinodal_selftest();
void tpf_vapor_spinodal_selftest();

// Callbacks for ndnr; the parameter is a TpfSpinodalWork.
struct TpfSpinodalWork {
    TpfFluid* fluid;
    const double* w;
    double T;
    double p;  // Pa, target of the pressure residual
};
void tpf_spinodal_residual(double* x, int* n, void* work, double* f, int* status);
void tpf_spinodal_jacobian(double* x, int* n, void* work, double* J, int* status);
void tpf_spinodal_critical_residual(double* x, int* n, void* work, double* f, int* status);
void tpf_pressure_residual(double* x, int* n, void* work, double* f, int* status);
void tpf_pressure_slope_jacobian(double* x, int* n, void* work, double* J, int* status);
