// Electrical-storage laws: the diffusion element, as N RC elements from their own laws or
// from a Warburg description turned into an RC chain, and the uniform diffusion ladder.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/run/discontinuity.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "submodels/storage/storage_laws.h"
#include "tables/strinit/strinit.h"

namespace {

// Compares the global discontinuity flag with kEvalAccepted. Only at an accepted point does an
// inadmissible value stop a law; elsewhere the law goes on with the value.
bool Accepted() { return GetDiscontinuityFlag() == kEvalAccepted; }

// Prints the message as it stands and returns 0, so a law can end with `return Fail(...)`.
int Fail(const char* message) {
    VexFprintf(stderr, "%s", message);
    return 0;
}

// Returns 1 at once when the test holds. Otherwise it reports a discontinuity, then fails
// (printing the message) only if the point is accepted. At a non-accepted point it still returns
// 1, and the caller keeps the inadmissible value.
int Admissible(bool test, const char* message) {
    if (test) return 1;
    ESSSignalDiscontinuity();
    if (Accepted()) return Fail(message);
    return 1;
}

// ---- the Warburg chains of the cells --------------------------------------------------------
//
// Building a chain costs O(N^3) operations, and its inputs change only with the values of the
// laws behind them. So each cell keeps, for the run, the last chain it built and copies it back
// while N and the three pulsation inputs are the same bits, which gives exactly what a rebuild
// would. Only a chain whose elements are all finite and positive is kept: building it had no
// other effect, whereas one that reports a discontinuity or fails is built again, with its
// messages, every time.

struct WarburgChain {
    // Used only as an identity key: ESSDiffusion3_ passes the address of the cell's first handle
    // (hDssr or hRwlp), so each cell's slot in the caller's integer store has its own entry.
    const void* owner;  // the cell's handle block
    int N;
    // Bit patterns rather than values, so a kept chain is reused only for identical doubles; 0.0
    // and -0.0, for example, count as different inputs.
    std::uint64_t inputs[3];  // bits of the lowest pulsation, the imaginary part, the highest pulsation
    double* elements;         // N resistances, then N capacitances
};

// One entry per cell, in the order cells first kept a chain; the array grows by one on each new
// cell.
struct WarburgChains {
    WarburgChain* chains;
    int count;
};

// Chains built in the process, which shows a kept chain copied back rather than built again.
long g_warburgChainBuilds = 0;

// Runs at the end of the run through VexInstallAtEndData. It frees every chain's elements, the
// array and the record, then clears the registry entry so a later run starts with no kept chains.
void ReleaseWarburgChains(int, void*) {
    GlobalSystem* system = GetGlobalSystem();
    if (system == nullptr) return;
    auto* record = static_cast<WarburgChains*>(GetRegistryEntry(system, kESSWarburgChainsEntry, 0));
    if (record == nullptr) return;
    for (int k = 0; k < record->count; ++k) VexFree(record->chains[k].elements);
    VexFree(record->chains);
    VexFree(record);
    ReplaceRegistryEntry(system, kESSWarburgChainsEntry, 0, nullptr);
}

// Fills bits in the order lowest pulsation, imaginary part, highest pulsation, the order
// WarburgChain::inputs documents.
void InputBits(const double* wlp, const double* rwlp, const double* whp, std::uint64_t bits[3]) {
    bits[0] = std::bit_cast<std::uint64_t>(*wlp);
    bits[1] = std::bit_cast<std::uint64_t>(*rwlp);
    bits[2] = std::bit_cast<std::uint64_t>(*whp);
}

// With create false this is a lookup that may return null. With create true it allocates a zeroed
// record (count 0, no chains) and registers it the first time.
WarburgChains* ChainsOfThisRun(bool create) {
    GlobalSystem* system = GetGlobalSystem();
    if (system == nullptr) return nullptr;
    auto* record = static_cast<WarburgChains*>(GetRegistryEntry(system, kESSWarburgChainsEntry, 0));
    if (record != nullptr || !create) return record;
    record = static_cast<WarburgChains*>(VexCalloc(1, sizeof(WarburgChains)));
    if (record == nullptr) return nullptr;
    // Registering may stop the run; the record is freed then, and the release finds nothing.
    struct Owner {
        WarburgChains* record;
        ~Owner() { VexFree(record); }
    } owner{record};
    // The release callback is installed before the record is registered, so once registration
    // succeeds the record always has a release. The guard disarmed just after covers a stop inside
    // either call.
    VexInstallAtEndData(ReleaseWarburgChains, nullptr);
    SetRegistryEntry(system, kESSWarburgChainsEntry, 0, record);
    owner.record = nullptr;
    return record;
}

// Linear search by owner pointer. A null record, meaning nothing has been kept this run, yields
// null.
WarburgChain* ChainOf(WarburgChains* record, const void* owner) {
    if (record == nullptr) return nullptr;
    for (int k = 0; k < record->count; ++k)
        if (record->chains[k].owner == owner) return &record->chains[k];
    return nullptr;
}

// Keeps a chain just built; without the memory to keep it, the next evaluation builds it again.
void KeepChain(const void* owner, int N, const std::uint64_t inputs[3], const double* Rdiff, const double* Cdiff) {
    // A chain with any element that is non-finite or not strictly positive is not kept. Such a
    // chain is then rebuilt on each evaluation, with its messages and discontinuity reports.
    for (int i = 0; i < N; ++i)
        if (!(std::isfinite(Rdiff[i]) && Rdiff[i] > 0.0 && std::isfinite(Cdiff[i]) && Cdiff[i] > 0.0)) return;
    WarburgChains* record = ChainsOfThisRun(true);
    if (record == nullptr) return;
    WarburgChain* chain = ChainOf(record, owner);
    // First chain of this cell: the array is grown by one. If VexRealloc fails, record->chains is
    // left as it was and nothing is kept.
    if (chain == nullptr) {
        auto* grown = static_cast<WarburgChain*>(
            VexRealloc(record->chains, sizeof(WarburgChain) * (static_cast<std::size_t>(record->count) + 1)));
        if (grown == nullptr) return;
        record->chains = grown;
        // The new entry starts with N = 0 and no elements, so the size test below always allocates
        // for it.
        chain = &record->chains[record->count++];
        *chain = WarburgChain{owner, 0, {}, nullptr};
    }
    // Elements are reallocated only when N changes. N is zeroed first so that a failed allocation
    // leaves an entry that can never match (lookup needs kept->N == N and N > 0).
    if (chain->N != N) {
        VexFree(chain->elements);
        chain->N = 0;
        chain->elements = static_cast<double*>(VexMalloc(sizeof(double) * 2 * static_cast<std::size_t>(N)));
        if (chain->elements == nullptr) return;
        chain->N = N;
    }
    std::memcpy(chain->inputs, inputs, sizeof(chain->inputs));
    std::memcpy(chain->elements, Rdiff, sizeof(double) * static_cast<std::size_t>(N));
    std::memcpy(chain->elements + N, Cdiff, sizeof(double) * static_cast<std::size_t>(N));
}

// The cell's chain: the kept one while its inputs are unchanged, else built afresh.
int CellWarburgRCChain(const void* owner, int N, double* wlp, double* rwlp, double* whp, double* Rdiff,
                       double* Cdiff) {
    // owner is the cell's handle address. A kept chain is copied back only when N, N > 0 and all
    // three input bit patterns match; otherwise the chain is built and, if admissible, kept.
    std::uint64_t inputs[3];
    InputBits(wlp, rwlp, whp, inputs);
    const WarburgChain* kept = ChainOf(ChainsOfThisRun(false), owner);
    if (kept != nullptr && kept->N == N && N > 0 && std::memcmp(kept->inputs, inputs, sizeof(inputs)) == 0) {
        std::memcpy(Rdiff, kept->elements, sizeof(double) * static_cast<std::size_t>(N));
        std::memcpy(Cdiff, kept->elements + N, sizeof(double) * static_cast<std::size_t>(N));
        return 1;
    }
    // A failed build returns 0 without touching the kept entry, so the previous chain stays for
    // inputs that match it.
    if (!ESSWarburgRCChain(N, wlp, rwlp, whp, Rdiff, Cdiff)) return 0;
    KeepChain(owner, N, inputs, Rdiff, Cdiff);
    return 1;
}

// Input names in the order soc, Temp, I. ESSDiffusion3_ builds its argument vector x in this same
// order.
char kSoc[] = "soc";
char kTemp[] = "Temp";
char kCurrent[] = "I";
const char* const kLawInputs[] = {kSoc, kTemp, kCurrent};

}  // namespace

