// ESSBATCA01, the equivalent-circuit battery cell: open-circuit voltage source (with optional
// hysteresis and entropic term), ohmic resistance, optional charge-transfer element and
// diffusion chain, faradic efficiency, filtered terminal voltage, optional ageing,
// operating-range supervision and thermal runaway. Its laws live in the electrical-storage
// library (storage_laws.h); this file reads the options, checks the parameters, creates the
// law objects and evaluates the circuit.
//
// Integer store of one instance (N diffusion elements, 2N + 47 entries):
//   0 charge/discharge switch; 1-6 ratio and rate handles of the state-of-health ageing;
//   7-10 BcycA, Bcal, zcal, Eacal; 11 faradic efficiency; 12-14 OCV, charge and discharge
//   OCV; 15 entropic coefficient; 16-18 OCV derivative splines; 19-21 ohmic resistances;
//   22-26 diffusion steady-state resistance, time coefficient, imaginary part, lowest and
//   highest pulsation; 27.. the N resistance then N capacitance handles; 2N+27, 2N+28 charge
//   transfer; 2N+29-32 high and low current, high and low voltage limits; 2N+33-40 limit
//   flags (low soc, high soc, high T, low T, high I, low I, high U, low U); 2N+41 the
//   temperature clamp's branch; 2N+42 the Mach clamp's branch; 2N+43-46 the side-reaction
//   handles.
#include <cmath>
#include <cstdio>
#include <vector>

#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/support/math_helpers.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "submodels/storage/storage.h"
#include "submodels/storage/storage_laws.h"
#include "submodels/submodel_checks.h"

