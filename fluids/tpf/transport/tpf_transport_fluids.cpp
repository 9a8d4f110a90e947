// Transport correlations written for one fluid rather than driven by a coefficient table: the
// viscosities of helium, hydrogen, methanol, ethylene and water, the conductivities of helium,
// xenon, ethylene and water, and the critical enhancements of methane, ammonia, helium and R123. Their
// constants are fixed: a function answers for its own fluid whatever record calls it, except
// where it reads the record's molar mass or critical point.
#include <algorithm>
#include <cmath>

#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/transport/tpf_transport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Reduced collision integral as a function of reduced temperature Ts: a power term plus two
// decaying exponentials. For example, at Ts = 1 it gives about 1.16145 + 0.52487·0.4615 +
// 2.16178·0.0874 ≈ 1.593.
double NeufeldOmega22(double Ts) {
    return 1.16145 * std::pow(Ts, -0.14874) + 0.52487 * std::exp(-0.7732 * Ts) + 2.16178 * std::exp(-2.43787 * Ts);
}

double Square(double x) { return x * x; }

}  // namespace

// Public entry to the same fit, so callers outside this file get exactly the values the (2,2)
// fallback below returns.
double tpf_collision_neufeld(double Ts) { return NeufeldOmega22(Ts); }

// Only the pair (1, 1) has its own fit. Every other (i, j), including unexpected indices, falls
// back to the Neufeld (2,2) form without any error.
double tpf_collision_integral(int i, int j, double Ts) {
    if (i == 1 && j == 1)
        return 1.06036 * std::pow(Ts, -0.1561) + 0.193 * std::exp(-0.47635 * Ts) + 1.03587 * std::exp(-1.52996 * Ts) +
               1.76474 * std::exp(-3.89411 * Ts);
    return NeufeldOmega22(Ts);
}

// ---- viscosity ----

double tpf_viscosity_hydrogen(TpfFluid*, double rho, double T, double*) {
    // Coefficients of a polynomial in L = ln(T/30.41). The exponential of that polynomial is the
    // collision term S that divides the dilute-gas part.
    static constexpr double a[] = {0.20963, -0.455274, 0.143602, -0.0335325, 0.00276981};
    const double Ts = T / 30.41, L = std::log(Ts);
    // power holds L^k while coefficient k is added, so the loop sums a[k]·L^k without calling pow.
    double sum = 0.0, power = 1.0;
    for (double c : a) {
        sum += c * power;
        power *= L;
    }
    const double S = std::exp(sum);
    const double eta0 = 0.021357 * std::sqrt(2.01588 * T) / (0.088209 * S);
    const double B = -0.187 + 2.4871 / Ts + 3.7151 / std::pow(Ts, 2) - 11.0972 / std::pow(Ts, 3) +
                     9.0965 / std::pow(Ts, 4) - 3.8292 / std::pow(Ts, 5) + 0.5166 / std::pow(Ts, 6);
    // The molar density uses the fixed divisor 2.01588 rather than the record's molar mass, so
    // this function returns the same value whichever record calls it.
    const double eta1 = eta0 * (1.0 + (rho / 2.01588) * B * 0.6022137 * 0.026198073);
    // The term d carries a factor r·r, so at zero density it vanishes and the result reduces to
    // eta0·1e-6.
    const double Tr = T / 33.145, r = 0.011 * rho;
    const double d = 6.43449673 * r * r *
                     std::exp(0.0456334068 * Tr + 0.232797868 / Tr + 0.95832612 * r * r / (Tr + 0.127941189) +
                              0.363576595 * std::pow(r, 6));
    return (eta1 + d) * 1e-6;
}

