// Isentropic temperatures of nodes and fluids. Each spline value integrates d ln T / dp at
// constant entropy from the start state for an estimate, then solves s(p, T) = s(start)
// exactly in a bracket around it. The solver's residual reads a process-wide scratch node
// and target entropy, set at the start of every build (builds run one at a time).
#include <cmath>
#include <cstdio>
#include <memory>

#include "fluids/thh/thh_definition.h"
#include "fluids/thh/thh_laws.h"
#include "fluids/thh/thh_report.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/nonlinear/nonlinear_solvers.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"

namespace {

ThhNode g_scratch;
double g_scratch_p = kThhPatm, g_scratch_T = 0.0, g_scratch_x = 0.0, g_scratch_xu = 0.0;
double g_target = 0.0;

struct VexDeleter {
    void operator()(double* p) const { VexFree(p); }
};
using Work = std::unique_ptr<double[], VexDeleter>;

Work Allocate(std::size_t count, const char* tag) {
    Work work(static_cast<double*>(VexMalloc(count * sizeof(double))));
    if (!work) thh_alloc_failure(tag);
    return work;
}

// Points the scratch node at (p, T) of a fluid, with the default gas fractions of a
// temporary node copied into process-wide storage.
void ResetScratch(double p, double T, int index) {
    g_scratch_p = p;
    g_scratch_T = T;
    tfinittempnode(&g_scratch, &g_scratch_p, &g_scratch_T, &index);
    g_scratch_x = *g_scratch.x;
    g_scratch_xu = *g_scratch.xu;
    g_scratch.x = &g_scratch_x;
    g_scratch.xu = &g_scratch_xu;
}

// Quiet while a build runs; the previous state comes back however the build ends.
struct QuietBuild {
    int saved = tfgetquiet();
    QuietBuild() { tfsetquiet(1); }
    ~QuietBuild() {
        // Directly on the registry: a destructor run by a stop must not stop again.
        if (ThhFluidRegistry* registry = thh_registry()) registry->quiet = saved;
    }
    QuietBuild(const QuietBuild&) = delete;
    QuietBuild& operator=(const QuietBuild&) = delete;
};

// alpha / (rho cp) on a node, or (alpha / rho - R) / cp inside the release zone where the
// gas or the vapour fraction moves with the pressure.
double Integrand(ThhNode* node, bool release_zone) {
    const double alpha = tfalphanode(node), rho = tfrhonode(node), cp = tfcpnode(node);
    th_fluid* f = node->fluid;
    const double p = *node->p;
    if (!release_zone || f->cavitation_model < 1 || !(f->pvapl < p && p < tfpsatnode(node)))
        return alpha / (rho * cp);
    double R = 0.0;
    const double x = *node->x;
    if (f->cavitation_model == 1) {
        R = tfisencorrfa(node);
    } else {
        if (f->cavitation_model == 3) tfupdatepvap(node->T, &node->fluid_index);
        f = node->fluid;
        if (f->aeration == 3) {
            if (f->pvapl < p && p < f->pvaph)
                R = tfdvapfracdpnode(node) * (1 - x) * (tfsvapnode(node) - tfsliqnode(node));
        } else if (f->pvaph <= p) {
            const double k = f->polytropic_index, e = 1 - 1 / k;
            const double L = k == 1.0 ? std::log(p / f->pref_rho) : (std::pow(p, e) - std::pow(f->pref_rho, e)) / e;
            R = -std::pow(kThhPatm, 1 / k) / (f->gas_density_ref * kThhKelvin) * L * x * tfdreleaseddpnode(node);
        } else {
            R = (tfsvapnode(node) - tfsliqnode(node)) * (1 - x) * tfdvapfracdpnode(node);
        }
    }
    return (alpha / rho - R) / cp;
}

// The isentropic temperature at p_end from the start temperature T_start [degC], given the
// integral of d ln T / dp; the scratch node carries the fractions and the target.
double EstimateAndSolve(double p_end, double T_start, double integral) {
    double T = std::exp(std::min(integral, 100.0)) * (T_start + kThhKelvin) - kThhKelvin;
    g_scratch_p = p_end;
    double lo = T - 5, hi = T + 5;
    double f_lo = tfisentropicresidual(&lo), f_hi = tfisentropicresidual(&hi);
    if ((f_lo < 0 && f_hi < 0) || (f_lo > 0 && f_hi > 0)) {
        lo = T - 10;
        hi = T + 10;
        f_lo = tfisentropicresidual(&lo);
        f_hi = tfisentropicresidual(&hi);
    }
    if ((f_lo >= 0 && f_hi <= 0) || (f_lo <= 0 && f_hi >= 0)) {
        double root = T;
        int maxit = 1000, ok = 0;
        nlsolvb(&lo, &root, &hi, &f_lo, &f_hi, tfisentropicresidual, &maxit, &ok);
        if (ok) T = root;
    }
    return T;
}

// A spline over the grid with zero end conditions and linear extrapolation at every end.
int BuildSpline(int* npts, double** axes, double* values) {
    int dims = 3, indicators[6] = {1, 1, 1, 1, 1, 1}, extrapolation[6] = {1, 1, 1, 1, 1, 1}, lock = 0;
    double ends[6] = {};
    return splinitnd(&dims, npts, axes, values, indicators, ends, extrapolation, &lock);
}

}  // namespace

