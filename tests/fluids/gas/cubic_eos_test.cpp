/*
 * Checks the cubic equation of state on a CO2-like gas registered as each of the four cubic kinds.
 * Volumes are compared with roots computed in Python. Every volume derivative, property and
 * constant sensitivity is compared with five-point central differences, together with the
 * identities that link them. The single-entry volume cache, keyed by last_p and last_t with
 * last_v, is checked too. The fixture registers the four gases again before each test, and Volume
 * clears the cache key first; the cache tests go through sag_gas_density_, which fills it.
 */
#include "fluids/gas/cubic_eos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fluids/gas/gas_coefficients.h"
#include "fluids/gas/gas_mixtures.h"
#include "fluids/gas/gas_properties.h"
#include "gas_test_support.h"

namespace {

// CO2-like critical data.
constexpr double kM = 0.0440098, kTc = 304.13, kPc = 7.3773e6, kW = 0.22394;

class CubicEos : public GasTest {
protected:
    // Gas `kind` is the cubic of that kind, 1 to 4, with an ideal part cp/R = 3 + 0.005 T.
    void SetUp() override {
        GasTest::SetUp();
        for (int kind = 1; kind <= 4; ++kind) {
            // Registers a blank gas for index kind; its data are set two lines below.
            PnGas* gas = sag_register_blank_gas_(kind, "PNGD002", kind, 1);
            double def[8] = {static_cast<double>(kind), kM, kTc, kPc, kW, 200, 1000, 0};
            double cp[] = {1, 100, 2000, 0, 0, 3.0, 0.005, 0, 0, 0, 0, 0};
            double mu[] = {1, 100, 2000, 0.6, -36.0, -1396.0, 1.8};
            sag_set_gas_data_(def, cp, mu, mu, "CO2-like", gas);
        }
        LeaveFirstCall();
    }
    // The index is passed by pointer, so the local parameter copy of kind is addressed.
    PnGas* Gas(int kind) { return sag_gas_record(&kind); }
    double Volume(int kind, double p, double T) {
        PnGas* gas = Gas(kind);
        // A negative key matches none of the pressures these tests use. The sensitivity test
        // changes a, b and r in place, so a stored root would belong to other constants.
        gas->last_p = -1.0;  // constants may have moved: no cached root
        double v;
        pn_cubic_volume(&v, &p, &T, gas);
        return v;
    }
};

// Specific gas constant of the test gas, in J/(kg K).
double R() { return kPnUniversalGasConstant / kM; }

// Five-point central difference.
template <class F>
double D(F f, double x, double h) {
    // The error is of order h^4. For f = x^3 at x = 1 with h = 0.1 it gives (8 x 0.602 - 1.216) /
    // 1.2 = 3, the exact slope.
    return (8.0 * (f(x + h) - f(x - h)) - (f(x + 2 * h) - f(x - 2 * h))) / (12.0 * h);
}

TEST_F(CubicEos, RootsAgreeWithNumpyAndPengRobinsonsZForm) {
    // Without the reference script's modules there is nothing to compare, so the test is skipped,
    // not failed.
    if (!PythonHas("numpy, mpmath")) GTEST_SKIP() << "python3-numpy or mpmath is not installed: no reference roots";
    char buffer[64];
    std::string args;
    // The arguments are R, Tc, Pc and the acentric factor, then a, b, m and tc of each kind. All
    // are printed with 17 significant digits, so the script receives the exact doubles.
    for (double x : {R(), kTc, kPc, kW}) {
        std::snprintf(buffer, sizeof buffer, " %.17g", x);
        args += buffer;
    }
    for (int kind = 1; kind <= 4; ++kind) {
        const EosParams& e = *Gas(kind)->eos_params;
        for (double x : {e.a, e.b, e.m, e.tc}) {
            std::snprintf(buffer, sizeof buffer, " %.17g", x);
            args += buffer;
        }
    }
    // Each row starts with a tag. Tag 1 carries a kind's constants. Tag 2 carries a root for a
    // kind at p and T, with the values printed as u and D and a three-root flag in column 7. Any
    // other tag carries a reference volume for kind 4 at p and T.
    const auto rows = PythonRows("cubic_reference.py", args);
    int three[5] = {}, series[5] = {}, roots = 0, zForm = 0;
    for (const std::vector<double>& row : rows) {
        if (row[0] == 1) {
            const int kind = static_cast<int>(row[1]);
            const EosParams& e = *Gas(kind)->eos_params;
            EXPECT_LE(Relative(e.a, row[2]), 1e-15) << kind;
            EXPECT_LE(Relative(e.b, row[3]), 1e-15) << kind;
            EXPECT_LE(std::fabs(e.m - row[4]), 1e-15) << kind;
            EXPECT_EQ(e.tc, kTc);
        } else if (row[0] == 2) {
            const int kind = static_cast<int>(row[1]);
            const double p = row[2], T = row[3];
            EXPECT_LE(Relative(Volume(kind, p, T), row[4]), 1e-12)
                << "kind " << kind << " p " << p << " T " << T << " u " << row[5] << " D " << row[6];
            // The per-kind counters are indexed 1 to 4; slot 0 is unused.
            if (row[7] == 1) ++three[kind];
            // Counts the roots that fall where D is not negative and |u| is below
            // kPnSeriesThreshold.
            if (row[6] >= 0 && std::fabs(row[5]) < kPnSeriesThreshold) ++series[kind];
            ++roots;
        } else {
            EXPECT_LE(Relative(Volume(4, row[1], row[2]), row[3]), 1e-12) << "p " << row[1] << " T " << row[2];
            ++zForm;
        }
    }
    // The minimum counts stop the test passing on a short or empty reference output. The per-kind
    // checks below require at least one three-root case and one series case for every kind.
    EXPECT_GE(roots, 200);
    EXPECT_GE(zForm, 50);
    for (int kind = 1; kind <= 4; ++kind) {
        EXPECT_GT(three[kind], 0) << kind;
        EXPECT_GT(series[kind], 0) << kind;
    }
}

// Every derivative, departure and sensitivity against central differences, and the
// thermodynamic identities the departures must satisfy.
TEST_F(CubicEos, DerivativesAgainstCentralDifferences) {
    // Relative tolerance for every comparison made through expect.
    constexpr double kTol = 1e-6;
    auto expect = [&](double ours, double reference, const std::string& what) {
        EXPECT_LE(std::fabs(ours - reference), kTol * std::fabs(reference)) << what << ": " << ours << " vs " << reference;
    };
    for (int kind = 1; kind <= 4; ++kind) {
        // The sag_ property functions take the gas index by pointer.
        int index = kind;
        for (double T : {230.0, 300.0, 360.0}) {
            for (double p : {0.5e6, 3e6, 8e6}) {
                const std::string where =
                    "kind " + std::to_string(kind) + " p " + std::to_string(p) + " T " + std::to_string(T);
                PnGas* gas = Gas(kind);
                double v = Volume(kind, p, T);
                const double r = *gas->specific_gas_constant;
                // The steps are 1e-4 relative: 300 Pa at p = 3e6, and 0.03 K at T = 300.
                const double hp = 1e-4 * p, hT = 1e-4 * T;
                const double dvdpFd = D([&](double x) { return Volume(kind, x, T); }, p, hp);
                const double dvdtFd = D([&](double x) { return Volume(kind, p, x); }, T, hT);
                expect(pn_eos_dvdp(&v, &p, &T, gas), dvdpFd, where + " dv/dp");
                expect(pn_eos_dvdt(&v, &p, &T, gas), dvdtFd, where + " dv/dT");
                // By the triple product rule, (dp/dT)_v = -(dv/dT)_p / (dv/dp)_T.
                expect(pn_eos_dpdt(&v, &p, &T, gas), -dvdtFd / dvdpFd, where + " dp/dT");

                // These differentiate a sag_ property function in T at fixed p, or in p at fixed
                // T.
                auto ofT = [&](auto f) { return D([&](double t) { return f(&p, &t, &index); }, T, hT); };
                auto ofP = [&](auto f) { return D([&](double x) { return f(&x, &T, &index); }, p, hp); };
                const double cp = sag_gas_cp_(&p, &T, &index);
                expect(cp, ofT(sag_gas_enthalpy_), where + " cp");
                // At constant pressure T ds = dh, so T ds/dT must equal cp.
                expect(T * ofT(sag_gas_entropy_), cp, where + " T ds/dT");
                const double dhdpFd = ofP(sag_gas_enthalpy_);
                expect(sag_gas_dhdp_(&p, &T, &index), dhdpFd, where + " dh/dp");
                // The Maxwell relation (dh/dp)_T = v - T (dv/dT)_p, compared with the same
                // difference as the function above.
                expect(v - T * dvdtFd, dhdpFd, where + " v - T dv/dT");
                // The Maxwell relation (ds/dp)_T = -(dv/dT)_p.
                expect(ofP(sag_gas_entropy_), -dvdtFd, where + " ds/dp");
                // Since u = h - pv and the ideal parts differ by RT, the internal energy departure
                // is the enthalpy departure less pv - RT. The tolerance is absolute, scaled by RT.
                EXPECT_NEAR(pn_eos_u_departure(&v, &p, &T, gas), pn_eos_h_departure(&v, &p, &T, gas) - (p * v - r * T),
                            1e-9 * r * T)
                    << where;
                // cv = cp - T (dv/dT)_p (dp/dT)_v, with dp/dT taken from the triple product.
                expect(sag_gas_cv_(&p, &T, &index), cp - T * dvdtFd * (-dvdtFd / dvdpFd), where + " cv");
                // The compressibility factor by its definition, to within a few ulps.
                EXPECT_DOUBLE_EQ(sag_gas_z_(&v, &p, &T, &index), p * v / (r * T));

                // Sensitivities to the constants: v at constant p and T, the enthalpy
                // departure at constant v and T.
                struct Constant {
                    const char* name;
                    double* cell;
                    double (*dv)(double*, double*, double*, int*);
                    double (*dh)(double*, double*, double*, int*);
                } constants[] = {{"a", &gas->eos_params->a, sag_eos_dv_da_, sag_eos_dhr_da_},
                                 {"b", &gas->eos_params->b, sag_eos_dv_db_, sag_eos_dhr_db_},
                                 {"r", gas->specific_gas_constant, sag_eos_dv_dr_, sag_eos_dhr_dr_}};
                for (const Constant& c : constants) {
                    // Each perturbed evaluation puts the constant back, so later constants and
                    // later states see the registered value.
                    const double keep = *c.cell;
                    auto with = [&](double x, auto f) {
                        *c.cell = x;
                        const double value = f();
                        *c.cell = keep;
                        return value;
                    };
                    // The step is 1e-5 of the constant's own value. Volume solves the root again
                    // for every perturbed value.
                    const double dv = D([&](double x) { return with(x, [&] { return Volume(kind, p, T); }); }, keep,
                                        1e-5 * keep);
                    const double dh = D(
                        [&](double x) { return with(x, [&] { return pn_eos_h_departure(&v, &p, &T, gas); }); }, keep,
                        1e-5 * keep);
                    expect(c.dv(&v, &p, &T, &index), dv, where + " dv/d" + c.name);
                    expect(c.dh(&v, &p, &T, &index), dh, where + " dhr/d" + c.name);
                }
            }
        }
        // Departures vanish as the pressure does.
        double p = 1.0, T = 300.0;
        // At 1 Pa the gas is nearly ideal, so each departure must be a tiny fraction of its RT or
        // R scale.
        double v = Volume(kind, p, T);
        EXPECT_LT(std::fabs(pn_eos_h_departure(&v, &p, &T, Gas(kind))), 1e-5 * R() * T) << kind;
        EXPECT_LT(std::fabs(pn_eos_s_departure(&v, &p, &T, Gas(kind))), 1e-6 * R()) << kind;
        EXPECT_LT(std::fabs(pn_eos_cp_departure(&v, &p, &T, Gas(kind))), 1e-5 * R()) << kind;
    }
}

TEST_F(CubicEos, RepeatedStateReturnsTheCachedRoot) {
    int pr = 4;
    double p = 2e6, T = 280.0;
    // Fills the cache of gas 4 with p, T and v = 1/rho.
    const double rho = sag_gas_density_(&p, &T, &pr);
    PnGas* gas = Gas(4);
    EXPECT_EQ(gas->last_p, p);
    EXPECT_EQ(gas->last_t, T);
    EXPECT_EQ(gas->last_v, 1.0 / rho);
    // A planted volume comes back as 1/12345 only if the repeated state skips the solve.
    gas->last_v = 12345.0;
    EXPECT_EQ(sag_gas_density_(&p, &T, &pr), 1.0 / 12345.0);
    // The next double above T misses the key, so the root is solved again and the key moves to the
    // new temperature.
    double next = std::nextafter(T, 1e9);
    EXPECT_NEAR(sag_gas_density_(&p, &next, &pr), rho, 1e-9 * rho);
    EXPECT_EQ(gas->last_t, next);

    // A composition mixture (kind 11) never caches: its composition may change.
    double one = 1.0;
    int species = 4;
    // Registers a mixture of gas 4 alone under index 9.
    EXPECT_EQ(sag_register_gas_mixture_(&one, &species, 1, 4, 9, "GMMIX", 1), 0);
    int mixture = 9;
    PnGas* m = sag_gas_record(&mixture);
    ASSERT_EQ(m->type, kPnCompositionMixture);
    const double rhoMix = sag_gas_density_(&p, &T, &mixture);
    // The key stays at -1, because the mixture stored nothing.
    EXPECT_EQ(m->last_p, -1.0);
    // A planted key and volume that match the state are ignored as well.
    m->last_p = p;
    m->last_t = T;
    m->last_v = 12345.0;
    EXPECT_EQ(sag_gas_density_(&p, &T, &mixture), rhoMix);

    // Switched off for the process: neither read nor written. In a child process, so that
    // the switch stays on for whatever runs next here.
    EXPECT_EXIT(
        {
            sag_disable_volume_cache_();
            gas = Gas(4);
            gas->last_v = 12345.0;
            const bool fresh = std::fabs(sag_gas_density_(&p, &T, &pr) - rho) <= 1e-12 * rho;
            double other = 300.0;
            sag_gas_density_(&p, &other, &pr);
            const bool untouched = gas->last_t == next && gas->last_v == 12345.0 && pn_volume_cache_enabled() == 0;
            std::_Exit(fresh && untouched ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Nothing to solve for non-finite input: NaN comes back and no key is stored that a later
// call with the same input would match.
TEST_F(CubicEos, NonFiniteStateGivesNaNAndCachesNothing) {
    // Primes the cache with a finite state; its key and volume must survive the non-finite calls.
    PnGas* gas = Gas(3);
    double p = 1e6, T = 300.0, v = 0.0;
    pn_cubic_volume(&v, &p, &T, gas);
    const double good = v;
    double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // An infinite temperature, then a NaN pressure.
    for (auto [pp, tt] : {std::pair{p, inf}, {nan, T}}) {
        v = 0.0;
        pn_cubic_volume(&v, &pp, &tt, gas);
        EXPECT_TRUE(std::isnan(v)) << pp << " " << tt;
        // The key and volume from the finite call are unchanged.
        EXPECT_EQ(gas->last_p, p);
        EXPECT_EQ(gas->last_t, T);
        EXPECT_EQ(gas->last_v, good);
    }
}

}  // namespace