namespace {

const char kName[] = "ESSBATCA01";

// Integer parameters.
enum Option : int {
    // Each enumerator is the index of one integer parameter in ip, from 0 to 26. kOptionCount (27)
    // sizes the range table in CheckParameters, so a new option needs a matching entry there in
    // the same place.
    kResizing = 0,
    kFaradeff,
    kEntropic,
    kHysteresis,
    kOhmicModeling,
    kChargeTransfer,
    kDiffusion,
    // ip[kLumpedStates] is N, the number of diffusion elements. It sets the integer store size 2N
    // + 47 and every offset in StoreLayout.
    kLumpedStates,
    kHeatFlow,
    kRunaway,
    kAging,
    kAgingInfluence,
    kSohcSetting,
    kSohrSetting,
    kCurrentFiltering,
    kResistanceAging,
    kSideReaction,
    kCheckRange,
    kRangeScope,
    kFilteringMethod,
    kTransition,
    kVoltageInit,
    kInterpolation,
    kOcvSocMode,
    kOtherMode,
    kDiscontinuity,
    kCubicMode,
    kOptionCount,
};

// Store entries that do not move with N.
constexpr int kSwitch = 0;
// The six ageing ratio and rate handles sit at 1 to 6. They are passed as consecutive entries to
// both ESSInitSOHAging_ and ESSSOHAging_.
constexpr int kRatioQ = 1;
// These are the calendar and cycle ageing handles, created only when ip[kAging] is 4.
constexpr int kBcycA = 7, kBcal = 8, kZcal = 9, kEacal = 10;
constexpr int kFaradeffHandle = 11;
// Seven consecutive OCV handles: OCV, charge OCV, discharge OCV, entropic coefficient and three
// derivative splines. The init and calc calls to ESSOCV_ both read them in that order.
constexpr int kOcv = 12;  // 12-18
// Three ohmic resistance handles at 19 to 21.
constexpr int kOhmic = 19;
// Five diffusion handles at 22 to 26, ahead of the per-element handles.
constexpr int kDiffusionBase = 22;
// The N element resistance handles start here and the N capacitance handles start at 27 + N. That
// is why every entry after them moves with N.
constexpr int kDiffusionElements = 27;

// Store entries after the diffusion handles.
struct StoreLayout {
    // Two entries, resistance then capacitance handle, used only when charge transfer is modelled.
    int chargeTransfer;  // resistance, capacitance
    // Four limit handles, filled by ESSInitLimits_ only when the operating range is checked.
    int limits;          // high current, low current, high voltage, low voltage
    // Eight limit flags. Both the init and CreateLaws reset them to 0 before any evaluation.
    int flags;           // eight limit flags
    // Branch memory of the DiscMin temperature clamp, reset to 0 in the init.
    int temperatureBranch;
    // Branch memory passed to ESSVenting_, reset to 0 in the init.
    int machBranch;
    // Four side-reaction handles, the last entries of the store.
    int sideReaction;  // BcycSR, alphacycSR, betacycSR, zcycSR
    // Example with N = 3: charge transfer at 33 and 34, limits at 35 to 38, flags at 39 to 46,
    // temperature branch 47, Mach branch 48, side reaction 49 to 52. The last index, 52, is 2N +
    // 46, which fits the store of 2N + 47 entries.
    explicit StoreLayout(int n)
        : chargeTransfer(2 * n + 27),
          limits(2 * n + 29),
          flags(2 * n + 33),
          temperatureBranch(2 * n + 41),
          machBranch(2 * n + 42),
          sideReaction(2 * n + 43) {}
};

// First text after the diffusion elements.
int TextBase(const int* ip) { return ip[kDiffusion] == 2 ? 18 + 2 * ip[kLumpedStates] : 18; }

// Used only by the init, when a law object cannot be created. Its caller returns right after
// SystemExit(1).
void LawFailedAtInit(int instance) {
    VexFprintf(stderr, "Error in %s instance %d.\n", kName, instance);
    VexFprintf(stderr, "Terminating the program.\n");
    SystemExit(1);
}

// Used for ageing, circuit-law and range-law failures during evaluation. It reports the time in
// seconds before exiting with status 1.
void LawFailed(int instance, double t) {
    VexFprintf(stderr, "Error in %s instance %d at time = %g s\n", kName, instance, t);
    VexFprintf(stderr, "Terminating the program.\n");
    SystemExit(1);
}

// Used for the runaway laws; its message differs from LawFailed only in giving the time without a
// unit.
void RunawayLawFailed(int instance, double t) {
    VexFprintf(stderr, "Error in %s instance %d at time = %g\n", kName, instance, t);
    VexFprintf(stderr, "Terminating the program.\n");
    SystemExit(1);
}

// One parameter test: a failed test prints its line and raises the check to its level
// (0 for a message only).
void Test(SubmodelCheck* check, bool ok, const char* message, int level = kSubmodelFatal) {
    // A passing test prints nothing and leaves the level as it is.
    if (ok) return;
    VexFprintf(stderr, "%s", message);
    RaiseSubmodelLevel(check, level);
}

// Each parameter is tested only under the options that make the calc read it. The runaway initial
// states come through ten pointers and vent through one; any of these may be null.
void CheckParameters(SubmodelCheck* c, const double* rp, const int* ip, int* is, double* const* runaway, double* vent) {
    // Every temperature parameter is in degrees Celsius, so it is compared with -273.15.
    const double kAbsoluteZero = -273.15;
    // Any runaway option value other than 1 turns the runaway model on. The range loop at the end
    // only admits 1 or 2.
    const int runawayOn = ip[kRunaway] != 1;
    if (runawayOn)
        Test(c, rp[57] >= kAbsoluteZero, "maximum temperature for extrapolation must be higher than -273.15 degC\n");
    // The capacity must be above zero because the calc divides by it, both in the resize factor
    // rp[54] / rp[1] and, through Q, in dsoc.
    Test(c, rp[1] > 0.0, "cell capacity must be strictly positive\n");
    // The transition current rp[58] is needed only with transition type 2 and when at least one of
    // hysteresis, faradic efficiency or charge/discharge resistance is modelled (its option is not
    // 1).
    if (ip[kTransition] == 2 && !(ip[kHysteresis] == 1 && ip[kFaradeff] == 1 && ip[kOhmicModeling] == 1))
        Test(c, rp[58] > 0.0, "minimum current for full charge/discharge transition must be strictly positive\n");
    // rp[2] is the hysteresis width, which the OCV law reads.
    if (ip[kHysteresis] == 2)
        Test(c, rp[2] > 0.0,
             "state of charge variation for full charge/discharge open circuit voltage transition (hysteresis width) "
             "must be strictly positive\n");
    // rp[3] is the reference temperature of the entropic term.
    if (ip[kEntropic] == 2)
        Test(c, rp[3] >= kAbsoluteZero,
             "reference temperature for open circuit voltage must be higher than -273.15 degC\n");
    // The filter time constant rp[39] is tested only for ageing options 3 and 4.
    if (ip[kCurrentFiltering] == 2 && (ip[kAging] == 3 || ip[kAging] == 4))
        Test(c, rp[39] > 0.0, "current filtering time constant must be strictly positive\n");
    // Static SOH values are percentages. Influence 2 skips the capacity value and influence 1
    // skips the resistance value, so only the SOH the ageing acts on is tested.
    if (ip[kAging] == 2) {
        if (ip[kAgingInfluence] != 2)
            Test(c, rp[40] >= 0.0 && rp[40] <= 100.0, "static capacity state of health must be in range [0, 100]\n");
        if (ip[kAgingInfluence] != 1)
            Test(c, rp[41] >= 0.0 && rp[41] <= 100.0, "static resistance state of health must be in range [0, 100]\n");
    }
    // End-of-life ratios are read only when the SOH is set from them (setting 1) and the matching
    // influence is active.
    if (ip[kAging] == 2 || ip[kAging] == 3) {
        if (ip[kSohcSetting] == 1 && ip[kAgingInfluence] != 2)
            Test(c, rp[42] >= 0.0 && rp[42] <= 100.0, "end of life capacity ratio must be in range [0, 100]\n");
        // Each ratio applies only when its circuit element is modelled; the ohmic ratio always
        // applies.
        if (ip[kSohrSetting] == 1 && ip[kAgingInfluence] != 1) {
            struct {
                double value;
                bool applies;
                const char* fatal;
                const char* warning;
            } ratios[] = {
                {rp[43], true, "end of life ohmic resistance ratio must be strictly positive\n",
                 "end of life ohmic resistance ratio should be greater than 100\n"},
                {rp[44], ip[kChargeTransfer] != 1,
                 "end of life charge transfer resistance ratio must be strictly positive\n",
                 "end of life charge transfer resistance ratio should be greater than 100\n"},
                {rp[45], ip[kDiffusion] != 1, "end of life diffusion resistance ratio must be strictly positive\n",
                 "end of life diffusion resistance ratio should be greater than 100\n"},
            };
            // A ratio that is not above zero (NaN included) is fatal. A positive ratio of 100 or
            // less only warns: 80 warns, 0 is fatal, 150 passes.
            for (const auto& r : ratios) {
                if (!r.applies) continue;
                if (!(r.value > 0.0))
                    Test(c, false, r.fatal);
                else
                    Test(c, r.value > 100.0, r.warning, kSubmodelWarning);
            }
        }
    } else if (ip[kAging] == 4) {
        // These parameters of the calendar and cycle ageing law are all required to be strictly
        // positive.
        Test(c, rp[46] > 0.0, "minimum C-rate for full cycle aging must be strictly positive\n");
        Test(c, rp[47] > 0.0, "cycle aging Arrhenius mechanism activation energy must be strictly positive\n");
        Test(c, rp[48] > 0.0, "cycle aging Arrhenius mechanism acceleration coefficient must be strictly positive\n");
        Test(c, rp[49] > 0.0, "cycle aging Arrhenius mechanism time exponent must be strictly positive\n");
        if (ip[kResistanceAging] == 2) {
            Test(c, rp[50] > 0.0, "resistance calendar aging coefficient must be strictly positive\n");
            Test(c, rp[51] > 0.0, "resistance calendar aging exponent must be strictly positive\n");
            Test(c, rp[52] > 0.0, "resistance cycle aging coefficient must be strictly positive\n");
            Test(c, rp[53] > 0.0, "resistance cycle aging exponent must be strictly positive\n");
        }
        // rp[65] is the minimum capacity loss, also passed to ESSCalendarCycleAging_.
        if (ip[kSideReaction] == 2)
            Test(c, rp[65] > 0.0, "minimum capacity loss for aging calculation must be strictly positive\n");
        // This test always fails when both options are 2, so the two modes can never run together.
        if (ip[kResistanceAging] == 2 && ip[kSideReaction] == 2)
            Test(c, false,
                 "resistance aging modeling and cycle aging side reaction can't be activated simultaneously\n");
    }
    // Runaway parameters and initial states are reported here, but with level kSubmodelNoError.
    if (runawayOn) {
        // Messages only: the runaway model is a study tool, and its parameters are
        // reported without stopping the run.
        const int m = kSubmodelNoError;
        // rp[8] to rp[12] are the frequency factors; rp[13] to rp[17] are the activation energies
        // that follow.
        Test(c, rp[8] >= 0.0, "positive decomposition - frequency factor must be positive.\n", m);
        Test(c, rp[10] >= 0.0, "SEI stabilization - frequency factor must be positive.\n", m);
        Test(c, rp[11] >= 0.0, "electrolyte decomposition - frequency factor must be positive.\n", m);
        Test(c, rp[12] >= 0.0, "self-discharge - frequency factor must be positive.\n", m);
        Test(c, rp[13] >= 0.0, "positive decomposition - activation energy must be positive.\n", m);
        Test(c, rp[14] >= 0.0, "negative decomposition - activation energy must be positive.\n", m);
        Test(c, rp[15] >= 0.0, "SEI stabilization - activation energy must be positive.\n", m);
        Test(c, rp[16] >= 0.0, "electrolyte decomposition - activation energy must be positive.\n", m);
        Test(c, rp[17] >= 0.0, "self-discharge - activation energy must be positive.\n", m);
        Test(c, rp[18] >= 0.0, "positive decomposition - reaction order must be positive.\n", m);
        Test(c, rp[19] >= 0.0, "negative decomposition - reaction order must be positive.\n", m);
        Test(c, rp[20] >= 0.0, "SEI stabilization - reaction order must be positive.\n", m);
        Test(c, rp[21] >= 0.0, "electrolyte decomposition - reaction order must be positive.\n", m);
        Test(c, rp[22] >= 0.0, "positive active material mass must be positive.\n", m);
        Test(c, rp[23] >= 0.0, "negative active material mass must be positive.\n", m);
        Test(c, rp[24] > 0.0, "reference SEI thickness coefficient must be strictly positive.\n", m);
        Test(c, rp[25] >= 0.0, "electrolyte mass must be positive.\n", m);
        Test(c, rp[26] >= 0.0,
             "positive decomposition - gas amount released per active material mass must be positive.\n", m);
        Test(c, rp[27] >= 0.0, "negative decomposition - gas amount released per carbon mass must be positive.\n", m);
        Test(c, rp[28] >= 0.0, "SEI stabilization - gas amount released by per carbon mass must be positive.\n", m);
        Test(c, rp[29] >= 0.0,
             "electrolyte decomposition - gas amount released per electrolyte mass must be positive.\n", m);
        Test(c, rp[30] >= 0.0, "ambient pressure must be positive.\n", m);
        Test(c, rp[31] >= 0.0, "internal pressure before gas release must be positive.\n", m);
        Test(c, rp[32] >= 0.0, "vent burst pressure must be positive.\n", m);
        Test(c, rp[33] > 0.0, "cell headspace volume must be strictly positive.\n", m);
        Test(c, rp[34] > 0.0, "vent area must be strictly positive.\n", m);
        Test(c, rp[35] > 0.0, "formed gas molar mass must be strictly positive.\n", m);
        Test(c, rp[36] > 0.0, "formed gas heat capacity ratio must be strictly positive.\n", m);
        Test(c, rp[37] > 0.0, "residual capacity fraction after positive decomposition must be strictly positive.\n",
             m);
        Test(c, rp[38] > 0.0 && rp[38] <= 1.0,
             "positive electrode decomposition reaction advancement before thermal runaway must be in ]0, 1].\n", m);
        // Initial states, as far as the model gives them.
        struct {
            // Points at a connected initial state; it is null when the caller leaves that state
            // out.
            double* value;
            double low;
            // True makes the lower bound strict (v > low); false admits v == low.
            bool lowOpen;
            double high;
            // Same for the upper bound; HUGE_VAL with a closed bound leaves only the lower bound
            // in effect.
            bool highOpen;
            const char* message;
        } states[] = {
            {runaway[0], 0.0, true, 1.0, false,
             "initial positive electrode decomposition reaction advancement must be in ]0, 1].\n"},
            {runaway[1], 0.0, false, 1.0, true, "initial negative electrode insertion rate must be in [0, 1[.\n"},
            {runaway[2], 0.0, false, 1.0, true, "initial fraction of metastable SEI must be in [0, 1[.\n"},
            {runaway[3], 0.0, true, HUGE_VAL, false, "initial SEI thickness coefficient must be strictly positive.\n"},
            {runaway[4], 0.0, false, 1.0, false, "initial reduced to oxidized electrolyte ratio must be in [0, 1].\n"},
            {runaway[5], 0.0, false, HUGE_VAL, false,
             "initial gas amount released by positive decomposition must be positive.\n"},
            {runaway[6], 0.0, false, HUGE_VAL, false,
             "initial gas amount released by negative decomposition must be positive.\n"},
            {runaway[7], 0.0, false, HUGE_VAL, false,
             "initial gas amount released by SEI stabilization must be positive.\n"},
            {runaway[8], 0.0, false, HUGE_VAL, false,
             "initial gas amount released by electrolyte decomposition must be positive.\n"},
            {runaway[9], 0.0, false, HUGE_VAL, false,
             "initial gas amount ejected through the vent must be positive.\n"},
        };
        // A state that is not connected is skipped. Example: state 0 with value 0 fails ]0, 1]
        // because its lower bound is open, while 1 passes.
        for (const auto& s : states) {
            if (s.value == nullptr) continue;
            const double v = *s.value;
            const bool ok = (s.lowOpen ? v > s.low : v >= s.low) && (s.highOpen ? v < s.high : v <= s.high);
            Test(c, ok, s.message, m);
        }
        // The vent state is a 0/1 switch; any other value is reported.
        if (vent != nullptr) Test(c, *vent == 0.0 || *vent == 1.0, "vent state must be 0 or 1.\n", m);
    }
    // With resizing on, rp[54] becomes the numerator of the resize factor b.
    if (ip[kResizing] != 1) Test(c, rp[54] > 0.0, "resized cell capacity must be strictly positive\n");
    // The calc divides dU by rp[55] with method 1 and by rp[56] * b with method 2, so only the one
    // in use is tested.
    if (ip[kFilteringMethod] == 1)
        Test(c, rp[55] > 0.0, "voltage filtering time constant must be strictly positive\n");
    else if (ip[kFilteringMethod] == 2)
        Test(c, rp[56] > 0.0, "filtering capacitance must be strictly positive\n");
    // The SOC and temperature limits are tested only when the operating range is supervised.
    if (ip[kCheckRange] != 1) {
        Test(c, rp[60] > rp[59], "high state of charge limit must be higher than low state of charge limit\n");
        Test(c, rp[61] >= kAbsoluteZero, "low temperature limit must be higher than -273.15 degC\n");
        Test(c, rp[62] > rp[61], "high temperature limit must be higher than low temperature limit\n");
    }
    // rp[63] is the floor that Divisor substitutes for a zero resistance and that the minimum
    // checks compare against.
    Test(c, rp[63] > 0.0, "minimum admissible resistance must be strictly positive\n");
    // rp[64] is the capacitance floor, needed only when a capacitance is modelled: charge transfer
    // option 3 or any diffusion.
    if (ip[kChargeTransfer] == 3 || ip[kDiffusion] != 1)
        Test(c, rp[64] > 0.0, "minimum admissible capacitance must be strictly positive\n");

    // The upper bound of each option, in enumerator order; the lower bound is always 1. The number
    // of lumped states may go up to 100000.
    static const struct {
        int high;
        const char* label;
    } kRanges[kOptionCount] = {
        {2, "enable resizing"},
        {2, "faradic efficiency modeling"},
        {3, "entropic coefficient modeling"},
        {2, "hysteresis modeling"},
        {2, "charge/discharge ohmic resistance modeling"},
        {3, "charge transfer modeling"},
        {4, "diffusion modeling"},
        {100000, "number of diffusion lumped states"},
        {2, "heat flow calculation"},
        {2, "thermal runaway modeling"},
        {4, "aging modeling"},
        {3, "aging influence"},
        {2, "capacity aging with SOHc"},
        {2, "resistance aging with SOHr"},
        {2, "current filtering for aging computation"},
        {2, "resistance aging modeling"},
        {2, "cycle aging side reaction modeling"},
        {3, "check operating range"},
        {2, "scope of operating range limits"},
        {2, "filtering method"},
        {2, "charge/discharge transition type"},
        {2, "input voltage initialization"},
        {2, "interpolation type"},
        {2, "open circuit voltage linear data out of range mode with respect to state of charge"},
        {2, "other datafile linear data out of range mode"},
        {2, "discontinuity handling"},
        {2, "cubic data out of range mode"},
    };
    // The range checks run after all value tests, so every failed line is reported in one pass.
    for (int k = 0; k < kOptionCount; ++k) CheckIntRange(c, ip[k], 1, kRanges[k].high, kRanges[k].label);
    // The store size is computed in long so that a large N cannot overflow int before the
    // comparison.
    Test(c, is != nullptr && 2L * ip[kLumpedStates] + 47 > 0, "Size of integer store array must be positive.\n");
}

// Creates every law object the options ask for; 0 when one fails (it has said why).
int CreateLaws(const double* rp, const int* ip, char** tp, int* is) {
    (void)rp;
    // The store offsets and text base must be worked out exactly as the calc works them out, since
    // the handles written here are read there.
    const int N = ip[kLumpedStates];
    const StoreLayout store(N);
    // B is the first text after the diffusion element texts. With diffusion option 2 and N = 3,
    // tp[18] to tp[23] hold the element texts and B = 24, so the SOH texts are tp[24] to tp[29].
    const int B = TextBase(ip);
    // These four data-mode options are passed unchanged to every law object.
    const int interp = ip[kInterpolation], other = ip[kOtherMode], disc = ip[kDiscontinuity], cubic = ip[kCubicMode];
    // Calendar and cycle ageing fills handles 7 to 10 and the four side-reaction handles, using
    // texts B + 6 to B + 13.
    if (ip[kAging] == 4) {
        const int sr = store.sideReaction;
        if (!ESSInitCalendarCycleAging_(&is[kBcal], tp[B + 7], &is[kEacal], tp[B + 8], &is[kZcal], tp[B + 9],
                                        &is[kBcycA], tp[B + 6], ip[kSideReaction], &is[sr], tp[B + 10], &is[sr + 1],
                                        tp[B + 11], &is[sr + 2], tp[B + 12], &is[sr + 3], tp[B + 13], interp, other,
                                        disc, cubic))
            return 0;
    }
    // SOH ageing fills handles 1 to 6 from texts B to B + 5.
    if (ip[kAging] == 2 || ip[kAging] == 3) {
        if (!ESSInitSOHAging_(ip[kAging], ip[kAgingInfluence], ip[kSohcSetting], ip[kSohrSetting], tp[B], tp[B + 1],
                              tp[B + 2], tp[B + 3], tp[B + 4], tp[B + 5], interp, other, disc, cubic, &is[kRatioQ],
                              &is[kRatioQ + 1], &is[kRatioQ + 2], &is[kRatioQ + 3], &is[kRatioQ + 4], &is[kRatioQ + 5]))
            return 0;
    }
    // With option 1 no faradic efficiency law is created, and the calc sets the efficiency to 1.
    if (ip[kFaradeff] != 1 && !ESSInitfaradeff_(ip[kFaradeff], tp[0], interp, other, disc, cubic, &is[kFaradeffHandle]))
        return 0;
    // The OCV and ohmic laws are created whatever the options, because every evaluation uses both.
    if (!ESSInitOCV_(ip[kHysteresis], ip[kEntropic], tp[1], tp[2], tp[3], tp[7], tp[4], tp[5], tp[6], interp, other,
                     ip[kOcvSocMode], disc, cubic, &is[kOcv], &is[kOcv + 1], &is[kOcv + 2], &is[kOcv + 3],
                     &is[kOcv + 4], &is[kOcv + 5], &is[kOcv + 6]))
        return 0;
    if (!ESSInitOhmicResistance_(ip[kOhmicModeling], tp[8], tp[9], tp[10], interp, other, disc, cubic, &is[kOhmic],
                                 &is[kOhmic + 1], &is[kOhmic + 2]))
        return 0;
    // Charge transfer fills the two handles after the diffusion element handles.
    if (ip[kChargeTransfer] != 1 &&
        !ESSInitChargeTransfer2_(ip[kChargeTransfer], tp[11], tp[12], interp, other, disc, cubic,
                                 &is[store.chargeTransfer], &is[store.chargeTransfer + 1]))
        return 0;
    // Only option 2 reads per-element texts: resistances from tp[18] and capacitances from tp[18 +
    // N]. Other options pass null for both.
    if (ip[kDiffusion] != 1) {
        const int d = kDiffusionBase;
        char** texts = ip[kDiffusion] == 2 ? tp + 18 : nullptr;
        if (!ESSInitDiffusion3_(ip[kDiffusion], N, tp[13], tp[14], tp[15], tp[16], tp[17], texts,
                                texts != nullptr ? texts + N : nullptr, interp, other, disc, cubic, &is[d], &is[d + 1],
                                &is[d + 2], &is[d + 3], &is[d + 4], &is[kDiffusionElements],
                                &is[kDiffusionElements + N]))
            return 0;
    }
    // The limit texts are passed in the order B + 15, B + 14, B + 17, B + 16 against store entries
    // l to l + 3.
    if (ip[kCheckRange] != 1) {
        const int l = store.limits;
        if (!ESSInitLimits_(tp[B + 15], tp[B + 14], tp[B + 17], tp[B + 16], interp, other, disc, cubic, &is[l],
                            &is[l + 1], &is[l + 2], &is[l + 3]))
            return 0;
        // This repeats the flag reset of the init, so the flags are 0 whenever limit laws exist.
        for (int k = 0; k < 8; ++k) is[store.flags + k] = 0;
    }
    return 1;
}

}  // namespace