double tpf_viscosity_helium(TpfFluid* f, double rho, double T, double*) {
    double A, B, K, G;
    // At or below 300 K the exponent coefficients A, B, K and G are polynomials in ln T with an
    // extra 1/ln T term. Above 300 K they are held at fixed values.
    if (T <= 300.0) {
        const double L = std::log(T);
        A = -0.135311743 / L + 1.00347841 + 1.20654649 * L - 0.149564551 * L * L + 0.0125208416 * L * L * L;
        B = -47.5295259 / L + 87.6799309 - 42.0741589 * L + 8.33128289 * L * L - 0.589252385 * L * L * L;
        K = -1684.39324 / L + 3331.0863 - 1632.19172 * L + 308.804413 * L * L - 20.2936367 * L * L * L;
        G = 547.309267 / L - 904.870586 + 431.404928 * L - 81.4504854 * L * L + 5.37008433 * L * L * L;
    } else {
        A = 5.31922177506244;
        B = 1.0650386029635115;
        K = 6.757418848877478;
        G = -1.6316493770208353;
    }
    // The density goes through the record's molar mass and then back through a fixed 4.0026, so r
    // follows rho only when the record's molar mass matches that value.
    const double rhoN = rho / f->molar_mass_g;
    const double r = rhoN * 4.0026 / 1000.0;  // g/cm3
    const double E = std::exp(A);
    // m has no constant term, so at zero density O = 1 and the density factor drops out.
    const double m = G * r * r + B * r + K * r * r * r;
    // The density exponent is capped so that far outside the fit the value stays finite.
    const double O = std::exp(std::min(m, 100.0));
    // At or below 100 K the result is exp(A) times the density factor, divided by 10 and scaled by
    // 1e-6.
    if (T <= 100.0) return E * O / 10.0 * 1e-6;
    double etaG = 196.0 * std::pow(T, 0.71938) * std::exp(12.451 / T - 295.67 / (T * T) - 4.1249);
    // Between 100 and 110 K, etaG is blended linearly from E toward the high-temperature form,
    // which keeps the result continuous at 100 K. At T = 105 it lies halfway between the two.
    if (T < 110.0) etaG = E + (T - 100.0) * (etaG - E) / 10.0;
    return (etaG + O * E - E) / 10.0 * 1e-6;
}

