// Mixture records for tests: the components set up as a registered mixture's are, the mixture
// record built, and nothing of the phase envelope (which the record's properties do not need).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "runtime/system/vex_alloc.h"

namespace tpftest {

struct MixtureDeleter {
    void operator()(TpfFluid* f) const {
        tpf_fluid_clear(f);
        VexFree(f);
    }
};
using MixturePtr = std::unique_ptr<TpfFluid, MixtureDeleter>;

// The mixture of the database codes at the given mole fractions (null when a pair is missing).
inline MixturePtr MakeMixture(const std::vector<int>& codes, const std::vector<double>& x) {
    MixturePtr f(tpf_fluid_new());
    const int n = static_cast<int>(codes.size());
    f->mole_fractions = static_cast<double*>(VexCalloc(static_cast<std::size_t>(n), sizeof(double)));
    for (int i = 0; i < n; ++i) {
        f->components[i] = tpf_fluid_new();
        f->component_count = i + 1;
        EXPECT_EQ(tpf_init_pure_fluid(f->components[i], codes[i], tpf_default_model_code(codes[i])), 0);
        tpf_fluid_name(codes[i], f->components[i]->name);
        f->mole_fractions[i] = x[i];
    }
    f->fluid_code = kTpfUserMixtureCode;
    f->model_kind = kTpfModelMixture;
    tpf_set_model_slots(f.get(), kTpfModelMixture);
    f->molar_mass = tpf_mix_molar_mass(f.get(), f->mole_fractions);
    f->molar_mass_g = 1000.0 * f->molar_mass;
    f->gas_constant = 0.0;
    for (int i = 0; i < n; ++i) f->gas_constant += x[i] * f->components[i]->gas_constant;
    f->specific_gas_constant = f->gas_constant / f->molar_mass;
    f->mixture_model = tpf_mix_build(f.get());
    if (f->mixture_model == nullptr) return nullptr;
    f->mixture_model->t_red = tpf_mix_reducing_temperature(f.get(), f->mole_fractions);
    const double vr = tpf_mix_reducing_volume(f.get(), f->mole_fractions);
    f->mixture_model->rho_red = 1.0 / vr;
    f->mixture_model->density_factor = vr / f->molar_mass_g;
    tpf_mixture_limits(f.get());
    tpf_mix_critical_estimate(f.get(), f->mole_fractions, &f->t_crit, &f->rho_crit);
    return f;
}

}  // namespace tpftest
