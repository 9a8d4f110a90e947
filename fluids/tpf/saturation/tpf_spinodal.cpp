// Spinodals and phase densities of mixtures. Below its top an isotherm of the mixture model
// has a vapour spinodal (the first density where (dp/drho)_T = 0, a local maximum of pressure)
// and a liquid spinodal (the last one, a local minimum); between them the isotherm is unstable.
// The feed's two spinodals are traced over temperature into splines, which bound the root of
// the requested kind in the density solves of the phase-envelope construction.
#include "fluids/tpf/saturation/tpf_spinodal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/nonlinear/nonlinear_solvers.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"

namespace {

// Gas constant of the mixture model, used only in the ideal-gas and critical-estimate starting
// densities of tpf_phase_density_pt.
constexpr double R = kTpfMixR;
// Capacity of the temporary table that tpf_spinodal_for_composition builds when a composition
// differs from the feed and no cached spinodal density can be refined.
constexpr int kFeedCapacity = 3000;

TpfSpinodalWork Work(TpfFluid* f, const double* w, double T, double p = 0.0) { return {f, w, T, p}; }

double Dpdrho(TpfFluid* f, const double* w, double rho, double T) { return tpf_mix_x_dpdrho(f, w, rho, T); }

double SplineValue(int handle, double x) {
    double out = 0.0;
    spleval(&handle, &x, &out);
    return out;
}

// Compares each component against the fluid's own mole fractions within 1e-6; a match lets the
// feed's spinodal table be read directly instead of solving.
bool SameComposition(const TpfFluid* f, const double* w) {
    for (int i = 0; i < f->component_count; ++i)
        if (std::fabs(w[i] - f->mole_fractions[i]) > 1e-6) return false;
    return true;
}

// A liquid root must lie at or above the spinodal density and a vapour root at or below it: with
// rhoSp = 5, a density of 6 passes as liquid and fails as vapour.
bool OnSide(int type, double rho, double rhoSp) { return type == kTpfLiquidRoot ? rho >= rhoSp : rho <= rhoSp; }

// Newton on the density with the pressure residual: 1 converged.
bool PressureNewton(TpfFluid* f, const double* w, double p, double T, double* rho) {
    // The Jacobian is the 1000-scaled slope, matching the 1000-scaled pressure residual; a
    // converged but non-finite or non-positive density counts as failure and leaves *rho
    // untouched.
    TpfSpinodalWork work = Work(f, w, T, p);
    double x = *rho, ftol = 1e-9, xtol = 1e-9;
    int n = 1, maxit = 400, converged = 0, verbose = 0;
    ndnr(&x, &n, tpf_pressure_residual, tpf_pressure_slope_jacobian, &work, &ftol, &xtol, &maxit, &converged, nullptr,
         &verbose);
    if (converged != 1 || !std::isfinite(x) || x <= 0.0) return false;
    *rho = x;
    return true;
}

// Regula falsi on [a, b] for p(rho) x 1000 = p; returns the last iterate.
double RegulaFalsi(TpfFluid* f, const double* w, double p, double T, double a, double b, double fa, double fb) {
    // Keeps a sign change by replacing the endpoint whose residual has the same sign as the new
    // iterate; it stops at |residual| < 1e-5 or after 1000 steps and returns the last iterate
    // either way, so the caller checks finiteness and side.
    double x = a;
    for (int k = 0; k < 1000; ++k) {
        x = b - fb * (b - a) / (fb - fa);
        const double fx = 1000.0 * tpf_mix_x_pressure(f, w, x, T) - p;
        if (std::fabs(fx) < 1e-5) break;
        if ((fx < 0.0) == (fa < 0.0)) {
            a = x;
            fa = fx;
        } else {
            b = x;
            fb = fx;
        }
    }
    return x;
}

// The bracketing fallback of the density solve: 0 and rho set, or 1.
int Bracket(TpfFluid* f, int type, const double* w, double p, double T, double rhoSp, double* rho) {
    // Same scaling as tpf_pressure_residual, so p is in 1000 times the model's pressure units.
    auto g = [&](double r) { return 1000.0 * tpf_mix_x_pressure(f, w, r, T) - p; };
    double a = 0.0, b = 0.0;
    // The vapour root is bracketed between a near-zero density and the spinodal, and needs a sign
    // change across that interval.
    if (type == kTpfVaporRoot) {
        a = 1e-10;
        b = rhoSp;
        if (!(b > a) || g(a) * g(b) > 0.0) return 1;
    } else {
        a = rhoSp;
        // The liquid bracket starts at the spinodal and moves its upper end up by 5 at most 11
        // times until the pressure exceeds p, dragging the lower end along; with rhoSp = 10 and
        // rho_max = 8, b runs 15, 20, and so on up to 70.
        b = f->rho_max > rhoSp ? f->rho_max : rhoSp + 5.0;
        int raised = 0;
        while (g(b) <= 0.0 && raised < 11) {
            a = b;
            b += 5.0;
            ++raised;
        }
        // Requires g(a) <= 0 < g(b) after the raising; otherwise no root of the liquid kind is
        // bracketed.
        if (g(b) <= 0.0 || g(a) > 0.0) return 1;
    }
    const double x = RegulaFalsi(f, w, p, T, a, b, g(a), g(b));
    // A regula falsi result that drifted across the spinodal is not a root of the requested kind.
    if (!std::isfinite(x) || !OnSide(type, x, rhoSp)) return 1;
    *rho = x;
    return 0;
}

// A bare mixture of database fluids at mass fractions (the self-tests' R32/R125); null when
// a component or the record cannot be set up.
struct BareMixture {
    // Owns the record, so every early return of SetUpBare leaves a partly built fluid to be
    // cleared and freed by the destructor.
    TpfFluid* f = nullptr;
    ~BareMixture() {
        if (f == nullptr) return;
        tpf_fluid_clear(f);
        VexFree(f);
    }
};

bool SetUpBare(BareMixture& m, const std::vector<int>& codes, const std::vector<double>& mass) {
    m.f = tpf_fluid_new();
    if (m.f == nullptr) return false;
    TpfFluid* f = m.f;
    const int n = static_cast<int>(codes.size());
    f->mole_fractions = static_cast<double*>(VexCalloc(static_cast<std::size_t>(n), sizeof(double)));
    if (f->mole_fractions == nullptr) return false;
    for (int i = 0; i < n; ++i) {
        f->components[i] = tpf_fluid_new();
        if (f->components[i] == nullptr) return false;
        // The count is raised before the component is initialised, so a failure in
        // tpf_init_pure_fluid leaves that component counted in the record.
        f->component_count = i + 1;
        if (tpf_init_pure_fluid(f->components[i], codes[i], tpf_default_model_code(codes[i])) != 0) return false;
        tpf_fluid_name(codes[i], f->components[i]->name);
    }
    // The mass fractions are copied because the conversion takes a mutable pointer.
    std::vector<double> w = mass;
    tpf_mix_mole_fractions(f, w.data());
    f->model_kind = kTpfModelMixture;
    f->molar_mass = tpf_mix_molar_mass(f, f->mole_fractions);
    f->molar_mass_g = 1000.0 * f->molar_mass;
    f->mixture_model = tpf_mix_build(f);
    if (f->mixture_model == nullptr) return false;
    tpf_mixture_limits(f);
    // The estimated critical point is stored on the record; tpf_phase_root_type later compares
    // densities with rho_crit.
    tpf_mix_critical_estimate(f, f->mole_fractions, &f->t_crit, &f->rho_crit);
    return true;
}

// Builds codes 9 and 11 at equal mass fractions and checks three densities at 293 K: the first two
// must not be accepted as the spinodal of the kind, the third must be; each result goes to stderr.
void SelfTest(bool liquid) {
    BareMixture m;
    if (!SetUpBare(m, {9, 11}, {0.5, 0.5})) return;
    TpfFluid* f = m.f;
    const double T = 293.0;
    const char* what = liquid ? "Liquid spinodal" : "Vapor spinodal";
    const char* names[3] = {"is local extremum", liquid ? "is last extremum" : "is first extremum",
                            "is true spinodal"};
    const double densities[3] = {liquid ? 6.5 : 3.5, liquid ? 8.924477471032 : 5.4985808991422,
                                 liquid ? 13.2663249410493 : 1.78179913224343};
    for (int k = 0; k < 3; ++k) {
        const int result = liquid ? tpf_liquid_spinodal_test(f, f->mole_fractions, T, densities[k])
                                  : tpf_vapor_spinodal_test(f, f->mole_fractions, T, densities[k]);
        const bool failed = k < 2 ? result == kTpfSpinodalFound : result == kTpfSpinodalRejected;
        VexFprintf(stderr, "\n'%s' TEST '%s' %s:\n", what, names[k], failed ? "FAILED" : "SUCCEEDED");
    }
}

}  // namespace

