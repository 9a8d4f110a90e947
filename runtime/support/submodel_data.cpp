#include "runtime/support/submodel_data.h"

#include <cmath>

#include "runtime/data/data_readers.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "tables/splines/interval.h"

// ---- data files -----------------------------------------------------------------------

namespace {

// Reads up to and including the next line feed, or to the end of the file.
void DropRestOfLine(std::FILE* f) {
    int c;
    do c = std::getc(f);
    while (c != '\n' && c != EOF);
}

// Stops the run; a stop callback that returns lets the reader hand back what it has.
void InvalidData(const char* path) {
    VexFprintf(stderr, "Invalid data in file %s.\n", path != nullptr ? path : "");
    SystemExit(1);
}

}  // namespace

void SkipCommentLines(std::FILE* f) {
    if (f == nullptr) return;
    for (;;) {
        const int c = std::getc(f);
        if (c != '#') {
            if (c != EOF) std::ungetc(c, f);
            return;
        }
        // The whole line goes, however long: a tail left behind would be read as data.
        DropRestOfLine(f);
    }
}

int ReadCheckedInt(std::FILE* f, int min, int max, const char* path) {
    if (f == nullptr) {
        InvalidData(path);
        return 0;
    }
    int value = 0;
    if (ReadInts(f, 1, &value) != 1 || value < min || value > max) InvalidData(path);
    DropRestOfLine(f);
    return value;
}

double ReadCheckedReal(std::FILE* f, double min, double max, const char* path) {
    if (f == nullptr) {
        InvalidData(path);
        return 0.0;
    }
    double value = 0.0;
    // Written so that NaN, which lies in no range, is refused.
    if (ReadRealsAndInts(f, &value, 1, nullptr, 0, nullptr) != 1 || !(value >= min && value <= max)) InvalidData(path);
    DropRestOfLine(f);
    return value;
}

// ---- tables ---------------------------------------------------------------------------

namespace {

bool Accepted() { return GetDiscontinuityFlag() == kEvalAccepted; }

bool IsSet(int cell, int n) { return cell >= -1 && cell <= n - 1; }

// The line through (x0, y0) and (x1, y1) at x; a zero-width segment keeps y0.
double SegmentValue(double x, double x0, double x1, double y0, double y1) {
    if (x1 == x0) return y0;
    return ((x1 - x) * y0 + (x - x0) * y1) / (x1 - x0);
}

double SegmentSlope(double x0, double x1, double y0, double y1) {
    if (x1 == x0) return 0.0;
    return (y1 - y0) / (x1 - x0);
}

// The interval a table uses for x in this evaluation. At an accepted point the cell takes
// the interval of x. Elsewhere the held one is kept; a move out of it is reported, soft
// when x has gone past the knot by no more than a 1e-8 fraction of the table's value span
// (a crossing that small changes nothing the integrator could resolve). A cell that was
// never set holds nothing: the interval of x serves for this evaluation alone.
int TableInterval(double* x, double xs[], double ys[], int* n, int* cell) {
    if (Accepted()) {
        *cell = FindInterval(x, xs, n);
        return *cell;
    }
    const int b = *cell;
    if (!IsSet(b, *n)) return FindInterval(x, xs, n);
    int moved = b;
    if (UpdateInterval(x, xs, n, &moved) != 0 && moved != b) {
        const double tolerance = (ys[*n - 1] - ys[0]) / 1e8;
        const double past = moved < b ? xs[b] - *x : *x - xs[b + 1];
        int changed = 1;
        int soft = tolerance >= past ? 1 : 0;
        ReportSoftDiscontinuity(&changed, &soft);
    }
    return b;
}

// Value on interval b. The end lines are written from the end knot so that the value at
// the last knot is ys[n-1] exactly with or without extrapolation.
double ValueOn(double x, const double xs[], const double ys[], int n, int b, bool extrapolate) {
    if (b >= 0 && b < n - 1) return SegmentValue(x, xs[b], xs[b + 1], ys[b], ys[b + 1]);
    if (b >= n - 1) {
        if (!extrapolate) return ys[n - 1];
        return ys[n - 1] + (x - xs[n - 1]) * SegmentSlope(xs[n - 2], xs[n - 1], ys[n - 2], ys[n - 1]);
    }
    if (!extrapolate) return ys[0];
    return ys[0] + (x - xs[0]) * SegmentSlope(xs[0], xs[1], ys[0], ys[1]);
}

double SlopeOn(const double xs[], const double ys[], int n, int b, bool extrapolate) {
    if (b >= 0 && b < n - 1) return SegmentSlope(xs[b], xs[b + 1], ys[b], ys[b + 1]);
    if (!extrapolate) return 0.0;
    if (b >= n - 1) return SegmentSlope(xs[n - 2], xs[n - 1], ys[n - 2], ys[n - 1]);
    return SegmentSlope(xs[0], xs[1], ys[0], ys[1]);
}

}  // namespace

