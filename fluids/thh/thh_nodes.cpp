/*
 * Keeps every thermal-hydraulic node in one growable array held in the system's "THH_Nodes"
 * property slot; callers address a node by its index, carried as a double handle. Registration
 * creates each node with a twin at the next index. It points p, T, x and xu at the caller's
 * variables or at the node's own storage, depending on the fluid's aeration, and sets the start
 * temperature. Each later update rebinds those pointers (to the twin during a Jacobian), applies
 * the fluid's temperature rule and refreshes a property cache keyed on the last p, T, x and xu.
 * Growing the array can move it, so a ThhNode pointer lasts only until the next creation.
 */
#include "fluids/thh/thh_nodes.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "fluids/thh/thh_definition.h"
#include "fluids/thh/thh_laws.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "tables/splines/grid_spline_eval.h"

namespace {

// Holds the slot index found by name on first use. ReleaseGlobalThhNodes puts it back to -1, so
// the next TableCell looks the name up again.
int g_thh_node_slot = -1;

// Returns null only when the system has no property slots. A non-null cell may still hold a null
// table until InitGlobalThhNodesIfNecessary runs.
void** TableCell() {
    void** slots = GetPropertySlots();
    if (slots == nullptr) return nullptr;
    if (g_thh_node_slot < 0) g_thh_node_slot = VexGetPropertyIndex("THH_Nodes");
    return &slots[g_thh_node_slot];
}

// Registration accepts only pressures above 0, so a cached pressure of -1 never matches a live
// node. The next tfupdatenodecache therefore recomputes every slot.
void ResetCache(ThhNode* node) {
    for (int& flag : node->valid) flag = 0;
    node->cache_p = -1.0;
    node->cache_T = -1000.0;
    node->cache_x = -1.0;
    node->cache_xu = -1.0;
}

// Whether the node's x and xu point at its own storage (they must follow a moved array).
void Relink(ThhNode* node) {
    if (node->fluid == nullptr) return;
    if (node->kind == 2 || node->fluid->aeration == 1) {
        node->x = &node->x_own;
        node->xu = &node->xu_own;
    } else if (node->fluid->aeration == 2) {
        node->xu = &node->xu_own;
    }
}

// p_own and T_own keep the initial state that TemperatureRule later uses as p_init and T_init,
// while p and T follow the caller's variables. Without a submodel, submodel and instance keep the
// zeros from creation.
void SetupRegistered(ThhNode* node, double* p, double* T, int index, th_fluid* fluid, int kind, const char* submodel,
                     int instance) {
    node->fluid_index = index;
    node->fluid = fluid;
    node->p_own = *p;
    node->T_own = *T;
    node->p = p;
    node->T = T;
    node->kind = kind;
    if (submodel != nullptr) {
        std::strncpy(node->submodel, submodel, sizeof node->submodel - 1);
        node->submodel[sizeof node->submodel - 1] = '\0';
        node->instance = instance;
    }
}

// Chooses the temperature by thh_mode. Mode 2 follows the isentropic spline, modes 3 and 5 hold
// the start temperature, and mode 4 uses a quadratic in the offset from pref_energy. For example,
// dp = 1e6 gives T0 + 0.141 − 0.000198 = T0 + 0.140802. Any other mode returns T unchanged.
double TemperatureRule(th_fluid* fluid, double p, double T, double T_init, double p_init, ThhNode* node) {
    const double pref = fluid->pref_energy;
    switch (fluid->thh_mode) {
        case 2:
            if (node != nullptr) return tfisentropictnode(node);
            {
                // The index is fluid's position in registry->fluids, so fluid must point into that
                // array.
                int index = static_cast<int>(fluid - thh_registry()->fluids);
                double pp = p;
                if (fluid->inittemp == 1) {
                    double p0 = pref, T0 = fluid->ambt;
                    return tfisentropicspline(&pp, &p0, &T0, &index);
                }
                return tfisentropicspline(&pp, &p_init, &T_init, &index);
            }
        case 3:
        case 5:
            return fluid->inittemp == 1 ? fluid->ambt : T_init;
        case 4: {
            const double dp = p - pref;
            const double T0 = fluid->inittemp == 1 ? fluid->ambt : T_init;
            return T0 + 1.41e-7 * dp - 1.98e-16 * dp * dp;
        }
        default:
            return T;
    }
}

}  // namespace

