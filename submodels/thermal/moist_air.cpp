#include "submodels/thermal/moist_air.h"

#include <cmath>
#include <cstdio>

#include "runtime/message_path.h"
#include "submodels/thermal/thermal_checks.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"
#include "tables/strinit/strinit.h"

const char kThAirSaturationText[] = "133.32*10^(29.8605-3.1522e3/T-7.3037*log10(T)+2.4247e-9*T+1.809e-6*T*T)";

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr int kInversePoints = 100;
constexpr double kInverseFirst = 253.15;
constexpr double kInverseStep = 3.97959595959596;
constexpr int kSaturationNewtonSteps = 12;
constexpr double kSaturationTolerance = 1.0000000000000002e-10;

[[noreturn]] void SetUpFailure(const char* what) {
    VexFprintf(stderr, "%s", what);
    VexFprintf(stderr, "\nTerminating the program.");
    ThStop();
}

}  // namespace

double thairpsat_(double* T, double* psat) {
    const double t = *T;
    *psat = 133.32 * std::pow(10.0, 29.8605 - 3152.2 / t - 7.3037 * std::log10(t) + 2.4247e-9 * t + 1.809e-6 * t * t);
    return *psat;
}

double thairdpsatdt_(double* T, double* dpsatdt) {
    double psat = 0.0;
    thairpsat_(T, &psat);
    const double t = *T;
    *dpsatdt = kLn10 * psat * (3.618e-6 * t + 3152.2 / (t * t) - 7.3037 / (t * kLn10) + 2.4247e-9);
    return psat;
}

void ThAirMakeSaturationCurves(int* curve, int* inverse) {
    char name[] = "T";
    char* names[1] = {name};
    int dimension = 1, count = 1, interpolation = 2, discontinuity = 0;
    int indicators[2] = {1, 1}, modes[2] = {1, 1};
    double ends[2] = {0.0, 0.0};
    *curve = strinit(kThAirSaturationText, &dimension, names, &count, &interpolation, indicators, modes, ends,
                     &discontinuity);
    if (*curve < 0) SetUpFailure("\nUnable to initialize saturation curves.");

    double pressures[kInversePoints], temperatures[kInversePoints];
    for (int i = 0; i < kInversePoints; ++i) {
        temperatures[i] = kInverseFirst + kInverseStep * i;
        thairpsat_(&temperatures[i], &pressures[i]);
    }
    double* axes[1] = {pressures};
    int d = 1, points = kInversePoints, lock = 0;
    int natural[2] = {1, 1}, linear[2] = {1, 1};
    double slopes[2] = {0.0, 0.0};
    *inverse = splinitnd(&d, &points, axes, temperatures, natural, slopes, linear, &lock);
    if (*inverse < 0) SetUpFailure("\nUnable to initialize inverse of saturation curves.");
}

double ThAirSaturationTemperature(int* inverse, double* pv) {
    double T = 0.0, p = *pv;
    spleval(inverse, &p, &T);
    // The step in which the residual is found small enough is still taken.
    for (int k = 0; k < kSaturationNewtonSteps; ++k) {
        double slope = 0.0;
        const double residual = *pv - thairdpsatdt_(&T, &slope);
        T += residual / slope;
        if (std::fabs(residual) < kSaturationTolerance) break;
    }
    return T;
}
