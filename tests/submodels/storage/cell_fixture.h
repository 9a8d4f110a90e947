// Test support for the battery cell: one instance with the pack model's option set and the
// tests' own values, the OCV table registered in the table store, and its entry functions
// called as the generated model calls them, one scripted step at a time.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "runtime/data/table_store.h"
#include "submodels/storage/ocv_fixture.h"
#include "submodels/storage/storage.h"
#include "support/submodel_script.h"

// Where the tests register the OCV table (no file of that name exists).
inline const char* const kOcvPath = "cell_fixture_data/OCV.data";
// The same table 20 mV lower, the discharge curve of the hysteresis cases.
inline const char* const kOcvDischargePath = "cell_fixture_data/OCVd.data";

// Registers two OCV tables in the table store under kOcvPath and kOcvDischargePath, so the cell
// opens them by name. Both share one flat axis array, with SOC 0, 2, 4, ... percent first and then
// the fixture's temperatures. The discharge table holds each charge value minus 0.02 V.
inline void RegisterOcvTables() {
    const int sizes[2] = {kOcvSocPoints, kOcvTemperaturePoints};
    double axes[kOcvSocPoints + kOcvTemperaturePoints];
    for (int i = 0; i < kOcvSocPoints; ++i) axes[i] = 2.0 * i;
    for (int j = 0; j < kOcvTemperaturePoints; ++j) axes[kOcvSocPoints + j] = kOcvTemperatures[j];
    // Units come value first, then each axis in order: V, percent, degC.
    char v[] = "V", pct[] = "%", degC[] = "degC";
    char* units[3] = {v, pct, degC};
    rtablend_register(kOcvPath, 2, sizes, axes, kOcvValues, units);
    double lower[kOcvSocPoints * kOcvTemperaturePoints];
    for (int k = 0; k < kOcvSocPoints * kOcvTemperaturePoints; ++k) lower[k] = kOcvValues[k] - 0.02;
    rtablend_register(kOcvDischargePath, 2, sizes, axes, lower, units);
}

// The law texts of the tests (expressions of soc, Temp and I), also written out in the
// Python reference.
struct CellLaws {
    // SetTexts copies these fields into the text list, so a test can change a field before calling
    // it to try another law.
    std::string faradeff = "0.995-0.0001*soc+0.00005*Temp";
    std::string ohmic = "0.0021*exp(350*(1/(Temp+273.15)-1/298.15))*(1+0.4*exp(-soc/12))";
    std::string ohmicCharge = "0.0019*(1+0.002*(25-Temp))+0.00002*soc";
    std::string ohmicDischarge = "0.0023*(1+0.003*(25-Temp))+0.00001*soc";
    std::string chargeTransfer = "0.0012*exp(420*(1/(Temp+273.15)-1/298.15))";
    std::string chargeTransferC = "2000+10*soc";
    std::string dssr = "0.0009";
    std::string dtc = "300";
    std::string rwlp = "0.0009/6.1";
    std::string wlp = "100/300";
    std::string whp = "1";
    std::string diffusionR = "0.0009*exp(500*(1/(Temp+273.15)-1/298.15))*(1+0.1*soc/100)";
    std::string diffusionC = "40000+100*soc";
    std::string lowCurrent = "-120";
    std::string highCurrent = "80+0.5*Temp";
    std::string lowVoltage = "2.8";
    std::string highVoltage = "4.2";
};