// The first call registers the release handler, then stores a zeroed table (count 0, nodes null).
// It returns the slot index, and stops the run when the system has no slots.
int InitGlobalThhNodesIfNecessary() {
    void** cell = TableCell();
    if (cell == nullptr) thh_stop();
    if (*cell == nullptr) {
        VexInstallAtEndData(ReleaseGlobalThhNodes, cell);
        auto* table = static_cast<ThhNodeTable*>(VexCalloc(1, sizeof(ThhNodeTable)));
        if (table == nullptr) thh_alloc_failure("InitGlobalThhNodesIfNecessary");
        *cell = table;
    }
    return g_thh_node_slot;
}

ThhNodeTable* thh_node_table() {
    void** cell = TableCell();
    return cell != nullptr ? static_cast<ThhNodeTable*>(*cell) : nullptr;
}

// Grows the array by exactly one node per call, so handles are assigned in order 0, 1, 2 and so
// on. Every pointer returned earlier, including one from this function, may now point at freed
// memory.
void tfcreatethhnode(ThhNode** node, int* handle) {
    InitGlobalThhNodesIfNecessary();
    ThhNodeTable* table = thh_node_table();
    auto* grown =
        static_cast<ThhNode*>(VexRealloc(table->nodes, sizeof(ThhNode) * (static_cast<std::size_t>(table->count) + 1)));
    if (grown == nullptr) thh_alloc_failure("tfcreatethhnode");
    table->nodes = grown;
    table->count++;
    // Existing nodes are re-aimed at their moved own storage before the new node exists.
    for (int i = 0; i < table->count - 1; ++i) Relink(&table->nodes[i]);
    ThhNode* created = &table->nodes[table->count - 1];
    std::memset(created, 0, sizeof(ThhNode));
    // After the memset, -1 marks "none" for the spline, xu_init and fluid, and p, T, x and xu stay
    // null until a setup function binds them.
    created->isentropic_spline = -1;
    created->xu_init = -1;
    created->fluid_index = -1;
    ResetCache(created);
    *handle = table->count - 1;
    *node = created;
}

namespace {

// A handle arrives as a double: only a whole number the int range holds (with room for the
// twin) can name a node. Converting any other would be undefined, and truncating a fraction
// would name a node the caller never had.
int NodeIndex(double handle) {
    // NaN fails both range comparisons, so it also stops the run here. An integer that passes
    // still has to pass tfgetnode's check against the table count.
    if (!(handle >= static_cast<double>(INT_MIN) && handle < static_cast<double>(INT_MAX)) ||
        handle != std::trunc(handle)) {
        VexFprintf(stderr, "\nThermal-hydraulic node %g does not exist.\n", handle);
        thh_stop();
    }
    return static_cast<int>(handle);
}

}  // namespace

// Valid handles run from 0 to count − 1. The returned pointer holds only until the next
// tfcreatethhnode.
ThhNode* tfgetnode(int handle) {
    ThhNodeTable* table = thh_node_table();
    if (table == nullptr || handle < 0 || handle >= table->count) {
        VexFprintf(stderr, "\nThermal-hydraulic node %d does not exist.\n", handle);
        thh_stop();
    }
    return &table->nodes[handle];
}

ThhNode* tfgetnodend_(double* handle) { return tfgetnode(NodeIndex(*handle)); }

// Fluid pointers are recomputed from fluid_index, so a node keeps its fluid by index. An index of
// -1 or above registry->highest leaves fluid null, which tfreinitalltemperatures and
// ReleaseGlobalThhNodes skip.
void tfrebindnodes() {
    ThhNodeTable* table = thh_node_table();
    ThhFluidRegistry* registry = thh_registry();
    if (table == nullptr || registry == nullptr) return;
    for (int i = 0; i < table->count; ++i) {
        ThhNode* node = &table->nodes[i];
        const int index = node->fluid_index;
        node->fluid = index >= 0 && index <= registry->highest ? &registry->fluids[index] : nullptr;
    }
}

// Returns the node's own xu. That holds the equilibrium fraction, or 0 when tfinittempnodex skips
// computing it.
double* tfinittempnode(ThhNode* node, double* p, double* T, int* index) {
    tfinittempnodex(node, p, T, index, nullptr, nullptr);
    return &node->xu_own;
}

