// Property laws of the liquid library on a ThhNode, and their entry points by (p, T,
// index), by (p, T, index, x, xu) and by node handle (all arguments by address).
#pragma once

#include "fluids/thh/thh_nodes.h"

// ---- densities, fractions, specific heat, entropy ------------------------------------------
double tfrhonode(ThhNode* node);
double tfvsnode(ThhNode* node);
// tfupdatenodecache calls tfrholiqnode, tfrhogasnode, tfrhovapnode and tfreleasednode, and then
// tfrhonode and tfhnode. It stores each result in its cache slot and marks it valid before the
// next call, so every later law in that order runs after the earlier slots for the same state are
// stored.
double tfrholiqnode(ThhNode* node);
double tfrhomix(ThhNode* node, double rho_l);
double tfrhogasnode(ThhNode* node);
double tfrhovapnode(ThhNode* node);
double tfpsatnode(ThhNode* node);
double tfreleasednode(ThhNode* node);
double tfdreleaseddpnode(ThhNode* node);
double tfdreleaseddxnode(ThhNode* node);
// UpdateNode uses this result as the share of the dissolved gas, x − xu, that is added to xu. It
// does so for kind-1 nodes of aeration 3 when xu is below x and pvaph is above p.
double tfvapfracnode(ThhNode* node);
double tfdvapfracdpnode(ThhNode* node);
double tfdvapfracdtnode(ThhNode* node, double* dpvaphdt);
double tfdpvaphdt(ThhNode* node);
// Node setup stores this result in xu_own, or in the caller's xu for aeration 3. tfinittempnodex
// skips the call and takes 0 when x is 0, node_xueq is null and cavitation_model is not 3. A law
// that could give a nonzero value there would need that shortcut changed too.
double tfxueqnode(ThhNode* node);
double tfxudyn(ThhNode* node, double a, double b);
// Registration with aeropt 2 or 3 evaluates this at the initial state. It raises status to 1 when
// the result exceeds 0.1.
double tfgasvolfrac(ThhNode* node);
double tfcpnode(ThhNode* node);
double tfcpmix(ThhNode* node, double cp_l);
double tfsnode(ThhNode* node);
double tfsmix(ThhNode* node, double s_l);
double tfsliqnode(ThhNode* node);
double tfsvapnode(ThhNode* node);
double tfhgasnode(ThhNode* node);
void tfgasvapourdata(ThhNode* node, double* rho, double* out0, double* out1, double* out2, double* out3, double* out4,
                     double* out5, double* out6, double* out7, double* out8, double* out9);
double tfgammasplinenode(ThhNode* node);

double tfrhopti_(double* p, double* T, int* index);
double tfvspti_(double* p, double* T, int* index);
double tfrholiqpti_(double* p, double* T, int* index);
double tfrhogaspti_(double* p, double* T, int* index);
double tfreleasedpti_(double* p, double* T, int* index);
double tfvapfracpti_(double* p, double* T, int* index);
double tfcppti_(double* p, double* T, int* index);
double tfcppti(double* p, double* T, int* index);
double tfspti_(double* p, double* T, int* index);
double tfrhoptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfvsptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfcpptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfsptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfrhond_(double* handle);
double tfvsnd_(double* handle);
double tfcpnd_(double* handle);
double tfsnd_(double* handle);
double tfpsatnd_(double* handle);
double tfreleasednd_(double* handle);
double tfdreleaseddpnd_(double* handle);
double tfxueqnd_(double* handle);
double tfxudynnd_(double* handle, double* a, double* b);
double tfcpmixpti_(double* p, double* T, int* index, double cp_l);
double tfsmixpti_(double* p, double* T, int* index, double s_l);
double tfrhostd_(int* index);
double tfinitsref_(int* index);
double tfdvsdppti_(double* p, double* T, int* index);
double tfdvsdtpti_(double* p, double* T, int* index);
// TemperatureRule calls this for thh_mode 2 when it has no node. It passes the target pressure and
// a start point (p0, T0): pref_energy and ambt when inittemp is 1, otherwise the caller's initial
// pressure and temperature.
double tfisentropicspline(double* p, double* p0, double* T0, int* index);
double tfisentropicresidual(double* T);

// ---- Tait family ----------------------------------------------------------------------------
double tfrhotait(ThhNode* node);
double tfvstait(ThhNode* node);
double tfbulktait(ThhNode* node);
double tfdrhodptait(ThhNode* node);
double tfdrhodttait(ThhNode* node);
double tfd2rhodt2tait(ThhNode* node);
double tfcppresscorrtait(ThhNode* node);
double tfcptait(ThhNode* node);
double tfalphatait(ThhNode* node);
double tfgammatait(ThhNode* node);
double tfhtait(ThhNode* node);
double tfstait(ThhNode* node);

