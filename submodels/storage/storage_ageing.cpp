// Electrical-storage laws: operating-range limits with their once-per-crossing supervision,
// ageing through states of health, calendar and cycle ageing, and the maximum-power table.
#include <cmath>
#include <cstdio>

#include "runtime/run/discontinuity.h"
#include "runtime/system/message_path.h"
#include "runtime/util/numeric_utils.h"
#include "submodels/storage/storage_laws.h"
#include "tables/strinit/strinit.h"

namespace {

// Universal gas constant in J/(mol K); it is paired with temperatures in kelvin in the Arrhenius
// terms of ESSCalendarCycleAging_.
constexpr double kGasConstant = 8.314;
// Seconds in a week (7 × 24 × 3600), used to turn ageing rates given in %/week into rates per
// second.
constexpr double kSecondsPerWeek = 604800.0;

// True only in an evaluation that the discontinuity services mark as accepted. Messages and stored
// flags are changed only then, so trial evaluations neither print nor alter state.
bool Accepted() { return GetDiscontinuityFlag() == kEvalAccepted; }

// Prints the message to stderr and returns 0, so a caller can report and fail in one `return
// Fail(...)`.
int Fail(const char* message) {
    VexFprintf(stderr, "%s", message);
    return 0;
}

// Returns 1 when the test holds. Otherwise it always signals a discontinuity, but it prints and
// returns 0 only in an accepted evaluation. In any other evaluation a failed test still returns 1,
// so the evaluation goes on.
int Admissible(bool test, const char* message) {
    if (test) return 1;
    ESSSignalDiscontinuity();
    if (Accepted()) return Fail(message);
    return 1;
}

// Input names shared by the laws below, kept as non-const char arrays because ESSInitMaxPower
// hands them on as char*.
char kSoc[] = "soc";
char kTemp[] = "Temp";
char kCurrent[] = "I";
char kSohc[] = "sohc";
char kSohr[] = "sohr";

}  // namespace

// ---- operating-range limits ----------------------------------------------------------------

int ESSInitLimits_(char* highCurrentText, char* lowCurrentText, char* highVoltageText, char* lowVoltageText,
                   int interpolation, int otherMode, int discontinuity, int cubicMode, int* hHighCurrent,
                   int* hLowCurrent, int* hHighVoltage, int* hLowVoltage) {
    // Both limits take soc and Temp as inputs in this order; ESSLimits_ builds its input vector in
    // the same order.
    const char* names[] = {kSoc, kTemp};
    // Each list holds one unit more than there are inputs, the output's unit first (A or V)
    // followed by one unit per name.
    const char* currentUnits[] = {"A", "%", "degC"};
    const char* voltageUnits[] = {"V", "%", "degC"};
    // One row per limit law, so the four laws are opened by a single loop and each has its own
    // error text.
    struct Law {
        char* text;
        const char* const* units;
        int* handle;
        const char* message;
    } laws[] = {
        {highCurrentText, currentUnits, hHighCurrent,
         "\nError in strinitu initialization of high current limit filename or expression.\n"},
        {lowCurrentText, currentUnits, hLowCurrent,
         "\nError in strinitu initialization of low current limit filename or expression.\n"},
        {highVoltageText, voltageUnits, hHighVoltage,
         "\nError in strinitu initialization of high voltage limit filename or expression.\n"},
        {lowVoltageText, voltageUnits, hLowVoltage,
         "\nError in strinitu initialization of low voltage limit filename or expression.\n"},
    };
    // Laws are opened in table order and the loop stops at the first failure, so handles after the
    // failing one are not written.
    for (const Law& law : laws) {
        *law.handle = ESSOpenLaw(law.text, -1, names, 2, law.units, interpolation, otherMode, otherMode, discontinuity,
                                 cubicMode);
        // A negative handle from ESSOpenLaw means the text could not be opened as a table or
        // expression.
        if (*law.handle < 0) return Fail(law.message);
    }
    return 1;
}