// modeling selects what is opened: 1 opens nothing and returns 1; 4 opens dssr and dtc; 3 opens
// rwlp, wlp and whp; any other value opens N resistance/capacitance pairs into hR and hC. On
// failure it returns 0 after a message.
int ESSInitDiffusion3_(int modeling, int N, char* dssrText, char* dtcText, char* rwlpText, char* wlpText, char* whpText,
                       char** resistanceTexts, char** capacitanceTexts, int interpolation, int otherMode,
                       int discontinuity, int cubicMode, int* hDssr, int* hDtc, int* hRwlp, int* hWlp, int* hWhp,
                       int* hR, int* hC) {
    if (modeling == 1) {
        VexFprintf(stderr, "\nUseless call to ESSInitDiffusion3_.\n");
        return 1;
    }
    // Units are the result's unit, then %, degC and A for soc, Temp and I. otherMode is passed as
    // both the first input's linear mode and the others'.
    auto open = [&](const char* text, const char* unit, int* handle) {
        const char* units[] = {unit, "%", "degC", "A"};
        *handle =
            ESSOpenLaw(text, -1, kLawInputs, 3, units, interpolation, otherMode, otherMode, discontinuity, cubicMode);
        return *handle >= 0;
    };
    if (modeling == 4) {
        if (!open(dssrText, "Ohm", hDssr))
            return Fail(
                "\nError in strinitu initialization of diffusion steady-state resistance filename or expression.\n");
        if (!open(dtcText, "s", hDtc))
            return Fail("\nError in strinitu initialization of diffusion time coefficient filename or expression.\n");
        return 1;
    }
    if (modeling == 3) {
        if (!open(rwlpText, "Ohm", hRwlp))
            return Fail(
                "\nError in strinitu initialization of diffusion impedance imaginary part at Warburg lowest pulsation "
                "filename or expression.\n");
        if (!open(wlpText, "rad/s", hWlp))
            return Fail(
                "\nError in strinitu initialization of ddiffusion Warburg lowest pulsation filename or expression.\n");
        if (!open(whpText, "rad/s", hWhp))
            return Fail(
                "\nError in strinitu initialization of diffusion Warburg highest pulsation filename or expression.\n");
        return 1;
    }
    // Indices in the messages are zero-based. The loop stops at the first text that fails to open,
    // leaving later handles unset.
    for (int j = 0; j < N; ++j) {
        if (!open(resistanceTexts[j], "Ohm", &hR[j])) {
            VexFprintf(stderr,
                       "\nError in strinitu initialization of diffusion resistance %d filename or expression.\n", j);
            return 0;
        }
        if (!open(capacitanceTexts[j], "F", &hC[j])) {
            VexFprintf(stderr,
                       "\nError in strinitu initialization of diffusion capacitance %d filename or expression.\n", j);
            return 0;
        }
    }
    return 1;
}

