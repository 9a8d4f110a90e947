// Expressions against muparser on the same texts and values, in one run: ns per evaluation
// of expeval, of strevald on a strinit object of the same text and of expevald, against
// muparser's Eval (and its numerical Diff for the derivatives). Target: expeval at most
// 1.0 times muparser's Eval on every text.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/construction/system_construction.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "tables/expressions/expression.h"
#include "tables/strinit/strinit.h"

#if VEX_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// The best of several runs of each workload, in ns per one of its `count` evaluations. The
// runs of the workloads alternate, so that a change of load on a shared machine reaches
// all of them alike.
std::vector<double> BestNs(const std::vector<std::function<double()>>& work, const std::vector<long>& count,
                           int repeats = 15) {
    // Entries start at 1e300, so the first run always replaces them. Each keeps the shortest whole
    // run of its workload.
    std::vector<double> best(work.size(), 1e300);
    // Results are added into a volatile, so no workload's loop can be dropped as unused.
    volatile double sink = 0.0;
    for (int r = 0; r < repeats; ++r) {
        for (std::size_t k = 0; k < work.size(); ++k) {
            const auto start = Clock::now();
            sink = sink + work[k]();
            best[k] = std::min(best[k], std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        }
    }
    // Each workload has its own count because muparser's Diff runs count / 4 evaluations.
    for (std::size_t k = 0; k < work.size(); ++k) best[k] /= static_cast<double>(count[k]);
    return best;
}

struct Text {
    const char* name;
    std::string text;
};

// The result is a nested polynomial of nine multiplications by x. substr keeps three characters of
// to_string, so 0.2 gives "0.2" and 1.0 gives "1.0".
std::string Horner() {
    std::string t = "0.1";
    for (int k = 2; k <= 10; ++k) t = "(" + t + ")*x+" + std::to_string(0.1 * k).substr(0, 3);
    return t;
}

}  // namespace

