// Table-driven transport: the viscosity and conductivity entries turned into records once per
// entry, their general forms, the critical-enhancement constants and the surface-tension records.
#include <cmath>
#include <cstddef>
#include <vector>

#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/transport/tpf_transport.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

// Builds transport records from generated coefficient tables, caches them in the global TpfSystem,
// and evaluates them. Each lookup (critical enhancement, viscosity, conductivity) checks the index
// and returns null for an unfilled row. Otherwise it returns the cached record, or on the first
// call allocates one, fills it and stores it, so a row is parsed once per run. Viscosity and
// conductivity rows are read word by word by EntryReader into owned arrays, and form codes in the
// row choose the function pointers that the public evaluators call. The release functions free
// only a record's arrays, never the record itself.
CriticalEnhancement* tpf_enhancement_record(int index) {
    if (index < 0 || index >= kTpfEnhancementRows) return nullptr;
    const double* row = CriticalEnhancementSet[index];
    // An unfilled row gives null here before the global system is touched.
    if (row[0] == kTpfUnfilledRow) return nullptr;
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return nullptr;
    // Later calls for the same index get the same pointer; only the first call reads the row.
    if (system->criticalEnhancementCache[index] != nullptr) return system->criticalEnhancementCache[index];
    auto* e = static_cast<CriticalEnhancement*>(VexCalloc(1, sizeof(CriticalEnhancement)));
    if (e == nullptr) {
        AllocFailure("tpf_enhancement_record");
        return nullptr;
    }
    e->nu = row[0];
    e->gamma = row[1];
    e->r_d = row[2];
    e->xi0 = row[3];
    // Column 4 holds Gamma and the record keeps its reciprocal, so a zero in that column gives
    // infinity.
    e->inverse_gamma_large = 1.0 / row[4];
    e->q_d = row[5];
    e->t_ref = row[6];
    // This ratio is worked out once here and reused on every evaluation; for example nu 0.63 and
    // gamma 1.239 give about 0.508.
    e->nu_over_gamma = e->nu / e->gamma;
    system->criticalEnhancementCache[index] = e;
    return e;
}

// The record owns nothing besides itself, which the cache frees.
void tpf_enhancement_release(CriticalEnhancement*) {}

const SurfaceTensionRecord* tpf_surface_tension_record(int table, int entry) {
    // Table numbers start at 1, so table 1 reads SurfaceTensionTables[0]. An out-of-range table or
    // entry gives null.
    const int t = table - 1;
    if (t < 0 || t >= kTpfSurfaceTables || entry < 0 || entry >= SurfaceTensionTableSizes[t]) return nullptr;
    return SurfaceTensionTables[t][entry];
}

double tpf_surface_tension_at(const SurfaceTensionRecord* record, double T) {
    // Above the critical temperature there is no surface, so the result is 0; a null record also
    // gives 0. At T equal to t_crit, x is 0 and every term with a positive exponent is 0.
    if (record == nullptr || T > record->t_crit) return 0.0;
    const double x = 1.0 - T / record->t_crit;
    double sigma = 0.0;
    // Each pair is (a_i, n_i). For example, the single pair (0.05, 1.25) at T = 0.9 t_crit gives x
    // = 0.1 and sigma = 0.05 * 0.1^1.25, about 0.00281.
    for (int i = 0; i < record->n; ++i) sigma += record->pairs[2 * i] * std::pow(x, record->pairs[2 * i + 1]);
    return sigma;
}

// ---- table-driven viscosity and conductivity ----

