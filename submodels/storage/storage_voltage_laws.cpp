// Electrical-storage laws: the conventions every law shares, faradic efficiency,
// open-circuit voltage with hysteresis and entropic coefficient, ohmic resistance, charge
// transfer and the small voltage functions.
#include <cmath>
#include <cstdio>
#include <vector>

#include "runtime/run/discontinuity.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"
#include "submodels/storage/storage_laws.h"
#include "tables/files/table_header.h"
#include "tables/files/table_readers.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"
#include "tables/strinit/strinit.h"

namespace {

// Shared helpers underlie all the voltage laws. Every check and every charge/discharge switch
// changes state only at an accepted solver point, and at other points it reports a discontinuity.
// ESSTransitionWeight gives a smooth blend as an alternative to the hard switch. ESSOpenLaw turns
// a table file or expression into a strinitu handle. Each law has an Init function that must run
// first and fills the handles, and an evaluation function that passes (soc, Temp, I), or (soc,
// Temp) for open-circuit voltage, to streval. With entropic mode 3 and linear interpolation,
// ESSInitOCV_ also builds a separate linear spline of dOCV/dT, and ESSOCV_ uses it in place of the
// object's own derivative.
bool Accepted() { return GetDiscontinuityFlag() == kEvalAccepted; }

// Prints the message and returns 0, so callers can write return Fail(...) as their failure result.
int Fail(const char* message) {
    VexFprintf(stderr, "%s", message);
    return 0;
}

// A law value that must pass test: a failed test reports a discontinuity and fails the law
// at an accepted point only. 1 to go on.
int Admissible(bool test, const char* message) {
    if (test) return 1;
    ESSSignalDiscontinuity();
    if (Accepted()) return Fail(message);
    return 1;
}

// These are non-const arrays because strinitu and the spline functions take char**; the
// const_casts below rely on that.
char kSoc[] = "soc";
char kTemp[] = "Temp";
char kCurrent[] = "I";

}  // namespace

// ReportDiscontinuity receives the flag through a pointer; 1 marks that a change happened.
void ESSSignalDiscontinuity() {
    int changed = 1;
    ReportDiscontinuity(&changed);
}

// I > 0 counts as charging; I = 0 counts as discharging. The stored state is updated only at
// accepted points. Between them the old state is returned, and a sign change only signals a
// discontinuity.
int ESSChargeSwitch(const double* I, int* switchState) {
    const int charging = *I > 0.0 ? 1 : 0;
    if (Accepted())
        *switchState = charging;
    else if (charging != (*switchState == 1 ? 1 : 0))
        ESSSignalDiscontinuity();
    return *switchState == 1 ? 1 : 0;
}

// Near 1 in discharge and near 0 in charge. Examples: I = 0 gives 0.5, I = Imin gives 0.5 - 0.5 *
// tanh(3) = 0.0025, and I = -Imin gives 0.9975.
double ESSTransitionWeight(double I, double Imin) { return 0.5 + 0.5 * std::tanh(-3.0 * I / Imin); }

int ESSOpenLaw(const char* text, int dimension, const char* const* names, int count, const char* const* units,
               int interpolation, int firstMode, int otherMode, int discontinuity, int cubicMode) {
    // strinitu reads at most eight pairs per array.
    int indicators[16];
    int modes[16];
    double ends[16];
    // With cubic interpolation (2) every extrapolation indicator is 1. Otherwise the first two
    // entries take firstMode and the rest take otherMode.
    const bool cubic = interpolation == 2;
    for (int i = 0; i < 16; ++i) {
        indicators[i] = cubic ? 1 : (i < 2 ? firstMode : otherMode);
        modes[i] = cubicMode;
        ends[i] = 0.0;
    }
    int dim = dimension;
    int nameCount = count;
    int type = interpolation + 1;
    int disc = discontinuity - 1;
    // Returns the strinitu handle; callers treat a negative value as failure.
    return strinitu(text, &dim, const_cast<char**>(names), &nameCount, &type, indicators, modes, ends, &disc,
                    const_cast<char**>(units));
}

// ---- faradic efficiency --------------------------------------------------------------------

namespace {
// This order (soc, Temp, I) must match the x arrays built in the evaluation functions.
const char* const kLawInputs[] = {kSoc, kTemp, kCurrent};
}