int ESSDiffusion3_(int modeling, int N, double* soc, double* T, double* I, int* hDssr, int* hDtc, int* hRwlp, int* hWlp,
                   int* hWhp, int* hR, int* hC, double* dssr, double* dtc, double* rwlp, double* wlp, double* whp,
                   double* Rdiff, double* Cdiff) {
    if (modeling == 1) {
        VexFprintf(stderr, "\nUseless call to ESSDiffusion3_.\n");
        return 1;
    }
    // The argument vector follows kLawInputs: soc, temperature, current.
    double x[3] = {*soc, *T, *I};
    // Evaluates dssr and dtc, tests that both are positive, turns them into Warburg inputs and
    // builds or reuses the chain. With dtc = 50 s and dssr = 6.1 Ohm this gives wlp = 2 rad/s,
    // rwlp = 1 Ohm and whp = 1.
    if (modeling == 4) {
        if (streval(hDssr, x, dssr) != 1)
            return Fail("\nError in evaluation of diffusion steady-state resistance filename or expression.\n");
        if (!Admissible(*dssr > 0.0, "\ndiffusion steady-state resistance must be strictly positive.\n")) return 0;
        if (streval(hDtc, x, dtc) != 1)
            return Fail("\nError in evaluation of diffusion time coefficient filename or expression.\n");
        if (!Admissible(*dtc > 0.0, "\ndiffusion time coefficient must be strictly positive.\n")) return 0;
        ESSWarburgFromTimeCoefficient_(dssr, dtc, wlp, rwlp, whp);
        return CellWarburgRCChain(hDssr, N, wlp, rwlp, whp, Rdiff, Cdiff);
    }
    // The time-coefficient outputs have no meaning here and are zeroed. The chain is keyed by
    // hRwlp, so in this mode the cell's entry is found through a different handle than in modeling
    // 4.
    if (modeling == 3) {
        *dssr = 0.0;
        *dtc = 0.0;
        if (streval(hRwlp, x, rwlp) != 1)
            return Fail(
                "\nError in evaluation of diffusion impedance imaginary part at Warburg lowest pulsation filename or "
                "expression.\n");
        if (!Admissible(*rwlp > 0.0, "\ndiffusion steady-state resistance must be strictly positive.\n")) return 0;
        if (streval(hWlp, x, wlp) != 1)
            return Fail("\nError in evaluation of diffusion Warburg lowest pulsation filename or expression.\n");
        if (!Admissible(*wlp > 0.0, "\ndiffusion Warburg lowest pulsation must be strictly positive.\n")) return 0;
        if (streval(hWhp, x, whp) != 1)
            return Fail("\nError in evaluation of diffusion Warburg highest pulsation filename or expression.\n");
        if (!Admissible(*whp > 0.0, "\ndiffusion steady-state resistance must be strictly positive.\n")) return 0;
        return CellWarburgRCChain(hRwlp, N, wlp, rwlp, whp, Rdiff, Cdiff);
    }
    *dssr = 0.0;
    *dtc = 0.0;
    *rwlp = 0.0;
    *wlp = 0.0;
    *whp = 0.0;
    // Direct mode zeroes every Warburg output and evaluates each element. A non-positive element
    // goes through the discontinuity protocol inline so that its index can be printed.
    for (int j = 0; j < N; ++j) {
        if (streval(&hR[j], x, &Rdiff[j]) != 1) {
            VexFprintf(stderr,
                       "\nError in strinitu initialization of diffusion resistance %d filename or expression.\n", j);
            return 0;
        }
        if (streval(&hC[j], x, &Cdiff[j]) != 1) {
            VexFprintf(stderr,
                       "\nError in strinitu initialization of diffusion capacitance %d filename or expression.\n", j);
            return 0;
        }
        if (!(Rdiff[j] > 0.0)) {
            ESSSignalDiscontinuity();
            if (Accepted()) {
                VexFprintf(stderr, "\ndiffusion resistance %d must be strictly positive.\n", j);
                return 0;
            }
        }
        if (!(Cdiff[j] > 0.0)) {
            ESSSignalDiscontinuity();
            if (Accepted()) {
                VexFprintf(stderr, "\ndiffusion capacitance %d must be strictly positive.\n", j);
                return 0;
            }
        }
    }
    return 1;
}