// Holds one double for each state, derivative and output the calc entry writes. soc starts at 50,
// U at 3.7 and xhyst at 0.5.
struct CellVariables {
    double soc = 50, dsoc = 0, U = 3.7, dU = 0, I = 0, Icellref = 0, Ifilt = 0, dIfilt = 0, Q = 0, faradeff = 0;
    double xhyst = 0.5, dxhyst = 0, ocv = 0, ocvc = 0, ocvd = 0, ocveq = 0, dUdT = 0, Rohm = 0, Rohmc = 0, Rohmd = 0;
    double Rct = 0, Cct = 0, dssr = 0, dtc = 0, rwlp = 0, wlp = 0, whp = 0;
    // PrepareArrays sizes these to the number of diffusion elements, with at least one element.
    std::vector<double> Rdiff, Cdiff, deltaUdiff, ddeltaUdiff;
    double Phipos = 0, Phineg = 0, Phisei = 0, Phie = 0, Phivent = 0, Phiec = 0, Itr = 0;
    // Initial values of the ten runaway states; they reach init and calc only when all is set.
    double tr[10] = {0.5, 0.5, 0.5, 0.1, 0.5, 0, 0, 0, 0, 0};
    double dtr[10] = {0};
    double P = 0, vent = 0, Pvent = 0, Tvent = 0, Vvent = 0, M = 0, fracQtr = 0;
    // The capacity and resistance states of health start at 100.
    double sohc = 100, dsohc = 0, sohr = 100, dsohr = 0, dsohcvar = 0, dsohrvar = 0;
    double ratioQ = 0, ratioRohm = 0, ratioRct = 0, ratioRdiff = 0;
    double Bcal = 0, zcal = 0, Eacal = 0, BcycA = 0, BcycSR = 0, alphacycSR = 0, betacycSR = 0, zcycSR = 0;
    double dQlossvar = 0, drgainvar = 0, Qloss = 0, dQloss = 0, rgain = 0, drgain = 0;
    double deltaUhyst = 0, deltaUohm = 0, deltaUct = 0, ddeltaUct = 0, deltaUct2 = 0;
    double deltaUdifftotal = 0, deltaUtotal = 0;
    double Phifaradeff = 0, PhidUdT = 0, Phihyst = 0, Phiohm = 0, Phict = 0, Phidiff = 0, Phitr = 0;
    double imin = 0, imax = 0, umin = 0, umax = 0, powerR = 0, powerC = 0;
};

class CellTest : public SubmodelScript {
protected:
    // SetModelOptions must come after the tables are registered and ends with SetTexts, which
    // reads ip[6] and ip[7], so ip is filled before the texts are built.
    void SetUp() override {
        MakeScriptSystem();
        RegisterOcvTables();
        CaptureOutput();
        SetModelOptions();
    }

    // The pack model's option set with the tests' own values.
    void SetModelOptions() {
        // Every real parameter is zeroed first, so nothing from an earlier case survives a reset.
        for (double& r : rp) r = 0.0;
        // These 35 values go to rp[4] to rp[38]; the init tests change rp[8] and rp[38] for the
        // runaway checks.
        const double tr[] = {3.14e5,    1.714e6,  2.57e5,   1.55e5,   6.667e13, 2.5e13, 1.667e15, 5.14e25, 75,
                             1.396e-19, 2.24e-19, 2.24e-19, 4.54e-19, 1.0e-19,  1,      1,        1,       1,
                             0.37,      0.19,     0.033,    0.11,     0.6,      0.9,    0.9,      4,       1.013,
                             1,         8,        5e-6,     5e-5,     0.03,     1.3,    0.1,      0.04};
        for (int k = 0; k < 35; ++k) rp[4 + k] = tr[k];
        // Going by the init messages, rp[1] is the cell capacity, rp[2] the hysteresis width and
        // rp[3] the OCV reference temperature in degC.
        rp[0] = 3.9;
        rp[1] = 50.0;
        rp[2] = 10.0;
        rp[3] = 25.0;
        // rp[39] is the current filtering time constant; rp[40] and rp[41] are the static capacity
        // and resistance states of health, each checked to lie in [0, 100].
        rp[39] = 600.0;
        rp[40] = 100.0;
        rp[41] = 100.0;
        rp[42] = 80.0;
        rp[43] = rp[44] = rp[45] = 200.0;
        rp[46] = 0.05;
        rp[47] = 31700.0;
        rp[48] = 370.3;
        rp[49] = 0.55;
        rp[50] = 0.5, rp[51] = 1.0, rp[52] = 0.5, rp[53] = 1.0;
        rp[54] = 50.0;
        // rp[55] is the voltage filtering time constant, which must be strictly positive.
        rp[55] = 2.0;
        rp[56] = 1000.0;
        rp[57] = 80.0;
        rp[58] = 0.5;
        // These are the low and high SOC limits, then the low and high temperature limits; each
        // high value must exceed its low one.
        rp[59] = 5.0, rp[60] = 95.0, rp[61] = -20.0, rp[62] = 55.0;
        rp[63] = 1e-5;
        rp[64] = 1.0;
        rp[65] = 1e-4;
        // One value per option, each within the [1..high] range that the option test checks; ip[6]
        // = 2 with ip[7] = 2 asks for two diffusion elements.
        const int model[27] = {1, 1, 3, 1, 1, 2, 2, 1, 2, 1, 1, 3, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1};
        // sizeof ip covers all 27 ints, which matches the size of model.
        std::memcpy(ip, model, sizeof ip);
        SetTexts();
    }

