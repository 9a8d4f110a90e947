/*
 * Drives the electrical current, voltage and power sensors and the commanded current source
 * through their init and calc functions, checking outputs, sign conventions and the fatal messages
 * for bad parameters. Each fixture builds a fresh script system before every test, so instance 1
 * is reinitialised on each Init. PowerSensor keeps the parameter arrays, the states and their
 * derivatives as members, so Open, Calc and Output all read the same rp and ip. Sentinel values
 * such as -99 show which outputs a given computation leaves unwritten.
 */
#include <gtest/gtest.h>

#include <string>

#include "submodels/electrical/electrical.h"
#include "support/submodel_script.h"

namespace {

class ElectricalSensors : public SubmodelScript {
protected:
    void SetUp() override { MakeScriptSystem(); }
};

TEST_F(ElectricalSensors, CurrentSensorKeepsTheSignOfItsConvention) {
    double rs[1] = {0.0};
    double U = 0.0;
    for (int convention : {1, 2}) {
        int ip[1] = {convention};
        // Initialising the same instance again with convention 2 turns rs[0] from +1 into -1.
        ASSERT_EQ(Init([&] { ebct10_init(&inst, nullptr, ip, rs, &U); }).err, "");
        EXPECT_EQ(rs[0], convention == 1 ? 1.0 : -1.0);
    }
    double current = -2.5, potential = 9.0, I = 0.0;
    int ip[1] = {1};
    // rs[0] is still -1 from the convention 2 pass while ip says convention 1; the expected
    // current is the input passed through unchanged.
    ebct10_calc(&inst, &current, &potential, &I, nullptr, ip, rs);
    EXPECT_EQ(I, -2.5);

    int bad[1] = {3};
    ScriptResult r = Init([&] { ebct10_init(&inst, nullptr, bad, rs, &U); });
    EXPECT_TRUE(r.Fatal());
    EXPECT_EQ(r.err,
              "\nsign convention: positive from must be in range [1..2].\n\nFatal error in EBCT10 instance 1.\n"
              "Terminating the program.\n");
}

TEST_F(ElectricalSensors, VoltageSensorScalesTheSignedVoltage) {
    struct Case {
        int convention;
        double offset, gain, a, b, vsig;
    };
    // vsig = (s x U - offset) x gain, with s = +1 for convention 1 and -1 for convention 2. For
    // example, with a = 2 and b = 5, U = 3, which gives (3 - 1) x 10 = 20 for convention 1 and (-3
    // - 1) x 10 = -40 for convention 2.
    const Case cases[] = {
        {2, 1.0, 10.0, 2.0, 5.0, -40.0},
        {1, 1.0, 10.0, 2.0, 5.0, 20.0},
        {1, 0.0, 1.0, 5.0, 2.0, -3.0},
    };
    for (const Case& c : cases) {
        double rp[2] = {c.offset, c.gain};
        int ip[1] = {c.convention};
        double a = c.a, b = c.b, vsig = 0.0, U = 0.0;
        ASSERT_EQ(Init([&] { ebvt01_init(&inst, rp, ip, nullptr, nullptr, nullptr); }).err, "");
        ebvt01_calc(&inst, &a, &vsig, &b, &U, rp, ip);
        // U is b - a whatever the convention; only vsig carries the sign.
        EXPECT_EQ(U, c.b - c.a);
        EXPECT_EQ(vsig, c.vsig);
    }
    int bad[1] = {0};
    EXPECT_EQ(Init([&] { ebvt01_init(&inst, nullptr, bad, nullptr, nullptr, nullptr); }).err,
              "\nsign convention: positive pin must be in range [1..2].\n\nFatal error in EBVT01 instance 1.\n"
              "Terminating the program.\n");
}

TEST_F(ElectricalSensors, CommandedCurrentSourceAndNodes) {
    double a = 1.0, b = 4.5, command = -3.0, U = 0.0, I = 0.0, cell = 8.0;
    ebas03_init(&inst);
    ebas03_calc(&inst, &a, &b, &command, &U, &I);
    EXPECT_EQ(U, 3.5);
    EXPECT_EQ(I, -3.0);
    // Nodes, zero current and zero volt have their equations inline: their functions touch nothing.
    eb3n01_init(&inst);
    eb3n02_init(&inst);
    eb3n03_init(&inst);
    eb4n01_init(&inst);
    ebzc01_init(&inst, &cell);
    ebzc01_calc(&inst);
    ebzv01_init(&inst, &cell);
    // cell was handed to both zero-current and zero-volt init functions yet still reads 8.
    EXPECT_EQ(cell, 8.0);
}

class PowerSensor : public SubmodelScript {
protected:
    void SetUp() override { MakeScriptSystem(); }
    // Enpos and Enneg go in as the initial energy states, so their values at the time of Open are
    // what init validates.
    ScriptResult Open(int computation, int convention) {
        ip[0] = computation;
        ip[1] = convention;
        return Init([&] { ebpot1_init(&inst, rp, ip, &Enpos, &Enneg, nullptr); });
    }
    void Calc(double current, double potential) {
        I = current;
        V = potential;
        ebpot1_calc(&inst, &I, &signal, &V, &P, &Ppos, &Pneg, &En, &Enpos, &dEnpos, &Enneg, &dEnneg, nullptr, nullptr,
                    rp, ip);
    }
    double Output() {
        int zero = 0;
        // The final 0 is passed by address because the calc_output signature takes every argument
        // as a pointer.
        return ebpot1_calc_output(&inst, &I, &V, &Enpos, &Enneg, nullptr, rp, ip, &zero);
    }
    // power offset and gain, energy offset and gain, activity offset and gain
    double rp[6] = {1.0, 2.0, 10.0, 0.5, 0.0, 1.0};
    int ip[2] = {1, 1};
    double I = 0, V = 0, signal = 0, P = 0, Ppos = 0, Pneg = 0, En = 0;
    double Enpos = 0, dEnpos = 0, Enneg = 0, dEnneg = 0;
};

TEST_F(PowerSensor, ConventionOneCountsTheSameSignsAsNegativePower) {
    ASSERT_EQ(Open(1, 1).err, "");
    Calc(2.0, 3.0);
    // With convention 1, P = -I x V = -6, which lands in Pneg and leaves Ppos at 0.
    EXPECT_EQ(P, -6.0);
    EXPECT_EQ(Ppos, 0.0);
    EXPECT_EQ(Pneg, -6.0);
    // Convention 2 flips the sign: P = +6 goes to Ppos.
    Open(1, 2);
    Calc(2.0, 3.0);
    EXPECT_EQ(P, 6.0);
    EXPECT_EQ(Ppos, 6.0);
    EXPECT_EQ(Pneg, 0.0);
}

TEST_F(PowerSensor, EnergyComputationsFeedTheStatesAndEveryOutputIsScaled) {
    // Both initial energies have the sign init requires, so every Open in the loop passes.
    Enpos = 40.0;
    Enneg = -16.0;
    struct Case {
        int computation;
        double output;
    };
    // P = 6 W with convention 2; outputs (value - offset) x gain.
    const Case cases[] = {
        {1, (6.0 - 1.0) * 2.0}, {2, (6.0 - 1.0) * 2.0}, {3, (0.0 - 1.0) * 2.0}, {4, (24.0 - 10.0) * 0.5},
        {5, (40.0 - 10.0) * 0.5}, {6, (-16.0 - 10.0) * 0.5},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Open(c.computation, 2).err, "") << c.computation;
        // -99 marks the derivatives and En so computations 1 to 3 can be shown to leave them
        // unwritten.
        dEnpos = dEnneg = En = -99.0;
        Calc(2.0, 3.0);
        EXPECT_EQ(Output(), c.output) << c.computation;
        if (c.computation >= 4) {
            EXPECT_EQ(dEnpos, 6.0);
            EXPECT_EQ(dEnneg, 0.0);
            // En = Enpos + Enneg = 40 - 16 = 24, while dEnpos is the positive power 6 and dEnneg
            // the zero negative power.
            EXPECT_EQ(En, 24.0);
        } else {
            EXPECT_EQ(dEnpos, -99.0) << "energies are states of computations 4 to 6 only";
        }
    }
}

