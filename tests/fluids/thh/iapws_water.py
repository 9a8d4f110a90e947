# Liquid water from IAPWS-95 (python3-iapws): reads "p T" lines (Pa, degC) and prints
# "rho cp h lambda mu B alpha" in SI units (kg/m3, J/(kg K), J/kg, W/(m K), Pa s, Pa, 1/K);
# B is the isothermal bulk modulus 1/kappa_T, alpha the volumetric expansion coefficient.
import sys

from iapws import IAPWS95

for line in sys.stdin:
    if not line.strip():
        continue
    p, t = (float(x) for x in line.split())
    w = IAPWS95(T=t + 273.15, P=p * 1e-6)
    print("%.17g %.17g %.17g %.17g %.17g %.17g %.17g" % (w.rho, w.cp * 1e3, w.h * 1e3, w.k, w.mu, 1e6 / w.kappa, w.alfav))
