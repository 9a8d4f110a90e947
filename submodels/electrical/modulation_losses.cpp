// Average conduction and switching losses of a three-phase voltage-source bridge over one
// fundamental period, in closed form, for six modulation methods.
//
// Leg model: phase a's reference is M sin(theta); the upper switch of phase a is on for
// the duty cycle d(theta) = (1 + M sin(theta) + z(theta)) / 2, z the zero-sequence signal
// of the method; the phase current is I sin(theta - phi), phi = arccos(power factor). The
// upper transistor carries the positive half-wave while its switch is on, the lower diode
// while it is off:
//   PT = 1/(2 pi) int_phi^(phi+pi) d (VT0 i + rT i^2),
//   PD = 1/(2 pi) int_phi^(phi+pi) (1 - d) (VD0 i + rD i^2).
// Methods 1 and 2 have short closed forms. For methods 3 to 6 the duty cycle changes its
// definition at fixed angles; on each piece of the conduction half-period between them it
// is alpha + beta sin(theta) + gamma cos(theta) + delta theta, and the integrals are
// differences of antiderivatives at the piece's ends.
#include <cmath>
#include <cstdio>
#include <limits>

#include "runtime/system/message_path.h"
#include "submodels/electrical/converter_losses.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool KnownMethod(int method) { return method >= kModulationSinusoidal && method <= kModulationClamp30; }

// d(theta) on one piece.
struct DutyPiece {
    double alpha;
    double beta;   // of sin(theta)
    double gamma;  // of cos(theta)
    double delta;  // of theta
};

// Antiderivatives in u = theta - phi.
double IntSin(double u) { return -std::cos(u); }
double IntSin2(double u) { return u / 2.0 - std::sin(2.0 * u) / 4.0; }
double IntSinCos(double u) {
    const double s = std::sin(u);
    return s * s / 2.0;
}
double IntSin3(double u) {
    const double c = std::cos(u);
    return -c + c * c * c / 3.0;
}
double IntCosSin2(double u) {
    const double s = std::sin(u);
    return s * s * s / 3.0;
}
double IntUSin(double u) { return std::sin(u) - u * std::cos(u); }
double IntUSin2(double u) { return u * u / 4.0 - u * std::sin(2.0 * u) / 4.0 - std::cos(2.0 * u) / 8.0; }

// int d(theta) sin(u) du and int d(theta) sin(u)^2 du over theta in [a, b]. With
// sin(theta) = sin u cos phi + cos u sin phi and cos(theta) = cos u cos phi - sin u sin phi
// the piece is A + p sin u + q cos u + delta u in u.
void IntegratePiece(const DutyPiece& d, double phi, double a, double b, double* first, double* second) {
    const double A = d.alpha + d.delta * phi;
    const double p = d.beta * std::cos(phi) - d.gamma * std::sin(phi);
    const double q = d.beta * std::sin(phi) + d.gamma * std::cos(phi);
    const double u0 = a - phi;
    const double u1 = b - phi;
    *first = A * (IntSin(u1) - IntSin(u0)) + p * (IntSin2(u1) - IntSin2(u0)) + q * (IntSinCos(u1) - IntSinCos(u0)) +
             d.delta * (IntUSin(u1) - IntUSin(u0));
    *second = A * (IntSin2(u1) - IntSin2(u0)) + p * (IntSin3(u1) - IntSin3(u0)) +
              q * (IntCosSin2(u1) - IntCosSin2(u0)) + d.delta * (IntUSin2(u1) - IntUSin2(u0));
}

// Triangular injection: z = (M/4) T(theta), T the triangle of period 120 degrees that rises
// from -1 at -30 degrees to +1 at 30 degrees and falls back to -1 at 90 degrees.
DutyPiece TriangularPiece(double theta, double M) {
    const double third = 2.0 * kPi / 3.0;
    const double m = std::floor((theta + kPi / 6.0) / third);
    const double r = theta - m * third;
    double a0 = 0.0;
    double a1 = 0.0;
    if (r < kPi / 6.0) {  // T = (theta - m 120 deg) / 30 deg
        a1 = 6.0 / kPi;
        a0 = -4.0 * m;
    } else {  // T = 2 - (theta - m 120 deg) / 30 deg
        a1 = -6.0 / kPi;
        a0 = 2.0 + 4.0 * m;
    }
    return DutyPiece{0.5 + M / 8.0 * a0, M / 2.0, 0.0, M / 8.0 * a1};
}

