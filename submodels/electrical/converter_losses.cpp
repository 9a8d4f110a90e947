// Static-converter library: loss laws, switching energy, space-vector sectors, angle wrap
// and the record comparator. The modulation-method losses are in modulation_losses.cpp.
#include "submodels/electrical/converter_losses.h"

#include <cmath>
#include <cstdio>

#include "runtime/system/message_path.h"

// The laws are strinit objects.
#include "tables/strinit/strinit.h"

namespace {

// Opens one law of n inputs; names and units (value first) as the law has them.
int OpenLaw(const char* text, int n, char** names, char** units, int* interpolation, int* indicator,
            int* discontinuity, int* extrapolation, int* handle) {
    if (*interpolation == 2) *indicator = 1;  // a cubic law is built with indicator 1, and the caller sees it
    int type = *interpolation + 1;
    int indicators[6], modes[6];
    double ends[6] = {};
    for (int k = 0; k < 2 * n; ++k) {
        indicators[k] = *indicator;
        modes[k] = *extrapolation;
    }
    int flag = *discontinuity - 1;
    int dimension = n;
    int count = n;
    *handle = strinitu(text, &dimension, names, &count, &type, indicators, modes, ends, &flag, units);
    if (*handle == -1) {
        VexFprintf(stderr, "\nError in strinitu initialization.\n");
        return 0;
    }
    return 1;
}

}  // namespace

int ESCInitResistance_(const char* text, int* interpolation, int* indicator, int* discontinuity,
                       int* extrapolation, int* handle) {
    char temp[] = "temp";
    char ohm[] = "Ohm", degc[] = "degC";
    char* names[1] = {temp};
    char* units[2] = {ohm, degc};
    return OpenLaw(text, 1, names, units, interpolation, indicator, discontinuity, extrapolation, handle);
}

int ESCInitThreshold_(const char* text, int* interpolation, int* indicator, int* discontinuity, int* extrapolation,
                      int* handle) {
    char temp[] = "temp";
    char volt[] = "V", degc[] = "degC";
    char* names[1] = {temp};
    char* units[2] = {volt, degc};
    return OpenLaw(text, 1, names, units, interpolation, indicator, discontinuity, extrapolation, handle);
}

int ESCInitSwitchEnergy_(const char* text, int* interpolation, int* indicator, int* discontinuity,
                         int* extrapolation, int* handle) {
    char u[] = "u", i[] = "i", temp[] = "temp";
    char joule[] = "J", volt[] = "V", amp[] = "A", degc[] = "degC";
    char* names[3] = {u, i, temp};
    char* units[4] = {joule, volt, amp, degc};
    return OpenLaw(text, 3, names, units, interpolation, indicator, discontinuity, extrapolation, handle);
}

int ESCSwitchEnergy_(int* definition, double* Eref, double* I, double* Iref, double* U, double* Uref, double* T,
                     int* handle, double* E) {
    if (*definition == 1) {
        *E = std::fabs(*I) * ((std::fabs(*U) * *Eref) / *Uref) / *Iref;
        return 1;
    }
    double inputs[3] = {std::fabs(*U), std::fabs(*I), *T};
    return streval(handle, inputs, E);
}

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