// Builds a kind-2 node for one evaluation. The equilibrium call comes last because tfxueqnode
// reads the fluid, p, T and x set above it.
void tfinittempnodex(ThhNode* node, double* p, double* T, int* index, double* x, double* xu) {
    th_fluid* fluid = thh_fluid_for_call(index);
    node->user_data = nullptr;
    node->fluid_index = *index;
    node->fluid = fluid;
    node->kind = 2;
    node->isentropic_spline = -1;
    node->xu_init = -1;
    node->submodel[0] = '\0';
    node->instance = -1;
    node->dp = node->dT = node->dx = node->dxu = nullptr;
    ResetCache(node);
    node->p_own = *p;
    node->T_own = *T;
    node->p = p;
    node->T = T;
    // x_own gets the reference fraction even when the caller supplies x. A later Relink of this
    // kind-2 node to x_own then reads that value.
    node->x_own = fluid->gas_mass_fraction_ref;
    node->x = x != nullptr ? x : &node->x_own;
    node->xu_own = 0.0;
    node->xu = &node->xu_own;
    if (xu != nullptr)
        node->xu = xu;
    else if (*node->x != 0.0 || fluid->node_xueq != nullptr || fluid->cavitation_model == 3)
        node->xu_own = tfxueqnode(node);
    // Otherwise the equilibrium is a finite fraction of x = 0: exactly 0, and the liquids of
    // moist air pay nothing for it.
}

// Only fluids with user_kind 0 and aeration 1 to 3 are cached. The key is p and T, plus x from
// aeration 2, plus xu at aeration 3. For example, an aeration-2 node whose x changes from 0.001 to
// 0.002 at the same p and T is recomputed, but a change in xu alone is not.
void tfupdatenodecache(ThhNode* node) {
    th_fluid* fluid = node->fluid;
    const int aeration = fluid->aeration;
    if (fluid->user_kind != 0 || aeration < 1 || aeration > 3) return;
    const double p = *node->p, T = *node->T;
    const double x = aeration >= 2 ? *node->x : 0.0;
    const double xu = aeration == 3 ? *node->xu : 0.0;
    if (p == node->cache_p && T == node->cache_T && (aeration < 2 || x == node->cache_x) &&
        (aeration < 3 || xu == node->cache_xu))
        return;
    // All flags are cleared first, so a slot counts as valid only once it is stored at the new
    // state.
    for (int& flag : node->valid) flag = 0;
    auto store = [node](int slot, double value) {
        node->value[slot] = value;
        node->valid[slot] = 1;
    };
    store(kThhCacheRhoLiq, tfrholiqnode(node));
    store(kThhCacheRhoGas, tfrhogasnode(node));
    store(kThhCacheRhoVap, tfrhovapnode(node));
    store(kThhCacheReleased, tfreleasednode(node));
    store(kThhCacheRho, tfrhonode(node));
    store(kThhCacheH, tfhnode(node));
    if (node->kind == 3) {
        store(kThhCacheMu, tfmunode(node));
        store(kThhCacheNu, tfnueval(node));
    }
    // The key is written only after every slot is stored, so a state is marked cached only once
    // its slots are all filled.
    node->cache_p = p;
    node->cache_T = T;
    if (aeration >= 2) node->cache_x = x;
    if (aeration == 3) node->cache_xu = xu;
}

