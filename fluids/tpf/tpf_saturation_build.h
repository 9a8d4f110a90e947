// Saturation data of a fluid computed at set-up: the critical point refined on the model's own
// equation, and the saturation line of a Peng-Robinson fluid on 400 temperatures between the
// critical point and its lower temperature limit, held as splines in its saturation record.
#pragma once

struct PrModel;

// What the equilibrium callbacks share with their caller: the model, the temperature of the
// current solve and the results of the last residual evaluation.
struct TpfEquilibriumWork {
    void* model;
    double T;
    double rho_1;  // Peng-Robinson: vapour root of the last pressure tried
    double rho_2;  // Peng-Robinson: liquid root
    double p;      // MBWR and Helmholtz: mean pressure of the last pair tried
};

// Callbacks for ndnr; user data a TpfEquilibriumWork whose model is a PrModel.
// x = (T, rho): f = ((dp/dv)_T / rho, (d2p/dv2)_T / rho^2).
void tpf_pr_critical_residual(double* x, int* n, void* work, double* f, int* status);
// x = (rho): f = (d2p/dv2)_T at the work's T.
void tpf_pr_inflection_residual(double* x, int* n, void* work, double* f, int* status);
// x = (p): minus the difference of the Gibbs energies of the vapour and liquid roots at p.
void tpf_pr_gibbs_residual(double* x, int* n, void* work, double* f, int* status);

// Moves the saturation record's preset critical point onto the model's own (where the
// refinement converges); returns 1 when it converged.
int tpf_pr_refine_critical_point(PrModel* model);
// Fills the saturation record (its critical point preset) from t_min up to the critical point.
void tpf_pr_build_saturation(PrModel* model, double t_min);
