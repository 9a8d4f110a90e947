// The Helmholtz model: its three mappings against central differences (the mapped residual
// functions, the pressure derivatives and the residual properties built on them), the shape
// factors of extended corresponding states on a test row, the temperature solver's limited
// steps, and the model record's creation, failure and release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"

namespace {

// Shape factors of a fluid like R236EA against R134A (row 3): k = 9, c0 = 0 and the published
// c1 and c6; the others chosen so that tau and delta depend on T and rho as the form allows.
constexpr double kTestEcsRow[kEcsWords] = {
    170, 412, 6000, 11.7, 0, 0, 0, 412.44, 3502, 3.716, 152.0384, 9,
    0, 0.9073077296091552, 0.78, 0.006, 2e-5, 4e-5, 1.3335253534183662, 0.004, -2e-5};

struct Model {
    Model(int row, int mapping) {
        model = tpf_helm_model_new();
        model->cache->set_row = row;
        double tmin, tmax, pmax, rhomax, omega;
        model->params = tpf_helm_parameters(row, &tmin, &tmax, &pmax, &rhomax, &R, &omega);
        model->mapping = mapping;
        const double M = mapping == kTpfMappingEcs ? kTestEcsRow[10] : model->params->molar_mass;
        if (mapping == kTpfMappingEcs) {
            tpf_ecs_fill(&ecs, kTestEcsRow, model->params->rho_red, model->params->t_red);
            model->ecs = &ecs;
        }
        model->r_spec = 1000.0 * R / M;
        model->inv_rho_red = 1.0 / (M * model->params->rho_red);
    }
    ~Model() {
        tpf_helm_model_free(model);
        VexFree(model);
    }
    TpfHelmholtzModel* model;
    TpfEcsShapeFactors ecs{};
    double R = 0.0;
};

using Function = double (*)(TpfHelmholtzModel*, double, double);

// Central differences in rho (v for the pressure derivatives) or T, relative to the larger of
// the two values and a scale the difference is taken against.
class HelmholtzModel : public tpftest::TpfRun {
protected:
    void Check(TpfHelmholtzModel* m, double rho, double T, const std::string& what) {
        SCOPED_TRACE(what + " at rho " + std::to_string(rho) + ", T " + std::to_string(T));
        const double hr = 1e-6 * rho, hT = 1e-6 * T;
        auto dRho = [&](Function f) { return (f(m, rho + hr, T) - f(m, rho - hr, T)) / (2.0 * hr); };
        auto dT = [&](Function f) { return (f(m, rho, T + hT) - f(m, rho, T - hT)) / (2.0 * hT); };
        auto dV = [&](Function f) {
            const double v = 1.0 / rho, hv = 1e-6 * v;
            return (f(m, 1.0 / (v + hv), T) - f(m, 1.0 / (v - hv), T)) / (2.0 * hv);
        };
        auto near = [&](double exact, double fd, double scale, const char* name) {
            EXPECT_NEAR(exact, fd, 1e-6 * std::max(std::fabs(exact), scale)) << name;
        };
        const double RT = m->r_spec * T;
        near(tpf_helm_map_dar_drho(m, rho, T), dRho(tpf_helm_map_ar), RT / rho * 1e-3, "dar/drho");
        near(tpf_helm_map_d2ar_drho2(m, rho, T), dRho(tpf_helm_map_dar_drho), RT / (rho * rho) * 1e-3, "d2ar/drho2");
        near(tpf_helm_map_d3ar_drho3(m, rho, T), dRho(tpf_helm_map_d2ar_drho2), RT / (rho * rho * rho) * 1e-3,
             "d3ar/drho3");
        near(tpf_helm_map_d2ar_drhodt(m, rho, T), dT(tpf_helm_map_dar_drho), m->r_spec / rho * 1e-3, "d2ar/drhodT");
        near(tpf_helm_map_minus_sr(m, rho, T), dT(tpf_helm_map_ar), m->r_spec * 1e-3, "-s_r");
        near(tpf_helm_map_d2ar_dt2(m, rho, T), dT(tpf_helm_map_minus_sr), m->r_spec / T * 1e-3, "d2ar/dT2");
        near(tpf_helm_dpdt(m, rho, T), dT(tpf_helm_pressure), rho * m->r_spec, "dp/dT");
        near(tpf_helm_dpdv(m, rho, T), dV(tpf_helm_pressure), RT * rho * rho, "dp/dv");
        near(tpf_helm_d2pdv2(m, rho, T), dV(tpf_helm_dpdv), RT * rho * rho * rho, "d2p/dv2");
        near(tpf_helm_residual_cv(m, rho, T), T * dT(tpf_helm_residual_entropy), m->r_spec * 1e-3, "cv_r");
        // The identities between the properties hold to rounding.
        const double p = tpf_helm_pressure(m, rho, T), ar = tpf_helm_residual_helmholtz(m, rho, T);
        const double sr = tpf_helm_residual_entropy(m, rho, T), ur = tpf_helm_residual_energy(m, rho, T);
        EXPECT_NEAR(ur, ar + T * sr, 1e-12 * (std::fabs(ar) + std::fabs(T * sr) + RT));
        EXPECT_NEAR(tpf_helm_enthalpy_departure(m, rho, T), ur + p / rho, 1e-12 * (std::fabs(ur) + std::fabs(p) / rho + RT));
        EXPECT_NEAR(tpf_helm_tdpdt_minus_p(m, rho, T), T * tpf_helm_dpdt(m, rho, T) - p, 1e-9 * (std::fabs(p) + rho * RT));
        EXPECT_NEAR(tpf_helm_density_helmholtz(m, rho, T), -(ar + RT * std::log(rho)), 1e-12 * (std::fabs(ar) + RT * 10));
        EXPECT_NEAR(tpf_helm_residual_gibbs(m, rho, T), ar + p / rho - RT, 1e-9 * (std::fabs(ar) + std::fabs(p) / rho + RT));
    }
};

TEST_F(HelmholtzModel, EveryMappingAgreesWithCentralDifferences) {
    // (row, gas, liquid and supercritical states [kg/m3, K])
    struct Case {
        int row;
        std::vector<std::pair<double, double>> states;
    };
    const Case scaled[] = {
        {3, {{5.0, 300.0}, {1300.0, 250.0}, {600.0, 420.0}}},   // R134A, 21 terms
        {11, {{0.5, 400.0}, {990.0, 320.0}, {300.0, 700.0}}},   // water, two terms with e = 5
        {14, {{2.0, 400.0}, {750.0, 300.0}, {350.0, 560.0}}},   // ethanol, 9 Gaussian terms
        {40, {{8.0, 280.0}, {1300.0, 230.0}, {700.0, 400.0}}},  // R125, exp(-delta^e - tau^f)
        {9, {{3.0, 200.0}, {420.0, 120.0}, {200.0, 250.0}}},    // methane's 50-term form
    };
    for (const Case& c : scaled) {
        Model m(c.row, kTpfMappingScaled);
        for (auto [rho, T] : c.states) Check(m.model, rho, T, "scaled row " + std::to_string(c.row));
    }
    // The direct mapping hands rho and T to the equation unchanged.
    Model direct(3, kTpfMappingDirect);
    for (auto [rho, T] : {std::pair{0.4, 1.3}, std::pair{1.7, 0.8}}) Check(direct.model, rho, T, "direct");
    // Extended corresponding states on R134A's equation with the test row's shape factors.
    Model ecs(3, kTpfMappingEcs);
    for (auto [rho, T] : {std::pair{4.0, 320.0}, std::pair{1350.0, 250.0}, std::pair{500.0, 450.0}})
        Check(ecs.model, rho, T, "ECS");
}

TEST_F(HelmholtzModel, TheShapeFactorMappingAndItsRecord) {
    TpfEcsShapeFactors e{};
    tpf_ecs_fill(&e, kTestEcsRow, 4.97883, 374.18);
    EXPECT_EQ(e.h_position, 9);
    EXPECT_EQ(e.coef[1], 0.9073077296091552);
    EXPECT_EQ(e.density_scale, 1.0 / (4.97883 * 152.0384));
    EXPECT_EQ(e.t_red_ref, 374.18);
    // Each derivative of delta and tau against its difference quotient.
    for (auto [rho, T] : {std::pair{3.0, 300.0}, std::pair{1200.0, 250.0}}) {
        const TpfEcsMapping x = tpf_ecs_map(&e, rho, T);
        const double hr = 1e-6 * rho, hT = 1e-6 * T;
        const TpfEcsMapping rp = tpf_ecs_map(&e, rho + hr, T), rm = tpf_ecs_map(&e, rho - hr, T);
        const TpfEcsMapping tp = tpf_ecs_map(&e, rho, T + hT), tm = tpf_ecs_map(&e, rho, T - hT);
        auto near = [](double a, double b, const char* what) { EXPECT_NEAR(a, b, 1e-6 * std::fabs(a) + 1e-15) << what; };
        near(x.delta_rho, (rp.delta - rm.delta) / (2 * hr), "delta_rho");
        near(x.delta_t, (tp.delta - tm.delta) / (2 * hT), "delta_T");
        near(x.delta_tt, (tp.delta_t - tm.delta_t) / (2 * hT), "delta_TT");
        near(x.delta_rhot, (tp.delta_rho - tm.delta_rho) / (2 * hT), "delta_rhoT");
        near(x.tau_rho, (rp.tau - rm.tau) / (2 * hr), "tau_rho");
        near(x.tau_t, (tp.tau - tm.tau) / (2 * hT), "tau_T");
        near(x.tau_tt, (tp.tau_t - tm.tau_t) / (2 * hT), "tau_TT");
        near(x.tau_rhot, (tp.tau_rho - tm.tau_rho) / (2 * hT), "tau_rhoT");
    }
    // The fluid's pressure is not the reference's at the same state, and tends to rho R T with
    // R the reference's gas constant over the fluid's molar mass.
    Model ecs(3, kTpfMappingEcs), r134a(3, kTpfMappingScaled);
    EXPECT_GT(std::fabs(tpf_helm_pressure(ecs.model, 1200.0, 280.0) / tpf_helm_pressure(r134a.model, 1200.0, 280.0) - 1.0),
              0.1);
    const double rho = 1e-6, T = 300.0;
    EXPECT_NEAR(tpf_helm_pressure(ecs.model, rho, T), rho * 1000.0 * ecs.R / 152.0384 * T, 1e-6 * rho * 1000.0 * ecs.R / 152.0384 * T);
    // The built-in row: what is published, the rest unset, so R236EA's code 77777 is refused.
    double M, tc, pc, rc, tmin, tmax, pmax, rmax;
    TpfEcsShapeFactors* record = tpf_ecs_shape_factors(0, 4.97883, 374.18, &M, &tc, &pc, &rc, &tmin, &tmax, &pmax, &rmax);
    EXPECT_EQ(M, 152.0384);
    EXPECT_EQ(tc, 412.44);
    EXPECT_EQ(tmin, kTpfUnfilledRow);
    EXPECT_EQ(record->coef[6], 1.3335253534183662);
    EXPECT_EQ(tpf_ecs_shape_factors(0, 1.0, 1.0, &M, &tc, &pc, &rc, &tmin, &tmax, &pmax, &rmax), record);
    int index = -1;
    Captured() = CapturedOutput{};
    EXPECT_EQ(tpf_register_fluid_(16, 77777, 1, nullptr, nullptr, 1, 1, &index), 2);
    EXPECT_EQ(Captured().err, "\nNo data for model 77777 of two-phase fluid R236EA: shape factors\n");
    double* scratch = InitGlobalTPFECS();
    EXPECT_EQ(std::vector<double>(scratch, scratch + 10), (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, -1, -1}));
    VexFree(scratch);
}

