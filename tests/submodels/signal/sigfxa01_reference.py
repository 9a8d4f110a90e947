"""Reference values of table functions over a 3001-point profile, from scipy.

Usage: sigfxa01_reference.py OUT DIR. Writes into DIR the table files "profile.data" (a 1-D
table of 3001 points, x ascending with uneven steps) and "profile_xy.data" (an XY table:
the same x, the profile and a second curve), and into OUT one line per case, fields
separated by tabs, numbers by blanks:
  settings  queries  expected values of output 1  [expected values of output 2]
settings: interpolation type (1 linear, 2 cubic, 3 stairs), linear out-of-range mode,
boundary conditions, stairs out-of-range mode, output value (1 value, 2 first, 3 second
derivative), file (1 the 1-D table, 2 the XY table with outputs on columns 2 and 3), the
two end slopes of clamped cubic splines.
References: interp1d (linear, extrapolated; previous, end values held) and CubicSpline
(natural; clamped to the end slopes).
"""
import os
import sys

import numpy as np
from scipy.interpolate import CubicSpline, interp1d

rng = np.random.default_rng(2021)
n = 3001
x = np.concatenate(([0.0], np.cumsum(rng.uniform(0.5, 1.5, n - 1))))
profile = 1000.0 * np.sin(x / 150.0) + np.cumsum(rng.normal(0.0, 20.0, n))
second = 50.0 * np.cos(x / 40.0) + 0.01 * x

with open(os.path.join(sys.argv[2], "profile.data"), "w") as f:
    f.write("# Table format: 1D\n# a power profile\n")
    for a, b in zip(x, profile):
        f.write("%r %r\n" % (float(a), float(b)))
with open(os.path.join(sys.argv[2], "profile_xy.data"), "w") as f:
    f.write("# Table format: XY\n")
    for a, b, c in zip(x, profile, second):
        f.write("%r;%r\t%r\n" % (float(a), float(b), float(c)))

inside = np.sort(rng.uniform(x[0], x[-1], 400))
outside = np.concatenate((rng.uniform(x[0] - 50.0, x[0], 20), rng.uniform(x[-1], x[-1] + 50.0, 20)))
everywhere = np.concatenate((inside, outside))


def derivative_of_linear(xs, ys, q):
    i = np.clip(np.searchsorted(xs, q, side="right") - 1, 0, len(xs) - 2)
    return (ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i])


def line(settings, queries, *expected):
    return "\t".join(" ".join(repr(float(v)) for v in a) for a in (settings, queries) + expected) + "\n"


with open(sys.argv[1], "w") as out:
    # Linear, extrapolated beyond the ends: values and slopes.
    f = interp1d(x, profile, kind="linear", fill_value="extrapolate")
    out.write(line([1, 1, 1, 1, 1, 1, 0, 0], everywhere, f(everywhere)))
    out.write(line([1, 1, 1, 1, 2, 1, 0, 0], everywhere, derivative_of_linear(x, profile, everywhere)))
    # Linear holding the end values.
    f = interp1d(x, profile, kind="linear", bounds_error=False, fill_value=(profile[0], profile[-1]))
    out.write(line([1, 2, 1, 1, 1, 1, 0, 0], everywhere, f(everywhere)))
    # Stairs: the value of the last knot at or below the argument, end values held.
    f = interp1d(x, profile, kind="previous", bounds_error=False, fill_value=(profile[0], profile[-1]))
    out.write(line([3, 1, 1, 1, 1, 1, 0, 0], everywhere, f(everywhere)))
    # Cubic splines on both columns of the XY table, natural and clamped ends.
    for order in (1, 2, 3):
        a = CubicSpline(x, profile, bc_type="natural")
        b = CubicSpline(x, second, bc_type="natural")
        out.write(line([2, 1, 1, 1, order, 2, 0, 0], inside, a(inside, order - 1), b(inside, order - 1)))
    s0, s1 = 3.5, -2.25
    for order in (1, 2):
        a = CubicSpline(x, profile, bc_type=((1, s0), (1, s1)))
        b = CubicSpline(x, second, bc_type=((1, s0), (1, s1)))
        out.write(line([2, 1, 2, 1, order, 2, s0, s1], inside, a(inside, order - 1), b(inside, order - 1)))