namespace {

// x^e with the power left out when the exponent is 0 (so 0^0 and the like give 1).
double Power(double x, double e) { return e == 0.0 ? 1.0 : std::pow(x, e); }

// Returns a new VexCalloc copy of n words, which the caller owns. It returns null for n <= 0, so
// an empty list leaves a null pointer that release passes to VexFree.
double* CopyWords(const double* words, int n, const char* tag) {
    if (n <= 0) return nullptr;
    auto* copy = static_cast<double*>(VexCalloc(static_cast<std::size_t>(n), sizeof(double)));
    if (copy == nullptr) AllocFailure(tag);
    for (int i = 0; i < n; ++i) copy[i] = words[i];
    return copy;
}

// Reads a table entry word by word; a malformed entry (a count running past the entry) is a
// fault of the generated table, reported rather than read beyond it.
struct EntryReader {
    const double* words;
    int at = 0;
    bool bad = false;
    // Reading past the last word sets bad and yields 0, so the parse carries on with zeros and the
    // caller sees bad at the end.
    double Next() {
        if (at >= kTpfTransportWords) {
            bad = true;
            return 0.0;
        }
        return words[at++];
    }
    // A count must lie within plus or minus kTpfTransportWords. NaN or a larger value marks the
    // entry bad and gives 0. Negative counts pass through, which form 111 needs for its signed
    // pair count k.
    int Count() {
        const double v = Next();
        if (!(v >= -kTpfTransportWords && v <= kTpfTransportWords)) bad = true;
        return bad ? 0 : static_cast<int>(v);
    }
    // A bad request returns the start of the entry rather than null, so the CopyWords that follows
    // reads words inside the entry; the bad flag is what rejects the entry.
    const double* Take(int n) {
        if (n < 0 || at + n > kTpfTransportWords) {
            bad = true;
            return words;
        }
        const double* p = words + at;
        at += n;
        return p;
    }
};

// Uses the collision integral the entry supplied (forms 120 and 210) if there is one, else the
// Neufeld fit.
double CollisionOmega(ViscosityModel* model, double Ts) {
    if (model->collision_integral != nullptr) return model->collision_integral(model, Ts);
    return tpf_collision_neufeld(Ts);
}

// Form 120: Omega = exp(b0 + b1 L + ... + b4 L^4) with L = ln T*, the five words given to
// tpf_polynomial in rising order.
double CollisionExpLog(ViscosityModel* model, double Ts) {
    const double L = std::log(Ts);
    return std::exp(tpf_polynomial(5, model->collision, L));
}

// Form 210: Omega = T* / sum of c_i T*^(i/3) over nine terms, so i = 3 adds c3 T*. The i = 0 term
// is exactly c0 because Power skips a zero exponent.
double CollisionThirds(ViscosityModel* model, double Ts) {
    double sum = 0.0;
    for (int i = 0; i < 9; ++i) sum += model->collision[i] * Power(Ts, i / 3.0);
    return Ts / sum;
}

// Entries 7 and 9 use their own temperature quadratics in micro-Pa s, scaled to Pa s. Entries 12
// and 15 put T^c in place of sqrt(T) and scale by 1e-6. Every other entry uses z sqrt(T) /
// (sigma^2 Omega(T/eps_k)), with the scale carried by z.
double DiluteGeneral(ViscosityModel* m, double T) {
    switch (m->index) {
        case 7:
            return (0.0348379 * T - 1.03116 - 6.50264e-6 * T * T) * 1e-6;
        case 9:
            return (-2.402786e-5 * T * T + 0.05099859 * T - 2.273638) * 1e-6;
        case 12:
        case 15:
            return m->z * Power(T, m->c) / (m->sigma * m->sigma * CollisionOmega(m, T / m->eps_k)) * 1e-6;
        default:
            return m->z * std::sqrt(T) / (m->sigma * m->sigma * CollisionOmega(m, T / m->eps_k));
    }
}

double InitialDensity444(ViscosityModel* m, double T) {
    // Form 444: B = scale * sum of b_i (eps_k/T)^(i/2), taken as a polynomial in sqrt(eps_k/T).
    const ViscosityInitialDensity* b = m->initial;
    return b->scale * tpf_polynomial(b->n, b->coefficients, std::sqrt(b->eps_k / T));
}

double InitialDensity555(ViscosityModel* m, double T) {
    const ViscosityInitialDensity* b = m->initial;
    const int n = b->n;
    // With fewer than two coefficients there is no tail, so the plain polynomial in
    // (eps_k/T)^(1/4) is used.
    if (n < 2) return b->scale * tpf_polynomial(n, b->coefficients, std::pow(b->eps_k / T, 0.25));
    const double y = b->eps_k / T, x = std::pow(y, 0.25);
    // The last two coefficients multiply y and y^4, where y = eps_k/T, both times x^(n-3). With n
    // = 9 the tail is (b7 y + b8 y^4) x^6, added to the polynomial of the first seven
    // coefficients.
    const double tail = (b->coefficients[n - 2] * y + b->coefficients[n - 1] * std::pow(y, 4)) * Power(x, n - 3);
    return b->scale * (tpf_polynomial(n - 2, b->coefficients, x) + tail);
}

// Each term is five words (N, t, d, e, m) giving N tau^t delta^d X^e, times exp(-delta^m) when m
// is not zero. A count of zero or less gives 0.
double TermSum(int n, const double* terms, double tau, double delta, double X) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double* t = terms + 5 * i;
        double v = t[0] * Power(tau, t[1]) * Power(delta, t[2]) * Power(X, t[3]);
        if (t[4] != 0.0) v *= std::exp(-std::pow(delta, t[4]));
        sum += v;
    }
    return sum;
}