// Whether an angle in degrees, taken modulo 360, lies in a clamp interval or the interval
// half a period later. Each clamp set is one or two intervals of [lo, hi] degrees.
int ClampRail(int method, double degrees) {
    static const double kClamps[3][2][2] = {
        {{60.0, 120.0}, {-1.0, -1.0}},
        {{90.0, 150.0}, {-1.0, -1.0}},
        {{30.0, 60.0}, {120.0, 150.0}},
    };
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0) a += 360.0;
    for (const auto& interval : kClamps[method - kModulationClamp60]) {
        if (interval[0] < 0.0) continue;
        if (a >= interval[0] && a <= interval[1]) return 1;
        if (a >= interval[0] + 180.0 && a <= interval[1] + 180.0) return -1;
    }
    return 0;
}

// Discontinuous methods: at every angle one phase j is clamped to a rail r (+1 or -1), so
// z = r - M sin(theta - j 120 deg) and d = (1 + r)/2 + (M/2)(sin(theta)(1 - cos(j 120 deg)) +
// cos(theta) sin(j 120 deg)).
DutyPiece ClampedPiece(int method, double theta, double M) {
    static const double kCos[3] = {1.0, -0.5, -0.5};
    static const double kSin[3] = {0.0, kSqrt3 / 2.0, -kSqrt3 / 2.0};
    const double degrees = theta / kDegree;
    for (int j = 0; j < 3; ++j) {
        const int rail = ClampRail(method, degrees - 120.0 * j);
        if (rail == 0) continue;
        return DutyPiece{(1.0 + rail) / 2.0, M / 2.0 * (1.0 - kCos[j]), M / 2.0 * kSin[j], 0.0};
    }
    // The clamp sets of the three phases tile the period; not reached.
    return DutyPiece{0.5, M / 2.0, 0.0, 0.0};
}

// Methods 3 to 6: the conduction half-period [phi, phi + pi] cut at the angles where the
// duty cycle changes its definition, each piece integrated in closed form.
void PiecewiseConduction(int method, double phi, double M, double* intD, double* intD2) {
    double offset = 0.0;
    double step = kPi / 3.0;
    if (method == kModulationTriangular || method == kModulationClamp60Delayed) offset = kPi / 6.0;
    if (method == kModulationClamp30) step = kPi / 6.0;
    *intD = 0.0;
    *intD2 = 0.0;
    const double end = phi + kPi;
    double a = phi;
    for (double k = std::floor((phi - offset) / step) + 1.0;; k += 1.0) {
        const double cut = offset + k * step;
        const double b = cut < end ? cut : end;
        if (b > a) {
            const double middle = 0.5 * (a + b);
            const DutyPiece d = method == kModulationTriangular ? TriangularPiece(middle, M)
                                                                : ClampedPiece(method, middle, M);
            double first = 0.0;
            double second = 0.0;
            IntegratePiece(d, phi, a, b, &first, &second);
            *intD += first;
            *intD2 += second;
            a = b;
        }
        if (cut >= end) break;
    }
}

}  // namespace

int ESCConductionLossesCore(double* VT0, double* rT, double* VD0, double* rD, double* Ipeak, double* powerFactor,
                            double* M, int* method, double* PT, double* PD) {
    if (!KnownMethod(*method)) return 0;
    const double phi = std::acos(*powerFactor);
    const double I = *Ipeak;
    const double m = *M;
    if (*method == kModulationSinusoidal || *method == kModulationThirdHarmonic) {
        const double c = std::cos(phi);
        double pt = *VT0 * I * (1.0 / (2.0 * kPi) + m * c / 8.0) + *rT * I * I * (1.0 / 8.0 + m * c / (3.0 * kPi));
        double pd = *VD0 * I * (1.0 / (2.0 * kPi) - m * c / 8.0) + *rD * I * I * (1.0 / 8.0 - m * c / (3.0 * kPi));
        if (*method == kModulationThirdHarmonic) {
            const double c3 = std::cos(3.0 * phi);
            pt -= *rT * I * I * m * c3 / (90.0 * kPi);
            pd += *rD * I * I * m * c3 / (90.0 * kPi);
        }
        *PT = pt;
        *PD = pd;
        return 1;
    }
    // A power factor outside [-1, 1] has no angle: the losses are unknown, as for methods 1-3.
    if (std::isnan(phi)) {
        *PT = *PD = kNaN;
        return 1;
    }
    double intD = 0.0;   // int d sin u
    double intD2 = 0.0;  // int d sin^2 u
    PiecewiseConduction(*method, phi, m, &intD, &intD2);
    // Over the half-period, int sin u = 2 and int sin^2 u = pi/2.
    *PT = (*VT0 * I * intD + *rT * I * I * intD2) / (2.0 * kPi);
    *PD = (*VD0 * I * (2.0 - intD) + *rD * I * I * (kPi / 2.0 - intD2)) / (2.0 * kPi);
    return 1;
}

