"""Independent model of the battery cell's equations for the cell tests.

Usage: cell_reference.py OUT MODE IN

MODE "cell": each line of IN is one evaluation of a cell whose laws are those of
tests/submodels/storage/cell_fixture.h (expressions written out below, the OCV table read
from ocv_fixture.h and interpolated by scipy's RegularGridInterpolator):
    filtering transition faradeff ohmic hysteresis heat resize aging chargetransfer
    soc T I U deltaUdiff xhyst deltaUct switch flag
and gives one line of outputs (see CELL_OUTPUTS).

MODE "laws": each line of IN names one law of the ageing and safety library and its inputs;
the output line holds what the law writes (see LAWS).
"""
import math
import os
import re
import sys

import numpy as np
from scipy.interpolate import RegularGridInterpolator

HERE = os.path.dirname(os.path.abspath(__file__))


def read_fixture():
    text = open(os.path.join(HERE, "ocv_fixture.h")).read()
    temps = re.search(r"kOcvTemperatures\[[^\]]*\]\s*=\s*\{([^}]*)\}", text).group(1)
    values = re.search(r"kOcvValues\[[^\]]*\]\s*=\s*\{([^}]*)\}", text).group(1)
    temps = np.array([float(x) for x in temps.replace(",", " ").split()])
    values = np.array([float(x) for x in values.replace(",", " ").split()])
    soc = 2.0 * np.arange(51)
    return soc, temps, values.reshape(len(temps), len(soc)).T


SOC, TEMPS, OCV = read_fixture()
OCV_DISCHARGE = OCV - 0.02


class Table2D:
    """Bilinear table with its ends held (both out-of-range modes 2)."""

    def __init__(self, values):
        self.f = RegularGridInterpolator((SOC, TEMPS), values, method="linear")
        # Temperature derivative on the refined grid that brackets every breakpoint at 1 %.
        nt = len(TEMPS)
        g = np.empty(2 * nt)
        g[0] = TEMPS[0] - 0.01 * (TEMPS[1] - TEMPS[0])
        for k in range(nt - 1):
            g[2 * k + 1] = TEMPS[k] + 0.01 * (TEMPS[k + 1] - TEMPS[k])
            g[2 * k + 2] = TEMPS[k + 1] - 0.01 * (TEMPS[k + 1] - TEMPS[k])
        g[2 * nt - 1] = TEMPS[-1] + 0.01 * (TEMPS[-1] - TEMPS[-2])
        self.grid = g
        slopes = np.zeros((len(SOC), len(g)))
        for j, gj in enumerate(g):
            if gj < TEMPS[0] or gj > TEMPS[-1]:
                continue  # held end: no slope
            k = min(np.searchsorted(TEMPS, gj, side="right") - 1, nt - 2)
            slopes[:, j] = (values[:, k + 1] - values[:, k]) / (TEMPS[k + 1] - TEMPS[k])
        # soc ends continued (mode 1), temperature ends held (mode 2).
        self.d = RegularGridInterpolator((SOC, g), slopes, method="linear", bounds_error=False, fill_value=None)

    def value(self, s, T):
        return float(self.f([[min(max(s, SOC[0]), SOC[-1]), min(max(T, TEMPS[0]), TEMPS[-1])]])[0])

    def dT(self, s, T):
        return float(self.d([[s, min(max(T, self.grid[0]), self.grid[-1])]])[0])


CHARGE = Table2D(OCV)
DISCHARGE = Table2D(OCV_DISCHARGE)


def arrh(a, T):
    return math.exp(a * (1 / (T + 273.15) - 1 / 298.15))


# The fixture's laws.
def faradeff_law(s, T):
    return 0.995 - 0.0001 * s + 0.00005 * T


def ohmic(s, T):
    return 0.0021 * arrh(350, T) * (1 + 0.4 * math.exp(-s / 12))


def ohmic_charge(s, T):
    return 0.0019 * (1 + 0.002 * (25 - T)) + 0.00002 * s


def ohmic_discharge(s, T):
    return 0.0023 * (1 + 0.003 * (25 - T)) + 0.00001 * s


def charge_transfer(s, T):
    return 0.0012 * arrh(420, T)


def charge_transfer_c(s, T):
    return 2000 + 10 * s


def diffusion_r(s, T):
    return 0.0009 * arrh(500, T) * (1 + 0.1 * s / 100)


def diffusion_c(s, T):
    return 40000 + 100 * s


# The fixture's constants.
CAPACITY = 50.0
RESIZED = 100.0
TAU = 2.0
CFILTER = 1000.0
IMIN = 0.5
WIDTH = 10.0
SOHC, SOHR = 90.0, 70.0
EOL_Q, EOL_ROHM, EOL_RCT, EOL_RDIFF = 80.0, 150.0, 160.0, 170.0

CELL_OUTPUTS = ("dsoc dU ddUdiff dxhyst ocv ocveq dUdT Rohm Rct Rdiff Cdiff faradeff Q Icellref deltaUtotal "
                "Phict Phidiff PhidUdT dh imin imax umin umax ddeltaUct switch").split()


