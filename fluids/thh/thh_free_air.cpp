// Liquids with free air (cavitation model 1) and the published address of the record
// array. The free-air mixture rules are not built yet: each stops the run naming itself.
#include <cstdio>

#include "fluids/thh/thh_laws.h"
#include "runtime/end_registry.h"
#include "runtime/global_system.h"
#include "runtime/message_path.h"
#include "runtime/property_slots.h"
#include "runtime/vex_alloc.h"

namespace {

int g_rb_slot = 0;

void ReleaseRbItem(int, void* data) {
    auto** cell = static_cast<void**>(data);
    VexFree(*cell);
    *cell = nullptr;
}

}  // namespace

[[noreturn]] void thh_not_available(const char* function) {
    VexFprintf(stderr, "\nThe thermal-hydraulic function %s is not available in this build.\n", function);
    thh_stop();
}

th_fluid** InitGlobalRbThhPropsIfNecessary(th_fluid* array) {
    if (g_rb_slot <= 0) g_rb_slot = VexGetPropertyIndex("THH_RB_Props");
    void** slots = GetPropertySlots();
    if (slots == nullptr) thh_stop();
    void** cell = &slots[g_rb_slot];
    if (*cell == nullptr) {
        VexInstallAtEndData(ReleaseRbItem, cell);
        auto* item = static_cast<th_fluid**>(VexMalloc(sizeof(th_fluid*)));
        if (item == nullptr) thh_alloc_failure("InitGlobalRbThhPropsIfNecessary");
        *item = nullptr;
        *cell = item;
    }
    auto* item = static_cast<th_fluid**>(*cell);
    *item = array;
    return item;
}

double tfrhoairnode(ThhNode*) { thh_not_available("tfrhoairnode"); }
double tfrhovapfanode(ThhNode*) { thh_not_available("tfrhovapfanode"); }
double tfairvolfrac(ThhNode*) { thh_not_available("tfairvolfrac"); }
double tfrhofa(ThhNode*, double) { thh_not_available("tfrhofa"); }
double tfbulkfa(ThhNode*, double, double) { thh_not_available("tfbulkfa"); }
double tfbulkrelfa(ThhNode*) { thh_not_available("tfbulkrelfa"); }
double tfmufa(ThhNode*, double, double) { thh_not_available("tfmufa"); }
double tfalphafa(ThhNode*, double, double) { thh_not_available("tfalphafa"); }
double tflamfa(ThhNode*, double) { thh_not_available("tflamfa"); }
double tfcpfa(ThhNode*, double) { thh_not_available("tfcpfa"); }
double tfhfa(ThhNode*, double) { thh_not_available("tfhfa"); }
double tfsfa(ThhNode*, double) { thh_not_available("tfsfa"); }
double tfvoidfa(ThhNode*) { thh_not_available("tfvoidfa"); }
double tfisencorrfa(ThhNode*) { thh_not_available("tfisencorrfa"); }
double tfdvdtxfa(ThhNode*) { thh_not_available("tfdvdtxfa"); }
double tfdhdtxfa(ThhNode*) { thh_not_available("tfdhdtxfa"); }
double tfdefinefreeair(int, int, double, double, double, double, double, double, double, double, double) {
    thh_not_available("tfdefinefreeair");
}