double LinearTable1D(double* x, double xs[], double ys[], int* n, int* interval, int* extrapolate) {
    if (*n < 1) return 0.0;
    if (*n == 1) return ys[0];
    const int b = TableInterval(x, xs, ys, n, interval);
    return ValueOn(*x, xs, ys, *n, b, *extrapolate == 1);
}

double LinearTableSlope1D(double* x, double xs[], double ys[], int* n, int* interval, int* extrapolate) {
    if (*n <= 1) return 0.0;
    const int b = TableInterval(x, xs, ys, n, interval);
    return SlopeOn(xs, ys, *n, b, *extrapolate == 1);
}

double LinearTable2D(double* x, double* y, int* nx, double xs[], int* ny, double ys[], double z[], int* ix, int* iy,
                     int* extrapolate) {
    if (*nx < 1 || *ny < 1) return 0.0;
    if (*nx == 1) return LinearTable1D(y, ys, z, ny, iy, extrapolate);
    if (*ny == 1) return LinearTable1D(x, xs, z, nx, ix, extrapolate);
    int i, j;
    if (Accepted()) {
        *ix = i = FindInterval(x, xs, nx);
        *iy = j = FindInterval(y, ys, ny);
    } else {
        i = IsSet(*ix, *nx) ? *ix : FindInterval(x, xs, nx);
        j = IsSet(*iy, *ny) ? *iy : FindInterval(y, ys, ny);
        int movedX = i;
        int movedY = j;
        const bool changed = (UpdateInterval(x, xs, nx, &movedX) != 0 && movedX != i) ||
                             (UpdateInterval(y, ys, ny, &movedY) != 0 && movedY != j);
        if (changed) {
            int one = 1;
            int soft = 0;
            ReportSoftDiscontinuity(&one, &soft);
        }
    }
    const bool extend = *extrapolate == 1;
    const int columns = *nx;
    const int rows = *ny;
    auto row = [&](int r) { return ValueOn(*x, xs, z + static_cast<long>(r) * columns, columns, i, extend); };
    if (j >= 0 && j < rows - 1) return SegmentValue(*y, ys[j], ys[j + 1], row(j), row(j + 1));
    if (j >= rows - 1) {
        const double top = row(rows - 1);
        if (!extend) return top;
        return top + (*y - ys[rows - 1]) * SegmentSlope(ys[rows - 2], ys[rows - 1], row(rows - 2), top);
    }
    const double bottom = row(0);
    if (!extend) return bottom;
    return bottom + (*y - ys[0]) * SegmentSlope(ys[0], ys[1], bottom, row(1));
}

// ---- polynomial fit -------------------------------------------------------------------

namespace {

double Det3(double a11, double a12, double a13, double a21, double a22, double a23, double a31, double a32,
            double a33) {
    return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) + a13 * (a21 * a32 - a22 * a31);
}

}  // namespace