int ESSInitfaradeff_(int modeling, char* text, int interpolation, int otherMode, int discontinuity, int cubicMode,
                     int* handle) {
    // Modeling 1 needs no table, so the handle is left untouched.
    if (modeling == 1) {
        VexFprintf(stderr, "\nUseless call to ESSInitfaradeff_.\n");
        return 1;
    }
    // The first unit is the output; one unit follows for each input in kLawInputs.
    const char* units[] = {"%", "%", "degC", "A"};
    *handle = ESSOpenLaw(text, -1, kLawInputs, 3, units, interpolation, otherMode, otherMode, discontinuity, cubicMode);
    if (*handle < 0) return Fail("\nError in strinitu initialization of faradic efficiency filename or expression.\n");
    return 1;
}

int ESSfaradeff_(int transitionType, double* Imin, double* soc, double* T, double* I, int* handle, int* switchState,
                 double* efficiency) {
    double x[3] = {*soc, *T, *I};
    double e = 0.0;
    if (streval(handle, x, &e) != 1)
        return Fail("\nError in evaluation of faradic efficiency filename or expression.\n");
    // Hard switch: e while charging, 1 while discharging. Otherwise a blend: for example e = 0.95
    // at I = 0 gives w = 0.5, so 0.5 * 0.05 + 0.95 = 0.975.
    if (transitionType == 1) {
        *efficiency = ESSChargeSwitch(I, switchState) ? e : 1.0;
    } else {
        const double w = ESSTransitionWeight(*I, *Imin);
        *efficiency = w * (1.0 - e) + e;
    }
    return Admissible(*efficiency >= 0.0 && *efficiency <= 1.0,
                      "\nError: faradic efficiency should be in the range [0,1].\n");
}

// ---- open-circuit voltage ------------------------------------------------------------------

int ESSInitOCV_(int hysteresis, int entropic, char* ocvText, char* ocvcText, char* ocvdText, char* dUdTText,
                char* ocv2Text, char* ocvc2Text, char* ocvd2Text, int interpolation, int otherMode, int ocvSocMode,
                int discontinuity, int cubicMode, int* hOcv, int* hOcvc, int* hOcvd, int* hdUdT, int* hDerivative,
                int* hDerivativeC, int* hDerivativeD) {
    *hDerivative = -1;
    *hDerivativeC = -1;
    *hDerivativeD = -1;
    // Entropic mode 3 reads the two-input OCV texts (soc, Temp); the other modes read soc-only
    // texts, since count is 1.
    const bool twoD = entropic == 3;
    const char* names[] = {kSoc, kTemp};
    const char* units[] = {"V", "%", "degC"};
    const int count = twoD ? 2 : 1;
    auto open = [&](char* text, int* handle, const char* message) {
        *handle =
            ESSOpenLaw(text, -1, names, count, units, interpolation, ocvSocMode, otherMode, discontinuity, cubicMode);
        return *handle >= 0 ? 1 : Fail(message);
    };
    // Hysteresis 1 uses one OCV curve. Any other value opens separate charge and discharge curves,
    // which ESSOCV_ then requires.
    if (hysteresis == 1) {
        if (!open(twoD ? ocv2Text : ocvText, hOcv,
                  "\nError in strinitu initialization of open circuit voltage filename or expression.\n"))
            return 0;
    } else {
        if (!open(twoD ? ocvc2Text : ocvcText, hOcvc,
                  "\nError in strinitu initialization of charge open circuit voltage filename or expression.\n"))
            return 0;
        if (!open(twoD ? ocvd2Text : ocvdText, hOcvd,
                  "\nError in strinitu initialization of discharge open circuit voltage filename or expression.\n"))
            return 0;
    }
    // Mode 2 needs its own dUdT table of soc and Temp, which ESSOCV_ applies as a linear shift
    // from Tref.
    if (entropic == 2) {
        const char* eunits[] = {"V/K", "%", "degC"};
        *hdUdT =
            ESSOpenLaw(dUdTText, -1, names, 2, eunits, interpolation, otherMode, otherMode, discontinuity, cubicMode);
        if (*hdUdT < 0)
            return Fail("\nError in strinitu initialization of entropic coefficient filename or expression.\n");
    }
    // Derivative splines are built only for linear interpolation. Otherwise the handles stay at
    // -1, and ESSOCV_ calls strevald on the OCV object itself.
    if (entropic == 3 && interpolation == 1) {
        int disc = discontinuity - 1;
        char** nm = const_cast<char**>(names);
        char** un = const_cast<char**>(units);
        if (hysteresis == 1) {
            if (!ESSInitOCVTemperatureDerivative_(ocv2Text, hOcv, nm, 2, disc, un, hDerivative))
                return Fail(
                    "\nError in strinitu initialization of derivative of open circuit voltage filename or "
                    "expression.\n");
        } else {
            if (!ESSInitOCVTemperatureDerivative_(ocvc2Text, hOcvc, nm, 2, disc, un, hDerivativeC))
                return Fail(
                    "\nError in strinitu initialization of derivative of charge open circuit voltage filename or "
                    "expression.\n");
            if (!ESSInitOCVTemperatureDerivative_(ocvd2Text, hOcvd, nm, 2, disc, un, hDerivativeD))
                return Fail(
                    "\nError in strinitu initialization of derivative of discharge open circuit voltage filename "
                    "or expression.\n");
        }
    }
    return 1;
}

