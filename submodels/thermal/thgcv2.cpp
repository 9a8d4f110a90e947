// THGCV2 and the core it shares with THGCV0: convective exchange between a wall (port 1) and
// a gas, from plate or cylinder correlations, an imposed coefficient or user Nusselt
// expressions, with moist-air or constant gas properties.
#include <cmath>
#include <cstdio>

#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/message_path.h"
#include "runtime/util/numeric_utils.h"
#include "submodels/submodel_checks.h"
#include "submodels/thermal/convection_correlations.h"
#include "submodels/thermal/gas_convection.h"
#include "submodels/thermal/moist_air.h"
#include "submodels/thermal/thermal.h"
#include "tables/expressions/expression.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// Positions common to both types.
enum : int { kArea = 0, kLength = 1, kTheta = 2, kWidth = 3, kPlateLength = 4, kRadius = 5 };
// Integer parameters.
enum : int { kType = 0, kFluid = 1 };
// Integer store.
enum : int { kOnceFlag = 4 };
// Real store.
enum : int { kStoreArea = 0, kStoreLc = 1, kStoreRatio = 3, kStoreW = 4 };

// A range check: the line with the value as entered, and at least a warning.
void Range(SubmodelCheck* check, double value, double low, double high, const char* line) {
    // Values inside [low, high] return silently. A NaN fails both comparisons, so it is reported.
    // A range fault raises the level only to a warning.
    if (value >= low && value <= high) return;
    VexFprintf(stderr, line, value);
    RaiseSubmodelLevel(check, kSubmodelWarning);
}

// Unlike Range, the text comes before the value, and the level always becomes fatal.
void Fatal(SubmodelCheck* check, const char* line, double value) {
    VexFprintf(stderr, line, value);
    RaiseSubmodelLevel(check, kSubmodelFatal);
}

