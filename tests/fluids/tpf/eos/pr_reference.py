#!/usr/bin/python3
"""Reference values for the Peng-Robinson tests, from the cubic itself with scipy.

    critical                     one line per set: critical SET T p rho
                                 (the exact critical point of the cubic with 0.45724 and 0.0778)
    saturation SET T1 P1 ...     one line per temperature: saturation SET T p rho_vapour rho_liquid
                                 rho_vapour(P) rho_liquid(P): the pressure of equal Gibbs energy of
                                 the outer roots (bracketed about the estimate P), the outer roots
                                 there and the outer roots at P

Units: K, Pa, kg/m3. Exits with status 3 when scipy is not installed.
"""
import math
import sys

try:
    from scipy.optimize import brentq
except ImportError:
    sys.exit(3)

# t_min, t_max, p_max, rho_max, M, omega, Tc, pc [kPa], rhoc, R, volume translation [m3/kmol]
SETS = [
    (105.15, 600, 50000, 20, 148.9099, 0.170367, 340.15, 3970, 5, 8.314472, -0.0039768),
    (13.957, 400, 121000, 38.148, 2.01594, -0.214, 33.19, 1315, 14.94, 8.314472, -0.004803),
    (2.1768, 1500, 100000, 88.73, 4.0026, -0.382, 5.1953, 227.46, 17.399, 8.314472, -0.005886),
    (169.85, 455, 20000, 17.05, 102.032, 0.32684, 374.21, 4059.28, 5.017053, 8.314472, 0.001032),
    (54.359, 400, 121000, 40.82, 31.9988, 0.0222, 154.581, 5043, 13.63, 8.314472, -0.003157),
    (273.16, 2000, 1000000, 73.96, 18.015268, 0.3443, 647.096, 22064, 17.8737279956, 8.314472, 0.0043451),
    (55, 2000, 2200000, 53.15, 28.01348, 0.0372, 126.192, 3395.8, 11.1839, 8.314472, -0.004032),
    (250, 650, 280000, 19.4, 46.06844, 0.644, 513.9, 6148, 5.991, 8.314472, 0.0043733),
    (136.34, 435, 70000, 27.4734, 52.024, 0.2769, 351.255, 5782, 8.1500846, 8.314472, 0.00585),
    (172.52, 500, 60000, 14.09, 120.0214, 0.3052, 339.173, 3617.7, 4.779, 8.314472, -0.00247),
    (165.3, 1000, 100000, 6.96, 114.2285, 0.303, 543.8, 2560, 2.22, 8.314472, -0.0058658),
    (263.6, 700, 700000, 4.53, 170.33484, 0.574, 658.1, 1817, 1.33, 8.314472, 0),
    (272.740328, 742.983243473, 20252.1814925, 50, 34.014, 0.456229717163, 727.98, 16201.7, 8.715792027, 8.314472, 0),
]


class Model:
    def __init__(self, s):
        row = SETS[s]
        self.M, omega, self.Tc, pc = row[4], row[5], row[6], row[7] * 1000.0
        self.pc = pc
        self.Rs = row[9] / (0.001 * self.M)
        self.a = 0.45724 * self.Rs ** 2 * self.Tc ** 2 / pc
        self.b = 0.0778 * self.Rs * self.Tc / pc
        self.c = row[10] / self.M
        self.kappa = 0.37464 + 1.54226 * omega - 0.26992 * omega ** 2

    def alpha(self, T):
        return (1.0 + self.kappa * (1.0 - math.sqrt(T / self.Tc))) ** 2

    def pressure(self, rho, T):
        vt, b = 1.0 / rho + self.c, self.b
        return self.Rs * T / (vt - b) - self.a * self.alpha(T) / (vt * vt + 2 * b * vt - b * b)

    def gibbs_residual(self, rho, T):
        """Specific Gibbs energy up to a function of T: RsT ln rho + a_r + p/rho."""
        vt, b = 1.0 / rho + self.c, self.b
        s2 = math.sqrt(2.0)
        L = math.log((vt + (1 - s2) * b) / (vt + (1 + s2) * b))
        ar = -self.Rs * T * math.log((vt - b) * rho) + self.a * self.alpha(T) / (2 * s2 * b) * L
        return self.Rs * T * math.log(rho) + ar + self.pressure(rho, T) / rho

    def roots(self, p, T):
        """Outer density roots (vapour, liquid) of the cubic in the translated volume."""
        import numpy
        b, rs, aa = self.b, self.Rs, self.a * self.alpha(T)
        coeffs = [p, p * b - rs * T, -3 * p * b * b - 2 * rs * T * b + aa, p * b ** 3 + rs * T * b * b - aa * b]
        vts = sorted(r.real for r in numpy.roots(coeffs) if abs(r.imag) < 1e-12 * abs(r.real) and r.real > b)
        return 1.0 / (vts[-1] - self.c), 1.0 / (vts[0] - self.c)


def triple_root():
    """B_c, A_c, Z_c where the cubic Z^3 - (1-B) Z^2 + (A - 3B^2 - 2B) Z - (AB - B^2 - B^3) has a triple root."""
    def g(B):
        Z = (1.0 - B) / 3.0
        A = 3.0 * Z * Z + 3.0 * B * B + 2.0 * B
        return Z ** 3 - (A * B - B * B - B ** 3)
    B = brentq(g, 0.05, 0.1, xtol=1e-16, rtol=8.9e-16)
    Z = (1.0 - B) / 3.0
    return B, 3.0 * Z * Z + 3.0 * B * B + 2.0 * B, Z


def critical():
    Bc, Ac, Zc = triple_root()
    for s in range(len(SETS)):
        m = Model(s)
        target = (Ac / Bc) / (0.45724 / 0.0778)
        theta = brentq(lambda t: m.alpha(t * m.Tc) / t - target, 0.5, 1.5, xtol=1e-15, rtol=8.9e-16)
        T = theta * m.Tc
        p = Bc * theta * m.pc / 0.0778
        vt = Zc * m.Rs * T / p
        print("critical %d %.17g %.17g %.17g" % (s, T, p, 1.0 / (vt - m.c)))


def saturation(s, pairs):
    """For each (T, p0): the saturation pressure at T, bracketed about the estimate p0."""
    m = Model(s)
    for T, p0 in pairs:
        def f(p):
            rv, rl = m.roots(p, T)
            return m.gibbs_residual(rv, T) - m.gibbs_residual(rl, T)

        def usable(p):
            try:
                rv, rl = m.roots(p, T)
                return rl > rv * (1 + 1e-12)
            except (ValueError, IndexError):
                return False
        width = 1e-3
        while True:
            lo, hi = p0 * (1 - width), p0 * (1 + width)
            if usable(lo) and usable(hi) and f(lo) * f(hi) < 0:
                break
            width /= 4
            if width < 1e-15:
                raise SystemExit("no bracket at T = %r" % T)
        p = brentq(f, lo, hi, xtol=1e-300, rtol=8.9e-16, maxiter=500)
        rv, rl = m.roots(p, T)
        rv0, rl0 = m.roots(p0, T)
        print("saturation %d %.17g %.17g %.17g %.17g %.17g %.17g" % (s, T, p, rv, rl, rv0, rl0))


def main(argv):
    if argv[0] == "critical":
        critical()
    elif argv[0] == "saturation":
        values = [float(t) for t in argv[2:]]
        saturation(int(argv[1]), list(zip(values[0::2], values[1::2])))
    else:
        sys.exit(2)


if __name__ == "__main__":
    main(sys.argv[1:])