// ---- callbacks ----

void tpf_spinodal_residual(double* x, int*, void* work, double* f, int* status) {
    // A spinodal is a zero of (dp/drho)_T at the work's temperature.
    auto* w = static_cast<TpfSpinodalWork*>(work);
    f[0] = Dpdrho(w->fluid, w->w, x[0], w->T);
    *status = 1;
}

// Analytic derivative of the spinodal residual, so the Newton step uses the curvature of the
// isotherm.
void tpf_spinodal_jacobian(double* x, int*, void* work, double* J, int* status) {
    auto* w = static_cast<TpfSpinodalWork*>(work);
    J[0] = tpf_mix_x_d2pdrho2(w->fluid, w->w, x[0], w->T);
    *status = 1;
}

// Unknowns are x = (T, rho); both the slope and the curvature vanish at the top of the spinodals.
void tpf_spinodal_critical_residual(double* x, int*, void* work, double* f, int* status) {
    auto* w = static_cast<TpfSpinodalWork*>(work);
    f[0] = Dpdrho(w->fluid, w->w, x[1], x[0]);
    f[1] = tpf_mix_x_d2pdrho2(w->fluid, w->w, x[1], x[0]);
    *status = 1;
}

// The pressure is multiplied by 1000 before it is compared with the work's p, so p carries 1000
// times the model's pressure units.
void tpf_pressure_residual(double* x, int*, void* work, double* f, int* status) {
    auto* w = static_cast<TpfSpinodalWork*>(work);
    f[0] = 1000.0 * tpf_mix_x_pressure(w->fluid, w->w, x[0], w->T) - w->p;
    *status = 1;
}

