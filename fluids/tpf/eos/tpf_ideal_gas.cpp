/*
 * Ideal-gas properties come from parameter rows kept as lazily built records in the global system.
 * A row is unpacked into counts, coefficients and exponents of five term families. Kind 1
 * describes cp0, with closed-form sums for its enthalpy and entropy integrals. Kind 2 describes
 * the ideal Helmholtz energy alpha0 and its tau derivatives. cv, energy and entropy pick the form
 * by kind and return 0 for a missing or empty record. Mixture versions weight each component's
 * value by its mole fraction and gas constant.
 */
#include "fluids/tpf/eos/tpf_ideal_gas.h"

#include <cmath>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

// ---- records ----

void tpf_ideal_gas_fill(TpfIdealGasRecord* r, const double* row) {
    *r = TpfIdealGasRecord{};
    // A negative first word means the row carries only four spare values. The record stays zeroed
    // with kind 0.
    if (row[0] < 0.0) {
        for (int i = 0; i < 4; ++i) r->spare[i] = row[1 + i];
        return;
    }
    const int kind = static_cast<int>(row[0]);
    if (kind != 1 && kind != 2) return;  // an empty row: no ideal-gas part
    const int nLog = kind == 2 ? static_cast<int>(row[3]) : 0;
    // Counts start at word 3 for kind 1 and word 4 for kind 2, where word 3 is the log count. Data
    // starts at word 8.
    const int first = kind == 2 ? 4 : 3;
    const int nPow = static_cast<int>(row[first]), nPe = static_cast<int>(row[first + 1]);
    const int nCosh = static_cast<int>(row[first + 2]), nSinh = static_cast<int>(row[first + 3]);
    // Coefficients and exponents per hyperbolic term: kind 1 keeps a pair and a triple, kind 2 one each.
    const int hc = kind == 1 ? 2 : 1, he = kind == 1 ? 3 : 1;
    const int nCoef = nLog + nPow + nPe + hc * (nCosh + nSinh);
    const int nExp = nLog + nPow + nPe + he * (nCosh + nSinh);
    // Negative counts, or a row longer than kIdealGasWords, leave the record empty. Example: kind
    // 1 with 3 power terms, 1 Planck-Einstein term and 1 cosh term needs 6 coefficients and 7
    // exponents, so 21 words.
    if (nLog < 0 || nPow < 0 || nPe < 0 || nCosh < 0 || nSinh < 0 || 8 + nCoef + nExp > kIdealGasWords) return;
    r->kind = kind;
    r->t_red = row[1];
    r->r_ideal = row[2];
    r->n_log = nLog;
    r->n_pow = nPow;
    r->n_pe = nPe;
    r->n_cosh = nCosh;
    r->n_sinh = nSinh;
    const double* p = row + 8;
    auto take = [&p](double* to, int n) {
        for (int i = 0; i < n; ++i) to[i] = *p++;
    };
    // All coefficient blocks come first, then all exponent blocks, in the same family order.
    take(r->log_coef, nLog);
    take(r->pow_coef, nPow);
    take(r->pe_coef, nPe);
    take(r->cosh_coef, hc * nCosh);
    take(r->sinh_coef, hc * nSinh);
    take(r->log_exp, nLog);
    take(r->pow_exp, nPow);
    take(r->pe_exp, nPe);
    take(r->cosh_exp, he * nCosh);
    take(r->sinh_exp, he * nSinh);
}

// Each row is built once and cached. It returns null for a row out of range, a missing system, or
// a failed allocation, which is reported.
TpfIdealGasRecord* tpf_ideal_gas_record(int row) {
    if (row < 0 || row >= kIdealGasRows) return nullptr;
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return nullptr;
    if (system->idealGasCache[row] != nullptr) return system->idealGasCache[row];
    auto* record = static_cast<TpfIdealGasRecord*>(VexCalloc(1, sizeof(TpfIdealGasRecord)));
    if (record == nullptr) {
        AllocFailure("tpf_ideal_gas_record");
        return nullptr;
    }
    tpf_ideal_gas_fill(record, IdealGasTable[row]);
    system->idealGasCache[row] = record;
    return record;
}