// status uses 0 for success, 1 for a warning and 2 for failure. It is only raised, and a call that
// finds it already at 2 does nothing. The handle returned is the first node; its twin is always
// handle + 1, which tfupdatenode relies on.
void tfregisternode2(double* p, double* T, double* x, double* xu, int* index, int kind, double* handle, int* aeropt,
                     int* xu_init, int* status, char* submodel, int instance) {
    if (*status == 2) return;
    InitGlobalThhNodesIfNecessary();
    tfcheckfluid(index);
    if (*p <= 0) {
        VexFprintf(stderr, "\nInitial pressure must be greater than 0 [barA].\n");
        *status = 2;
        return;
    }
    // T is in degrees Celsius, so it must stay above minus kThhKelvin.
    if (*T <= -kThhKelvin) {
        VexFprintf(stderr, "\nInitial temperature must be greater than %g [degC].\n", -kThhKelvin);
        *status = 2;
        return;
    }
    ThhNode* node;
    int h;
    tfcreatethhnode(&node, &h);
    ThhNode* twin;
    int h2;
    // With no other creation in between, h2 is h + 1.
    tfcreatethhnode(&twin, &h2);
    node = tfgetnode(h);  // the second creation may have moved the first
    th_fluid* fluid = &thh_registry()->fluids[*index];
    *handle = h;
    const bool named = submodel != nullptr && submodel[0] != '\0';
    SetupRegistered(node, p, T, *index, fluid, kind, named ? submodel : nullptr, instance);
    SetupRegistered(twin, p, T, *index, fluid, kind, named ? submodel : nullptr, instance);

    // aeropt -1 takes the fluid's setting. A higher option on an aeration-1 fluid falls back to 1.
    // For example, aeropt 3 with aeration 1 continues, while aeropt 2 with aeration 3 stops the
    // run.
    int option = *aeropt == -1 ? fluid->aeration : *aeropt;
    if (option > 1 && fluid->aeration == 1) {
        option = 1;
    } else if (option != fluid->aeration) {
        if (named)
            VexFprintf(stderr,
                       "Your fluid properties settings were not properly propagated to submodel %s instance %d.\n "
                       "Please recompile your system.\n",
                       submodel, instance);
        else
            VexFprintf(stderr,
                       "Your fluid properties settings were not properly propagated.\nPlease recompile your system.\n");
        thh_stop();
    }
    // Pointer binding follows the fluid's aeration, not the requested option.
    switch (fluid->aeration) {
        case 2:
            // x is a mass fraction from 0 to 1; the message gives the same range in mg/kg.
            if (*x < 0 || *x > 1) {
                VexFprintf(stderr, "\nTotal gas mass fraction must be in range [0; 1e+6] mg/kg.\n");
                *status = 2;
                return;
            }
            // Both nodes share the caller's x and keep xu in their own storage. The equilibrium is
            // computed once on the node and copied to the twin.
            for (ThhNode* n : {node, twin}) {
                n->x = x;
                n->xu = &n->xu_own;
            }
            node->xu_own = tfxueqnode(node);
            twin->xu_own = node->xu_own;
            break;
        case 3:
            if (*x < 0 || *x > 1) {
                VexFprintf(stderr, "\nTotal gas mass fraction must be in range [0; 1e+6] mg/kg.\n");
                *status = 2;
                return;
            }
            node->x = twin->x = x;
            node->xu = twin->xu = xu;
            // When initialising with xu_init 1, the caller's xu is overwritten with the
            // equilibrium. With xu_init 2, the caller's xu must lie in [0, 1] and not exceed x.
            if (initnec() && *xu_init == 1) {
                node->xu = &node->xu_own;  // the equilibrium is computed before xu is known
                *xu = tfxueqnode(node);
                node->xu = xu;
            }
            if (*xu_init == 2) {
                if (*xu < 0 || *xu > 1) {
                    VexFprintf(stderr, "\nInitial undissolved gas mass fraction must be in range [0; 1e+6] mg/kg.\n");
                    *status = 2;
                    return;
                }
                if (*xu > *x) {
                    VexFprintf(stderr,
                               "\nInitial undissolved gas mass fraction cannot be greater than total gas mass "
                               "fraction.\n");
                    *status = 2;
                    return;
                }
            }
            node->xu_init = twin->xu_init = *xu_init;
            break;
        // Aeration 1 fixes x at the fluid's reference fraction in each node's own storage.
        case 1:
            for (ThhNode* n : {node, twin}) {
                n->x_own = fluid->gas_mass_fraction_ref;
                n->x = &n->x_own;
                n->xu = &n->xu_own;
            }
            node->xu_own = tfxueqnode(node);
            twin->xu_own = node->xu_own;
            break;
        default:
            VexFprintf(stderr, "tfregisternode2 has been called with an invalid value of aeropt\nthis should not happen.");
            VexFprintf(stderr, "\nFatal error in submodel %s instance %d.\n", named ? submodel : "", instance);
            VexFprintf(stderr, "Terminating the program.\n");
            thh_stop();
    }
    if (kind == 0 || kind == 3) {
        if (fluid->aeration == 2) SetErrorTestMode(x, 1);
        if (fluid->aeration == 3) {
            SetErrorTestMode(x, 1);
            SetErrorTestMode(xu, 1);
        }
    }
    // This tests *aeropt, not the resolved option, so a call with aeropt -1 never gives this
    // warning.
    if ((*aeropt == 2 || *aeropt == 3) && tfgasvolfrac(node) > 0.1) {
        VexFprintf(stderr, "\nInitial total gas mass fraction is very high.\n");
        if (*status < 1) *status = 1;
    }
    // Kind 1 always builds the spline, kinds 0 and 3 only while initialising, and kind 2 never.
    const bool init_now = kind == 1 || ((kind == 0 || kind == 3) && initnec());
    if (init_now) {
        const int built = tfcreate_isentropic_temp_node_(node);
        if (built > *status) *status = built;
        twin->isentropic_spline = node->isentropic_spline;
    }
    // Mode 1 keeps T as an enabled state for kinds 0 and 3. Modes 2 to 5 first set T to ambt when
    // inittemp is 1, then disable it. Any other mode fails with status 2.
    const int mode = tfgetmode(index);
    if (mode == 1) {
        if (kind == 0 || kind == 3) tfenabletemperature(T);
    } else if (mode >= 2 && mode <= 5) {
        if (fluid->inittemp == 1) *T = fluid->ambt;
        if (kind == 0 || kind == 3) tfdisabletemperature(T);
    } else {
        *status = 2;
        return;
    }
    // This runs after the mode step, so the rule starts from the possibly reset T.
    if (init_now) {
        tfupdatenodetemperature(node);
        tfupdatenodetemperature(twin);
    }
    tfupdatenodecache(node);
    tfupdatenodecache(twin);
}