void tpf_pressure_slope_jacobian(double* x, int*, void* work, double* J, int* status) {
    auto* w = static_cast<TpfSpinodalWork*>(work);
    J[0] = 1000.0 * Dpdrho(w->fluid, w->w, x[0], w->T);
    *status = 1;
}

// ---- table ----

SpinodalTable* tpf_spinodal_new(TpfFluid*, int capacity) {
    // The arrays hold at least one element even for a non-positive capacity; count keeps the
    // requested capacity until tpf_spinodal_build overwrites it with the number of points stored,
    // and the -1 values mark a table with no top and no splines.
    auto* t = static_cast<SpinodalTable*>(VexCalloc(1, sizeof(SpinodalTable)));
    if (t == nullptr) {
        AllocFailure("tpf_spinodal_new");
        return nullptr;
    }
    const std::size_t n = static_cast<std::size_t>(std::max(capacity, 1));
    t->rho_liquid = static_cast<double*>(VexCalloc(n, sizeof(double)));
    t->rho_vapor = static_cast<double*>(VexCalloc(n, sizeof(double)));
    t->t = static_cast<double*>(VexCalloc(n, sizeof(double)));
    t->count = capacity;
    t->t_top = -1.0;
    t->spl_liquid = t->spl_vapor = -1;
    t->above_top = -1;
    if (t->rho_liquid == nullptr || t->rho_vapor == nullptr || t->t == nullptr) {
        // tpf_spinodal_free releases only the arrays and splines, so the table record itself is
        // freed separately.
        tpf_spinodal_free(t);
        VexFree(t);
        AllocFailure("tpf_spinodal_new");
        return nullptr;
    }
    return t;
}

// Leaves the table record to its owner; pointers are nulled and spline handles reset to -1 so the
// record no longer refers to released data.
void tpf_spinodal_free(SpinodalTable* t) {
    if (t == nullptr) return;
    VexFree(t->rho_liquid);
    VexFree(t->rho_vapor);
    VexFree(t->t);
    t->rho_liquid = t->rho_vapor = t->t = nullptr;
    // The splines live in the run's spline table; nothing reads them once the table is gone.
    if (t->spl_liquid >= 0) splfree(&t->spl_liquid);
    if (t->spl_vapor >= 0) splfree(&t->spl_vapor);
    t->spl_liquid = t->spl_vapor = -1;
}

// ---- spinodal points ----