// Returns 0 if a limit cannot be evaluated, 2 if a new crossing was reported in this accepted
// evaluation, and 1 otherwise. The eight int flags are state the caller keeps between calls,
// recording which limits were exceeded at the last accepted evaluation.
int ESSLimits_(double* soc, double* T, double* current, double* voltage, double* socLow, double* socHigh, double* TLow,
               double* THigh, int* hLowCurrent, int* hHighCurrent, int* hLowVoltage, int* hHighVoltage, int* fLowSoc,
               int* fHighSoc, int* fLowT, int* fHighT, int* fLowCurrent, int* fHighCurrent, int* fLowVoltage,
               int* fHighVoltage, double* imin, double* imax, double* umin, double* umax) {
    // Input vector in the order soc, Temp that ESSInitLimits_ gave the laws.
    double x[2] = {*soc, *T};
    // The four limits are evaluated first; any failure returns 0 before the comparisons, leaving
    // later limit outputs unwritten.
    if (streval(hLowCurrent, x, imin) != 1)
        return Fail("\nError in evaluation of low current limit filename or expression.\n");
    if (streval(hHighCurrent, x, imax) != 1)
        return Fail("\nError in evaluation of high current limit filename or expression.\n");
    if (streval(hLowVoltage, x, umin) != 1)
        return Fail("\nError in evaluation of low voltage limit filename or expression.\n");
    if (streval(hHighVoltage, x, umax) != 1)
        return Fail("\nError in evaluation of high voltage limit filename or expression.\n");
    // The comparisons are strict, so a value equal to its limit is not a crossing: soc 10 with
    // socLow 10 gives false.
    const bool conditions[8] = {*soc<*socLow, *soc> * socHigh, *T<*TLow, *T> * THigh, *current<*imin, *current> * imax,
                                *voltage<*umin, *voltage> * umax};
    // Flag pointers and message lines are parallel to conditions, index by index.
    int* flags[8] = {fLowSoc, fHighSoc, fLowT, fHighT, fLowCurrent, fHighCurrent, fLowVoltage, fHighVoltage};
    static const char* const kLines[8] = {
        "\nlow state of charge limit was exceeded\n", "\nhigh state of charge limit was exceeded\n",
        "\nlow temperature limit was exceeded\n",     "\nhigh temperature limit was exceeded\n",
        "\nlow current limit was exceeded\n",         "\nhigh current limit was exceeded\n",
        "\nlow voltage limit was exceeded\n",         "\nhigh voltage limit was exceeded\n",
    };
    int result = 1;
    // Only an accepted evaluation reports crossings and updates the flags, so the flags reflect
    // the last accepted state.
    if (Accepted()) {
        bool any = false;
        // The separator is printed once, and only when at least one crossing is new.
        for (int k = 0; k < 8; ++k) any = any || (conditions[k] && *flags[k] == 0);
        if (any) VexFprintf(stderr, "\n-----------------------\n");
        for (int k = 0; k < 8; ++k) {
            // A crossing is reported only while its flag is still 0. A limit that stays exceeded
            // over many steps is reported once, and again only after it has come back within range
            // and crossed anew.
            if (conditions[k] && *flags[k] == 0) {
                VexFprintf(stderr, "%s", kLines[k]);
                result = 2;
            }
        }
        // Flags are set to the present conditions, which also clears those that are back inside
        // their range.
        for (int k = 0; k < 8; ++k) *flags[k] = conditions[k] ? 1 : 0;
    }
    // In every evaluation, any condition that differs from its stored flag signals a
    // discontinuity. Right after an accepted update they agree, so no signal follows from that
    // same call.
    for (int k = 0; k < 8; ++k) {
        if ((*flags[k] != 0) != conditions[k]) ESSSignalDiscontinuity();
    }
    // 2 tells the caller that at least one crossing was newly reported.
    return result;
}

// ---- states of health ----------------------------------------------------------------------

