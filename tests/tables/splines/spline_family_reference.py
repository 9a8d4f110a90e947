"""Reference values for the one-dimensional cubic and linear splines, the two-dimensional
linear splines and the spline families, from scipy and numpy.

Usage: spline_family_reference.py cubic|linear|linear2d|multi OUT

Writes records of "key numbers..." lines, each record ended by a line "end", with the
arguments as the constructors take them (points in the caller's order, decreasing ones as
given) and query points with the values the independent interpolators give there:
  cubic:    CubicSpline (natural, clamped, mixed, periodic), tangent lines by hand outside
            the ends whose flag is 1;
  linear:   interp1d with extrapolation or clamped ends, integrals from 0 and of 1/y by quad;
  linear2d: RegularGridInterpolator (linear, extrapolating), clamped where an end is held;
  multi:    per-level splines blended linearly across the levels (and the z levels).
"""
import sys
import warnings

import numpy as np
from scipy.integrate import quad
from scipy.interpolate import CubicSpline, RegularGridInterpolator, interp1d

rng = np.random.default_rng(20261214)
# quad warns that it cannot reach 1e-13 on pieces that are straight lines; it is exact there.
warnings.simplefilter("ignore")


def numbers(values):
    return " ".join(repr(float(v)) for v in np.ravel(values))


def write(out, key, *values):
    flat = [np.ravel(np.asarray(v, dtype=float)) for v in values]
    out.write(key + (" " + numbers(np.concatenate(flat)) if flat else "") + "\n")


def knots(n, lo=-5.0, hi=5.0):
    """Uneven, strictly increasing knots."""
    while True:
        x = np.sort(rng.uniform(lo, hi, n))
        if n < 2 or np.min(np.diff(x)) > 1e-3 * (hi - lo):
            return x


def queries(x, count, outside=0.3):
    span = x[-1] - x[0] if len(x) > 1 else 1.0
    q = rng.uniform(x[0] - outside * span, x[-1] + outside * span, count)
    return np.concatenate([q, x])


# ---- one-dimensional cubic splines ----------------------------------------------------

def cubic_reference(x, y, left, sl, right, sr, fl, fr):
    if left == 3:
        return CubicSpline(x, y, bc_type="periodic", extrapolate="periodic")
    bc = (((2, 0.0) if left == 1 else (1, sl)), ((2, 0.0) if right == 1 else (1, sr)))
    return CubicSpline(x, y, bc_type=bc, extrapolate=True)


def cubic(out):
    kinds = [(1, 1), (2, 2), (1, 2), (2, 1), (3, 3)]
    for case in range(60):
        left, right = kinds[case % len(kinds)]
        n = int(rng.integers(3, 25))
        x = knots(n)
        y = rng.uniform(-3, 3, n)
        if left == 3:
            y[-1] = y[0]
        sl, sr = rng.uniform(-4, 4, 2)
        fl, fr = (int(f) for f in rng.integers(0, 2, 2))
        cs = cubic_reference(x, y, left, sl, right, sr, fl, fr)
        q = queries(x, 40, outside=0.6 if left == 3 else 0.3)
        v, d1, d2 = cs(q), cs(q, 1), cs(q, 2)
        if left != 3:
            for i, p in enumerate(q):
                for flag, end, beyond in ((fl, x[0], p < x[0]), (fr, x[-1], p >= x[-1])):
                    if flag == 1 and beyond:
                        slope = float(cs(end, 1))
                        v[i] = float(cs(end)) + slope * (p - end)
                        d1[i] = slope
                        d2[i] = 0.0
        given = (x[::-1], y[::-1]) if case % 3 == 1 else (x, y)
        write(out, "case", [n, left, right, fl, fr, sl, sr])
        write(out, "x", given[0])
        write(out, "y", given[1])
        write(out, "q", q)
        write(out, "value", v)
        write(out, "slope", d1)
        write(out, "second", d2)
        out.write("end\n")


# ---- one-dimensional linear splines ---------------------------------------------------

