#!/usr/bin/python3
"""Python references for moist air: the saturation pressure of IAPWS-IF97 (python3-iapws)
and the derivative of the saturation law by sympy.

Usage: moist_air_reference.py INPUT OUTPUT. Each input line is "name numbers..." and gets
one output line:
  iapws T        -> saturation pressure of IAPWS-IF97 [Pa] at T [K]
  dpsat T        -> d/dT of 133.32 10^(29.8605 - 3152.2/T - 7.3037 log10 T + 2.4247e-9 T
                    + 1.809e-6 T^2) [Pa/K], differentiated symbolically
  harho T P W    -> density of humid air [kg/m**3] (IAPWS HumidAir; T [K], P [MPa], W mass
                    fraction of water)
  hacp T P W     -> its isobaric specific heat [J/kg/K]
  airmu T        -> viscosity of dry air [Pa s] (IAPWS Air at 0.1 MPa)
  airk T         -> thermal conductivity of dry air [W/m/K]
"""
import sys
import warnings

# The humid-air solver of iapws warns about slow iterations it still completes.
warnings.simplefilter("ignore")


def saturation_slope():
    """The symbolic derivative of the saturation law, evaluated to 30 digits."""
    import sympy

    t = sympy.Symbol("T", positive=True)
    law = sympy.Rational(13332, 100) * sympy.Integer(10) ** (
        sympy.Rational(298605, 10000) - sympy.Rational(31522, 10) / t - sympy.Rational(73037, 10000) * sympy.log(t, 10)
        + sympy.Float("2.4247e-9", 30) * t + sympy.Float("1.809e-6", 30) * t ** 2)
    derivative = sympy.diff(law, t)
    return lambda x: float(derivative.evalf(30, subs={t: sympy.Float(repr(x), 30)}))


def main():
    # Each module is imported only when a line needs it.
    slope = None
    iapws = None
    humid_key, humid = None, None
    with open(sys.argv[1]) as source, open(sys.argv[2], "w") as sink:
        for line in source:
            parts = line.split()
            if not parts:
                continue
            x = float(parts[1])
            if parts[0] == "iapws":
                if iapws is None:
                    from iapws.iapws97 import _PSat_T as iapws
                value = iapws(x) * 1e6
            elif parts[0] == "dpsat":
                if slope is None:
                    slope = saturation_slope()
                value = slope(x)
            elif parts[0] in ("harho", "hacp"):
                from iapws import HumidAir

                # The density and specific-heat lines of one state follow each other.
                key = tuple(parts[1:4])
                if key != humid_key:
                    humid_key, humid = key, HumidAir(T=x, P=float(parts[2]), W=float(parts[3]))
                state = humid
                value = state.rho if parts[0] == "harho" else state.cp * 1000
            elif parts[0] in ("airmu", "airk"):
                from iapws.humidAir import Air

                state = Air(T=x, P=0.1)
                value = state.mu if parts[0] == "airmu" else state.k
            else:
                raise ValueError(parts[0])
            sink.write(repr(float(value)) + "\n")


if __name__ == "__main__":
    main()