def cell(line):
    (filtering, transition, faradeff_mod, ohmic_mod, hyst, heat, resize, aging, ct, s, T, I, U, dUdiff, x, dUct, sw,
     flag) = line
    filtering, transition, faradeff_mod, ohmic_mod = int(filtering), int(transition), int(faradeff_mod), int(ohmic_mod)
    hyst, heat, resize, aging, ct, sw, flag = int(hyst), int(heat), int(resize), int(aging), int(ct), int(sw), int(flag)
    b = RESIZED / CAPACITY if resize == 2 else 1.0
    Icr = I / b
    Q = CAPACITY
    rQ = rOhm = rCt = rDiff = 100.0
    if aging == 2:
        rQ = SOHC + EOL_Q - EOL_Q * SOHC / 100
        rOhm = SOHR + EOL_ROHM - EOL_ROHM * SOHR / 100
        rCt = SOHR + EOL_RCT - EOL_RCT * SOHR / 100
        rDiff = SOHR + EOL_RDIFF - EOL_RDIFF * SOHR / 100
        Q = rQ / 100 * Q
    switched = transition == 1 and (faradeff_mod == 2 or hyst == 2 or ohmic_mod == 2)
    if flag == 0 and switched:
        sw = 1 if Icr > 0 else 0
    w = 0.5 + 0.5 * math.tanh(-3 * Icr / IMIN)
    if faradeff_mod == 1:
        eff = 1.0
    else:
        e = faradeff_law(s, T)
        eff = (e if sw == 1 else 1.0) if transition == 1 else w * (1 - e) + e
    dx = 0.0
    if hyst == 1:
        ocv = CHARGE.value(s, T)
        ocveq = ocv
        dUdT = CHARGE.dT(s, T)
    else:
        dUdT = 0.5 * (CHARGE.dT(s, T) + DISCHARGE.dT(s, T))
        ocvc, ocvd = CHARGE.value(s, T), DISCHARGE.value(s, T)
        ocv = ocvd + (ocvc - ocvd) * x
        ocveq = 0.5 * (ocvc + ocvd)
        K = 100 * Icr / Q / 3600 * eff * 3 / WIDTH
        L = (1 - x) * K
        dx = (L if sw == 1 else K * x) if transition == 1 else L + w * (K * x - L)
    if ohmic_mod == 1:
        Rohm = ohmic(s, T)
    else:
        Rc, Rd = ohmic_charge(s, T), ohmic_discharge(s, T)
        Rohm = (Rc if sw == 1 else Rd) if transition == 1 else Rc + w * (Rd - Rc)
    Rct = charge_transfer(s, T)
    Cct = charge_transfer_c(s, T) if ct == 3 else 0.0
    Rdiff, Cdiff = diffusion_r(s, T), diffusion_c(s, T)
    if aging == 2:
        Rohm *= rOhm / 100
        Rct *= rCt / 100
        Cct /= rCt / 100
        Rdiff *= rDiff / 100
        Cdiff /= rDiff / 100
    Q *= b
    Rohm /= b
    Rct /= b
    Cct *= b
    Rdiff /= b
    Cdiff *= b
    dUhyst = ocveq - ocv if hyst == 2 else 0.0
    dUct2 = dUct if ct == 3 else 0.0
    R = Rohm + (Rct if ct == 2 else 0.0)
    if filtering == 1:
        IR = Icr * b
        iC = 0.0
    else:
        IR = (U + dUct2 + dUdiff - ocv) / R
        iC = Icr * b - IR
    dUohm = -Rohm * IR
    if ct == 2:
        dUct2 = -Rct * IR
    dUtotal = dUohm + dUhyst + dUct2 + dUdiff
    TK = T + 273.15
    Phifar = (1 - eff) * ocveq * IR
    PhidUdT = TK * dUdT * IR * eff
    Phihyst = -dUhyst * IR
    Phiohm = -dUohm * IR
    if ct == 2 or heat == 1:
        Phict = -dUct2 * IR
    elif heat == 2 and ct == 3:
        Phict = dUct2 * dUct2 / Rct
    else:
        Phict = 0.0
    Phidiff = -dUdiff * IR if heat == 1 else dUdiff * dUdiff / Rdiff
    dh = Phifar + PhidUdT + Phihyst + Phiohm + Phict + Phidiff
    dsoc = 100 * IR / Q / 3600 * eff
    ddUct = (-IR - dUct / Rct) / Cct if ct == 3 else 0.0
    ddUdiff = (-IR - dUdiff / Rdiff) / Cdiff
    dU = (ocveq - dUtotal - U) / TAU if filtering == 1 else iC / (CFILTER * b)
    return [dsoc, dU, ddUdiff, dx, ocv, ocveq, dUdT, Rohm, Rct, Rdiff, Cdiff, eff, Q, Icr, dUtotal, Phict, Phidiff,
            PhidUdT, dh, -120.0, 80 + 0.5 * T, 2.8, 4.2, ddUct, sw]