int ESSInitOCVTemperatureDerivative_(char* text, int* ocvHandle, char** names, int nameCount, int discontinuity,
                                     char** units, int* derivativeHandle) {
    // When strinitcheck returns 0, nothing is built. The derivative handle keeps the -1 set by
    // ESSInitOCV_, so ESSOCV_ falls back to strevald.
    if (strinitcheck(text, names, &nameCount) == 0) return 1;
    if (rtabletype(text) != kTable2D) {
        VexFprintf(stderr,
                   "\nWith entropic coefficient modeling set to \"dUdT calculated from OCV data\" and interpolation "
                   "type to \"linear\", only 2D table format is accepted for Open Circuit Voltage.\n");
        return Fail("\nIf your data only depends on soc, please set entropic coefficient modeling to \"no\".\n");
    }
    char** tokens = nullptr;
    int tokenCount = 0;
    if (rtabletokens(text, &tokens, &tokenCount) != 1) return Fail("\nUnable to get list of tokens.\n");
    // A first token starting with 'T' means temperature is the first axis. That is rejected
    // because s and temps below are read from axes in soc-then-Temp order.
    if (tokenCount > 0 && tokens != nullptr && tokens[0] != nullptr && tokens[0][0] == 'T') {
        FreeStringList(tokens, tokenCount);
        VexFprintf(stderr,
                   "\n\"dUdT calculated from OCV data\" mode is not compatible with axis reordering "
                   "mechanism.\n");
        VexFprintf(stderr,
                   "\nPlease set the Open Circuit Voltage table as a function of soc and temperature in "
                   "this order (X1:soc, X2:Temp).\n");
        return Fail("\nNote that the Table Editor can be used to interchanges axes.\n");
    }
    if (tokens != nullptr) FreeStringList(tokens, tokenCount);

    int dimension = 2;
    int* points = nullptr;
    double* axes = nullptr;
    double* values = nullptr;
    // rtablendu allocates points, axes and values; all three are freed on both the failure path
    // and the success path.
    if (rtablendu(text, &dimension, &points, &axes, &values, units) != 1 || points == nullptr) {
        VexFree(points), VexFree(axes), VexFree(values);
        return Fail("\nUnable to read table.\n");
    }
    // points holds the breakpoint counts; axes holds the ns soc values followed by the nt
    // temperatures.
    const int ns = points[0];
    const int nt = points[1];
    const std::vector<double> s(axes, axes + ns);
    const std::vector<double> temps(axes + ns, axes + ns + nt);
    VexFree(points), VexFree(axes), VexFree(values);
    // Two temperatures are needed because the outer points extrapolate by 1 % of the first and
    // last intervals.
    if (nt < 2) return Fail("\nThe Open Circuit Voltage table needs at least two temperatures.\n");

    // Each breakpoint bracketed at 1 % of its neighbouring interval, so that the linear
    // derivative spline turns from one interval's slope to the next within 2 %.
    std::vector<double> g(2 * nt);
    // Example: temps {0, 25, 45} give g = {-0.25, 0.25, 24.75, 25.2, 44.8, 45.2}, so two grid
    // points per breakpoint.
    g[0] = temps[0] - 0.01 * (temps[1] - temps[0]);
    for (int k = 0; k + 1 < nt; ++k) {
        g[2 * k + 1] = temps[k] + 0.01 * (temps[k + 1] - temps[k]);
        g[2 * k + 2] = temps[k + 1] - 0.01 * (temps[k + 1] - temps[k]);
    }
    g[2 * nt - 1] = temps[nt - 1] + 0.01 * (temps[nt - 1] - temps[nt - 2]);

    std::vector<double> d(static_cast<size_t>(ns) * g.size());
    // This is the same strevald call with direction 2 that ESSOCV_ falls back on for dUdT.
    int direction = 2;
    for (size_t j = 0; j < g.size(); ++j) {
        for (int i = 0; i < ns; ++i) {
            double x[2] = {s[i], g[j]};
            double v = 0.0;
            if (strevald(ocvHandle, &direction, x, &v) != 1)
                return Fail("\nError in evaluation of derivative of Open Circuit Voltage filename or expression.\n");
            // Layout: the soc index varies fastest and the temperature-grid index is outer,
            // matching npts = {ns, 2 * nt}.
            d[j * ns + i] = v;
        }
    }
    int dim = 2;
    int npts[2] = {ns, 2 * nt};
    double* grid[2] = {const_cast<double*>(s.data()), g.data()};
    int indicators[4] = {1, 1, 2, 2};
    int lock = discontinuity;
    *derivativeHandle = lsplinitnd(&dim, npts, grid, d.data(), indicators, &lock);
    if (*derivativeHandle < 0) {
        VexFprintf(stderr, "\nError in lsplinitnd initialization of derivative of Open Circuit Voltage.\n");
        return Fail("Terminating the program.\n");
    }
    return 1;
}