int tpf_spinodal_critical_point(TpfFluid* f, const double* w, double* T, double* rho) {
    // Newton on both derivatives from the model's critical estimate; on failure both outputs are
    // -1 and 1 is returned.
    double tc = 0.0, rc = 0.0;
    tpf_mix_critical_estimate(f, const_cast<double*>(w), &tc, &rc);
    TpfSpinodalWork work = Work(f, w, tc);
    double x[2] = {tc, rc}, ftol = 1e-6, xtol = 1e-7;
    int n = 2, maxit = 400, converged = 0, verbose = 0;
    ndnr(x, &n, tpf_spinodal_critical_residual, nullptr, &work, &ftol, &xtol, &maxit, &converged, nullptr, &verbose);
    if (converged != 1 || !std::isfinite(x[0]) || !std::isfinite(x[1]) || x[0] <= 0.0 || x[1] <= 0.0) {
        *T = -1.0;
        *rho = -1.0;
        return 1;
    }
    *T = x[0];
    *rho = x[1];
    return 0;
}

// Newton from the caller's density; a failure returns 1 and leaves *rho as it was, so callers can
// try another start.
int tpf_spinodal_density(TpfFluid* f, const double* w, double T, double* rho) {
    TpfSpinodalWork work = Work(f, w, T);
    double x = *rho, ftol = 1e-9, xtol = 1e-9;
    int n = 1, maxit = 400, converged = 0, verbose = 0;
    ndnr(&x, &n, tpf_spinodal_residual, tpf_spinodal_jacobian, &work, &ftol, &xtol, &maxit, &converged, nullptr,
         &verbose);
    if (converged != 1 || !std::isfinite(x) || x <= 0.0) return 1;
    *rho = x;
    return 0;
}

// A liquid spinodal is a pressure minimum and needs positive curvature, a vapour one a maximum and
// needs negative curvature; this keeps the solve from jumping to the other branch.
int tpf_spinodal_density_checked(TpfFluid* f, int type, const double* w, double T, double* rho) {
    double x = *rho;
    if (tpf_spinodal_density(f, w, T, &x) != 0) return 1;
    const double curvature = tpf_mix_x_d2pdrho2(f, w, x, T);
    if (type == kTpfLiquidRoot ? !(curvature > 0.0) : !(curvature < 0.0)) return 1;
    *rho = x;
    return 0;
}

// Checks 9999 log-spaced densities from a to b (the first point skipped); any slope below -1e-9
// means an unstable stretch lies in the range, so the candidate is not the outermost extremum of
// its kind.
int tpf_spinodal_scan(TpfFluid* f, const double* w, double T, double a, double b) {
    std::vector<double> grid(10000);
    tpf_log_grid(10000, a, b, grid.data());
    for (int i = 1; i < 10000; ++i)
        if (Dpdrho(f, w, grid[i], T) < -1e-9) return kTpfSpinodalRejected;
    return kTpfSpinodalFound;
}

// The vapour spinodal must be stationary within 1e-5 and have no falling pressure between 1e-10
// and itself, making it the first extremum.
int tpf_vapor_spinodal_test(TpfFluid* f, const double* w, double T, double rho) {
    if (!(std::fabs(Dpdrho(f, w, rho, T)) <= 1e-5)) return kTpfSpinodalRejected;
    return tpf_spinodal_scan(f, w, T, 1e-10, rho);
}

// The liquid spinodal must have no falling pressure above it up to rho_max, or up to twice its
// density when it already lies at or beyond rho_max.
int tpf_liquid_spinodal_test(TpfFluid* f, const double* w, double T, double rho) {
    if (!(std::fabs(Dpdrho(f, w, rho, T)) <= 1e-5)) return kTpfSpinodalRejected;
    return tpf_spinodal_scan(f, w, T, rho, rho < f->rho_max ? f->rho_max : 2.0 * rho);
}

