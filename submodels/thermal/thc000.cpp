// THC000: lumped thermal capacity of one material; its state is its temperature.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/run/run_flags.h"
#include "runtime/run/run_state.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "submodels/thermal/thermal.h"
#include "submodels/thermal/thermal_checks.h"
#include "submodels/thermal/thermal_materials.h"

namespace {

// Name passed to ThCheckEnding with the instance number.
constexpr const char* kName = "THC000";

// Integer parameters.
constexpr int kIndex = 0;
constexpr int kEnergyOption = 1;  // 1 no stored energy, 2 stored energy added to the material's
constexpr int kMassOption = 2;    // 1 mass given, 2 volume given

// Pointer store: [0] the region of the material, [1] mass and energy offset.
struct Blocks {
    // Cell written and read back by the material lookups to keep their state between calls.
    int* region;
    // values[0] is the mass and values[1] the energy offset added to mass·h.
    double* values;
};

// Valid only after thc000_init has allocated both blocks.
Blocks BlocksOf(void** ps) { return {static_cast<int*>(ps[0]), static_cast<double*>(ps[1])}; }

}  // namespace

// Every check runs before ThCheckEnding, so all faults are printed together. Allocation and the
// mass computation follow only after that call.
void thc000_init(int* inst, double* rp, int* ip, int*, void** ps, double* t1, double*, double*) {
    int level = kThLevelNone;
    thSolidExists(&ip[kIndex], &level);
    if (ip[kMassOption] == 1 && !(rp[0] > 0)) {
        VexFprintf(stderr, "\nmass of material must be > 0 \n");
        level = kThLevelFatal;
    }
    if (ip[kMassOption] == 2 && !(rp[1] > 0)) {
        VexFprintf(stderr, "\nvolume of material must be > 0 \n");
        level = kThLevelFatal;
    }
    if (!(*t1 > kThAbsoluteZero)) {
        VexFprintf(stderr, "\nmaterial temperature below absolute zero \n");
        level = kThLevelFatal;
    }
    if (ip[kIndex] < 1 || ip[kIndex] > kThMaxSolidIndex) {
        VexFprintf(stderr, "\nsolid type index must be in range [1..99].\n");
        level = kThLevelFatal;
    }
    if (ip[kEnergyOption] != 1 && ip[kEnergyOption] != 2) {
        VexFprintf(stderr, "\nadding energy state variable must be in range [1..2].\n");
        level = kThLevelFatal;
    }
    if (ip[kMassOption] != 1 && ip[kMassOption] != 2) {
        VexFprintf(stderr, "\nmass or volume must be in range [1..2].\n");
        level = kThLevelFatal;
    }
    ThCheckEnding(level, kName, *inst);

    ps[0] = VexCalloc(1, sizeof(int));
    ps[1] = VexCalloc(2, sizeof(double));
    if (ps[0] == nullptr || ps[1] == nullptr) {
        VexFree(ps[0]);
        VexFree(ps[1]);
        ps[0] = ps[1] = nullptr;
        ThAllocFailure("thc000_init");
    }
    Blocks b = BlocksOf(ps);
    int status = 0;
    double mass = rp[0];
    // With a volume given, the mass is the volume times the density at the initial temperature.
    if (ip[kMassOption] == 2) {
        double density = 0.0;
        status = std::max(status, thrhoti_(b.region, t1, &ip[kIndex], &density));
        mass = rp[1] * density;
    }
    b.values[0] = mass;
    // The instance's mass is added to its material's total.
    thaddmass_(&mass, &ip[kIndex]);
    if (ip[kEnergyOption] == 2) {
        double h0 = 0.0;
        status = std::max(status, thhti_(b.region, t1, &ip[kIndex], &h0));
        // The stored energy equals the third real parameter at the initial temperature.
        b.values[1] = rp[2] - mass * h0;
    }
    ThCheckEnding(status, kName, *inst);
}

// q, the sum of the four port heat flows, drives thtempderiv_, which gives dt1 and cp. Each
// library status is kept as the largest seen and checked once.
void thc000_calc(int* inst, double* t1, double* dt1, double* dh1, double* dh2, double* dh3, double* dh4, double* se,
                 double* absSumMarker, double* absSum, double* powerCmass, double* sumMarker, double* sum,
                 double* calcmass, double* x, double*, int* ip, int*, void** ps) {
    Blocks b = BlocksOf(ps);
    double mass = b.values[0];
    int status = 0;
    if (ip[kEnergyOption] == 2) {
        double h = 0.0;
        status = std::max(status, thhti_(b.region, t1, &ip[kIndex], &h));
        *se = mass * h + b.values[1];
        status = std::max(status, thaddenergy_(se, &ip[kIndex]));
    }
    double q = *dh1 + *dh2 + *dh3 + *dh4;
    // s carries the index and region; the region written by thtempderiv_ is stored back.
    int s[2] = {ip[kIndex], *b.region};
    double cp = 0.0;
    status = std::max(status, thtempderiv_(t1, &q, &mass, s, &cp, dt1));
    *b.region = s[1];
    status = std::max(status, thsolidfracti_(b.region, t1, &ip[kIndex], x));
    // calcmass is written only when the mass was derived from a volume.
    if (OutputsWanted() != 0 && ip[kMassOption] == 2) *calcmass = mass;
    ThCheckEnding(status, kName, *inst);
    if (IsPowerOutputRequested() == 1) *powerCmass = q;
    if (sumMarker != nullptr) *sum = q;
    if (absSumMarker != nullptr) *absSum = std::fabs(q);
}

// Existing comment covers why the pointers are cleared.
void thc000_end(int*, double*, int*, int*, void** ps, double*, double*, double*) {
    // Cleared, so that a second end frees nothing.
    VexFree(ps[0]);
    VexFree(ps[1]);
    ps[0] = nullptr;
    ps[1] = nullptr;
}