double tpf_viscosity_methanol(TpfFluid*, double rho, double T, double*) {
    static constexpr double d[] = {-1.181909, 0.503103, -0.6268461, 0.5169312, -0.2351349, 0.053980235, -0.0049069617};
    static constexpr double e[] = {4.018368,    -4.23918,      2.24511,       -0.5750698,   0.023021026,
                                   0.025696775, -0.0068372749, 0.00072707189, -2.9255711e-05};
    // Tr and dr reduce by fixed critical values, while Ts reduces by a separate energy parameter
    // used in the collision and virial forms.
    const double Tr = T / 512.6, dr = rho / 273.0, Ts = T / 577.87;
    double sum = 0.0;
    // sigmaC is an effective molecular size: a polynomial in 1/Tr plus a polynomial in dr with no
    // constant term, scaled by a fixed cube root.
    for (int i = 0; i <= 6; ++i) sum += d[i] * std::pow(Tr, -i);
    for (int i = 1; i <= 9; ++i) sum += e[i - 1] * std::pow(dr, i);
    const double sigmaC = std::cbrt(3.7222844677054128e-28) * sum;
    // Logistic weight in dr that blends the low-density virial form with the dense-fluid form. At
    // dr = 1, w = 0.5; at dr = 0, w = 1/(1 + e^−5) ≈ 0.9933.
    const double w = 1.0 / (1.0 + std::exp(5.0 * (dr - 1.0)));
    // Same shape as NeufeldOmega22, written with divisions instead of negative exponents.
    const double omega = 1.16145 / std::pow(Ts, 0.14874) + 0.52487 / std::exp(0.7732 * Ts) +
                         2.16178 / std::exp(2.43787 * Ts);
    const double F = 0.20930440800854552 * (0.10225 / std::pow(Ts, 0.97346) + 0.10657 / std::exp(0.34528 * Ts) -
                                            0.44557 / std::exp(2.58055 * Ts));
    const double eta0 = 2.690610604157023e18 * std::sqrt(7.346061304602112e-49 * T / 3.14159265) / ((1.0 + F) * omega);
    // Reduced second viscosity virial coefficient, a sum over powers of Ts in steps of −0.25, plus
    // the −2.5 and −5.5 terms.
    const double Bs = -19.572881 + 219.73999 / std::pow(Ts, 0.25) - 1015.3226 / std::pow(Ts, 0.5) +
                      2471.01251 / std::pow(Ts, 0.75) - 3375.1717 / Ts + 2491.6597 / std::pow(Ts, 1.25) -
                      787.26086 / std::pow(Ts, 1.5) + 14.085455 / std::pow(Ts, 2.5) - 0.34664158 / std::pow(Ts, 5.5);
    // Y is a number concentration and V the matching molar volume, both computed from rho with a
    // fixed molar mass rather than the record's.
    const double Y = 1000.0 * rho / 32.04216;
    const double X = std::exp(9.990338 / std::sqrt(Ts));
    const double b = 3.7838230947319953e24 * sigmaC * sigmaC * sigmaC / 3.0;
    const double V = 32.04216 / (1000.0 * rho);
    // y = b/(4V) is a packing fraction, and g is the hard-sphere contact value in the
    // Carnahan–Starling form built from it.
    const double y = b / (4.0 * V);
    const double g = (1.0 - 0.5 * y) / std::pow(1.0 - y, 3);
    // The result is eta0·w·(1 + Bs·Y term + Y² term) plus eta0·(1 − w)·(dense form in b/V and g),
    // so the weight w moves the answer from one regime to the other.
    return eta0 * w *
               (1.0 + Bs * 6.0221415e23 * std::pow(3.408e-10, 3) * Y +
                0.0018622208 * Ts * Ts * Ts * X * Square(2.3836896679106762e-05) * Y * Y) +
           eta0 * (1.0 - w) * (0.8 * b / V + 1.0 / g + 0.761 * g * Square(b / V));
}

namespace {

// Density [g/cm3] and its reduced distance from 0.221 g/cm3, shared by the ethylene functions.
void EthyleneDensity(TpfFluid* f, double rho, double* r, double* theta) {
    *r = rho / f->molar_mass_g * 28.054 / 1000.0;
    *theta = (*r - 0.221) / 0.221;
}

// Sums c[i−1]·T^((i−4)/3) for i = 1..9, so the exponents run from −1 through −2/3, …, up to 5/3.
double ThirdPowers(const double (&c)[9], double T) {
    double sum = 0.0;
    for (int i = 1; i <= 9; ++i) sum += c[i - 1] * std::pow(T, (i - 4) / 3.0);
    return sum;
}

}  // namespace

// Dilute part from ThirdPowers plus the excess q·(R − 1). At r = 0 the exponent of R is 0, so R =
// 1 and only eta0 remains.
double tpf_viscosity_ethylene(TpfFluid* f, double rho, double T, double*) {
    static constexpr double G[9] = {-3509822.5018, 2500840.6184, -583655.40744, 4554.9146583, 22881.683403,
                                    -4731.8682077, 450.22249258, -21.490688088, 0.41649263233};
    double r, theta;
    EthyleneDensity(f, rho, &r, &theta);
    const double eta0 = ThirdPowers(G, T);
    const double q = std::exp(-1824.1971308 / T - 4.8544486732);
    const double R = std::exp(std::pow(r, 0.1) * (13.033585236 + 27808.928908 / std::pow(T, 1.5)) +
                              theta * std::sqrt(r) * (1.5913024509 - 205.13573927 / T - 39478.454708 / (T * T)));
    return (eta0 + q * (R - 1.0)) / 10.0 * 1e-6;
}