double Residual111(ViscosityModel* m, double T, double rho) {
    const double tau = T / m->t_red, delta = rho / m->rho_red;
    // With k > 0, X is the sum of k pairs g tau^h. With k < 0, X is the first pair divided by 1
    // plus the other |k|-1 pairs; for example k = -3 divides by 1 + pair1 + pair2. With k = 0, X
    // stays 0.
    double X = 0.0;
    if (m->k > 0) {
        for (int i = 0; i < m->k; ++i) X += m->pairs[2 * i] * Power(tau, m->pairs[2 * i + 1]);
    } else if (m->k < 0) {
        double den = 1.0;
        for (int i = 1; i < -m->k; ++i) den += m->pairs[2 * i] * Power(tau, m->pairs[2 * i + 1]);
        X = m->pairs[0] * Power(tau, m->pairs[1]) / den;
    }
    const double num1 = TermSum(m->n_num1, m->num1, tau, delta, X);
    const double den = TermSum(m->n_den, m->den, tau, delta, X);
    // When den is exactly 0, including an empty den list, the num2/den part is dropped. The result
    // is eta_red times the sum in micro-Pa s, scaled to Pa s.
    if (den == 0.0) return m->eta_red * num1 * 1e-6;
    return m->eta_red * (num1 + TermSum(m->n_num2, m->num2, tau, delta, X) / den) * 1e-6;
}

// The published form subtracts the lone exp(q): with it added, the residual of a dense gas
// would exceed its dilute viscosity and would not vanish at zero density.
double Residual222(ViscosityModel* m, double T, double rho) {
    const double* F = m->f;
    const double* j = m->j;
    // When F3 is 0, eta1 is just F0, so the log of T/0 is never taken.
    const double eta1 = F[3] != 0.0 ? F[0] + F[1] * std::pow(F[2] - std::log(T / F[3]), 2) : F[0];
    const double q = j[0] + j[1] / T;
    // theta is the relative distance of rho from j7: 0 at rho = j7 and -1 at rho = 0.
    const double theta = (rho - j[7]) / j[7];
    const double inner = std::pow(rho, 0.1) * (j[2] + j[3] * std::pow(T, -1.5)) +
                         theta * std::sqrt(rho) * (j[4] + j[5] / T + j[6] / (T * T));
    // expm1 keeps exp(inner) - 1 accurate for small inner. At rho = 0 both parts of inner are 0,
    // so the residual is 0.
    return (std::exp(q) * std::expm1(inner) + eta1 * rho) * 1e-6;
}

double NoResidual(ViscosityModel*, double, double) { return 0.0; }

