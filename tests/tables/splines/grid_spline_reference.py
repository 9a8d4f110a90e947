"""Reference values for the grid splines and their kernels, from scipy and numpy.

Usage: grid_spline_reference.py kernels|splines OUT

Writes records of "key numbers..." lines, each record ended by a line "end":
  kernels: tensor-product cubic blocks (value, gradient, packed Hessian at a point) and
           tridiagonal systems with their solutions;
  splines: random grids of 1 to 5 axes (uneven, some decreasing, some with an axis of one
           point) for every kind, slope method and pair of end codes, with query points and
           the values, derivatives and integrals the independent interpolators give there.

Axes, values and end codes are written as the spline constructors take them: axes in the
caller's order (decreasing ones as given), values with axis 0 fastest, end pairs (lower,
upper). Directions are 1-based caller axes.
"""
import sys

import numpy as np
from scipy.integrate import quad
from scipy.interpolate import (Akima1DInterpolator, CubicHermiteSpline, CubicSpline, NdPPoly,
                               PchipInterpolator, RegularGridInterpolator)
from scipy.linalg import solve_banded

rng = np.random.default_rng(20261213)


def numbers(values):
    return " ".join(repr(float(v)) for v in np.ravel(values))


def write(out, key, *values):
    out.write(key + (" " + numbers(np.concatenate([np.ravel(v) for v in values])) if values else "") + "\n")


# ---- kernels --------------------------------------------------------------------------

def block_value(c, d, t, h, nu):
    """Sum of c[p] * prod t_k^p_k, differentiated nu[k] times along axis k (x units)."""
    r = np.arange(4 ** d)
    terms = np.array(c, dtype=float)
    for k in range(d):
        p = (r >> (2 * k)) & 3
        n = nu[k]
        falling = np.ones_like(terms)
        for j in range(n):
            falling *= p - j
        power = np.where(p >= n, p - n, 0)
        terms = terms * np.where(p >= n, falling * float(t[k]) ** power / float(h[k]) ** n, 0.0)
    return float(np.sum(terms))


def kernels(out):
    for case in range(40):
        d = 1 + case % 5
        c = rng.uniform(-2, 2, 4 ** d)
        t = rng.uniform(-0.3, 1.3, d)
        h = rng.uniform(0.2, 3.0, d)
        write(out, "block", [d])
        write(out, "coefficients", c)
        write(out, "t", t)
        write(out, "h", h)
        write(out, "value", [block_value(c, d, t, h, [0] * d)])
        grad = []
        for a in range(d):
            nu = [0] * d
            nu[a] = 1
            grad.append(block_value(c, d, t, h, nu))
        write(out, "gradient", grad)
        hess = []
        for a in range(d):
            for b in range(a, d):
                nu = [0] * d
                nu[a] += 1
                nu[b] += 1
                hess.append(block_value(c, d, t, h, nu))
        write(out, "hessian", hess)
        out.write("end\n")
    for case in range(20):
        n = int(rng.integers(1, 12))
        sub = rng.uniform(-1, 1, n)
        sup = rng.uniform(-1, 1, n)
        diag = 3.0 + rng.uniform(0, 2, n)
        rhs = rng.uniform(-5, 5, n)
        banded = np.zeros((3, n))
        banded[0, 1:] = sup[:-1]
        banded[1, :] = diag
        banded[2, :-1] = sub[1:]
        x = solve_banded((1, 1), banded, rhs)
        write(out, "tridiagonal", [n])
        write(out, "sub", sub)
        write(out, "diag", diag)
        write(out, "super", sup)
        write(out, "rhs", rhs)
        write(out, "x", x)
        out.write("end\n")


# ---- grids ----------------------------------------------------------------------------

def make_axis(n, decreasing):
    x = rng.uniform(-3.0, 1.0) + np.concatenate([[0.0], np.cumsum(rng.uniform(0.3, 2.0, n - 1))])
    return x[::-1].copy() if decreasing else x