double tfisentropicresidual(double* T) {
    g_scratch_T = *T;
    g_scratch.T = &g_scratch_T;
    return g_target - tfsnode(&g_scratch);
}

int tfcreate_isentropic_temp_node_(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->user_kind == 1 || f->user_kind == 2 || (f->user_kind == 3 && f->node_isentropic_t != nullptr)) return 0;
    int index = node->fluid_index;
    const char* tag = "tfcreate_isentropic_temp_node_";

    // Gas-fraction axes.
    const int aeration = f->aeration;
    const int N2 = aeration == 1 ? 1 : 10, N3 = aeration == 3 ? 5 : 1;
    const int Np = f->cavitation_model != 0 ? 40 : 20;
    Work pressures = Allocate(Np, tag), xs = Allocate(N2, tag), xus = Allocate(N3, tag);
    Work values = Allocate(static_cast<std::size_t>(Np) * N2 * N3, tag);
    for (int j = 0; j < N2; ++j) xs[j] = aeration == 1 ? *node->x : j / 9000.0;
    for (int k = 0; k < N3; ++k) xus[k] = aeration == 3 ? k * xs[N2 - 1] / 4 : aeration == 1 ? 0.0 : *node->xu;

    // Pressure axis: evenly spaced above pvaph for a plain liquid; otherwise geometric
    // towards pvaph from below (from 0.75 pvapl) and from pvaph up to the limit.
    double pm = f->pmax - 1;
    if (f->cavitation_model == 0) {
        const double low = f->pvaph + 1;
        for (int i = 0; i < 20; ++i) pressures[i] = low + i * (pm - low) / 19;
    } else {
        if (f->cavitation_model == 3) {
            double T = ((f->tmax - 0.01) + (f->tmin + 0.01)) / 2;
            tfupdatepvap(&T, &index);
            f = node->fluid;
        }
        const double b = f->pvaph, a = 0.75 * f->pvapl;
        if (pm <= b) pm = b + 100;
        const double r = std::pow(b / a, 0.05);
        for (int m = 0; m < 20; ++m) pressures[19 - m] = b - (std::pow(r, m + 1) - 1) * a;
        pressures[0] = a;
        const double u = std::pow(pm / b, 1.0 / 19);
        for (int k = 0; k < 20; ++k) pressures[20 + k] = b * std::pow(u, k);
        pressures[39] = pm;
    }

    // Start state and the split of the grid at the start pressure.
    double p_start, T_start, p_s;
    if (tfgetinittemp(&index) == 1) {
        p_start = p_s = f->pref_energy;
        T_start = f->ambt;
    } else {
        p_start = *node->p;
        T_start = *node->T;
        p_s = node->p_own;
    }
    int split = Np;
    if (p_s < pm) {
        for (int i = 0; i < Np; ++i) {
            if (p_s <= pressures[i]) {
                pressures[i] = p_s;
                split = i;
                break;
            }
        }
    }

    {
        QuietBuild quiet;
        const double node_x = *node->x, node_xu = *node->xu;
        Work path = Allocate(Np + 1, tag);
        for (int i = 0; i < Np; ++i) {
            ResetScratch(p_start, T_start, index);
            g_scratch_x = node_x;
            g_scratch_xu = node_xu;
            g_target = tfsnode(&g_scratch);
            // Path in increasing pressure between the grid point and the start pressure.
            int n = 0;
            double direction;
            if (i < split) {
                for (int m = i; m < split; ++m) path[n++] = pressures[m];
                path[n++] = p_s;
                direction = -1;
            } else {
                path[n++] = p_s;
                for (int m = split; m <= i; ++m) path[n++] = pressures[m];
                direction = 1;
            }
            for (int j = 0; j < N2; ++j) {
                for (int k = 0; k < N3; ++k) {
                    g_scratch_x = xs[j];
                    g_scratch_xu = aeration == 3 ? k * xs[j] / 4 : xus[k];
                    double sum = 0.0;
                    for (int m = 0; m < n; ++m) {
                        const double weight = m == 0       ? (path[1] - path[0]) / 2
                                              : m == n - 1 ? (path[m] - path[m - 1]) / 2
                                                           : (path[m + 1] - path[m - 1]) / 2;
                        g_scratch_p = path[m];
                        g_scratch_T = T_start;
                        g_scratch.T = &g_scratch_T;
                        sum += weight * Integrand(&g_scratch, true);
                    }
                    values[i + Np * j + Np * N2 * k] = EstimateAndSolve(pressures[i], T_start, direction * sum);
                }
            }
        }
    }
    int npts[3] = {Np, N2, N3};
    double* axes[3] = {pressures.get(), xs.get(), xus.get()};
    const int handle = BuildSpline(npts, axes, values.get());
    if (handle == -1) {
        VexFprintf(stderr, "Error while creating spline for isentropic temperature\n");
        VexFprintf(stderr, "Check pressure ranges.\n");
        return 2;
    }
    node->isentropic_spline = handle;
    return 0;
}

