#!/usr/bin/python3
"""Reference values from python3-iapws for the Helmholtz tests.

    nh3 T rho ...          one line per state: nh3 T rho p cv cp w (iapws.ammonia.NH3)
    air T rho ...          one line per state: air T rho p cv cp w (iapws.humidAir.Air)
    vapour T p ...         one line per state: vapour T p rho cp w (IAPWS95)
    liquid T p ...         one line per state: liquid T p rho (IAPWS95)
    saturation T ...       one line per temperature: saturation T p rho_liquid (IAPWS95)

Arguments are groups "kind v1 v2 v3 v4 ... /" (pairs after the kind, single values for
saturation). Units: K, Pa, kg/m3, J/(kg K), m/s; a value iapws does not give prints as nan.
Exits with status 3 when python3-iapws is not installed.
"""
import sys

try:
    import iapws.ammonia
    import iapws.humidAir
    from iapws import IAPWS95
except ImportError:
    sys.exit(3)


def num(x, scale=1.0):
    return "nan" if x is None else repr(float(x) * scale)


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
        if kind in ("nh3", "air"):
            cls = iapws.ammonia.NH3 if kind == "nh3" else iapws.humidAir.Air
            for T, rho in zip(values[0::2], values[1::2]):
                s = cls(T=T, rho=rho)
                print(kind, num(T), num(rho), num(s.P, 1e6), num(s.cv, 1e3), num(s.cp, 1e3), num(s.w))
        elif kind in ("vapour", "liquid"):
            for T, p in zip(values[0::2], values[1::2]):
                s = IAPWS95(T=T, P=p / 1e6)
                if kind == "vapour":
                    print(kind, num(T), num(p), num(s.rho), num(s.cp, 1e3), num(s.w))
                else:
                    print(kind, num(T), num(p), num(s.rho))
        elif kind == "saturation":
            for T in values:
                s = IAPWS95(T=T, x=0)
                print(kind, num(T), num(s.P, 1e6), num(s.rho))
        else:
            raise SystemExit("unknown group " + kind)


if __name__ == "__main__":
    main(sys.argv[1:])
