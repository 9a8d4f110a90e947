# Pressure integrals of a Tait liquid by adaptive quadrature (scipy quad) of its density
# law, differentiated symbolically: rho = rho0 (1 - alpha T_K) / (1 - c ln(1 + (p - p0)/B)),
# B = b0 + b1 T_K + b2 T_K^2 + b3 T_K^3 (b0 only for kind 1).
# Arguments: kind rho0 alpha c b0 b1 b2 b3 p0 pfrom. Reads "p T" lines (Pa, degC); prints
# "H S C": the integrals from pfrom to p of v - T_K dv/dT, of -dv/dT and of -T_K d2v/dT2.
import sys

import sympy as sp
from scipy.integrate import quad

kind = int(sys.argv[1])
rho0, alpha, c, b0, b1, b2, b3, p0, pfrom = (float(x) for x in sys.argv[2:11])
p, TK = sp.symbols("p TK", positive=True)
B = b0 if kind == 1 else b0 + b1 * TK + b2 * TK**2 + b3 * TK**3
v = (1 - c * sp.log(1 + (p - p0) / B)) / (rho0 * (1 - alpha * TK))
vT = sp.diff(v, TK)
vTT = sp.diff(v, TK, 2)
h_integrand = sp.lambdify((p, TK), v - TK * vT)
s_integrand = sp.lambdify((p, TK), -vT)
c_integrand = sp.lambdify((p, TK), -TK * vTT)
for line in sys.stdin:
    if not line.strip():
        continue
    pe, t = (float(x) for x in line.split())
    tk = t + 273.15
    out = []
    for f in (h_integrand, s_integrand, c_integrand):
        value, _ = quad(lambda q: f(q, tk), pfrom, pe, epsabs=0, epsrel=1e-13, limit=200)
        out.append(value)
    print("%.17g %.17g %.17g" % tuple(out))