double tpf_viscosity_water(TpfFluid*, double rho, double T, double*) {
    // Non-zero H_ij of the residual factor, (i, j, H).
    struct Term {
        int i, j;
        double h;
    };
    // Only the non-zero entries of the coefficient table are listed. Each entry adds h·x^i·y^j to
    // the sum.
    static constexpr Term H[] = {{0, 0, 0.5132047},   {1, 0, 0.3205656},   {4, 0, -0.7782567},    {5, 0, 0.1885447},
                                 {0, 1, 0.2151778},   {1, 1, 0.7317883},   {2, 1, 1.241044},      {3, 1, 1.476783},
                                 {0, 2, -0.2818107},  {1, 2, -1.070786},   {2, 2, -1.263184},     {0, 3, 0.1778064},
                                 {1, 3, 0.460504},    {2, 3, 0.2340379},   {3, 3, -0.4924179},    {0, 4, -0.0417661},
                                 {3, 4, 0.1600435},   {1, 5, -0.01578386}, {3, 6, -0.003629481}};
    const double Ts = T / 647.226, D = rho / 317.763;
    // Dilute-gas factor: the square root of Ts divided by a polynomial in 1/Ts.
    const double mu0 = std::sqrt(Ts) / (1.0 + 0.978197 / Ts + 0.579829 / (Ts * Ts) - 0.202354 / (Ts * Ts * Ts));
    // Both x and y are 0 at the reduction point, where only the (0, 0) term survives because
    // pow(0, 0) is 1. At Ts = D = 1 the sum is 0.5132047, mu0 ≈ 0.42451, and the result is about
    // 3.906e-5.
    const double x = 1.0 / Ts - 1.0, y = D - 1.0;
    double sum = 0.0;
    for (const Term& t : H) sum += t.h * std::pow(x, t.i) * std::pow(y, t.j);
    // The residual factor is exp(D·sum), so it equals 1 at zero density.
    return 5.5071e-5 * mu0 * std::exp(D * sum);
}

// ---- conductivity ----

double tpf_conductivity_water(TpfFluid*, double rho, double T, double) {
    // These reduction constants differ slightly from the ones the water viscosity uses.
    const double Ts = T / 647.26, D = rho / 317.7;
    const double L0 = std::sqrt(Ts) * (0.0102811 + 0.0299621 * Ts + 0.0156146 * Ts * Ts - 0.00422464 * Ts * Ts * Ts);
    const double L1 = -0.39707 + 0.400302 * D + 1.06 * std::exp(-0.171587 * Square(D + 2.39219));
    // The fixed offset keeps dT above zero, so the negative powers in Q and S stay finite exactly
    // at Ts = 1.
    const double dT = std::fabs(Ts - 1.0) + 0.00308976;
    const double Q = 2.0 + 0.0822994 * std::pow(dT, -0.6);
    // At or above the reduced critical temperature S is 1/dT; below it S is a power law in dT.
    const double S = Ts >= 1.0 ? 1.0 / dT : 10.0932 * std::pow(dT, -0.6);
    // Three parts: a density bump, a term with exponent Q that peaks near the critical point, and
    // a negative correction. At D = 0, 1/D^5 becomes infinite and the exponential of its negative
    // is 0, so the last part vanishes.
    const double L2 = (0.0701309 / std::pow(Ts, 10) + 0.011852) * std::pow(D, 1.8) *
                          std::exp(0.642857 * (1.0 - std::pow(D, 2.8))) +
                      0.00169937 * S * std::pow(D, Q) * std::exp((Q / (1.0 + Q)) * (1.0 - std::pow(D, 1.0 + Q))) -
                      1.02 * std::exp(-4.11717 * std::pow(Ts, 1.5) - 6.17937 / std::pow(D, 5));
    return L0 + L1 + L2;
}