double tfisentropictnode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->node_isentropic_t != nullptr) return f->node_isentropic_t(node);
    if (node->isentropic_spline == -1) tfcreate_isentropic_temp_node_(node);
    // A node whose spline could not be built keeps its temperature.
    if (node->isentropic_spline == -1) return *node->T;
    double x[3] = {*node->p, *node->x, *node->xu};
    double value = *node->T;
    int handle = node->isentropic_spline;
    spleval(&handle, x, &value);
    return value;
}

int tfcreate_isentropic_temp_spline_(int* index) {
    const char* tag = "tfcreate_isentropic_temp_spline_";
    ResetScratch(kThhPatm, 0.0, *index);
    double local_p = kThhPatm, local_T = 0.0;
    ThhNode local;
    tfinittempnode(&local, &local_p, &local_T, index);
    th_fluid* f = local.fluid;
    if (f->cavitation_model == 3) {
        double zero = 0.0;
        tfupdatepvap(&zero, index);
        f = thh_fluid_for_call(index);
    }
    Work pressures = Allocate(20, tag), temperatures = Allocate(20, tag), values = Allocate(8000, tag);
    const double low = f->pvaph + 1, step = ((f->pmax - 1) - low) / 19;
    const double t_low = f->tmin + 0.01, t_high = f->tmax - 0.01;
    for (int k = 0; k < 20; ++k) {
        pressures[k] = low + k * step;
        temperatures[k] = t_low + k * (t_high - t_low) / 19;
    }
    {
        QuietBuild quiet;
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 20; ++j) {
                const double p1 = pressures[i], p2 = pressures[j];
                // On a sound grid the ratio is at most 19; a degenerate one (no pressure
                // range, a read-back file with odd limits) takes one point and lets the
                // spline refuse the grid.
                const double ratio = std::fabs(p1 - p2) / step;
                const int n = ratio >= 0 && ratio < 64 ? static_cast<int>(std::floor(ratio)) + 1 : 1;
                const double h = (p1 - p2) / n;
                for (int k = 0; k < 20; ++k) {
                    const double T1 = temperatures[k];
                    double sum = 0.0;
                    // n points from p2, both end terms halved.
                    for (int m = 0; m < n; ++m) {
                        local_p = p2 + m * h;
                        local_T = T1;
                        double term = Integrand(&local, false);
                        if (m == 0) term /= 2;
                        if (m == n - 1 && n > 1) term /= 2;
                        sum += term;
                    }
                    g_scratch_p = p2;
                    g_scratch_T = T1;
                    g_scratch.T = &g_scratch_T;
                    g_target = tfsnode(&g_scratch);
                    values[i + 20 * j + 400 * k] = EstimateAndSolve(p1, T1, sum * h);
                }
            }
        }
    }
    int npts[3] = {20, 20, 20};
    double* axes[3] = {pressures.get(), pressures.get(), temperatures.get()};
    const int handle = BuildSpline(npts, axes, values.get());
    if (handle == -1) {
        VexFprintf(stderr,
                   "Error while creating spline for isentropic temperature for Thermal Hydraulic fluid index %d\n",
                   *index);
        VexFprintf(stderr, "Check pressure ranges.\n");
        return 2;
    }
    thh_fluid_for_call(index)->isentropic_spline = handle;
    return 0;
}