# ---- the ageing and safety library ------------------------------------------------------------

R_GAS = 8.314
K_B = 1.38064852e-23


def spow(x, y):
    return x ** y if x >= 0 else -((-x) ** y)


def smooth_abs(x, eps):
    if x >= eps:
        return x
    if x <= -eps:
        return -x
    return x * x / (2 * eps) + eps / 2


def calendar_cycle(Q, Qloss, Cmin, minloss, J, T, Bcal, Eacal, zcal, BcycA, Ea, alpha, z, side, BcycSR, aSR, bSR,
                   zSR, resist, c1, e1, c2, e2):
    TK = T + 273.15
    Y = minloss if Qloss < 0 else smooth_abs(Qloss, 2 * minloss)
    kcal = Bcal * math.exp(-Eacal / (R_GAS * TK))
    rcal = zcal * kcal * spow(Y / kcal, 1 - 1 / zcal)
    kA = BcycA * math.exp((alpha * J / Q - Ea) / (R_GAS * TK))
    rA = (J / 3600) * z * spow(kA, 1 / z) * spow(Y, 1 - 1 / z)
    rSR = 0.0
    if int(side) == 2:
        kSR = BcycSR * spow(aSR * J / Q, bSR)
        rSR = (J / 3600) * zSR * spow(kSR, 1 / zSR) * spow(Y, 1 - 1 / zSR)
    gcal = gcyc = 0.0
    if int(resist) == 2:
        gcal = c1 * e1 * rcal * spow(Y, e1 - 1)
        gcyc = c2 * e2 * rA * spow(Y, e2 - 1)
    if J <= 0:
        return [rcal, gcal]
    q = 1 - math.exp(-3 * J / (Q * Cmin))
    return [rcal + (rA + rSR - rcal) * q, gcal + (gcyc - gcal) * q]


def positive(H, A, Ea, n, m, g, x, T):
    rate = A * x ** n * (1 - x) ** n * math.exp(-Ea / (K_B * (T + 273.15)))
    return [rate, rate * H * m, m * rate * g]


def negative(H, A, Ea, n, m, g, zref, x, z, T):
    a = math.exp(-Ea / (K_B * (T + 273.15)) - z / zref)
    dx = -A * x ** n * a
    return [dx, A * x * a, -H * m * dx, -m * g * dx]


def simple(H, A, Ea, n, m, g, x, T):
    dx = -A * x ** n * math.exp(-Ea / (K_B * (T + 273.15)))
    return [dx, -H * m * dx, -m * g * dx]


def venting(Mg, Pa, gamma, Av, Vh, P0, Pb, T, nsei, nneg, npos, ne, nvent, dnsei, dnneg, dnpos, dne, vent):
    TK = T + 273.15
    P = max((nsei + nneg + npos + ne - nvent) * R_GAS * TK / (Vh * 100000) + P0, Pa)
    if P - Pa >= Pb:
        vent = 1.0
    M = vent * math.sqrt(2 / (gamma - 1) * ((P / Pa) ** ((gamma - 1) / gamma) - 1))
    M = min(M, 1.0)
    ex = 1 + (gamma - 1) / 2 * M * M
    Pvent = P / ex ** (gamma / (gamma - 1))
    Tvent = TK / ex
    Vvent = math.sqrt(gamma * R_GAS * TK * M / Mg)
    gen = dnsei + dnneg + dnpos + dne
    dnvent = Vvent * Pvent * 100000 * Av / (R_GAS * Tvent) + gen * vent
    Phivent = -(100000 * Pvent * Vvent * Av / (R_GAS * Tvent) + gen * (1 - vent)) * R_GAS * TK
    return [P, M, Pvent, Tvent, Vvent, dnvent, Phivent, vent]


def self_discharge(A, Ea, Q, T, U):
    Itr = -A * math.exp(-Ea / (K_B * (T + 273.15))) * U * 3600 * Q
    return [Itr, -Itr * U]


def soh(sohc, sohr, eq, eohm, ect, ediff):
    lin = lambda s, e: s + e - e * s / 100
    return [lin(sohc, eq), lin(sohr, eohm), lin(sohr, ect), lin(sohr, ediff)]


LAWS = {
    "calendar": calendar_cycle,
    "positive": positive,
    "negative": negative,
    "simple": simple,
    "venting": venting,
    "selfdischarge": self_discharge,
    "soh": soh,
}


def main():
    out, mode, path = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(path) as f, open(out, "w") as o:
        for line in f:
            words = line.split()
            if not words:
                continue
            if mode == "cell":
                result = cell([float(w) for w in words])
            else:
                result = LAWS[words[0]](*[float(w) for w in words[1:]])
            o.write(" ".join("%.17g" % r for r in result) + "\n")


if __name__ == "__main__":
    main()
