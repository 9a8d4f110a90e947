// State record of a two-phase component (a volume of fluid held by a submodel), kept in the
// run's two-phase system record. T in K, p in Pa, rho in kg/m3, v in m3/kg, energies J/kg,
// heat capacities J/(kg K).
#pragma once
#include <cstdint>

struct TpfFluid;

struct TpfComponent {
    double temperature;
    double specificVolume;
    double pressure;
    double density;
    double vapourDensity;
    double liquidDensity;
    double heatCapacityP;
    double liquidHeatCapacityP;
    double vapourHeatCapacityP;
    double vapourDpDt;
    double vapourDpDv;
    double liquidDpDt;
    double liquidDpDv;
    double viscosity;
    double viscosityKeyT;
    double viscosityKeyRho;
    double liquidViscosity;
    double vapourViscosity;
    double phaseViscosityKeyT;
    double phaseViscosityKeyVapour;
    double phaseViscosityKeyLiquid;
    double conductivity;
    double conductivityKeyT;
    double conductivityKeyRho;
    double secondConductivity;
    double firstConductivity;
    double phaseConductivityKeyT;
    double phaseConductivityKeyFirst;
    double phaseConductivityKeySecond;
    double dpDt;
    double dpDv;
    double internalPressure;
    double heatCapacityV;
    double vapourHeatCapacityV;
    double liquidHeatCapacityV;
    double saturationTemperature;
    double saturationSlope;
    double vapourVolume;
    double liquidVolume;
    double vapourEnergy;
    double liquidEnergy;
    double quality;
    double voidFraction;
    double enthalpy;
    double temperatureGuess;
    double jacobianTemperatureGuess;
    double partShare;
    double partTotal;
    double isentropicStartT;
    double isentropicStartRho;
    double additiveShare;
    int32_t initByDensity;
    int32_t initByMass;
    int32_t guessGiven;
    int32_t liquidPart;
    int32_t vapourPart;
    int32_t fluidIndex;
    int32_t phase;
    int32_t errorLevel;
    int32_t warned;
    int32_t invalidInput;
    int32_t invalidToggle;
    int32_t inJacobian;
    TpfFluid* fluid;
};