// Dilute part L0 in T, plus a density polynomial P times a, plus the caller's enhancement added
// unchanged.
double tpf_conductivity_helium(TpfFluid* f, double rho, double T, double enhancement) {
    const double u = 1.0 / T;
    const double L0 = 0.0027870034 * std::pow(T, 0.7034007057) *
                      std::exp(u * (3.739232544 - 26.20316969 * u + 59.82252246 * u * u - 49.26397634 * u * u * u));
    // h is the cube root of T, so h3 equals T up to rounding.
    const double h = std::cbrt(T);
    // a uses the record's molar mass and a fixed 4.0026, as the helium viscosity does.
    const double a = rho / f->molar_mass_g * 4.0026;
    const double h3 = h * h * h;
    // a ln a goes to 0 with a; ln 0 itself is never formed.
    const double aLa = a > 0.0 ? a * std::log(a) : 0.0;
    const double P = 0.000186297053 - 0.0001427549651 * h + 3.290833592e-5 * h * h - 7.275964435e-7 * h3 -
                     5.213335363e-8 * a * a + 4.492659933e-8 * h * a * a - 5.924416513e-9 * h * h * a * a +
                     aLa * (7.087321137e-6 - 6.013335678e-6 * h + 8.067145814e-7 * h * h) +
                     a * (-2.99050061466e-5 + 2.53733162271e-5 * h - 3.40393839209e-6 * h * h - 1.68574607754e-6 / h3) +
                     3.995125013e-7 * aLa / h3;
    // P·a vanishes at a = 0, so at zero density the result is L0 + enhancement.
    return P * a + L0 + enhancement;
}

// Same structure as the ethylene viscosity (dilute ThirdPowers plus q·(R − 1), which vanishes at r
// = 0), divided by 1000 and with the enhancement added.
double tpf_conductivity_ethylene(TpfFluid* f, double rho, double T, double enhancement) {
    static constexpr double C[9] = {-290342.3528,  468062.4952,  -189547.83215, -4826.2235392, 22434.09372,
                                    -6620.6354818, 899.37717078, -60.559143718, 1.6370306422};
    double r, theta;
    EthyleneDensity(f, rho, &r, &theta);
    const double L0 = ThirdPowers(C, T);
    const double q = std::exp(742.0521631 / T - 13.04503323);
    const double R = std::exp(std::pow(r, 0.1) * (18.214616599 - 9903.022496 / std::pow(T, 1.5)) +
                              theta * std::sqrt(r) * (-0.30083271933 + 96.456068829 / T + 13502.56962 / (T * T)));
    return (L0 + q * (R - 1.0)) / 1000.0 + enhancement;
}

// ---- critical enhancements ----

double tpf_enhancement_none(TpfFluid*, double, double, double) { return 0.0; }

double tpf_enhancement_r123(TpfFluid* f, double rho, double T, double) {
    // c is the molar density reduced by a fixed value, using the record's molar mass.
    const double c = rho * 0.001 / f->molar_mass / 3.596417;
    // Bump centred at T = 456.831 and c = 1, where the exponent is 0 and the result is exactly
    // 0.00486742. It decays quickly in both directions.
    return 0.00486742 * std::exp(-100.0 * std::pow(456.831 / T - 1.0, 4) - 7.08535 * Square(c - 1.0));
}

double tpf_enhancement_methane(TpfFluid* f, double rho, double T, double eta) {
    const double Tc = f->t_crit, rc = f->rho_crit, rhoN = rho / f->molar_mass_g;
    const double m = Tc / T;
    // Evaluates the record's dpdt and dpdv without any null check.
    const double dpdT = f->dpdt(f, rho, T), dpdv = f->dpdv(f, rho, T);
    // X is a reduced compressibility built from −dp/dv. A negative value, as in a mechanically
    // unstable state, is replaced by 1e5.
    double X = rhoN / rc * 0.28631 * m / ((-dpdv / (rho * rho)) * 0.001 * f->molar_mass_g / 8.31451 / T);
    if (X < 0.0) X = 1e5;
    // t and r measure the distance from the record's critical temperature and density and feed the
    // exponential damping.
    const double t = std::sqrt(std::fabs((Tc - T) / Tc));
    const double r = (rc - rhoN) / rc;
    // u uses dp/dT divided by the molar density. When that density is effectively zero, u is set
    // to 1 to avoid dividing by zero.
    const double u = std::fabs(rhoN) > 1e-12 ? dpdT * 0.001 / 8.31451 / rhoN : 1.0;
    // The result grows as X^0.4681 and u², falls as 1/eta, and is damped away from the critical
    // point.
    return 0.001 * std::pow(X, 0.4681) * 91.855 * u * u / (1e6 * eta * m * m) * std::exp(-(2.646 * t + 2.678 * r * r));
}

