# Reference properties of water (iapws.IAPWS95) at one pressure: one line "T rho cp h" per
# temperature, in SI units (kg/m3, J/(kg K), J/kg). Arguments: the pressure in Pa, the
# temperatures in K.
import sys

from iapws import IAPWS95

pressure = float(sys.argv[1]) * 1e-6
for text in sys.argv[2:]:
    T = float(text)
    state = IAPWS95(T=T, P=pressure)
    print("%.17g %.17g %.17g %.17g" % (T, state.rho, state.cp * 1e3, state.h * 1e3))
