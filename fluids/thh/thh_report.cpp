/*
 * Reports library errors and warnings on stderr with the node's location, keeps the run-wide quiet
 * flag in the fluid registry, and lets each fluid hold up to two accumulators that belong to the
 * caller. tferror and tfwarning both go through tfreport, and a level of 0 ends the run through
 * thh_stop after printing. An accumulator must be bound by its set call before the add calls
 * change it; while it is unbound, the add calls skip it.
 */
#include "fluids/thh/thh_report.h"

#include <cstdio>

#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"

void tfreport(ThhNode* node, int level, const char* text) {
    // Without a registry nothing has silenced the library: report as when not quiet.
    ThhFluidRegistry* registry = thh_registry();
    // A quiet registry suppresses the message and, at level 0, the stop as well, so under the
    // quiet flag tferror returns to its caller.
    if (registry != nullptr && registry->quiet != 0) return;
    const char* what = level == 0 ? "Error" : "Warning";
    VexFprintf(stderr, "%s", text);
    // A named submodel is reported with its instance, fluid index 203 as the liquid water of moist
    // air, and any other node by its fluid index.
    if (node->submodel[0] != '\0')
        VexFprintf(stderr, "%s in %s instance %d\n", what, node->submodel, node->instance);
    else if (node->fluid_index == 203)
        VexFprintf(stderr, "\n%s in liquid water of Environmental Moist Air\n", what);
    else
        VexFprintf(stderr, "\n%s in Thermal Hydraulic fluid %d\n", what, node->fluid_index);
    if (level == 0) thh_stop();
}

void tferror(ThhNode* node, const char* text) { tfreport(node, 0, text); }

void tfwarning(ThhNode* node, const char* text) { tfreport(node, 1, text); }

int tfgetquiet() {
    ThhFluidRegistry* registry = thh_registry();
    return registry != nullptr ? registry->quiet : 0;
}

ThhFluidRegistry* tfsetquiet(int flag) {
    // Setting the flag makes the registry, so that the flag is kept for the fluids to come;
    // outside a run there is nothing to silence.
    if (GetPropertySlots() == nullptr) return nullptr;
    ThhFluidRegistry* registry = thh_registry_created();
    registry->quiet = flag;
    return registry;
}

namespace {

// acc is zeroed on every call, but the fluid stores its address only when IsFirstCall gives 1, so
// later calls reset the value without binding it again; the IsFirstCall result is returned.
int SetAccumulator(double* acc, int* index, double* th_fluid::*slot) {
    *acc = 0.0;
    const int first = IsFirstCall();
    if (first == 1) thh_fluid_for_call(index)->*slot = acc;
    return first;
}

}  // namespace

int tfsetaccumulator1_(double* acc, int* index) { return SetAccumulator(acc, index, &th_fluid::accumulator1); }

int tfsetaccumulator2_(double* acc, int* index) { return SetAccumulator(acc, index, &th_fluid::accumulator2); }

double* tfaddaccumulator1_(double* value, int* index) {
    th_fluid* fluid = thh_fluid_for_call(index);
    // The first accumulator receives 1000 times the value and the second the plain value; the
    // returned pointer is null while unbound.
    if (fluid->accumulator1 != nullptr) *fluid->accumulator1 += 1000.0 * *value;
    return fluid->accumulator1;
}

double* tfaddaccumulator2_(double* value, int* index) {
    th_fluid* fluid = thh_fluid_for_call(index);
    if (fluid->accumulator2 != nullptr) *fluid->accumulator2 += *value;
    return fluid->accumulator2;
}

void tfaddaccumulatorsnode_(ThhNode* node, int* index) {
    // Adds the node's first two spare values into the two accumulators of the given index.
    tfaddaccumulator1_(&node->spare[0], index);
    tfaddaccumulator2_(&node->spare[1], index);
}
