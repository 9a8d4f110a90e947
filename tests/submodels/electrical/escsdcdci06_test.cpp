/*
 * Tests one ESCSDCDCI06 instance whose input current balances the output power plus losses. Losses
 * come either from a constant efficiency in rp[0] or, in ConverterLossLaw, from an expression or
 * table named in tp[0]. The regime in is[0] is full when |Uin| exceeds UinMin and reduced
 * otherwise. It changes only at accepted points; checks report a pending change as a hard
 * discontinuity. Further tests cover the bookkeeping outputs, which are written only when a marker
 * and output request are set, and the parameter faults printed at initialisation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/run/activity.h"
#include "runtime/run/sim_options.h"
#include "submodels/electrical/electrical.h"
#include "support/submodel_script.h"


namespace {

// One instance driven as the generated model drives it: input voltage (and regime), output
// current, ratio, output voltage, losses, input current, bookkeeping.
class Converter : public SubmodelScript {
protected:
    void SetUp() override { MakeScriptSystem(); }
    // rp[0] is the efficiency and rp[1] is the minimum input voltage UinMin.
    ScriptResult Open(double eff, double uinMin) {
        rp[0] = eff;
        rp[1] = uinMin;
        return Init([&] { escsdcdci06_init(&inst, rp, ip, tp, is, nullptr); });
    }
    ScriptResult Evaluate(const ScriptStep& step, double uin, double uout, double cmd) {
        command = cmd;
        v2 = 1.0;
        // Uin is taken as v3 - v2 = uin, and Uout as v5 - v6 = uout.
        v3 = 1.0 + uin;
        v5 = 2.0 + uout;
        v6 = 2.0;
        return Step(step, [&] {
            Uin = escsdcdci06_calc_uin(&inst, &v2, &v3, rp, ip, tp, is, &flag);
            Iout = escsdcdci06_calc_iout(&inst, &command, &Uin, rp, ip, tp, is, &flag);
            Ku = escsdcdci06_calc_ku(&inst, &Uin, &Uout, rp, ip, tp, is, &flag);  // Uout of the last call
            Uout = escsdcdci06_calc_uout(&inst, &v5, &v6, rp, ip, tp, is, &flag);
            Ku = escsdcdci06_calc_ku(&inst, &Uin, &Uout, rp, ip, tp, is, &flag);
            dh4 = escsdcdci06_calc_dh4(&inst, &temperature, &Uin, &Uout, &Iout, &Ku, rp, ip, tp, is, &flag);
            Iin = escsdcdci06_calc_iin(&inst, &command, &dh4, &Uin, &Uout, &Iout, &Ku, rp, ip, tp, is, &flag);
            escsdcdci06_calc(&inst, &command, &v2, &v3, &dh4, &v5, &v6, &Uin, &Iin, &Uout, &Iout, &Ku, &activity,
                             &power, marker, &loss, rp, ip, tp, is, &flag);
        });
    }
    double rp[2] = {0.9, 1.0};
    // ip[1] is the interpolation type, ip[3] the discontinuity handling and ip[4] the cubic
    // out-of-range mode. All must be 1 or 2, and ip[0], ip[2] and ip[3] are fatal at 0.
    int ip[5] = {1, 1, 1, 1, 1};
    char text[8] = "";
    char* tp[1] = {text};
    // The -1 values show which slots initialisation writes: Open sets is[0] and is[2] to 0.
    int is[5] = {-1, -1, -1, 0, -1};
    double command = 0, v2 = 0, v3 = 0, v5 = 0, v6 = 0, temperature = 25.0;
    double Uin = 0, Iin = 0, Uout = 0, Iout = 0, Ku = 0, dh4 = 0;
    // The -1 sentinels reveal whether the bookkeeping outputs were written.
    double activity = -1, power = -1, loss = -1;
    double* marker = nullptr;
};

TEST_F(Converter, ConstantEfficiencyLosesItsShareInBothDirections) {
    ASSERT_EQ(Open(0.9, 1.0).err, "");
    EXPECT_EQ(is[0], 0);
    EXPECT_EQ(is[2], 0);
    // Output power is 4 V * 2 A = 8 W. With eff 0.9 the input power is 8 / 0.9, the losses are 8 /
    // 0.9 - 8 = 8/9, and Iin = (8 / 0.9) / 4 = 2 / 0.9.
    Evaluate({kEvalAccepted, 0.0, 1}, 4.0, 4.0, 2.0);
    EXPECT_EQ(is[0], 1);
    EXPECT_EQ(Uin, 4.0);
    EXPECT_EQ(Uout, 4.0);
    EXPECT_EQ(Iout, 2.0);
    EXPECT_EQ(Ku, 1.0);
    EXPECT_DOUBLE_EQ(dh4, 8.0 / 9.0);
    EXPECT_DOUBLE_EQ(Iin, 2.0 / 0.9);

    // Output power is -8 W, so the input receives -8 * 0.9 = -7.2 W. The losses are -7.2 - (-8) =
    // 0.8, and Iin = 0.9 * 1 * (-2).
    Evaluate({kEvalAccepted, 0.1}, 4.0, 4.0, -2.0);  // power flowing backwards
    EXPECT_DOUBLE_EQ(dh4, 0.1 * 8.0);
    EXPECT_DOUBLE_EQ(Iin, 0.9 * Ku * Iout);
}

TEST_F(Converter, InputPowerIsOutputPowerOverEfficiencyInBothRegimes) {
    Open(0.85, 3.0);
    const double uins[] = {12.0, -7.5, 3.5, 2.0, -1.25, 0.5, -2.9};
    const double uouts[] = {3.7, 4.1, -2.2};
    const double commands[] = {1.5, -0.75, 3.0};
    for (double uin : uins) {
        for (double uout : uouts) {
            for (double cmd : commands) {
                Evaluate({kEvalAccepted, 0.0}, uin, uout, cmd);
                // Every sign combination is tried. The regime depends on |uin| only, against
                // UinMin = 3.
                EXPECT_EQ(is[0], std::fabs(uin) > 3.0 ? 1 : 0);
                const double p = Uout * Iout;
                // Forward power is divided by the efficiency; backward power is multiplied by it,
                // so the input always carries the larger magnitude.
                const double expected = p > 0.0 ? p / 0.85 : p * 0.85;
                EXPECT_NEAR(Uin * Iin, expected, 1e-14 * std::fabs(expected)) << uin << " " << uout << " " << cmd;
                EXPECT_NEAR(dh4, Uin * Iin - p, 1e-14 * std::fabs(p) + 1e-15) << "the losses close the balance";
            }
        }
    }
}

TEST_F(Converter, RegimeChangesOnlyAtAcceptedPoints) {
    Open(0.9, 2.0);
    Evaluate({kEvalAccepted, 0.0, 1}, 4.0, 3.0, 1.0);
    EXPECT_EQ(is[0], 1);
    // Ordinary evaluations keep the held full regime even though 1 V is below UinMin, so Iout
    // still equals the command.
    ScriptResult ordinary = Evaluate({kEvalOrdinary, 0.1}, 1.0, 3.0, 1.0);
    EXPECT_EQ(is[0], 1);
    EXPECT_EQ(Iout, 1.0) << "the held full regime";
    // The check reports the pending switch but leaves is[0] unchanged.
    ScriptResult check = Evaluate({kEvalCheck, 0.1}, 1.0, 3.0, 1.0);
    EXPECT_EQ(check.status, kDiscHard);
    EXPECT_EQ(is[0], 1);
    Evaluate({kEvalAccepted, 0.1}, 1.0, 3.0, 1.0);
    EXPECT_EQ(is[0], 0);
    // In the reduced regime, Iout = 1 * (1 / 2)^2 = 0.25.
    EXPECT_DOUBLE_EQ(Iout, 1.0 * (1.0 / 2.0) * (1.0 / 2.0)) << "the current scales with (Uin / UinMin)^2";
    EXPECT_DOUBLE_EQ(Ku, 3.0 * 1.0 / 4.0);
    // |-1.5| stays below UinMin = 2, so nothing is reported. |-2.5| exceeds it, so a change back
    // to full is reported.
    EXPECT_EQ(Evaluate({kEvalCheck, 0.2}, -1.5, 3.0, 1.0).status, kEvalCheck);
    EXPECT_EQ(Evaluate({kEvalCheck, 0.2}, -2.5, 3.0, 1.0).status, kDiscHard);
}

TEST_F(Converter, ZeroInputVoltageGivesNoCurrentInEitherRegime) {
    Open(0.9, 2.0);
    Evaluate({kEvalAccepted, 0.0, 1}, 0.0, 3.0, 1.0);
    EXPECT_EQ(is[0], 0);
    EXPECT_EQ(Iout, 0.0);
    EXPECT_EQ(Ku, 0.0);
    EXPECT_EQ(Iin, 0.0);
    // Full regime held while the input voltage drops to exactly 0: the reduced formulas, no
    // division by 0, and the change is reported.
    Evaluate({kEvalAccepted, 0.1}, 5.0, 3.0, 1.0);
    ScriptResult check = Evaluate({kEvalCheck, 0.2}, 0.0, 3.0, 1.0);
    EXPECT_EQ(check.status, kDiscHard);
    EXPECT_EQ(is[0], 1);
    EXPECT_EQ(Iout, 0.0);
    EXPECT_EQ(Ku, 0.0);
    EXPECT_EQ(Iin, 0.0);
    EXPECT_EQ(dh4, 0.0);
}

TEST_F(Converter, BookkeepingWritesOnlyWhatIsAskedFor) {
    Open(0.9, 1.0);
    Evaluate({kEvalAccepted, 0.0, 1}, 4.0, 4.0, 2.0);
    EXPECT_EQ(power, -1.0);
    EXPECT_EQ(activity, -1.0);
    EXPECT_EQ(loss, -1.0);
    // Outputs are written only when the marker points at a value and outputRequestWord requests
    // them.
    double on = 1.0;
    marker = &on;
    s->runOptions->outputRequestWord = 3;  // activity and power outputs
    Evaluate({kEvalAccepted, 1.0}, 4.0, 4.0, 2.0);
    EXPECT_EQ(power, dh4);
    EXPECT_EQ(loss, dh4);
    EXPECT_EQ(activity, 0.0) << "the first call starts the activity";
    EXPECT_EQ(is[3], 1);
    Evaluate({kEvalAccepted, 3.0}, 4.0, 4.0, 2.0);
    // 0 W at the first call and a constant 8/9 W now, integrated as a trapezoid over 2 s, give (0
    // + 8/9) / 2 * 2 = 8/9. That is dh4.
    EXPECT_DOUBLE_EQ(activity, dh4) << "|losses| integrated over 2 s, from 0 W at the first call";
    EXPECT_EQ(GetActivityCount(), 1);
}

TEST_F(Converter, ParameterFaultsArePrintedBeforeOneFatalEnding) {
    ip[1] = 3;
    ip[4] = 0;
    // eff 1.5 lies outside ]0,1] and UinMin 0 is not strictly positive. Together with ip[1] = 3
    // and ip[4] = 0, four faults are printed before the single fatal ending.
    ScriptResult r = Open(1.5, 0.0);
    EXPECT_TRUE(r.Fatal());
    EXPECT_EQ(r.err,
              "\nefficiency eff must be in the range ]0,1].\n"
              "\nminimum input voltage UinMin must be strictly positive.\n"
              "\ninterpolation type must be in range [1..2].\n"
              "\ncubic data out of range mode must be in range [1..2].\n"
              "\nFatal error in ESCSDCDCI06 instance 1.\nTerminating the program.\n");
    ip[1] = ip[4] = 1;
    for (int k : {0, 2, 3}) {
        int saved = ip[k];
        ip[k] = 0;
        EXPECT_TRUE(Open(0.9, 1.0).Fatal()) << k;
        ip[k] = saved;
    }
    EXPECT_EQ(Open(1.0, 1.0).err, "") << "an efficiency of 1 is accepted";
    // The efficiency range is open at 0 and closed at 1.
    EXPECT_TRUE(Open(0.0, 1.0).Fatal());
}


// Losses definition 2: the losses are a strinit object of (Uout, Iout, Uin, Ku, Temp) in W.
class ConverterLossLaw : public Converter {
protected:
    ScriptResult OpenLaw(const std::string& law, double uinMin) {
        lawText = law;
        // tp[0] points into the fixture's lawText, which must stay alive as long as the instance
        // may read it. ip[0] = 2 selects the loss law instead of the constant efficiency.
        tp[0] = lawText.data();
        ip[0] = 2;
        return Open(0.5, uinMin);
    }
    std::string lawText;
};

TEST_F(ConverterLossLaw, LossesFeedTheInputCurrentInBothRegimes) {
    ASSERT_EQ(OpenLaw("0.05*Uout*Iout + 0.01*Temp + 0*Uin*Ku", 2.0).err, "");
    // A non-negative is[1] is the handle of the opened law.
    EXPECT_GE(is[1], 0);
    temperature = 30.0;
    Evaluate({kEvalAccepted, 0.0, 1}, 4.0, 3.0, 2.0);
    ASSERT_EQ(is[0], 1);
    // Output power is 3 V * 2 A = 6 W. The losses are 0.05 * 6 + 0.01 * 30 = 0.6, so Iin = 6.6 / 4
    // = 1.65.
    EXPECT_DOUBLE_EQ(dh4, 0.05 * 6.0 + 0.3);
    EXPECT_DOUBLE_EQ(Iin, (6.0 + dh4) / 4.0);
    // Reduced regime: the sign of Uin and UinMin in place of Uin; at Uin = 0 nothing flows on
    // the output side but the losses still draw.
    struct Case {
        double uin;
        double sign;
    };
    // In the reduced regime with UinMin = 2, Iout = 2 * uin^2 / 4. At uin = 0 this gives p = 0,
    // yet the losses are still 0.3 W, and Iin = 0.3 / 2 = 0.15 with sign +1.
    for (const Case& c : {Case{-1.0, -1.0}, Case{0.5, 1.0}, Case{0.0, 1.0}}) {
        Evaluate({kEvalAccepted, 0.1}, c.uin, 3.0, 2.0);
        ASSERT_EQ(is[0], 0);
        const double p = Uout * Iout;
        EXPECT_DOUBLE_EQ(Iout, 2.0 * c.uin * c.uin / 4.0);
        EXPECT_DOUBLE_EQ(dh4, 0.05 * p + 0.3);
        EXPECT_DOUBLE_EQ(Iin, c.sign * (p + dh4) / 2.0) << c.uin;
    }
}

TEST_F(ConverterLossLaw, NegativeLossesWarnOnceAtTheFirstAcceptedPoint) {
    ASSERT_EQ(OpenLaw("Iout - 3", 1.0).err, "");
    ASSERT_EQ(Evaluate({kEvalAccepted, 0.0, 1}, 4.0, 4.0, 4.0).err, "");
    // The law Iout - 3 gives 4 - 3 = 1 W at a 4 A command and 2 - 3 = -1 W at a 2 A command.
    EXPECT_EQ(dh4, 1.0);
    ScriptResult check = Evaluate({kEvalCheck, 0.1}, 4.0, 4.0, 2.0);
    EXPECT_EQ(check.status, kDiscHard) << "reported while the warning is due";
    EXPECT_EQ(check.err, "");
    EXPECT_EQ(dh4, -1.0) << "used as it is";
    ScriptResult accepted = Evaluate({kEvalAccepted, 0.25}, 4.0, 4.0, 2.0);
    EXPECT_EQ(accepted.err,
              "\nWarning in ESCSDCDCI06 instance 1 at time 0.25.\n"
              "\nLosses are negatives.\n"
              "\nPlease check the losses table or expression.\n"
              "\nSo as not to slow down the simulation, this warning will be issued only once.\n");
    EXPECT_EQ(is[2], 1);
    // Input power 8 W plus -1 W of losses, over 4 V, gives 1.75 A.
    EXPECT_DOUBLE_EQ(Iin, (8.0 - 1.0) / 4.0);
    // Once is[2] marks the warning as issued, negative losses no longer raise a report or a
    // message.
    EXPECT_EQ(Evaluate({kEvalCheck, 0.5}, 4.0, 4.0, 2.0).status, kEvalCheck) << "no report once warned";
    EXPECT_EQ(Evaluate({kEvalAccepted, 0.5}, 4.0, 4.0, 2.0).err, "");
}

TEST_F(ConverterLossLaw, LawThatCannotBeOpenedOrEvaluatedStopsTheRun) {
    ScriptResult r = OpenLaw("no_such_losses_table.data", 1.0);
    EXPECT_TRUE(r.Fatal());
    EXPECT_TRUE(EndsWithText(r.err,
                             "\nError in ESCSDCDCI06 instance 1 strinitu initialization of losses table or "
                             "expression.\nTerminating the program.\n"));
    // The range faults come first and leave the law unopened.
    ip[3] = 3;
    r = OpenLaw("Uout", 1.0);
    EXPECT_EQ(r.err,
              "\ndiscontinuity handling must be in range [1..2].\n"
              "\nFatal error in ESCSDCDCI06 instance 1.\nTerminating the program.\n");
    ip[3] = 1;
    ASSERT_EQ(OpenLaw("Iout", 1.0).err, "");
    // Overwriting the handle makes the next evaluation of the law fail at run time.
    is[1] = 999;  // a handle the family never gave
    r = Evaluate({kEvalAccepted, 0.0, 1}, 4.0, 4.0, 2.0);
    EXPECT_TRUE(r.Fatal());
    EXPECT_TRUE(EndsWithText(r.err, "\nError in ESCSDCDCI06 instance 1 streval evaluation of losses.\n"
                                    "Terminating the program.\n"));
}


}  // namespace
