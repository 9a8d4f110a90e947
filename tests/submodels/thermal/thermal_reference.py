#!/usr/bin/python3
"""Independent references for the thermal material library, from scipy.

Usage: thermal_reference.py MODE INPUT OUTPUT, MODE one of enthalpy, phase, network.
INPUT holds records of "key numbers-or-text..." lines ended by "end"; OUTPUT gets one
record per input record in the same form.

enthalpy: the specific enthalpy of a material, zero at 0 degC, is the integral of its
specific heat as the construction sees it: the polynomial itself, the linear table with its
end rule, the cubic table (scipy CubicSpline with the same end conditions) sampled on the
enthalpy grid and joined by straight lines, or the expression itself. Each integral is
quad's, interval by interval. The enthalpy spline is scipy's natural CubicSpline through the
grid and the enthalpies given.

phase: the least latent heats, the peak specific heat and the integral of the triangular
specific heat over the melting and freezing ranges, from quad of the solid and liquid
specific heats.

network: temperature rates of three aluminium capacities joined by one conduction of each
setting, with the textbook conductances.
"""
import math
import sys

import numpy as np
from scipy.integrate import quad
from scipy.interpolate import CubicSpline


def records(path):
    out, current = [], {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "end":
                out.append(current)
                current = {}
            elif parts[0] == "expr" or parts[0] == "name":
                current[parts[0]] = line.split(None, 1)[1].strip()
            else:
                current[parts[0]] = [float(v) for v in parts[1:]]
    return out


def expression(text):
    code = compile(text.replace("^", "**"), "<cp>", "eval")
    return lambda T: eval(code, {"__builtins__": {}}, {"T": T})


def cumulative(f, grid):
    """The integral of f from 0 to every grid point, quad over each interval."""
    g = np.asarray(grid)
    first = quad(f, 0.0, g[0], epsabs=0, epsrel=1e-13, limit=200)[0]
    steps = [quad(f, a, b, epsabs=0, epsrel=1e-13)[0] for a, b in zip(g[:-1], g[1:])]
    return first + np.concatenate(([0.0], np.cumsum(steps)))


def piecewise_linear(x, y, low_hold, high_hold):
    """np.interp with the end segments continued (or the end values held)."""
    x, y = np.asarray(x), np.asarray(y)

    def f(T):
        if T < x[0] and not low_hold:
            return y[0] + (y[1] - y[0]) * (T - x[0]) / (x[1] - x[0])
        if T > x[-1] and not high_hold:
            return y[-1] + (y[-1] - y[-2]) * (T - x[-1]) / (x[-1] - x[-2])
        return float(np.interp(T, x, y))

    return f


def linear_integral(x, y, points, hold=False):
    """Exact integral from 0 of the piecewise-linear function through (x, y) with its end
    segments continued (or its end values held), by quad over each piece (exact for
    straight pieces)."""
    f = piecewise_linear(x, y, hold, hold)
    knots = sorted(set([0.0] + list(x)))
    out = []
    for T in points:
        lo, hi, sign = (0.0, T, 1.0) if T >= 0 else (T, 0.0, -1.0)
        cuts = [lo] + [k for k in knots if lo < k < hi] + [hi]
        out.append(sign * sum(quad(f, a, b, epsabs=0, epsrel=1e-13)[0] for a, b in zip(cuts[:-1], cuts[1:])))
    return np.array(out)


def cubic_table(x, y, bc, slopes, extrapolation):
    if bc == 1:
        s = CubicSpline(x, y, bc_type="natural")
    else:
        s = CubicSpline(x, y, bc_type=((1, slopes[0]), (1, slopes[1])))

    def f(T):
        if extrapolation == 1 and T < x[0]:
            return float(s(x[0]) + s(x[0], 1) * (T - x[0]))
        if extrapolation == 1 and T > x[-1]:
            return float(s(x[-1]) + s(x[-1], 1) * (T - x[-1]))
        return float(s(T))

    return f


def enthalpy(case):
    kind = case["kind"][0]
    grid = case["grid"]
    result = {}
    if kind == 2:  # polynomial: Pref (1 + c1 d + c2 d^2), integrated from Tref
        tref, pref, c1, c2 = case["poly"]

        def cp(T):
            d = T - tref
            return pref * (1 + c1 * d + c2 * d * d)

        result["h"] = [quad(cp, tref, T, epsabs=0, epsrel=1e-13)[0] for T in grid]
        return result
    if kind == 3:  # linear table: its own spline integrated
        table = case["table"]
        x, y = table[0::2], table[1::2]
        result["h"] = linear_integral(x, y, grid, hold=case["linear"][0] == 2)
    elif kind == 4:  # cubic table sampled on the grid
        table = case["table"]
        x, y = np.array(table[0::2]), np.array(table[1::2])
        bc, s0, s1, extrapolation = case["cubic"]
        f = cubic_table(x, y, int(bc), (s0, s1), int(extrapolation))
        samples = [f(T) for T in grid]
        result["h"] = linear_integral(grid, samples, grid)
        result["cp"] = samples
    else:  # expression: the law itself
        result["h"] = cumulative(expression(case["expr"]), grid)
    spline = CubicSpline(grid, case["h"], bc_type="natural")
    result["hp"] = spline(case["probe"])
    return result


def phase(case):
    texts = case["expr"].split("|")
    cps, cpl = expression(texts[0]), expression(texts[1])
    ms, ml, mp, fs, fl, fp, L = case["ranges"]

    def hs(T):
        return quad(cps, 0.0, T, epsabs=0, epsrel=1e-13)[0]

    def hl(T):
        return quad(cpl, 0.0, T, epsabs=0, epsrel=1e-13)[0]

    low, high = min(fs, ms), max(ml, fl)
    Lm = (mp - ms) * cps(ms) / 2 + (hs(ms) - hs(low)) + (ml - mp) * cpl(ml) / 2 + (hl(high) - hl(ml))
    Lf = (fp - fs) * cps(fs) / 2 + (hs(fs) - hs(low)) + (fl - fp) * cpl(fl) / 2 + (hl(high) - hl(fl))
    peak_m = (L - Lm) / ((ml - ms) / 2)
    peak_f = (L - Lf) / ((fl - fs) / 2)

    def triangle(s, l, p, top):
        a, b = cps(s), cpl(l)
        return lambda T: a + (top - a) * (T - s) / (p - s) if T <= p else b + (top - b) * (T - l) / (p - l)

    tm = triangle(ms, ml, mp, peak_m)
    tf = triangle(fs, fl, fp, peak_f)
    return {
        "least": [Lm, Lf],
        "peaks": [peak_m, peak_f],
        "integrals": [
            quad(tm, ms, ml, points=[mp], epsabs=0, epsrel=1e-13)[0],
            quad(tf, fs, fl, points=[fp], epsabs=0, epsrel=1e-13)[0],
        ],
        "cpm": [tm(T) for T in case["samples"]],
    }


def network(case):
    tref = 27.0

    def lam(T):
        d = T - tref
        return 238 * (1 + 6.847e-6 * d - 3.383e-7 * d * d)

    def cp(T):
        d = T - tref
        return 903 * (1 + 0.0006893 * d - 1.694e-7 * d * d)

    masses = case["masses"]
    links = np.array(case["links"]).reshape(-1, 3)  # setting, port-1 capacity, port-2 capacity
    geometry = np.array(case["geometry"]).reshape(-1, 13)  # as entered: mm, mm**2
    states = np.array(case["states"]).reshape(-1, 3)
    heat = np.array(case["heat"]).reshape(-1, 3)
    out = []
    for T, external in zip(states, heat):
        q = list(external)
        for (setting, i, j), g in zip(links, geometry):
            i, j = int(i), int(j)
            A = g[0] * 1e-6
            e, S, hc, Rc = g[1] * 1e-3, g[2], g[3], g[4]
            L, Di, De = g[5] * 1e-3, g[6] * 1e-3, g[7] * 1e-3
            e1, e2 = g[8] * 1e-3, g[9] * 1e-3
            r1, rc, r2 = g[10] / 2e3, g[11] / 2e3, g[12] / 2e3
            t1, t2 = T[i], T[j]
            tm = (t1 + t2) / 2
            if setting == 1:
                G = hc * A
            elif setting == 2:
                G = lam(tm) * A / e
            elif setting == 3:
                G = 2 * math.pi * L * lam(tm) / math.log(De / Di)
            elif setting == 4:
                G = S * lam(tm)
            elif setting == 5:
                G = 1 / (e1 / (lam(t1) * A) + e2 / (lam(t2) * A) + Rc)
            else:
                shell1 = abs(math.log(rc / r1)) / (2 * math.pi * L * lam(t1))
                shell2 = abs(math.log(r2 / rc)) / (2 * math.pi * L * lam(t2))
                G = 1 / (shell1 + shell2 + Rc)
            flow = G * (t2 - t1)
            q[i] += flow
            q[j] -= flow
        out.extend(q[k] / (masses[k] * cp(T[k])) for k in range(3))
    return {"rates": out}


def main():
    mode, source, target = sys.argv[1:4]
    work = {"enthalpy": enthalpy, "phase": phase, "network": network}[mode]
    with open(target, "w") as f:
        for case in records(source):
            for key, values in work(case).items():
                f.write(key + " " + " ".join("%.17g" % v for v in values) + "\n")
            f.write("end\n")


if __name__ == "__main__":
    main()