    // Texts from the laws; with diffusion modeling 2 the N element texts follow entry 17.
    void SetTexts() {
        // Only diffusion modeling 2 takes texts per element; under the model's set N = 2, so the
        // list holds 36 + 4 = 40 texts.
        const int N = ip[6] == 2 ? ip[7] : 0;
        texts.assign(36 + 2 * N, "1");
        texts[0] = laws.faradeff;
        texts[1] = texts[2] = texts[3] = "3.6+0.006*soc";
        // Texts 4 and 5 name the registered OCV table and text 6 its discharge copy; two init
        // tests replace text 4 to test which layouts the derivative accepts.
        texts[4] = texts[5] = kOcvPath;
        texts[6] = kOcvDischargePath;
        texts[7] = "0.0001";
        texts[8] = laws.ohmic;
        texts[9] = laws.ohmicCharge;
        texts[10] = laws.ohmicDischarge;
        texts[11] = laws.chargeTransfer;
        texts[12] = laws.chargeTransferC;
        texts[13] = laws.dssr;
        texts[14] = laws.dtc;
        texts[15] = laws.rwlp;
        texts[16] = laws.wlp;
        texts[17] = laws.whp;
        for (int j = 0; j < N; ++j) {
            texts[18 + j] = laws.diffusionR;
            texts[18 + N + j] = laws.diffusionC;
        }
        // B is where the texts after the diffusion elements start: 22 for N = 2, and 18 for N = 0.
        const int B = 18 + 2 * N;
        texts[B + 0] = "80+0.2*sohc";
        texts[B + 1] = texts[B + 2] = texts[B + 3] = "200-sohr";
        texts[B + 4] = "0.1";
        texts[B + 5] = "0.2";
        texts[B + 6] = "31600-100*I";
        texts[B + 7] = "361621+1000*soc";
        texts[B + 8] = "73081";
        texts[B + 9] = "0.92";
        texts[B + 10] = "0.0016-0.00002*Temp";
        texts[B + 11] = "3+0.01*soc";
        texts[B + 12] = "1.9";
        texts[B + 13] = "0.9";
        texts[B + 14] = laws.lowCurrent;
        texts[B + 15] = laws.highCurrent;
        texts[B + 16] = laws.lowVoltage;
        texts[B + 17] = laws.highVoltage;
    }

    // Returns ip[7] whatever ip[6] holds, so PrepareArrays sizes by the option value itself.
    int N() const { return ip[7]; }

    void PrepareArrays() {
        tp.clear();
        // tp points into the strings' own buffers, so texts must not be resized or rewritten
        // between this and the calls that use tp.
        for (std::string& t : texts) tp.push_back(t.data());
        // At least one element, so every array handed to the cell has a first element to point at.
        const size_t n = static_cast<size_t>(N() > 0 ? N() : 1);
        v.Rdiff.resize(n);
        v.Cdiff.resize(n);
        v.deltaUdiff.resize(n, 0.0);
        v.ddeltaUdiff.resize(n);
        // Makes 2n + 60 ints, reset to -7 before each init; store[0] is the switch that the
        // reference test sets and reads back.
        store.assign(2 * n + 60, -7);
    }

    // The initialisation, with the model's state pointers (soc, U, deltaUdiff) or every one.
    ScriptResult InitCell() {
        PrepareArrays();
        return Init([&] { CallInit(); });
    }
    void CallInit() {
        // With all unset, only soc, U and deltaUdiff are connected, and every optional state
        // pointer is null.
        double* o = all ? &v.Ifilt : nullptr;
        essbatca01_init(&inst, rp, ip, tp.data(), store.data(), &v.soc, &v.U, o, all ? &v.xhyst : nullptr, Opt(0),
                        Opt(1), Opt(2), Opt(3), Opt(4), Opt(5), Opt(6), Opt(7), Opt(8), Opt(9), all ? &v.vent : nullptr,
                        all ? &v.sohc : nullptr, all ? &v.sohr : nullptr, all ? &v.Qloss : nullptr,
                        all ? &v.rgain : nullptr, all ? &v.deltaUct : nullptr, v.deltaUdiff.data(), nullptr, nullptr,
                        nullptr, nullptr);
    }
    // Opt and Dtr give runaway state k and its derivative, or null when all is unset.
    double* Opt(int k) { return all ? &v.tr[k] : nullptr; }
    double* Dtr(int k) { return all ? &v.dtr[k] : nullptr; }