// Compiles the four user Nusselt texts into handles is[0..3], in this order: free laminar, free
// turbulent, forced laminar, forced turbulent. GasConvectionCalc evaluates the handles in the same
// order. The loop does not stop at a failure, so every bad text is reported, and the result is
// false if any handle is negative.
bool MakeExpressions(char** tp, int* is) {
    static const char* const kFailures[4] = {
        "Invalid expression for the free Nusselt number in laminar flow\n",
        "Invalid expression for the free Nusselt number in turbulent flow\n",
        "Invalid expression for the forced Nusselt number in laminar flow\n",
        "Invalid expression for the forced Nusselt number in turbulent flow\n",
    };
    // The order of these names must match the value arrays that GasConvectionCalc fills for
    // evaluation. A name's position is the index the expression reads.
    char gr[] = "Gr", pr[] = "Pr", cdim[] = "cdim", theta[] = "theta", tWall[] = "tWall", tFluid[] = "tFluid";
    char re[] = "Re", mu[] = "mu", mus[] = "mus";
    char* freeNames[6] = {gr, pr, cdim, theta, tWall, tFluid};
    char* forcedNames[5] = {re, pr, cdim, mu, mus};
    bool ok = true;
    for (int k = 0; k < 4; ++k) {
        // A missing text array or entry is compiled as an empty string.
        const char* text = tp != nullptr && tp[k] != nullptr ? tp[k] : "";
        // The first two handles get the six free-convection names; the last two get the five
        // forced-convection names.
        is[k] = k < 2 ? expinit(text, 6, freeNames) : expinit(text, 5, forcedNames);
        if (is[k] < 0) {
            VexFprintf(stderr, "%s", kFailures[k]);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

// Each layout gives the submodel's name, the positions of its real parameters in rp and its own
// range line for the imposed coefficient. Only THGCV2's layout holds a negative entry.
const GasConvectionLayout kThgcv2Layout = {
    "THGCV2", -1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    "imposed convective heat exchange coefficient [W/m**2/degC] (value = %.6e) is not in range [0 .. 1e+09]\n",
};
const GasConvectionLayout kThgcv0Layout = {
    "THGCV0", 6, 7, 8, 9, 10, 11, 12, 13, 15, 14, 16, 17, 18, 19, 20,
    "convective heat exchange coefficient [W/m**2/degC] (value = %.6e) is not in range [0 .. 1e+09]\n",
};

// Checks the parameters that the calculation type uses, converts units in place, and stores the
// exchange area and characteristic length in rs. For type 4 it also compiles the Nusselt
// expressions. It returns kSubmodelFatal or kSubmodelNoError, and callers stop on anything else.
int GasConvectionInit(const GasConvectionLayout& layout, int* inst, double* rp, int* ip, char** tp, double* rs,
                      int* is) {
    const GasConvectionLayout& L = layout;
    SubmodelCheck check = BeginSubmodelChecks(L.name, inst);
    const int type = ip[kType], fluid = ip[kFluid];
    // Only type 4 blends laminar and turbulent values between two transition numbers, so only type
    // 4 needs each lower bound to be no higher than its upper bound.
    if (type == 4) {
        if (rp[L.raTrans1] > rp[L.raTrans2]) {
            VexFprintf(stderr, "\nError in %s instance %d: parameter RaTrans1 (%f) should be inferior to parameter RaTrans2 (%f).\n",
                       L.name, *inst, rp[L.raTrans1], rp[L.raTrans2]);
            RaiseSubmodelLevel(&check, kSubmodelFatal);
        }
        if (rp[L.reTrans1] > rp[L.reTrans2]) {
            VexFprintf(stderr, "\nError in %s instance %d: parameter ReTrans1 (%f) should be inferior to parameter ReTrans2 (%f).\n",
                       L.name, *inst, rp[L.reTrans1], rp[L.reTrans2]);
            RaiseSubmodelLevel(&check, kSubmodelFatal);
        }
    }
    // Written as a negation so that a NaN angle also counts as out of range.
    const bool thetaOut = !(rp[kTheta] >= 0 && rp[kTheta] <= 180);
    if ((type == 1 || type == 4) && thetaOut) {
        VexFprintf(stderr, "\nError in %s instance %d: parameter theta (%f degree) should be between 0 and 180 degrees.\n",
                   L.name, *inst, rp[kTheta]);
        RaiseSubmodelLevel(&check, kSubmodelFatal);
    }
    // The area parameter, in mm**2, is read only when the area is not derived from plate or
    // cylinder dimensions.
    if (type == 3 || type == 4)
        Range(&check, rp[kArea], 1e-4, 1e12,
              "convective heat exchange area [mm**2] (value = %.6e) is not in range [0.0001 .. 1e+12]\n");
    if (type == 4)
        Range(&check, rp[kLength], 1e-4, 1e6,
              "characteristic length of the heat exchange [mm] (value = %.6e) is not in range [0.0001 .. 1e+06]\n");
    if (type == 1 || type == 4)
        Range(&check, rp[kTheta], 0, 180,
              "inclination angle with respect to horizontal (fluid is above port 1 if angle = 0) [degree] (value = "
              "%.6e) is not in range [0 .. 180]\n");
    // Width and plate length must be strictly positive: both enter the plate perimeter that
    // divides the area below.
    if (type == 1 && !(rp[kWidth] > 0 && rp[kWidth] < 1e9))
        Fatal(&check, "width [mm] (value = %.6e) is not in range ]0 .. 1e+09]\n", rp[kWidth]);
    if ((type == 1 || type == 2) && !(rp[kPlateLength] > 0 && rp[kPlateLength] < 1e9))
        Fatal(&check, "length [mm] (value = %.6e) is not in range ]0 .. 1e+09]\n", rp[kPlateLength]);
    if (type == 2) Range(&check, rp[kRadius], 0, 1e9, "radius [mm] (value = %.6e) is not in range [0 .. 1e+09]\n");
    // The bound lies a little below the one the line shows.
    if (L.fluidTemperature >= 0)
        Range(&check, rp[L.fluidTemperature], -273.14, 1e5,
              "temperature of the fluid [degC] (value = %.6e) is not in range [-273.1 .. 1e+05]\n");
    // Moist-air and constant-property checks apply only to types that compute gas properties.
    if (fluid == 1 && type != 3) {
        Range(&check, rp[L.pressure], 1e-6, 1e8,
              "pressure (absolute) of the fluid [barA] (value = %.6e) is not in range [1e-06 .. 1e+08]\n");
        Range(&check, rp[L.humidity], 0, 100,
              "moist air relative humidity (%) [null] (value = %.6e) is not in range [0 .. 100]\n");
    }
    if (fluid == 2 && type != 3) {
        Range(&check, rp[L.density], 0, 1e9, "density of the fluid [kg/m**3] (value = %.6e) is not in range [0 .. 1e+09]\n");
        Range(&check, rp[L.specificHeat], 0, 1e9,
              "specific heat of the fluid [J/kg/K] (value = %.6e) is not in range [0 .. 1e+09]\n");
        Range(&check, rp[L.viscosity], 0, 1e9,
              "absolute viscosity of the fluid [cP] (value = %.6e) is not in range [0 .. 1e+09]\n");
        Range(&check, rp[L.conductivity], 0, 1e9,
              "thermal conductivity of the fluid [W/m/degC] (value = %.6e) is not in range [0 .. 1e+09]\n");
        Range(&check, rp[L.expansion], 0, 1e9,
              "volumetric expansion coefficient at constant pressure of the fluid [1/K] (value = %.6e) is not in "
              "range [0 .. 1e+09]\n");
    }
    // The coefficient message comes from the layout, so each submodel prints its own wording.
    if (type == 3) Range(&check, rp[L.coefficient], 0, 1e9, L.coefficientLine);
    if (type != 3) Range(&check, rp[L.velocity], 0, 1e9, "velocity of the fluid [m/s] (value = %.6e) is not in range [0 .. 1e+09]\n");
    if (type == 4) {
        Range(&check, rp[L.raTrans1], 0, 1e12,
              "laminar to turbulent transition for free convection: lower Rayleigh number [null] (value = %.6e) is "
              "not in range [0 .. 1e+12]\n");
        Range(&check, rp[L.raTrans2], 0, 1e16,
              "laminar to turbulent transition for free convection: upper Rayleigh number [null] (value = %.6e) is "
              "not in range [0 .. 1e+16]\n");
        Range(&check, rp[L.reTrans1], 0, 1e6,
              "laminar to turbulent transition for forced convection: lower Reynolds number [null] (value = %.6e) is "
              "not in range [0 .. 1e+06]\n");
        Range(&check, rp[L.reTrans2], 0, 1e9,
              "laminar to turbulent transition for forced convection: upper Reynolds number [null] (value = %.6e) is "
              "not in range [0 .. 1e+09]\n");
    }
    if (type == 1 || type == 2)
        Range(&check, rp[L.gain], 0, 1e30, "gain on heat exchange [null] (value = %.6e) is not in range [0 .. 1e+30]\n");
    // The type and fluid codes are checked last. The per-type checks above therefore run on
    // whatever codes were entered.
    CheckIntRange(&check, type, 1, 4, "calculation type");
    CheckIntRange(&check, fluid, 1, 2, "fluid properties");
    // Warnings let initialisation go on; only a fatal level returns before the unit conversion.
    if (const int level = EndSubmodelChecks(&check); level == kSubmodelFatal) return level;

    // In place, once per initialisation: the calculation reads SI values.
    rp[kArea] *= 1e-6;
    // Running this conversion twice on the same rp would scale the values twice, so it must run
    // once per parameter set.
    rp[kLength] *= 0.001;
    rp[kWidth] *= 0.001;
    rp[kPlateLength] *= 0.001;
    rp[kRadius] *= 0.001;
    // Converts degrees to radians, e.g. 90 becomes about 1.5708; the plate correlation and the
    // expressions receive radians.
    rp[kTheta] *= kPi / 180.0;
    // Converts barA to Pa, e.g. 1.013 becomes 101300.
    rp[L.pressure] *= 1e5;
    // Converts cP to Pa.s, e.g. 0.018 becomes 1.8e-5.
    rp[L.viscosity] *= 0.001;

    // For a plate, the area is width times length and lh is the area over the perimeter. For width
    // 0.1 m and length 0.2 m: area 0.02, lh 0.02/0.6 = 0.0333, ratio 0.1667. Horizontal plates use
    // lh as the characteristic length; inclined ones use the plate length.
    if (type == 1) {
        const double area = rp[kWidth] * rp[kPlateLength];
        const double lh = area / (2.0 * rp[kWidth] + 2.0 * rp[kPlateLength]);
        rs[kStoreArea] = area;
        rs[kStoreRatio] = lh / rp[kPlateLength];
        rs[kStoreLc] = rp[kTheta] == 0.0 || rp[kTheta] == kPi ? lh : rp[kPlateLength];
    } else if (type == 2) {
        // For a cylinder the characteristic length is the diameter and the area is the lateral
        // surface. With r = 0.01 m and length 1 m: lc = 0.02 and area = 0.0628.
        rs[kStoreLc] = 2.0 * rp[kRadius];
        rs[kStoreArea] = rp[kPlateLength] * kTwoPi * rp[kRadius];
    } else {
        rs[kStoreArea] = rp[kArea];
        rs[kStoreLc] = rp[kLength];
    }
    // A bad expression stops the instance here, so GasConvectionInit's callers only see the fatal
    // return.
    if (type == 4 && !MakeExpressions(tp, is)) {
        SubmodelFatalStop(L.name, *inst);
        return kSubmodelFatal;
    }
    return kSubmodelNoError;
}

// T1 is the wall temperature and T2 the gas temperature, both in degC. The result dh1 =
// h*gain*area*(T2 - T1) is positive when the gas is hotter than the wall. The method reads rs and,
// for type 4, the handles that GasConvectionInit prepared, so it must run after a successful init.
void GasConvectionCalc(const GasConvectionLayout& L, double* dh1, double T1, double T2, double w, double* Re,
                       double* Pr, double* Gr, double* NuFree, double* NuForced, double* hconv, double* rp, int* ip,
                       double* rs, int* is) {
    const int type = ip[kType];
    const double area = rs[kStoreArea], lc = rs[kStoreLc];
    // With an imposed coefficient no property or dimensionless number is computed, and both
    // Nusselt outputs are zero.
    if (type == 3) {
        *NuFree = 0.0;
        *NuForced = 0.0;
        *hconv = rp[L.coefficient];
        *dh1 = *hconv * area * (T2 - T1);
        return;
    }
    double rho = 0.0, beta = 0.0, cp = 0.0, mu = 0.0, lambda = 0.0, mus = 0.0;
    // Constant properties give no separate wall viscosity, so mus equals mu.
    if (ip[kFluid] == 2) {
        rho = rp[L.density];
        cp = rp[L.specificHeat];
        mu = rp[L.viscosity];
        lambda = rp[L.conductivity];
        beta = rp[L.expansion];
        mus = mu;
    } else {
        double* p = &rp[L.pressure];
        // Type 4 evaluates properties at the gas temperature, plus the viscosity at the wall
        // temperature for the expressions. The other types use the film temperature: wall 80 and
        // gas 20 give 50 degC, which is 323.15 K for the density call. The density call takes
        // kelvin, while the transport calls take degC.
        if (type == 4) {
            double tk = T2 + 273.15, tWall = T1, tGas = T2, unused = 0.0;
            thairdensity_(p, &w, &tk, &rho, &beta, &cp);
            thairtransport_(p, &tWall, &w, &mus, &unused);
            thairtransport_(p, &tGas, &w, &mu, &lambda);
        } else {
            double film = (T2 + T1) * 0.5;
            double filmK = film + 273.15;
            thairdensity_(p, &w, &filmK, &rho, &beta, &cp);
            thairtransport_(p, &film, &w, &mu, &lambda);
        }
    }
    *Pr = cp * mu / lambda;
    *Re = rp[L.velocity] * lc * rho / mu;
    *Gr = thgravity() * beta * std::fabs(T1 - T2) * lc * lc * lc * rho * rho / (mu * mu);
    // The Rayleigh number is Pr*Gr. Gr uses |T1 - T2|, so it is never negative and is 0 when the
    // temperatures are equal.
    double ra = *Pr * *Gr;
    if (type == 1) {
        double theta = rp[kTheta], tFluid = T2, tWall = T1;
        thplatefreenu_(Pr, &ra, &theta, &tFluid, &tWall, &rs[kStoreRatio], NuFree);
        thplateforcednu_(Pr, Re, NuForced);
    } else if (type == 2) {
        thcylfreenu_(Pr, &ra, NuFree);
        thcylforcednu_(Pr, Re, NuForced);
    } else {
        // Values follow the names built in MakeExpressions: cdim in mm, theta in radians, and both
        // temperatures in kelvin.
        double freeValues[6] = {*Gr, *Pr, lc * 1000.0, rp[kTheta], T1 + 273.15, T2 + 273.15};
        double forcedValues[5] = {*Re, *Pr, lc * 1000.0, mu, mus};
        double laminar = 0.0, turbulent = 0.0;
        // The status returns of expeval are not read, and laminar and turbulent are reused for the
        // forced pair.
        expeval(&is[0], freeValues, &laminar);
        expeval(&is[1], freeValues, &turbulent);
        *NuFree = TanhTransition(&laminar, &turbulent, &ra, &rp[L.raTrans1], &rp[L.raTrans2]);
        expeval(&is[2], forcedValues, &laminar);
        expeval(&is[3], forcedValues, &turbulent);
        *NuForced = TanhTransition(&laminar, &turbulent, Re, &rp[L.reTrans1], &rp[L.reTrans2]);
    }
    // The free and forced Nusselt numbers are combined by a cube root of cubes: 3 and 4 give (27 +
    // 64)^(1/3), about 4.50.
    const double nu = std::pow(*NuFree * *NuFree * *NuFree + *NuForced * *NuForced * *NuForced, 1.0 / 3.0);
    *hconv = nu * lambda / lc;
    // Only plate and cylinder types apply the gain; user expressions use 1.
    const double gain = type == 1 || type == 2 ? rp[L.gain] : 1.0;
    *dh1 = *hconv * gain * area * (T2 - T1);
}

void thgcv2_init(int* inst, double* rp, int* ip, char** tp, double* rs, int* is) {
    if (GasConvectionInit(kThgcv2Layout, inst, rp, ip, tp, rs, is) != kSubmodelNoError) return;
    // The flag is cleared only after a successful init. It makes the moist-air warning below print
    // at most once.
    is[kOnceFlag] = 0;
}

void thgcv2_calc(int* inst, double* dh1, double* wallTemperature, double* gasTemperature, double* Re, double* Pr,
                 double* Gr, double* NuFree, double* NuForced, double* hconv, double* rp, int* ip, char** /*tp*/,
                 double* rs, int* is) {
    const GasConvectionLayout& L = kThgcv2Layout;
    double w = 0.0;
    // Unlike THGCV0, w is recomputed on each call because the gas temperature is an input here.
    if (ip[kType] != 3 && ip[kFluid] == 1) {
        double tk = *gasTemperature + 273.15, h = 0.0;
        int flag = 0;
        thairfromrh_(&rp[L.pressure], &tk, &rp[L.humidity], &w, &h, &flag);
        // The warning is printed only during an output evaluation and only once. The calculation
        // goes on with the w returned, whatever the flag.
        if (IsOutputEvaluation() != 0 && flag == 1 && is[kOnceFlag] == 0) {
            VexFprintf(stderr,
                       "\nPort 2, inconsistent moist air definition at t = %f s: at temperature = %.3f degC, relative "
                       "humidity = %.3f %%, water vapour partial pressure is superior to the supplied moist air "
                       "pressure (%.3f barA).\n",
                       GetEvaluationTime(), *gasTemperature, rp[L.humidity], rp[L.pressure] * 1e-5);
            PrintSubmodelWarning(L.name, *inst);
            VexFprintf(stderr, "\nThis message will not be repeated\n");
            is[kOnceFlag] = 1;
        }
    }
    GasConvectionCalc(L, dh1, *wallTemperature, *gasTemperature, w, Re, Pr, Gr, NuFree, NuForced, hconv, rp, ip, rs,
                      is);
}
