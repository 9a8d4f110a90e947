// Thermal materials of a run: the registry of solid type indices 1 to 99 that the solid
// definitions fill, the four ways of defining a solid, liquid properties and the melting and
// freezing description of phase-change materials, and the property evaluations by
// temperature that capacities and conductions call at every evaluation.
//
// Temperatures are in degC; properties in kg/m**3, J/kg/K, W/m/K and J/kg. Entries that
// return a status give 0 (success), 1 (warning) or 2 (fatal); the calling submodel folds
// them by maximum and prints its own ending. Messages go to the error stream.
#pragma once

constexpr int kThMaxSolidIndex = 99;
constexpr int kThSolidMapSize = kThMaxSolidIndex + 1;
constexpr double kThAbsoluteZero = -273.15;
constexpr int kThMaterialFileCount = 12;

enum ThProperty : int {
    kThDensity = 0,
    kThSpecificHeat = 1,
    kThConductivity = 2,
    kThEnthalpy = 3,
};
constexpr int kThPropertyCount = 4;

// How a property of one phase is defined.
enum ThDefinitionKind : int {
    kThUndefined = 0,
    kThConstant = 1,
    kThPolynomial = 2,
    kThLinearSpline = 3,
    kThCubicSpline = 4,
    kThExpression = 5,
};

enum ThMaterialKind : int {
    kThNoMaterial = 0,  // an array entry not yet given to an index
    kThSolidOnly = 1,
    kThPhaseChangeMaterial = 2,
};

// Regions of a phase-change material; the caller keeps its region in an int.
enum ThRegion : int {
    kThRegionSolid = 0,
    kThRegionLiquid = 1,
    kThRegionMelting = 2,
    kThRegionFreezing = 3,
    kThRegionSolidHolding = 4,   // solid between the freezing and melting starts
    kThRegionLiquidHolding = 5,  // liquid between the freezing and melting ends
};

// Formulas of the properties inside the melting and freezing ranges.
enum ThTransitionKind : int {
    kThTransitionLinear = 10,
    kThTransitionTriangular = 11,  // specific heat
    kThTransitionQuadratic = 12,   // enthalpy, the integral of the triangular specific heat
    kThTransitionMixed = 13,       // density and conductivity, weighted by the solid fraction
};

struct ThPropertyName {
    const char* name;
    const char* unit;
};
extern const ThPropertyName ThPropertyTable[kThPropertyCount];

// Reference temperature, reference value and the polynomial in d = T - Tref:
// Pref x (c0 + c1 d + c2 d^2 + c3 d^3); a constant uses Pref alone.
struct ThCoefficients {
    double tref;
    double pref;
    double c0;
    double c1;
    double c2;
    double c3;
};

// Once-per-run validity warnings and the branch of the positivity clamp of density,
// specific heat and conductivity.
struct ThCheckState {
    int minimumWarned;
    int maximumWarned;
    int branch[3];
};

struct ThermalMaterial {
    int solidIndex;
    int kind;              // ThMaterialKind
    double totalMass;      // kg, added by the capacities
    double* energyOutput;  // the solid definition's energy variable, null until it is set
    int solidKinds[kThPropertyCount];
    int solidHandles[kThPropertyCount];  // spline or expression handle, -1 for none
    ThCoefficients solidCoefficients[kThPropertyCount];
    double solidDomain[2];  // minimum, maximum
    ThCheckState solidChecks;
    int liquidKinds[kThPropertyCount];
    int liquidHandles[kThPropertyCount];
    double liquidDomain[2];
    ThCheckState liquidChecks;
    double liquidEnthalpyOffset;  // J/kg, added to every liquid enthalpy
    int transitionKinds[kThPropertyCount];
    double melting[3];   // start (pure solid), end (pure liquid), peak of the specific heat
    double freezing[3];  // the same for freezing
    // Per property: [0] solid value at the melting start, [1] liquid value at the melting
    // end, [2] value at the melting peak, [3] and [4] slopes at the start and end; [5] to
    // [9] the same for freezing.
    double transitionValues[kThPropertyCount][10];
    double regionBounds[10];  // B0 to B9
    int regionTargets[10];    // R0 to R9
    double** energyList;      // energy variables registered with the material
    int energyCount;
};

// The registry in the "TH_Material" slot of the current system.
struct GlobalTHSystem {
    int solidMap[kThSolidMapSize];  // 1-based position in materials, -1 when not defined
    int nextPosition;
    int mapInitialised;
    int allocatedCount;
    ThermalMaterial* materials;  // position p is element p - 1
    int firstPosition;           // smallest position ever created, 0 while none
};