int ESSOCV_(int hysteresis, int entropic, int transitionType, double* Imin, double* width, double* Tref, double* soc,
            double* T, double* I, double* xhyst, double* Q, double* faradeff, int* hOcv, int* hOcvc, int* hOcvd,
            int* hdUdT, int* hDerivative, int* hDerivativeC, int* hDerivativeD, int* switchState, double* dxhyst,
            double* ocv, double* ocvc, double* ocvd, double* dUdT, double* ocveq) {
    int charging = 0;
    // The hard switch is consulted only for the two-curve, hard-transition case; otherwise
    // charging stays 0 and is not read.
    if (hysteresis == 2 && transitionType == 1) charging = ESSChargeSwitch(I, switchState);
    double x[2] = {*soc, *T};
    int direction = 2;
    if (entropic == 1) {
        *dUdT = 0.0;
    } else if (entropic == 2) {
        if (streval(hdUdT, x, dUdT) != 1)
            return Fail("\nError in evaluation of open circuit voltage filename or expression.\n");
    } else if (entropic == 3) {
        // The derivative spline when one was built, else the object's own derivative.
        auto derivative = [&](int* spline, int* object, double* out, const char* message) {
            if (*spline != -1) {
                if (spleval(spline, x, out) != 1)
                    return Fail("\nError in evaluation of derivative of Open Circuit Voltage filename.\n");
                return 1;
            }
            return strevald(object, &direction, x, out) == 1 ? 1 : Fail(message);
        };
        if (hysteresis == 1) {
            if (!derivative(hDerivative, hOcv, dUdT,
                            "\nError in evaluation of derivative of Open Circuit Voltage expression.\n"))
                return 0;
        } else {
            // With two curves, dUdT is the mean of the charge and discharge derivatives.
            double dc = 0.0, dd = 0.0;
            if (!derivative(hDerivativeC, hOcvc, &dc,
                            "\nError in evaluation of charge derivative of Open Circuit Voltage expression.\n"))
                return 0;
            if (!derivative(hDerivativeD, hOcvd, &dd,
                            "\nError in evaluation of discharge derivative of Open Circuit Voltage expression.\n"))
                return 0;
            *dUdT = 0.5 * (dc + dd);
        }
    } else {
        return Fail("\ndUdTtype must be in [1,3].\n");
    }
    // The shift applies only to mode 2, where the tables are soc-only. Example: T = 35, Tref = 25,
    // dUdT = -0.0002 V/K gives -0.002 V. In mode 3 the tables already depend on T.
    const double shift = entropic == 2 ? (*T - *Tref) * *dUdT : 0.0;
    // With one curve, the equilibrium voltage equals the OCV.
    if (hysteresis == 1) {
        double v = 0.0;
        if (streval(hOcv, x, &v) != 1)
            return Fail("\nError in evaluation of open circuit voltage filename or expression.\n");
        *ocv = v + shift;
        *ocveq = *ocv;
        return 1;
    }
    double vc = 0.0, vd = 0.0;
    if (streval(hOcvc, x, &vc) != 1)
        return Fail("\nError in evaluation of charge open circuit voltage filename or expression.\n");
    if (streval(hOcvd, x, &vd) != 1)
        return Fail("\nError in evaluation of discharge open circuit voltage filename or expression.\n");
    *ocvc = vc + shift;
    *ocvd = vd + shift;
    *ocv = *ocvd + (*ocvc - *ocvd) * *xhyst;
    *ocveq = 0.5 * (*ocvc + *ocvd);
    // 100 * I / Q / 3600 is the soc change in % per second when Q is in ampere-hours. Scaling by 3
    // / width makes xhyst, while charging from 0, reach 1 - e^-3 = 0.95 after soc has risen by
    // width.
    const double K = 100.0 * *I / *Q / 3600.0 * *faradeff * 3.0 / *width;
    const double L = (1.0 - *xhyst) * K;
    // While charging, L drives xhyst toward 1. While discharging, K is negative, so K * xhyst
    // decays it toward 0. The smooth form blends the two with the transition weight.
    if (transitionType == 1)
        *dxhyst = charging ? L : K * *xhyst;
    else
        *dxhyst = L + ESSTransitionWeight(*I, *Imin) * (K * *xhyst - L);
    return 1;
}