int ESSInitSOHAging_(int aging, int influence, int sohcSetting, int sohrSetting, char* ratioQText, char* ratioRohmText,
                     char* ratioRctText, char* ratioRdiffText, char* sohcRateText, char* sohrRateText,
                     int interpolation, int otherMode, int discontinuity, int cubicMode, int* hRatioQ, int* hRatioRohm,
                     int* hRatioRct, int* hRatioRdiff, int* hSohcRate, int* hSohrRate) {
    // Wraps ESSOpenLaw with the shared interpolation settings (otherMode is passed for two
    // settings) and turns a negative handle into a printed failure.
    auto open = [&](char* text, const char* const* names, int count, const char* const* units, int* handle,
                    const char* message) {
        *handle =
            ESSOpenLaw(text, -1, names, count, units, interpolation, otherMode, otherMode, discontinuity, cubicMode);
        return *handle >= 0 ? 1 : Fail(message);
    };
    const char* sohcNames[] = {kSohc};
    const char* sohrNames[] = {kSohr};
    // Output in % and the single state-of-health input in %.
    const char* ratioUnits[] = {"%", "%"};
    // The capacity-ratio table is opened only when influence is not 2 and the SOHc setting is 2;
    // setting 1 uses a formula in ESSSOHAging_ instead.
    if (influence != 2 && sohcSetting == 2 &&
        !open(ratioQText, sohcNames, 1, ratioUnits, hRatioQ, "\nError in strinit: initialization of capacity ratio.\n"))
        return 0;
    // When influence is not 1, the three resistance ratios are opened as tables on sohr, but only
    // if the SOHr setting is 2.
    if (influence != 1 && sohrSetting == 2) {
        if (!open(ratioRohmText, sohrNames, 1, ratioUnits, hRatioRohm,
                  "\nError in strinit: initialization of ohmic resistance ratio.\n"))
            return 0;
        if (!open(ratioRctText, sohrNames, 1, ratioUnits, hRatioRct,
                  "\nError in strinit: initialization of charge transfer resistance ratio.\n"))
            return 0;
        if (!open(ratioRdiffText, sohrNames, 1, ratioUnits, hRatioRdiff,
                  "\nError in strinit: initialization of diffusion resistance ratio.\n"))
            return 0;
    }
    // Only ageing mode 3 integrates the states of health, so only it needs rate laws. Their inputs
    // are soc, current, Temp and the relevant state of health, and their output is in %/week.
    if (aging == 3) {
        const char* rateUnits[] = {"%/week", "%", "A", "degC", "%"};
        const char* cNames[] = {kSoc, kCurrent, kTemp, kSohc};
        const char* rNames[] = {kSoc, kCurrent, kTemp, kSohr};
        if (influence != 2 &&
            !open(sohcRateText, cNames, 4, rateUnits, hSohcRate,
                  "\nError in strinit: initialization of capacity aging rate (derivative of SOHc).\n"))
            return 0;
        if (influence != 1 &&
            !open(sohrRateText, rNames, 4, rateUnits, hSohrRate,
                  "\nError in strinit: initialization of resistance aging rate (derivative of SOHc).\n"))
            return 0;
    }
    return 1;
}

int ESSSOHAging_(int aging, int influence, int sohcSetting, int sohrSetting, double* tau, double* Ifilt, double* dIfilt,
                 double* soc, double* I, double* T, double* sohc, double* sohr, double* eolQ, double* eolRohm,
                 double* eolRct, double* eolRdiff, int* hRatioQ, int* hRatioRohm, int* hRatioRct, int* hRatioRdiff,
                 int* hSohcRate, int* hSohrRate, double* dsohc, double* dsohr, double* ratioQ, double* ratioRohm,
                 double* ratioRct, double* ratioRdiff, double* dsohcvar, double* dsohrvar) {
    *ratioQ = 100.0;
    *ratioRohm = 100.0;
    *ratioRct = 100.0;
    *ratioRdiff = 100.0;
    // Mode 3 filters the current with a first-order lag of time constant tau. For example, I = 10,
    // Ifilt = 4 and tau = 2 give dIfilt = 3 A/s.
    if (aging == 3) {
        *dIfilt = (*I - *Ifilt) / *tau;
        if (influence != 2) {
            // Inputs ordered as in cNames of ESSInitSOHAging_, with the filtered current in the
            // current slot.
            double x[4] = {*soc, *Ifilt, *T, *sohc};
            double rate = 0.0;
            if (streval(hSohcRate, x, &rate) != 1)
                return Fail("\nError in evaluation of capacity aging rate (derivative of SOHc).\n");
            *dsohcvar = rate;
            *dsohc = rate / -kSecondsPerWeek;
        }
        if (influence != 1) {
            double x[4] = {*soc, *Ifilt, *T, *sohr};
            double rate = 0.0;
            if (streval(hSohrRate, x, &rate) != 1)
                return Fail("\nError in evaluation of resistance aging rate (derivative of SOHr).\n");
            *dsohrvar = rate;
            *dsohr = rate / -kSecondsPerWeek;
        }
    }
    // Modes 2 and 3 compute the ratios below; in any other mode all four stay at 100.
    if (aging != 2 && aging != 3) return 1;
    if (influence != 2) {
        // Linear map from sohc to ratio: sohc 100 gives 100 and sohc 0 gives eolQ. With sohc 50
        // and eolQ 80 the ratio is 50 + 80 - 40 = 90.
        if (sohcSetting == 1) {
            *ratioQ = *sohc + *eolQ - *eolQ * *sohc / 100.0;
        } else if (sohcSetting == 2) {
            // The table is evaluated on sohc alone, matching the single input it was opened with.
            if (streval(hRatioQ, sohc, ratioQ) != 1) return Fail("\nError in evaluation of capacity ratio.\n");
        } else {
            VexFprintf(stderr, "\ncapacity aging with SOHc (sohcsetting) must be in [1,2].\n");
            return Fail("\nError in evaluation of capacity ratio.\n");
        }
        // A non-positive ratio fails only in an accepted evaluation (see Admissible).
        if (!Admissible(*ratioQ > 0.0, "\ncapacity ratio must be strictly positive.\n")) return 0;
    }
    if (influence != 1) {
        // The same linear map is applied to each resistance ratio, each with its own end-of-life
        // value.
        if (sohrSetting == 1) {
            *ratioRohm = *sohr + *eolRohm - *eolRohm * *sohr / 100.0;
            *ratioRct = *sohr + *eolRct - *eolRct * *sohr / 100.0;
            *ratioRdiff = *sohr + *eolRdiff - *eolRdiff * *sohr / 100.0;
        } else if (sohrSetting == 2) {
            if (streval(hRatioRohm, sohr, ratioRohm) != 1)
                return Fail("\nError in evaluation of ohmic resistance ratio.\n");
            if (streval(hRatioRct, sohr, ratioRct) != 1)
                return Fail("\nError in evaluation of charge transfer resistance ratio.\n");
            if (streval(hRatioRdiff, sohr, ratioRdiff) != 1)
                return Fail("\nError in evaluation of diffusion resistance ratio.\n");
        } else {
            VexFprintf(stderr, "\nresistance aging with SOHr (sohrsetting) must be in [1,2].\n");
            return Fail("\nError in evaluation of capacity ratio.\n");
        }
        if (!Admissible(*ratioRohm > 0.0, "\nohmic resistance ratio must be strictly positive.\n")) return 0;
        if (!Admissible(*ratioRct > 0.0, "\ncharge transfer resistance ratio must be strictly positive.\n")) return 0;
        if (!Admissible(*ratioRdiff > 0.0, "\ndiffusion resistance ratio must be strictly positive.\n")) return 0;
    }
    return 1;
}

