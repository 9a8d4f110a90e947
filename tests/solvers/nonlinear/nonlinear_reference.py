#!/usr/bin/python3
"""Reference roots for the nonlinear-solver tests, from scipy.

Prints one line per case, blank-separated:
  scalar NAME A B ROOT      root of the scalar function NAME in [A, B] by brentq
  system NAME X1 ... XN     root of the system NAME from its standard start by fsolve
Exits with status 3 when scipy is not installed.
"""
import math
import sys

try:
    from scipy.optimize import brentq, fsolve
except ImportError:
    sys.exit(3)

SCALARS = [
    ("sqrt2", lambda x: x * x - 2.0, 0.0, 2.0),
    ("triple", lambda x: (x - 1.0) * (x - 1.0) * (x - 1.0), 0.0, 3.0),
    ("quintic", lambda x: (x - 1.25) ** 5, -1.0, 3.0),
    ("exp", lambda x: math.exp(x) - 5.0, 0.0, 3.0),
    ("log", lambda x: math.log(x) - 0.5, 1.0, 3.0),
    ("steep-tanh", lambda x: math.tanh(50.0 * (x - 0.3)), -1.0, 1.0),
    ("flat", lambda x: x ** 9 - 1e-9, 0.0, 1.0),
    ("cos", lambda x: math.cos(x) - x, 0.0, 1.0),
    ("kepler", lambda x: x - 0.9 * math.sin(x) - 1.0, 0.0, 3.0),
]


def rosenbrock(x):
    return [10.0 * (x[1] - x[0] * x[0]), 1.0 - x[0]]


def powell_badly_scaled(x):
    return [1e4 * x[0] * x[1] - 1.0, math.exp(-x[0]) + math.exp(-x[1]) - 1.0001]


def broyden_tridiagonal(x):
    n = len(x)
    f = []
    for i in range(n):
        left = x[i - 1] if i > 0 else 0.0
        right = x[i + 1] if i + 1 < n else 0.0
        f.append((3.0 - 2.0 * x[i]) * x[i] - left - 2.0 * right + 1.0)
    return f


SYSTEMS = [
    ("rosenbrock", rosenbrock, [-1.2, 1.0]),
    ("powell", powell_badly_scaled, [0.0, 1.0]),
    ("broyden", broyden_tridiagonal, [-1.0] * 10),
]

for name, f, a, b in SCALARS:
    root = brentq(f, a, b, xtol=1e-300, rtol=4 * 2.220446049250313e-16, maxiter=1000)
    print("scalar", name, repr(a), repr(b), repr(root))
for name, f, start in SYSTEMS:
    root, info, status, message = fsolve(f, start, xtol=1e-13, full_output=True)
    if status != 1:
        sys.exit("fsolve did not converge on %s: %s" % (name, message))
    print("system", name, " ".join(repr(float(v)) for v in root))
