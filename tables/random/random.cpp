/*
 * Keeps a growing table of seeded random generators, each drawing uniform or Gaussian values, plus
 * one default generator outside the table. InitRandStructure appends a record, seeds it and
 * returns its index as the handle that vexrandeval draws from. Every draw comes from a
 * multiply-add state step that feeds a shuffle table. FreeRandStructures, handed to
 * VexInstallAtEnd on the first record or first default seeding, frees the table and resets the
 * default so it can be seeded again.
 */
#include "tables/random/random.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/system/end_registry.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

struct RandTable {
    RandStructure* records;
    int count;
};

RandTable g_table{nullptr, 0};
RandStructure g_default{};  // zeros at load: not seeded, state 0
int g_defaultSeeded = 0;

// Returns bits 16 to 30 of the new state, so each result lies in 0 to 32767.
int Step(RandStructure* r) {
    r->state = 1103515245u * r->state + 12345u;
    return static_cast<int>((r->state >> 16) & 32767u);
}

void Seed(RandStructure* r, int seed) {
    // The magnitude in unsigned arithmetic, so that the most negative int gives 2^31.
    const std::uint32_t s = static_cast<std::uint32_t>(seed);
    r->state = seed < 0 ? 0u - s : s;
    // Seeding also fills every shuffle entry with a step, so the returned state differs from the
    // seed.
    for (double& entry : r->shuffle) entry = Step(r);
}

double Uniform(RandStructure* r, double a, double b) {
    // Maps a step onto 0 to 100 (16384 gives 50); indices past the shuffle table are redrawn.
    int j = static_cast<int>(Step(r) * 100.0 / 32767.0);
    while (j > kRandomShuffleSize - 1) j = static_cast<int>(Step(r) * 100.0 / 32767.0);
    const double y = r->shuffle[j];
    // The used entry is refilled at once, so the table always holds unused steps.
    r->shuffle[j] = Step(r);
    // y is at most 32767, so the result stays within a to b.
    return a + (b - a) * y / 32767.0;
}

double Gaussian(RandStructure* r, double mean, double variance) {
    if (r->cached == 1) {
        r->currentDeviate = r->cachedDeviate;
        r->cached = 0;
    } else {
        double x, y, rr;
        do {
            const double p = Uniform(r, 0.0, 1.0);
            const double q = Uniform(r, 0.0, 1.0);
            x = 2.0 * p - 1.0;
            y = 2.0 * q - 1.0;
            rr = x * x + y * y;
        } while (rr >= 1.0 || -2.0 * std::log(rr) / rr < 0.0);
        const double f = std::sqrt(-2.0 * std::log(rr) / rr);
        // The pair yields two deviates; the second is kept for the next call.
        r->cachedDeviate = x * f;
        r->cached = 1;
        r->currentDeviate = y * f;
    }
    return mean + std::sqrt(variance) * r->currentDeviate;
}

}  // namespace

int InitRandStructure(int* seed, int* type, double* low, double* high, double* mean, double* variance) {
    if (*type == kRandomGaussian && *variance < 0.0) {
        VexFprintf(stderr, "Gaussian distribution requires a positive variance.\n");
        return -1;
    }
    // Any other law would be drawn from fields it never set.
    if (*type != kRandomUniform && *type != kRandomGaussian) {
        VexFprintf(stderr, "\nRandom generator law must be 1 (uniform) or 2 (Gaussian) and is %d.\n", *type);
        return -1;
    }
    // Registers the cleanup only when neither the table nor the default has done so.
    if (g_table.count == 0 && g_defaultSeeded == 0) VexInstallAtEnd(FreeRandStructures, 0);
    // A count already at the int maximum cannot grow and is reported as an allocation failure.
    void* grown =
        g_table.count == std::numeric_limits<int>::max()
            ? nullptr
            : VexRealloc(g_table.records, sizeof(RandStructure) * (static_cast<std::size_t>(g_table.count) + 1));
    if (grown == nullptr) {
        AllocFailure("InitRandStructure");
        return -1;
    }
    g_table.records = static_cast<RandStructure*>(grown);
    RandStructure* r = &g_table.records[g_table.count];
    std::memset(r, 0, sizeof *r);
    r->type = *type;
    r->cached = 0;
    if (*type == kRandomGaussian) {
        r->mean = *mean;
        r->variance = *variance;
    } else {
        r->low = *low;
        r->high = *high;
    }
    Seed(r, *seed);
    return g_table.count++;
}

int vexrandeval(int* handle, double* value) {
    if (*handle < 0 || *handle >= g_table.count) {
        VexFprintf(stderr, "Call to vexrandeval with invalid id %d.\n", *handle);
        return 0;
    }
    RandStructure* r = &g_table.records[*handle];
    *value = r->type == kRandomUniform ? Uniform(r, r->low, r->high) : Gaussian(r, r->mean, r->variance);
    return 1;
}

int SeedDefaultRandom(int* seed) {
    // A second seeding is ignored and returns 0.
    if (g_defaultSeeded != 0) return 0;
    VexInstallAtEnd(FreeRandStructures, 0);
    g_defaultSeeded = 1;
    Seed(&g_default, *seed);
    return static_cast<int>(g_default.state);
}

double DefaultRandomUniform(double* low, double* high) { return Uniform(&g_default, *low, *high); }

double DefaultRandomGaussian(double* mean, double* variance) { return Gaussian(&g_default, *mean, *variance); }

void FreeRandStructures(int, int) {
    g_defaultSeeded = 0;
    g_default.cached = 0;
    // After cleanup, unseeded default draws start from state 1, not 0.
    g_default.state = 1;
    VexFree(g_table.records);
    g_table.records = nullptr;
    g_table.count = 0;
}

int RandomGeneratorCount() { return g_table.count; }
