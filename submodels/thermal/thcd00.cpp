// THCD00: heat conduction between two temperature points in six settings.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "submodels/thermal/thermal.h"
#include "submodels/thermal/thermal_checks.h"
#include "submodels/thermal/thermal_materials.h"

namespace {

constexpr const char* kName = "THCD00";
// 2π, used in the cylindrical conductances.
constexpr double kTwoPi = 6.283185307179586;

// Real parameters (SI after the initialisation).
enum : int {
    kArea = 0,         // contact surface A, mm**2 -> m**2
    kDistance = 1,     // e, mm -> m
    kShape = 2,        // S, m
    kConductance = 3,  // hc, W/m**2/K
    kResistance = 4,   // Rc, K/W
    kLength = 5,       // L, mm -> m
    kInner = 6,        // Di, mm -> m
    kOuter = 7,        // De, mm -> m
    kDistance1 = 8,    // e1, mm -> m
    kDistance2 = 9,    // e2, mm -> m
    kDiameter1 = 10,   // D1, mm -> m
    kContact = 11,     // Dct, mm -> m
    kDiameter2 = 12,   // D2, mm -> m
};

// Integer parameters.
enum : int { kSetting = 0, kIndex = 1, kIndex1 = 2, kIndex2 = 3 };

// Prints the message and raises the level to fatal; checks keep going so that every fault is
// reported.
void Refuse(const char* line, int* level) {
    VexFprintf(stderr, "%s", line);
    *level = kThLevelFatal;
}

}  // namespace

// The checks of each setting run first, then ThCheckEnding. After that rp is converted in place to
// SI and both blocks are allocated. Geometric factors for settings 3 and 6 are stored in ps[1], so
// calc reads only SI values.
void thcd00_init(int* inst, double* rp, int* ip, void** ps) {
    int level = kThLevelNone;
    const int setting = ip[kSetting];
    // Material existence is checked only for the settings that read that index.
    if (setting >= 2 && setting <= 4) thSolidExists(&ip[kIndex], &level);
    if (setting == 5 || setting == 6) {
        thSolidExists(&ip[kIndex1], &level);
        thSolidExists(&ip[kIndex2], &level);
    }
    if ((setting == 1 || setting == 2 || setting == 5) && !(rp[kArea] > 0))
        Refuse("\ncontact surface must be strictly positive.\n", &level);
    if (setting == 2 && !(rp[kDistance] > 0))
        Refuse("\ndistance between the two temperature points must be strictly positive.\n", &level);
    if (setting == 1 && !(rp[kConductance] >= 0)) Refuse("\nthermal contact conductance must be positive.\n", &level);
    if ((setting == 3 || setting == 6) && !(rp[kLength] > 0)) Refuse("\nlength must be strictly positive.\n", &level);
    if (setting == 3) {
        if (!(rp[kInner] > 0)) Refuse("\ninternal diameter must be strictly positive.\n", &level);
        if (!(rp[kOuter] > 0)) Refuse("\nexternal diameter must be strictly positive.\n", &level);
        if (!(rp[kOuter] - rp[kInner] > 0)) {
            VexFprintf(stderr, "\nexternal diameter (%f) must be > internal diameter (%f) \n", rp[kOuter], rp[kInner]);
            level = kThLevelFatal;
        }
    }
    if (setting == 4 && !(rp[kShape] >= 0)) Refuse("\nshape factor must be positive.\n", &level);
    if (setting == 5) {
        if (!(rp[kDistance1] > 0))
            Refuse("\ndistance between the two temperature points for material at port 1 must be strictly positive.\n",
                   &level);
        if (!(rp[kDistance2] > 0))
            Refuse("\ndistance between the two temperature points for material at port 2 must be strictly positive.\n",
                   &level);
    }
    if ((setting == 5 || setting == 6) && !(rp[kResistance] >= 0))
        Refuse("\ncontact thermal resistance must be positive.\n", &level);
    if (setting == 6) {
        const double d1 = rp[kDiameter1], dct = rp[kContact], d2 = rp[kDiameter2];
        if (!(dct > 0)) Refuse("\ndiameter at contact must be strictly positive.\n", &level);
        if (!(d1 > 0)) Refuse("\ndiameter at temperature point for material at port 1 must be positive.\n", &level);
        if (!(d2 > 0)) Refuse("\ndiameter at temperature point for material at port 2 must be positive.\n", &level);
        // Both diameters must lie on the same side of the contact diameter, in either order, so
        // each logarithm in init has a positive argument.
        if (!((d1 < dct && dct < d2) || (d1 > dct && dct > d2)))
            Refuse(
                "\n diameter at temperature point for material at port 1, diameter at contact and diameter at "
                "temperature for material at port 2 must be monotonous (either diam1 < diamCt < diam2 or diam1 > "
                "diamCt > diam2).\n",
                &level);
    }
    if (setting < 1 || setting > 6) Refuse("\nsetting must be in range [1..6].\n", &level);
    // The three index checks run for every setting, so indices a setting does not read must still
    // be in range.
    if (ip[kIndex] < 1 || ip[kIndex] > kThMaxSolidIndex)
        Refuse("\nsolid type index must be in range [1..99].\n", &level);
    if (ip[kIndex1] < 1 || ip[kIndex1] > kThMaxSolidIndex)
        Refuse("\nsolid type index for material at port 1 must be in range [1..99].\n", &level);
    if (ip[kIndex2] < 1 || ip[kIndex2] > kThMaxSolidIndex)
        Refuse("\nsolid type index for material at port 2 must be in range [1..99].\n", &level);
    ThCheckEnding(level, kName, *inst);

    // mm² to m² needs 1e-6; the lengths in the loop need 1e-3.
    rp[kArea] *= 1e-6;
    for (int k : {kDistance, kLength, kInner, kOuter, kDistance1, kDistance2, kDiameter1, kContact, kDiameter2})
        rp[k] *= 0.001;

    ps[0] = VexCalloc(3, sizeof(int));
    ps[1] = VexCalloc(3, sizeof(double));
    if (ps[0] == nullptr || ps[1] == nullptr) {
        VexFree(ps[0]);
        VexFree(ps[1]);
        ps[0] = ps[1] = nullptr;
        ThAllocFailure("thcd00_init");
    }
    double* g = static_cast<double*>(ps[1]);
    const double L = rp[kLength];
    // Example: L = 1 m, De = 0.02 m and Di = 0.01 m give 2π/ln 2 ≈ 9.06 m, the conductance per
    // unit conductivity.
    if (setting == 3) g[0] = kTwoPi * L / std::log(rp[kOuter] / rp[kInner]);
    if (setting == 6) {
        const double d1 = rp[kDiameter1], dct = rp[kContact], d2 = rp[kDiameter2];
        // g[1] and g[2] are resistances times conductivity of the layers from each temperature
        // point to the contact. The branch picks the ratio above 1, so each logarithm is positive.
        if (dct > d1) {
            g[1] = std::log(dct / d1) / (kTwoPi * L);
            g[2] = std::log(d2 / dct) / (kTwoPi * L);
        } else {
            g[1] = std::log(d1 / dct) / (kTwoPi * L);
            g[2] = std::log(dct / d2) / (kTwoPi * L);
        }
    }
}