int ESCConductionLosses_(double* VT0, double* rT, double* VD0, double* rD, double* Ipeak, double* powerFactor,
                         double* M, int* method, double* PT, double* PD) {
    const int done = ESCConductionLossesCore(VT0, rT, VD0, rD, Ipeak, powerFactor, M, method, PT, PD);
    if (done == 0) VexFprintf(stderr, "Unknown modulation method %i.\n", *method);
    return done;
}

namespace {

// The share of the mean absolute phase current that falls where phase a switches:
// F = 1/4 int |sin(theta - phi)| over the angles of a period outside the clamp sets.
double ClampedSwitchingFactor(int method, double phi) {
    if (std::isnan(phi)) return kNaN;
    const double d = kDegree;
    if (method == kModulationClamp30) {
        double psi = phi;
        if (psi > 90.0 * d) psi -= 90.0 * d;
        if (psi > 45.0 * d) psi = 90.0 * d - psi;
        if (psi < 30.0 * d)
            return ((1.0 - std::cos(30.0 * d - psi)) + std::fabs(std::cos(60.0 * d - psi) - std::cos(120.0 * d - psi)) +
                    std::fabs(std::cos(150.0 * d - psi) + 1.0)) /
                   2.0;
        return (std::fabs(std::cos(60.0 * d - psi) - std::cos(120.0 * d - psi)) +
                std::fabs(std::cos(150.0 * d - psi) - std::cos(210.0 * d - psi))) /
               2.0;
    }
    const double psi = method == kModulationClamp60 ? phi : phi - 30.0 * d;
    double o = 0.0;
    if (psi > 120.0 * d)
        o = 1.0 - std::cos(psi - 120.0 * d);
    else if (psi < 60.0 * d)
        o = 1.0 - std::cos(60.0 * d - psi);
    const double l = psi - 60.0 * d > 0.0 ? psi - 60.0 * d : 0.0;
    const double m = psi < 120.0 * d ? psi + 60.0 * d : 180.0 * d;
    return (std::fabs(std::cos(l) - std::cos(m)) + o) / 2.0;
}

}  // namespace

int ESCSwitchingLossesCore(double* Uref, double* Iref, double* Eref, double* fsw, double* powerFactor, int* method,
                           double* Udc, double* Irms, double* Psw) {
    if (!KnownMethod(*method)) return 0;
    const double phi = std::acos(*powerFactor);
    // Three legs, each losing the reference energy once per switching period, scaled with
    // the DC-link voltage and with the mean absolute phase current (2 sqrt 2 / pi) Irms.
    double p = 3.0 * *fsw * *Eref * *Udc / *Uref * (std::sqrt(2.0) * *Irms * 0.6366197723675814) / *Iref;
    if (*method >= kModulationClamp60) p *= ClampedSwitchingFactor(*method, phi);
    *Psw = p;
    return 1;
}

int ESCSwitchingLosses_(double* Uref, double* Iref, double* Eref, double* fsw, double* powerFactor, int* method,
                        double* Udc, double* Irms, double* Psw) {
    const int done = ESCSwitchingLossesCore(Uref, Iref, Eref, fsw, powerFactor, method, Udc, Irms, Psw);
    if (done == 0) VexFprintf(stderr, "Unknown modulation method %i.\n", *method);
    return done;
}