// ---- kind 1: cp0 form ----

namespace {

// cp0 / R_ig.
double Cp0Sum(const TpfIdealGasRecord* r, double tau) {
    double s = 0.0;
    for (int i = 0; i < r->n_pow; ++i) {
        const double t = r->pow_exp[i];
        // A zero exponent is taken as a constant term, skipping the pow call.
        s += t == 0.0 ? r->pow_coef[i] : r->pow_coef[i] * std::pow(tau, -t);
    }
    for (int i = 0; i < r->n_pe; ++i) {
        const double u = r->pe_exp[i] * tau, e = std::exp(-u), d = 1.0 - e;
        s += r->pe_coef[i] * u * u * e / (d * d);
    }
    for (int i = 0; i < r->n_cosh; ++i) {
        const double a = r->cosh_coef[2 * i], b = r->cosh_coef[2 * i + 1];
        const double* e = r->cosh_exp + 3 * i;
        s += a * std::pow(tau, -e[0]) * std::pow(std::cosh(b * std::pow(tau, -e[1])), e[2]);
    }
    for (int i = 0; i < r->n_sinh; ++i) {
        const double a = r->sinh_coef[2 * i], b = r->sinh_coef[2 * i + 1];
        const double* e = r->sinh_exp + 3 * i;
        s += a * std::pow(tau, -e[0]) * std::pow(std::sinh(b * std::pow(tau, -e[1])), e[2]);
    }
    return s;
}

// h0 / (R_ig T_red) up to a constant.
double EnthalpySum(const TpfIdealGasRecord* r, double tau) {
    double s = 0.0;
    for (int i = 0; i < r->n_pow; ++i) {
        const double t = r->pow_exp[i], c = r->pow_coef[i];
        // An exponent of -1 integrates to a logarithm. Other exponents use the power rule.
        s += t == -1.0 ? -c * std::log(tau) : c * std::pow(tau, -(t + 1.0)) / (t + 1.0);
    }
    for (int i = 0; i < r->n_pe; ++i) {
        const double theta = r->pe_exp[i];
        s += r->pe_coef[i] * theta / (1.0 - std::exp(-theta * tau));
    }
    for (int i = 0; i < r->n_cosh; ++i) {
        const double a = r->cosh_coef[2 * i], b = r->cosh_coef[2 * i + 1];
        s += -(a / b) * std::tanh(b * tau);
    }
    for (int i = 0; i < r->n_sinh; ++i) {
        const double a = r->sinh_coef[2 * i], b = r->sinh_coef[2 * i + 1];
        s += (a / b) / std::tanh(b * tau);
    }
    return s;
}

// Integral of cp0 / (R_ig T) dT up to a constant.
double EntropySum(const TpfIdealGasRecord* r, double tau) {
    double s = 0.0;
    for (int i = 0; i < r->n_pow; ++i) {
        const double t = r->pow_exp[i], c = r->pow_coef[i];
        // An exponent of 0 integrates to -c ln tau. The others give (c/t) tau^-t.
        s += t == 0.0 ? -c * std::log(tau) : (c / t) * std::pow(tau, -t);
    }
    for (int i = 0; i < r->n_pe; ++i) {
        const double u = r->pe_exp[i] * tau, m = std::exp(-u);
        s += -r->pe_coef[i] * (u * m / (m - 1.0) + std::log(std::fabs(1.0 - m)));
    }
    for (int i = 0; i < r->n_cosh; ++i) {
        const double a = r->cosh_coef[2 * i], b = r->cosh_coef[2 * i + 1];
        s += -(a / b) * tau * std::tanh(b * tau) + (a / (b * b)) * std::log(std::cosh(b * tau));
    }
    for (int i = 0; i < r->n_sinh; ++i) {
        const double a = r->sinh_coef[2 * i], b = r->sinh_coef[2 * i + 1];
        s += (a / b) * tau / std::tanh(b * tau) - (a / (b * b)) * std::log(std::sinh(b * tau));
    }
    return s;
}

// ---- kind 2: GERG-2008 Helmholtz form (without the factor R*/R) ----

double Alpha0Sum(const TpfIdealGasRecord* r, double tau) {
    double s = 0.0;
    // These kind-2 sums, and the second-derivative sum below, omit kTpfGergIdealFactor. Their
    // callers multiply it in, whereas tpf_ideal_dalpha0_dtau applies it itself.
    for (int i = 0; i < r->n_log; ++i) s += r->log_coef[i] * r->log_exp[i] * std::log(tau);
    for (int i = 0; i < r->n_pow; ++i) s += r->pow_coef[i] * std::pow(tau, r->pow_exp[i]);
    for (int i = 0; i < r->n_pe; ++i) s += r->pe_coef[i] * std::log(1.0 - std::exp(r->pe_exp[i] * tau));
    for (int i = 0; i < r->n_cosh; ++i) s += r->cosh_coef[i] * std::log(std::cosh(r->cosh_exp[i] * tau));
    for (int i = 0; i < r->n_sinh; ++i) s += r->sinh_coef[i] * std::log(std::sinh(r->sinh_exp[i] * tau));
    return s;
}

double Alpha0TauTauSum(const TpfIdealGasRecord* r, double tau) {
    double s = 0.0;
    for (int i = 0; i < r->n_log; ++i) s += -r->log_coef[i] * r->log_exp[i] / (tau * tau);
    for (int i = 0; i < r->n_pow; ++i) {
        const double t = r->pow_exp[i];
        // Zero-exponent power terms are constants in tau and contribute nothing to the derivative.
        if (t != 0.0) s += r->pow_coef[i] * t * (t - 1.0) * std::pow(tau, t - 2.0);
    }
    for (int i = 0; i < r->n_pe; ++i) {
        const double th = r->pe_exp[i], e = std::exp(th * tau), d = 1.0 - e;
        s += -r->pe_coef[i] * th * th * e / (d * d);
    }
    for (int i = 0; i < r->n_cosh; ++i) {
        const double th = r->cosh_exp[i], c = std::cosh(th * tau);
        s += r->cosh_coef[i] * th * th / (c * c);
    }
    for (int i = 0; i < r->n_sinh; ++i) {
        const double th = r->sinh_exp[i], sh = std::sinh(th * tau);
        s += -r->sinh_coef[i] * th * th / (sh * sh);
    }
    return s;
}

double InverseReducingDensity(const TpfFluid* fluid) {
    // Only Helmholtz fluids carry kind-2 rows; without a model the density is taken unreduced.
    return fluid->helmholtz_model != nullptr ? fluid->helmholtz_model->inv_rho_red : 1.0;
}

}  // namespace

