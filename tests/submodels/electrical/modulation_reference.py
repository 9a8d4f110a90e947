"""Reference losses of a three-phase bridge, integrated numerically with scipy's quad.

Usage: modulation_reference.py OUT. Lines of OUT, fields separated by tabs, the first a kind:
  1  method  M  power-factor  PT  PD    conduction (VT0 1, rT 0.01, VD0 0.8, rD 0.02, peak 100 A)
  2  method  power-factor  Psw          switching (Uref 600, Iref 100, Eref 0.01, fsw 1e4, Udc 400,
                                        Irms 50)
  3  x  y  sector  first  second        space-vector sectors and dwell times
The duty cycle of phase a's upper switch is (1 + M sin t + z(t)) / 2 with the zero-sequence
signal z of the method; the discontinuous methods clamp, at every angle, the one phase
whose own angle lies in the clamp set K (to the positive rail) or in K + 180 degrees (to
the negative rail). The integrals are cut at every angle where z changes its definition.
"""
import sys

import numpy as np
from scipy.integrate import quad

D = np.pi / 180.0
CLAMPS = {4: [(60.0, 120.0)], 5: [(90.0, 150.0)], 6: [(30.0, 60.0), (120.0, 150.0)]}


def rail(method, degrees):
    a = degrees % 360.0
    for lo, hi in CLAMPS[method]:
        if lo <= a <= hi:
            return 1.0
        if lo + 180.0 <= a <= hi + 180.0:
            return -1.0
    return 0.0


def zero_sequence(method, m, t):
    if method == 1:
        return 0.0
    if method == 2:
        return m / 6.0 * np.sin(3.0 * t)
    if method == 3:
        # Triangle of period 120 degrees, 0 at 0, +1 at 30, -1 at 90.
        r = ((t / D + 30.0) % 120.0) - 30.0
        tri = r / 30.0 if r < 30.0 else 2.0 - r / 30.0
        return m / 4.0 * tri
    for j in range(3):
        own = t / D - 120.0 * j
        side = rail(method, own)
        if side != 0.0:
            return side - m * np.sin(own * D)
    raise AssertionError("no clamped phase")


def duty(method, m, t):
    return (1.0 + m * np.sin(t) + zero_sequence(method, m, t)) / 2.0


def cuts(method, a, b):
    step, offset = {1: (60.0, 0.0), 2: (60.0, 0.0), 3: (60.0, 30.0), 4: (60.0, 0.0), 5: (60.0, 30.0),
                    6: (30.0, 0.0)}[method]
    out = []
    k = np.floor((a / D - offset) / step) - 1
    while True:
        c = (offset + k * step) * D
        if c >= b:
            return out
        if c > a:
            out.append(c)
        k += 1


def integral(f, a, b, points):
    edges = [a] + points + [b]
    return sum(quad(f, lo, hi, epsabs=1e-13, epsrel=1e-13, limit=200)[0] for lo, hi in zip(edges, edges[1:]))


def conduction(method, m, pf):
    vt0, rt, vd0, rd, peak = 1.0, 0.01, 0.8, 0.02, 100.0
    phi = np.arccos(pf)
    a, b = phi, phi + np.pi
    points = cuts(method, a, b)

    def current(t):
        return peak * np.sin(t - phi)

    pt = integral(lambda t: duty(method, m, t) * (vt0 * current(t) + rt * current(t) ** 2), a, b, points)
    pd = integral(lambda t: (1.0 - duty(method, m, t)) * (vd0 * current(t) + rd * current(t) ** 2), a, b, points)
    return pt / (2.0 * np.pi), pd / (2.0 * np.pi)


def switching(method, pf):
    uref, iref, eref, fsw, udc, irms = 600.0, 100.0, 0.01, 1e4, 400.0, 50.0
    base = 3.0 * fsw * eref * udc / uref * (np.sqrt(2.0) * irms * 2.0 / np.pi) / iref
    if method <= 3:
        return base
    phi = np.arccos(pf)
    # Share of the mean absolute current where phase a switches: outside the clamp sets.
    edges = [k * 30.0 * D for k in range(13)]
    total = 0.0
    for lo, hi in zip(edges, edges[1:]):
        if rail(method, (lo + hi) / 2.0 / D) != 0.0:
            continue
        inner = [p for p in (phi, phi + np.pi) if lo < p < hi]
        total += integral(lambda t: abs(np.sin(t - phi)), lo, hi, inner)
    return base * total / 4.0


def sector_of(x, y):
    s = np.sqrt(3.0)
    angle = np.degrees(np.arctan2(y, x)) % 360.0
    sector = 1 if angle == 0.0 else int(np.ceil(angle / 30.0))
    hexant = (sector - 1) // 2
    within = (angle - 60.0 * hexant) * D
    r = np.hypot(x, y)
    start = 2.0 / s * r * np.sin(np.pi / 3.0 - within)
    end = 2.0 / s * r * np.sin(within)
    # The first time belongs to the vector at 0, 120 or 240 degrees.
    first, second = (start, end) if hexant % 2 == 0 else (end, start)
    return sector, first, second


def fmt(*values):
    return "\t".join(repr(float(v)) for v in values) + "\n"


angles = sorted({a + d for a in range(0, 181, 30) for d in (-1e-9, 0.0, 1e-9)} | {17.0, 44.0, 75.5, 100.0, 143.0})
factors = [np.cos(a * D) for a in angles if 0.0 <= a <= 180.0]
with open(sys.argv[1], "w") as out:
    for method in range(1, 7):
        for m in (0.0, 0.5, 0.9, 1.15):
            for pf in factors:
                out.write(fmt(1, method, m, pf, *conduction(method, m, pf)))
        for pf in factors:
            out.write(fmt(2, method, pf, switching(method, pf)))
    rng = np.random.default_rng(5118)
    for _ in range(400):
        x, y = rng.uniform(-3.0, 3.0, 2)
        out.write(fmt(3, x, y, *sector_of(x, y)))
