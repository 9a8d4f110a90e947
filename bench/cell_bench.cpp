// The battery cell: ns per essbatca01_calc with the pack model's option set (OCV table of
// soc and temperature with its derivative spline, expression laws for the resistances and
// the diffusion element, limits supervised), against a hand-written C++ evaluation of the
// same equations (bilinear OCV and derivative, laws as C++ functions) in the same run, and
// their ratio. Target: ratio at most 10.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/construction/system_construction.h"
#include "runtime/data/table_store.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/global_system.h"
#include "submodels/storage/ocv_fixture.h"
#include "submodels/storage/storage.h"

namespace {

using Clock = std::chrono::steady_clock;

// The best of alternated runs, in ns per evaluation.
std::vector<double> BestNs(const std::vector<std::function<double()>>& work, long count, int repeats = 15) {
    // Every entry starts at 1e300, so the first timed run of each workload always replaces it.
    // Each entry keeps the shortest whole run of its workload, in ns, before the division below.
    std::vector<double> best(work.size(), 1e300);
    // Each result is added into a volatile, so the compiler cannot drop a workload's loop as
    // unused.
    volatile double sink = 0.0;
    // Repeats are the outer loop and workloads the inner one. The workloads therefore alternate
    // within each repeat, and a change of machine load reaches all of them alike.
    for (int r = 0; r < repeats; ++r) {
        for (std::size_t k = 0; k < work.size(); ++k) {
            const auto start = Clock::now();
            sink = sink + work[k]();
            best[k] = std::min(best[k], std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        }
    }
    // The time of a whole run becomes ns per evaluation. This assumes every workload performs
    // exactly `count` evaluations. For example, 200000 calls in 4 ms give 20 ns.
    for (double& b : best) b /= static_cast<double>(count);
    return best;
}

// The table is registered under this key in main, and texts[4] hands the same key to the model, so
// both must stay identical.
const char* const kOcvPath = "bench_cell/OCV.data";
// The laws read Temp and soc. HandCell::Evaluate repeats these formulas as C++, so a change here
// needs the same change there, or the reported largest difference grows.
const char* const kOhmic = "0.0021*exp(350*(1/(Temp+273.15)-1/298.15))*(1+0.4*exp(-soc/12))";
const char* const kChargeTransfer = "0.0012*exp(420*(1/(Temp+273.15)-1/298.15))";
const char* const kDiffusionR = "0.0009*exp(500*(1/(Temp+273.15)-1/298.15))";
// This evaluates to about 333333, the value Cd takes in the hand cell.
const char* const kDiffusionC = "300/0.0009";
// The upper current bound is 80 at 10 °C and above, 40 at 5 °C, and 8 at 1 °C or below, where max
// holds it at 0.1 of 80.
const char* const kHighCurrent = "80*min(1,max(0.1,Temp/10))";

// The same cell written by hand: the OCV table and its temperature derivative on the
// bracketing grid, both bilinear with held ends (soc ends of the derivative continued).
struct HandCell {
    // ocv is laid out with soc fastest (index temperature * nsoc + soc). slopes uses the same
    // layout over grid instead of temps.
    std::vector<double> soc, temps, grid, ocv, slopes;
    HandCell() {
        // The soc axis is 0, 2, 4, and so on, the same axis main builds for the registered table.
        for (int i = 0; i < kOcvSocPoints; ++i) soc.push_back(2.0 * i);
        temps.assign(kOcvTemperatures, kOcvTemperatures + kOcvTemperaturePoints);
        ocv.assign(kOcvValues, kOcvValues + kOcvSocPoints * kOcvTemperaturePoints);
        const int nt = kOcvTemperaturePoints;
        // grid has two points per table temperature, each 1% of the neighbouring interval away
        // from it. For temps 0 and 10 that gives -0.1, 0.1, 9.9 and 10.1.
        grid.resize(2 * nt);
        grid[0] = temps[0] - 0.01 * (temps[1] - temps[0]);
        for (int k = 0; k + 1 < nt; ++k) {
            grid[2 * k + 1] = temps[k] + 0.01 * (temps[k + 1] - temps[k]);
            grid[2 * k + 2] = temps[k + 1] - 0.01 * (temps[k + 1] - temps[k]);
        }
        grid[2 * nt - 1] = temps[nt - 1] + 0.01 * (temps[nt - 1] - temps[nt - 2]);
        slopes.assign(soc.size() * grid.size(), 0.0);
        for (std::size_t j = 0; j < grid.size(); ++j) {
            // Grid points outside the table keep a zero slope. The derivative therefore ramps down
            // to zero over the 1% gap beyond each end temperature.
            if (grid[j] < temps.front() || grid[j] > temps.back()) continue;
            // upper_bound minus one is the interval whose lower end is at or below grid[j]. The
            // min keeps k at most the last interval, so temps[k + 1] stays in range.
            std::size_t k = std::upper_bound(temps.begin(), temps.end(), grid[j]) - temps.begin() - 1;
            k = std::min(k, temps.size() - 2);
            // Both grid points inside an interval get that interval's difference quotient. The
            // interpolated derivative is constant there and blends linearly into the next
            // interval's quotient across each table temperature.
            for (std::size_t i = 0; i < soc.size(); ++i)
                slopes[j * soc.size() + i] =
                    (ocv[(k + 1) * soc.size() + i] - ocv[k * soc.size() + i]) / (temps[k + 1] - temps[k]);
        }
    }
    // v is laid out with x fastest (index j * n + i). upper_bound, clamped to the last index and
    // stepped back one, picks the interval with x[i0] <= a. A value at the last point uses the
    // last interval with s = 1. A value below the first point uses the first interval with s < 0,
    // which extrapolates.
    static double Bilinear(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& v,
                           double a, double b) {
        const std::size_t i = std::min<std::size_t>(std::upper_bound(x.begin(), x.end(), a) - x.begin(), x.size() - 1);
        const std::size_t j = std::min<std::size_t>(std::upper_bound(y.begin(), y.end(), b) - y.begin(), y.size() - 1);
        const std::size_t i0 = i == 0 ? 0 : i - 1, j0 = j == 0 ? 0 : j - 1;
        const double s = (a - x[i0]) / (x[i0 + 1] - x[i0]), t = (b - y[j0]) / (y[j0 + 1] - y[j0]);
        const std::size_t n = x.size();
        const double lo = v[j0 * n + i0] + s * (v[j0 * n + i0 + 1] - v[j0 * n + i0]);
        const double hi = v[(j0 + 1) * n + i0] + s * (v[(j0 + 1) * n + i0 + 1] - v[(j0 + 1) * n + i0]);
        return lo + t * (hi - lo);
    }
    // The factor is 1 at 25 °C. For a = 350 at 35 °C, 1/308.15 - 1/298.15 is about -1.09e-4, which
    // gives exp(-0.038), about 0.963.
    static double Arrhenius(double a, double T) { return std::exp(a * (1 / (T + 273.15) - 1 / 298.15)); }

    // One evaluation: dsoc, dU, ddeltaUdiff and the heat, as the cell computes them.
    double Evaluate(double s, double T, double I, double U, double dUdiff, double* dsoc, double* dU, double* ddUdiff,
                    int* exceeded) const {
        // soc is clamped into the table before the OCV lookup, so the value is held at the table's
        // ends.
        const double sc = std::clamp(s, soc.front(), soc.back());
        const double ocvValue = Bilinear(soc, temps, ocv, sc, std::clamp(T, temps.front(), temps.back()));
        const double dUdT = Bilinear(soc, grid, slopes, s, std::clamp(T, grid.front(), grid.back()));
        const double Rohm = 0.0021 * Arrhenius(350, T) * (1 + 0.4 * std::exp(-s / 12));
        const double Rct = 0.0012 * Arrhenius(420, T);
        const double Rd = 0.0009 * Arrhenius(500, T);
        const double Cd = 300 / 0.0009;
        // Both drops are negative for a positive current.
        const double dUohm = -Rohm * I, dUct = -Rct * I;
        const double total = dUohm + dUct + dUdiff;
        // The heat is the reversible term (temperature in kelvin times dU/dT times I), plus the
        // losses in the two resistors (-dU * I, that is R I²), plus the diffusion element's
        // dUdiff² / Rd.
        const double heat = (T + 273.15) * dUdT * I - dUohm * I - dUct * I + dUdiff * dUdiff / Rd;
        *dsoc = 100 * I / 50.0 / 3600;
        *ddUdiff = (-I - dUdiff / Rd) / Cd;
        *dU = (ocvValue - total - U) / 2.0;
        // The limits the cell supervises.
        const double imax = 80 * std::min(1.0, std::max(0.1, T / 10));
        *exceeded = s < 5 || s > 95 || T < -20 || T > 55 || I < -120 || I > imax || U < 2.8 || U > 4.2;
        // Only the heat is returned; the three derivatives and the limit flag come back through
        // the pointers.
        return heat;
    }
};

}  // namespace

int main() {
    // The system must exist and be made global before the table is registered and before
    // essbatca01_init runs.
    GlobalSystem* system = InstantiateGlobalSystem(41, 64, 1, 0);
    SetGlobalSystem(system);
    SetRunType(kRunDynamic);
    int flag = kEvalAccepted;
    // The flag stays accepted through init; it is switched to ordinary afterwards for every
    // evaluation.
    SetDiscontinuityFlag(&flag);

    // sizes and axes list the soc axis first, then the temperature axis, in one concatenated
    // array.
    const int sizes[2] = {kOcvSocPoints, kOcvTemperaturePoints};
    double axes[kOcvSocPoints + kOcvTemperaturePoints];
    for (int i = 0; i < kOcvSocPoints; ++i) axes[i] = 2.0 * i;
    for (int j = 0; j < kOcvTemperaturePoints; ++j) axes[kOcvSocPoints + j] = kOcvTemperatures[j];
    char v[] = "V", pct[] = "%", degC[] = "degC";
    char* units[3] = {v, pct, degC};
    // Registration must come before init, which looks the table up by the path in texts[4].
    rtablend_register(kOcvPath, 2, sizes, axes, kOcvValues, units);

    // The pack model's options: entropic coefficient from the 2-D OCV table, charge transfer
    // resistance, one diffusion element, heat in the resistors, limits with warnings.
    double rp[66] = {};
    // 5, 95, -20 and 55 in rp[59] to rp[62] are the soc and temperature bounds that the hand
    // cell's limit check uses.
    rp[1] = 50.0, rp[55] = 2.0, rp[58] = 0.5;
    rp[59] = 5, rp[60] = 95, rp[61] = -20, rp[62] = 55, rp[63] = 1e-5, rp[64] = 1.0;
    int ip[27] = {1, 1, 3, 1, 1, 2, 2, 1, 2, 1, 1, 3, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1};
    // Every text defaults to "1". Entries 34 to 37 carry -120, the high-current law, 2.8 and 4.2,
    // the same current and voltage bounds that HandCell::Evaluate tests.
    std::vector<std::string> texts(38, "1");
    texts[4] = kOcvPath;
    texts[8] = kOhmic;
    texts[11] = kChargeTransfer;
    texts[18] = kDiffusionR;
    texts[19] = kDiffusionC;
    texts[34] = "-120";
    texts[35] = kHighCurrent;
    texts[36] = "2.8";
    texts[37] = "4.2";
    std::vector<char*> tp;
    // tp points into the strings' buffers, so texts must neither change size nor go out of scope
    // while init and calc use tp.
    for (std::string& t : texts) tp.push_back(t.data());
    int is[51] = {};
    int inst = 1;
    double soc = 50, U = 3.7, dUdiffState = 0;
    // firstCall is 1 only for the init call and is set back to 0 before any calc.
    system->firstCall = 1;
    essbatca01_init(&inst, rp, ip, tp.data(), is, &soc, &U, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, &dUdiffState, nullptr, nullptr, nullptr, nullptr);
    system->firstCall = 0;
    flag = kEvalOrdinary;

    // Every variable the model connects, in one array.
    double c[80] = {};
    // temperature starts at 25; calc overwrites it on every call.
    double dsoc = 0, dU = 0, dUdiffDerivative = 0, dh = 0, potential = 0, current = 0, temperature = 25;
    double t = 0.0;
    int evalFlag = kEvalOrdinary;
    // calc writes the state into the variables whose addresses essbatca01_calc reads, then calls
    // the model. c receives the other connections. dsoc, dU and dUdiffDerivative are read by the
    // caller after each call.
    auto calc = [&](double s, double T, double I, double u, double d) {
        soc = s, temperature = T, current = I, U = u, dUdiffState = d;
        double* n = nullptr;
        essbatca01_calc(&inst, &potential, &current, &dh, &temperature, &soc, &dsoc, &U, &dU, &c[0], &c[1], n, n, &c[2],
                        &c[3], n, n, &c[4], &c[5], &c[6], &c[7], &c[8], &c[9], &c[10], &c[11], &c[12], &c[13], &c[14],
                        &c[15], &c[16], &c[17], &c[18], &c[19], &c[20], &c[21], &c[22], &c[23], &c[24], &c[25], &c[26],
                        &c[27], n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, &c[28], n, &c[29], &c[30],
                        &c[31], &c[32], &c[33], n, n, n, n, &c[34], &c[35], &c[36], &c[37], &c[38], &c[39], &c[40],
                        &c[41], &c[42], &c[43], &c[44], &c[45], &c[46], &c[47], &c[48], &c[49], n, n, n, n, &c[50],
                        &c[51], n, n, &c[52], &dUdiffState, &dUdiffDerivative, &c[53], &c[54], &c[55], &c[56], &c[57],
                        &c[58], &c[59], &c[60], &c[61], &c[62], &c[63], &c[64], &c[65], &c[66], &c[67], n, n, n, n, n,
                        n, n, n, rp, ip, tp.data(), is, &evalFlag, &t);
        return dh;
    };

    // Two workloads of 1024 states each: a trajectory, as an integrator visits the cell
    // (soc and temperature moving a little from one evaluation to the next, the current
    // following a drive profile), and states drawn at random over the whole table, where
    // every evaluation lands in other table cells.
    constexpr int kSets = 1024;
    // The fixed seed makes both workloads the same in every run.
    std::mt19937 random(18);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> trajectory(5 * kSets), scattered(5 * kSets);
    for (int k = 0; k < kSets; ++k) {
        // The trajectory covers one period over the 1024 states. soc runs 10 to 90 and temperature
        // 15 to 27, since the half-rate sine stays positive. The current swings ±45 with a ripple
        // of 37 cycles, and U runs 3.45 to 3.95.
        const double phase = 2.0 * M_PI * k / kSets;
        trajectory[5 * k] = 50 + 40 * std::sin(phase);
        trajectory[5 * k + 1] = 15 + 12 * std::sin(0.5 * phase);
        trajectory[5 * k + 2] = 45 * std::cos(phase) + 5 * std::sin(37 * phase);
        trajectory[5 * k + 3] = 3.7 + 0.25 * std::sin(phase);
        trajectory[5 * k + 4] = 0.004 * std::cos(phase);
        // The scattered states cover soc 5 to 95, temperature 0 to 30, current -50 to 50, U 3.5 to
        // 4.0 and dUdiff ±0.005.
        scattered[5 * k] = 5 + 90 * unit(random);
        scattered[5 * k + 1] = 30 * unit(random);
        scattered[5 * k + 2] = (unit(random) - 0.5) * 100;
        scattered[5 * k + 3] = 3.5 + 0.5 * unit(random);
        scattered[5 * k + 4] = 0.01 * (unit(random) - 0.5);
    }
    const HandCell hand;
    // Both compute the same: largest relative difference of the derivatives and the heat.
    double worst = 0.0;
    for (const std::vector<double>* states : {&trajectory, &scattered}) {
        for (int k = 0; k < kSets; ++k) {
            const double* x = &(*states)[5 * k];
            const double heat = calc(x[0], x[1], x[2], x[3], x[4]);
            double hs = 0, hu = 0, hd = 0;
            int exceeded = 0;
            const double handHeat = hand.Evaluate(x[0], x[1], x[2], x[3], x[4], &hs, &hu, &hd, &exceeded);
            // Each pair is compared relative to the hand value, with the divisor floored at 1e-300
            // so a zero hand value does not divide by zero. worst is the maximum over all states,
            // both workloads and all four quantities.
            for (auto [a, b] : {std::pair{heat, handHeat}, {dsoc, hs}, {dU, hu}, {dUdiffDerivative, hd}})
                worst = std::max(worst, std::fabs(a - b) / std::max(std::fabs(b), 1e-300));
        }
    }

    // Each timed run makes 200000 evaluations, cycling through the 1024 states with i % kSets.
    const long count = 200000;
    auto ours = [&](const std::vector<double>& states) {
        return [&] {
            double sum = 0.0;
            for (long i = 0; i < count; ++i) {
                const double* x = &states[5 * (i % kSets)];
                // dU is added so the derivative output stays part of the result, as b and exceeded
                // are in the hand version.
                sum += calc(x[0], x[1], x[2], x[3], x[4]) + dU;
            }
            return sum;
        };
    };
    auto byHand = [&](const std::vector<double>& states) {
        return [&] {
            double sum = 0.0, a = 0, b = 0, d = 0;
            int exceeded = 0;
            for (long i = 0; i < count; ++i) {
                const double* x = &states[5 * (i % kSets)];
                sum += hand.Evaluate(x[0], x[1], x[2], x[3], x[4], &a, &b, &d, &exceeded) + b + exceeded;
            }
            return sum;
        };
    };
    // ns holds ours and by hand for the trajectory, then the same pair for the scattered states,
    // in that order.
    const std::vector<double> ns =
        BestNs({ours(trajectory), byHand(trajectory), ours(scattered), byHand(scattered)}, count);
    std::printf("%-36s %10s %12s %8s\n", "essbatca01_calc, pack option set", "ns ours", "ns by hand", "ratio");
    std::printf("%-36s %10.1f %12.1f %8.2f\n", "trajectory (as integrated)", ns[0], ns[1], ns[0] / ns[1]);
    std::printf("%-36s %10.1f %12.1f %8.2f\n", "random states over the table", ns[2], ns[3], ns[2] / ns[3]);
    std::printf("largest relative difference of heat and derivatives: %.3g\n", worst);
    std::printf("target: ratio at most 10\n");
    return 0;
}