// Always returns 1, and whp is fixed at 1. Since ESSWarburgRCChain scales rwlp by 6.1 again, the
// chain's d equals dssr exactly; for example dssr = 6.1 gives rwlp = 1 and d = 6.1.
int ESSWarburgFromTimeCoefficient_(double* dssr, double* dtc, double* wlp, double* rwlp, double* whp) {
    *wlp = 100.0 / *dtc;
    *rwlp = *dssr / 6.1;
    *whp = 1.0;
    return 1;
}

// Computes a ratio of products P/D. With m = N-1-i and L = N-1-k, each product has m leading
// factors plus at most i-k further ones, counted by c. The result is multiplied by b^(i-k-1) when
// i-k > 1. For N = 2 and x = 2, b = 4: (i,k) = (0,0) gives (2-4)/(4-1) = -2/3, (1,0) gives -2/3,
// and (1,1) gives 1.
double ESSWarburgCoefficient(int N, int i, int k, double x, double b) {
    const int m = N - 1 - i;
    const int L = N - 1 - k;
    double P = 1.0;
    for (int n = 1; n <= m; ++n) P *= x - std::pow(b, n);
    if (i > 0) {
        int c = m;
        if (c < L) {
            P *= x - b;
            ++c;
        }
        for (int j = 0; j <= i - 2; ++j) {
            if (c < L) {
                P *= x * std::pow(b, j) - 1.0;
                ++c;
            }
        }
    }
    double D = 1.0;
    for (int n = 1; n <= m; ++n) D *= std::pow(b, n) - 1.0;
    if (i > 0) {
        int c = m;
        if (c < L) {
            // The whole power (b-1)^(i-k) counts as a single factor toward c.
            D *= std::pow(b - 1.0, i - k);
            ++c;
        }
        // Each further factor is the geometric sum 1 + b + ... + b^s, built by repeated
        // multiplication.
        for (int s = 1; s <= i - 1; ++s) {
            if (c < L) {
                double sum = 1.0;
                double power = 1.0;
                for (int q = 1; q <= s; ++q) {
                    power *= b;
                    sum += power;
                }
                D *= sum;
                ++c;
            }
        }
    }
    double r = P / D;
    if (i - k > 1) r *= std::pow(b, i - k - 1);
    return r;
}

