// Reproducible pseudo-random sequences for the random signal sources: uniform over an
// interval or Gaussian with a given mean and variance. Each sequence is a generator record
// addressed by an integer handle; the same seed always gives the same sequence. The
// generator is a 32-bit linear congruential one with 15-bit outputs, decorrelated by a
// shuffle table of 100 entries; Gaussian values come from the polar method. A process-wide
// default generator offers the same draws without a handle.
//
// Every entry takes its arguments by address.
#pragma once
#include <cstdint>

enum RandomLaw : int {
    kRandomUniform = 1,
    kRandomGaussian = 2,
};

constexpr int kRandomShuffleSize = 100;

struct RandStructure {
    int cached;                          // 1 while a second Gaussian deviate is waiting
    int type;                            // RandomLaw
    double cachedDeviate;                // the waiting Gaussian deviate
    double currentDeviate;               // the last Gaussian deviate used
    double mean;                         // Gaussian only
    double variance;                     // Gaussian only
    double low;                          // uniform only
    double high;                         // uniform only
    double shuffle[kRandomShuffleSize];  // 15-bit outputs held as doubles
    std::uint32_t state;
};

// A new generator seeded with *seed (seeds s and -s give the same sequence); the handle,
// or -1 after a message for a law other than uniform or Gaussian or a negative variance.
int InitRandStructure(int* seed, int* type, double* low, double* high, double* mean, double* variance);
// One draw of a generator: 1, or 0 after "Call to vexrandeval with invalid id %d.\n".
int vexrandeval(int* handle, double* value);
// Seeds the default generator once per run: 0 when it is seeded already, else the
// generator state after seeding (as an int).
int SeedDefaultRandom(int* seed);
double DefaultRandomUniform(double* low, double* high);
double DefaultRandomGaussian(double* mean, double* variance);
// End-of-run callback: drops every generator and unseeds the default one.
void FreeRandStructures(int code, int argument);

// The number of generators of this run.
int RandomGeneratorCount();