// Traces both spinodals from 0.7 times the estimated critical temperature (245 K for an estimate
// of 350 K) down and up, writes them in ascending temperature, and returns 1 when no start pair is
// found or a spline fails.
int tpf_spinodal_build(TpfFluid* f, const double* w, SpinodalTable* table) {
    double tsc = -1.0, rsc = -1.0;
    const bool top = tpf_spinodal_critical_point(f, w, &tsc, &rsc) == 0;
    double tc = 0.0, rc = 0.0;
    tpf_mix_critical_estimate(f, const_cast<double*>(w), &tc, &rc);
    const double ta = 0.7 * tc;
    // The start pair.
    double liquidStart = 15.0, vaporStart = 0.001, rl = 0.0, rv = 0.0;
    bool liquidOk = false, vaporOk = false;
    // At most 20 attempts: the liquid start rises by 1 from 15 and the build gives up once it
    // reaches rho_max; the vapour start falls tenfold from 0.001.
    for (int attempt = 0; attempt < 20 && !(liquidOk && vaporOk); ++attempt) {
        if (!liquidOk) {
            rl = liquidStart;
            liquidOk = tpf_spinodal_density(f, w, ta, &rl) == 0 &&
                       tpf_liquid_spinodal_test(f, w, ta, rl) == kTpfSpinodalFound;
            if (!liquidOk) {
                liquidStart += 1.0;
                if (liquidStart >= f->rho_max) return 1;
            }
        }
        if (!vaporOk) {
            rv = vaporStart;
            vaporOk = tpf_spinodal_density(f, w, ta, &rv) == 0 &&
                      tpf_vapor_spinodal_test(f, w, ta, rv) == kTpfSpinodalFound;
            if (!vaporOk) vaporStart /= 10.0;
        }
    }
    if (!(liquidOk && vaporOk)) return 1;
    struct Point {
        double t, l, v;
    };
    // From the previous densities; a liquid spinodal must keep its curvature, a vapour one its.
    auto solve = [&](double T, double& l, double& v) {
        // Both densities are committed only when both solves pass their curvature checks, so l and
        // v always stay a consistent pair.
        double a = l, b = v;
        if (tpf_spinodal_density_checked(f, kTpfLiquidRoot, w, T, &a) != 0) return false;
        if (tpf_spinodal_density_checked(f, kTpfVaporRoot, w, T, &b) != 0) return false;
        l = a;
        v = b;
        return true;
    };
    // The downward trace tries steps of 2, 0.2, 0.02, 0.002 and 0.0002 K from the last point and
    // stops at 1000 points, below 1 K, at a vapour density of 1e-10 or when all five steps fail.
    std::vector<Point> down{{ta, rl, rv}}, up;
    while (static_cast<int>(down.size()) < 1000) {
        const Point last = down.back();
        double step = 2.0, l = last.l, v = last.v, T = last.t;
        bool solved = false;
        for (int tries = 0; tries < 5 && !solved; ++tries) {
            T = last.t - step;
            l = last.l;
            v = last.v;
            solved = T > 0.0 && solve(T, l, v);
            if (!solved) step /= 10.0;
        }
        if (!solved) break;
        down.push_back({T, l, v});
        if (T < 1.0 || v <= 1e-10) break;
    }
    // The upward trace restarts each point with a 1 K step, divided by ten on failure and, when a
    // top was found, until base + step stays below it; a step under 1e-4 ends the trace.
    double base = ta, l = rl, v = rv;
    while (static_cast<int>(up.size()) < 1000) {
        double step = 1.0;
        bool solved = false;
        while (!solved) {
            if (top)
                while (base + step >= tsc && step >= 1e-4) step /= 10.0;
            if (step < 1e-4) break;
            double a = l, b = v;
            solved = solve(base + step, a, b);
            if (solved) {
                base += step;
                l = a;
                v = b;
            } else {
                step /= 10.0;
            }
        }
        if (!solved) break;
        up.push_back({base, l, v});
    }
    int n = 0;
    // Points beyond the table's capacity are dropped silently.
    auto put = [&](const Point& p) {
        if (n >= table->count) return;
        table->t[n] = p.t;
        table->rho_liquid[n] = p.l;
        table->rho_vapor[n] = p.v;
        ++n;
    };
    // The downward points are written in reverse so temperatures ascend: lowest first through ta,
    // then the upward points, then the top with equal liquid and vapour densities.
    for (auto it = down.rbegin(); it != down.rend(); ++it) put(*it);
    for (const Point& p : up) put(p);
    if (top) put({tsc, rsc, rsc});
    // From here count is the number of stored points, not the capacity.
    table->count = n;
    // The highest stored temperature; the density lookups clamp to it and flag anything hotter as
    // above the top.
    table->t_top = table->t[n - 1];
    table->spl_liquid = tpf_spline_1d(n, table->t, table->rho_liquid, "(liquid) DmolL=f(tSpinoK)");
    table->spl_vapor = tpf_spline_1d(n, table->t, table->rho_vapor, "(vapor) DmolL=f(tSpinoK)");
    return table->spl_liquid < 0 || table->spl_vapor < 0 ? 1 : 0;
}

