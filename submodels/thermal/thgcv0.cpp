// THGCV0: convective exchange between a wall and a gas whose temperature is a parameter; the
// moist-air state is fixed at initialisation.
#include <cstdio>

#include "runtime/system/message_path.h"
#include "submodels/submodel_checks.h"
#include "submodels/thermal/gas_convection.h"
#include "submodels/thermal/moist_air.h"
#include "submodels/thermal/thermal.h"

namespace {

// ip[0] holds the calculation type and ip[1] the choice of fluid properties; only fluid 1 takes
// the moist-air path that fills the store below.
enum : int { kType = 0, kFluid = 1 };
enum : int { kStoreW = 4 };

}  // namespace

void thgcv0_init(int* inst, double* rp, int* ip, char** tp, double* rs, int* is) {
    const GasConvectionLayout& L = kThgcv0Layout;
    // GasConvectionInit returns a non-zero level only when it is fatal. Returning here skips the
    // moist-air step, which needs the pressure already converted to Pa.
    if (GasConvectionInit(L, inst, rp, ip, tp, rs, is) != kSubmodelNoError) return;
    const int type = ip[kType];
    // Type 3 uses an imposed coefficient and reads no gas property, so no moist-air value is
    // needed.
    if (ip[kFluid] != 1 || type == 3) return;
    // The fluid temperature is in degC, so 20 degC gives 293.15 K. The gas temperature is a fixed
    // parameter, so the moist-air value is found only once, here.
    double tk = rp[L.fluidTemperature] + 273.15, h = 0.0;
    int flag = 0;
    thairfromrh_(&rp[L.pressure], &tk, &rp[L.humidity], &rs[kStoreW], &h, &flag);
    // The error message converts the pressure, now in Pa, back to barA by multiplying by 1e-5.
    if (flag == 1) {
        VexFprintf(stderr,
                   "\nInconsistent moist air definition: at temperature = %.3f degC, relative humidity = %.3f %%, "
                   "water vapour partial pressure is superior to the supplied moist air pressure (%.3f barA).\n",
                   rp[L.fluidTemperature], rp[L.humidity], rp[L.pressure] * 1e-5);
        SubmodelFatalStop(L.name, *inst);
    }
}

void thgcv0_calc(int* /*inst*/, double* dh1, double* wallTemperature, double* Re, double* Pr, double* Gr,
                 double* NuFree, double* NuForced, double* hconv, double* rp, int* ip, char** /*tp*/, double* rs,
                 int* is) {
    const GasConvectionLayout& L = kThgcv0Layout;
    // For fluid 1 the value stored at init is reused on every call. With constant properties w is
    // 0, and GasConvectionCalc reads w only on its moist-air branch.
    const double w = ip[kFluid] == 1 ? rs[kStoreW] : 0.0;
    GasConvectionCalc(L, dh1, *wallTemperature, rp[L.fluidTemperature], w, Re, Pr, Gr, NuFree, NuForced, hconv, rp,
                      ip, rs, is);
}
