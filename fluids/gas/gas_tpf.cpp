#include "fluids/gas/gas_tpf.h"

#include <algorithm>
#include <cstdio>

#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_reference_state.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/system/message_path.h"

double pn_tpf_quantity(PnTpfQuantity quantity, double* p, double* T, PnGas* gas) {
    int fluid = gas->tpf_index;
    // A gas has no phase of its own to remember: every state is solved afresh.
    int side = -1, crossed = 0;
    double v = tpf_volume_pt_(p, T, &side, &crossed, &fluid);
    double one = 1.0;
    switch (quantity) {
        case kPnTpfVolume:
            return v;
        case kPnTpfCp:
            return tpf_cp_(&v, T, &fluid);
        case kPnTpfEnthalpy:
            return tpf_enthalpy_(&v, T, &fluid);
        case kPnTpfEntropy:
            return tpf_entropy_(&v, T, &fluid);
        case kPnTpfViscosity:
            return tpf_viscosity_(p, &v, T, &one, &fluid);
        case kPnTpfConductivity:
            return tpf_conductivity_(p, &v, T, &one, &fluid);
        case kPnTpfDpdt:
            return tpf_dpdt_(&v, T, &fluid);
        case kPnTpfDpdv:
            return tpf_dpdv_(&v, T, &fluid);
        case kPnTpfCv:
            return tpf_cv_(&v, T, &fluid);
        case kPnTpfDvdt:
            return -tpf_dpdt_(&v, T, &fluid) / tpf_dpdv_(&v, T, &fluid);
        case kPnTpfDhdp:
            return v - *T * (-tpf_dpdt_(&v, T, &fluid) / tpf_dpdv_(&v, T, &fluid));
    }
    return 0.0;
}

int sag_register_tpf_gas_(const char* name, int gas_index, const char* submodel, int instance, int database_code,
                          int model_code, int* fluid_index) {
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    int n = 0;
    int codes[3] = {0, 0, 0};
    double fractions[3] = {0.0, 0.0, 0.0};
    tpf_blend_composition_(database_code, &n, codes, fractions);
    int index = 0;
    const int d = tpf_register_fluid_(database_code, model_code, n, codes, fractions, gas_index, instance, &index);
    if (fluid_index != nullptr) *fluid_index = index;
    void* aux = nullptr;
    double temperature = 273.15;
    int initial_state = 1, definition = 1, kind = 1;
    const int e = tpf_define_fluid_entry_(&index, &aux, &temperature, &initial_state, &definition, &kind);
    // A fluid whose set-up failed may lack its model and slots: its reference state cannot
    // be evaluated. It stays registered, as every failed two-phase registration does.
    if (d == 2) return 2;

    int mode = 0;
    double t_ref = 0.0, p_ref = 0.0, h_ref = 0.0, s_ref = 0.0;
    tpf_reference_state_(database_code, model_code, &mode, &t_ref, &p_ref, &h_ref, &s_ref);
    double t_kelvin = t_ref + 273.15, h_ideal = 0.0, s_ideal = 0.0;
    tpf_set_reference_(&t_kelvin, &p_ref, &h_ref, &s_ref, &h_ideal, &s_ideal, &mode, &index);
    const int status = std::max(d, e);
    if (status == 2) return 2;

    const TpfFluid* fluid = tpf_fluid_instance(system, index);
    PnGas* gas = sag_register_blank_gas_(gas_index, submodel, instance, kPnTpfGas);
    if (name != nullptr) std::snprintf(gas->name, sizeof gas->name, "%s", name);
    gas->c8 = 0.0;
    gas->acentric_factor = 0.0;
    gas->tpf_index = index;
    // r is the fluid's, so that Z tends to 1 at low pressure; M follows from this library's
    // gas constant and differs slightly from the fluid's molar mass.
    *gas->specific_gas_constant = fluid->specific_gas_constant;
    *gas->molar_mass = kPnUniversalGasConstant / fluid->specific_gas_constant;
    gas->eos_tmin = fluid->t_min;
    gas->eos_tmax = fluid->t_max;
    VexFprintf(stdout, "\nEoS validity domain for PN (TPF properties) gas %d: [Tmin = %.3f K ; Tmax = %.3f K].\n",
               gas_index, gas->eos_tmin, gas->eos_tmax);
    return status;
}
