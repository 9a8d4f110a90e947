// Dry air and water vapour against the independent formulations of python3-iapws: the
// coefficients are NASA Glenn's (McBride, Zehe and Gordon 2002), which follow those
// formulations closely at low pressure; a wrong form or a wrong coefficient misses by far.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/gas/gas_properties.h"
#include "gas_test_support.h"
#include "support/moist_air_fluids.h"

namespace {

using MoistAirGases = GasTest;

struct Tolerances {
    double cp, differences, viscosity, conductivity;
};

void Compare(int index, const char* fluid, double p, double from, double to, const Tolerances& tol) {
    std::string temperatures;
    for (double T = from; T <= to + 1e-9; T += 50.0) {
        temperatures += ' ';
        temperatures += std::to_string(T);
    }
    const std::vector<std::vector<double>> rows = PythonRows("iapws_reference.py", std::string(fluid) + " " +
                                                                                       std::to_string(p) + temperatures);
    ASSERT_GE(rows.size(), 10u);
    double T300 = 300.0;
    std::vector<double> at300 = PythonRows("iapws_reference.py", std::string(fluid) + " " + std::to_string(p) + " 300")[0];
    const double h300 = sag_gas_enthalpy_(&p, &T300, &index), s300 = sag_gas_entropy_(&p, &T300, &index);
    for (const std::vector<double>& row : rows) {
        ASSERT_EQ(row.size(), 6u);
        double T = row[0];
        const std::string where = std::string(fluid) + " at " + std::to_string(T) + " K";
        EXPECT_LE(Relative(sag_gas_cp_(&p, &T, &index), row[1]), tol.cp) << where;
        if (T != 300.0) {
            const double dh = sag_gas_enthalpy_(&p, &T, &index) - h300, dhRef = row[2] - at300[2];
            const double ds = sag_gas_entropy_(&p, &T, &index) - s300, dsRef = row[3] - at300[3];
            EXPECT_LE(Relative(dh, dhRef), tol.differences) << where << " dh " << dh << " " << dhRef;
            EXPECT_LE(Relative(ds, dsRef), tol.differences) << where << " ds " << ds << " " << dsRef;
        }
        EXPECT_LE(Relative(sag_gas_viscosity_(&p, &T, &index), row[4]), tol.viscosity) << where;
        // Below its first bound (373.2 K for water vapour) the conductivity law continues its
        // first band, a fit that was never meant to reach there: 12 % off at 300 K.
        if (T >= sag_gas_record(&index)->conductivity_law.bounds[0]) {
            EXPECT_LE(Relative(sag_gas_conductivity_(&p, &T, &index), row[5]), tol.conductivity) << where;
        }
    }
}

TEST_F(MoistAirGases, DryAirAgreesWithIapwsAt1kPa) {
    if (!PythonHas("iapws")) GTEST_SKIP() << "python3-iapws is not installed: no reference for dry air";
    DefineMoistAirGases();
    Compare(kDryAirGas, "air", 1000.0, 200.0, 1500.0, {0.003, 0.001, 0.005, 0.04});
}

TEST_F(MoistAirGases, WaterVapourAgreesWithIapwsAt10Pa) {
    if (!PythonHas("iapws")) GTEST_SKIP() << "python3-iapws is not installed: no reference for water vapour";
    DefineMoistAirGases();
    Compare(kWaterVapourGas, "vapour", 10.0, 300.0, 1250.0, {0.003, 0.001, 0.015, 0.04});
}

}  // namespace