// Settings 2–4 use one conductivity at the mean temperature; settings 5 and 6 use each material's
// conductivity at its own port. dh1 is positive when t2 exceeds t1.
void thcd00_calc(int* inst, double* dh1, double* t1, double* t2, double* lambda, double* lambda1, double* lambda2,
                 double* rp, int* ip, void** ps) {
    int* regions = static_cast<int*>(ps[0]);
    const double* g = static_cast<const double*>(ps[1]);
    const int setting = ip[kSetting];
    int status = 0;
    if (setting >= 2 && setting <= 4) {
        double tm = (*t1 + *t2) * 0.5;
        status = std::max(status, thlamti_(&regions[0], &tm, &ip[kIndex], lambda));
    } else if (setting == 5 || setting == 6) {
        status = std::max(status, thlamti_(&regions[1], t1, &ip[kIndex1], lambda1));
        status = std::max(status, thlamti_(&regions[2], t2, &ip[kIndex2], lambda2));
    }
    // Lookup failures end the instance before any flow is computed.
    ThCheckEnding(status, kName, *inst);
    const double dt = *t2 - *t1;
    switch (setting) {
        case 1:
            *dh1 = rp[kArea] * rp[kConductance] * dt;
            break;
        case 2:
            *dh1 = rp[kArea] * *lambda * dt / rp[kDistance];
            break;
        case 3:
            *dh1 = dt * g[0] * *lambda;
            break;
        case 4:
            *dh1 = rp[kShape] * *lambda * dt;
            break;
        case 5:
            *dh1 = dt / (rp[kDistance1] / (rp[kArea] * *lambda1) + rp[kDistance2] / (rp[kArea] * *lambda2) +
                         rp[kResistance]);
            break;
        case 6:
            *dh1 = dt / (g[1] / *lambda1 + g[2] / *lambda2 + rp[kResistance]);
            break;
        default:
            *dh1 = 0.0;
            break;
    }
}

// Existing comment covers why the pointers are cleared.
void thcd00_end(int*, double*, int*, void** ps) {
    // Cleared, so that a second end frees nothing.
    VexFree(ps[0]);
    VexFree(ps[1]);
    ps[0] = nullptr;
    ps[1] = nullptr;
}