double tpf_enhancement_ammonia(TpfFluid* f, double rho, double T, double) {
    const double rhoN = rho / f->molar_mass_g;
    // v is the fractional distance of T from 405.4.
    const double v = std::fabs(T - 405.4) / 405.4;
    double F = 0.0, E = 0.0, D = 0.0, G = 0.0, Q = 0.0;
    bool direct = false;
    // Near 405.4 with a molar density outside 9.6–18, D is held at 0.002. For example, T = 410
    // lies outside this window and takes the last branch with D = v ≈ 0.01135.
    if (T > 404.4 && T < 406.5 && (rhoN < 9.6 || rhoN > 18.0)) {
        F = 2.6e-5 + 1.6e-5 * v;
        E = 1e5 * (2.18 - 0.12 / std::exp(17.8 * v));
        D = 0.002;
    } else if (v == 0.0) {
        G = 1e6;
        Q = 1e4;
        direct = true;
    } else {
        F = 2.6e-5 + 1.6e-5 * v;
        E = 1e5 * (2.18 - 0.12 / std::exp(17.8 * v));
        D = v;
    }
    // G = h·Q, where h combines power laws in D with a Gaussian damping in v and Q depends on ln
    // D.
    if (!direct) {
        const double r = E * E * T * T * 1.656792e-23 * 4.23e-9 / std::pow(D, 1.24);
        const double m = (1.0 + 1.429 * std::sqrt(v)) * r;
        const double l = (1.0 + std::sqrt(v)) * 1.34e-10 / std::pow(D, 0.63);
        const double h = m / (l * 18.849539999999998 * F) * std::exp(-36.0 * v * v);
        Q = Square(143.35 + 16.5 * std::log(D));
        G = h * Q;
    }
    // Below 0.6 of the critical molar density the result scales with rho². Otherwise it is a
    // Lorentzian in rho centred at 225.6.
    if (rhoN / f->rho_crit < 0.6) return G / (Q + 84.6 * 84.6) * rho * rho / (141.0 * 141.0);
    return G / (Q + Square(rho - 225.6));
}

double tpf_enhancement_helium(TpfFluid* f, double rho, double T, double eta) {
    // Returns 0 outside 3.5–12 K, so the formula below only runs in that window.
    if (T < 3.5 || T > 12.0) return 0.0;
    const double rhoN = rho / f->molar_mass_g;
    const double dpdv = f->dpdv(f, rho, T);
    // X0 is the compressibility term from dpdv, and 0 at zero density.
    const double X0 = rhoN > 0.0 ? 0.001 / ((-dpdv / (rho * rho)) * 0.001 * f->molar_mass_g) / rhoN : 0.0;
    const double dT = std::fabs((T - 5.18992) / 5.18992), dR = std::fabs((rho - 69.158) / 69.158);
    // s2 is an elliptical distance from the centre (5.18992, 69.158). Inside it, X blends a scaled
    // form weighted by 1 − s2 with X0 weighted by s2, so X equals X0 on the ellipse's edge.
    const double s2 = Square(5.0 * dT) + Square(4.0 * dR);
    double X = X0;
    if (rhoN > 0.0 && s2 < 1.0) {
        const double z = std::pow(dT / dR, 2.8137310073157007);
        const double t = (0.392 + z) / 0.392;
        const double v = std::pow(t, 0.7108);
        const double w = 1.0 + 0.27156 * v;
        const double W = std::pow(w, 0.24521665728756317);
        const double B = 4.304 * 2.8461 * t * W -
                         (0.1742999999999999 * 1.9716502959183673 * v * W / w + 2.8461 * W / 0.392) * z / 0.3554;
        X = Square(69.158 / rho) / (B * std::pow(dR, 3.3040000000000003)) / 227460.0 * (1.0 - s2) + X0 * s2;
    }
    // Written as a negation so that a NaN in rho or X also returns 0.
    if (!(rho > 0.0 && X >= 0.0)) return 0.0;
    const double dpdT = f->dpdt(f, rho, T);
    return std::exp(-18.66 * dT * dT - 4.25 * std::pow(dR, 4)) * dpdT * dpdT * T * T * std::sqrt(X) / (rho * eta) *
           1.2924514424609265e-16;
}