// Negative by construction; ESSWarburgRCChain negates it, so element i has pulsation w0·e^i.
double ESSWarburgPulsation(int i, double w0, double e) { return -w0 * std::pow(e, i); }

double ESSWarburgCapacitance(int N, int i, double f, double e, double d, double w0) {
    // The sign is +1 when N+i+1 is even. For N = 2 it is -1 for i = 0 and +1 for i = 1.
    const double sign = ((N + i + 1) % 2 == 0) ? 1.0 : -1.0;
    double S = 0.0;
    for (int k = 0; k <= i; ++k) S += sign * std::pow(f, k) * ESSWarburgCoefficient(N, i, k, f, e);
    return 1.0 / (S * d * w0);
}

long ESSWarburgChainBuildCount() { return g_warburgChainBuilds; }

int ESSWarburgRCChain(int N, double* wlp, double* rwlp, double* whp, double* Rdiff, double* Cdiff) {
    // Counted before any check, so a call that fails for N <= 0 still counts as a build.
    ++g_warburgChainBuilds;
    if (N <= 0) return Fail("number of diffusion lumped states must greater than 1.\n");
    // Worked case: wlp = 11.6, whp = 4, rwlp = 1, N = 2 give w0 = 1, d = 6.1, e = 4 and f = 2.
    const double w0 = *wlp / 11.6;
    const double d = 6.1 * *rwlp;
    // With N = 1 the exponent is infinite; only its zeroth powers are used.
    const double e = std::pow(*whp / w0, 1.0 / (N - 1));
    const double f = std::pow(e, 0.5);
    const auto admissible = [](double x) { return std::isfinite(x) && x > 0.0; };
    // Decides which message a non-finite element gets. The overflow message is printed only when
    // all three inputs are finite and positive; otherwise the element is reported as not strictly
    // positive.
    const bool admissibleInputs = admissible(*wlp) && admissible(*rwlp) && admissible(*whp);
    for (int i = 0; i < N; ++i) {
        const double w = -ESSWarburgPulsation(i, w0, e);
        // In the worked case C0 = 1/((2/3)·6.1) ≈ 0.2459 and R0 ≈ 4.067. C1 = 1/((4/3)·6.1) ≈
        // 0.1230 and R1 = 1/(4·C1) ≈ 2.033, so these two resistances add up to d = 6.1.
        Cdiff[i] = ESSWarburgCapacitance(N, i, f, e, d, w0);
        Rdiff[i] = 1.0 / (w * Cdiff[i]);
        // An element that is not a finite number is of no use. From admissible inputs it comes of a
        // chain long enough for the products of the powers of e to overflow.
        if (!std::isfinite(Rdiff[i]) || !std::isfinite(Cdiff[i])) {
            if (admissibleInputs)
                VexFprintf(stderr,
                           "\nWarburg RC chain cannot be built with %d diffusion lumped states (Warburg lowest "
                           "pulsation %g rad/s, highest %g rad/s): element %d overflows; fewer lumped states are "
                           "needed.\n",
                           N, *wlp, *whp, i);
            else if (!std::isfinite(Rdiff[i]))
                VexFprintf(stderr, "\ndiffusion resistance %d must be strictly positive.\n", i);
            else
                VexFprintf(stderr, "\ndiffusion capacitance %d must be strictly positive.\n", i);
            return 0;
        }
        // A finite but non-positive element fails the build only at an accepted point. Elsewhere
        // it is returned as it is, and KeepChain then declines to keep the chain.
        if (!(Rdiff[i] > 0.0)) {
            ESSSignalDiscontinuity();
            if (Accepted()) {
                VexFprintf(stderr, "\ndiffusion resistance %d must be strictly positive.\n", i);
                return 0;
            }
        }
        if (!(Cdiff[i] > 0.0)) {
            ESSSignalDiscontinuity();
            if (Accepted()) {
                VexFprintf(stderr, "\ndiffusion capacitance %d must be strictly positive.\n", i);
                return 0;
            }
        }
    }
    return 1;
}