class Grid:
    """A grid as the caller gives it, and its ascending view for the references."""

    def __init__(self, npts, decreasing, cyclic_axes, axes=None, values=None):
        self.d = len(npts)
        self.npts = list(npts)
        if axes is None:
            axes = [make_axis(n, dec and n > 1) for n, dec in zip(npts, decreasing)]
            values = rng.uniform(-1.0, 1.0, npts)  # indexed [i0, i1, ...]
        self.axes = [np.asarray(a, dtype=float) for a in axes]
        values = np.array(values, dtype=float)
        for a in cyclic_axes:
            if npts[a] > 1:
                index = [slice(None)] * self.d
                first = list(index)
                first[a] = 0
                last = list(index)
                last[a] = npts[a] - 1
                values[tuple(last)] = values[tuple(first)]
        self.values = values
        # Ascending view.
        self.up = []
        v = values
        for a in range(self.d):
            if self.axes[a][0] > self.axes[a][-1]:
                self.up.append(self.axes[a][::-1].copy())
                v = np.flip(v, axis=a)
            else:
                self.up.append(self.axes[a].copy())
        self.vup = v
        self.live = [a for a in range(self.d) if npts[a] >= 2]
        if not self.live:
            self.live = [self.d - 1]

    def flat_values(self):
        return np.ravel(self.values, order="F")

    def reduced(self):
        """Values over the interpolated axes only."""
        index = tuple(slice(None) if a in self.live else 0 for a in range(self.d))
        return self.vup[index]

    def hmin(self):
        return min(np.min(np.diff(self.up[a])) for a in self.live if self.npts[a] > 1)

    def write(self, out, kind, method, codes, slopes, modes, lock=0):
        write(out, "case", [kind, method, self.d, lock])
        write(out, "npts", self.npts)
        for a in range(self.d):
            write(out, "axis", self.axes[a])
        write(out, "values", self.flat_values())
        write(out, "codes", codes)
        write(out, "slopes", slopes)
        write(out, "modes", modes)


def random_points(grid, count, outside=0.3):
    points = []
    for _ in range(count):
        p = []
        for a in range(grid.d):
            lo, hi = grid.up[a][0], grid.up[a][-1]
            span = max(hi - lo, 1.0)
            if rng.uniform() < outside:
                p.append(rng.choice([lo - rng.uniform(0, 0.4) * span, hi + rng.uniform(0, 0.4) * span]))
            else:
                p.append(rng.uniform(lo, hi))
        points.append(np.array(p))
    return points


def fold(x, lo, hi):
    return lo + np.mod(x - lo, hi - lo)


def packed_pairs(d):
    return [(a, b) for a in range(d) for b in range(a, d)]


# ---- constant and linear --------------------------------------------------------------

def grid_cases(out, kind):
    for case in range(60):
        d = 1 + case % 5
        npts = [int(rng.integers(2, 6 if d <= 2 else 4)) for _ in range(d)]
        if case % 7 == 3 and d > 1:
            npts[int(rng.integers(0, d))] = 1
        if kind == 0:
            caller = [int(v) for v in rng.integers(1, 3, 2 * d)]  # 1 hold, 2 cyclic
            stored = [c + 1 for c in caller]
        else:
            caller = [int(v) for v in rng.choice([1, 2, 4, 1, 2, 4, 3], 2 * d)]
            stored = list(caller)
        for a in range(d):
            if 3 in stored[2 * a:2 * a + 2]:
                stored[2 * a] = stored[2 * a + 1] = 3
        cyclic = [a for a in range(d) if stored[2 * a] == 3]
        grid = Grid(npts, rng.uniform(size=d) < 0.3, cyclic)
        emit_grid(out, grid, kind, caller, stored, random_points(grid, 12), True, 0)


