#include "fluids/tpf/saturation/tpf_saturation_build.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_mbwr.h"
#include "fluids/tpf/eos/tpf_peng_robinson.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "solvers/nonlinear/nonlinear_solvers.h"
#include "tables/splines/grid_spline.h"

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

namespace {

constexpr int kGridPoints = 400;

// One-axis cubic spline of the saturation line (the settings of tpf_spline_1d, which the
// build reports as a whole instead of per curve).
int LineSpline(int n, double* x, double* y) {
    int method = 2, ndim = 1, lock = 0;
    int kinds[2] = {1, 1}, modes[2] = {1, 1};
    double ends[2] = {0.0, 0.0};
    double* axes[1] = {x};
    return vexsplinitnd(&method, &ndim, &n, axes, y, kinds, ends, modes, &lock);
}

}  // namespace

void tpf_pr_build_saturation(PrModel* model, double t_min) {
    PureSaturationCurves* c = model->saturation;
    tpf_pr_refine_critical_point(model);
    std::vector<double> grid(kGridPoints), T, p, liquid, vapour;
    tpf_quadratic_grid(kGridPoints, c->t_crit, t_min, grid.data());
    T.reserve(kGridPoints);
    p.reserve(kGridPoints);
    liquid.reserve(kGridPoints);
    vapour.reserve(kGridPoints);
    T.push_back(c->t_crit);
    p.push_back(c->p_crit);
    liquid.push_back(c->rho_crit);
    vapour.push_back(c->rho_crit);

    TpfEquilibriumWork work{model, 0.0, 0.0, 0.0, 0.0};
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
        double pressure = haveInflection && pInflection > 0.0 ? pInflection : p.back();
        ndnr(&pressure, &one, tpf_pr_gibbs_residual, nullptr, &work, &ftol, &xtol, &maxit, &converged, nullptr,
             &verbose);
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

// ---- MBWR and Helmholtz ----

void tpf_mbwr_critical_residual(double* x, int*, void* work, double* f, int* status) {
    TpfMbwrCoefficients* c = static_cast<TpfMbwrModel*>(static_cast<TpfEquilibriumWork*>(work)->model)->coefficients;
    const double T = x[0], rho = x[1];
    f[0] = tpf_mbwr_dpdv(c, rho, T) / rho;
    f[1] = tpf_mbwr_d2pdv2(c, rho, T) / (rho * rho);
    *status = 1;
}

void tpf_mbwr_maxwell_residual(double* x, int*, void* work, double* f, int* status) {
    auto* w = static_cast<TpfEquilibriumWork*>(work);
    TpfMbwrCoefficients* c = static_cast<TpfMbwrModel*>(w->model)->coefficients;
    const double a = x[0], b = x[1];
    const double pa = tpf_mbwr_pressure(c, a, w->T), pb = tpf_mbwr_pressure(c, b, w->T);
    w->p = (pa + pb) / 2.0;
    f[0] = pa - pb;
    f[1] = tpf_mbwr_density_helmholtz(c, a, w->T) - tpf_mbwr_density_helmholtz(c, b, w->T) - w->p * (1.0 / a - 1.0 / b);
    *status = 1;
}

void tpf_helmholtz_critical_residual(double* x, int*, void* work, double* f, int* status) {
    auto* m = static_cast<TpfHelmholtzModel*>(static_cast<TpfEquilibriumWork*>(work)->model);
    const double T = x[0], rho = x[1];
    f[0] = tpf_helm_dpdv(m, rho, T) / rho;
    f[1] = tpf_helm_d2pdv2(m, rho, T) / (rho * rho);
    *status = 1;
}

void tpf_helmholtz_maxwell_residual(double* x, int*, void* work, double* f, int* status) {
    auto* w = static_cast<TpfEquilibriumWork*>(work);
    auto* m = static_cast<TpfHelmholtzModel*>(w->model);
    const double a = x[0], b = x[1];
    const double pa = tpf_helm_pressure(m, a, w->T), pb = tpf_helm_pressure(m, b, w->T);
    w->p = (pa + pb) / 2.0;
    f[0] = pa - pb;
    f[1] = tpf_helm_density_helmholtz(m, a, w->T) - tpf_helm_density_helmholtz(m, b, w->T) - w->p * (1.0 / a - 1.0 / b);
    *status = 1;
}

namespace {

// The accepted points of a saturation line, the critical point first.
struct SaturationLine {
    std::vector<double> T, p, liquid, vapour;
    void Add(double t, double pressure, double hi, double lo) {
        T.push_back(t);
        p.push_back(pressure);
        liquid.push_back(hi);
        vapour.push_back(lo);
    }
    int Size() const { return static_cast<int>(T.size()); }
};

// The critical point refined on the model (the preset kept where the refinement does not
// converge); returns (T, rho, p).
void RefineCriticalPoint(void* model, SystemFunction residual, double (*pressure)(void*, double, double),
                         double* t_crit, double* p_crit, double* rho_crit) {
    TpfEquilibriumWork work{model, *t_crit, 0.0, 0.0, 0.0};
    double x[2] = {*t_crit, *rho_crit};
    int n = 2, maxit = 400, converged = 0, verbose = 0;
    double ftol = 1e-6, xtol = 1e-7;
    ndnr(x, &n, residual, nullptr, &work, &ftol, &xtol, &maxit, &converged, nullptr, &verbose);
    if (converged != 1) return;
    *t_crit = x[0];
    *rho_crit = x[1];
    *p_crit = pressure(model, x[1], x[0]);
}

// The Maxwell residual on densities measured in their start values. The solver's step test is
// relative to a unit floor: on the densities themselves it resolved a vapour of 1e-8 kg/m3 (propane
// below 90 K, isopentane below 130 K) to 1e-9 only, accepting pairs whose Gibbs energies differed
// by 1500 J/kg and whose pressures missed by half; on these factors it is relative to each phase.
struct ScaledMaxwell {
    SystemFunction residual;
    TpfEquilibriumWork* work;
    double start[2];
};

void ScaledMaxwellResidual(double* s, int* n, void* par, double* f, int* status) {
    auto* m = static_cast<ScaledMaxwell*>(par);
    double x[2] = {s[0] * m->start[0], s[1] * m->start[1]};
    m->residual(x, n, m->work, f, status);
}

// Equal pressure and Gibbs energy on 399 temperatures below the critical point: starts from the
// correlation of the densities with tau = |1 - T/T_c|^(1/3) (1.5 + omega) until a start fails
// after a first accepted point, from the last accepted pair (1 % wider) from then on.
//
// Two departures keep the line from stopping short of the lower limit. A nearly incompressible
// liquid compressed by 1 % sends the Newton step to a negative vapour density, so where the
// continuation start fails the correlation start is tried at the same temperature, and then the
// last two points extrapolated to it, before the point is given up (water below 290 K, propane
// below 88 K, isopentane below 121 K, where the correlation start fails as well). And a liquid
// branch may narrow by less than 0.1 % from one point to the next: water's saturated liquid is
// densest at 277 K.
SaturationLine MaxwellLine(void* model, SystemFunction residual, double t_crit, double p_crit, double rho_crit,
                           double omega, double t_min) {
    std::vector<double> grid(kGridPoints);
    tpf_quadratic_grid(kGridPoints, t_crit, t_min, grid.data());
    SaturationLine line;
    line.T.reserve(kGridPoints);
    line.p.reserve(kGridPoints);
    line.liquid.reserve(kGridPoints);
    line.vapour.reserve(kGridPoints);
    line.Add(t_crit, p_crit, rho_crit, rho_crit);
    TpfEquilibriumWork work{model, 0.0, 0.0, 0.0, 0.0};
    ScaledMaxwell scaled{residual, &work, {1.0, 1.0}};
    bool correlation = true;
    auto solve = [&](double a, double b) {
        scaled.start[0] = a;
        scaled.start[1] = b;
        double s[2] = {1.0, 1.0};
        int n = 2, maxit = 300, converged = 0, verbose = 0;
        double ftol = 1e-7, xtol = 1e-9;
        ndnr(s, &n, ScaledMaxwellResidual, nullptr, &scaled, &ftol, &xtol, &maxit, &converged, nullptr, &verbose);
        const double x[2] = {s[0] * a, s[1] * b};
        const double hi = std::max(x[0], x[1]), lo = std::min(x[0], x[1]);
        // The two branches must widen as the temperature falls: the vapour strictly, the liquid
        // too but for a narrowing below 0.1 % past a density maximum.
        const double lastLiquid = line.liquid.back();
        const bool liquidWidens = hi > lastLiquid || (line.Size() > 1 && hi > (1.0 - 1e-3) * lastLiquid && hi > rho_crit);
        if (converged != 1 || !liquidWidens || !(lo < line.vapour.back()) || !(work.p > 0.0)) return false;
        line.Add(work.T, work.p, hi, lo);
        return true;
    };
    auto correlationStart = [&] {
        const double tau = std::cbrt(std::fabs(1.0 - work.T / t_crit)) * (1.5 + omega);
        double a = (1.0 - 1.078683 * tau + 0.05014057 * tau * tau) * rho_crit;
        if (a < 0.0) a = 1e-6;
        const double b = (1.0 + 1.113614 * tau + 0.0804 * tau * tau) * rho_crit;
        return solve(a, b);
    };
    auto continuation = [&] { return solve(0.99 * line.vapour.back(), 1.01 * line.liquid.back()); };
    // The last two accepted points carried on to T: the liquid linearly, the vapour in its
    // logarithm (nearly an ideal gas there).
    auto extrapolation = [&] {
        const int n = line.Size();
        if (n < 3) return false;
        const double step = (work.T - line.T[n - 1]) / (line.T[n - 1] - line.T[n - 2]);
        const double liquid = line.liquid[n - 1] + step * (line.liquid[n - 1] - line.liquid[n - 2]);
        const double vapour = line.vapour[n - 1] * std::pow(line.vapour[n - 1] / line.vapour[n - 2], step);
        return solve(vapour, liquid);
    };
    auto retry = [&] { return correlationStart() || extrapolation(); };
    for (int i = 1; i < kGridPoints; ++i) {
        work.T = grid[i];
        if (!correlation) {
            if (!continuation()) retry();
            continue;
        }
        if (correlationStart() || line.Size() == 1) continue;
        correlation = false;
        if (!continuation()) retry();
    }
    return line;
}

double MbwrPressure(void* model, double rho, double T) {
    return tpf_mbwr_pressure(static_cast<TpfMbwrModel*>(model)->coefficients, rho, T);
}

double HelmholtzPressure(void* model, double rho, double T) {
    return tpf_helm_pressure(static_cast<TpfHelmholtzModel*>(model), rho, T);
}

}  // namespace

void tpf_mbwr_build_saturation(TpfMbwrModel* model, double omega, double t_min) {
    PureSaturationCurves* c = model->saturation;
    RefineCriticalPoint(model, tpf_mbwr_critical_residual, MbwrPressure, &c->t_crit, &c->p_crit, &c->rho_crit);
    SaturationLine line = MaxwellLine(model, tpf_mbwr_maxwell_residual, c->t_crit, c->p_crit, c->rho_crit, omega, t_min);
    const int n = line.Size();
    c->spl_t_of_p = LineSpline(n, line.p.data(), line.T.data());
    c->spl_p_of_t = LineSpline(n, line.T.data(), line.p.data());
    c->spl_rho_liquid_of_p = LineSpline(n, line.p.data(), line.liquid.data());
    c->spl_rho_vapor_of_p = LineSpline(n, line.p.data(), line.vapour.data());
    c->spl_rho_liquid_of_t = LineSpline(n, line.T.data(), line.liquid.data());
    c->spl_rho_vapor_of_t = LineSpline(n, line.T.data(), line.vapour.data());
    if (c->spl_t_of_p < 0 || c->spl_p_of_t < 0 || c->spl_rho_liquid_of_p < 0 || c->spl_rho_vapor_of_p < 0 ||
        c->spl_rho_liquid_of_t < 0 || c->spl_rho_vapor_of_t < 0) {
        VexFprintf(stderr, "\nA problem occurred when creating saturation data for eosMBWR!");
        SystemExit(1);
    }
}

void tpf_helmholtz_build_saturation(TpfHelmholtzModel* model, double omega, double t_min) {
    SaturationCurves* c = model->saturation;
    RefineCriticalPoint(model, tpf_helmholtz_critical_residual, HelmholtzPressure, &c->t_crit, &c->p_crit,
                        &c->rho_crit);
    c->t_max_t = c->t_max_p = c->t_crit;
    c->p_max_t = c->p_max_p = c->p_crit;
    c->rho_max_t = c->rho_max_p = c->rho_crit;
    SaturationLine line =
        MaxwellLine(model, tpf_helmholtz_maxwell_residual, c->t_crit, c->p_crit, c->rho_crit, omega, t_min);
    const int n = line.Size();
    const int t = tpf_sat_build_t_curves(c, n, line.T.data(), line.p.data(), line.p.data(), line.liquid.data(),
                                         line.vapour.data());
    const int p = tpf_sat_build_p_curves(c, n, line.p.data(), line.T.data(), line.T.data(), line.liquid.data(),
                                         line.vapour.data());
    if (t == 2 || p == 2) SystemExit(1);
}

// ---- built-in curves of the blends and air ----

namespace {

struct CriticalRow {
    int code;
    double T, p, rho;
};

constexpr CriticalRow kPseudoPureCritical[] = {
    {23, 345.27, 3734800.0, 482.162772},     {24, 359.345, 4631703.05354, 453.430936},
    {25, 344.494, 4901200.0, 459.0300696},   {26, 343.765, 3704900.0, 490.7370688},
    {39, 132.6312, 3785020.0, 302.622436},
};

void NoTables(int code) { VexFprintf(stderr, "\nNo built-in saturation curves for two-phase fluid code %d\n", code); }

}  // namespace

const TpfSaturationTable* tpf_pseudo_pure_table(int code, int pressure_rows) {
    for (int i = 0; i < TpfPseudoPureTableCount; ++i) {
        const TpfSaturationTable& t = TpfPseudoPureTables[i];
        if (t.code == code && t.pressure_rows == pressure_rows && t.rows > 0) return &t;
    }
    return nullptr;
}

bool tpf_pseudo_pure_critical_point(int code, double* T, double* p, double* rho) {
    for (const CriticalRow& r : kPseudoPureCritical) {
        if (r.code != code) continue;
        *T = r.T;
        *p = r.p;
        *rho = r.rho;
        return true;
    }
    return false;
}

int tpf_pseudo_pure_curves(int code, SaturationCurves* c) {
    double tc = 0.0, pc = 0.0, rhoc = 0.0;
    const TpfSaturationTable* byT = tpf_pseudo_pure_table(code, 0);
    const TpfSaturationTable* byP = tpf_pseudo_pure_table(code, 1);
    if (!tpf_pseudo_pure_critical_point(code, &tc, &pc, &rhoc) || byT == nullptr || byP == nullptr) {
        NoTables(code);
        return 2;
    }
    // The lists run down from the critical point.
    auto lists = [](const TpfSaturationTable* t, double head[5]) {
        std::vector<std::vector<double>> columns(5);
        for (int k = 0; k < 5; ++k) {
            columns[k].reserve(static_cast<std::size_t>(t->rows) + 1);
            columns[k].push_back(head[k]);
        }
        for (int r = t->rows - 1; r >= 0; --r)
            for (int k = 0; k < 5; ++k) columns[k].push_back(t->data[r][k]);
        return columns;
    };
    double headT[5] = {tc, pc, pc, rhoc, rhoc};
    auto T = lists(byT, headT);
    c->t_max_t = tc;
    c->p_max_t = pc;
    c->rho_max_t = rhoc;
    const int nT = byT->rows + 1;
    int status = tpf_sat_build_t_curves(c, nT, T[0].data(), T[1].data(), T[2].data(), T[3].data(), T[4].data());
    status = std::max(status, tpf_sat_build_two_phase_rule(c, nT, T[0].data(), T[1].data(), T[2].data(), T[3].data(),
                                                           T[4].data()));
    double headP[5] = {pc, tc, tc, rhoc, rhoc};
    auto P = lists(byP, headP);
    c->t_max_p = tc;
    c->p_max_p = pc;
    c->rho_max_p = rhoc;
    status = std::max(status, tpf_sat_build_p_curves(c, byP->rows + 1, P[0].data(), P[1].data(), P[2].data(),
                                                     P[3].data(), P[4].data()));
    return status;
}

const TpfSaturationTable* tpf_blend_table(int code, int pressure_rows) {
    for (int i = 0; i < TpfBlendTableCount; ++i) {
        const TpfSaturationTable& t = TpfBlendTables[i];
        if (t.code == code && t.pressure_rows == pressure_rows && t.rows > 0) return &t;
    }
    return nullptr;
}

namespace {

// The end of each blend's tables: the highest temperature of the temperature table and the
// highest pressure of the pressure table, each as (T [K], p [Pa], rho [kg/m3]).
struct BlendEnd {
    int code;
    double byT[3];
    double byP[3];
};

constexpr BlendEnd kBlendEnds[] = {
    {24, {359.343894664, 4630973.817777, 452.098946374}, {359.236218648, 4640141.66203, 498.264873181}},
    {25, {344.493672442, 4901243.9203, 463.079744525}, {344.493621645, 4901249.29918, 463.807121114}},
    {476, {358.86564668, 4310127.20718, 441.205728885}, {358.740587379, 4321451.82436, 477.54889206}},
    {548, {377.624762496, 3822163.13938, 483.765968304}, {377.620920714, 3822452.88962, 497.228865644}},
    {552, {350.247669415, 5220256.78427, 444.653724728}, {350.242998329, 5220889.32149, 453.288089083}},
    {802, {358.803009733, 4641088.61853, 463.107023924}, {358.601069273, 4659965.63094, 478.495507591}},
};

const BlendEnd* FindBlendEnd(int code) {
    for (const BlendEnd& e : kBlendEnds)
        if (e.code == code) return &e;
    return nullptr;
}

// The table's rows ascending, then the end point with bubble and dew values equal.
std::vector<std::vector<double>> BlendLists(const TpfSaturationTable* t, const double tail[5]) {
    std::vector<std::vector<double>> columns(5);
    for (int k = 0; k < 5; ++k) {
        columns[k].reserve(static_cast<std::size_t>(t->rows) + 1);
        for (int r = 0; r < t->rows; ++r) columns[k].push_back(t->data[r][k]);
        columns[k].push_back(tail[k]);
    }
    return columns;
}

}  // namespace

bool tpf_blend_end_point(int code, int pressure_rows, double* T, double* p, double* rho) {
    const BlendEnd* e = FindBlendEnd(code);
    if (e == nullptr) return false;
    const double* v = pressure_rows ? e->byP : e->byT;
    *T = v[0];
    *p = v[1];
    *rho = v[2];
    return true;
}

void tpf_blend_curves_t(int code, SaturationCurves* c) {
    const TpfSaturationTable* t = tpf_blend_table(code, 0);
    double T = 0.0, p = 0.0, rho = 0.0;
    if (t == nullptr || !tpf_blend_end_point(code, 0, &T, &p, &rho)) {
        NoTables(code);
        SystemExit(1);
        return;
    }
    c->t_max_t = T;
    c->p_max_t = p;
    c->rho_max_t = rho;
    const double tail[5] = {T, p, p, rho, rho};
    auto L = BlendLists(t, tail);
    const int n = t->rows + 1;
    int status = tpf_sat_build_t_curves(c, n, L[0].data(), L[1].data(), L[2].data(), L[3].data(), L[4].data());
    status = std::max(status,
                      tpf_sat_build_two_phase_rule(c, n, L[0].data(), L[1].data(), L[2].data(), L[3].data(), L[4].data()));
    if (status == 2) SystemExit(1);
}

void tpf_blend_curves_p(int code, SaturationCurves* c) {
    const TpfSaturationTable* t = tpf_blend_table(code, 1);
    double T = 0.0, p = 0.0, rho = 0.0;
    if (t == nullptr || !tpf_blend_end_point(code, 1, &T, &p, &rho)) {
        NoTables(code);
        SystemExit(1);
        return;
    }
    c->t_max_p = T;
    c->p_max_p = p;
    c->rho_max_p = rho;
    const double tail[5] = {p, T, T, rho, rho};
    auto L = BlendLists(t, tail);
    const int status =
        tpf_sat_build_p_curves(c, t->rows + 1, L[0].data(), L[1].data(), L[2].data(), L[3].data(), L[4].data());
    if (status == 2) SystemExit(1);
}