// The init tests the parameters first, then fills the integer store and creates the law objects.
// When the run needs initialisation, it also sets the filtered voltage U, either from rp[0] or
// from the OCV at 25 degC with the initial drops removed. The calc reads the store entries this
// function writes.
void essbatca01_init(int* inst, double* rp, int* ip, char** tp, int* is, double* soc, double* U, double* optional1,
                     double* optional2, double* runaway1, double* runaway2, double* runaway3, double* runaway4,
                     double* runaway5, double* runaway6, double* runaway7, double* runaway8, double* runaway9,
                     double* runaway10, double* vent, double* optional3, double* optional4, double* optional5,
                     double* optional6, double* deltaUct, double* deltaUdiff, double* optional7, double* optional8,
                     double* optional9, double* optional10) {
    (void)optional1, (void)optional3, (void)optional4, (void)optional5, (void)optional6;
    (void)optional7, (void)optional8, (void)optional9, (void)optional10;
    // The hysteresis state; when it is not connected the OCV is computed with x = 0.
    double* const xhyst = optional2;
    // Collects the runaway initial states so that CheckParameters can test them in one loop.
    double* const runaway[10] = {runaway1, runaway2, runaway3, runaway4, runaway5,
                                 runaway6, runaway7, runaway8, runaway9, runaway10};
    SubmodelCheck check = BeginSubmodelChecks(kName, inst);
    CheckParameters(&check, rp, ip, is, runaway, vent);
    // A fatal check returns before the store is touched, so no law object exists for a refused
    // instance.
    if (EndSubmodelChecks(&check) == kSubmodelFatal) return;

    const int N = ip[kLumpedStates];
    const StoreLayout store(N);
    // Every handle from entry 1 to 2N + 46 starts at -1, so any law that is not created leaves -1
    // in its entries. The zero resets below must come after this fill, or the flags and branches
    // would stay at -1.
    for (int k = 1; k < 2 * N + 47; ++k) is[k] = -1;
    is[kSwitch] = 0;
    for (int k = 0; k < 8; ++k) is[store.flags + k] = 0;
    is[store.temperatureBranch] = 0;
    is[store.machBranch] = 0;
    // Stops the run with status 1 if any law object cannot be created.
    if (!CreateLaws(rp, ip, tp, is)) {
        LawFailedAtInit(check.instance);
        return;
    }

    // U is set only when initnec() reports that the run needs initialisation; otherwise its
    // incoming value stands.
    if (!initnec()) return;
    // Option 2 takes U directly from rp[0] and skips the OCV evaluation.
    if (ip[kVoltageInit] == 2) {
        *U = rp[0];
        return;
    }
    // The OCV at the initial state, 25 degC and no current, less the initial drops.
    double T = 25.0, I = 0.0, Q = rp[1], eff = 1.0, x = xhyst != nullptr ? *xhyst : 0.0;
    // The OCV law's outputs are only scratch here; the init keeps only ocv.
    double dx = 0.0, ocv = 0.0, ocvc = 0.0, ocvd = 0.0, dUdT = 0.0, ocveq = 0.0;
    // The OCV is evaluated at 25 degC, zero current, full capacity rp[1] and unit efficiency, with
    // the switch at is[0] as the init left it.
    if (!ESSOCV_(ip[kHysteresis], ip[kEntropic], ip[kTransition], &rp[58], &rp[2], &rp[3], soc, &T, &I, &x, &Q, &eff,
                 &is[kOcv], &is[kOcv + 1], &is[kOcv + 2], &is[kOcv + 3], &is[kOcv + 4], &is[kOcv + 5], &is[kOcv + 6],
                 &is[kSwitch], &dx, &ocv, &ocvc, &ocvd, &dUdT, &ocveq)) {
        VexFprintf(stderr, "Error in %s instance %d in initialization of input voltage\n", kName, check.instance);
        VexFprintf(stderr, "Terminating the program.\n");
        SystemExit(1);
        return;
    }
    // The drops of the state-carrying elements are subtracted: charge transfer option 3 and each
    // diffusion element. Example: OCV 3.7 V with one diffusion drop of 0.02 V gives U = 3.68 V.
    double u = ocv;
    if (ip[kChargeTransfer] == 3 && deltaUct != nullptr) u -= *deltaUct;
    // Each of the N diffusion drops deltaUdiff[j] is subtracted in turn.
    if (ip[kDiffusion] != 1 && deltaUdiff != nullptr)
        for (int j = 0; j < N; ++j) u -= deltaUdiff[j];
    *U = u;
}