// The row holds four limits, sigma, eps_k, z, the collision form code with its optional list, then
// the residual form code and its block. A collision form other than 120 or 210 leaves
// collision_integral null, so Neufeld is used. A residual form other than 111 or 222 gets
// NoResidual. Returns false when any read ran past the entry.
bool FillViscosity(ViscosityModel* m, const double* words) {
    constexpr const char* kTag = "tpf_viscosity_model";
    EntryReader r{words};
    m->limits = tpf_transport_values_new();
    if (m->limits == nullptr) AllocFailure(kTag);
    m->limits->t_min = r.Next();
    m->limits->t_max = r.Next();
    m->limits->p_max = r.Next();
    m->limits->rho_max = r.Next();
    m->sigma = r.Next();
    m->eps_k = r.Next();
    m->z = r.Next();
    m->collision_form = static_cast<int32_t>(r.Next());
    if (m->collision_form == 120) {
        m->collision = CopyWords(r.Take(5), 5, kTag);
        m->collision_integral = CollisionExpLog;
    } else if (m->collision_form == 210) {
        m->collision = CopyWords(r.Take(9), 9, kTag);
        m->collision_integral = CollisionThirds;
    }
    m->dilute = DiluteGeneral;
    m->residual_form = static_cast<int32_t>(r.Next());
    if (m->residual_form == 111) {
        m->k = r.Count();
        m->n_num1 = r.Count();
        m->n_num2 = r.Count();
        m->n_den = r.Count();
        // Two header words of form 111 are skipped unread.
        r.Take(2);
        m->t_red = r.Next();
        m->rho_red = r.Next();
        m->eta_red = r.Next();
        // There are |k| pairs of two words each; the sign of k only chooses how Residual111
        // combines them.
        const int pairs = m->k < 0 ? -m->k : m->k;
        m->pairs = CopyWords(r.Take(2 * pairs), 2 * pairs, kTag);
        m->num1 = CopyWords(r.Take(5 * m->n_num1), 5 * m->n_num1, kTag);
        m->num2 = CopyWords(r.Take(5 * m->n_num2), 5 * m->n_num2, kTag);
        m->den = CopyWords(r.Take(5 * m->n_den), 5 * m->n_den, kTag);
        // A positive count starts the initial-density block: form code, eps_k, scale, then n
        // coefficients. A form other than 444 or 555 leaves initial_density null, so no
        // initial-density term is added.
        const int n = r.Count();
        if (n > 0) {
            m->initial = static_cast<ViscosityInitialDensity*>(VexCalloc(1, sizeof(ViscosityInitialDensity)));
            if (m->initial == nullptr) AllocFailure(kTag);
            m->initial->n = n;
            m->initial->form = static_cast<int32_t>(r.Next());
            m->initial->eps_k = r.Next();
            m->initial->scale = r.Next();
            m->initial->coefficients = CopyWords(r.Take(n), n, kTag);
            if (m->initial->form == 444) m->initial_density = InitialDensity444;
            if (m->initial->form == 555) m->initial_density = InitialDensity555;
        }
        m->residual = Residual111;
    } else if (m->residual_form == 222) {
        const int nF = r.Count(), nj = r.Count();
        m->c = r.Next();
        // Form 222 needs exactly four F words and eight j words; any other counts reject the
        // entry. By then c has already been read.
        if (nF != 4 || nj != 8) return false;
        m->f = CopyWords(r.Take(4), 4, kTag);
        m->j = CopyWords(r.Take(8), 8, kTag);
        m->residual = Residual222;
    } else {
        m->residual = NoResidual;
    }
    return !r.bad;
}

