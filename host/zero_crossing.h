// Locating a zero crossing inside an accepted step: a bracket [ta, tb] with no signal
// crossed at ta and one crossed at tb, shrunk to rounding by regula falsi on the crossed
// signals (the kept end's value scaled down, so it converges from both sides) with a
// bisection step wherever interpolation cannot be trusted.
#pragma once
#include <functional>
#include <vector>

// A signal crossed when it left its nonzero sign: a signal at exactly 0 at the left end
// never counts, whatever it does next.
bool Crossed(const std::vector<double>& left, const std::vector<double>& right);

// The signals at a point tried (on the step's dense output); false when the block failed.
using CrossingSignals = std::function<bool(double t, std::vector<double>* z)>;

// The width the bracket is shrunk to around t.
double CrossingTolerance(double t);

// From zLeft at ta (not crossed) and zRight at tb (crossed against zLeft): *located is the
// first point known to be crossed, within CrossingTolerance of the crossing, and
// *evaluations the points tried. False as soon as signals() fails.
bool LocateCrossing(double ta, double tb, const std::vector<double>& zLeft, const std::vector<double>& zRight,
                    const CrossingSignals& signals, double* located, int* evaluations);