// ---- calendar and cycle ageing -------------------------------------------------------------

int ESSInitCalendarCycleAging_(int* hBcal, char* BcalText, int* hEacal, char* EacalText, int* hzcal, char* zcalText,
                               int* hBcycA, char* BcycAText, int sideReaction, int* hBcycSR, char* BcycSRText,
                               int* hAlpha, char* alphaText, int* hBeta, char* betaText, int* hzcycSR, char* zcycSRText,
                               int interpolation, int otherMode, int discontinuity, int cubicMode) {
    // Every law here has a single input: soc, filtered current or Temp.
    const char* socNames[] = {kSoc};
    const char* currentNames[] = {kCurrent};
    const char* tempNames[] = {kTemp};
    // The first unit belongs to the output, given as "null"; the second belongs to the input.
    const char* socUnits[] = {"null", "%"};
    const char* currentUnits[] = {"null", "A"};
    const char* tempUnits[] = {"null", "degC"};
    struct Law {
        char* text;
        const char* const* names;
        const char* const* units;
        int* handle;
        const char* message;
    };
    // These four laws are always opened; the four side-reaction laws are opened only when
    // sideReaction is 2.
    const Law base[] = {
        {BcalText, socNames, socUnits, hBcal,
         "\nError in strinitu initialization of calendar aging pre-exponential factor table or expression.\n"},
        {EacalText, socNames, socUnits, hEacal,
         "\nError in strinitu initialization of calendar aging activation energy table or expression.\n"},
        {zcalText, socNames, socUnits, hzcal,
         "\nError in strinitu initialization of calendar aging time exponent table or expression.\n"},
        {BcycAText, currentNames, currentUnits, hBcycA,
         "\nError in strinitu initialization of cycle aging Arrhenius mechanism pre-exponential factor table or "
         "expression.\n"},
    };
    const Law side[] = {
        {BcycSRText, tempNames, tempUnits, hBcycSR,
         "\nError in strinitu initialization of cycle aging side reaction pre-power factor table or expression.\n"},
        {alphaText, socNames, socUnits, hAlpha,
         "\nError in strinitu initialization of cycle aging side reaction acceleration coefficient table or "
         "expression.\n"},
        {betaText, socNames, socUnits, hBeta,
         "\nError in strinitu initialization of cycle aging side reaction power exponent table or expression.\n"},
        {zcycSRText, currentNames, currentUnits, hzcycSR,
         "\nError in strinitu initialization of cycle aging side reaction time exponent table or expression.\n"},
    };
    auto open = [&](const Law& law) {
        *law.handle = ESSOpenLaw(law.text, 1, law.names, 1, law.units, interpolation, otherMode, otherMode,
                                 discontinuity, cubicMode);
        return *law.handle >= 0 ? 1 : Fail(law.message);
    };
    // Laws are opened in table order, stopping at the first failure.
    for (const Law& law : base)
        if (!open(law)) return 0;
    if (sideReaction == 2)
        for (const Law& law : side)
            if (!open(law)) return 0;
    return 1;
}

