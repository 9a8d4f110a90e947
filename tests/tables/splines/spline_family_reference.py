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


# ---- two-dimensional linear splines ---------------------------------------------------

def linear2d(out):
    for case in range(40):
        n1, n2 = (int(v) for v in rng.integers(2, 8, 2))
        x1, x2 = knots(n1), knots(n2, 0.0, 3.0)
        z = rng.uniform(-2, 2, (n1, n2))
        ends = [int(v) for v in rng.integers(1, 3, 4)]  # lower1, upper1, lower2, upper2
        cyclic1 = case % 5 == 4
        if cyclic1:
            ends[0] = 3
            z[-1, :] = z[0, :]
        grid = RegularGridInterpolator((x1, x2), z, method="linear", bounds_error=False, fill_value=None)

        def fold(p, x, lower, upper):
            if lower == 3:
                return wrap(p, x)
            lo = x[0] if lower == 2 else -np.inf
            hi = x[-1] if upper == 2 else np.inf
            return min(max(p, lo), hi)

        def value(p1, p2):
            return float(grid([[fold(p1, x1, ends[0], ends[1]), fold(p2, x2, ends[2], ends[3])]])[0])

        def slope(axis, p1, p2):
            x, lower, upper, p = (x1, ends[0], ends[1], p1) if axis == 1 else (x2, ends[2], ends[3], p2)
            if lower == 3:
                p = wrap(p, x)
            n = len(x)
            k = int(np.searchsorted(x, p, side="right")) - 1
            if k < 0:
                if lower == 2:
                    return 0.0
                k = 0
            elif k >= n - 1:
                if upper == 2:
                    return 0.0
                k = n - 2
            if axis == 1:
                return (value(x[k + 1], p2) - value(x[k], p2)) / (x[k + 1] - x[k])
            return (value(p1, x[k + 1]) - value(p1, x[k])) / (x[k + 1] - x[k])

        q1, q2 = queries(x1, 30, 0.6 if cyclic1 else 0.3), queries(x2, 30)
        count = min(len(q1), len(q2))
        q1, q2 = q1[:count], q2[:count]
        g1 = x1[::-1] if case % 3 == 1 else x1
        g2 = x2[::-1] if case % 4 == 2 else x2
        gz = z[::-1, :] if case % 3 == 1 else z
        gz = gz[:, ::-1] if case % 4 == 2 else gz
        write(out, "case", [n1, n2] + ends)
        write(out, "x1", g1)
        write(out, "x2", g2)
        write(out, "z", gz.T)  # x1 fastest
        write(out, "q", np.column_stack([q1, q2]))
        write(out, "value", [value(a, b) for a, b in zip(q1, q2)])
        write(out, "dx1", [slope(1, a, b) for a, b in zip(q1, q2)])
        write(out, "dx2", [slope(2, a, b) for a, b in zip(q1, q2)])
        out.write("end\n")


# ---- spline families ------------------------------------------------------------------

class Curve:
    """A level curve as the family builds it: cubic with flags 1 (tangent) or 2 (the end
    cubic) outside, or linear with indicators 1 (extrapolate) or 2 (held)."""

    def __init__(self, x, z, cubic, cl, sl, cr, sr, left, right):
        self.cubic = cubic
        if cubic:
            self.x, self.flags = x, (left, right)
            self.cs = cubic_reference(x, z, cl, sl, cr, sr, left, right)
        else:
            self.line = LinearReference(x, z, left, right)

    def __call__(self, p, nu=0):
        if not self.cubic:
            return self.line(p) if nu == 0 else self.line.slope(p)
        x, (fl, fr) = self.x, self.flags
        for flag, end, beyond in ((fl, x[0], p < x[0]), (fr, x[-1], p >= x[-1])):
            if flag == 1 and beyond:
                d = float(self.cs(end, 1))
                return float(self.cs(end)) + d * (p - end) if nu == 0 else d
        return float(self.cs(p, nu))


def blend_levels(levels, top, bottom, y):
    """(lower, upper) level indices for y; equal for a single level."""
    n = len(levels)
    k = int(np.searchsorted(levels, y, side="right")) - 1
    if k < 0:
        return (0, 1) if bottom == 1 else (0, 0)
    if k >= n - 1:
        return (n - 2, n - 1) if top == 1 else (n - 1, n - 1)
    return k, k + 1