// The row holds four limits, then the dilute header (n, m, t_red, lambda_red) and n+m
// (coefficient, exponent) pairs, then the residual header (n_r, m_r, t_red, rho_red, lambda_red)
// and n_r+m_r (N, t, d, l) quadruples. The interleaved words are split into separate arrays. A
// negative count or a read past the entry returns false.
bool FillConductivity(ConductivityModel* model, const double* words) {
    constexpr const char* kTag = "tpf_conductivity_model";
    EntryReader r{words};
    model->limits = tpf_transport_values_new();
    if (model->limits == nullptr) AllocFailure(kTag);
    model->limits->t_min = r.Next();
    model->limits->t_max = r.Next();
    model->limits->p_max = r.Next();
    model->limits->rho_max = r.Next();
    auto* c = static_cast<ConductivityCoefficients*>(VexCalloc(1, sizeof(ConductivityCoefficients)));
    if (c == nullptr) AllocFailure(kTag);
    model->record = c;
    c->n = r.Count();
    c->m = r.Count();
    c->t_red = r.Next();
    c->lambda_red = r.Next();
    const int nd = c->n + c->m;
    if (c->n < 0 || c->m < 0) return false;
    const double* pairs = r.Take(2 * nd);
    if (r.bad) return false;
    std::vector<double> coefficients(static_cast<std::size_t>(nd)), exponents(static_cast<std::size_t>(nd));
    for (int i = 0; i < nd; ++i) {
        coefficients[static_cast<std::size_t>(i)] = pairs[2 * i];
        exponents[static_cast<std::size_t>(i)] = pairs[2 * i + 1];
    }
    c->dilute_coefficients = CopyWords(coefficients.data(), nd, kTag);
    c->dilute_exponents = CopyWords(exponents.data(), nd, kTag);
    c->n_r = r.Count();
    c->m_r = r.Count();
    c->residual_t_red = r.Next();
    c->residual_rho_red = r.Next();
    c->residual_lambda_red = r.Next();
    const int nr = c->n_r + c->m_r;
    if (c->n_r < 0 || c->m_r < 0) return false;
    const double* quads = r.Take(4 * nr);
    if (r.bad) return false;
    // Transposes the quadruples: word k of each quadruple goes to its own array, so quads[4*i+2]
    // becomes residual_d[i].
    double** columns[4] = {&c->residual_n, &c->residual_t, &c->residual_d, &c->residual_l};
    for (int k = 0; k < 4; ++k) {
        std::vector<double> column(static_cast<std::size_t>(nr));
        for (int i = 0; i < nr; ++i) column[static_cast<std::size_t>(i)] = quads[4 * i + k];
        *columns[k] = CopyWords(column.data(), nr, kTag);
    }
    return !r.bad;
}

// Names the table and entry on stderr, then calls SystemExit(1).
void MalformedEntry(const char* table, int index) {
    VexFprintf(stderr, "\nThe two-phase %s table entry %d is malformed\n", table, index);
    SystemExit(1);
}

}  // namespace

// Horner evaluation of c0 + c1 x + ... + c_{n-1} x^(n-1), coefficients in rising order. For
// example n = 3, (1, 2, 3) at x = 2 gives (3*2 + 2)*2 + 1 = 17. n <= 0 gives 0.
double tpf_polynomial(int n, const double* coefficients, double x) {
    double sum = 0.0;
    for (int i = n - 1; i >= 0; --i) sum = sum * x + coefficients[i];
    return sum;
}

ViscosityModel* tpf_viscosity_model(int index) {
    // The index must fit both the table and the system's cache array.
    if (index < 0 || index >= kTpfViscosityEntries || index >= kTpfViscosityCacheSize) return nullptr;
    const double* row = ViscosityCoefficientSet[index];
    if (row[0] == kTpfUnfilledRow) return nullptr;
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return nullptr;
    if (system->viscosityCache[index] != nullptr) return system->viscosityCache[index];
    auto* m = static_cast<ViscosityModel*>(VexCalloc(1, sizeof(ViscosityModel)));
    if (m == nullptr) {
        AllocFailure("tpf_viscosity_model");
        return nullptr;
    }
    // -1 marks reduced values and counts not yet read; FillViscosity overwrites the ones a
    // form-111 entry supplies.
    m->t_red = m->rho_red = m->eta_red = -1.0;
    m->k = m->n_num1 = m->n_num2 = m->n_den = -1;
    m->index = index;
    // A stop part-way (allocation failure) frees what was made and caches nothing.
    struct Partial {
        ViscosityModel* record;
        ~Partial() {
            if (record == nullptr) return;
            tpf_viscosity_release(record);
            VexFree(record);
        }
    } partial{m};
    if (!FillViscosity(m, row)) MalformedEntry("viscosity", index);
    partial.record = nullptr;
    system->viscosityCache[index] = m;
    return m;
}