// ---- transport ------------------------------------------------------------------------------
double tfmunode(ThhNode* node);
double tfmupti_(double* p, double* T, int* index);
double tfmuptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfmund_(double* handle);
double tfmumix(ThhNode* node, double rho_l, double mu_l);
double tfmumixpti_(double* p, double* T, int* index, double rho_l, double mu_l);
// tfupdatenodecache stores this result and tfmunode's only for nodes of kind 3. For other kinds
// those two slots stay invalid after each refresh.
double tfnueval(ThhNode* node);
double tfnunode(ThhNode* node);
double tfnupti_(double* p, double* T, int* index);
double tfnuptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfnund_(double* handle);
double tfnustd_(int* index);
double tflamnode(ThhNode* node);
double tflampti_(double* p, double* T, int* index);
double tflampti(double* p, double* T, int* index);
double tflamptxi_(double* p, double* T, int* index, double* x, double* xu);
double tflamnd_(double* handle);
double tflammix(ThhNode* node, double lambda_l);
double tflammixpti_(double* p, double* T, int* index, double lambda_l);
double tfdiffnode(ThhNode* node);
double tfdiffpti_(double* p, double* T, int* index);
double tfdiffpti(double* p, double* T, int* index);
double tfdiffptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfdiffnd_(double* handle);

// ---- compressibility, expansion, specific-heat ratio ----------------------------------------
double tfbulkfnode(ThhNode* node);
double tfbulkfpti_(double* p, double* T, int* index);
double tfbulkfptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfbulkfnd_(double* handle);
double tfbulkmix(ThhNode* node, double rho_l, double bulk_l);
double tfbulkmixpti_(double* p, double* T, int* index, double rho_l, double bulk_l);
double tfbulknode(ThhNode* node);
double tfbulkpti_(double* p, double* T, int* index);
double tfbulkptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfbulknd_(double* handle);
double tfbulkliqnode(ThhNode* node);
double tfbulkliqpti_(double* p, double* T, int* index);
double tfbulkliqstd_(int* index);
double tfalphanode(ThhNode* node);
double tfalphapti_(double* p, double* T, int* index);
double tfalphapti(double* p, double* T, int* index);
double tfalphaptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfalphand_(double* handle);
double tfalphaliqnode(ThhNode* node);
double tfalphamix(ThhNode* node, double rho_l, double alpha_l);
double tfalphamixpti_(double* p, double* T, int* index, double rho_l, double alpha_l);
double tfgammacalc(ThhNode* node, double* bulk);
double tfgammanode(ThhNode* node);
double tfgammapti_(double* p, double* T, int* index);
double tfgammaptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfgammand_(double* handle);
double tfbulksnode(ThhNode* node);
double tfbulkspti_(double* p, double* T, int* index);
double tfbulksptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfbulksnd_(double* handle);
double tfbulksfnode(ThhNode* node);
double tfbulksfpti_(double* p, double* T, int* index);
double tfbulksfptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfbulksfnd_(double* handle);
double tfsoundnode(ThhNode* node);
double tfsoundpti_(double* p, double* T, int* index);
double tfsoundptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfsoundnd_(double* handle);
int tfcreate_gamma_spline_(int* index);

// ---- enthalpy, void fraction, composition rates ---------------------------------------------
double tfhnode(ThhNode* node);
double tfhpti_(double* p, double* T, int* index);
double tfhpti(double* p, double* T, int* index);
double tfhptxi_(double* p, double* T, int* index, double* x, double* xu);
double tfhnd_(double* handle);
double tfhliqnode(ThhNode* node);
double tfhmix(ThhNode* node, double h_l);
double tfhmixpti_(double* p, double* T, int* index, double h_l);
double tfhvapnode(ThhNode* node);
double tfinithref_(int* index);
double tfvoidnode(ThhNode* node);
double tfvoidnd_(double* handle);
double tfrhovappti_(double* p, double* T, int* index);
double tfrhomixpti_(double* p, double* T, int* index, double rho_l);
double tfdrhodtxnode(ThhNode* node);
double tfdrhodtxnd_(double* handle);
double tfdhdtxnode(ThhNode* node);
double tfdhdtxnd_(double* handle);