    // Reuses the arrays from the last PrepareArrays, so InitCell must come before any Calc.
    ScriptResult Calc(const ScriptStep& step) {
        return Step(step, [&] { CallCalc(); });
    }
    void CallCalc() {
        CellVariables& c = v;
        double* n = nullptr;
        // Each optional state and its derivative follow all; each of the four power outputs is
        // preceded by a pointer that is &marker only when markers is set.
        essbatca01_calc(
            &inst, &potential, &current, &dh, &temperature, &c.soc, &c.dsoc, &c.U, &c.dU, &c.I, &c.Icellref,
            all ? &c.Ifilt : n, all ? &c.dIfilt : n, &c.Q, &c.faradeff, all ? &c.xhyst : n, all ? &c.dxhyst : n, &c.ocv,
            &c.ocvc, &c.ocvd, &c.ocveq, &c.dUdT, &c.Rohm, &c.Rohmc, &c.Rohmd, &c.Rct, &c.Cct, &c.dssr, &c.dtc, &c.rwlp,
            &c.wlp, &c.whp, c.Rdiff.data(), c.Cdiff.data(), &c.Phipos, &c.Phineg, &c.Phisei, &c.Phie, &c.Phivent,
            &c.Phiec, &c.Itr, Opt(0), Dtr(0), Opt(1), Dtr(1), Opt(2), Dtr(2), Opt(3), Dtr(3), Opt(4), Dtr(4), Opt(5),
            Dtr(5), Opt(6), Dtr(6), Opt(7), Dtr(7), Opt(8), Dtr(8), Opt(9), Dtr(9), &c.P, all ? &c.vent : n, &c.Pvent,
            &c.Tvent, &c.Vvent, &c.M, &c.fracQtr, all ? &c.sohc : n, all ? &c.dsohc : n, all ? &c.sohr : n,
            all ? &c.dsohr : n, &c.dsohcvar, &c.dsohrvar, &c.ratioQ, &c.ratioRohm, &c.ratioRct, &c.ratioRdiff, &c.Bcal,
            &c.zcal, &c.Eacal, &c.BcycA, &c.BcycSR, &c.alphacycSR, &c.betacycSR, &c.zcycSR, &c.dQlossvar, &c.drgainvar,
            all ? &c.Qloss : n, all ? &c.dQloss : n, all ? &c.rgain : n, all ? &c.drgain : n, &c.deltaUhyst,
            &c.deltaUohm, all ? &c.deltaUct : n, all ? &c.ddeltaUct : n, &c.deltaUct2, c.deltaUdiff.data(),
            c.ddeltaUdiff.data(), &c.deltaUdifftotal, &c.deltaUtotal, &c.Phifaradeff, &c.PhidUdT, &c.Phihyst, &c.Phiohm,
            &c.Phict, &c.Phidiff, &c.Phitr, &c.imin, &c.imax, &c.umin, &c.umax, &c.powerR, &c.powerC,
            markers ? &marker : n, &loss, markers ? &marker : n, &stored, markers ? &marker : n, &absLoss,
            markers ? &marker : n, &absStored, rp, ip, tp.data(), store.data(), &flag, &t);
    }

public:
    double rp[66];
    int ip[27];
    std::vector<std::string> texts;
    std::vector<char*> tp;
    std::vector<int> store;
    CellLaws laws;
    CellVariables v;
    bool all = false;      // connect every optional state (the library's other users)
    bool markers = false;  // ask for the optional power outputs
    // These are the calc inputs, with the temperature in degC starting at 25; the reference test
    // also reads dh back after each call.
    double potential = 0, current = 0, dh = 0, temperature = 25;
    double marker = 1, loss = 0, stored = 0, absLoss = 0, absStored = 0;
};