// Frees every owned array and sets the pointers to null. The record itself is left for the caller
// to free, as the Partial guard does.
void tpf_viscosity_release(ViscosityModel* m) {
    if (m == nullptr) return;
    VexFree(m->limits);
    VexFree(m->collision);
    VexFree(m->pairs);
    VexFree(m->num1);
    VexFree(m->num2);
    VexFree(m->den);
    // The coefficients hang off initial, so they are freed before initial itself.
    if (m->initial != nullptr) VexFree(m->initial->coefficients);
    VexFree(m->initial);
    VexFree(m->f);
    VexFree(m->j);
    m->limits = nullptr;
    m->collision = m->pairs = m->num1 = m->num2 = m->den = m->f = m->j = nullptr;
    m->initial = nullptr;
}

// Same lookup-or-build pattern as tpf_viscosity_model, with its own Partial guard.
ConductivityModel* tpf_conductivity_model(int index) {
    if (index < 0 || index >= kTpfConductivityEntries || index >= kTpfConductivityCacheSize) return nullptr;
    const double* row = ConductivityCoefficientSet[index];
    if (row[0] == kTpfUnfilledRow) return nullptr;
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return nullptr;
    if (system->conductivityCache[index] != nullptr) return system->conductivityCache[index];
    auto* m = static_cast<ConductivityModel*>(VexCalloc(1, sizeof(ConductivityModel)));
    if (m == nullptr) {
        AllocFailure("tpf_conductivity_model");
        return nullptr;
    }
    struct Partial {
        ConductivityModel* record;
        ~Partial() {
            if (record == nullptr) return;
            tpf_conductivity_release(record);
            VexFree(record);
        }
    } partial{m};
    if (!FillConductivity(m, row)) MalformedEntry("conductivity", index);
    partial.record = nullptr;
    system->conductivityCache[index] = m;
    return m;
}

// Frees the limits, then the six coefficient arrays and the coefficient block. A null block stops
// after the limits.
void tpf_conductivity_release(ConductivityModel* m) {
    if (m == nullptr) return;
    VexFree(m->limits);
    m->limits = nullptr;
    ConductivityCoefficients* c = m->record;
    if (c == nullptr) return;
    for (double* p : {c->dilute_coefficients, c->dilute_exponents, c->residual_n, c->residual_t, c->residual_d,
                      c->residual_l})
        VexFree(p);
    VexFree(c);
    m->record = nullptr;
}

double tpf_viscosity_dilute(ViscosityModel* model, double T) { return model->dilute(model, T); }

double tpf_viscosity_residual(ViscosityModel* model, double T, double rho) { return model->residual(model, T, rho); }

double tpf_viscosity_background(ViscosityModel* model, double T, double rho) {
    double b = 0.0;
    // The initial-density term eta0 * B(T) * rho exists only when the entry has one; rho here is
    // in mol/dm3.
    if (model->initial_density != nullptr) b = model->dilute(model, T) * model->initial_density(model, T) * rho;
    return b + model->residual(model, T, rho);
}

double tpf_viscosity_general(TpfFluid* fluid, double rho, double T, double*) {
    ViscosityModel* m = fluid->viscosity_data;
    if (m == nullptr) return 0.0;
    // rho arrives in kg/m3, and dividing by the molar mass in g/mol gives mol/dm3; for example
    // 1000 kg/m3 at 18 g/mol gives 55.6.
    const double rhoN = rho / fluid->molar_mass_g;
    const double B = m->initial_density != nullptr ? m->initial_density(m, T) : 0.0;
    return m->dilute(m, T) * (1.0 + B * rhoN) + m->residual(m, T, rhoN);
}