// An empty submodel counts as unnamed, so nothing is copied and messages show no submodel.
void tfregisternode(double* p, double* T, double* x, double* xu, int* index, int kind, double* handle, int* aeropt,
                    int* xu_init, int* status) {
    char empty[1] = "";
    tfregisternode2(p, T, x, xu, index, kind, handle, aeropt, xu_init, status, empty, 0);
}

namespace {

// On the first call of a run that does not initialise, kinds 0 and 3 take the current p and T as
// their new initial state and rebuild the spline. The node is fetched again afterwards. The
// pointers and fluid are rebound on every call, because the caller's variables may be different
// ones each time.
double UpdateNode(double* p, double* T, double* x, double* xu, int h) {
    ThhNode* node = tfgetnode(h);
    if (IsFirstCall() == 1 && initnec() == 0 && (node->kind == 0 || node->kind == 3)) {
        node->p_own = *p;
        node->T_own = *T;
        node->isentropic_spline = -1;
        tfcreate_isentropic_temp_node_(node);
        node = tfgetnode(h);
    }
    ThhFluidRegistry* registry = thh_registry();
    node->T = T;
    node->p = p;
    node->fluid = &registry->fluids[node->fluid_index];
    th_fluid* fluid = node->fluid;
    const int aeration = fluid->aeration;
    if (aeration == 2 || aeration == 3) node->x = x;
    if (aeration == 3 && node->kind == 1) {
        if (node->xu_init == 1) {
            node->xu = &node->xu_own;
            *xu = tfxueqnode(node);
        }
        if (fluid->cavitation_model == 3) tfupdatepvap(T, &node->fluid_index);
        // For example, x = 0.01, xu = 0.004 and a vapour fraction of 0.5 give xu = 0.004 + 0.006 ×
        // 0.5 = 0.007. xu is bound to the caller's variable first, so the law reads its current
        // value.
        if (*xu < *x && fluid->pvaph > *p) {
            node->xu = xu;
            *xu += (*x - *xu) * tfvapfracnode(node);
        }
    }
    if (aeration == 3) node->xu = xu;
    tfupdatenodetemperature(node);
    tfupdatenodecache(node);
    // The equilibrium is recomputed after the temperature rule and the cache refresh, so it uses
    // the updated T. Every path refreshes xu_own when aeration is not 3; the user_kind test only
    // matters for aeration 3.
    if (fluid->user_kind == 0) {
        if (aeration != 3)
            node->xu_own = tfxueqnode(node);
        else if (node->kind == 1 && node->xu_init == 1)
            *xu = tfxueqnode(node);
    } else if (aeration != 3) {
        node->xu_own = tfxueqnode(node);
    }
    // Returns the index actually updated, which is h + 1 when the twin was used.
    return static_cast<double>(h);
}

}  // namespace

