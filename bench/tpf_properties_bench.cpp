// Helmholtz fluids of the two-phase library: pressure and enthalpy by fluid index at a new
// (v, T) each call against a plain loop over the same equation's terms and ideal part (target
// ratio <= 1.3); the same state again, served from the evaluation caches (<= 0.3 of the plain
// loop); the saturated state at T from the curves with one equilibrium step against a plain
// equal-pressure, equal-Gibbs Newton solve of the same equation from the pack's ancillary
// densities (<= 0.8); python3-iapws's IAPWS-95 on the same water states for information.
// Water is row 11 (GERG-2008's 16 terms), R134A row 3 (its reference equation's 21 terms).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../tests/fluids/tpf/pack_references.h"
#include "bench_system.h"
#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/construction/system_construction.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"

namespace {

// Every timed loop adds its results here and main prints the total, so the calls have a use and
// cannot be dropped as dead work.
double g_sink = 0.0;

// Runs work batches times and returns the fastest run in seconds. The minimum keeps out a cold
// first run and any scheduling pause. Callers divide by their own count of calls.
double Time(const std::function<void()>& work, int batches = 5) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int b = 0; b < batches; ++b) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// The equation written out plainly: each term with pow and exp, the ideal part's closed forms.
struct Plain {
    // The term tables and the ideal-gas record are borrowed from the registered fluid, so they
    // must outlive this object. R, invRhoRed, M and offset are copied in the units the trailing
    // comment gives.
    const HelmholtzParameterSet* s;
    const TpfIdealGasRecord* ig;
    double R, invRhoRed, M, offset;  // J/(kg K), m3/kg, kg/mol, J/kg

