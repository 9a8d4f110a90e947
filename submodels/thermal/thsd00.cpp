// THSD00: definition of a thermal material under a solid type index, and the material's
// total mass and stored energy at every evaluation.
#include <cstdio>
#include <string>

#include "runtime/run/run_state.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "submodels/thermal/thermal.h"
#include "submodels/thermal/thermal_checks.h"
#include "submodels/thermal/thermal_materials.h"

namespace {

constexpr const char* kName = "THSD00";

// Material files of definitions 2 to 17 in the tool's data directory.
constexpr const char* kBuiltInMaterials[16] = {
    "pure_aluminum.data",     "pure_copper.data", "pure_iron.data", "gold.data",           "lead.data",
    "pure_nickel.data",       "titanium.data",    "zinc.data",      "cast_iron_GS53.data", "plain_carbon_steel.data",
    "commercial_bronze.data", "AISI347.data",     "AISI316.data",   "AISI304.data",        "AISI302.data",
    "AISI1010.data",
};

// Each check passes when value lies in [1, high]; otherwise its line is printed.
struct RangeCheck {
    int value;
    int high;
    const char* line;
};

}  // namespace

void thsd00_init(int* inst, double* rp, int* ip, char** tp, double*, int*) {
    int level = kThLevelNone;
    const RangeCheck checks[7] = {
        {ip[0], kThMaxSolidIndex, "\nsolid type index must be in range [1..99].\n"},
        {ip[1], 17, "\nmaterial definition must be in range [1..17].\n"},
        {ip[2], 3, "\ntype of definition must be in range [1..3].\n"},
        {ip[3], 2, "\ntype of spline must be in range [1..2].\n"},
        {ip[4], 3, "\ndata out of range mode for linear splines must be in range [1..3].\n"},
        {ip[5], 3, "\nboundary conditions for cubic splines must be in range [1..3].\n"},
        {ip[6], 2, "\ndata out of range mode for cubic splines must be in range [1..2].\n"},
    };
    // Every entry is tested with no early exit, so all bad codes are reported before the first
    // ending check.
    for (const RangeCheck& c : checks) {
        if (c.value < 1 || c.value > c.high) {
            VexFprintf(stderr, "%s", c.line);
            level = kThLevelFatal;
        }
    }
    // Definitions 2 to 17 map to entries 0 to 15 of kBuiltInMaterials through definition - 2
    // below.
    ThCheckEnding(level, kName, *inst);

    const int index = ip[0];
    const int definition = ip[1];
    const int type = ip[2];
    // Constant properties come from rp[2..4]. All three are tested so each bad one is reported,
    // and the define call is made in any case.
    if (definition == 1 && type == 1) {
        if (!(rp[2] > 0)) {
            VexFprintf(stderr, "\ndensity of the material (value = %f) must be > 0 \n", rp[2]);
            level = kThLevelFatal;
        }
        if (!(rp[3] > 0)) {
            VexFprintf(stderr, "\nspecific heat of the material (value = %f) must be > 0 \n", rp[3]);
            level = kThLevelFatal;
        }
        if (!(rp[4] > 0)) {
            VexFprintf(stderr, "\nthermal conductivity of the material (value = %f) must be > 0 \n", rp[4]);
            level = kThLevelFatal;
        }
        if (thDefineSolidConstant(rp[2], rp[3], rp[4], nullptr, &rp[0], &rp[1], index) < 0) level = kThLevelFatal;
    } else if (definition == 1 && type == 3) {
        // End conditions: the first ends in real parameters 6, 8, 10, the last in 7, 9, 11.
        if (thDefineSolidFromStrings(tp[1], tp[2], tp[3], nullptr, &ip[3], &ip[4], &ip[5], &ip[6], &rp[5], &rp[7],
                                     &rp[9], &rp[6], &rp[8], &rp[10], &rp[0], &rp[1], index) < 0)
            level = kThLevelFatal;
    } else {
        // Definition 1 with a type other than 1 and 3 reads the user's file named in tp[0].
        // Otherwise a built-in file is read: definition 2 gives
        // "$VEX/libth/data/pure_aluminum.data".
        const std::string path = definition == 1 ? std::string(tp[0] != nullptr ? tp[0] : "")
                                                 : std::string("$VEX/libth/data/") + kBuiltInMaterials[definition - 2];
        double data[kThMaterialFileCount] = {};
        int wanted = kThMaterialFileCount;
        // If the file read returns 0, short-circuit evaluation skips the define call, and either
        // failure is fatal.
        if (ThMaterialFile(path.c_str(), data, &wanted) == 0 || thDefineSolidFromData(data, nullptr, index) < 0)
            level = kThLevelFatal;
    }
    ThCheckEnding(level, kName, *inst);
}

void thsd00_calc(int*, double* mtot, double* se, double*, int* ip, char**, double* rs, int*) {
    // The mass is fetched on the first call only and kept in rs[0]; later calls copy it out only
    // when outputs are wanted.
    if (IsFirstCall() == 1) rs[0] = thgetmass_(&ip[0]);
    if (OutputsWanted() != 0) *mtot = rs[0];
    // The stored energy is evaluated on every call, whether or not outputs are wanted.
    thinit_energy_(se, &ip[0]);
}