// While a Jacobian is in progress the twin at h + 1 is updated instead, so the base node's
// pointers, temperature and cache stay as they were.
double tfupdatenode(double* p, double* T, double* x, double* xu, double* handle) {
    int h = NodeIndex(*handle);
    if (IsJacobianInProgress() == 1) h += 1;
    return UpdateNode(p, T, x, xu, h);
}

double tfupdatenodedirect(double* p, double* T, double* x, double* xu, double* handle) {
    return UpdateNode(p, T, x, xu, NodeIndex(*handle));
}

// Binds the derivative outputs written by tfsetdpnode and the others. x and dx are bound only for
// aeration 2 and 3, and xu and dxu only for aeration 3. Otherwise dx and dxu keep their earlier
// values, null for a node that has never been bound.
void tfsetnodepointers(double* handle, double* p, double* T, double* x, double* xu, double* dp, double* dT, double* dx,
                       double* dxu) {
    ThhNode* node = tfgetnodend_(handle);
    node->dp = dp;
    node->p = p;
    node->T = T;
    node->dT = dT;
    node->fluid = &thh_registry()->fluids[node->fluid_index];
    const int aeration = node->fluid->aeration;
    if (aeration == 2 || aeration == 3) {
        node->x = x;
        node->dx = dx;
    }
    if (aeration == 3) {
        node->xu = xu;
        node->dxu = dxu;
    }
    tfupdatenodecache(node);
}

// The handles are not returned; the two nodes take the next two indices in the table. Each node is
// set up before the next creation can move the array.
void tfcreatenodepair(double* p, double* T, int* index) {
    if (IsFirstCall() != 1) return;
    for (int i = 0; i < 2; ++i) {
        ThhNode* node;
        int h;
        tfcreatethhnode(&node, &h);
        tfinittempnode(node, p, T, index);
    }
}

// A handle_in other than -1 reuses that node and rebinds only p. On the first call a -1 creates a
// temporary node and writes its handle to handle_out. Later calls with -1 read handle_out back, so
// the caller must keep it between calls. The fluid's node_update hook, when set, gives the return
// value; otherwise it is 0.
double tfupdatenodebyhandle(double* p, double* T, int* index, double* handle_in, double* handle_out) {
    ThhNode* node;
    if (*handle_in != -1.0) {
        node = tfgetnodend_(handle_in);
        node->p = p;
        node->fluid = &thh_registry()->fluids[node->fluid_index];
        *handle_out = *handle_in;
    } else if (IsFirstCall() == 1) {
        int h;
        tfcreatethhnode(&node, &h);
        *handle_out = h;
        tfinittempnode(node, p, T, index);
    } else {
        node = tfgetnodend_(handle_out);
        node->p = p;
        node->T = T;
        node->fluid_index = *index;
        node->fluid = thh_fluid_for_call(index);
        if (node->kind == 2) {
            node->xu = &node->xu_own;
            node->xu_own = tfxueqnode(node);
        }
    }
    tfupdatenodecache(node);
    if (node->fluid->node_update != nullptr)
        return node->fluid->node_update(p, T, index, handle_in, handle_out);
    return 0.0;
}

// Writes the rule's result into the caller's T through node->T. The node's p_own and T_own are the
// start point.
void tfupdatenodetemperature(ThhNode* node) {
    th_fluid* fluid = node->fluid;
    *node->T = TemperatureRule(fluid, *node->p, *node->T, node->T_own, node->p_own, node);
}

void tfinittemperature(double* p, double* T, double* p_init, double* T_init, int* index) {
    th_fluid* fluid = thh_fluid_for_call(index);
    *T = TemperatureRule(fluid, *p, *T, *T_init, *p_init, nullptr);
}