TEST_F(PowerSensor, ActivityComputationIntegratesTheAbsolutePower) {
    double activity = 3.0, dactivity = 0.0;
    ip[0] = 7;
    ip[1] = 1;
    rp[4] = 1.0;
    rp[5] = 0.0;  // a gain of 0 is accepted
    ASSERT_EQ(Init([&] { ebpot1_init(&inst, rp, ip, &Enpos, &Enneg, &activity); }).err, "");
    I = 2.0;
    V = 3.0;
    ebpot1_calc(&inst, &I, &signal, &V, &P, &Ppos, &Pneg, &En, &Enpos, &dEnpos, &Enneg, &dEnneg, &activity,
                &dactivity, rp, ip);
    EXPECT_EQ(dactivity, 6.0);
    // The gain is changed after init, so the output uses the rp value current at the call: (3 - 1)
    // x 4 = 8.
    rp[5] = 4.0;
    int zero = 0;
    EXPECT_EQ(ebpot1_calc_output(&inst, &I, &V, &Enpos, &Enneg, &activity, rp, ip, &zero), (3.0 - 1.0) * 4.0);
}

TEST_F(PowerSensor, InitialValuesAndCodesAreChecked) {
    Enpos = 0.0;  // exactly 0 is accepted
    Enneg = 0.0;
    EXPECT_EQ(Open(5, 1).err, "");
    Enpos = -1.0;
    Enneg = 1.0;
    // All three faults are reported, in order, before a single fatal footer.
    ScriptResult energies = Open(4, 3);
    EXPECT_TRUE(energies.Fatal());
    EXPECT_EQ(energies.err,
              "\ninitial value of positive energy must be > 0\n\ninitial value of negative energy must be < 0\n"
              "\nsign convention: positive from must be in range [1..2].\n\nFatal error in EBPOT1 instance 1.\n"
              "Terminating the program.\n");
    // Enpos is still -1 and Enneg still 1 here, yet computation 2 does not complain.
    EXPECT_EQ(Open(2, 1).err, "") << "energies are read by computations 4 to 6 only";
    double activity = -1.0;
    ip[0] = 7;
    rp[5] = -1.0;
    ScriptResult act = Init([&] { ebpot1_init(&inst, rp, ip, &Enpos, &Enneg, &activity); });
    EXPECT_EQ(act.err,
              "\nactivity gain for signal output must be > 0\n\ninitial value of activity must be > 0\n"
              "\nFatal error in EBPOT1 instance 1.\nTerminating the program.\n");
    // Computation 8 is one past the highest valid code, 7.
    EXPECT_EQ(Open(8, 1).err,
              "\noutput computation must be in range [1..7].\n\nFatal error in EBPOT1 instance 1.\n"
              "Terminating the program.\n");
}

}  // namespace
