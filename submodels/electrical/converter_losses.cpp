// Static-converter library: loss laws, switching energy, space-vector sectors, angle wrap
// and the record comparator. The modulation-method losses are in modulation_losses.cpp.
#include "submodels/electrical/converter_losses.h"

#include <cmath>

void ESCSpaceVectorSector_(double* x, double* y, double* first, double* second, int* sector) {
    const double vx = *x;
    const double vy = *y;
    if (std::isnan(vx) || std::isnan(vy)) return;
    if (vx == 0.0 && vy == 0.0) {
        *sector = 0;
        *first = *second = 0.0;
        return;
    }
    const double s = std::sqrt(3.0);
    // The tests run counter-clockwise; the first that holds wins, so each boundary ray falls
    // to the sector that ends there.
    int k = 0;
    if (vy >= 0.0) {
        if (vx >= s * vy)
            k = 1;
        else if (vy <= s * vx)
            k = 2;
        else if (vx >= 0.0)
            k = 3;
        else if (vy >= -s * vx)
            k = 4;
        else if (-vx <= s * vy)
            k = 5;
        else
            k = 6;
    } else {
        if (-vx >= -s * vy)
            k = 7;
        else if (-vy <= -s * vx)
            k = 8;
        else if (vx <= 0.0)
            k = 9;
        else if (-vy >= s * vx)
            k = 10;
        else if (vx <= -s * vy)
            k = 11;
        else
            k = 12;
    }
    switch ((k + 1) / 2) {
        case 1:
            *first = vx - vy / s;
            *second = 2.0 * vy / s;
            break;
        case 2:
            *first = vy / s - vx;
            *second = vy / s + vx;
            break;
        case 3:
            *first = 2.0 * vy / s;
            *second = -vx - vy / s;
            break;
        case 4:
            *first = -2.0 * vy / s;
            *second = vy / s - vx;
            break;
        case 5:
            *first = -vx - vy / s;
            *second = vx - vy / s;
            break;
        default:
            *first = vy / s + vx;
            *second = -2.0 * vy / s;
            break;
    }
    *sector = k;
}

double ESCWrapAngle_(double* angle, double* offset, double* lower, double* upper) {
    const double lo = *lower;
    const double hi = *upper;
    const double period = hi - lo;
    if (period <= 0.0) return *angle;
    double v = *angle + *offset;
    const double q = std::trunc(v / period);
    // Quotients beyond the exactly representable integers take the exact remainder instead,
    // which is what the whole quotient would give.
    v = std::fabs(q) < 4503599627370496.0 ? v - period * q : std::fmod(v, period);
    // A range far from 0 is reached by whole periods at once, and the last corrections
    // are bounded, so no range can keep the loops turning.
    if (v > hi) {
        const double k = std::floor((v - hi) / period);
        if (k > 1.0) v -= k * period;
    } else if (v < lo) {
        const double k = std::floor((lo - v) / period);
        if (k > 1.0) v += k * period;
    }
    for (int turns = 0; v > hi && turns < 4; ++turns) v -= period;
    for (int turns = 0; v < lo && turns < 4; ++turns) v += period;
    return v;
}

int CompareRecordsByValue(const void* a, const void* b) {
    const double x = static_cast<const KeyedRecord*>(a)->value;
    const double y = static_cast<const KeyedRecord*>(b)->value;
    if (x < y || std::isnan(x) || std::isnan(y)) return -1;
    return 1;
}