// Sets *above when T is past the table's top, evaluates the spline at the clamped temperature and
// floors the result at 1e-12.
double tpf_spinodal_liquid_density(SpinodalTable* t, double T, int* above) {
    *above = T > t->t_top ? 1 : 0;
    return std::max(SplineValue(t->spl_liquid, std::min(T, t->t_top)), 1e-12);
}

double tpf_spinodal_vapor_density(SpinodalTable* t, double T, int* above) {
    *above = T > t->t_top ? 1 : 0;
    return std::max(SplineValue(t->spl_vapor, std::min(T, t->t_top)), 1e-12);
}

// For the feed's composition the table answers directly; for another one it refines a start of the
// requested kind, recognises temperatures above that composition's top, and as a last resort
// traces a table of its own; the result is cached per kind for the next call.
int tpf_spinodal_for_composition(TpfFluid* f, SpinodalTable* table, int type, const double* w, double T,
                                 double* rho_sp, double* p_sp, int* above) {
    const bool liquid = type == kTpfLiquidRoot;
    auto fromTable = [&](SpinodalTable* t, int* flag) {
        return liquid ? tpf_spinodal_liquid_density(t, T, flag) : tpf_spinodal_vapor_density(t, T, flag);
    };
    if (SameComposition(f, w)) {
        *rho_sp = fromTable(table, above);
        *p_sp = 1000.0 * tpf_mix_x_pressure(f, w, *rho_sp, T);
        return 0;
    }
    int ignored = 0;
    const double start = fromTable(table, &ignored);
    bool done = false;
    // above_top is -1 unless the previous call for a foreign composition was above its top; then
    // the table's density is tried first as a start.
    if (table->above_top == -1) {
        double rho = start;
        if (tpf_spinodal_density_checked(f, type, w, T, &rho) == 0) {
            *rho_sp = rho;
            *above = 0;
            done = true;
        }
    }
    if (!done) {
        double tsc = -1.0, rsc = -1.0;
        const bool found = tpf_spinodal_critical_point(f, w, &tsc, &rsc) == 0;
        if (found && tsc > 0.0 && T >= tsc) {
            // Above this composition's top only the above flag matters; the start serves.
            *above = 1;
            table->above_top = 1;
            table->last_liquid = table->last_vapor = start;
            *rho_sp = start;
        } else {
            *above = 0;
            table->above_top = -1;
            // The density cached by the previous call is the start; a non-positive cache, as after
            // allocation, goes straight to building a table for this composition.
            double rho = liquid ? table->last_liquid : table->last_vapor;
            if (!(rho > 0.0) || tpf_spinodal_density_checked(f, type, w, T, &rho) != 0) {
                SpinodalTable* own = tpf_spinodal_new(f, kFeedCapacity);
                if (own == nullptr) return 1;
                const int status = tpf_spinodal_build(f, w, own);
                int flag = 0;
                if (status == 0) rho = fromTable(own, &flag);
                tpf_spinodal_free(own);
                VexFree(own);
                if (status != 0) return 1;
            }
            *rho_sp = rho;
        }
    }
    (liquid ? table->last_liquid : table->last_vapor) = *rho_sp;
    *p_sp = 1000.0 * tpf_mix_x_pressure(f, w, *rho_sp, T);
    return 0;
}

// ---- densities of a kind ----