def emit_grid(out, grid, kind, caller, stored, points, integrals, lock):
    """One constant or linear spline with its references at the points."""
    d = grid.d
    grid.write(out, kind, 1, caller, [0.0] * 2 * d, [2] * 2 * d, lock)
    live = grid.live
    axes = [grid.up[a] for a in live]
    vals = grid.reduced()
    codes = [(stored[2 * a], stored[2 * a + 1]) for a in live]

    def prepared(p):
        """Folded and clamped coordinates of the live axes, and the marks."""
        q, marks = [], []
        for k, a in enumerate(live):
            x = p[a]
            lo, hi = axes[k][0], axes[k][-1]
            mark = 0
            if codes[k][0] == 3 and len(axes[k]) > 1:
                x = fold(x, lo, hi)
            if x < lo and codes[k][0] == 2:
                x, mark = lo, -1
            elif x >= hi and codes[k][1] == 2 and (kind == 1 or len(axes[k]) == 1):
                x, mark = hi, 1
            q.append(x)
            marks.append(mark)
        return np.array(q), marks

    if kind == 0:
        def value(q):
            v = vals
            for k in reversed(range(len(live))):
                x = axes[k]
                if len(x) == 1:
                    v = np.take(v, 0, axis=k)
                    continue
                i = np.searchsorted(x, q[k], "right") - 1
                i = min(max(i, 0), len(x) - 1)
                v = np.take(v, i, axis=k)
            return float(v)
    else:
        rgi = RegularGridInterpolator(axes, vals, method="linear", bounds_error=False, fill_value=None)

        def value(q):
            return float(rgi(q.reshape(1, -1))[0])

    def cell(k, x):
        n = len(axes[k])
        i = np.searchsorted(axes[k], x, "right") - 1
        return min(max(i, 0), n - 2)

    def quotient(q, dirs):
        """Difference quotient of the cell along the stored live axes in dirs."""
        ks = [cell(k, q[k]) for k in dirs]
        corners, signs = [], []
        for corner in range(1 << len(dirs)):
            r = q.copy()
            sign = 1.0
            for j, k in enumerate(dirs):
                upper = (corner >> j) & 1
                r[k] = axes[k][ks[j] + upper]
                sign *= 1.0 if upper else -1.0
            corners.append(r)
            signs.append(sign)
        total = float(np.dot(signs, rgi(np.array(corners))))
        for j, k in enumerate(dirs):
            total /= axes[k][ks[j] + 1] - axes[k][ks[j]]
        return total

    for p in points:
        q, marks = prepared(p)
        write(out, "point", p)
        write(out, "value", [value(q)])
        if kind == 1:
            grad = np.zeros(d)
            for k, a in enumerate(live):
                grad[a] = quotient(q, [k])
                write(out, "first", [a + 1, 0.0 if marks[k] else grad[a]])
            write(out, "gradient", grad)
            hess = []
            for a, b in packed_pairs(d):
                if a == b or a not in live or b not in live:
                    hess.append(0.0)
                else:
                    hess.append(quotient(q, [live.index(a), live.index(b)]))
            write(out, "hessian", hess)
    if integrals and len(live) == 1 and len(axes[0]) > 1:
        # Integrals from 0 of the spline's own function.
        def f(x):
            pt = np.zeros(d)
            pt[live[0]] = x
            q, _ = prepared(pt)
            return value(q)
        lo, hi = axes[0][0], axes[0][-1]
        for x in rng.uniform(lo - 2.0, hi + 2.0, 4):
            breaks = [b for b in axes[0] if min(0.0, x) < b < max(0.0, x)]
            if codes[0][0] == 3:
                period = hi - lo
                breaks = [b + m * period for b in axes[0] for m in range(-8, 9)
                          if min(0.0, x) < b + m * period < max(0.0, x)]
            integral, _ = quad(f, 0.0, x, points=breaks or None, limit=400, epsabs=1e-13, epsrel=1e-13)
            pt = np.zeros(d)
            pt[live[0]] = x
            write(out, "point", pt)
            write(out, "integral", [integral])
    out.write("end\n")


# ---- cubic ----------------------------------------------------------------------------

def tensor(axes, vals, bcs):
    """The tensor product of 1-D CubicSplines, axis after axis, as one NdPPoly."""
    a = np.asarray(vals, dtype=float)
    for k, x in enumerate(axes):
        if bcs[k] == "periodic":
            # Line by line: scipy 1.10 gets periodic splines of three points wrong when the
            # values carry further axes.
            c = np.apply_along_axis(lambda line: CubicSpline(x, line, bc_type="periodic").c.ravel(), 0, a)
            c = c.reshape((4, len(x) - 1) + a.shape[1:])
        else:
            c = CubicSpline(x, a, axis=0, bc_type=bcs[k]).c
        a = np.moveaxis(c, [0, 1], [-2, -1])
    e = len(axes)
    a = np.transpose(a, [2 * k for k in range(e)] + [2 * k + 1 for k in range(e)])
    pp = NdPPoly(a, tuple(axes))
    return lambda q, nu: float(pp(np.reshape(q, (1, -1)), nu=tuple(nu))[0])