// ---- free air (cavitation model 1) ----------------------------------------------------------
double tfrhoairnode(ThhNode* node);
double tfrhovapfanode(ThhNode* node);
double tfairvolfrac(ThhNode* node);
double tfrhofa(ThhNode* node, double rho_l);
double tfbulkfa(ThhNode* node, double rho_l, double bulk_l);
double tfbulkrelfa(ThhNode* node);
double tfmufa(ThhNode* node, double rho_l, double mu_l);
double tfalphafa(ThhNode* node, double rho_l, double alpha_l);
double tflamfa(ThhNode* node, double lambda_l);
double tfcpfa(ThhNode* node, double cp_l);
double tfhfa(ThhNode* node, double h_l);
double tfsfa(ThhNode* node, double s_l);
double tfvoidfa(ThhNode* node);
double tfisencorrfa(ThhNode* node);
double tfdvdtxfa(ThhNode* node);
double tfdhdtxfa(ThhNode* node);
double tfdefinefreeair(int index, int cavitation_model, double ambt, double pvaph, double pvapl,
                       double vapour_molar_mass, double gas_viscosity, double vapour_viscosity, double gas_content,
                       double n, double gas_density);

// ---- isentropic temperature -----------------------------------------------------------------
double tfisentropictnode(ThhNode* node);
// tfregisternode2 keeps the larger of this return and its status, then copies
// node->isentropic_spline to the twin. UpdateNode sets isentropic_spline to -1 before the call.
// Both callers fetch the node again by handle after it, instead of keeping the old pointer.
int tfcreate_isentropic_temp_node_(ThhNode* node);
int tfcreate_isentropic_temp_spline_(int* index);

// ---- shared pieces of the laws --------------------------------------------------------------
// Pressure guard of the mixture rules: a pressure at or below zero is set to zero in the
// caller's variable with a drastic step reduction requested. Returns the pressure.
double thh_guard_pressure(ThhNode* node);
// Positivity rule: the value goes to DiscMax with 0 and the branch state; true when the
// law fails (branch -1). A positive value on branch 0 changes nothing at any evaluation
// flag, so it returns at once.
bool thh_not_positive_slow(double value, int32_t* state);
// The shortcut needs both tests. A positive value on any branch other than 0, or a value at or
// below 0, goes to thh_not_positive_slow. NaN goes there too, because it fails value > 0.
inline bool thh_not_positive(double value, int32_t* state) {
    if (value > 0 && *state == 0) return false;
    return thh_not_positive_slow(value, state);
}
// Runs a law with `cavitation_model` taken as 0 for the call.
template <class Law>
double thh_liquid_only(ThhNode* node, Law law) {
    // cavitation_model lives on the shared th_fluid, not on the node, so every node of that fluid
    // sees 0 while law runs. The saved value is put back only after the result is taken. When
    // calls nest, the inner call saves and restores 0, and the outer call restores the fluid's own
    // model.
    th_fluid* fluid = node->fluid;
    const int32_t saved = fluid->cavitation_model;
    fluid->cavitation_model = 0;
    const double value = law(node);
    fluid->cavitation_model = saved;
    return value;
}

// A law on a temporary node at (p, T, index), kept out of line so that the direct ways of
// the entry points do not pay for the node's frame.
template <double (*Law)(ThhNode*)>
[[gnu::noinline]] double thh_by_node(double* p, double* T, int* index) {
    // The node lives on this frame, so the law must not keep it after returning. The node's p and
    // T point at the caller's variables. Any write the law makes through node->p, as
    // thh_guard_pressure does, changes the caller's p.
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return Law(&node);
}

// Entry points by (p, T, index), by (p, T, index, x, xu) and by node handle of a node law.
#define THH_PTI(name, law)                          \
    double name(double* p, double* T, int* index) { \
        ThhNode node;                               \
        tfinittempnode(&node, p, T, index);         \
        return law(&node);                          \
    }
// With a null x, tfinittempnodex uses the fluid's gas_mass_fraction_ref. With a null xu it uses
// the node's own xu, set to the equilibrium unless the tfinittempnodex shortcut leaves it at 0.
// THH_PTI above is the same case with both x and xu null.
#define THH_PTXI(name, law)                                                \
    double name(double* p, double* T, int* index, double* x, double* xu) { \
        ThhNode node;                                                      \
        tfinittempnodex(&node, p, T, index, x, xu);                        \
        return law(&node);                                                 \
    }
// NodeIndex and tfgetnode check the handle and stop the run on a fraction, NaN or an index outside
// the table. The law runs on the registered node itself, so it sees that node's bound p, T, x, xu
// and cache, not a temporary copy.
#define THH_ND(name, law) \
    double name(double* handle) { return law(tfgetnodend_(handle)); }
