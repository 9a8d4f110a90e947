#include "host/zero_crossing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool EntryCrossed(double left, double right) {
    return (left < 0.0 && right >= 0.0) || (left > 0.0 && right <= 0.0);
}

// A bisection needs at most about 60 points from any bracket of doubles; the cap only
// bounds a signal that defeats every safeguard.
constexpr int kMaxEvaluations = 200;

// The value kept at the end that stayed while the other moved again: scaled down so that the
// next estimate leaves the side the crossing is being approached from (by how much the
// moving side's value fell, half where that gives no positive factor).
void ScaleKeptEnd(const std::vector<double>& moved, const std::vector<double>& now, std::vector<double>* kept) {
    for (std::size_t i = 0; i < kept->size(); ++i) {
        const double factor = 1.0 - now[i] / moved[i];
        (*kept)[i] *= factor > 0.0 && std::isfinite(factor) ? factor : 0.5;
    }
}

}  // namespace

bool Crossed(const std::vector<double>& left, const std::vector<double>& right) {
    for (std::size_t i = 0; i < left.size(); ++i)
        if (EntryCrossed(left[i], right[i])) return true;
    return false;
}

double CrossingTolerance(double t) {
    return 64.0 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(t));
}

bool LocateCrossing(double ta, double tb, const std::vector<double>& zLeft, const std::vector<double>& zRight,
                    const CrossingSignals& signals, double* located, int* evaluations) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    std::vector<double> za = zLeft;   // the signals at the ends
    std::vector<double> zb = zRight;
    std::vector<double> fa = zLeft;   // the values the interpolation uses (ScaleKeptEnd)
    std::vector<double> fb = zRight;
    std::vector<double> z;
    // A point whose deciding signals equal, to the bit, those at the end it replaces shows a
    // step (a sampling instant's sign flag): values say nothing about where a jump lies, so
    // bisection alone is left, one bit per point. So too once the bracket has twice failed
    // to halve over three points (a multiple root, a kink): interpolation has lost its pace.
    bool bisectOnly = false;
    int slowSpells = 0;
    int lastMoved = 0;  // -1: ta moved last, +1: tb moved last
    double widthBefore[3] = {kNone, kNone, kNone};
    int count = 0;
    while (count < kMaxEvaluations) {
        const double tolerance = CrossingTolerance(tb);
        const double width = tb - ta;
        if (width <= tolerance) break;

        // The earliest root among the entries crossed at tb: at ta each of them still has
        // its left sign (the bracket's invariant), so fa and fb differ in sign and the
        // estimate lies in (ta, tb].
        double tm = kNone;
        for (std::size_t i = 0; i < zLeft.size() && !bisectOnly; ++i)
            if (EntryCrossed(zLeft[i], fb[i])) tm = std::min(tm, ta + width * (fa[i] / (fa[i] - fb[i])));
        // A point this close to an end would only confirm that end; half the tolerance
        // inward instead closes a near-linear crossing in two or three points.
        if (tm >= ta && tm <= tb) {
            if (tm - ta < tolerance && tm - ta <= tb - tm) {
                tm = ta + 0.5 * tolerance;
            } else if (tb - tm < tolerance) {
                tm = tb - 0.5 * tolerance;
            }
        }
        const bool slow = width > 0.5 * widthBefore[2];
        if (slow && ++slowSpells >= 2) bisectOnly = true;
        if (!std::isfinite(tm) || !(tm > ta && tm < tb) || slow) tm = ta + 0.5 * width;
        if (tm <= ta || tm >= tb) break;  // nothing representable inside

        if (!signals(tm, &z)) return false;
        ++count;
        widthBefore[2] = widthBefore[1];
        widthBefore[1] = widthBefore[0];
        widthBefore[0] = width;
        const bool crossed = Crossed(zLeft, z);
        const std::vector<double>& replaced = crossed ? zb : za;
        bool flat = true;
        for (std::size_t i = 0; i < zLeft.size() && flat; ++i)
            if (EntryCrossed(zLeft[i], zb[i]) && z[i] != replaced[i]) flat = false;
        if (flat) bisectOnly = true;
        if (crossed) {
            if (lastMoved == +1) ScaleKeptEnd(fb, z, &fa);
            tb = tm;
            zb = z;
            fb = z;
            lastMoved = +1;
        } else {
            if (lastMoved == -1) ScaleKeptEnd(fa, z, &fb);
            ta = tm;
            za = z;
            fa = z;
            lastMoved = -1;
        }
    }
    *located = tb;
    *evaluations = count;
    return true;
}
