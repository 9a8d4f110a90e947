# Reference properties of dry air (iapws.humidAir.Air) or water vapour (iapws.IAPWS95) at
# one pressure: one line "T cp h s mu lambda" per temperature, in SI units (J/(kg K), J/kg,
# J/(kg K), Pa s, W/(m K)). Arguments: air|vapour, the pressure in Pa, the temperatures in K.
import sys

from iapws import IAPWS95
from iapws.humidAir import Air

fluid = sys.argv[1]
pressure = float(sys.argv[2]) * 1e-6
for text in sys.argv[3:]:
    T = float(text)
    state = Air(T=T, P=pressure) if fluid == "air" else IAPWS95(T=T, P=pressure)
    print("%.17g %.17g %.17g %.17g %.17g %.17g" % (T, state.cp * 1e3, state.h * 1e3, state.s * 1e3, state.mu, state.k))
