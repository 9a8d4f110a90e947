/*
 * Computes the saturation data of a Peng-Robinson fluid at set-up. A two-unknown Newton solve
 * (ndnr) first refines the critical point by driving the first and second volume derivatives of
 * the pressure to zero. The line is then traced on temperatures running down from that point: at
 * each one, a one-unknown solve finds the inflection density, and another finds the pressure at
 * which the vapour and liquid roots balance. The callbacks read the model and temperature from a
 * shared TpfEquilibriumWork, and the pressure callback leaves both roots there for the caller to
 * read once ndnr returns.
 */
#include "fluids/tpf/tpf_saturation_build.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "fluids/tpf/tpf_peng_robinson.h"
#include "fluids/tpf/tpf_saturation.h"
#include "runtime/global_system.h"
#include "runtime/message_path.h"
#include "solvers/nonlinear_solvers.h"
#include "tables/splines/grid_spline.h"

void tpf_pr_critical_residual(double* x, int*, void* work, double* f, int* status) {
    PrParameters* r = static_cast<PrModel*>(static_cast<TpfEquilibriumWork*>(work)->model)->params;
    const double T = x[0], rho = x[1];
    // Both derivatives are taken at the trial (T, rho) from x, so this callback never reads the
    // work's own T.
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
    // Kept in the work so that the builder can take the densities of the last pressure evaluated
    // without solving the cubic again.
    w->rho_1 = vapour;
    w->rho_2 = liquid;
    PrParameters* r = model->params;
    // Zero when the vapour and liquid roots have equal Gibbs energy at p; the sign is vapour minus
    // liquid.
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
    // On failure the preset critical values stay untouched.
    if (converged != 1) return 0;
    curves->t_crit = x[0];
    curves->rho_crit = x[1];
    // Recomputed from the refined pair so that the three critical values agree on the model's own
    // equation.
    curves->p_crit = pr_pressure(model->params, x[1], x[0]);
    return 1;
}

namespace {

constexpr int kGridPoints = 400;

// One-axis cubic spline of the saturation line (the settings of tpf_spline_1d, which the
// build reports as a whole instead of per curve).
int LineSpline(int n, double* x, double* y) {
    int method = 2, ndim = 1, lock = 0;
    int kinds[2] = {1, 1}, modes[2] = {1, 1};
    double ends[2] = {0.0, 0.0};
    double* axes[1] = {x};
    // Returns the spline handle, which is negative on failure; the builder checks all six handles
    // together.
    return vexsplinitnd(&method, &ndim, &n, axes, y, kinds, ends, modes, &lock);
}

}  // namespace

void tpf_pr_build_saturation(PrModel* model, double t_min) {
    PureSaturationCurves* c = model->saturation;
    // The result is not checked: an unconverged refinement leaves the preset point as the top of
    // the line.
    tpf_pr_refine_critical_point(model);
    std::vector<double> grid(kGridPoints), T, p, liquid, vapour;
    // Runs from t_crit down to t_min, dense near the top: grid[1] = t_crit + (t_min -
    // t_crit)/399^2, about 6e-6 of the span below t_crit.
    tpf_quadratic_grid(kGridPoints, c->t_crit, t_min, grid.data());
    T.reserve(kGridPoints);
    p.reserve(kGridPoints);
    liquid.reserve(kGridPoints);
    vapour.reserve(kGridPoints);
    // The critical point is the first node, where both density branches meet at rho_crit.
    T.push_back(c->t_crit);
    p.push_back(c->p_crit);
    liquid.push_back(c->rho_crit);
    vapour.push_back(c->rho_crit);

    TpfEquilibriumWork work{model, 0.0, 0.0, 0.0, 0.0};
    // The inflection seed advances only with an accepted node, while pInflection keeps the last
    // converged inflection pressure even when a later inflection solve fails.
    double inflectionStart = c->rho_crit, inflectionLatest = c->rho_crit, pInflection = 0.0;
    bool haveInflection = false;
    int one = 1, maxit = 300, converged = 0, verbose = 0;
    double ftol = 1e-6, xtol = 1e-7;
    for (int i = 1; i < kGridPoints; ++i) {
        work.T = grid[i];
        double rho = inflectionStart;
        ndnr(&rho, &one, tpf_pr_inflection_residual, nullptr, &work, &ftol, &xtol, &maxit, &converged, nullptr,
             &verbose);
        if (converged == 1) {
            inflectionLatest = rho;
            pInflection = pr_pressure(model->params, rho, work.T);
            haveInflection = true;
        }
        // Newton start: the inflection pressure when one is known and positive, otherwise the
        // pressure of the last accepted node.
        double pressure = haveInflection && pInflection > 0.0 ? pInflection : p.back();
        ndnr(&pressure, &one, tpf_pr_gibbs_residual, nullptr, &work, &ftol, &xtol, &maxit, &converged, nullptr,
             &verbose);
        // Sorted so that hi is taken as the liquid density and lo as the vapour density, whatever
        // order the roots came in.
        const double hi = std::max(work.rho_1, work.rho_2), lo = std::min(work.rho_1, work.rho_2);
        // The two branches must widen strictly as the temperature falls.
        if (converged != 1 || !(hi > liquid.back()) || !(lo < vapour.back()) || !(pressure > 0.0)) continue;
        T.push_back(work.T);
        p.push_back(pressure);
        liquid.push_back(hi);
        vapour.push_back(lo);
        inflectionStart = inflectionLatest;
    }
    const int n = static_cast<int>(T.size());
    c->spl_t_of_p = LineSpline(n, p.data(), T.data());
    c->spl_p_of_t = LineSpline(n, T.data(), p.data());
    c->spl_rho_liquid_of_p = LineSpline(n, p.data(), liquid.data());
    c->spl_rho_vapor_of_p = LineSpline(n, p.data(), vapour.data());
    c->spl_rho_liquid_of_t = LineSpline(n, T.data(), liquid.data());
    c->spl_rho_vapor_of_t = LineSpline(n, T.data(), vapour.data());
    if (c->spl_t_of_p < 0 || c->spl_p_of_t < 0 || c->spl_rho_liquid_of_p < 0 || c->spl_rho_vapor_of_p < 0 ||
        c->spl_rho_liquid_of_t < 0 || c->spl_rho_vapor_of_t < 0) {
        VexFprintf(stderr, "\nA problem occurred when creating saturation data for eosPR!");
        SystemExit(1);
    }
}