double* polyfit(double x[], double y[], int n, int degree, int* status) {
    if (x == nullptr || y == nullptr) {
        VexFprintf(stderr, "Error in polyfit.\nOne of the input arrays is NULL\n");
        return nullptr;
    }
    if (degree != 1 && degree != 2) return nullptr;
    double s = n, sx = 0, sxx = 0, sxxx = 0, sxxxx = 0, sy = 0, sxy = 0, sxxy = 0;
    for (int k = 0; k < n; ++k) {
        const double xk = x[k];
        const double x2 = xk * xk;
        sx += xk;
        sxx += x2;
        sxxx += x2 * xk;
        sxxxx += x2 * x2;
        sy += y[k];
        sxy += xk * y[k];
        sxxy += x2 * y[k];
    }
    double c0, c1, c2 = 0.0;
    if (degree == 1) {
        const double det = s * sxx - sx * sx;
        if (n < 1 || det == 0.0) {
            if (status != nullptr) *status = 1;
            return nullptr;
        }
        c0 = (sxx * sy - sx * sxy) / det;
        c1 = (s * sxy - sx * sy) / det;
    } else {
        // Normal equations [s sx sxx; sx sxx sxxx; sxx sxxx sxxxx] c = [sy; sxy; sxxy].
        const double det = Det3(s, sx, sxx, sx, sxx, sxxx, sxx, sxxx, sxxxx);
        if (n < 1 || det == 0.0) {
            if (status != nullptr) *status = 1;
            return nullptr;
        }
        c0 = Det3(sy, sx, sxx, sxy, sxx, sxxx, sxxy, sxxx, sxxxx) / det;
        c1 = Det3(s, sy, sxx, sx, sxy, sxxx, sxx, sxxy, sxxxx) / det;
        c2 = Det3(s, sx, sy, sx, sxx, sxy, sxx, sxxx, sxxy) / det;
    }
    auto* c = static_cast<double*>(VexMalloc(3 * sizeof(double)));
    if (c == nullptr) {
        if (status != nullptr) *status = 2;
        return nullptr;
    }
    c[0] = c0;
    c[1] = c1;
    c[2] = c2;
    if (status != nullptr) *status = 0;
    return c;
}

// ---- friction -------------------------------------------------------------------------

void FrictionAcceleration(double* m, double* c1, double* F, double* c2, double* Fc, double* Fs, double* cw, double* v,
                          double* acc, int* state) {
    const double mass = *m;
    auto perMass = [mass](double force) { return mass != 0.0 ? force / mass : force; };
    if (*Fc == 0.0 && *Fs == 0.0) {
        *acc = perMass(*F - *c2 * *v - *cw * *v * std::fabs(*v) - *c1 * *v);
        return;
    }
    const bool accepted = Accepted();
    if (accepted && !IsFirstCall()) {
        const bool reversed = (*state == 1 && *v < 0.0) || (*state == -1 && *v > 0.0);
        if (reversed) {
            const double oldDirectionForce = *state == 1 ? *F : -*F;
            *v = 0.0;
            if (mass == 0.0 && oldDirectionForce > *Fs) *Fs = oldDirectionForce;
        }
    }
    const bool forward = *v > 0.0 || (*v == 0.0 && *F > *Fs);
    const bool backward = *v < 0.0 || (*v == 0.0 && -*F > *Fs);
    if (accepted) *state = forward ? 1 : backward ? -1 : 0;
    int changed = 1;
    const double vel = *v;
    switch (*state) {
        case 1:
            *acc = perMass(*F - *Fc - *c2 * vel - *cw * vel * vel - *c1 * vel);
            if (!forward) ReportDiscontinuity(&changed);
            break;
        case -1:
            *acc = perMass(*F + *Fc - *c2 * vel + *cw * vel * vel - *c1 * vel);
            if (!backward) ReportDiscontinuity(&changed);
            break;
        default:
            *acc = 0.0;
            if (forward || backward) ReportDiscontinuity(&changed);
            break;
    }
}