// ---- ohmic resistance and charge transfer --------------------------------------------------

int ESSInitOhmicResistance_(int modeling, char* text, char* chargeText, char* dischargeText, int interpolation,
                            int otherMode, int discontinuity, int cubicMode, int* h, int* hc, int* hd) {
    const char* units[] = {"Ohm", "%", "degC", "A"};
    auto open = [&](char* t, int* handle, const char* message) {
        *handle =
            ESSOpenLaw(t, -1, kLawInputs, 3, units, interpolation, otherMode, otherMode, discontinuity, cubicMode);
        return *handle >= 0 ? 1 : Fail(message);
    };
    // Modeling 1 opens one resistance table; any other value opens charge and discharge tables.
    if (modeling == 1)
        return open(text, h, "\nError in strinitu initialization of ohmic resistance filename or expression.\n");
    if (!open(chargeText, hc,
              "\nError in strinitu initialization of charge ohmic resistance filename or expression.\n"))
        return 0;
    return open(dischargeText, hd,
                "\nError in strinitu initialization of discharge ohmic resistance filename or expression.\n");
}

int ESSOhmicResistance_(int modeling, int transitionType, double* Imin, double* soc, double* T, double* I, int* h,
                        int* hc, int* hd, int* switchState, double* Rohm, double* Rohmc, double* Rohmd) {
    double x[3] = {*soc, *T, *I};
    if (modeling == 1) {
        if (streval(h, x, Rohm) != 1)
            return Fail("\nError in evaluation of ohmic resistance filename or expression.\n");
        return Admissible(*Rohm > 0.0, "\nohmic resistance must be strictly positive.\n");
    }
    if (streval(hc, x, Rohmc) != 1)
        return Fail("\nError in evaluation of charge ohmic resistance filename or expression.\n");
    if (!Admissible(*Rohmc > 0.0, "\ncharge ohmic resistance must be strictly positive.\n")) return 0;
    if (streval(hd, x, Rohmd) != 1)
        return Fail("\nError in evaluation of discharge ohmic resistance filename or expression.\n");
    if (!Admissible(*Rohmd > 0.0, "\ndischarge ohmic resistance must be strictly positive.\n")) return 0;
    // Hard switch, or a blend that tends to Rohmd in discharge (weight 1) and to Rohmc in charge
    // (weight 0).
    if (transitionType == 1)
        *Rohm = ESSChargeSwitch(I, switchState) ? *Rohmc : *Rohmd;
    else
        *Rohm = *Rohmc + ESSTransitionWeight(*I, *Imin) * (*Rohmd - *Rohmc);
    return 1;
}

// Modeling 2 opens only the resistance; modeling 3 also opens the capacitance, and only then is hC
// written.
int ESSInitChargeTransfer2_(int modeling, char* resistanceText, char* capacitanceText, int interpolation, int otherMode,
                            int discontinuity, int cubicMode, int* hR, int* hC) {
    if (modeling == 1) {
        VexFprintf(stderr, "\nUseless call to ESSInitChargeTransfer2_.\n");
        return 1;
    }
    const char* runits[] = {"Ohm", "%", "degC", "A"};
    *hR = ESSOpenLaw(resistanceText, -1, kLawInputs, 3, runits, interpolation, otherMode, otherMode, discontinuity,
                     cubicMode);
    if (*hR < 0)
        return Fail("\nError in strinitu initialization of charge transfer resistance filename or expression.\n");
    if (modeling != 3) return 1;
    const char* cunits[] = {"F", "%", "degC", "A"};
    *hC = ESSOpenLaw(capacitanceText, -1, kLawInputs, 3, cunits, interpolation, otherMode, otherMode, discontinuity,
                     cubicMode);
    if (*hC < 0)
        return Fail("\nError in strinitu initialization of charge transfer capacitance filename or expression.\n");
    return 1;
}