// This returns the tau derivative of alpha0 with the factor already applied. The energy and
// entropy functions use it directly.
double tpf_ideal_dalpha0_dtau(TpfIdealGasRecord* r, double tau) {
    double s = 0.0;
    for (int i = 0; i < r->n_log; ++i) s += r->log_coef[i] * r->log_exp[i] / tau;
    for (int i = 0; i < r->n_pow; ++i) {
        const double t = r->pow_exp[i];
        if (t != 0.0) s += r->pow_coef[i] * t * std::pow(tau, t - 1.0);
    }
    for (int i = 0; i < r->n_pe; ++i) {
        const double th = r->pe_exp[i], e = std::exp(th * tau);
        s += -r->pe_coef[i] * th * e / (1.0 - e);
    }
    for (int i = 0; i < r->n_cosh; ++i) s += r->cosh_coef[i] * r->cosh_exp[i] * std::tanh(r->cosh_exp[i] * tau);
    for (int i = 0; i < r->n_sinh; ++i) s += r->sinh_coef[i] * r->sinh_exp[i] / std::tanh(r->sinh_exp[i] * tau);
    return kTpfGergIdealFactor * s;
}

double tpf_ideal_cv(TpfFluid* fluid, double T) {
    const TpfIdealGasRecord* r = fluid->ideal_gas;
    if (r == nullptr) return 0.0;
    const double tau = r->t_red / T, rs = fluid->specific_gas_constant;
    // Kind 1 converts cp0/R_ig to mass units with r_ideal/molar_mass and subtracts rs to get cv.
    // Kind 2 uses cv = -rs tau^2 alpha0_tautau.
    if (r->kind == 1) return r->r_ideal / fluid->molar_mass * Cp0Sum(r, tau) - rs;
    if (r->kind == 2) return -rs * tau * tau * kTpfGergIdealFactor * Alpha0TauTauSum(r, tau);
    return 0.0;
}