// Sums the first n dilute terms a tau^x, divides by the sum of the next m terms when m > 0, and
// scales by lambda_red. Exponent codes replace a term: -97 adds a times eta0 in micro-Pa s; -96
// replaces S with an expression in eta0, the ideal cv and the sum so far; -99 adds a, then
// replaces S with a fixed function of temperature.
double tpf_conductivity_dilute(TpfFluid* fluid, double T) {
    const ConductivityModel* model = fluid->conductivity_data;
    if (model == nullptr || model->record == nullptr) return 0.0;
    const ConductivityCoefficients* c = model->record;
    const double tau = T / c->t_red;
    double S = 0.0;
    for (int i = 0; i < c->n; ++i) {
        const double a = c->dilute_coefficients[i], x = c->dilute_exponents[i];
        if (x == -97.0) {
            const double eta0 = fluid->viscosity_data != nullptr ? tpf_viscosity_dilute(fluid->viscosity_data, T) : 0.0;
            S += a * eta0 * 1e6;
        } else if (x == -96.0) {
            const double eta0 = fluid->viscosity_data != nullptr ? tpf_viscosity_dilute(fluid->viscosity_data, T) : 0.0;
            // Specific gas constant, with the factor 1000 for a molar mass in g/mol.
            const double Rs = 1000.0 * fluid->gas_constant / fluid->molar_mass_g;
            S = eta0 * Rs / c->lambda_red * (3.75 + S * (tpf_ideal_cv(fluid, T) / Rs + 1.0 - 2.5));
        } else if (x == -99.0) {
            S += a;
            const double r = T / 100.0;
            const double P = 0.02387869 * r + 4.350794 - 10.33404 / r + 7.98159 / (r * r) - 1.940558 / (r * r * r);
            S = 0.4 * 0.475598 * std::sqrt(T) * (3.5 + std::exp(-183.5 / T) * P);
        } else {
            // A zero coefficient forces exponent 0, so the term is exactly 0 even where tau^x
            // would be infinite.
            S += a * Power(tau, a == 0.0 ? 0.0 : x);
        }
    }
    // With m = 0 there is no denominator sum.
    if (c->m == 0) return S * c->lambda_red;
    double den = 0.0;
    for (int i = c->n; i < c->n + c->m; ++i) den += c->dilute_coefficients[i] * Power(tau, c->dilute_exponents[i]);
    return S / den * c->lambda_red;
}

// Adds N tau^t delta^d, times exp(-delta^l) when l is not zero, over the first n_r terms, then
// scales by residual_lambda_red. A term with l = -99 divides the sum so far instead of adding.
double tpf_conductivity_residual(ConductivityCoefficients* c, double T, double rho) {
    if (c == nullptr) return 0.0;
    const double tau = T / c->residual_t_red, delta = rho / c->residual_rho_red;
    double S = 0.0;
    for (int i = 0; i < c->n_r; ++i) {
        const double N = c->residual_n[i], l = c->residual_l[i];
        // A zero N is skipped, including a -99 entry whose N is 0.
        if (N == 0.0) continue;
        if (l == -99.0) {
            // Divides the terms before it by the reduced saturated-vapour density.
            if (delta < 1.0 && tau < 1.0) {
                const double theta = 1.0 - tau, s = std::pow(theta, 1.0 / 6.0);
                const double A = -1.880284 * std::pow(s * s, 1.062) +
                                 std::pow(s, 5) * (-2.8526531 - 3.000648 * std::pow(s, 4) -
                                                   5.251169 * std::pow(s, 10) - 13.191869 * std::pow(s, 20) -
                                                   37.553961 * std::pow(s, 38));
                S /= std::exp(A);
            }
            continue;
        }
        double v = N * Power(tau, c->residual_t[i]) * Power(delta, c->residual_d[i]);
        if (l != 0.0) v *= std::exp(-std::pow(delta, l));
        S += v;
    }
    return S * c->residual_lambda_red;
}

double tpf_conductivity_general(TpfFluid* fluid, double rho, double T, double enhancement) {
    const ConductivityModel* m = fluid->conductivity_data;
    // With no conductivity model, the enhancement passed in is returned alone.
    if (m == nullptr) return enhancement;
    // Density goes to the residual in mol/dm3; the enhancement is added as passed.
    return tpf_conductivity_dilute(fluid, T) + tpf_conductivity_residual(m->record, T, rho / fluid->molar_mass_g) +
           enhancement;
}