// Applies pow to |x| and restores the sign, which keeps a negative base with a fractional exponent
// from yielding NaN: (-8, 1/3) gives -2.
double ESSSignedPower(double x, double y) { return x >= 0.0 ? std::pow(x, y) : -std::pow(-x, y); }

int ESSCalendarCycleAging_(double* Q, double* Qloss, double* dQloss, double* Cmin, double* minLoss, double* I,
                           double* Ifilt, double* dIfilt, double* tau, double* T, double* soc, int* hBcal, double* Bcal,
                           int* hEacal, double* Eacal, int* hzcal, double* zcal, int* hBcycA, double* BcycA,
                           double* EaCycle, double* alphaCycle, double* zCycle, int sideReaction, int* hBcycSR,
                           double* BcycSR, int* hAlpha, double* alphacycSR, int* hBeta, double* betacycSR, int* hzcycSR,
                           double* zcycSR, int resistanceAging, double* drgain, double* c1, double* e1, double* c2,
                           double* e2) {
    // J is the filtered current, used both as a law input and in the rates. The filter's
    // derivative is written before any evaluation, so it is set even when a later step fails.
    double J = *Ifilt;
    // Temperature from °C to kelvin for the Arrhenius exponentials.
    const double TK = *T + 273.15;
    *dIfilt = (*I - J) / *tau;

    struct Value {
        int* handle;
        double* input;
        double* out;
        // Only alphacycSR admits zero; every other value must be strictly positive.
        bool zeroAdmitted;
        const char* evaluation;
        const char* positivity;
    };
    // The calendar laws are evaluated on soc and BcycA on the filtered current J.
    const Value base[] = {
        {hBcal, soc, Bcal, false, "\nError in evaluation of Bcal file.\n",
         "\ncalendar aging pre-exponential factor must be strictly positive.\n"},
        {hEacal, soc, Eacal, false, "\nError in evaluation of Eacal file.\n",
         "\ncalendar aging activation energy must be strictly positive.\n"},
        {hzcal, soc, zcal, false, "\nError in evaluation of zcal file.\n",
         "\ncalendar aging parameter zcal must be strictly positive.\n"},
        {hBcycA, &J, BcycA, false, "\nError in evaluation of BcycA file.\n",
         "\ncycle aging Arrhenius mechanism pre-exponential factor must be strictly positive.\n"},
    };
    const Value side[] = {
        {hBcycSR, T, BcycSR, false, "\nError in evaluation of BcycSR file.\n",
         "\ncycle aging side reaction pre-power factor must be strictly positive.\n"},
        {hAlpha, soc, alphacycSR, true, "\nError in evaluation of alphacycSR file.\n",
         "\ncycle aging side reaction acceleration coefficient must be positive.\n"},
        {hBeta, soc, betacycSR, false, "\nError in evaluation of betacycSR file.\n",
         "\ncycle aging side reaction power exponent must be strictly positive.\n"},
        {hzcycSR, &J, zcycSR, false, "\nError in evaluation of zcycSR file.\n",
         "\ncycle aging side reaction time exponent must be strictly positive.\n"},
    };
    // A failed evaluation always returns 0; a failed positivity check returns 0 only in an
    // accepted evaluation.
    auto evaluate = [](const Value& v) {
        if (streval(v.handle, v.input, v.out) != 1) return Fail(v.evaluation);
        return Admissible(v.zeroAdmitted ? *v.out >= 0.0 : *v.out > 0.0, v.positivity);
    };
    for (const Value& v : base)
        if (!evaluate(v)) return 0;
    if (sideReaction == 2)
        for (const Value& v : side)
            if (!evaluate(v)) return 0;

    // Y is the accumulated loss used as the base of the power laws. A negative Qloss is replaced
    // by minLoss; otherwise Qloss is passed to SmoothAbs along with twice minLoss.
    double twice = 2.0 * *minLoss;
    const double Y = *Qloss < 0.0 ? *minLoss : SmoothAbs(Qloss, &twice);
    const double R = kGasConstant;
    // Arrhenius calendar factor: it rises with temperature because the exponent -Eacal/(R·TK)
    // approaches 0.
    const double kCal = *Bcal * std::exp(-*Eacal / (R * TK));
    // The calendar rate depends on the loss reached so far. With zcal 1 the exponent is 0 and rCal
    // equals kCal; with zcal 2, rCal = 2·kCal·sqrt(Y/kCal).
    const double rCal = *zcal * kCal * ESSSignedPower(Y / kCal, 1.0 - 1.0 / *zcal);
    const double z = *zCycle;
    // The current shifts the cycle activation energy through alphaCycle·J/Q.
    const double kA = *BcycA * std::exp((*alphaCycle * J / *Q - *EaCycle) / (R * TK));
    // J/3600 converts current in A to charge in Ah per second. With zCycle 1, rA reduces to
    // (J/3600)·kA.
    const double rA = (J / 3600.0) * z * ESSSignedPower(kA, 1.0 / z) * ESSSignedPower(Y, 1.0 - 1.0 / z);
    double rSR = 0.0;
    if (sideReaction == 2) {
        // The side-reaction factor grows as a power of alphacycSR·J/Q. rSR stays 0 unless
        // sideReaction is 2.
        const double kSR = *BcycSR * ESSSignedPower(*alphacycSR * J / *Q, *betacycSR);
        rSR = (J / 3600.0) * *zcycSR * ESSSignedPower(kSR, 1.0 / *zcycSR) * ESSSignedPower(Y, 1.0 - 1.0 / *zcycSR);
    }
    double gCal = 0.0, gCyc = 0.0;
    // Each gain rate is the chain rule of c·Y^e with dY/dt equal to the calendar or cycle rate:
    // c·e·Y^(e-1)·r.
    if (resistanceAging == 2) {
        gCal = *c1 * *e1 * rCal * ESSSignedPower(Y, *e1 - 1.0);
        gCyc = *c2 * *e2 * rA * ESSSignedPower(Y, *e2 - 1.0);
    }
    double gain;
    // With J ≤ 0 only calendar ageing acts.
    if (J <= 0.0) {
        *dQloss = rCal;
        gain = gCal;
    } else {
        // q weights the cycle rates against the calendar rate. At J = Q·Cmin, q = 1 - e^-3 ≈ 0.95,
        // and as J approaches 0, q approaches 0, so the rate joins the J ≤ 0 branch without a
        // jump.
        const double q = 1.0 - std::exp(-3.0 * J / (*Q * *Cmin));
        *dQloss = rCal + (rA + rSR - rCal) * q;
        gain = gCal + (gCyc - gCal) * q;
    }
    // drgain is written only when resistance ageing is mode 2.
    if (resistanceAging == 2) *drgain = gain;
    return 1;
}

