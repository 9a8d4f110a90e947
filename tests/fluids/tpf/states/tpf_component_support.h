// Test support for two-phase components: the test fluids, their registration, and state
// requests that hand back everything a full request gives.
#pragma once
#include <gtest/gtest.h>

#include "fluids/tpf/states/tpf_component.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"

namespace tpftest {

struct FluidCase {
    const char* name;
    int code, model;
    bool components;  // registered with R32 and R125 as its components
};

// R134A with each pure-fluid model kind, and CO2.
inline constexpr FluidCase kPure[] = {{"R134A MBWR", 12, 1, false},
                                      {"R134A Helmholtz", 12, 3, false},
                                      {"R134A Peng-Robinson", 12, 5, false},
                                      {"CO2 Helmholtz", 4, 3, false}};
inline constexpr FluidCase kBlend{"R410A pseudo-pure", 25, 21768, true};
// Costly: the envelope is traced at registration.
inline constexpr FluidCase kMixture{"R410A mixture", 25, 6, true};

struct Saturation {
    double rhoV, rhoL, Ts;
};

struct State {
    double T, h, x, rhoV, rhoL, Ts, cv, cp;
    int phase, error;
};

class ComponentRun : public TpfRun {
public:
    int Register(const FluidCase& fc) {
        int index = -1, codes[2] = {9, 11};
        double mass[2] = {0.5, 0.5};
        const int n = fc.components ? 2 : 1;
        EXPECT_EQ(tpf_register_fluid_(fc.code, fc.model, n, fc.components ? codes : nullptr,
                                      fc.components ? mass : nullptr, fc.code, 1, &index),
                  0);
        return index;
    }
    // The definition step of a fluid-definition submodel (kind 0); flag 2 gives it an initial
    // state.
    void Define(int index, int flag = 1) {
        void* aux = nullptr;
        double T = 273.15;
        int definitionFlag = 1, kind = 0;
        EXPECT_EQ(tpf_define_fluid_entry_(&index, &aux, &T, &flag, &definitionFlag, &kind), 0);
    }
    Saturation Saturated(int index, double p) {
        Saturation s{};
        tpf_saturation_p_densities_(&p, &s.rhoV, &s.rhoL, &s.Ts, &index);
        return s;
    }
    State Full(int component, double p, double rho) {
        State s{};
        s.error = tpf_component_state_full_(&component, &p, &rho, &s.T, &s.h, &s.x, &s.rhoV, &s.rhoL, &s.Ts, &s.cv,
                                            &s.cp, &s.phase);
        return s;
    }
    TpfSystem* System() { return InitGlobalTPF_SYSTEM(); }
};

}  // namespace tpftest
