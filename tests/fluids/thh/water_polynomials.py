# Liquid water of moist air evaluated straight from its definition vector, in 40-digit
# arithmetic: specific volume and cp as written, enthalpy and entropy integrated from them
# (h = int cp(pref, T) dT + int (v - T dv/dT) dp, s = int cp(pref, T)/T dT - int dv/dT dp),
# viscosity 10^L, conductivity, bulk modulus -v/(dv/dp) and expansion (dv/dT)/v.
# Reads "p T" lines (Pa, degC) on standard input; prints "v cp h s mu lambda B alpha".
import sys

import mpmath
import sympy as sp

mpmath.mp.dps = 40
F = lambda x: sp.Float(x, 40)

q = [F(0)] * 71
for position, value in [(1, "20"), (2, "2"), (3, "100000"), (4, "20"), (5, "0.001002004008016032"),
                        (6, "0.001005"), (7, "4183"), (8, "0.598"), (10, "5e7"), (11, "-1"), (12, "100"),
                        (13, "2.115e-4"), (14, "3.831e-6"), (15, "-4.6e-10"), (17, "1.058e-19"), (18, "-0.01059"),
                        (19, "4.522e-5"), (20, "4.6e-10"), (21, "-1.922e-4"), (22, "3.437e-6"),
                        (23, "-1.836e-12"), (24, "-5.381e-10"), (25, "0.002952"), (26, "-1.448e-5")]:
    q[position - 1] = F(value)

p, T, Tp, pp = sp.symbols("p T Tp pp", real=True)
pref, tref, vol0, visc0, cp0, lam0 = q[2], q[3], q[4], q[5], q[6], q[7]
dT, dp = T - tref, p - pref
TK = T + F("273.15")
# Short forms (characteristic kind 2): relative coefficients times the reference values.
v = vol0 * (1 + q[12] * dT + q[13] * dT**2 + dp * (q[14] + q[15] * dT + q[16] * dp))
cp = cp0 * (1 + q[20] * dT + q[21] * dT**2 + dp * (q[23] + q[22] * dT))
mu = visc0 * F(10) ** (q[17] * dT + q[18] * dT**2 + q[19] * dp)
lam = lam0 * (1 + q[24] * dT + q[25] * dT**2)
dvdT = sp.diff(v, T)
cp_ref = cp.subs(p, pref)
h = sp.integrate(cp_ref.subs(T, Tp), (Tp, tref, T)) + sp.integrate((v - TK * dvdT).subs(p, pp), (pp, pref, p))
s = sp.integrate((cp_ref / TK).subs(T, Tp), (Tp, tref, T)) - sp.integrate(dvdT.subs(p, pp), (pp, pref, p))
B = -v / sp.diff(v, p)
alpha = dvdT / v
laws = [sp.lambdify((p, T), e, "mpmath") for e in (v, cp, h, s, mu, lam, B, alpha)]
for line in sys.stdin:
    if not line.strip():
        continue
    a, b = (mpmath.mpf(x) for x in line.split())
    print(" ".join(mpmath.nstr(law(a, b), 20) for law in laws))