def cubic_reference(grid, live, axes, codes, modes, evaluate, out, points):
    """Values, gradients and Hessians of a cubic spline with the clamping of mode 1."""
    d = grid.d
    e = len(live)
    for p in points:
        u = np.array([p[a] for a in live])
        for k in range(e):
            if codes[k] == (3, 3):
                u[k] = fold(u[k], axes[k][0], axes[k][-1])
        c = u.copy()
        marks = [0] * e
        for k in range(e):
            if u[k] < axes[k][0] and modes[k][0] == 1:
                c[k], marks[k] = axes[k][0], -1
            elif u[k] >= axes[k][-1] and modes[k][1] == 1:
                c[k], marks[k] = axes[k][-1], 1

        def at(nu):
            return evaluate(c, nu)

        def unit(*ks):
            nu = [0] * e
            for k in ks:
                nu[k] += 1
            return nu

        value = at([0] * e) + sum(at(unit(j)) * (u[j] - c[j]) for j in range(e) if marks[j])
        grad = np.zeros(d)
        for k in range(e):
            g = at(unit(k))
            if not marks[k]:
                g += sum(at(unit(k, j)) * (u[j] - c[j]) for j in range(e) if marks[j])
            grad[live[k]] = g
        hess = []
        for a, b in packed_pairs(d):
            if a not in live or b not in live:
                hess.append(0.0)
                continue
            i, j = live.index(a), live.index(b)
            hess.append(0.0 if i == j and marks[i] else at(unit(i, j)))
        write(out, "point", p)
        write(out, "value", [value])
        write(out, "gradient", grad)
        for k in range(e):
            write(out, "first", [live[k] + 1, grad[live[k]]])
        write(out, "hessian", hess)


def cubic_c2_cases(out):
    """Method 1 with natural or cyclic ends on grids of 1 to 5 axes."""
    for case in range(40):
        d = 1 + case % 5
        npts = [int(rng.integers(2, 7 if d <= 2 else (5 if d == 3 else 4))) for _ in range(d)]
        if case % 6 == 4 and d > 1:
            npts[int(rng.integers(0, d))] = 1
        codes = []
        for a in range(d):
            c = int(rng.choice([1, 1, 3])) if npts[a] >= 3 else 1
            codes += [c, c]
        modes = [int(m) for m in rng.integers(1, 3, 2 * d)]
        cyclic = [a for a in range(d) if codes[2 * a] == 3]
        grid = Grid(npts, rng.uniform(size=d) < 0.3, cyclic)
        grid.write(out, 2, 1, codes, [0.0] * 2 * d, modes)
        live = grid.live
        axes = [grid.up[a] for a in live]
        vals = grid.reduced()
        bcs = ["periodic" if codes[2 * a] == 3 else "natural" for a in live]
        pair_codes = [(codes[2 * a], codes[2 * a + 1]) for a in live]
        pair_modes = [(modes[2 * a], modes[2 * a + 1]) for a in live]
        cubic_reference(grid, live, axes, pair_codes, pair_modes, tensor(axes, vals, bcs), out,
                        random_points(grid, 10))
        out.write("end\n")


