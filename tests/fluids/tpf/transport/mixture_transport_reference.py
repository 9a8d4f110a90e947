#!/usr/bin/python3
"""Independent evaluation of the corresponding-states mixing rules of mixture transport.

Arguments: one state after another, each
    n R M_ref T h D L_r
followed by n component blocks
    x f_i h_i M_i sigma_i eps_i viscosity_kind C_eta eta0 conductivity_kind C_lambda cv0 f_int lambda0
with the reference's background viscosity D [Pa s] and residual conductivity L_r [W/(m K)] at
the mixture's conformal state, each component's own backgrounds C_eta, C_lambda at its conformal
state, its own dilute viscosity eta0 [Pa s] (viscosity kind 1), ideal-gas cv0 [J/(mol K)], the
value of its f_int polynomial at T (conductivity kind 4) and its own dilute conductivity lambda0
(conductivity kind 1). The pair coefficients of the library's mixtures are all zero.

Prints, per state, the mixture viscosity [Pa s] and conductivity without enhancement [W/(m K)].
The dilute viscosity's linear system is solved by numpy (the library eliminates without pivoting).
"""
import math
import sys

try:
    import numpy as np
except ImportError:
    sys.exit(3)


def omega22(t):
    return 1.16145 * t ** -0.14874 + 0.52487 * math.exp(-0.7732 * t) + 2.16178 * math.exp(-2.43787 * t)


def omega11(t):
    return (1.06036 * t ** -0.1561 + 0.193 * math.exp(-0.47635 * t) + 1.03587 * math.exp(-1.52996 * t)
            + 1.76474 * math.exp(-3.89411 * t))


def chapman_enskog(M, T, sigma, eps):
    """micro-Pa s"""
    return 0.026692 * math.sqrt(M * T) / sigma ** 2 / omega22(T / eps)


def pair_mass(a, b):
    return 2.0 * a * b / (a + b) if a + b > 0.0 else 0.0


def state(R, Mref, T, h, D, Lr, comps):
    n = len(comps)
    x = [c["x"] for c in comps]
    f = [c["f"] for c in comps]
    hh = [c["h"] for c in comps]
    M = [c["M"] for c in comps]

    def hij(i, j):
        return (hh[i] ** (1.0 / 3.0) + hh[j] ** (1.0 / 3.0)) ** 3 / 8.0

    # viscosity: scaled reference background
    Y = [Mref * (hh[i] ** (2.0 / 3.0) * comps[i]["Ceta"] / (D * math.sqrt(f[i]))) ** 2 if D != 0.0 else 0.0
         for i in range(n)]
    s = 0.0
    for i in range(n):
        for j in range(n):
            s += x[i] * x[j] * math.sqrt(math.sqrt(f[i] * f[j]) * pair_mass(Y[i], Y[j])) * hij(i, j) ** (4.0 / 3.0)
    background = D * s / (h * h * math.sqrt(Mref))
    # dilute viscosity
    m = [[2.0 * M[i] * M[j] / (M[i] + M[j]) for j in range(n)] for i in range(n)]
    eta = [[0.0] * n for _ in range(n)]
    d = [[0.0] * n for _ in range(n)]
    for i in range(n):
        for j in range(n):
            eps = math.sqrt(comps[i]["eps"] * comps[j]["eps"])
            sig = (comps[i]["sigma"] + comps[j]["sigma"]) / 2.0
            sv = math.sqrt(m[i][j] * T) / sig ** 2
            eta[i][j] = 0.026692 * sv / omega22(T / eps)
            d[i][j] = 0.3203 * sv / omega11(T / eps)
    A = np.zeros((n, n))
    for i in range(n):
        for k in range(n):
            total = 0.0
            for j in range(n):
                dik = 1.0 if i == k else 0.0
                dkj = 1.0 if k == j else 0.0
                total += x[j] * m[i][j] ** 2 * ((dik + dkj) / (2.0 * eta[i][j]) + (dik - dkj) * M[k] / (d[i][j] * M[j]))
            A[i, k] = total / (M[i] * M[k])
    b = np.linalg.solve(A, np.ones(n))
    eta0 = []
    for c in comps:
        if c["vkind"] == 1:
            eta0.append(c["eta0"])
        else:
            eta0.append(chapman_enskog(c["M"], T, c["sigma"], c["eps"]) * 1e-6)
    dilute = sum(x[i] * b[i] * eta0[i] / eta[i][i] for i in range(n))
    viscosity = background + dilute

    # conductivity
    ce = [chapman_enskog(c["M"], T, c["sigma"], c["eps"]) for c in comps]
    L = []
    Yl = []
    for i, c in enumerate(comps):
        cp0 = c["cv0"] + R
        if c["lkind"] == 4:
            lint = c["fint"] * ce[i] / M[i] * (cp0 - 2.5 * R)
            ltr = 0.015 * R * ce[i] / (4.0 * M[i])
        else:
            lint = 0.00132 * ce[i] / M[i] * (cp0 - 2.5 * R)
            ltr = c["lambda0"] - lint
        L.append(lint + ltr)
        Yl.append(Mref * (Lr * math.sqrt(f[i]) / (max(c["Clam"], 1e-16) * hh[i] ** (2.0 / 3.0))) ** 2)
    if Lr == 0.0:
        lb = 0.0
    else:
        s = 0.0
        for i in range(n):
            for j in range(n):
                s += x[i] * x[j] * math.sqrt(math.sqrt(f[i] * f[j]) / pair_mass(Yl[i], Yl[j])) * hij(i, j) ** (4.0 / 3.0)
        lb = Lr * math.sqrt(Mref) * s / (h * h)
    l0 = 0.0
    for i in range(n):
        den = 0.0
        for j in range(n):
            # the molar-mass ratio under the fourth root as the library has it, M_i over M_j
            phi = (1.0 + math.sqrt(ce[i] / ce[j]) * (M[i] / M[j]) ** 0.25) ** 2 / math.sqrt(8.0 * (1.0 + M[i] / M[j]))
            den += x[j] * phi
        l0 += x[i] * L[i] / den
    return viscosity, lb + l0


def main(argv):
    v = [float(a) for a in argv]
    k = 0
    keys = ["x", "f", "h", "M", "sigma", "eps", "vkind", "Ceta", "eta0", "lkind", "Clam", "cv0", "fint", "lambda0"]
    while k < len(v):
        n = int(v[k])
        R, Mref, T, h, D, Lr = v[k + 1:k + 7]
        k += 7
        comps = []
        for _ in range(n):
            comps.append(dict(zip(keys, v[k:k + len(keys)])))
            k += len(keys)
        eta, lam = state(R, Mref, T, h, D, Lr, comps)
        print("%.17g %.17g" % (eta, lam))


if __name__ == "__main__":
    main(sys.argv[1:])
