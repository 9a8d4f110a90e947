// The MBWR model: its table as documented, the coefficient records, every set against its own
// exact 50-term Helmholtz row (an independent evaluation of the same equation), its derivatives
// against central differences, and a methane fluid's solvers, two-phase functions and the
// phase-side memory of its density solver under the discontinuity protocol.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_mbwr.h"
#include "fluids/tpf/pack_references.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/saturation/tpf_saturation_build.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"

namespace {

constexpr int kMethane = 28;

double Relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

TpfMbwrCoefficients Coefficients(int row) {
    TpfMbwrCoefficients c{};
    tpf_mbwr_coefficients_fill(&c, TpfMbwrTable[row]);
    return c;
}

class Mbwr : public tpftest::TpfRun {
protected:
    int Register(int code) {
        int index = -1;
        EXPECT_EQ(tpf_register_fluid_(code, 1, 1, nullptr, nullptr, code, 1, &index), 0) << Captured().err;
        return index;
    }
};

TEST_F(Mbwr, TheTableHoldsTheDocumentedColumnsAndMethanesCheckValues) {
    // T_min, T_max, p_max, rho_max, M, T_c, p_c, rho_c, rho_gamma, R, omega of rows 0 to 13.
    const double documented[14][11] = {
        {13.8, 400, 121000, 44, 2.01594, 32.938, 1283.77, 15.556, 15.6173762, 8.31434, -0.218},
        // Normal hydrogen: parahydrogen's set, whose critical point is parahydrogen's.
        {13.957, 400, 121000, 38.148, 2.01594, 33.19, 1315, 14.94, 15.6173762, 8.31434, -0.214},
        {2.1768, 1500, 100000, 88.73, 4.0026, 5.1953, 227.46, 17.399, 17.399, 8.31431, -0.382},
        {169.85, 600, 70000, 15.6, 102.032, 374.179, 4056, 5.0308, 5.0308, 8.314471, 0.32705},
        {216.58, 440.1, 40000, 27.778, 44.0098, 304.21, 7384.325, 10.6, 10.6, 8.31434, 0.22394},
        {54.359, 400, 121000, 40.82, 31.9988, 154.581, 5043, 13.63, 13.3630621, 8.31411, 0.0222},
        {90.68, 600, 200000, 36.2029, 16.043, 190.53, 4597.97, 10.15, 10.15, 8.31434, 0.011},
        {63.15, 1900, 1013000, 30.977, 28.01348, 126.26, 3399.08, 11.21, 13.3630621, 8.31411, 0.03701},
        {166, 600, 40000, 11.6, 152.931, 456.831, 3661.8, 3.596417, 3.596417, 8.31451, 0.28192},
        {154.56, 500, 60000, 18.07, 66.051, 386.411, 4516.75, 5.57145, 5.57145, 8.314471, 0.27521},
        {179.52, 500, 40000, 11.3, 152.0393, 398.07, 3200, 3.626, 3.626, 8.314471, 0.37721},
        {85.47, 600, 100000, 17.36, 44.0956, 369.85, 4247.66, 5, 5, 8.31434, 0.15243},
        {113.55, 600, 35000, 12.89, 58.1222, 407.85, 3640, 3.86, 3.86, 8.31434, 0.18534},
        // Xenon: its set's own critical point is 291.617 K, 6045.13 kPa, 8.22401 mol/dm3.
        {161.36, 1300, 100000, 24.62, 131.3, 289.74, 5821, 11, 8.3776661, 8.31434, -0.00111},
    };
    for (int row = 0; row < kTpfMbwrRows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        if (row >= 14) {
            EXPECT_EQ(tpf_mbwr_table_row(row), nullptr);
            for (double v : TpfMbwrTable[row]) EXPECT_EQ(v, 0.0);
            continue;
        }
        EXPECT_EQ(std::vector<double>(TpfMbwrTable[row], TpfMbwrTable[row] + 11),
                  std::vector<double>(documented[row], documented[row] + 11));
    }
    // Methane: b1 .. b5, b20 and b32.
    const double* b = TpfMbwrTable[6] + 11;
    EXPECT_EQ(std::vector<double>(b, b + 5),
              (std::vector<double>{9.898937956e-05, 0.2199608275, -5.322788, 202.1657962, -22343.98926}));
    EXPECT_EQ(b[19], 5081.738255);
    EXPECT_EQ(b[31], 6.766926453e-06);
    // Normal hydrogen carries parahydrogen's coefficients with its own columns.
    EXPECT_EQ(std::vector<double>(TpfMbwrTable[1] + 11, TpfMbwrTable[1] + 43),
              std::vector<double>(TpfMbwrTable[0] + 11, TpfMbwrTable[0] + 43));
}

TEST_F(Mbwr, ARowIsLoadedOnceAndItsOutputsAtEveryLoad) {
    double tc, pc, rhoc, tmin, tmax, pmax, rhomax, R, omega = 0.0;
    TpfMbwrCoefficients* first = tpf_mbwr_load(6, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega);
    EXPECT_EQ(first->molar_mass, 16.043);
    EXPECT_EQ(first->gas_constant, 8.31434);
    EXPECT_EQ(first->specific_gas_constant, 1000.0 * 8.31434 / 16.043);
    EXPECT_EQ(first->inv_gamma, 10.15 * 10.15);
    EXPECT_EQ(first->minus_gamma, -1.0 / (10.15 * 10.15));
    EXPECT_EQ(first->b[0], 9.898937956e-05);
    omega = pmax = 0.0;
    EXPECT_EQ(tpf_mbwr_load(6, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega), first);
    EXPECT_EQ(omega, 0.011);
    EXPECT_EQ(pmax, 200000.0 * 1000.0);
    EXPECT_EQ(std::vector<double>({tc, pc, rhoc, tmin, tmax, rhomax, R}),
              (std::vector<double>{190.53, 4597.97, 10.15, 90.68, 600, 36.2029, 8.31434}));
    EXPECT_EQ(tpf_mbwr_load(14, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega), nullptr);
}

TEST_F(Mbwr, EverySetAgreesWithItsFiftyTermHelmholtzRow) {
    // MBWR row -> its 50-term Helmholtz row.
    const int helmholtzRow[14] = {0, 1, 2, 5, 7, 8, 9, 13, 18, 21, 22, 25, 26, 35};
    for (int row = 0; row < 14; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        TpfMbwrCoefficients c = Coefficients(row);
        const double* r = TpfMbwrTable[row];
        TpfHelmholtzModel* h = tpf_helm_model_new();
        double tmin, tmax, pmax, rhomax, R, omega;
        h->params = tpf_helm_parameters(helmholtzRow[row], &tmin, &tmax, &pmax, &rhomax, &R, &omega);
        h->cache->set_row = helmholtzRow[row];
        h->mapping = kTpfMappingScaled;
        h->r_spec = c.specific_gas_constant;
        h->inv_rho_red = 1.0 / (r[4] * r[8]);
        // 200 gas, liquid and supercritical states from 16 densities (a dilute gas to the densest
        // liquid) at each of 25 temperatures from T_min to T_max, taken alternately from the
        // lowest and the highest temperature on, less those inside the spinodals (a negative
        // pressure or one that falls with density).
        int states = 0;
        for (int i = 0; i < 25; ++i)
            for (int j = 0; j < 16 && states < 200; ++j) {
                const int k = i % 2 ? 24 - i / 2 : i / 2;
                const double T = r[0] + (r[1] - r[0]) * k / 24.0;
                const double rho = r[4] * r[3] * (j == 0 ? 1e-4 : j / 16.0);
                const double RT = c.specific_gas_constant * T, Rs = c.specific_gas_constant;
                if (!(tpf_mbwr_pressure(&c, rho, T) > 0.0) || !(tpf_mbwr_dpdv(&c, rho, T) < 0.0)) continue;
                ++states;
                // Each within 1e-12 of rho R T of the exact pressure: in the densest liquids both
                // sums cancel terms far larger than the pressure (isobutane at 154 K, 702 kg/m3:
                // 7.8e-13 and 3.4e-13 of rho R T, of opposite sign).
                EXPECT_NEAR(tpf_mbwr_pressure(&c, rho, T), tpf_helm_pressure(h, rho, T), 2e-12 * rho * RT) << T << " " << rho;
                EXPECT_NEAR(tpf_mbwr_residual_helmholtz(&c, rho, T), tpf_helm_residual_helmholtz(h, rho, T), 1e-10 * RT);
                EXPECT_NEAR(tpf_mbwr_residual_energy(&c, rho, T), tpf_helm_residual_energy(h, rho, T), 1e-10 * RT);
                EXPECT_NEAR(tpf_mbwr_residual_entropy(&c, rho, T), tpf_helm_residual_entropy(h, rho, T), 1e-10 * Rs);
                EXPECT_NEAR(tpf_mbwr_residual_cv(&c, rho, T), tpf_helm_residual_cv(h, rho, T), 1e-10 * Rs);
            }
        EXPECT_EQ(states, 200);
        tpf_helm_model_free(h);
        VexFree(h);
    }
}

TEST_F(Mbwr, DerivativesAgreeWithCentralDifferencesAndVanishWithDensity) {
    for (int row : {6, 0, 3, 13}) {
        TpfMbwrCoefficients c = Coefficients(row);
        const double M = c.molar_mass, Rs = c.specific_gas_constant;
        const double* r = TpfMbwrTable[row];
        for (double rho : {0.02 * r[7] * M, 1.0 * r[7] * M, 2.3 * r[7] * M})
            for (double T : {0.8 * r[5], 1.3 * r[5]}) {
                SCOPED_TRACE("row " + std::to_string(row) + " rho " + std::to_string(rho) + " T " + std::to_string(T));
                const double v = 1.0 / rho, hv = 1e-6 * v, hT = 1e-6 * T;
                auto P = [&](double vv, double t) { return tpf_mbwr_pressure(&c, 1.0 / vv, t); };
                auto D = [&](double vv) { return tpf_mbwr_dpdv(&c, 1.0 / vv, T); };
                auto A = [&](double t) { return tpf_mbwr_residual_helmholtz(&c, rho, t); };
                auto S = [&](double t) { return tpf_mbwr_residual_entropy(&c, rho, t); };
                const double scale = rho * Rs * T;
                EXPECT_NEAR(tpf_mbwr_dpdv(&c, rho, T), (P(v + hv, T) - P(v - hv, T)) / (2 * hv), 1e-6 * scale / v);
                EXPECT_NEAR(tpf_mbwr_d2pdv2(&c, rho, T), (D(v + hv) - D(v - hv)) / (2 * hv), 1e-6 * scale / (v * v));
                EXPECT_NEAR(tpf_mbwr_dpdt(&c, rho, T), (P(v, T + hT) - P(v, T - hT)) / (2 * hT), 1e-6 * scale / T);
                EXPECT_NEAR(tpf_mbwr_residual_entropy(&c, rho, T), -(A(T + hT) - A(T - hT)) / (2 * hT), 1e-6 * Rs);
                EXPECT_NEAR(tpf_mbwr_residual_cv(&c, rho, T), T * (S(T + hT) - S(T - hT)) / (2 * hT), 1e-6 * Rs);
                EXPECT_NEAR(tpf_mbwr_residual_energy(&c, rho, T), A(T) + T * S(T), 1e-9 * Rs * T);
                EXPECT_NEAR(tpf_mbwr_tdpdt_minus_p(&c, rho, T), T * tpf_mbwr_dpdt(&c, rho, T) - P(v, T), 1e-9 * scale);
                EXPECT_NEAR(tpf_mbwr_density_helmholtz(&c, rho, T), -A(T) - Rs * T * std::log(rho / M), 1e-9 * Rs * T);
                // The functions at fixed temperature terms give the same values.
                const TpfMbwrTemperatureTerms terms = tpf_mbwr_temperature_terms(&c, T);
                const double molar = rho / M, F = std::exp(c.minus_gamma * molar * molar) / (T * T);
                EXPECT_NEAR(tpf_mbwr_terms_pressure(&terms, molar, F), P(v, T), 1e-12 * scale);
                EXPECT_NEAR(tpf_mbwr_terms_helmholtz(&terms, molar, F, M, -c.minus_gamma),
                            tpf_mbwr_density_helmholtz(&c, rho, T), 1e-12 * Rs * T * 10);
                EXPECT_NEAR(tpf_mbwr_pressure_e(&c, rho, T, F * T * T), P(v, T), 1e-12 * scale);
            }
        // At zero density the residual parts vanish and the pressure is the ideal gas's.
        EXPECT_EQ(tpf_mbwr_residual_helmholtz(&c, 0.0, 300.0), 0.0);
        EXPECT_EQ(tpf_mbwr_residual_energy(&c, 0.0, 300.0), 0.0);
        EXPECT_EQ(tpf_mbwr_residual_entropy(&c, 0.0, 300.0), 0.0);
        EXPECT_EQ(tpf_mbwr_residual_cv(&c, 0.0, 300.0), 0.0);
        EXPECT_NEAR(tpf_mbwr_pressure(&c, 1e-9, 300.0), 1e-9 * Rs * 300.0, 1e-9 * 1e-9 * Rs * 300.0);
    }
}

TEST_F(Mbwr, MethanesSaturationStatesAndSolvers) {
    int index = Register(kMethane);
    TpfFluid* f = tpf_checked_fluid(index);
    TpfMbwrModel* m = f->mbwr_model;
    PureSaturationCurves* c = m->saturation;
    EXPECT_EQ(f->model_kind, kTpfModelMbwr);
    // The pack's saturation pressure of this set at its check temperature.
    const PackPressureCheck& check = kMbwrRowChecks[6];
    double T = check.t_sat, rhoV = 0, rhoL = 0, p = 0;
    tpf_saturation_t_densities_(&T, &rhoV, &rhoL, &p, &index);
    EXPECT_LT(Relative(p / 1000.0, check.p_sat), 1e-6);
    // The refined state is a tighter equilibrium than the curves; its pressure is never above
    // the critical one.
    double vV, vL, pr;
    tpf_mbwr_saturation_t_refined(m, 150.0, &vV, &vL, &pr);
    EXPECT_LT(Relative(tpf_mbwr_pressure(m->coefficients, 1.0 / vV, 150.0), pr), 1e-6);
    EXPECT_LT(Relative(tpf_mbwr_pressure(m->coefficients, 1.0 / vL, 150.0), pr), 1e-6);
    tpf_mbwr_saturation_t_refined(m, c->t_crit - 1e-9, &vV, &vL, &pr);
    EXPECT_LE(pr, c->p_crit);
    // Above the critical bounds every function answers with the critical state.
    double x = -1;
    tpf_mbwr_split_t(m, c->t_crit + 1.0, 0.01, &vV, &vL, &pr, &x);
    EXPECT_EQ(std::vector<double>({vV, vL, pr}), (std::vector<double>{1.0 / c->rho_crit, -1.0, c->p_crit}));
    double tSat = 0.0;
    EXPECT_EQ(tpf_mbwr_saturation_p_density(m, c->p_crit, &rhoV, &rhoL, &tSat), 0.0);
    EXPECT_EQ(std::vector<double>({rhoV, rhoL, tSat}), (std::vector<double>{c->rho_crit, -1.0, c->t_crit}));
    double pSat = 0.0;
    EXPECT_EQ(tpf_mbwr_pressure_vt(m, 0.01, 200.0, &pSat), tpf_mbwr_pressure(m->coefficients, 100.0, 200.0));
    EXPECT_EQ(pSat, c->p_crit);
    // Inside the dome the pressure is the saturation pressure, the temperature T_sat (no steps).
    const double pDome = 1e6;
    const double dpdt = tpf_mbwr_saturation_p_slope(m, pDome, &vV, &vL, &tSat);
    EXPECT_NEAR(dpdt, tpf_pure_sat_dpdt(c, tSat), 1e-12 * dpdt);
    const double vMid = 0.5 * (vV + vL);
    EXPECT_NEAR(tpf_mbwr_pressure_vt(m, vMid, tSat, &pSat), pDome, 1e-6 * pDome);
    int steps = -1;
    EXPECT_EQ(tpf_mbwr_temperature_pv(m, pDome, 1.0 / vMid, 100.0, 1, &steps), tSat);
    EXPECT_EQ(steps, 0);
    // Outside it the solvers invert each other.
    const double vGas = tpf_mbwr_volume_pt(m, pDome, 220.0, &steps);
    EXPECT_LT(Relative(tpf_mbwr_pressure(m->coefficients, 1.0 / vGas, 220.0), pDome), 1e-12);
    EXPECT_NEAR(tpf_mbwr_temperature_pv(m, pDome, 1.0 / vGas, 0.0, 0, &steps), 220.0, 1e-8);
    EXPECT_NEAR(tpf_mbwr_temperature_pd(m->coefficients, pDome, 1.0 / vGas, 300.0, &steps), 220.0, 1e-9);
    const double vLiquid = tpf_mbwr_volume_pt(m, 2e7, 120.0, &steps);
    EXPECT_LT(Relative(tpf_mbwr_pressure(m->coefficients, 1.0 / vLiquid, 120.0), 2e7), 1e-12);
    EXPECT_GT(1.0 / vLiquid, c->rho_crit);
    // A start volume far above the answer on a supercritical isotherm: the density doubles until
    // the Newton steps take over.
    const double vDense = tpf_mbwr_volume_pt(m, 2e7, 250.0, &steps);
    int side = -1, crossed = -1;
    EXPECT_LT(Relative(tpf_mbwr_volume_pt_side(m, 2e7, 250.0, 100.0 * vDense, &side, &crossed), vDense), 1e-12);
}

TEST_F(Mbwr, CrossingTheLineWarnsOnceAtTheAcceptedPointAndIsReportedInChecks) {
    int index = Register(kMethane);
    auto flag = [](int f) { SetDiscontinuityFlag(&f); };
    int side = 0, crossed = -1;
    double p = 1e6, liquidT = 140.0, vapourT = 160.0;
    auto solve = [&](double T) {
        Captured() = CapturedOutput{};
        return tpf_volume_pt_(&p, &T, &side, &crossed, &index);
    };
    // While the first call lasts the side is taken silently.
    s->firstCall = 1;
    flag(1);
    solve(vapourT);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(Captured().err, "");
    s->firstCall = 0;
    struct Step {
        int flag;
        double T;
        int side, crossed, status;
        const char* err;
    };
    const Step steps[] = {
        {1, vapourT, 1, 0, 1, ""},
        {2, liquidT, 1, 0, kDiscHard, ""},  // a check finds the crossing and keeps the side
        {0, liquidT, 0, 1, 0, "\nWarning: saturation curve crossed  "},
        {1, liquidT, 0, 0, 1, ""},
        {0, liquidT, 0, 0, 0, ""},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE("flag " + std::to_string(st.flag) + " T " + std::to_string(st.T));
        flag(st.flag);
        double v = solve(st.T), T = st.T;
        EXPECT_EQ(side, st.side);
        EXPECT_EQ(crossed, st.crossed);
        EXPECT_EQ(GetDiscontinuityStatus(), st.status);
        EXPECT_EQ(Captured().err, st.err);
        EXPECT_LT(Relative(tpf_pressure_(&v, &T, &index), p), 1e-9);
    }
    // Above the critical pressure a change of side is stored silently.
    p = 6e6;
    flag(0);
    solve(300.0);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(crossed, 0);
    EXPECT_EQ(Captured().err, "");
    // Side -1 is never changed; a start volume skips the memory altogether.
    TpfMbwrModel* m = tpf_checked_fluid(index)->mbwr_model;
    side = -1;
    tpf_mbwr_volume_pt_side(m, 1e6, liquidT, -1.0, &side, &crossed);
    EXPECT_EQ(side, -1);
    side = 0;
    tpf_mbwr_volume_pt_side(m, 1e6, vapourT, 0.05, &side, &crossed);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(crossed, 0);
}

TEST_F(Mbwr, EachSetsCriticalPointLiesWithinItsBandOfTheTableColumns) {
    // The set-up refines the critical point onto the equation itself (dp/dv = d2p/dv2 = 0), so
    // it lands where each coefficient set puts it, not where the columns say. The bands are
    // relative, on T_c, p_c and rho_c: 0.2 %, 0.1 % and 0.1 % for the sets that were published
    // with their columns (helium's T_c is the farthest, 0.12 % off).
    struct Case {
        int code, row;
        double bandT, bandP, bandRho;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, 2e-3, 1e-3, 1e-3, ""},
        // Parahydrogen's set with normal hydrogen's columns: it lands on parahydrogen's point
        // (checked below), 0.8 %, 2.4 % and 4.1 % away from the row's own columns.
        {1, 1, 1e-2, 3e-2, 5e-2, "normal hydrogen"},
        {36, 2, 2e-3, 1e-3, 1e-3, ""},
        {12, 3, 2e-3, 1e-3, 1e-3, ""},
        {4, 4, 2e-3, 1e-3, 1e-3, ""},
        {3, 5, 2e-3, 1e-3, 1e-3, ""},
        {28, 6, 2e-3, 1e-3, 1e-3, ""},
        {2, 7, 2e-3, 1e-3, 1e-3, ""},
        {10, 8, 2e-3, 1e-3, 1e-3, ""},
        {15, 9, 2e-3, 1e-3, 1e-3, ""},
        {17, 10, 2e-3, 1e-3, 1e-3, ""},
        {29, 11, 2e-3, 1e-3, 1e-3, ""},
        {30, 12, 2e-3, 1e-3, 1e-3, ""},
        // Xenon's set lands at 291.617 K, 6045.13 kPa and 8.22401 mol/dm3 (checked below):
        // 0.65 %, 3.9 % and 25 % from the columns 289.74 K, 5821 kPa and 11 mol/dm3.
        {38, 13, 1e-2, 5e-2, 0.3, "xenon"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("row " + std::to_string(k.row) + " " + k.why);
        const int index = Register(k.code);
        TpfMbwrModel* m = tpf_checked_fluid(index)->mbwr_model;
        const PureSaturationCurves* c = m->saturation;
        const double* r = TpfMbwrTable[k.row];
        const double M = r[4];
        EXPECT_LT(Relative(c->t_crit, r[5]), k.bandT) << c->t_crit;
        EXPECT_LT(Relative(c->p_crit / 1000.0, r[6]), k.bandP) << c->p_crit;
        EXPECT_LT(Relative(c->rho_crit / M, r[7]), k.bandRho) << c->rho_crit / M;
        // The point is the equation's own: no slope and no curvature of p(v) there, and its
        // pressure.
        TpfMbwrCoefficients* e = m->coefficients;
        const double T = c->t_crit, rho = c->rho_crit, rt = e->specific_gas_constant * T;
        const double dpdrho = -tpf_mbwr_dpdv(e, rho, T) / (rho * rho);
        const double curvature = tpf_mbwr_d2pdv2(e, rho, T) / (rho * rho * rho) - 2.0 * dpdrho;  // rho d2p/drho2
        EXPECT_LT(std::fabs(dpdrho) / rt, 1e-9);
        EXPECT_LT(std::fabs(curvature) / rt, 1e-9);
        EXPECT_EQ(c->p_crit, tpf_mbwr_pressure(e, rho, T));
        if (k.code == 1) {
            const double* para = TpfMbwrTable[0];
            EXPECT_LT(Relative(c->t_crit, para[5]), 1e-6);
            EXPECT_LT(Relative(c->p_crit / 1000.0, para[6]), 1e-4);
            EXPECT_LT(Relative(c->rho_crit / M, para[7]), 1e-6);
        }
        if (k.code == 38) {
            EXPECT_LT(Relative(c->t_crit, 291.617), 1e-6);
            EXPECT_LT(Relative(c->p_crit / 1000.0, 6045.13), 1e-6);
            EXPECT_LT(Relative(c->rho_crit / M, 8.22401), 1e-6);
        }
    }
}

TEST_F(Mbwr, ALineThatCannotBeBuiltStopsTheRun) {
    TpfMbwrModel* m = tpf_mbwr_model_new();
    double tc, pc, rhoc, tmin, tmax, pmax, rhomax, R, omega;
    m->coefficients = tpf_mbwr_load(6, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega);
    m->saturation->t_crit = tc;
    m->saturation->p_crit = 1000.0 * pc;
    m->saturation->rho_crit = rhoc * m->coefficients->molar_mass;
    // A lower limit above the critical temperature leaves only the critical point.
    Captured() = CapturedOutput{};
    EXPECT_EQ(VexGuard(s, [&] { tpf_mbwr_build_saturation(m, omega, 250.0); }), -2);
    EXPECT_NE(Captured().err.find("\nA problem occurred when creating saturation data for eosMBWR!"), std::string::npos);
    tpf_mbwr_model_free(m);
    VexFree(m);
}

}  // namespace