def one_d_cases(out):
    """One axis: method 1 with every pair of natural, clamped and cyclic ends; methods 2 to 4
    against Akima, harmonic-mean and PCHIP slopes."""
    for case in range(48):
        method = 1 + case % 4
        n = int(rng.integers(3, 12))
        decreasing = rng.uniform() < 0.3
        if method == 1:
            pair = [(1, 1), (2, 2), (1, 2), (2, 1), (3, 3)][case // 4 % 5]
        elif method == 2:
            pair = [(1, 1), (4, 4), (3, 3), (1, 4)][case // 4 % 4]
        elif method == 3:
            pair = [(1, 1), (4, 2), (2, 2), (3, 3)][case // 4 % 4]
        else:
            pair = [(1, 1), (4, 4), (2, 1), (3, 3)][case // 4 % 4]
        grid = Grid([n], [decreasing], [0] if pair[0] == 3 else [])
        slopes = list(rng.uniform(-2, 2, 2))
        # Constant curvature at an end needs cubic extrapolation there.
        modes = [2 if pair[i] == 4 else int(rng.integers(1, 3)) for i in range(2)]
        grid.write(out, 2, method, list(pair), slopes, modes)
        x = grid.up[0]
        y = grid.vup
        points = random_points(grid, 12)
        if method == 1:
            if pair == (3, 3):
                bc_type = "periodic"
            else:
                bc_type = tuple((1, slopes[i]) if pair[i] == 2 else (2, 0.0) for i in range(2))
            spline = CubicSpline(x, y, bc_type=bc_type)
            evaluate = lambda q, nu: float(spline(q[0], nu[0]))
        else:
            h = np.diff(x)
            delta = np.diff(y) / h
            if method == 2:
                # Akima ends differ from scipy's extension: interior cells only, and the slopes
                # there come from the formula on the secants alone.
                s = Akima1DInterpolator(x, y)(x, 1)
            elif method == 3:
                s = np.zeros(n)
                for i in range(1, n - 1):
                    a, b = delta[i - 1], delta[i]
                    s[i] = 0.0 if a * b <= 0 else 2 * a * b / (a + b)
                if pair[0] == 3:
                    a, b = delta[-1], delta[0]
                    s[0] = s[-1] = 0.0 if a * b <= 0 else 2 * a * b / (a + b)
                else:
                    s[0] = slopes[0] if pair[0] == 2 else (3 * delta[0] - s[1]) / 2
                    s[-1] = slopes[1] if pair[1] == 2 else (3 * delta[-1] - s[-2]) / 2
            else:
                s = PchipInterpolator(x, y)(x, 1)
                if pair[0] == 3:
                    w1, w2 = 2 * h[0] + h[-1], h[0] + 2 * h[-1]
                    a, b = delta[-1], delta[0]
                    s[0] = s[-1] = 0.0 if a * b <= 0 else (w1 + w2) / (w1 / a + w2 / b)
                if pair[0] == 2:
                    s[0] = slopes[0]
                if pair[1] == 2:
                    s[-1] = slopes[1]
            hermite = CubicHermiteSpline(x, y, s)
            evaluate = lambda q, nu: float(hermite(q[0], nu[0]))
            if method == 2:
                inner = [pt for pt in points if n >= 6 and x[2] <= pt[0] <= x[n - 3]]
                points = inner
        cubic_reference(grid, [0], [x], [pair], [tuple(modes)], evaluate, out, points)
        if method in (1, 4) and pair != (3, 3):
            # The per-interval polynomials in (x - x_i).
            if method == 4:
                spline = CubicHermiteSpline(x, y, s)
            write(out, "polynomials", np.ravel(spline.c[::-1].T))
        if method == 1:
            write(out, "moments", spline(x, 2))
        out.write("end\n")


def grid_line_cases(out):
    """Methods 2 to 4 on grids of 2 to 4 axes: along a grid line the spline is the 1-D
    Hermite spline of that line's values and slopes."""
    for case in range(24):
        method = 2 + case % 3
        d = 2 + case % 2
        npts = [int(rng.integers(6 if method == 2 else 3, 8)) for _ in range(d)]
        codes = []
        for a in range(d):
            c = int(rng.choice([1, 4]))
            codes += [c, c]
        grid = Grid(npts, rng.uniform(size=d) < 0.3, [])
        grid.write(out, 2, method, codes, [0.0] * 2 * d, [2] * 2 * d)
        for _ in range(6):
            a = int(rng.integers(0, d))
            index = [int(rng.integers(0, npts[k])) for k in range(d)]
            x = grid.up[a]
            line = grid.vup[tuple(slice(None) if k == a else index[k] for k in range(d))]
            n = len(x)
            if method == 2:
                s = Akima1DInterpolator(x, line)(x, 1)
                t = rng.uniform(x[2], x[n - 3])
            elif method == 3:
                delta = np.diff(line) / np.diff(x)
                s = np.zeros(n)
                for i in range(1, n - 1):
                    u, v = delta[i - 1], delta[i]
                    s[i] = 0.0 if u * v <= 0 else 2 * u * v / (u + v)
                s[0] = (3 * delta[0] - s[1]) / 2
                s[-1] = (3 * delta[-1] - s[-2]) / 2
                t = rng.uniform(x[0], x[-1])
            else:
                s = PchipInterpolator(x, line)(x, 1)
                t = rng.uniform(x[0], x[-1])
            hermite = CubicHermiteSpline(x, line, s)
            p = np.array([grid.up[k][index[k]] for k in range(d)])
            p[a] = t
            write(out, "point", p)
            write(out, "value", [hermite(t)])
            write(out, "first", [a + 1, hermite(t, 1)])
        out.write("end\n")


def main_road_cases(out):
    """The splines the model builds: a 1-D spline over a 3001-point column as the table
    function makes it (stairs, linear or cubic; locking 0 or 1; queries in time order), a
    51 x 3 grid, and the 100-point natural cubic of an inverse saturation curve."""
    t = np.arange(3001.0)
    power = 2000.0 * np.sin(t / 97.0) + np.cumsum(rng.normal(0.0, 40.0, 3001))
    column = Grid([3001], [False], [], axes=[t], values=power)
    times = np.sort(np.concatenate([rng.uniform(-20.0, 3020.0, 300), t[::250], [3000.0]]))
    points = [np.array([v]) for v in times]
    for lock in (0, 1):
        emit_grid(out, column, 0, [1, 1], [2, 2], points, False, lock)
        emit_grid(out, column, 1, [1, 1], [1, 1], points, False, lock)
        column.write(out, 2, 1, [1, 1], [0.0, 0.0], [1, 1], lock)
        cubic_reference(column, [0], [t], [(1, 1)], [(1, 1)], tensor([t], power, ["natural"]), out, points)
        out.write("end\n")
    # 51 x 3: state of charge and three temperatures.
    soc = np.linspace(0.0, 1.0, 51)
    temp = np.array([-10.0, 25.0, 45.0])
    ocv = 3.0 + 1.2 * soc[:, None] - 0.4 * np.exp(-12 * soc[:, None]) + 0.002 * (temp[None, :] - 25) * soc[:, None]
    table = Grid([51, 3], [False, False], [], axes=[soc, temp], values=ocv)
    inside = [np.array([rng.uniform(0, 1), rng.uniform(-10, 45)]) for _ in range(60)]
    emit_grid(out, table, 1, [1, 1, 2, 2], [1, 1, 2, 2], random_points(table, 30) + inside, False, 0)
    table.write(out, 2, 1, [1, 1, 1, 1], [0.0] * 4, [2, 2, 2, 2])
    cubic_reference(table, [0, 1], [soc, temp], [(1, 1), (1, 1)], [(2, 2), (2, 2)],
                    tensor([soc, temp], ocv, ["natural", "natural"]), out, random_points(table, 30) + inside)
    out.write("end\n")
    # 100 saturation temperatures against their pressures: the inverse curve.
    temps = 253.15 + 3.97959595959596 * np.arange(100)
    pressures = 611.2 * np.exp(17.62 * (temps - 273.15) / (temps - 30.03))
    curve = Grid([100], [False], [], axes=[pressures], values=temps)
    curve.write(out, 2, 1, [1, 1], [0.0, 0.0], [1, 1])
    cubic_reference(curve, [0], [pressures], [(1, 1)], [(1, 1)], tensor([pressures], temps, ["natural"]), out,
                    random_points(curve, 60, outside=0.2))
    out.write("end\n")


def main():
    mode, path = sys.argv[1], sys.argv[2]
    with open(path, "w") as out:
        if mode == "kernels":
            kernels(out)
        else:
            grid_cases(out, 0)
            grid_cases(out, 1)
            cubic_c2_cases(out)
            one_d_cases(out)
            grid_line_cases(out)
            main_road_cases(out)


if __name__ == "__main__":
    main()
