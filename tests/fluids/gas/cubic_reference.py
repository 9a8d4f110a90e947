# Reference volume roots of the four cubic equations of state in specific volume on
# CO2-like data. Arguments: r Tc pc w, then for kinds 1 to 4 the constants "a b m tc" the
# library installed. Printed lines:
#   1 kind a b m                      constants from Tc, pc and w, written independently
#   2 kind p T v u D three            the largest real root of the cubic, from numpy.roots
#                                     polished at 50 digits; u and D of the reduced cubic;
#                                     three = 1 where the cubic has three real roots
#   3 p T v                           Peng-Robinson's root from its textbook Z-form
import sys

import mpmath
import numpy

mpmath.mp.dps = 50
r, Tc, pc, w = (float(x) for x in sys.argv[1:5])
constants = {}
for kind in range(1, 5):
    a, b, m, tc = (float(x) for x in sys.argv[5 + 4 * (kind - 1):9 + 4 * (kind - 1)])
    constants[kind] = (a, b, m, tc)

omega = {
    1: (27.0 / 64.0, 1.0 / 8.0),
    2: (0.42748024, 0.08664035),
    3: (0.42748024, 0.08664035),
    4: (0.457235583, 0.07779607),
}
for kind in range(1, 5):
    oa, ob = omega[kind]
    a = oa * r * r * Tc * Tc / pc * (Tc ** 0.5 if kind == 2 else 1.0)
    b = ob * r * Tc / pc
    m = {1: 0.0, 2: 0.0, 3: 0.48 + 1.574 * w - 0.176 * w * w, 4: 0.37464 + 1.54226 * w - 0.26992 * w * w}[kind]
    print("1 %d %.17g %.17g %.17g" % (kind, a, b, m))


def alpha(kind, T, m, tc):
    if kind == 1:
        return 1.0
    if kind == 2:
        return 1.0 / T ** 0.5
    return (1.0 + m * (1.0 - (T / tc) ** 0.5)) ** 2


def coefficients(kind, p, T):
    a, b, m, tc = constants[kind]
    t = r * T / p
    A = a * alpha(kind, T, m, tc) / p
    if kind == 1:
        return [1.0, -(b + t), a / p, -a * b / p]
    if kind == 4:
        return [1.0, b - t, A - 3 * b * b - 2 * b * t, b ** 3 + b * b * t - A * b]
    return [1.0, -t, A - b * t - b * b, -A * b]


def largest_root(c):
    roots = numpy.roots(c)
    real = [x.real for x in roots if abs(x.imag) <= 1e-7 * max(1e-300, abs(x))]
    x = mpmath.mpf(max(real))
    cm = [mpmath.mpf(v) for v in c]
    for _ in range(60):
        f = ((cm[0] * x + cm[1]) * x + cm[2]) * x + cm[3]
        d = (3 * cm[0] * x + 2 * cm[1]) * x + cm[2]
        if d == 0:
            break
        x -= f / d
    return float(x), len(real) == 3


def reduced(c):
    c2, c1, c0 = c[1], c[2], c[3]
    P = c1 - c2 * c2 / 3
    Q = 2 * c2 ** 3 / 27 - c2 * c1 / 3 + c0
    return (4 * P ** 3 / 27) / (Q * Q), Q * Q + 4 * P ** 3 / 27, P


states = [(p * 1e6, T) for T in range(220, 401, 20) for p in (0.1, 0.3, 1.0, 3.0, 5.0, 7.0, 10.0)]
states += [(100.0, 300.0), (1e4, 250.0)]
# Where P of the reduced cubic changes sign the series of the single root applies.
for kind in range(1, 5):
    for T in (230.0, 260.0, 320.0, 360.0, 400.0):
        ps = numpy.geomspace(1e4, 5e7, 400)
        Ps = [reduced(coefficients(kind, p, T))[2] for p in ps]
        for i in range(len(ps) - 1):
            if Ps[i] * Ps[i + 1] < 0:
                lo, hi = ps[i], ps[i + 1]
                for _ in range(200):
                    mid = 0.5 * (lo + hi)
                    if reduced(coefficients(kind, mid, T))[2] * Ps[i] > 0:
                        lo = mid
                    else:
                        hi = mid
                for f in (1 - 1e-3, 1 + 1e-3):
                    states.append((mid * f, T))

for kind in range(1, 5):
    for p, T in states:
        c = coefficients(kind, p, T)
        v, three = largest_root(c)
        u, D, _ = reduced(c)
        print("2 %d %.17g %.17g %.17g %.17g %.17g %d" % (kind, p, T, v, u, D, 1 if three else 0))
        if kind == 4:
            a, b, m, tc = constants[4]
            A = a * alpha(4, T, m, tc) * p / (r * T) ** 2
            B = b * p / (r * T)
            Z, _ = largest_root([1.0, -(1.0 - B), A - 3 * B * B - 2 * B, -(A * B - B * B - B ** 3)])
            print("3 %.17g %.17g %.17g" % (p, T, Z * r * T / p))