int ESSChargeTransfer2_(int modeling, double* soc, double* T, double* I, int* hR, int* hC, double* Rct, double* Cct) {
    if (modeling == 1) {
        VexFprintf(stderr, "\nUseless call to ESSChargeTransfer2_.\n");
        return 1;
    }
    double x[3] = {*soc, *T, *I};
    if (streval(hR, x, Rct) != 1)
        return Fail("\nError in evaluation of charge transfer resistance filename or expression.\n");
    // Zero charge-transfer resistance is admitted, unlike the strictly positive ohmic and
    // capacitance checks.
    if (!Admissible(*Rct >= 0.0, "\ncharge transfer resistance must be positive.\n")) return 0;
    // Cct is written only for modeling 3.
    if (modeling != 3) return 1;
    if (streval(hC, x, Cct) != 1)
        return Fail("\nError in evaluation of charge transfer capacitance filename or expression.\n");
    return Admissible(*Cct > 0.0, "\ncharge transfer capacitance must be strictly positive.\n");
}

// ---- further voltage functions -------------------------------------------------------------

int ESSSocFromCharge_(double* capacity, double* charge, double* soc, double* socOut, double* dod) {
    (void)soc;
    *socOut = 100.0 * *charge / *capacity;
    *dod = 100.0 - *socOut;
    return 1;
}

// soc is quadratic in U/Umax: for example U = 0.5 * Umax gives 25 %.
int ESSSocFromVoltage(double* U, double Umax, double* soc) {
    if (Umax == 0.0) return Fail("\nError Umax=0 encountered in SoC calcultaion.\n");
    const double r = *U / Umax;
    *soc = r * r * 100.0;
    return 1;
}

int ESSLinearInverse(double slope, double offset, double value, double* out) {
    // A zero slope returns 0 silently and leaves out unchanged, unlike the Fail paths.
    if (slope == 0.0) return 0;
    *out = (value - offset) / slope;
    return 1;
}

int ESSChargeRedistribution(double a, double* U, double CP1base, double CP2base, double RP1base, double RP2base,
                            double coeffCP1, double coeffCP2, double coeffRP1, double coeffRP2, int n, double* q1,
                            double* q2, double* Rl, double* Cl, double s, double* RP1, double* RP2, double* CP1,
                            double* CP2, double* ul, double* dul, double* d1, double* d2, double* P) {
    *CP1 = CP1base + coeffCP1 * *U;
    *CP2 = CP2base + coeffCP2 * *U;
    *RP1 = RP1base + coeffRP1 * *U;
    *RP2 = RP2base + coeffRP2 * *U;
    // All four branch values are linear in U and checked one after another; at a non-accepted
    // point a failed check only signals a discontinuity and evaluation continues.
    if (!Admissible(*CP1 > 0.0,
                    "\ncharge redistribution capacitance 1 (CP1 + coeffCP1 * U) must be strictly positive.\n"))
        return 0;
    if (!Admissible(*CP2 > 0.0,
                    "\ncharge redistribution capacitance 2 (CP2 + coeffCP2 * U) must be strictly positive.\n"))
        return 0;
    if (!Admissible(*RP1 > 0.0,
                    "\ncharge redistribution resistance 1 (RP1 + coeffRP1 * U) must be strictly positive.\n"))
        return 0;
    if (!Admissible(*RP2 > 0.0,
                    "\ncharge redistribution resistance 2 (RP2 + coeffRP2 * U) must be strictly positive.\n"))
        return 0;
    // Only the last element, n - 1, of ul, dul, Rl and Cl is read or changed, so n must be at
    // least 1.
    const int k = n - 1;
    // The branch currents q1/RP1 + q2/RP2 are added to whatever dul[k] already holds, divided by
    // Rl[k].
    dul[k] = dul[k] + (*q1 / *RP1 + *q2 / *RP2) / Rl[k];
    // A is the shared term of both branch derivatives; each branch then subtracts its own q / (CP
    // * RP) relaxation.
    const double A = (ul[k] / Cl[k] - s / a - *q1 / *RP1 - *q2 / *RP2) / Rl[k];
    *d1 = A - *q1 / (*CP1 * *RP1);
    *d2 = A - *q2 / (*CP2 * *RP2);
    *P = *q1 * *q1 / *RP1 + *q2 * *q2 / *RP2;
    return 1;
}