int tpf_phase_density_pt(TpfFluid* f, SpinodalTable* table, int type, const double* w, double p, double T,
                         double* rho) {
    // Only the two root kinds are accepted; any other type returns 1.
    if (type != kTpfLiquidRoot && type != kTpfVaporRoot) return 1;
    double rhoSp = 0.0, pSp = 0.0;
    int above = 0;
    if (tpf_spinodal_for_composition(f, table, type, w, T, &rhoSp, &pSp, &above) != 0) return 1;
    // Below the spinodal pressure an isotherm under its top has no liquid root and returns 1;
    // above the top the request switches to the vapour kind, and likewise the other way round.
    if (type == kTpfLiquidRoot && p < pSp) {
        if (above != 1) return 1;
        type = kTpfVaporRoot;
    } else if (type == kTpfVaporRoot && p > pSp) {
        if (above != 1) return 1;
        type = kTpfLiquidRoot;
    }
    // Above the top the spinodal density is only a start: it bounds nothing.
    auto side = [&](double r) { return above == 1 || OnSide(type, r, rhoSp); };
    // Starting densities: the liquid one from the critical estimate, rho = pc / (R tc zc^(1 + |1 -
    // T/tc|^(2/7))), which gives rho = rc at T = tc; the vapour one from the ideal gas; either is
    // skipped when it lies on the wrong side of the spinodal.
    auto computed = [&](bool* skip) {
        double r = 0.0;
        if (type == kTpfLiquidRoot) {
            double tc = 0.0, rc = 0.0;
            tpf_mix_critical_estimate(f, const_cast<double*>(w), &tc, &rc);
            const double pc = tpf_mix_x_pressure(f, w, rc, tc);
            const double zc = pc / (rc * R * tc);
            r = pc / (R * tc * std::pow(zc, 1.0 + std::pow(std::fabs(1.0 - T / tc), 2.0 / 7.0)));
            *skip = !side(r);
        } else {
            r = std::max(p / 1000.0 / (R * T), 1e-12);
            *skip = !side(r);
        }
        return r;
    };
    bool computedTried = false, skip = false;
    double start = *rho;
    // The caller's density is used as the start only when it is at least 1e-12 and on the right
    // side of the spinodal.
    if (!(start >= 1e-12 && side(start))) {
        start = computed(&skip);
        computedTried = true;
    }
    if (!skip) {
        double r = start;
        if (PressureNewton(f, w, p, T, &r) && side(r)) {
            *rho = r;
            return 0;
        }
        // When the caller's start failed, the computed start gets one Newton attempt of its own.
        if (!computedTried) {
            r = computed(&skip);
            if (!skip && PressureNewton(f, w, p, T, &r) && side(r)) {
                *rho = r;
                return 0;
            }
        }
    }
    // Above the top there is no spinodal to bracket against, so the bracketing fallback is not
    // tried.
    if (above == 1) return 1;
    return Bracket(f, type, w, p, T, rhoSp, rho);
}

int tpf_phase_density_with_fallback(TpfFluid* f, SpinodalTable* table, int* type, const double* w, double p,
                                    double T, double* rho) {
    // The pressure is scaled by 1000 to match the residuals; on failure the other kind is tried,
    // and the root type is reclassified from whatever density *rho then holds, even when both
    // attempts failed.
    int status = tpf_phase_density_pt(f, table, *type, w, 1000.0 * p, T, rho);
    if (status != 0) {
        const int other = *type == kTpfLiquidRoot ? kTpfVaporRoot : kTpfLiquidRoot;
        status = tpf_phase_density_pt(f, table, other, w, 1000.0 * p, T, rho);
    }
    tpf_phase_root_type(f, w, T, *rho, type);
    return status;
}

// Densities beyond twice or under half the critical density are classified outright; between them
// the value 2 - rho ((d2p/drhodT)/(dp/dT) - (d2p/drho2)/(dp/drho)) at or below 1 means vapour, and
// a zero first derivative or a value above 1 means liquid.
void tpf_phase_root_type(TpfFluid* f, const double* w, double T, double rho, int* type) {
    if (rho > 2.0 * f->rho_crit) {
        *type = kTpfLiquidRoot;
        return;
    }
    if (rho < 0.5 * f->rho_crit) {
        *type = kTpfVaporRoot;
        return;
    }
    const double pt = tpf_mix_x_dpdt(f, w, rho, T), pr = Dpdrho(f, w, rho, T);
    if (pt != 0.0 && pr != 0.0) {
        const double pi = 2.0 - rho * (tpf_mix_x_d2pdrhodt(f, w, rho, T) / pt - tpf_mix_x_d2pdrho2(f, w, rho, T) / pr);
        if (pi <= 1.0) {
            *type = kTpfVaporRoot;
            return;
        }
    }
    *type = kTpfLiquidRoot;
}

// Entry points for the two self-tests, which only print their outcomes.
void tpf_liquid_spinodal_selftest() { SelfTest(true); }
void tpf_vapor_spinodal_selftest() { SelfTest(false); }