// Olchowy-Sengers form on the fluid's record.
double tpf_critical_enhancement(TpfFluid* f, double rhoM, double T, double eta) {
    // Returns 0 when the record lacks enhancement data or any of the dpdv, cp or cv_direct
    // functions.
    const CriticalEnhancement* E = f->critical_enhancement_data;
    if (E == nullptr || f->dpdv == nullptr || f->cp == nullptr || f->cv_direct == nullptr) return 0.0;
    // dp/drho at T and at the reference temperature, both obtained from dpdv.
    const double dpdrho = -f->dpdv(f, rhoM, T) / (rhoM * rhoM);
    const double dpdrhoRef = -f->dpdv(f, rhoM, E->t_ref) / (rhoM * rhoM);
    // chi is the scaled susceptibility at T minus its value at t_ref scaled by t_ref/T. A
    // non-positive or NaN chi means no enhancement.
    const double chi = 1.0 / dpdrho - (E->t_ref / T) / dpdrhoRef;
    if (!(chi > 0.0)) return 0.0;
    const double rho = rhoM / (1000.0 * f->molar_mass);
    // Correlation length: xi0 times the scaled chi raised to nu/gamma.
    const double xi = E->xi0 * std::pow(f->p_crit * rho * chi / (f->molar_mass * f->rho_crit * f->rho_crit) *
                                            E->inverse_gamma_large,
                                        E->nu_over_gamma);
    const double cp = f->cp(f, rhoM, T) * f->molar_mass, cv = f->cv_direct(f, rhoM, T) * f->molar_mass;
    const double qx = E->q_d * xi;
    // Crossover functions Omega and Omega0. The enhancement is proportional to their difference,
    // divided by eta·xi.
    const double omega = 2.0 / kPi * ((cp - cv) / cp * std::atan(qx) + cv / cp * qx);
    const double omega0 = 2.0 / kPi * (1.0 - std::exp(-1.0 / (1.0 / qx + Square(qx * f->rho_crit / rho) / 3.0)));
    const double k = f->gas_constant * 1.6605401866749387e-24;
    return T * 1000.0 * rho * cp * E->r_d * k / kPi / (6.0 * eta * xi) * (omega - omega0);
}

