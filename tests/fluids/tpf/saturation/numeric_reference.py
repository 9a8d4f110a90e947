#!/usr/bin/python3
"""Reference values for the small numeric routines of the saturation records, from numpy.

    cubic A0 A1 A2 A3 [...]        per quadruple: cubic R1 R2 R3, the real roots of
                                   A0 + A1 x + A2 x^2 + A3 x^3 ascending (one real root: three times)
    interpolate X0 N X1..XN Y1..YN [...]
                                   per group: interpolate V, the polynomial of degree N-1 through
                                   the points at X0 (fitted about X0, which keeps it well conditioned)

Exits with status 3 when numpy is not installed.
"""
import sys

try:
    import numpy
except ImportError:
    sys.exit(3)


def cubic(values):
    for i in range(0, len(values), 4):
        a0, a1, a2, a3 = values[i:i + 4]
        roots = numpy.roots([a3, a2, a1, a0])
        scale = max(1.0, max(abs(r) for r in roots))
        real = sorted(r.real for r in roots if abs(r.imag) <= 1e-7 * scale)
        if len(real) == 1:
            real = real * 3
        print("cubic %.17g %.17g %.17g" % tuple(real))


def interpolate(values):
    i = 0
    while i < len(values):
        x0, n = values[i], int(values[i + 1])
        x = numpy.array(values[i + 2:i + 2 + n]) - x0
        y = values[i + 2 + n:i + 2 + 2 * n]
        print("interpolate %.17g" % numpy.polyfit(x, y, n - 1)[-1])
        i += 2 + 2 * n


if __name__ == "__main__":
    numbers = [float(v) for v in sys.argv[2:]]
    {"cubic": cubic, "interpolate": interpolate}[sys.argv[1]](numbers)
