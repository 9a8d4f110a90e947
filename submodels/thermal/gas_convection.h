// What THGCV2 and THGCV0 share: the checks, conversions and geometry of the initialisation
// and the calculation, over the parameter positions of each type.
#pragma once

// 0-based positions of the real parameters that differ between the two types; -1 where a
// type has none.
struct GasConvectionLayout {
    const char* name;
    int fluidTemperature;
    int pressure, humidity, density, specificHeat, viscosity, conductivity, expansion;
    int coefficient, velocity;
    int raTrans1, raTrans2, reTrans1, reTrans2, gain;
    const char* coefficientLine;
};

extern const GasConvectionLayout kThgcv2Layout;
extern const GasConvectionLayout kThgcv0Layout;

// Returns 0 when the run goes on, else the level at which the checks ended.
int GasConvectionInit(const GasConvectionLayout& layout, int* inst, double* rp, int* ip, char** tp, double* rs,
                      int* is);
// gasTemperature in degC; w the humidity ratio of moist air (fluid properties 1).
void GasConvectionCalc(const GasConvectionLayout& layout, double* dh1, double T1, double T2, double w, double* Re,
                       double* Pr, double* Gr, double* NuFree, double* NuForced, double* hconv, double* rp, int* ip,
                       double* rs, int* is);
