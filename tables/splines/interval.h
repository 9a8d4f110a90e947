// Interval search on an ascending knot axis, shared by the interpolation objects, the
// runtime's one-dimensional tables and its integrators.
//
// The interval of x on knots[0..n-1]: -1 below knots[0], n - 1 at or above knots[n-1],
// else the i with knots[i] <= x < knots[i+1] (a knot belongs to the interval that begins
// at it). The knots are not checked for order. Arguments by address, as the library's
// numerical entry points take them.
#pragma once

// The interval of *x by bisection. An empty axis (n < 1) gives -1.
int FindInterval(double* x, double knots[], int* n);

// Moves the caller's cached *index to the interval of *x, scanning from where it was, so a
// nearby value costs a step or two. An index outside -1 .. n-1 is clamped first. 1 when
// the index changed or had to be clamped, 0 when *x still lies in the same interval.
int UpdateInterval(double* x, double knots[], int* n, int* index);