    // alpha_r and its derivatives in delta (1st, 2nd) and tau (1st).
    void Residual(double delta, double tau, double* a, double* ad, double* add, double* at) const {
        *a = *ad = *add = *at = 0.0;
        // Each term is n delta^d tau^t exp(-delta^e). l1 is the delta-derivative of its logarithm
        // and l2 is the derivative of l1, so the term's first and second delta-derivatives are v
        // l1 and v (l1^2 + l2). An exponent e of 0 means no exponential: de is then 0, exp(-0) is
        // 1 and the e parts of l1 and l2 drop out.
        for (int i = 0; i < s->n_terms; ++i) {
            const double d = s->term_d[i], t = s->term_t[i], e = s->term_e[i];
            const double de = e != 0.0 ? std::pow(delta, e) : 0.0;
            const double v = s->term_n[i] * std::pow(delta, d) * std::pow(tau, t) * std::exp(-de);
            const double l1 = d / delta - e * de / delta, l2 = -d / (delta * delta) - e * (e - 1.0) * de / (delta * delta);
            *a += v;
            *ad += v * l1;
            *add += v * (l1 * l1 + l2);
            *at += v * t / tau;
        }
        // Extended terms carry exp(-eta (delta - eps)^e - beta (tau - gamma)^f). Their l1 and l2
        // follow the same log-derivative rule, and the tau-derivative adds the beta term's slope
        // to t/tau. For e = 2, l1 gains -2 eta (delta - eps) and l2 gains the constant -2 eta.
        for (int j = 0; j < s->n_extended; ++j) {
            const double x = delta - s->ext_eps[j], y = tau - s->ext_gamma[j];
            const double v = s->ext_n[j] * std::pow(delta, s->ext_d[j]) * std::pow(tau, s->ext_t[j]) *
                             std::exp(-s->ext_eta[j] * std::pow(x, s->ext_e[j]) - s->ext_beta[j] * std::pow(y, s->ext_f[j]));
            const double e = s->ext_e[j], f = s->ext_f[j];
            const double l1 = s->ext_d[j] / delta - s->ext_eta[j] * e * std::pow(x, e - 1.0);
            const double l2 = -s->ext_d[j] / (delta * delta) - s->ext_eta[j] * e * (e - 1.0) * std::pow(x, e - 2.0);
            *a += v;
            *ad += v * l1;
            *add += v * (l1 * l1 + l2);
            *at += v * (s->ext_t[j] / tau - s->ext_beta[j] * f * std::pow(y, f - 1.0));
        }
    }
    // Ideal part of the energy per kilogram, which is the first term of h in State. Kind 2 sums
    // the tau-derivative of each ideal term: c ln tau gives c/tau, c tau^k gives c k tau^(k-1),
    // and ln cosh and ln sinh give tanh and coth. The sum is scaled by R T tau and
    // kTpfGergIdealFactor. This tau uses the ideal record's t_red, not the parameter set's.
    double IdealEnergy(double T) const {
        const double tau = ig->t_red / T;
        if (ig->kind == 2) {
            double sum = 0.0;
            for (int i = 0; i < ig->n_log; ++i) sum += ig->log_coef[i] * ig->log_exp[i] / tau;
            for (int i = 0; i < ig->n_pow; ++i)
                if (ig->pow_exp[i] != 0.0) sum += ig->pow_coef[i] * ig->pow_exp[i] * std::pow(tau, ig->pow_exp[i] - 1.0);
            for (int i = 0; i < ig->n_pe; ++i) {
                const double x = std::exp(ig->pe_exp[i] * tau);
                sum -= ig->pe_coef[i] * ig->pe_exp[i] * x / (1.0 - x);
            }
            for (int i = 0; i < ig->n_cosh; ++i) sum += ig->cosh_coef[i] * ig->cosh_exp[i] * std::tanh(ig->cosh_exp[i] * tau);
            for (int i = 0; i < ig->n_sinh; ++i) sum += ig->sinh_coef[i] * ig->sinh_exp[i] / std::tanh(ig->sinh_exp[i] * tau);
            return R * T * tau * kTpfGergIdealFactor * sum;
        }
        // Other kinds sum antiderivatives of power terms in T/t_red, since tau^-(t+1) is
        // (T/t_red)^(t+1), plus the exponential terms. A power of t = -1 takes the logarithm
        // because t + 1 would be zero. The sum is scaled by r_ideal t_red / M, and R T is taken
        // off.
        double sum = 0.0;
        for (int i = 0; i < ig->n_pow; ++i) {
            const double t = ig->pow_exp[i];
            sum += t == -1.0 ? -ig->pow_coef[i] * std::log(tau) : ig->pow_coef[i] * std::pow(tau, -(t + 1.0)) / (t + 1.0);
        }
        for (int i = 0; i < ig->n_pe; ++i) sum += ig->pe_coef[i] * ig->pe_exp[i] / (1.0 - std::exp(-ig->pe_exp[i] * tau));
        return ig->r_ideal * ig->t_red / M * sum - R * T;
    }
    // p and h at (v, T).
    void State(double v, double T, double* p, double* h) const {
        // Density enters through the reducing density and temperature through the parameter set's
        // t_red. p is rho R T (1 + delta alpha_r_delta). h adds the residual energy R T tau
        // alpha_r_tau, p v and the fluid's energy offset to the ideal energy.
        const double rho = 1.0 / v, delta = rho * invRhoRed, tau = s->t_red / T;
        double a, ad, add, at;
        Residual(delta, tau, &a, &ad, &add, &at);
        *p = rho * R * T * (1.0 + delta * ad);
        *h = IdealEnergy(T) + R * T * tau * at + *p * v + offset;
    }
    // Takes density, not volume. It also returns dp/drho = R T (1 + 2 delta alpha_r_delta +
    // delta^2 alpha_r_deltadelta), which supplies the Jacobian entries Saturation needs.
    double Pressure(double rho, double T, double* dpdrho) const {
        const double delta = rho * invRhoRed, tau = s->t_red / T;
        double a, ad, add, at;
        Residual(delta, tau, &a, &ad, &add, &at);
        *dpdrho = R * T * (1.0 + 2.0 * delta * ad + delta * delta * add);
        return rho * R * T * (1.0 + delta * ad);
    }
    // Gibbs energy less its ideal part's temperature terms: R T (alpha_r + delta alpha_r_delta + ln rho).
    double Gibbs(double rho, double T) const {
        // Terms that depend on T alone are equal in both phases at one T, so they cancel in
        // Saturation's difference and are left out. ln rho is the ideal part's density term.
        const double delta = rho * invRhoRed, tau = s->t_red / T;
        double a, ad, add, at;
        Residual(delta, tau, &a, &ad, &add, &at);
        return R * T * (a + delta * ad + std::log(rho));
    }
    // Equal pressure and Gibbs energy by Newton on (rho', rho'') from the given start.
    void Saturation(double T, double* liquid, double* vapour, double* p) const {
        // The caller supplies the starting densities; Measure uses the pack's ancillaries. Each
        // step solves the 2x2 system by Cramer's rule for corrections to both densities, with j10
        // and j11 as the Gibbs row. It stops when both steps fall below 1e-13 of their density, or
        // after 50 steps. p is the vapour-side pressure at the final densities.
        double l = *liquid, g = *vapour;
        for (int k = 0; k < 50; ++k) {
            double dl, dg;
            const double pl = Pressure(l, T, &dl), pg = Pressure(g, T, &dg);
            const double f0 = pl - pg, f1 = Gibbs(l, T) - Gibbs(g, T);
            // dG/drho = (dp/drho)/rho
            const double j00 = dl, j01 = -dg, j10 = dl / l, j11 = -dg / g;
            const double det = j00 * j11 - j01 * j10;
            const double sl = (-f0 * j11 + f1 * j01) / det, sg = (-f1 * j00 + f0 * j10) / det;
            l += sl;
            g += sg;
            if (std::fabs(sl) < 1e-13 * l && std::fabs(sg) < 1e-13 * g) break;
        }
        *liquid = l;
        *vapour = g;
        double d;
        *p = Pressure(g, T, &d);
    }
};