int main() {
    // The system and the discontinuity flag must be set before any expression is made or
    // evaluated.
    GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(system);
    int ordinary = kEvalOrdinary;
    SetDiscontinuityFlag(&ordinary);

    std::vector<Text> texts = {
        {"law", "3.2*exp(-1500/(x+273.15))+0.01"},
        {"max*sqrt", "max(x,y)*sqrt(z)"},
        {"horner 10", Horner()},
        {"squares", "x^2+y^2+z^2"},
        {"comparisons", "(x>y)*x+(x<=y)*y+(z>0.5)*2"},
    };
    // Setting VEX_BENCH_PROBE swaps in four minimal texts.
    if (std::getenv("VEX_BENCH_PROBE") != nullptr)
        texts = {{"x", "x"}, {"x+y", "x+y"}, {"sqrt", "sqrt(z)"}, {"max", "max(x,y)"}};
    // Inputs that move from one evaluation to the next.
    constexpr int kSets = 1024;
    // The fixed seed gives the same inputs each run. All inputs lie in 0.05 to 0.95, so sqrt(z)
    // always sees a positive z.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> spread(0.05, 0.95);
    std::vector<double> inputs(3 * kSets);
    for (double& v : inputs) v = spread(random);
    // Each timed run makes one million evaluations, cycling through 1024 triples.
    const long count = 1000000;

    char x[] = "x", y[] = "y", z[] = "z";
    char* names[] = {x, y, z};
    std::printf("%-12s %10s %10s %10s %10s %10s %8s %8s\n", "text", "expeval", "strevald", "expevald", "muparser",
                "mu Diff", "ratio", "d ratio");
    double worst = 0.0;
    for (const Text& t : texts) {
        // A negative handle, or a negative object from strinit, means the text could not be made;
        // the check below skips it.
        int handle = expinit(t.text.c_str(), 3, names);
        int dimension = -1, nameCount = 3, interpolation = 2, flag = 1;
        int indicators[16] = {}, modes[16] = {};
        double ends[16] = {};
        int object =
            strinit(t.text.c_str(), &dimension, names, &nameCount, &interpolation, indicators, modes, ends, &flag);
        if (handle < 0 || object < 0) {
            std::printf("%-12s could not be made\n", t.name);
            continue;
        }
        int direction = 1;
        std::vector<std::function<double()>> work = {
            [&] {
                double sum = 0.0, v = 0.0;
                for (long i = 0; i < count; ++i) {
                    // Each triple is read as x, y, z, the order of names given to expinit and
                    // strinit.
                    expeval(&handle, &inputs[3 * (i % kSets)], &v);
                    sum += v;
                }
                return sum;
            },
            [&] {
                double sum = 0.0, v = 0.0;
                for (long i = 0; i < count; ++i) {
                    strevald(&object, &direction, &inputs[3 * (i % kSets)], &v);
                    sum += v;
                }
                return sum;
            },
            [&] {
                double sum = 0.0, v = 0.0;
                for (long i = 0; i < count; ++i) {
                    expevald(&handle, &direction, &inputs[3 * (i % kSets)], &v);
                    sum += v;
                }
                return sum;
            }};
        // counts runs parallel to work, one entry per workload.
        std::vector<long> counts = {count, count, count};
#if VEX_HAVE_MUPARSER
        mu::Parser parser;
        double vx = 0.0, vy = 0.0, vz = 0.0;
        parser.DefineVar("x", &vx);
        parser.DefineVar("y", &vy);
        parser.DefineVar("z", &vz);
        parser.SetExpr(t.text);
        // Both sides compute the same thing: compared at an accepted point, where every held
        // branch follows the values.
        int accepted = kEvalAccepted;
        // The comparison demands exact equality at an accepted point. The flag is set back to
        // ordinary before timing.
        SetDiscontinuityFlag(&accepted);
        for (int k = 0; k < 8; ++k) {
            double ours = 0.0;
            vx = inputs[3 * k];
            vy = inputs[3 * k + 1];
            vz = inputs[3 * k + 2];
            expeval(&handle, &inputs[3 * k], &ours);
            if (ours != parser.Eval()) std::printf("%-12s differs: %.17g against %.17g\n", t.name, ours, parser.Eval());
        }
        SetDiscontinuityFlag(&ordinary);
        work.push_back([&] {
            double sum = 0.0;
            for (long i = 0; i < count; ++i) {
                const double* in = &inputs[3 * (i % kSets)];
                vx = in[0];
                vy = in[1];
                vz = in[2];
                sum += parser.Eval();
            }
            return sum;
        });
        // Diff is timed over count / 4 calls. It sets vx to in[0] itself, so only vy and vz are
        // assigned here.
        work.push_back([&] {
            double sum = 0.0;
            for (long i = 0; i < count / 4; ++i) {
                const double* in = &inputs[3 * (i % kSets)];
                vy = in[1];
                vz = in[2];
                sum += parser.Diff(&vx, in[0]);
            }
            return sum;
        });
        counts.push_back(count);
        counts.push_back(count / 4);
        const std::vector<double> ns = BestNs(work, counts);
        const double eval = ns[0], strd = ns[1], expd = ns[2], mu = ns[3], muDiff = ns[4];
        // Only the expeval / muparser ratio enters worst, the figure checked against the target.
        worst = std::max(worst, eval / mu);
        // d ratio is expevald against muparser's numerical Diff.
        std::printf("%-12s %10.1f %10.1f %10.1f %10.1f %10.1f %8.2f %8.2f\n", t.name, eval, strd, expd, mu, muDiff,
                    eval / mu, expd / muDiff);
#else
        const std::vector<double> ns = BestNs(work, counts);
        std::printf("%-12s %10.1f %10.1f %10.1f %10s %10s\n", t.name, ns[0], ns[1], ns[2], "-", "-");
#endif
    }
#if VEX_HAVE_MUPARSER
    std::printf("worst expeval / muparser ratio: %.2f (target <= 1.00)\n", worst);
#else
    std::printf("muparser is not installed (libmuparser-dev): no reference figures\n");
#endif
    return 0;
}