namespace {

// Outputs the caller does not connect are computed into scratch cells.
struct Scratch {
    // Each out() on a null pointer takes the next cell. The most calls any one evaluation of the
    // calc can make is 59, so 80 cells are enough. An added out() call must keep the count within
    // the array.
    double cells[80];
    // The count restarts with each evaluation, because the Scratch object is local to the calc.
    int used = 0;
    // A connected pointer is returned unchanged and takes no cell.
    double* operator()(double* p) { return p != nullptr ? p : &cells[used++]; }
};

// A divisor that is exactly 0 between accepted points (the stop waits for the accepted
// point) is replaced by the admissible minimum, so that no infinity reaches the integrator.
double Divisor(double x, double minimum) { return x == 0.0 ? minimum : x; }

}  // namespace

// Order of one evaluation: current and resize factor; ageing, which sets Q; runaway, which reduces
// Q and adds a current; the circuit laws; ageing and resizing scaling of the elements; drops;
// heat; derivatives; range supervision; minimum checks; power outputs. Each step reads values the
// earlier steps wrote, so the order cannot change.
void essbatca01_calc(int* inst, double* potential, double* current, double* dh, double* temperature, double* soc,
                     double* dsoc, double* U, double* dU, double* I, double* Icellref, double* optState1,
                     double* optDeriv1, double* Q, double* faradeff, double* optState2, double* optDeriv2, double* ocv,
                     double* ocvc, double* ocvd, double* ocveq, double* dUdT, double* Rohm, double* Rohmc,
                     double* Rohmd, double* Rct, double* Cct, double* dssr, double* dtc, double* rwlp, double* wlp,
                     double* whp, double* Rdiff, double* Cdiff, double* Phipos, double* Phineg, double* Phisei,
                     double* Phie, double* Phivent, double* Phiec, double* Itr, double* tr1, double* dtr1, double* tr2,
                     double* dtr2, double* tr3, double* dtr3, double* tr4, double* dtr4, double* tr5, double* dtr5,
                     double* tr6, double* dtr6, double* tr7, double* dtr7, double* tr8, double* dtr8, double* tr9,
                     double* dtr9, double* tr10, double* dtr10, double* P, double* vent, double* Pvent, double* Tvent,
                     double* Vvent, double* M, double* fracQtr, double* optState3, double* optDeriv3, double* optState4,
                     double* optDeriv4, double* dsohcvar, double* dsohrvar, double* ratioQ, double* ratioRohm,
                     double* ratioRct, double* ratioRdiff, double* Bcal, double* zcal, double* Eacal, double* BcycA,
                     double* BcycSR, double* alphacycSR, double* betacycSR, double* zcycSR, double* dQlossvar,
                     double* drgainvar, double* optState5, double* optDeriv5, double* optState6, double* optDeriv6,
                     double* deltaUhyst, double* deltaUohm, double* deltaUct, double* ddeltaUct, double* deltaUct2,
                     double* deltaUdiff, double* ddeltaUdiff, double* deltaUdifftotal, double* deltaUtotal,
                     double* Phifaradeff, double* PhidUdT, double* Phihyst, double* Phiohm, double* Phict,
                     double* Phidiff, double* Phitr, double* imin, double* imax, double* umin, double* umax,
                     double* powerRSelec, double* powerCelec, double* lossMarker, double* loss, double* storedMarker,
                     double* stored, double* absLossMarker, double* absLoss, double* absStoredMarker, double* absStored,
                     double* rp, int* ip, char** tp, int* is, int* flag, double* t) {
    (void)potential, (void)tp, (void)flag, (void)storedMarker;
    // One scratch pool serves every null output of this evaluation.
    Scratch out;
    const int instance = *inst;
    // N and the store layout must match the init, since both index the same handles.
    const int N = ip[kLumpedStates];
    const StoreLayout store(N);
    const bool chargeTransfer = ip[kChargeTransfer] != 1;
    const bool diffusion = ip[kDiffusion] != 1;
    const int aging = ip[kAging];

    // Arrays the caller leaves out are worked in a scratch copy.
    std::vector<double> arrays;
    // If any of the four diffusion arrays is missing, 4N zeros are allocated and only the missing
    // arrays point into them. The connected arrays are still used in place.
    if (diffusion && (Rdiff == nullptr || Cdiff == nullptr || deltaUdiff == nullptr || ddeltaUdiff == nullptr)) {
        arrays.assign(4 * static_cast<size_t>(N), 0.0);
        if (Rdiff == nullptr) Rdiff = arrays.data();
        if (Cdiff == nullptr) Cdiff = arrays.data() + N;
        if (deltaUdiff == nullptr) deltaUdiff = arrays.data() + 2 * N;
        if (ddeltaUdiff == nullptr) ddeltaUdiff = arrays.data() + 3 * N;
    }
    // These outputs are written on every evaluation, so each gets a real or a scratch cell before
    // anything is computed.
    dh = out(dh), I = out(I), Icellref = out(Icellref), Q = out(Q), faradeff = out(faradeff);
    ocv = out(ocv), ocvc = out(ocvc), ocvd = out(ocvd), ocveq = out(ocveq), dUdT = out(dUdT);
    Rohm = out(Rohm), Rohmc = out(Rohmc), Rohmd = out(Rohmd);
    deltaUhyst = out(deltaUhyst), deltaUohm = out(deltaUohm), deltaUct2 = out(deltaUct2);
    deltaUdifftotal = out(deltaUdifftotal), deltaUtotal = out(deltaUtotal);
    Phifaradeff = out(Phifaradeff), PhidUdT = out(PhidUdT), Phihyst = out(Phihyst), Phiohm = out(Phiohm);
    Phict = out(Phict), Phidiff = out(Phidiff), Phitr = out(Phitr);
    Phipos = out(Phipos), Phineg = out(Phineg), Phisei = out(Phisei), Phie = out(Phie), Phivent = out(Phivent);
    Phiec = out(Phiec), Itr = out(Itr);

    // 1-3. Current, resize factor, temperature of the electrical laws.
    *I = *current;
    // b = resized capacity / cell capacity. Example: rp[1] = 2 Ah and rp[54] = 50 Ah give b = 25,
    // so a 100 A input is 4 A per cell.
    const double b = ip[kResizing] == 1 ? 1.0 : rp[54] / rp[1];
    // T drives the runaway laws and the range check, while Tlim drives the electrical and ageing
    // laws.
    double T = *temperature;
    double Tlim = T;
    // With runaway on, Tlim is the DiscMin of T and rp[57]; its branch is kept in the store.
    if (ip[kRunaway] != 1) Tlim = DiscMin(&T, &rp[57], &is[store.temperatureBranch]);
    *Icellref = *I / b;
    *Q = rp[1];

    // 4-5. Ageing.
    if (aging == 4 || aging == 2 || aging == 3) {
        double scratchFilter = 0.0, scratchDerivative = 0.0;
        double* Ifilt = optState1;
        double* dIfilt = optDeriv1;
        // With filtering off, or with no filter state, the instantaneous cell current is used as
        // the filtered current.
        if (ip[kCurrentFiltering] == 1 || Ifilt == nullptr) {
            scratchFilter = *Icellref;
            Ifilt = &scratchFilter;
            dIfilt = &scratchDerivative;
        } else if (dIfilt == nullptr) {
            dIfilt = &scratchDerivative;
        }
        // Stays 1 when no ageing law runs, so the failure test below is passed.
        int ok = 1;
        if (aging == 4) {
            // A missing capacity loss state counts as 0 %, leaving Q at rp[1].
            double zeroLoss = 0.0, scratchDQloss = 0.0, scratchDrgain = 0.0;
            // Example: rp[1] = 2 Ah with a 10 % loss gives Q = 2 * (1 - 0.1) = 1.8 Ah before the
            // law runs.
            double* Qloss = optState5 != nullptr ? optState5 : &zeroLoss;
            double* dQloss = optDeriv5 != nullptr ? optDeriv5 : &scratchDQloss;
            double* dRgain = optDeriv6 != nullptr ? optDeriv6 : &scratchDrgain;
            *Q = rp[1] * (1.0 - 0.01 * *Qloss);
            // The side-reaction handles start at 2N + 43, matching CreateLaws.
            const int sr = store.sideReaction;
            ok = ESSCalendarCycleAging_(
                Q, Qloss, dQloss, &rp[46], &rp[65], Icellref, Ifilt, dIfilt, &rp[39], &Tlim, soc, &is[kBcal], out(Bcal),
                &is[kEacal], out(Eacal), &is[kZcal], out(zcal), &is[kBcycA], out(BcycA), &rp[47], &rp[48], &rp[49],
                ip[kSideReaction], &is[sr], out(BcycSR), &is[sr + 1], out(alphacycSR), &is[sr + 2], out(betacycSR),
                &is[sr + 3], out(zcycSR), ip[kResistanceAging], dRgain, &rp[50], &rp[51], &rp[52], &rp[53]);
            // The derivative copies are written only after a successful law call.
            if (ok) {
                // The resistance gain rate is reported only when resistance ageing is on.
                if (ip[kResistanceAging] == 2) *out(drgainvar) = *dRgain;
                *out(dQlossvar) = *dQloss;
            }
        } else {
            // Influence 2 leaves out capacity ageing and influence 1 leaves out resistance ageing,
            // as in the parameter tests.
            const int influence = ip[kAgingInfluence];
            // With option 3 the SOH comes from its state when one is connected; otherwise the
            // static percentage rp[40] or rp[41] is used.
            double* sohc = aging == 3 && influence != 2 && optState3 != nullptr ? optState3 : &rp[40];
            double* sohr = aging == 3 && influence != 1 && optState4 != nullptr ? optState4 : &rp[41];
            double scratchDsohc = 0.0, scratchDsohr = 0.0;
            // The four ratios are read again in step 13, so they need real or scratch cells.
            ratioQ = out(ratioQ), ratioRohm = out(ratioRohm), ratioRct = out(ratioRct), ratioRdiff = out(ratioRdiff);
            ok = ESSSOHAging_(aging, influence, ip[kSohcSetting], ip[kSohrSetting], &rp[39], Ifilt, dIfilt, soc,
                              Icellref, &Tlim, sohc, sohr, &rp[42], &rp[43], &rp[44], &rp[45], &is[kRatioQ],
                              &is[kRatioQ + 1], &is[kRatioQ + 2], &is[kRatioQ + 3], &is[kRatioQ + 4], &is[kRatioQ + 5],
                              optDeriv3 != nullptr ? optDeriv3 : &scratchDsohc,
                              optDeriv4 != nullptr ? optDeriv4 : &scratchDsohr, ratioQ, ratioRohm, ratioRct, ratioRdiff,
                              out(dsohcvar), out(dsohrvar));
            // ratioQ is a percentage: ratioQ = 90 with Q = 2 Ah gives 1.8 Ah.
            if (ok) *Q = *ratioQ / 100.0 * *Q;
        }
        // A failed ageing law stops the run before any circuit law runs.
        if (!ok) {
            LawFailed(instance, *t);
            return;
        }
    }

    // 6. Thermal runaway.
    if (ip[kRunaway] != 1) {
        // Missing runaway states read as 0, and missing derivatives go to scratch.
        double zero[10] = {0};
        double scratchDerivs[10] = {0};
        double* states[10] = {tr1, tr2, tr3, tr4, tr5, tr6, tr7, tr8, tr9, tr10};
        double* derivs[10] = {dtr1, dtr2, dtr3, dtr4, dtr5, dtr6, dtr7, dtr8, dtr9, dtr10};
        for (int k = 0; k < 10; ++k) {
            if (states[k] == nullptr) states[k] = &zero[k];
            if (derivs[k] == nullptr) derivs[k] = &scratchDerivs[k];
        }
        // With no vent state connected, the vent is treated as closed.
        double closedVent = 0.0;
        double* ventState = vent != nullptr ? vent : &closedVent;
        // Each law runs only if the previous one succeeded. The decomposition laws write derivs[5]
        // to derivs[8], which ESSVenting_ then reads, so venting must come last.
        int ok = ESSPositiveDecomposition(rp[4], rp[8], rp[13], rp[18], rp[22], rp[26], states[0], &T, derivs[0],
                                          Phipos, derivs[5]);
        ok = ok && ESSNegativeDecomposition(rp[5], rp[9], rp[14], rp[19], rp[23], rp[27], rp[24], states[1], states[3],
                                            &T, derivs[1], derivs[3], Phineg, derivs[6]);
        ok = ok && ESSSEIStabilization(rp[6], rp[10], rp[15], rp[20], rp[23], rp[28], states[2], &T, derivs[2], Phisei,
                                       derivs[7]);
        ok = ok && ESSElectrolyteDecomposition(rp[7], rp[11], rp[16], rp[21], rp[25], rp[29], states[4], &T, derivs[4],
                                               Phie, derivs[8]);
        ok = ok &&
             ESSVenting_(&rp[35], &rp[30], &rp[36], &rp[34], &rp[33], &rp[31], &rp[32], &T, states[7], states[6],
                         states[5], states[8], states[9], derivs[7], derivs[6], derivs[5], derivs[8], ventState,
                         &is[store.machBranch], out(P), out(M), out(Pvent), out(Tvent), out(Vvent), derivs[9], Phivent);
        // Any failure in the runaway chain stops the run.
        if (!ok) {
            RunawayLawFailed(instance, *t);
            return;
        }
        // Q is kept in full until the positive decomposition passes its advancement a, then falls
        // linearly to the residual f. Example: f = 0.2, a = 0.5, state 0.75 gives 0.2 + 0.8 * 0.5
        // = 0.6. At state a the fraction is 1, and at state 1 it is f.
        const double f = rp[37], a = rp[38];
        const double fraction = f + (1.0 - f) * (1.0 - (*states[0] - a) / (1.0 - a));
        *out(fracQtr) = fraction;
        *Q = fraction * *Q;
        // Self-discharge uses the reduced Q, and its current Itr is added to the cell current that
        // the circuit laws then see.
        if (!ESSSelfDischarge(rp[12], rp[17], Q, &T, U, Itr, Phiec)) {
            RunawayLawFailed(instance, *t);
            return;
        }
        *Icellref = *Icellref + *Itr;
    } else {
        *Itr = *Phipos = *Phineg = *Phisei = *Phie = *Phivent = *Phiec = 0.0;
    }

    // 7-12. Circuit laws.
    double* Imin = &rp[58];
    // One charge/discharge switch is shared by the faradic efficiency, OCV and ohmic laws, so all
    // three see the same state.
    int* sw = &is[kSwitch];
    int ok = 1;
    // Option 1 means no efficiency law, so the efficiency is exactly 1.
    if (ip[kFaradeff] == 1)
        *faradeff = 1.0;
    else
        ok = ESSfaradeff_(ip[kTransition], &rp[58], soc, &Tlim, Icellref, &is[kFaradeffHandle], sw, faradeff);
    // Scratch cells for the hysteresis state and its derivative when they are not connected.
    double scratchX = 0.0, scratchDx = 0.0;
    // Each circuit law is skipped once an earlier one has failed, and all failures are handled
    // together below.
    ok = ok && ESSOCV_(ip[kHysteresis], ip[kEntropic], ip[kTransition], Imin, &rp[2], &rp[3], soc, &Tlim, Icellref,
                       optState2 != nullptr ? optState2 : &scratchX, Q, faradeff, &is[kOcv], &is[kOcv + 1],
                       &is[kOcv + 2], &is[kOcv + 3], &is[kOcv + 4], &is[kOcv + 5], &is[kOcv + 6], sw,
                       optDeriv2 != nullptr ? optDeriv2 : &scratchDx, ocv, ocvc, ocvd, dUdT, ocveq);
    ok = ok && ESSOhmicResistance_(ip[kOhmicModeling], ip[kTransition], Imin, soc, &Tlim, Icellref, &is[kOhmic],
                                   &is[kOhmic + 1], &is[kOhmic + 2], sw, Rohm, Rohmc, Rohmd);
    // Rct and Cct get real or scratch cells only when charge transfer is modelled.
    if (chargeTransfer) {
        Rct = out(Rct), Cct = out(Cct);
        ok = ok && ESSChargeTransfer2_(ip[kChargeTransfer], soc, &Tlim, Icellref, &is[store.chargeTransfer],
                                       &is[store.chargeTransfer + 1], Rct, Cct);
    }
    // The diffusion outputs get cells only when diffusion is modelled; Rdiff and Cdiff were made
    // valid above.
    if (diffusion) {
        dssr = out(dssr), dtc = out(dtc), rwlp = out(rwlp), wlp = out(wlp), whp = out(whp);
        const int d = kDiffusionBase;
        ok = ok && ESSDiffusion3_(ip[kDiffusion], N, soc, &Tlim, Icellref, &is[d], &is[d + 1], &is[d + 2], &is[d + 3],
                                  &is[d + 4], &is[kDiffusionElements], &is[kDiffusionElements + N], dssr, dtc, rwlp,
                                  wlp, whp, Rdiff, Cdiff);
    }
    // A failure of any circuit law stops the run.
    if (!ok) {
        LawFailed(instance, *t);
        return;
    }

    // 13. Ageing acts on the circuit.
    double gOhm = 1.0, gCt = 1.0, gDiff = 1.0;
    // Resistance ageing gives every resistance the same gain. Example: a 20 % gain multiplies each
    // resistance by 1.2.
    bool aged = false;
    if (aging == 4 && ip[kResistanceAging] == 2) {
        const double rgain = optState6 != nullptr ? *optState6 : 0.0;
        gOhm = gCt = gDiff = 1.0 + rgain / 100.0;
        aged = true;
    } else if (aging == 2 || aging == 3) {
        // SOH ratios are percentages: ratioRohm = 150 multiplies the ohmic resistances by 1.5.
        gOhm = *ratioRohm / 100.0;
        gCt = *ratioRct / 100.0;
        gDiff = *ratioRdiff / 100.0;
        aged = true;
    }
    // Resistances are multiplied by the gain and capacitances divided by it, so each R·C time
    // constant stays the same.
    if (aged) {
        *Rohm *= gOhm, *Rohmc *= gOhm, *Rohmd *= gOhm;
        if (chargeTransfer) *Rct *= gCt, *Cct /= gCt;
        if (diffusion) {
            *dssr *= gDiff, *rwlp *= gDiff;
            for (int j = 0; j < N; ++j) Rdiff[j] *= gDiff, Cdiff[j] /= gDiff;
        }
    }

    // 14. Resizing.
    *Q *= b;
    *Rohm /= b, *Rohmc /= b, *Rohmd /= b;
    // Resizing divides resistances by b and multiplies capacitances by b, so R·C again stays the
    // same while the capacity grows by b.
    if (chargeTransfer) *Rct /= b, *Cct *= b;
    if (diffusion) {
        *dssr /= b, *rwlp /= b;
        for (int j = 0; j < N; ++j) Rdiff[j] /= b, Cdiff[j] *= b;
    }
    *Itr *= b, *Phipos *= b, *Phineg *= b, *Phisei *= b, *Phie *= b, *Phivent *= b, *Phiec *= b;

    // 15. The first evaluation of a run that needs initialisation starts U from the OCV at
    // the actual temperature.
    if (ip[kVoltageInit] == 1 && IsFirstCall() == 1 && initnec() == 1) {
        // The same drops as in the init are removed: the charge transfer state with option 3, and
        // every diffusion drop.
        double u = *ocv;
        if (ip[kChargeTransfer] == 3 && deltaUct != nullptr) u -= *deltaUct;
        if (diffusion)
            for (int j = 0; j < N; ++j) u -= deltaUdiff[j];
        *U = u;
    }

    // 16-18. Drops.
    *deltaUhyst = ip[kHysteresis] == 2 ? *ocveq - *ocv : 0.0;
    *deltaUct2 = ip[kChargeTransfer] == 3 && deltaUct != nullptr ? *deltaUct : 0.0;
    // Sum of the N diffusion state drops, also used as the total diffusion drop in U.
    double sumDiff = 0.0;
    if (diffusion)
        for (int j = 0; j < N; ++j) sumDiff += deltaUdiff[j];
    *deltaUdifftotal = sumDiff;
    // Floors for the divisors and for the minimum checks of step 22.
    const double Rmin = rp[63], Cmin = rp[64];
    double R = *Rohm;
    // With charge transfer option 2 the resistance Rct is in series with Rohm, so it adds to the
    // resistive branch.
    if (ip[kChargeTransfer] == 2) R += *Rct;
    // iC stays 0 with method 1, where no filter capacitor takes current.
    double IR, iC = 0.0;
    if (ip[kFilteringMethod] == 1) {
        // Method 1 puts the whole current, the cell current times b, through the resistive branch.
        IR = *Icellref * b;
    } else {
        // With the filter capacitor, the branch current comes from the voltage across R. Example:
        // U = 3.7 V, OCV 3.6 V, no drops, R = 0.01 Ω gives IR = 10 A, and the capacitor takes the
        // rest.
        IR = (*U + *deltaUct2 + *deltaUdifftotal - *ocv) / Divisor(R, Rmin);
        iC = *Icellref * b - IR;
    }
    *deltaUohm = -*Rohm * IR;
    // With option 2 the charge transfer drop is algebraic and replaces the value set above.
    if (ip[kChargeTransfer] == 2) *deltaUct2 = -*Rct * IR;
    *deltaUtotal = *deltaUohm + *deltaUhyst + *deltaUct2 + *deltaUdifftotal;

    // 19. Heat.
    const double TK = Tlim + 273.15;
    *Phifaradeff = (1.0 - *faradeff) * *ocveq * IR;
    *PhidUdT = TK * *dUdT * IR * *faradeff;
    *Phihyst = -*deltaUhyst * IR;
    *Phiohm = -*deltaUohm * IR;
    // Charge transfer heat is the drop times the current for option 2, or when heat flow option 1
    // is chosen. Heat flow option 2 with option 3 uses the state drop squared over Rct.
    if (ip[kChargeTransfer] == 2 || ip[kHeatFlow] == 1)
        *Phict = -*deltaUct2 * IR;
    else if (ip[kHeatFlow] == 2 && ip[kChargeTransfer] == 3)
        *Phict = *deltaUct2 * *deltaUct2 / Divisor(*Rct, Rmin);
    else
        *Phict = 0.0;
    // Heat flow option 1 takes diffusion heat as drop times current; otherwise it is the sum of
    // squared element drops over their resistances.
    if (ip[kHeatFlow] == 1) {
        *Phidiff = -*deltaUdifftotal * IR;
    } else {
        double heat = 0.0;
        if (diffusion)
            for (int j = 0; j < N; ++j) heat += deltaUdiff[j] * deltaUdiff[j] / Divisor(Rdiff[j], Rmin);
        *Phidiff = heat;
    }
    *Phitr = *Phipos + *Phineg + *Phisei + *Phie + *Phivent + *Phiec;
    *dh = *Phitr + *Phifaradeff + *PhidUdT + *Phihyst + *Phiohm + *Phict + *Phidiff;

    // 20. Derivatives.
    *dsoc = 100.0 * IR / *Q / 3600.0 * *faradeff;
    // The charge transfer state gets a derivative only when both the state and its derivative are
    // connected.
    if (ip[kChargeTransfer] == 3 && deltaUct != nullptr && ddeltaUct != nullptr)
        *ddeltaUct = (-IR - *deltaUct / Divisor(*Rct, Rmin)) / Divisor(*Cct, Cmin);
    // Each element relaxes with its own R and C; Divisor keeps a zero value from giving an
    // infinite rate.
    if (diffusion)
        for (int j = 0; j < N; ++j)
            ddeltaUdiff[j] = (-IR - deltaUdiff[j] / Divisor(Rdiff[j], Rmin)) / Divisor(Cdiff[j], Cmin);
    // Method 1 makes U a first-order lag toward ocveq minus the drops, with time constant rp[55].
    // Method 2 charges the filter capacitor rp[56] * b with iC.
    if (ip[kFilteringMethod] == 1)
        *dU = (*ocveq - *deltaUtotal - *U) / rp[55];
    else
        *dU = iC / (rp[56] * b);

    // 21. Operating range.
    if (ip[kCheckRange] != 1) {
        double compared = ip[kRangeScope] == 1 ? *I : *I / b;
        const int l = store.limits, f = store.flags;
        // Each handle and flag pair is passed low before high, the reverse of the store order. The
        // SOC and temperature are tested against rp[59] to rp[62].
        const int result = ESSLimits_(soc, &T, &compared, U, &rp[59], &rp[60], &rp[61], &rp[62], &is[l + 1], &is[l],
                                      &is[l + 3], &is[l + 2], &is[f], &is[f + 1], &is[f + 3], &is[f + 2], &is[f + 5],
                                      &is[f + 4], &is[f + 7], &is[f + 6], out(imin), out(imax), out(umin), out(umax));
        // Result 0 is a failure of the limit laws; result 2 reports a limit reached, after the
        // law's own message.
        if (result == 0) {
            LawFailed(instance, *t);
            return;
        }
        if (result == 2) {
            VexFprintf(stderr, "in %s instance %d at time = %g s\n", kName, instance, *t);
            VexFprintf(stderr, "-----------------------\n");
            // Option 3 ends the run with status 0 when a limit is reached; option 2 only prints
            // the message.
            if (ip[kCheckRange] == 3) {
                VexFprintf(stderr, "Stop the simulation.\n");
                SystemExit(0);
                return;
            }
        }
    }

    // 22. Minimum admissible values: located between accepted points, fatal at one.
    auto below = [&](double value, double minimum, const char* message, int element) {
        // A value at or above the floor passes, and so does NaN.
        if (!(value < minimum)) return false;
        // The discontinuity is signalled on every evaluation below the floor, so the integrator
        // locates the crossing.
        ESSSignalDiscontinuity();
        // Between accepted points the low value is tolerated; only an accepted point stops the
        // run.
        if (GetDiscontinuityFlag() != kEvalAccepted) return false;
        VexFprintf(stderr, message, element);
        LawFailed(instance, *t);
        return true;
    };
    // The checks run in a fixed order and the first one that stops the run ends this evaluation.
    if (below(*Rohm, Rmin, "ohmic resistance is less than minimum admissible resistance.\n", 0)) return;
    if (ip[kChargeTransfer] == 3) {
        if (below(*Rct, Rmin, "charge transfer resistance is less than minimum admissible resistance.\n", 0)) return;
        if (below(*Cct, Cmin, "charge transfer capacitance is less than minimum admissible capacitance.\n", 0)) return;
    }
    // For diffusion, each element's resistance is checked before its capacitance; the message
    // gives the element index from 0.
    if (diffusion) {
        for (int j = 0; j < N; ++j) {
            if (below(Rdiff[j], Rmin, "diffusion resistance %d is less than minimum admissible resistance.\n", j))
                return;
            if (below(Cdiff[j], Cmin, "diffusion capacitance %d is less than minimum admissible capacitance.\n", j))
                return;
        }
    }

    // 23. Power outputs.
    const bool requested = IsPowerOutputRequested() == 1;
    // Returns early when nothing asks for power, so the power arithmetic is skipped.
    if (lossMarker == nullptr && absLossMarker == nullptr && !requested) return;
    // Loss power is the heat without the reversible entropic term and the runaway heat.
    const double lossPower = *dh - *PhidUdT - *Phitr;
    // Stored power is the electrical input I * U less all heat, including the entropic and runaway
    // terms.
    const double storedPower = *I * *U - *dh;
    // The power outputs are written only when requested, and only into connected pointers.
    if (requested) {
        if (powerRSelec != nullptr) *powerRSelec = lossPower;
        if (powerCelec != nullptr) *powerCelec = storedPower;
    }
    // A loss marker enables the signed loss and stored outputs.
    if (lossMarker != nullptr) {
        if (loss != nullptr) *loss = lossPower;
        if (stored != nullptr) *stored = storedPower;
    }
    // An absolute-loss marker enables their magnitudes through fabs.
    if (absLossMarker != nullptr) {
        if (absLoss != nullptr) *absLoss = std::fabs(lossPower);
        if (absStored != nullptr) *absStored = std::fabs(storedPower);
    }
    (void)absStoredMarker;
}