double tpf_conductivity_xenon(TpfFluid* f, double rho, double T, double enhancement) {
    // Molar density via the record's molar mass. The critical term below also reads the record's
    // critical point.
    const double rhoN = rho / f->molar_mass_g;
    const double s = std::cbrt(T / 300.0);
    static constexpr double c[] = {0.015244231368,    -0.0905313615496, 0.220032138191832, -0.278004805199205,
                                   0.189554114709829, -0.0636328719931, 0.00929951868906};
    double sum = 0.0, power = 1.0;
    for (double ci : c) {
        sum += ci * power;
        power *= s;
    }
    // The dilute part L0 is a degree-6 polynomial in s = (T/300)^(1/3), divided by T/300.
    const double L0 = 2.813791123230685 * sum / (T / 300.0);
    const double ell = std::log(T / 1525.9253243);
    const double L1 = rhoN * (0.000264173335524 + 4.73502202366e-5 * Square(-0.6198732951154 - ell));
    const double t = 222.4871694717 / T - 18.50657092152;
    // The exponential minus exp(t), so L2 is 0 at zero density, where the density terms in the
    // exponent vanish.
    const double L2 = std::exp((11.0124644286886 - 3621.41559218313 * std::pow(T, -1.5)) * std::pow(rhoN, 0.1) + t +
                               std::sqrt(rhoN) * (rhoN - 5.15587382303351) / 5.15587382303351 *
                                   (16.2049998648212 / T + 0.00514892242754 - 11.4853001847611 / (T * T))) -
                      std::exp(t);
    // Its own critical term, from the equation of state and the viscosity (averaged over the two
    // saturated states inside the dome).
    double Lc = 0.0;
    // The critical term is computed only for positive density and when the record supplies both
    // dpdv and dpdt; otherwise Lc stays 0.
    if (rhoN > 0.0 && f->dpdv != nullptr && f->dpdt != nullptr) {
        const double dpdrho = -f->dpdv(f, rho, T) / (rhoN * rhoN);
        const double dpdT = f->dpdt(f, rho, T);
        const double K = 1e7 / f->molar_mass_g * dpdrho * 0.001, P = 0.001 * rhoN;
        double eta = 0.0, w = 0.0, rhoV = 0.0, rhoL = 0.0, p = 0.0;
        bool split = false;
        // Below the critical temperature, and when the record has a saturation split, the state
        // counts as two-phase only if rho lies strictly between the returned vapour and liquid
        // densities.
        if (T < f->t_crit && f->saturation_split != nullptr) {
            f->saturation_split(f, T, rho, &rhoV, &rhoL, &p);
            split = rhoV > 0.0 && rhoL > 0.0 && rhoV < rho && rho < rhoL;
        }
        if (split) {
            // x is the vapour mass fraction from the lever rule on specific volumes. For rhoV =
            // 10, rhoL = 100 and rho = 50, x = 500/4500 ≈ 0.111.
            const double x = rhoV * (rhoL - rho) / ((rhoL - rhoV) * rho);
            double etaV = 0.0, etaL = 0.0;
            tpf_phase_viscosities(f, &rhoV, &rhoL, &T, &w, &etaV, &etaL);
            // rho·x/rhoV and rho·(1 − x)/rhoL are the vapour and liquid volume fractions, which
            // sum to 1. In the example above they are 0.556 and 0.444, so eta is a volume-weighted
            // mean of the two phase viscosities.
            eta = rho * (x * etaV / rhoV + (1.0 - x) * etaL / rhoL);
        } else {
            // Single-phase case: local copies of rho and T are passed, because the additive
            // viscosity takes pointers.
            int phase = 2;
            double r = rho, temperature = T;
            eta = tpf_viscosity_additive(f, &r, &temperature, &w, &phase);
        }
        const double U = std::sqrt(6.648727884986093e-38 * P * 6.0225e23 * 300.0 / T);
        const double S = std::sqrt(1.38054e-16 * T * P * 6.0225e23);
        // Lc stays 0 unless both K and eta are positive.
        if (K > 0.0 && eta > 0.0) {
            const double W = 10.0 * dpdT * T;
            Lc = 1.38054e-16 * W * W / (1e6 * eta * 18.8495562 * 1e-5 * 1.7124 * U * S * std::sqrt(K * P));
        }
    }
    // The damping factor is 1 at the record's critical point and decays with reduced distance. It
    // scales only Lc, not the background terms.
    const double damping = std::exp(-4.25 * std::pow((rhoN - f->rho_crit) / f->rho_crit, 4) -
                                    18.66 * Square((T - f->t_crit) / f->t_crit));
    return damping * Lc * 1e-5 + L1 + L2 + L0 + enhancement;
}