// ---- maximum power -------------------------------------------------------------------------

int ESSInitMaxPower(char* text, int interpolation, int discontinuity, int* handle) {
    // Inputs in the order soc, Temp, tpulse, which ESSMaxPower_ follows.
    char* names[] = {kSoc, kTemp, const_cast<char*>("tpulse")};
    // Output unit W first, then one unit per input.
    const char* units[] = {"W", "null", "degC", "s"};
    // All six slots of these arrays get the same settings.
    int indicators[6], modes[6];
    double ends[6];
    for (int i = 0; i < 6; ++i) {
        indicators[i] = 2;
        modes[i] = 1;
        ends[i] = 0.0;
    }
    // The interpolation index is passed one higher and the discontinuity setting one lower than
    // the values this function receives.
    int dimension = 3, count = 3, type = interpolation + 1, disc = discontinuity - 1;
    *handle =
        strinitu(text, &dimension, names, &count, &type, indicators, modes, ends, &disc, const_cast<char**>(units));
    if (*handle < 0) return Fail("\nError in strinitu initialisation of datafile or expression maximum power.\n");
    return 1;
}

int ESSMaxPower_(double* soc, double* T, double* tpulse, int* handle, double* Pmax) {
    // Input vector in the order of the names opened in ESSInitMaxPower.
    double x[3] = {*soc, *T, *tpulse};
    if (streval(handle, x, Pmax) != 1) return Fail("\nError in streval.\n");
    return 1;
}