def wrap(p, x):
    """p folded into [x_0, x_(n-1)); values inside stay exactly as they are."""
    return p if x[0] <= p < x[-1] else x[0] + np.mod(p - x[0], x[-1] - x[0])


class LinearReference:
    """The linear spline with its ends: 1 extrapolate, 2 held, 3 (left) cyclic."""

    def __init__(self, x, y, left, right):
        self.x, self.y, self.left, self.right = x, y, left, right
        self.line = interp1d(x, y, fill_value="extrapolate") if len(x) > 1 else None
        self.exact = True

    def quadrature(self, p):
        """The value for the integrators: the same line, cheaper to call."""
        self.exact = False
        try:
            return self(p)
        finally:
            self.exact = True

    def __call__(self, p):
        x, y = self.x, self.y
        if len(x) == 1:
            return y[0]
        if self.left == 3:
            p = wrap(p, x)
        if p < x[0]:
            return y[0] if self.left != 1 else y[0] + (p - x[0]) * (y[1] - y[0]) / (x[1] - x[0])
        if p > x[-1]:
            return y[-1] if self.right != 1 else y[-1] + (p - x[-1]) * (y[-1] - y[-2]) / (x[-1] - x[-2])
        return float(self.line(p)) if self.exact else float(np.interp(p, x, y))

    def slope(self, p):
        x, y = self.x, self.y
        if len(x) == 1:
            return 0.0
        if self.left == 3:
            p = wrap(p, x)
        if (p < x[0] and self.left != 1) or (p >= x[-1] and self.right != 1):
            return 0.0
        k = min(max(int(np.searchsorted(x, p, side="right")) - 1, 0), len(x) - 2)
        return (y[k + 1] - y[k]) / (x[k + 1] - x[k])

    def integral(self, p):
        breaks = sorted(set([0.0, p] + [k for k in self.x if min(0.0, p) < k < max(0.0, p)]))
        total = 0.0
        for a, b in zip(breaks[:-1], breaks[1:]):
            total += quad(self.quadrature, a, b, epsabs=0, epsrel=1e-13)[0]
        return total if p >= 0 else -total

    def inverse(self, p):
        """Integral of 1/y from x_0, y held constant beyond both ends."""
        x, y = self.x, self.y

        def held(t):
            return y[0] if t < x[0] else y[-1] if t > x[-1] else float(np.interp(t, x, y))

        lo, hi = min(x[0], p), max(x[0], p)
        breaks = sorted(set([lo, hi] + [k for k in x if lo < k < hi]))
        total = sum(quad(lambda t: 1.0 / held(t), a, b, epsabs=0, epsrel=1e-13)[0]
                    for a, b in zip(breaks[:-1], breaks[1:]))
        return total if p >= x[0] else -total


def linear(out):
    for case in range(60):
        n = 1 if case % 15 == 0 else int(rng.integers(2, 20))
        x = knots(n, -3.0, 6.0)
        y = rng.uniform(0.5, 4.0, n)
        if case % 4 == 0 and n > 3:
            y[1] = y[2] = y[3]  # a point equal to both neighbours
        left, right = (int(v) for v in rng.integers(1, 3, 2))
        if case % 7 == 3 and n > 2:
            left = 3
            y[-1] = y[0]
        ref = LinearReference(x, y, left, right)
        q = queries(x, 25)
        given = (x[::-1], y[::-1]) if case % 3 == 1 else (x, y)
        write(out, "case", [n, left, right])
        write(out, "x", given[0])
        write(out, "y", given[1])
        write(out, "q", q)
        write(out, "value", [ref(p) for p in q])
        write(out, "slope", [ref.slope(p) for p in q])
        if left != 3:
            write(out, "integral", [ref.integral(p) for p in q])
            if n > 1:
                write(out, "inverse", [ref.inverse(p) for p in q])
        out.write("end\n")


def main():
    mode, path = sys.argv[1], sys.argv[2]
    with open(path, "w") as out:
        {"cubic": cubic, "linear": linear}[mode](out)


if __name__ == "__main__":
    main()
