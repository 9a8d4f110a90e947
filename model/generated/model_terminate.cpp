// Generated from the battery-pack model's description by the model generator; change
// the generator, not this file.

// End of the battery-pack model: the end functions of the thermal capacities and conductions
// (the instances that hold allocated blocks), the end-of-run callbacks and the cleared
// stores; and the stop callback that unwinds to the guarded entry that is running.
#include "model/api/model_symbols.h"
#include "model/generated/model_statements.h"
#include "runtime/params/model_data.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "submodels/thermal/thermal.h"

// Each end function gets its instance's initialisation arguments, the temperature's cell
// taken from the system's states.
void ModelTerminateSubmodels(GlobalSystem* system) {
    ModelDataBlock* block = system->modelData;
    double* y = system->states;
    double* rp = block->realParameters;
    int* ip = block->integerParameters;
    int* is = block->integerStore;
    void** ps = block->pointerStore;
    int instance = 0;
    instance = 13;  // THC000
    thc000_end(&instance, rp + 492, ip + 198, is + 79, ps + 46, y + 13, nullptr, nullptr);
    instance = 1;  // THCD00
    thcd00_end(&instance, rp + 25, ip + 51, ps + 2);
    instance = 2;  // THCD00
    thcd00_end(&instance, rp + 41, ip + 58, ps + 6);
    instance = 3;  // THCD00
    thcd00_end(&instance, rp + 57, ip + 65, ps + 10);
    instance = 4;  // THCD00
    thcd00_end(&instance, rp + 73, ip + 72, ps + 14);
    instance = 5;  // THCD00
    thcd00_end(&instance, rp + 89, ip + 79, ps + 18);
    instance = 6;  // THCD00
    thcd00_end(&instance, rp + 105, ip + 86, ps + 22);
    instance = 7;  // THCD00
    thcd00_end(&instance, rp + 121, ip + 93, ps + 26);
    instance = 8;  // THCD00
    thcd00_end(&instance, rp + 137, ip + 100, ps + 30);
    instance = 9;  // THCD00
    thcd00_end(&instance, rp + 153, ip + 107, ps + 34);
    instance = 10;  // THCD00
    thcd00_end(&instance, rp + 169, ip + 114, ps + 38);
    instance = 11;  // THCD00
    thcd00_end(&instance, rp + 185, ip + 121, ps + 42);
    instance = 12;  // THC000
    thc000_end(&instance, rp + 198, ip + 125, is + 13, ps + 44, y + 11, nullptr, nullptr);
    instance = 1;  // THC000
    thc000_end(&instance, rp + 22, ip + 48, is + 2, ps + 0, y + 0, nullptr, nullptr);
    instance = 2;  // THC000
    thc000_end(&instance, rp + 38, ip + 55, is + 3, ps + 4, y + 1, nullptr, nullptr);
    instance = 3;  // THC000
    thc000_end(&instance, rp + 54, ip + 62, is + 4, ps + 8, y + 2, nullptr, nullptr);
    instance = 4;  // THC000
    thc000_end(&instance, rp + 70, ip + 69, is + 5, ps + 12, y + 3, nullptr, nullptr);
    instance = 5;  // THC000
    thc000_end(&instance, rp + 86, ip + 76, is + 6, ps + 16, y + 4, nullptr, nullptr);
    instance = 6;  // THC000
    thc000_end(&instance, rp + 102, ip + 83, is + 7, ps + 20, y + 5, nullptr, nullptr);
    instance = 7;  // THC000
    thc000_end(&instance, rp + 118, ip + 90, is + 8, ps + 24, y + 6, nullptr, nullptr);
    instance = 8;  // THC000
    thc000_end(&instance, rp + 134, ip + 97, is + 9, ps + 28, y + 7, nullptr, nullptr);
    instance = 9;  // THC000
    thc000_end(&instance, rp + 150, ip + 104, is + 10, ps + 32, y + 8, nullptr, nullptr);
    instance = 10;  // THC000
    thc000_end(&instance, rp + 166, ip + 111, is + 11, ps + 36, y + 9, nullptr, nullptr);
    instance = 11;  // THC000
    thc000_end(&instance, rp + 182, ip + 118, is + 12, ps + 40, y + 10, nullptr, nullptr);
}

// The submodels end while every library record they use still exists; the end-of-run
// callbacks then release those records, and no store slot is left pointing at a freed
// block or a released handle.
void ModelTerminate(GlobalSystem* system) {
    ModelTerminateSubmodels(system);
    VexcallAtEnd(system->exitCode);
    ClearModelStores(system->modelData);
}

// A stop of either kind, orderly (0) or fatal, lands in the guard of the running entry,
// which returns -2; with no guard running, the exported entry catches it.
void ModelExit(GlobalSystem* system, int code) { VexUnwind(system, code); }
