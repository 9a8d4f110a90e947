// Entry functions of the thermal submodels: solid definitions, capacities and conductions
// (the two types that own allocated blocks and have end functions), the fixed temperature
// and zero heat flow sources, nodes, the temperature sensor, and gas convection with and
// without a gas port.
//
// Every argument is passed by address, as the generated model passes it: inst points to
// the 1-based instance number; rp, ip, tp are the instance's slices of the real, integer
// and text parameters, rs, is, ps its slices of the real, integer and pointer stores (the
// same slices at initialisation, in every calculation and at the end). Arguments marked
// "not read" are passed and never touched.
#pragma once

// Sources, node and sensor without a calculation. t1 and dh1 are fixed variables: thts1_init
// reads t1 (refused at or below absolute zero); thhf0_init and thts0_init do not read dh1.
void thts1_init(int* inst, double* t1);
void thhf0_init(int* inst, double* dh1);
void thn02_init(int* inst);
void thts0_init(int* inst, double* rp, double* dh1);

// Solid definition: defines the material of index ip[0]; rs and is are not read by the
// initialisation. The calculation stores the material's total mass in rs[0] in the first
// evaluation and writes mtot and se (rp, tp, is not read).
void thsd00_init(int* inst, double* rp, int* ip, char** tp, double* rs, int* is);
void thsd00_calc(int* inst, double* mtot, double* se, double* rp, int* ip, char** tp, double* rs, int* is);

// Thermal capacity. The initialisation allocates ps[0] and ps[1] and adds its mass to the
// material; t1 is a cell of the state vector (the initial temperature); is and the last two
// pointers are null or not read. The calculation reads the state t1 and the four port heat
// flows, writes its derivative dt1, se, powerCmass, calcmass and x; the two (marker, output)
// pairs are optional outputs, written only when the marker is not null (rp, is not read).
// The end function frees ps[0] and ps[1] where not null and reads nothing else.
void thc000_init(int* inst, double* rp, int* ip, int* is, void** ps, double* t1, double* unused1,
                 double* unused2);
void thc000_calc(int* inst, double* t1, double* dt1, double* dh1, double* dh2, double* dh3, double* dh4,
                 double* se, double* absSumMarker, double* absSum, double* powerCmass, double* sumMarker,
                 double* sum, double* calcmass, double* x, double* rp, int* ip, int* is, void** ps);
void thc000_end(int* inst, double* rp, int* ip, int* is, void** ps, double* t1, double* unused1, double* unused2);

// Thermal conduction. The initialisation converts rp in place (mm to m, mm**2 to m**2) and
// allocates ps[0] and ps[1]; the calculation reads the two port temperatures and writes
// dh1, lambda, lambda1, lambda2; the end function frees ps[0] and ps[1] where not null.
void thcd00_init(int* inst, double* rp, int* ip, void** ps);
void thcd00_calc(int* inst, double* dh1, double* t1, double* t2, double* lambda, double* lambda1, double* lambda2,
                 double* rp, int* ip, void** ps);
void thcd00_end(int* inst, double* rp, int* ip, void** ps);

// Gas convection between a wall and a gas port: the initialisation converts rp in place and
// keeps its geometry in rs and expression handles in is; the calculation reads the wall and
// gas temperatures and writes dh1 and the six dimensionless outputs (tp not read).
void thgcv2_init(int* inst, double* rp, int* ip, char** tp, double* rs, int* is);
void thgcv2_calc(int* inst, double* dh1, double* wallTemperature, double* gasTemperature, double* Re, double* Pr,
                 double* Gr, double* NuFree, double* NuForced, double* hconv, double* rp, int* ip, char** tp,
                 double* rs, int* is);

// Gas convection with the gas temperature a parameter: as thgcv2 without the gas port.
void thgcv0_init(int* inst, double* rp, int* ip, char** tp, double* rs, int* is);
void thgcv0_calc(int* inst, double* dh1, double* wallTemperature, double* Re, double* Pr, double* Gr,
                 double* NuFree, double* NuForced, double* hconv, double* rp, int* ip, char** tp, double* rs,
                 int* is);