// ---- registry (thermal_materials.cpp) ----
GlobalTHSystem* InitGlobalTHSystem();
void thCreateSolidProp(GlobalTHSystem* registry, int index);
// 1 when at least *wanted numbers were read (the first *wanted are copied), else 0.
int ThMaterialFile(const char* path, double* data, int* wanted);
// Definitions: 0, or -1 after printing why. The unused arguments are kept for callers
// that pass them.
int thDefineSolidFromData(double* data, void* unused, int index);
int thDefineSolidConstant(double density, double specificHeat, double conductivity, void* unused, double* minimum,
                          double* maximum, int index);
int thDefineSolidFromTables(int splineChoice, int linearMode, int discontinuity, int boundaryType, int extrapolation,
                            double firstBoundary, double secondBoundary, void* unused, const char* densityFile,
                            const char* specificHeatFile, const char* conductivityFile, int index);
int thDefineSolidFromStrings(const char* density, const char* specificHeat, const char* conductivity, void* unused,
                             int* splineType, int* linearMode, int* boundaryType, int* extrapolation,
                             double* densityFirst, double* specificHeatFirst, double* conductivityFirst,
                             double* densitySecond, double* specificHeatSecond, double* conductivitySecond,
                             double* minimum, double* maximum, int index);
// Builds the enthalpy of phase 0 (solid) or 1 (liquid) from the phase's specific heat; x and
// n are the abscissae of a tabulated specific heat. 0, or 2 after printing why.
int thBuildEnthalpyProp(ThermalMaterial* material, int phase, const double* x, int n);
// The registry, stopping the run when there is none or the index is not defined; an index
// of -1 selects the first defined material and receives its solid type index.
GlobalTHSystem* thGetTHSystem(int* index);
ThermalMaterial* thGetMaterial(int* index);
// 1 when the index is defined; else 0 with *status = 2 after printing why.
int thSolidExists(int* index, int* status);
void thResetSolidMap();
// End of run: frees every material and empties the registry.
void thFreeGlobalTHSystem(int code, void* registry);

// ---- properties (thermal_properties.cpp) ----
int thCheckValidity(ThermalMaterial* material, int phase, double T);
int thSolidProp(ThermalMaterial* material, int property, double T, double* value);
int thLiquidProp(ThermalMaterial* material, int property, double T, double* value);
int thGetRegion(ThermalMaterial* material, int* state, double T, int* region);
void thReportRegionChange(ThermalMaterial* material, int region, double T);
int thRegionProp(ThermalMaterial* material, int region, int property, double T, double* value);
int thMeltingProp(ThermalMaterial* material, int property, double T, double* value);
int thFreezingProp(ThermalMaterial* material, int property, double T, double* value);

int thrhoti_(int* region, double* T, int* index, double* value);
int thcpti_(int* region, double* T, int* index, double* value);
int thlamti_(int* region, double* T, int* index, double* value);
int thhti_(int* region, double* T, int* index, double* value);
int thalpha2ti_(int* region, double* T, int* index, double* value);
double srhoti_(double* T, int* index);
double scpti_(double* T, int* index);
double slamti_(double* T, int* index);
double salpha2ti_(double* T, int* index);
int thsolidfracti_(int* region, double* T, int* index, double* fraction);
// s = {solid type index, region}; the region is updated in s[1].
int thtempderiv_(double* T, double* heatFlow, double* mass, int s[2], double* specificHeat, double* dTdt);
int thvalidti_(double* T, int* index);
double thaddmass_(double* mass, int* index);
double thgetmass_(int* index);
void thregisterenergy_(double* energy, int* index);
double thsumenergy_(int* index);
int thinit_energy_(double* energy, int* index);
int thaddenergy_(double* energy, int* index);

// ---- liquid and phase change (thermal_phase_change.cpp) ----
// spline: [0] 2 linear, 3 cubic; [1], [2] end codes; [3], [4] cubic extrapolation modes.
// boundary: the two end values per property. 0, or 2.
int RegisterThLiquidProps_(const char* density, const char* specificHeat, const char* conductivity, int spline[5],
                           double boundary[6], double domain[2], int* index);
// melting and freezing: pure-solid temperature, pure-liquid temperature, peak of the
// specific heat. 0, 1 (a property warning) or 2.
int RegisterThMeltingFreezing_(double* latentHeat, double melting[3], double freezing[3], void* unused, int* index);