TEST_F(HelmholtzModel, ThePressureAtTheReducingPointAndTheTemperatureSolver) {
    Model m(3, kTpfMappingScaled);
    const HelmholtzParameterSet* s = m.model->params;
    const double rho = s->rho_red * s->molar_mass, T = s->t_red;
    EXPECT_NEAR(tpf_helm_pressure(m.model, rho, T),
                rho * m.model->r_spec * T * (1.0 + tpf_helm_alphar_d(m.model->params, m.model->cache, 1.0, 1.0)),
                1e-13 * tpf_helm_pressure(m.model, rho, T));
    // From a start ten times too hot every step is at most half the temperature.
    const double target = tpf_helm_pressure(m.model, 1200.0, 290.0);
    int iterations = 0;
    EXPECT_NEAR(tpf_helm_temperature_pd(m.model, target, 1200.0, 2900.0, &iterations), 290.0, 1e-9);
    EXPECT_GT(iterations, 3);
    EXPECT_LT(iterations, 21);
    // An unreachable pressure stops the solver after 21 steps, the temperature still positive.
    EXPECT_GT(tpf_helm_temperature_pd(m.model, -1e15, 1.0, 300.0, &iterations), 0.0);
    EXPECT_EQ(iterations, 21);
}

TEST_F(HelmholtzModel, EachAllocationOfAModelMayFailAndReleaseFreesWhatItOwns) {
    TpfHelmholtzModel* m = tpf_helm_model_new();
    EXPECT_EQ(m->mapping, 0);
    EXPECT_EQ(m->r_spec, -10.0);
    EXPECT_EQ(m->inv_rho_red, -10.0);
    EXPECT_EQ(m->cache->set_row, -1);
    EXPECT_EQ(m->saturation->t_max_t, -1.0);
    tpf_helm_model_free(m);
    EXPECT_EQ(m->saturation, nullptr);
    EXPECT_EQ(m->cache, nullptr);
    VexFree(m);
    // The record, its saturation record, the cache and each of its 25 value caches with their arrays.
    for (long k = 0; k < 53; ++k) {
        SCOPED_TRACE(k);
        Captured() = CapturedOutput{};
        VexFailAllocationAfter(k);
        EXPECT_EQ(VexGuard(s, [] { tpf_helm_model_new(); }), -2);
        VexFailAllocationAfter(-1);
        EXPECT_NE(Captured().err.find("Could not allocate storage in"), std::string::npos);
    }
}

}  // namespace