double tpf_ideal_energy(TpfFluid* fluid, double T) {
    TpfIdealGasRecord* r = fluid->ideal_gas;
    if (r == nullptr) return 0.0;
    const double tau = r->t_red / T, rs = fluid->specific_gas_constant;
    if (r->kind == 1) return r->r_ideal * r->t_red / fluid->molar_mass * EnthalpySum(r, tau) - rs * T;
    // The two rs T terms cancel, so the kind-2 result is rs T tau dalpha0/dtau.
    if (r->kind == 2) return rs * T * (1.0 + tau * tpf_ideal_dalpha0_dtau(r, tau)) - rs * T;
    return 0.0;
}

double tpf_ideal_entropy(TpfFluid* fluid, double rho, double T) {
    TpfIdealGasRecord* r = fluid->ideal_gas;
    if (r == nullptr) return 0.0;
    const double tau = r->t_red / T, rs = fluid->specific_gas_constant;
    // The log term is -rs ln(rho rs T), the ideal-gas pressure dependence of entropy.
    if (r->kind == 1) return r->r_ideal / fluid->molar_mass * EntropySum(r, tau) - rs * std::log(rho * rs * T);
    if (r->kind == 2) {
        // Kind 2 needs a reduced density delta, which it takes from the Helmholtz model when there
        // is one.
        const double delta = rho * InverseReducingDensity(fluid);
        const double alpha0 = kTpfGergIdealFactor * (std::log(delta) + Alpha0Sum(r, tau));
        return -rs * (alpha0 - tau * tpf_ideal_dalpha0_dtau(r, tau));
    }
    return 0.0;
}

// ---- mixtures: R_s,mix sum x_i f_i / R_s,i ----

namespace {

template <class F>
double MixtureSum(const TpfFluid* mixture, F&& f) {
    double s = 0.0;
    for (int i = 0; i < mixture->component_count; ++i) {
        TpfFluid* c = mixture->components[i];
        s += mixture->mole_fractions[i] * f(c) / c->specific_gas_constant;
    }
    return mixture->specific_gas_constant * s;
}

}  // namespace

double tpf_ideal_cv_mix(TpfFluid* mixture, double T) {
    return MixtureSum(mixture, [T](TpfFluid* c) { return tpf_ideal_cv(c, T); });
}

double tpf_ideal_energy_mix(TpfFluid* mixture, double T) {
    return MixtureSum(mixture, [T](TpfFluid* c) { return tpf_ideal_energy(c, T); });
}

// The mixture takes (T, rho) but passes them to each component as (rho, T).
double tpf_ideal_entropy_mix(TpfFluid* mixture, double T, double rho) {
    return MixtureSum(mixture, [T, rho](TpfFluid* c) { return tpf_ideal_entropy(c, rho, T); });
}
