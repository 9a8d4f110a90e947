"""Reference values for the linear tables and the polynomial fit.

Usage: submodel_data_reference.py OUT. Each line of OUT is one case, fields separated by
tabs, numbers by blanks:
  T1  knots  values  points  interp  interp-extrapolated  slope  slope-extrapolated
  T2  xs  ys  z (row j holds z[j*nx + i])  px  py  clipped  extrapolated
  PF  x  y  degree-1 coefficients c0 c1  degree-2 coefficients c0 c1 c2
The values come from numpy.interp, scipy's interp1d (lines through the end points),
RegularGridInterpolator (linear; clipped points, or fill_value None to extrapolate) and
numpy.polyfit.
"""
import sys

import numpy as np
from scipy.interpolate import RegularGridInterpolator, interp1d

rng = np.random.default_rng(20261213)


def line(tag, *arrays):
    return tag + "\t" + "\t".join(" ".join(repr(float(v)) for v in np.ravel(a)) for a in arrays) + "\n"


def knots(n, lo, hi):
    # Distinct ascending knots with uneven spacing.
    return np.cumsum(rng.uniform(0.05, 1.0, n)) * (hi - lo) / n + lo


def points(xs, count):
    span = xs[-1] - xs[0]
    p = list(rng.uniform(xs[0] - 0.5 * span, xs[-1] + 0.5 * span, count)) + list(xs)
    return np.array(p)


with open(sys.argv[1], "w") as out:
    for _ in range(60):
        n = int(rng.integers(2, 12))
        xs = knots(n, -3.0, 4.0)
        ys = rng.uniform(-10.0, 10.0, n)
        px = points(xs, 25)
        plain = np.interp(px, xs, ys)
        extended = interp1d(xs, ys, fill_value="extrapolate")(px)
        # Segment slopes on the interval numpy's search gives; the end segments outside.
        segment = np.diff(ys) / np.diff(xs)
        b = np.searchsorted(xs, px, "right") - 1
        slope = np.where((b >= 0) & (b < n - 1), segment[np.clip(b, 0, n - 2)], 0.0)
        slope_ext = np.where(b < 0, segment[0], np.where(b >= n - 1, segment[-1], slope))
        out.write(line("T1", xs, ys, px, plain, extended, slope, slope_ext))

    for _ in range(40):
        nx = int(rng.integers(2, 8))
        ny = int(rng.integers(2, 8))
        xs = knots(nx, -2.0, 3.0)
        ys = knots(ny, 10.0, 20.0)
        z = rng.uniform(-5.0, 5.0, (ny, nx))
        count = 30
        px = np.concatenate([rng.uniform(xs[0] - 1.0, xs[-1] + 1.0, count), xs[rng.integers(0, nx, 5)]])
        py = np.concatenate([rng.uniform(ys[0] - 2.0, ys[-1] + 2.0, count), ys[rng.integers(0, ny, 5)]])
        # The grid interpolator takes the values indexed (i, j).
        grid = z.T
        clipped = RegularGridInterpolator((xs, ys), grid, method="linear")(
            np.column_stack([np.clip(px, xs[0], xs[-1]), np.clip(py, ys[0], ys[-1])]))
        extended = RegularGridInterpolator((xs, ys), grid, method="linear", bounds_error=False, fill_value=None)(
            np.column_stack([px, py]))
        out.write(line("T2", xs, ys, z, px, py, clipped, extended))

    for _ in range(40):
        n = int(rng.integers(3, 30))
        x = rng.uniform(-1.0, 2.0, n)
        y = 0.7 - 1.3 * x + 0.4 * x * x + rng.normal(0.0, 0.2, n)
        out.write(line("PF", x, y, np.polyfit(x, y, 1)[::-1], np.polyfit(x, y, 2)[::-1]))