// Returns the first entry of kSaturationAncillaries with this code and kind, or nullptr when none
// matches.
const PackAncillary* Find(int code, const char* kind) {
    for (const PackAncillary& a : kSaturationAncillaries)
        if (a.code == code && std::string(a.kind) == kind) return &a;
    return nullptr;
}

// With theta = 1 - T/t_r, form 2 gives reducing (1 + sum of n theta^t). Other forms give reducing
// exp(sum), with the sum multiplied by t_r/T when using_tau_r is set. For example, T = 0.9 t_r
// gives theta = 0.1. Density kinds, whose names start with 'r' (rhoL, rhoV), are scaled by
// molar_mass / 1000 before Plain::Saturation takes them as starting densities.
double Ancillary(const PackAncillary& a, double T) {
    const double theta = 1.0 - T / a.t_r;
    double sum = 0.0;
    for (int i = 0; i < a.count; ++i) sum += a.n[i] * std::pow(theta, a.t[i]);
    const double value = a.form == 2 ? a.reducing * (1.0 + sum) : a.reducing * std::exp((a.using_tau_r ? a.t_r / T : 1.0) * sum);
    return a.kind[0] == 'r' ? value * a.molar_mass / 1000.0 : value;
}

// Sampling ranges, each given as [low, high]: temperatures and densities of gas states, the same
// for liquid states, and the temperatures of the saturation test.
struct FluidCase {
    int code;
    const char* name;
    double gasT[2], gasRho[2], liquidT[2], liquidRho[2], satT[2];
};

