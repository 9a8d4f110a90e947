// Electrical-storage laws: thermal runaway (four decomposition reactions), venting of the
// formed gas and self-discharge.
#include <algorithm>
#include <cmath>

#include "runtime/run/discontinuity.h"
#include "runtime/support/math_helpers.h"
#include "submodels/storage/storage_laws.h"

namespace {

// Four decomposition laws each take a reaction progress and the temperature in degrees Celsius and
// return a rate, a heat flow and a gas-production rate. Each rate carries an Arrhenius factor
// exp(-Ea / (kBoltzmann * T)) with T in kelvin, so Ea is an energy per particle. Heat is H * m
// times the consumed amount and gas is m * g times it. ESSVenting_ adds up the gas moles from
// these laws to get the headspace pressure, latches a burst vent and computes the outflow.
// ESSSelfDischarge gives a leakage current and its heat from the same kind of factor.
constexpr double kBoltzmann = 1.38064852e-23;
constexpr double kGasConstant = 8.314;
constexpr double kPascalPerBar = 100000.0;

double Kelvin(const double* T) { return *T + 273.15; }

}  // namespace

int ESSPositiveDecomposition(double H, double A, double Ea, double n, double m, double g, double* xpos, double* T,
                             double* dxpos, double* Phipos, double* dnpos) {
    // The x^n (1-x)^n factor makes the rate zero at xpos = 0 and at xpos = 1. The rate is
    // positive, so xpos rises toward 1, while the other three laws give negative derivatives for
    // their progress variables.
    const double rate = A * std::pow(*xpos, n) * std::pow(1.0 - *xpos, n) * std::exp(-Ea / (kBoltzmann * Kelvin(T)));
    *dxpos = rate;
    *Phipos = rate * H * m;
    *dnpos = m * rate * g;
    return 1;
}

int ESSNegativeDecomposition(double H, double A, double Ea, double n, double m, double g, double zref, double* xneg,
                             double* zsei, double* T, double* dxneg, double* dzsei, double* Phineg, double* dnneg) {
    // The -zsei/zref term in the exponent makes the rate fall by a factor e for each zref of SEI
    // thickness. dzsei grows with xneg to the first power, not to the power n.
    const double arrhenius = std::exp(-Ea / (kBoltzmann * Kelvin(T)) - *zsei / zref);
    *dxneg = -A * std::pow(*xneg, n) * arrhenius;
    *dzsei = A * *xneg * arrhenius;
    *Phineg = -H * m * *dxneg;
    *dnneg = -m * g * *dxneg;
    return 1;
}

int ESSSEIStabilization(double H, double A, double Ea, double n, double m, double g, double* xsei, double* T,
                        double* dxsei, double* Phisei, double* dnsei) {
    *dxsei = -A * std::pow(*xsei, n) * std::exp(-Ea / (kBoltzmann * Kelvin(T)));
    *Phisei = -H * m * *dxsei;
    *dnsei = -m * g * *dxsei;
    return 1;
}

int ESSElectrolyteDecomposition(double H, double A, double Ea, double n, double m, double g, double* xe, double* T,
                                double* dxe, double* Phie, double* dne) {
    *dxe = -A * std::pow(*xe, n) * std::exp(-Ea / (kBoltzmann * Kelvin(T)));
    *Phie = -H * m * *dxe;
    *dne = -m * g * *dxe;
    return 1;
}

int ESSVenting_(double* molarMass, double* Pa, double* gamma, double* ventArea, double* headspace, double* P0,
                double* Pburst, double* T, double* nsei, double* nneg, double* npos, double* ne, double* nvent,
                double* dnsei, double* dnneg, double* dnpos, double* dne, double* ventstate, int* machBranch, double* P,
                double* M, double* Pvent, double* Tvent, double* Vvent, double* dnvent, double* Phivent) {
    const double R = kGasConstant;
    const double TK = Kelvin(T);
    // Next comes the pressure in bar: net moles (formed minus vented) times R * TK over the
    // headspace volume, divided by kPascalPerBar, plus P0. It is then clamped to at least Pa,
    // which keeps P/Pa >= 1 so the square root below never has a negative argument.
    const double g = *gamma;
    *P = std::max((*nsei + *nneg + *npos + *ne - *nvent) * R * TK / (*headspace * kPascalPerBar) + *P0, *Pa);
    // The vent bursts once and never closes again.
    if (*P - *Pa >= *Pburst) {
        // ventstate changes only at an accepted point. During trial evaluations a crossing only
        // signals a discontinuity, so the solver can locate the burst instant. Once ventstate is
        // 1, neither branch acts again.
        if (GetDiscontinuityFlag() == kEvalAccepted)
            *ventstate = 1.0;
        else if (*ventstate != 1.0)
            ESSSignalDiscontinuity();
    }
    // Isentropic Mach number from the pressure ratio, forced to zero while the vent is closed.
    // Example with g = 1.4 and P/Pa = 2: 2^0.2857 = 1.219, then 5 * 0.219 = 1.095, and sqrt gives
    // 1.046, which the next step limits to 1.
    double mach = *ventstate * std::sqrt(2.0 / (g - 1.0) * (std::pow(*P / *Pa, (g - 1.0) / g) - 1.0));
    double one = 1.0;
    *M = DiscMin(&mach, &one, machBranch);
    // expansion is the stagnation-to-static ratio at M. It turns P and TK into the exit pressure
    // and temperature.
    const double expansion = 1.0 + (g - 1.0) / 2.0 * *M * *M;
    *Pvent = *P / std::pow(expansion, g / (g - 1.0));
    *Tvent = TK / expansion;
    *Vvent = std::sqrt(g * R * TK * *M / *molarMass);
    // With the vent open, dnvent adds the gas being formed to the exit flow. With it closed, M = 0
    // makes the flow term zero, and Phivent instead takes the formed gas times R * TK.
    const double generated = *dnsei + *dnneg + *dnpos + *dne;
    *dnvent = *Vvent * *Pvent * kPascalPerBar * *ventArea / (R * *Tvent) + generated * *ventstate;
    *Phivent = -(kPascalPerBar * *Pvent * *Vvent * *ventArea / (R * *Tvent) + generated * (1.0 - *ventstate)) * R * TK;
    return 1;
}

// Itr is negative for positive A, U and Q, and grows linearly with both U and Q. Phiec = -Itr * U
// is then positive.
int ESSSelfDischarge(double A, double Ea, double* Q, double* T, double* U, double* Itr, double* Phiec) {
    *Itr = -A * std::exp(-Ea / (kBoltzmann * Kelvin(T))) * *U * 3600.0 * *Q;
    *Phiec = -*Itr * *U;
    return 1;
}
