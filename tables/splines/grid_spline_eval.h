// Evaluation of the n-dimensional grid splines: value, first and second derivatives, all
// first or all second derivatives at once, and the integral of a one-dimensional constant
// or linear spline, with the out-of-range rules of each kind, cyclic axes, and intervals
// held between accepted points under the discontinuity protocol.
//
// An argument vector has one entry per declared axis in the caller's axis order; entries
// of axes set aside are ignored. Directions are the caller's 1-based axis numbers. All
// second derivatives are the upper triangle packed row by row, (1,1), (1,2), ..., (d,d).
// The v variants take every argument and every output through its own pointer.
//
// A handle outside the table or a freed spline prints the entry's invalid-index line on the
// error stream and the entry returns 0 without writing its output.
#pragma once

#include "tables/splines/grid_spline.h"
#include "tables/splines/interval.h"

// The value by the general path, every case included.
int NdSplineValue(int* handle, double* x, double* out);

// A one-axis spline whose argument stays in the interval it holds is the common case of a
// smoothly moving argument (a time table, a slowly varying state); it is answered here,
// inline in the caller, with the same arithmetic and record updates as the general path.
// An argument in the held interval changes no lock, locked spline or not.
inline int spleval(int* handle, double* x, double* out) {
    NdSpline* s = FindNdSpline(*handle);
    if (s != nullptr && s->declaredDimension == 1 && s->indicators[0] != kNdEndCyclic) {
        const int k = s->lockState[0];
        const double* knots = s->axes[0];
        const double v = x[0];
        if (k >= 0 && k < s->points[0] - 1 && knots[k] <= v && v < knots[k + 1]) {
            double result;
            if (s->kind == kNdSplineLinear) {
                result = LinearBlend(v, knots[k], knots[k + 1], s->values[k], s->values[k + 1]);
            } else if (s->kind == kNdSplineCubic) {
                const double* c = s->blocks[k];
                const double t = (v - knots[k]) / (knots[k + 1] - knots[k]);
                result = ((c[3] * t + c[2]) * t + c[1]) * t + c[0];
            } else {
                result = s->values[k];
            }
            s->point[0] = v;
            s->interval[0] = k;
            s->result[0] = result;
            *out = result;
            return 1;
        }
    }
    return NdSplineValue(handle, x, out);
}
int splevalv(int* handle, ...);  // double* x_1, ..., double* x_d, double* out
// 0, silently and writing nothing, for a constant spline.
int splevald(int* handle, int* direction, double* x, double* out);
int splevalvd(int* handle, int* direction, ...);  // x_1 .. x_d, out
int splevald2(int* handle, int* directions, double* x, double* out);
int splevalvd2(int* handle, int* directions, ...);  // x_1 .. x_d, out
int splevalalld(int* handle, double* x, double* out);
int splevalvalld(int* handle, ...);  // x_1 .. x_d, g_1 .. g_d
int splevalalld2(int* handle, double* x, double* out);
int splevalvalld2(int* handle, ...);  // x_1 .. x_d, then d(d+1)/2 outputs
// The integral from 0 to x of a one-dimensional constant or linear spline.
int splevali(int* handle, double* x, double* out);

// Out-of-range tracking over the effective axes, x in stored axis order: 1 when an axis
// entered a new out-of-range state (changes wait for accepted points), else 0.
int splextrapol(int* handle, double* x);
// Overwrites one grid value of a constant or linear spline; indices in stored axis order.
int splsetpt(int* handle, int* indices, double* value);
// Marks a stored axis (0-based) as the simulation time: a held interval change on it is
// announced as a time event at the knot. Ignored on cyclic axes.
int splxtime(int* handle, int* axis, int* flag);
// Stored axis i takes the current stored axis order[i], over the effective axes; arguments,
// directions and all-derivative outputs keep the caller's order. Constant and linear
// splines only.
int splreorder(int* handle, int* order);