// Registers the fluid with model code 3 and builds Plain from that model's parameters, so both
// sides evaluate one equation. When waterStates is given, it receives the first 400 sampled states
// for the IAPWS comparison.
void Measure(const FluidCase& c, std::vector<std::pair<double, double>>* waterStates) {
    int index = -1;
    tpf_register_fluid_(c.code, 3, 1, nullptr, nullptr, 1, 1, &index);
    TpfFluid* f = tpf_checked_fluid(index);
    TpfHelmholtzModel* m = f->helmholtz_model;
    const Plain plain{m->params, f->ideal_gas, m->r_spec, m->inv_rho_red, f->molar_mass, f->energy_offset};

    // The seed is fixed, so each run draws the same states. Even indices sample the gas ranges and
    // odd indices the liquid ones, uniformly in T and rho.
    std::mt19937 rng(32);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::pair<double, double>> states(100000);
    for (std::size_t i = 0; i < states.size(); ++i) {
        const bool gas = i % 2 == 0;
        const double* Tr = gas ? c.gasT : c.liquidT;
        const double* rr = gas ? c.gasRho : c.liquidRho;
        const double T = Tr[0] + (Tr[1] - Tr[0]) * unit(rng), rho = rr[0] + (rr[1] - rr[0]) * unit(rng);
        states[i] = {1.0 / rho, T};
    }
    if (waterStates != nullptr) waterStates->assign(states.begin(), states.begin() + 400);
    const double n = static_cast<double>(states.size());

    // The library and the plain loop get the same states in the same order. The library takes v
    // and T by pointer and the fluid index by address.
    const double ours = Time([&] {
        double sum = 0.0;
        for (auto& [v, T] : states) sum += tpf_pressure_(&v, &T, &index) + tpf_enthalpy_(&v, &T, &index);
        g_sink += sum;
    });
    const double reference = Time([&] {
        double sum = 0.0;
        for (auto& [v, T] : states) {
            double p, h;
            plain.State(v, T, &p, &h);
            sum += p + h;
        }
        g_sink += sum;
    });
    // Every call uses state 7, so after the first call the result can come from the library's
    // evaluation caches. It makes states.size() calls, so dividing by n gives a per-call time
    // comparable with the other two loops.
    const double repeated = Time([&] {
        double sum = 0.0, v = states[7].first, T = states[7].second;
        for (std::size_t i = 0; i < states.size(); ++i) sum += tpf_pressure_(&v, &T, &index) + tpf_enthalpy_(&v, &T, &index);
        g_sink += sum;
    });
    // Accuracy check on the first 1000 states: the largest relative difference in p or h between
    // the library and the plain loop, printed beside the timings.
    double worst = 0.0;
    for (std::size_t i = 0; i < 1000; ++i) {
        auto [v, T] = states[i];
        double p, h;
        plain.State(v, T, &p, &h);
        worst = std::max({worst, std::fabs(tpf_pressure_(&v, &T, &index) - p) / std::fabs(p),
                          std::fabs(tpf_enthalpy_(&v, &T, &index) - h) / std::fabs(h)});
    }

    // Saturated states: from the curves with one step, and by Newton from the ancillary densities.
    std::vector<double> temperatures(20000);
    // The temperatures continue the same generator, so they also repeat on every run. The pack
    // needs rhoL and rhoV entries for the code, because both are dereferenced below.
    for (double& T : temperatures) T = c.satT[0] + (c.satT[1] - c.satT[0]) * unit(rng);
    const PackAncillary *rl = Find(c.code, "rhoL"), *rv = Find(c.code, "rhoV");
    const double curves = Time([&] {
        double sum = 0.0;
        for (double T : temperatures) {
            double a, b, p;
            tpf_saturation_t_densities_(&T, &a, &b, &p, &index);
            sum += p;
        }
        g_sink += sum;
    });
    const double newton = Time([&] {
        double sum = 0.0;
        for (double T : temperatures) {
            double l = Ancillary(*rl, T), g = Ancillary(*rv, T), p;
            plain.Saturation(T, &l, &g, &p);
            sum += p;
        }
        g_sink += sum;
    });
    // Compares the two saturation routes at the first 200 temperatures, relative to the Newton
    // pressure.
    double satWorst = 0.0;
    for (int i = 0; i < 200; ++i) {
        double T = temperatures[i], a, b, p, l = Ancillary(*rl, T), g = Ancillary(*rv, T), q;
        tpf_saturation_t_densities_(&T, &a, &b, &p, &index);
        plain.Saturation(T, &l, &g, &q);
        satWorst = std::max(satWorst, std::fabs(p - q) / q);
    }
    const double ns = static_cast<double>(temperatures.size());

    // Times are printed in ns per call, that is seconds divided by n or ns, times 1e9. The term
    // count includes the extended terms.
    std::printf("%s (Helmholtz row %d, %d terms), p and h at %.0f states\n", c.name,
                f->helmholtz_model->cache->set_row, m->params->n_terms + m->params->n_extended, n);
    std::printf("  new state:   library %7.1f ns, plain loop %7.1f ns, ratio %.2f (target <= 1.3); largest difference %.1e\n",
                1e9 * ours / n, 1e9 * reference / n, ours / reference, worst);
    std::printf("  same state:  library %7.1f ns, ratio to the plain loop's new state %.2f (target <= 0.3)\n",
                1e9 * repeated / n, repeated / reference);
    std::printf("  saturation at T: library %7.1f ns, Newton from the ancillaries %7.1f ns, ratio %.2f (target <= 0.8);"
                " pressures within %.1e\n",
                1e9 * curves / ns, 1e9 * newton / ns, curves / newton, satWorst);
}