// Only modes 2 and 4 after the first call recompute temperatures, and only for kind-2 nodes of
// this fluid. Every node of every fluid gets its cache key reset, so its next update recomputes.
void tfreinitnodetemperatures(int* index) {
    ThhNodeTable* table = thh_node_table();
    if (table == nullptr) return;
    th_fluid* fluid = thh_fluid_for_call(index);
    const bool apply = (fluid->thh_mode == 2 || fluid->thh_mode == 4) && IsFirstCall() == 0;
    for (int i = 0; i < table->count; ++i) {
        ThhNode* node = &table->nodes[i];
        // Nodes carry Pa, as every other node operation takes them.
        if (apply && node->kind == 2 && node->fluid_index == *index)
            tfinittemperature(node->p, node->T, &node->p_own, &node->T_own, index);
        node->cache_p = -1.0;
        node->cache_T = -1000.0;
        node->cache_x = -1.0;
        node->cache_xu = -1.0;
    }
}

// Unlike the per-fluid version, this covers every kind of node with a bound fluid in mode 2 or 4.
void tfreinitalltemperatures() {
    if (IsFirstCall() != 0) return;
    ThhNodeTable* table = thh_node_table();
    if (table == nullptr) return;
    for (int i = 0; i < table->count; ++i) {
        ThhNode* node = &table->nodes[i];
        if (node->fluid == nullptr || (node->fluid->thh_mode != 2 && node->fluid->thh_mode != 4)) continue;
        int index = node->fluid_index;
        tfinittemperature(node->p, node->T, &node->p_own, &node->T_own, &index);
    }
}

void tfenabletemperature(double* T) {
    unsigned on = 1;
    EnableState(T, &on);
}

void tfdisabletemperature(double* T) {
    unsigned off = 0;
    EnableState(T, &off);
}

// Registered when the table is created. Nodes holding user data get the fluid's node_release hook
// with the whole array. Clearing the cell and the slot index lets a later
// InitGlobalThhNodesIfNecessary start a new table.
void ReleaseGlobalThhNodes(int, void* slot) {
    auto** cell = static_cast<void**>(slot);
    auto* table = static_cast<ThhNodeTable*>(*cell);
    if (table != nullptr) {
        for (int i = 0; i < table->count; ++i) {
            ThhNode* node = &table->nodes[i];
            if (node->user_data != nullptr && node->fluid != nullptr && node->fluid->node_release != nullptr)
                node->fluid->node_release(node, table->nodes);
        }
        VexFree(table->nodes);
        VexFree(table);
    }
    *cell = nullptr;
    g_thh_node_slot = -1;
}

double tfgetcachepnd_(double* handle) { return tfgetnodend_(handle)->cache_p; }
double tfgetcacheTnd_(double* handle) { return tfgetnodend_(handle)->cache_T; }
// These read through the node's x and xu pointers, so the node must have been bound by
// registration, an update or tfinittempnodex.
double tfgetxund_(double* handle) { return *tfgetnodend_(handle)->xu; }
double tfgetxnd_(double* handle) { return *tfgetnodend_(handle)->x; }
double tfgetxunode(ThhNode* node) { return *node->xu; }
double tfgetxnode(ThhNode* node) { return *node->x; }
double tfgetpnode(ThhNode* node) { return *node->p; }
double tfgetTnode(ThhNode* node) { return *node->T; }
th_fluid* tfgetfluidnode(ThhNode* node) { return node->fluid; }
int tfgetfluidindexnode(ThhNode* node) { return node->fluid_index; }
int tfgetfluidindexnd_(double* handle) { return tfgetnodend_(handle)->fluid_index; }
char* tfgetsubmodelnode(ThhNode* node) { return node->submodel; }
int tfgetinstancenode(ThhNode* node) { return node->instance; }
double tfgetpownnode(ThhNode* node) { return node->p_own; }
double tfgetTownnode(ThhNode* node) { return node->T_own; }
// These write through the derivative pointers set by tfsetnodepointers.
void tfsetdpnode(ThhNode* node, double value) { *node->dp = value; }
void tfsetdTnode(ThhNode* node, double value) { *node->dT = value; }
void tfsetdxnode(ThhNode* node, double value) { *node->dx = value; }
void tfsetdxunode(ThhNode* node, double value) { *node->dxu = value; }
void* tfgetuserdatanode(ThhNode* node) { return node->user_data; }
void tfsetuserdatanode(ThhNode* node, void* data) { node->user_data = data; }
void* tfidentity(void* pointer) { return pointer; }
