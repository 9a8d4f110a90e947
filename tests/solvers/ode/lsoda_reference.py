"""Reference solutions for the variable-step integrator tests.

Usage: lsoda_reference.py PROBLEM [INTERVAL COUNT]
       lsoda_reference.py PROBLEM final TFINAL

Prints, for the problem named, scipy's odeint (the published LSODA) step statistics and
solution at every output time, then a tight Radau solution at the same times:

    odeint T NST NFE NJE NQU HU MUSED TSW Y...
    radau T Y...

The second form prints only a very tight Radau solution at TFINAL ("radau T Y...") for the
benchmark, also for the Brusselator and the RC chain.

With INTERVAL and COUNT the output times are INTERVAL, 2 INTERVAL, ..., COUNT INTERVAL
instead of the problem's own.

The right-hand sides repeat those of tests/support/ode_problems.h operation for operation,
so that both programs compute bit-identical derivatives.
"""
import sys

import numpy as np
from scipy.integrate import odeint, solve_ivp


def robertson(y, t):
    return [-0.04 * y[0] + 1e4 * y[1] * y[2],
            0.04 * y[0] - 1e4 * y[1] * y[2] - 3e7 * y[1] * y[1],
            3e7 * y[1] * y[1]]


def vanderpol(y, t):
    mu = 1000.0
    return [y[1], mu * (1.0 - y[0] * y[0]) * y[1] - y[0]]


def hires(y, t):
    return [-1.71 * y[0] + 0.43 * y[1] + 8.32 * y[2] + 0.0007,
            1.71 * y[0] - 8.75 * y[1],
            -10.03 * y[2] + 0.43 * y[3] + 0.035 * y[4],
            8.32 * y[1] + 1.71 * y[2] - 1.12 * y[3],
            -1.745 * y[4] + 0.43 * y[5] + 0.43 * y[6],
            -280.0 * y[5] * y[7] + 0.69 * y[3] + 1.71 * y[4] - 0.43 * y[5] + 0.69 * y[6],
            280.0 * y[5] * y[7] - 1.81 * y[6],
            -280.0 * y[5] * y[7] + 1.81 * y[6]]


def brusselator(y, t):
    n = 40
    c = (1.0 / 50.0) * (n + 1) * (n + 1)
    f = []
    for i in range(n):
        u, v = y[2 * i], y[2 * i + 1]
        ul = y[2 * i - 2] if i > 0 else 1.0
        ur = y[2 * i + 2] if i < n - 1 else 1.0
        vl = y[2 * i - 1] if i > 0 else 3.0
        vr = y[2 * i + 3] if i < n - 1 else 3.0
        f.append(1.0 + u * u * v - 4.0 * u + c * (ul - 2.0 * u + ur))
        f.append(3.0 * u - u * u * v + c * (vl - 2.0 * v + vr))
    return f


def rcchain(y, t):
    n = 41
    f = []
    for r in range(n):
        capacity = 10.0 ** (-2.0 + 4.0 * r / (n - 1))
        left = y[r - 1] if r > 0 else 100.0
        right = y[r + 1] if r < n - 1 else 20.0
        f.append(((left - y[r]) + (right - y[r])) / capacity)
    return f


BENCH_ONLY = {
    "brusselator": (brusselator,
                    sum(([1.0 + np.sin(2.0 * np.pi * (i + 1.0) / 41.0), 3.0] for i in range(40)), [])),
    "rcchain": (rcchain, [20.0] * 41),
}


PROBLEMS = {
    "robertson": (robertson, [1.0, 0.0, 0.0], [0.0] + [0.4 * 10.0 ** k for k in range(12)],
                  1e-4, [1e-8, 1e-14, 1e-6]),
    "vanderpol": (vanderpol, [2.0, 0.0], [250.0 * k for k in range(13)], 1e-6, 1e-6),
    "hires": (hires, [1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0057], [0.0, 321.8122, 421.8122], 1e-6, 1e-10),
}


def fmt(x):
    return repr(float(x))


def main():
    name = sys.argv[1]
    if len(sys.argv) > 3 and sys.argv[2] == "final":
        f, y0 = PROBLEMS[name][:2] if name in PROBLEMS else BENCH_ONLY[name]
        tfinal = float(sys.argv[3])
        ref = solve_ivp(lambda t, y: f(y, t), (0.0, tfinal), y0, method="Radau", t_eval=[tfinal], rtol=1e-12,
                        atol=1e-16)
        if not ref.success:
            print("error", ref.message)
            return 1
        print("radau", fmt(ref.t[-1]), " ".join(fmt(v) for v in ref.y[:, -1]))
        return 0
    f, y0, times, rtol, atol = PROBLEMS[name]
    if len(sys.argv) > 3:
        interval, count = float(sys.argv[2]), int(sys.argv[3])
        times = [0.0] + [interval * k for k in range(1, count + 1)]
    sol, info = odeint(f, y0, times, rtol=rtol, atol=atol, full_output=True, mxstep=100000)
    if info["message"] != "Integration successful.":
        print("error", info["message"])
        return 1
    for k in range(1, len(times)):
        i = k - 1
        fields = [times[k], info["nst"][i], info["nfe"][i], info["nje"][i], info["nqu"][i], info["hu"][i],
                  info["mused"][i], info["tsw"][i]]
        print("odeint", " ".join(fmt(v) if isinstance(v, float) else str(int(v)) for v in fields),
              " ".join(fmt(v) for v in sol[k]))
    atol_ref = np.asarray(atol, dtype=float) * 1e-4
    ref = solve_ivp(lambda t, y: f(y, t), (times[0], times[-1]), y0, method="Radau", t_eval=times[1:],
                    rtol=1e-10, atol=atol_ref)
    if not ref.success:
        print("error", ref.message)
        return 1
    for k in range(len(ref.t)):
        print("radau", fmt(ref.t[k]), " ".join(fmt(v) for v in ref.y[:, k]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