// IAPWS-95 of python3-iapws at water states, microseconds per state (pressure and enthalpy).
void Iapws(const std::vector<std::pair<double, double>>& states) {
    // A Python one-liner that receives the states as arguments, v then T for each. It exits with
    // status 3 when iapws cannot be imported. Otherwise it prints the mean microseconds per state
    // of IAPWS95(T, rho = 1/v) with P and h read.
    std::string command =
        "/usr/bin/python3 -c 'import sys, time\n"
        "try:\n    from iapws import IAPWS95\nexcept ImportError:\n    sys.exit(3)\n"
        "v = [float(x) for x in sys.argv[1:]]\nt = time.perf_counter()\n"
        "for i in range(0, len(v), 2):\n    s = IAPWS95(T=v[i + 1], rho=1.0 / v[i]); s.P; s.h\n"
        "print((time.perf_counter() - t) / (len(v) / 2) * 1e6)' ";
    char buffer[64];
    for (auto [v, T] : states) {
        // %.17g writes each double with enough digits to read back the same value. 400 states
        // become 800 arguments.
        std::snprintf(buffer, sizeof buffer, " %.17g %.17g", v, T);
        command += buffer;
    }
    // stderr is discarded, so a missing interpreter or module shows up only as no number being
    // read.
    command += " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    double micro = -1.0;
    if (pipe != nullptr) {
        // One number is expected on stdout. A failed read or a non-positive time prints the note
        // that the reference is unavailable.
        if (std::fscanf(pipe, "%lf", &micro) != 1) micro = -1.0;
        pclose(pipe);
    }
    if (micro > 0.0) std::printf("  python3-iapws IAPWS-95 on %zu of the water states: %.0f us per state (information)\n", states.size(), micro);
    else std::printf("  (no IAPWS-95 reference: /usr/bin/python3 with python3-iapws is needed)\n");
}

}  // namespace

int main() {
    GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(system);
    system->firstCall = 0;
    // Code 5 is water and 12 is R134A. The braces fill gasT, gasRho, liquidT, liquidRho and satT
    // in that order.
    const FluidCase water{5, "water", {400, 640}, {0.3, 5}, {290, 560}, {780, 1000}, {280, 620}};
    const FluidCase r134a{12, "R134A", {280, 420}, {5, 60}, {200, 320}, {1150, 1450}, {180, 370}};
    std::vector<std::pair<double, double>> waterStates;
    // Water must be measured before Iapws runs, because Iapws uses the states Measure stores. A
    // non-zero rc from VexGuard makes main return 1.
    const int rc = VexGuard(system, [&] {
        Measure(water, &waterStates);
        Iapws(waterStates);
        Measure(r134a, nullptr);
    });
    std::printf("(sink %.3g)\n", g_sink);
    EndStandaloneRun(system);
    return rc == 0 ? 0 : 1;
}
