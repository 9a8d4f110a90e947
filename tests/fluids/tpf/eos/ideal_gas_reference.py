#!/usr/bin/python3
"""Reference ideal-gas heat capacities for the ideal-gas table tests.

    pack T1 T2 ...     one line per filled cp0-form row and temperature: pack ROW T CP0_OVER_R,
                       evaluated from the published-data pack's cp0_over_R of the row's equation
                       (the row's source is taken from the converter's assignment)
    iapws T1 T2 ...    one line per temperature: iapws T CP0 [J/(kg K)] of IAPWS-95's ideal part

Exits with status 3 when python3-iapws is missing (iapws) and 4 when the pack is not there.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "scripts"))


def cp0_over_r(terms, T):
    s = 0.0
    for t in terms:
        k = t["kind"]
        if k == "power":
            s += t["c"] * (T / t["T_scale_K"]) ** t["t"]
        elif k == "planck_einstein":
            u = t["theta_K"] / T
            s += t["v"] * u * u * math.exp(u) / (math.exp(u) - 1.0) ** 2
        elif k in ("sinh", "cosh"):
            u = t["theta_K"] / T
            s += t["c"] * (u / (math.sinh(u) if k == "sinh" else math.cosh(u))) ** 2
        elif k == "generalized_pe":
            x = t["theta_K"] / T
            s += -t["n"] * t["c"] * t["d"] * x * x * math.exp(x) / (t["c"] + t["d"] * math.exp(x)) ** 2
        else:
            raise ValueError(k)
    return s


def pack(temps):
    import tpf_tables
    root = tpf_tables.find_pack(None)
    if root is None:
        sys.exit(4)
    data = tpf_tables.Pack(root)
    for row, (code, eq_id, form) in sorted(tpf_tables.IDEAL_ROWS.items()):
        if form not in ("T1", "Tred"):
            continue
        terms = data.equation(code, eq_id)["ideal_gas"]["cp0_over_R"]
        for T in temps:
            print("pack %d %.17g %.17g" % (row, T, cp0_over_r(terms, T)))


def iapws(temps):
    try:
        from iapws import IAPWS95
    except ImportError:
        sys.exit(3)
    water = IAPWS95(T=300.0, P=0.001)
    for T in temps:
        phi = water._phi0(647.096 / T, 1.0)
        print("iapws %.17g %.17g" % (T, 1000.0 * water.R * (1.0 - (647.096 / T) ** 2 * phi["fiott"])))


if __name__ == "__main__":
    values = [float(v) for v in sys.argv[2:]]
    {"pack": pack, "iapws": iapws}[sys.argv[1]](values)
