# Isentropic compression of liquid water from IAPWS-95 (python3-iapws): reads "p0 T0 p"
# lines (Pa, degC) and prints the temperature [degC] at p with the entropy of (p0, T0).
import sys

from iapws import IAPWS95

for line in sys.stdin:
    if not line.strip():
        continue
    p0, t0, p = (float(x) for x in line.split())
    start = IAPWS95(T=t0 + 273.15, P=p0 * 1e-6)
    end = IAPWS95(P=p * 1e-6, s=start.s)
    print("%.17g" % (end.T - 273.15))
