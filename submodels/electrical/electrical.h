// Entry functions of the electrical submodels: nodes, zero current and zero voltage, the
// current and voltage sensors, the controlled power source, the power sensor, the
// signal-commanded current source, and the averaged DC/DC converter.
//
// Every argument is passed by address, as the generated model passes it: inst points to
// the 1-based instance number; rp, ip, tp are the instance's slices of the real, integer
// and text parameters, rs, is its slices of the real and integer stores (the same slices
// at initialisation and in every calculation). A calculation's flag points to the
// evaluation flag of the call in progress and is never written. Arguments marked "not
// read" are passed and never touched.
#pragma once

// Nodes and the source without a calculation: the generated evaluation writes their
// equations inline.
void eb3n01_init(int* inst);
void eb3n02_init(int* inst);
void eb3n03_init(int* inst);
void eb4n01_init(int* inst);
void ebas03_init(int* inst);

// Zero current and zero voltage: fixed variables handed over for reference, not read.
void ebzc01_init(int* inst, double* I1);
void ebzc01_calc(int* inst);
void ebzv01_init(int* inst, double* V1);

// Current sensor: rs[0] holds the sign of the convention; U (a fixed variable) is not read.
// The calculation copies current into I (potential, rp, ip, rs not read).
void ebct10_init(int* inst, double* rp, int* ip, double* rs, double* U);
void ebct10_calc(int* inst, double* current, double* potential, double* I, double* rp, int* ip, double* rs);

// Voltage sensor: I1, I3, I are fixed variables, not read; the calculation reads the
// potentials a and b and writes vsig and U.
void ebvt01_init(int* inst, double* rp, int* ip, double* I1, double* I3, double* I);
void ebvt01_calc(int* inst, double* a, double* vsig, double* b, double* U, double* rp, int* ip);

// Controlled power source. I is its state: a cell of the state vector at initialisation
// (not read), then the state variable (read) and its derivative cell dI (written). Reads a,
// b and the power command; writes U and P; the region lives in is; flag is read.
void ebps03_init(int* inst, double* rp, int* is, double* I);
void ebps03_calc(int* inst, double* a, double* b, double* command, double* U, double* P, double* I, double* dI,
                 double* rp, int* is, int* flag);

// Power sensor. Enpos and Enneg are its states: cells of the state vector at
// initialisation, then state variables (read) with their derivative cells. activity and
// dactivity are null in this model (output computation 7 is refused by the model's data).
// ebpot1_calc reads current and potential, writes P, Ppos, Pneg, En (output and rp not
// read). ebpot1_calc_output returns the signal output, writes nothing, and takes as unused
// its last argument a pointer to an int holding 0.
void ebpot1_init(int* inst, double* rp, int* ip, double* Enpos, double* Enneg, double* activity);
void ebpot1_calc(int* inst, double* current, double* output, double* potential, double* P, double* Ppos,
                 double* Pneg, double* En, double* Enpos, double* dEnpos, double* Enneg, double* dEnneg,
                 double* activity, double* dactivity, double* rp, int* ip);
double ebpot1_calc_output(int* inst, double* current, double* potential, double* Enpos, double* Enneg,
                          double* activity, double* rp, int* ip, int* unused);

// Signal-commanded current source: reads a, b, command; writes U = b - a and I = command.
void ebas03_calc(int* inst, double* a, double* b, double* command, double* U, double* I);

// Averaged DC/DC converter. The per-variable functions return the value the model stores
// into the named variable and write nothing through their arguments; they take the
// recorded input regime from is[0], which only escsdcdci06_calc_uin writes (at flag 0).
// The initialisation's last pointer is null and not read. The main calculation reads
// every variable before actRSlosses and writes actRSlosses and powerRSlosses; lossMarker
// and loss are an optional output (written only when the marker is not null).
void escsdcdci06_init(int* inst, double* rp, int* ip, char** tp, int* is, double* unused);
void escsdcdci06_calc(int* inst, double* command, double* inA, double* inB, double* dh4, double* outA,
                      double* outB, double* Uin, double* Iin, double* Uout, double* Iout, double* Ku,
                      double* actRSlosses, double* powerRSlosses, double* lossMarker, double* loss, double* rp,
                      int* ip, char** tp, int* is, int* flag);
// Loss heat flow at the thermal port (flag read: a warning only at accepted points).
double escsdcdci06_calc_dh4(int* inst, double* temperature, double* Uin, double* Uout, double* Iout, double* Ku,
                            double* rp, int* ip, char** tp, int* is, int* flag);
// Input voltage b - a (flag read: the regime is recorded at accepted points).
double escsdcdci06_calc_uin(int* inst, double* a, double* b, double* rp, int* ip, char** tp, int* is, int* flag);
double escsdcdci06_calc_iin(int* inst, double* command, double* dh4, double* Uin, double* Uout, double* Iout,
                            double* Ku, double* rp, int* ip, char** tp, int* is, int* flag);
// Output voltage a - b.
double escsdcdci06_calc_uout(int* inst, double* a, double* b, double* rp, int* ip, char** tp, int* is, int* flag);
double escsdcdci06_calc_iout(int* inst, double* command, double* Uin, double* rp, int* ip, char** tp, int* is,
                             int* flag);
double escsdcdci06_calc_ku(int* inst, double* Uin, double* Uout, double* rp, int* ip, char** tp, int* is, int* flag);
