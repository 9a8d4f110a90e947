#!/usr/bin/python3
"""Reference values for the transport and reference-state tests.

    water-liquid T p ...   one line per state: water T rho mu k (IAPWS-95 density at (T, p),
                           IAPWS 2008 viscosity, IAPWS 2011 conductivity without its critical term)
    water-vapour T rho ... one line per state: water T rho mu k
    tension T ...          one line per temperature: tension T sigma (IAPWS 2014)
    surface                one line per fluid whose record comes from the pack: surface CODE TABLE
                           ENTRY TC a1 n1 a2 n2 ... (from the pack by the converter's assignment)
    water-hs T p ...       one line per state: water-hs T p h s [J/kg, J/(kg K)] of IAPWS-95

Arguments are groups "kind v1 v2 ... /". Exits with status 3 when python3-iapws is missing
and 4 when the pack is not there.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "scripts"))


def surface():
    import tpf_tables
    root = tpf_tables.find_pack(None)
    if root is None:
        sys.exit(4)
    pack = tpf_tables.Pack(root)
    records, words = tpf_tables.surface_assignment()
    for code, (t, e) in sorted(words.items()):
        source = records[(t, e)]
        if not isinstance(source, int):
            continue
        st = pack.fluids[source]["surface_tension"]
        pairs = " ".join("%r %r" % (a, n) for a, n in zip(st["a"], st["n"]))
        print("surface %d %d %d %r %s" % (code, t, e, st["Tc_K"], pairs))


def main(argv):
    groups, current = [], None
    for word in argv:
        if word == "/":
            current = None
        elif current is None:
            current = [word]
            groups.append(current)
        else:
            current.append(float(word))
    for g in groups:
        kind, values = g[0], g[1:]
        if kind == "surface":
            surface()
            continue
        try:
            from iapws import IAPWS95
            from iapws._iapws import _ThCond, _Tension, _Viscosity
        except ImportError:
            sys.exit(3)
        if kind == "tension":
            for T in values:
                print("tension %r %r" % (T, _Tension(T)))
        elif kind == "water-liquid":
            for T, p in zip(values[0::2], values[1::2]):
                rho = IAPWS95(T=T, P=p / 1e6).rho
                print("water %r %r %r %r" % (T, rho, _Viscosity(rho, T), _ThCond(rho, T)))
        elif kind == "water-vapour":
            for T, rho in zip(values[0::2], values[1::2]):
                print("water %r %r %r %r" % (T, rho, _Viscosity(rho, T), _ThCond(rho, T)))
        elif kind == "water-hs":
            for T, p in zip(values[0::2], values[1::2]):
                w = IAPWS95(T=T, P=p / 1e6)
                print("water-hs %r %r %r %r" % (T, p, w.h * 1e3, w.s * 1e3))


if __name__ == "__main__":
    main(sys.argv[1:])