def family_eval(levels, evaluate, top, bottom, y, what):
    a, b = blend_levels(levels, top, bottom, y)
    if what == "dy":
        if a == b:
            return 0.0
        return (evaluate(b) - evaluate(a)) / (levels[b] - levels[a])
    if a == b:
        return evaluate(a)
    return ((levels[b] - y) * evaluate(a) + (y - levels[a]) * evaluate(b)) / (levels[b] - levels[a])


def random_family(cubic, settings):
    count = int(rng.integers(2, 6))
    levels = np.sort(rng.uniform(0.0, 50.0, count))
    while np.min(np.diff(levels)) < 1.0:
        levels = np.sort(rng.uniform(0.0, 50.0, count))
    curves, points, xs, zs = [], [], [], []
    for _ in range(count):
        n = int(rng.integers(3 if cubic else 2, 9))
        x = knots(n, 0.0, 10.0)
        z = rng.uniform(-3, 3, n)
        curves.append(Curve(x, z, cubic, *settings))
        points.append(n)
        xs.append(x)
        zs.append(z)
    order = rng.permutation(count)  # levels given in any order
    return (levels, curves, [points[k] for k in order], np.concatenate([xs[k] for k in order]),
            levels[order], np.concatenate([zs[k] for k in order]))


def multi(out):
    for case in range(60):
        cubic = case % 2 == 1
        top, bottom = (int(v) for v in rng.integers(1, 3, 2))
        left, right = (int(v) for v in rng.integers(1, 3, 2))
        cl, cr = (int(v) for v in rng.integers(1, 3, 2))
        sl, sr = rng.uniform(-2, 2, 2)
        settings = (cl, sl, cr, sr, left, right)
        head = [1 if cubic else 0, top, bottom, left, right, cl, cr, sl, sr]
        if case % 3 != 2:
            levels, curves, points, x, given, z = random_family(cubic, settings)
            q = np.column_stack([rng.uniform(-3, 13, 30), rng.uniform(-15, 65, 30)])
            write(out, "family", [len(levels)] + head)
            write(out, "points", points)
            write(out, "x", x)
            write(out, "levels", given)
            write(out, "z", z)
            write(out, "q", q)
            for what in ("value", "dx", "dy"):
                nu = 1 if what == "dx" else 0
                write(out, what, [family_eval(levels, lambda k: curves[k](px, nu), top, bottom, py, what)
                                  for px, py in q])
        else:
            m = int(rng.integers(2, 4))
            zl = np.sort(rng.uniform(-1.0, 1.0, m))
            while np.min(np.diff(zl)) < 0.1:
                zl = np.sort(rng.uniform(-1.0, 1.0, m))
            families = [random_family(cubic, settings) for _ in range(m)]
            order = rng.permutation(m) if case % 4 == 0 else np.arange(m)[::-1] if case % 4 == 1 else np.arange(m)
            q = np.column_stack([rng.uniform(-3, 13, 30), rng.uniform(-15, 65, 30), rng.uniform(-1.5, 1.5, 30)])
            if case % 4 == 0 and m > 2 and not (np.all(np.diff(zl[order]) > 0) or np.all(np.diff(zl[order]) < 0)):
                order = np.arange(m)  # the z levels must come in a monotonic order
            write(out, "stack", [m] + head)
            write(out, "slices", [len(families[k][0]) for k in order])
            write(out, "points", np.concatenate([families[k][2] for k in order]))
            write(out, "x", np.concatenate([families[k][3] for k in order]))
            write(out, "levels", np.concatenate([families[k][4] for k in order]))
            write(out, "zlevels", zl[order])
            write(out, "z", np.concatenate([families[k][5] for k in order]))
            write(out, "q", q)

            def at(k, px, py, what):
                levels, curves = families[k][0], families[k][1]
                nu = 1 if what == "dx" else 0
                return family_eval(levels, lambda j: curves[j](px, nu), top, bottom, py, what)

            for what in ("value", "dx", "dy", "dz"):
                inner = "value" if what == "dz" else what
                outer = "dy" if what == "dz" else "value"
                write(out, what, [family_eval(zl, lambda k: at(k, px, py, inner), top, bottom, pz, outer)
                                  for px, py, pz in q])
        out.write("end\n")


def main():
    mode, path = sys.argv[1], sys.argv[2]
    with open(path, "w") as out:
        {"cubic": cubic, "linear": linear, "linear2d": linear2d, "multi": multi}[mode](out)


if __name__ == "__main__":
    main()