// Splits the diffusion into n equal R–C elements and returns their voltage derivatives du, the
// voltage vRest, and the dissipation Pdiss summed as u²/R over every element. R and C go through
// the discontinuity protocol, and n <= 0 returns 1 with no output written.
int ESSUniformDiffusionChain(double* p, double* q, double* r, double R, double C, double b, int n, double* Rarray,
                             double* Carray, double* unused, double s, double* u, double* du, double* vRest,
                             double* Pdiss) {
    (void)unused;
    if (!Admissible(C > 0.0, "\ndiffusion lumped capacitance ((capa0 + K * U)/NRC) must be strictly positive.\n"))
        return 0;
    if (!Admissible(R > 0.0,
                    "\ndiffusion resistance (RTref * (1.0 - (gamma*(*T3 - Tref)))/NRC) must be strictly positive.\n"))
        return 0;
    if (n <= 0) return 1;
    for (int k = 0; k < n; ++k) {
        Rarray[k] = R;
        Carray[k] = C;
    }
    *vRest = s - *r;
    // Element 0 receives the input term r/p and loses its own current u0/R, scaled by q rather
    // than C.
    du[0] = (*r / *p - u[0] / R) / *q;
    *Pdiss = u[0] * u[0] / R;
    // Each inner link moves current g·C = (u[k-1] - u[k])/R from element k-1 to k. du[k] is first
    // set here and decremented on the next pass, so the order of the loop matters. vRest ends as s
    // - r minus u[1..n-1]; u[0] is not subtracted.
    for (int k = 1; k < n; ++k) {
        const double g = (u[k - 1] / R - u[k] / R) / C;
        du[k - 1] = du[k - 1] - g;
        du[k] = g;
        *vRest = *vRest - u[k];
        *Pdiss = *Pdiss + u[k] * u[k] / R;
    }
    // The last element also loses (u[n-1]/R - vRest/b)/C. For n = 1 the loop is skipped, so du[0]
    // = (r/p - u0/R)/q - (u0/R - (s-r)/b)/C.
    du[n - 1] = du[n - 1] - (u[n - 1] / R - *vRest / b) / C;
    return 1;
}
