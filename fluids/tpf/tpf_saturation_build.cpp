#include "fluids/tpf/tpf_saturation_build.h"

#include <cmath>
#include <limits>

#include "fluids/tpf/tpf_peng_robinson.h"
#include "fluids/tpf/tpf_saturation.h"
#include "solvers/nonlinear_solvers.h"

void tpf_pr_critical_residual(double* x, int*, void* work, double* f, int* status) {
    PrParameters* r = static_cast<PrModel*>(static_cast<TpfEquilibriumWork*>(work)->model)->params;
    const double T = x[0], rho = x[1];
    f[0] = pr_dpdv(r, rho, T) / rho;
    f[1] = pr_d2pdv2(r, rho, T) / (rho * rho);
    *status = 1;
}

void tpf_pr_inflection_residual(double* x, int*, void* work, double* f, int* status) {
    auto* w = static_cast<TpfEquilibriumWork*>(work);
    f[0] = pr_d2pdv2(static_cast<PrModel*>(w->model)->params, x[0], w->T);
    *status = 1;
}

void tpf_pr_gibbs_residual(double* x, int*, void* work, double* f, int* status) {
    auto* w = static_cast<TpfEquilibriumWork*>(work);
    const double p = x[0];
    if (!(p > 0.0)) {
        // No roots to compare: a non-number ends the Newton iteration unconverged instead of
        // leaving the residual of an earlier pressure in place.
        f[0] = std::numeric_limits<double>::quiet_NaN();
        *status = 0;
        return;
    }
    auto* model = static_cast<PrModel*>(w->model);
    double vapour = 0.0, middle = 0.0, liquid = 0.0;
    pr_cubic_roots(model, p, w->T, &vapour, &middle, &liquid);
    w->rho_1 = vapour;
    w->rho_2 = liquid;
    PrParameters* r = model->params;
    f[0] = pr_volume_potential(r, vapour, w->T) - pr_volume_potential(r, liquid, w->T) -
           p * (1.0 / vapour - 1.0 / liquid);
    *status = 1;
}

int tpf_pr_refine_critical_point(PrModel* model) {
    PureSaturationCurves* curves = model->saturation;
    TpfEquilibriumWork work{model, curves->t_crit, 0.0, 0.0, 0.0};
    double x[2] = {curves->t_crit, curves->rho_crit};
    int n = 2, maxit = 400, converged = 0, verbose = 0;
    double ftol = 1e-6, xtol = 1e-7;
    ndnr(x, &n, tpf_pr_critical_residual, nullptr, &work, &ftol, &xtol, &maxit, &converged, nullptr, &verbose);
    if (converged != 1) return 0;
    curves->t_crit = x[0];
    curves->rho_crit = x[1];
    curves->p_crit = pr_pressure(model->params, x[1], x[0]);
    return 1;
}
