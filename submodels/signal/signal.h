// Entry functions of the signal submodels: vector transmitters and receivers, random
// sources, quantizer, zero-order hold, f(x, y), threshold switch, constant, signed sum, the
// table function, staged duty cycle, resettable integrator and run statistics, and the
// initialisations of the calculation-less types (junction, product, splitter, sign
// reversal, the empty submodel).
//
// Every argument is passed by address, as the generated model passes it: inst points to
// the 1-based instance number; rp, ip, tp are the instance's slices of the real, integer
// and text parameters, rs, is its slices of the real and integer stores (the same slices
// at initialisation and in every calculation). A calculation's flag points to the
// evaluation flag of the call in progress and is never written; t points to the time the
// calculation is evaluated at. Arguments marked "not read" are passed and never touched.
#pragma once

// Calculation-less types: the generated evaluation writes their equations inline.
void jun3p_init(int* inst);
void mul00_init(int* inst);
void splt0_init(int* inst);
void sgn10_init(int* inst);
void emptysubmodel_init(int* inst);

// Vector transmitter and receiver. rows and columns point to two per-instance ints of the
// model (the vector's dimensions, never written); the calculation copies rows x columns
// values from input to the output vector. ip is not read by the calculations.
void sigtrans0_init(int* inst, int* rows, int* columns, int* ip);
void sigtrans0_calc(int* inst, int* rows, int* columns, double* transout, double* input, int* ip);
void sigrecei0_init(int* inst, int* rows, int* columns, int* ip);
void sigrecei0_calc(int* inst, int* rows, int* columns, double* output, double* input, int* ip);

// Random source: the generator's handle lives in is[0], the next sample time in rs[0].
// rs is not read by the initialisation, ip not by the calculation; random is written.
void sigrand0_init(int* inst, double* rp, int* ip, double* rs, int* is);
void sigrand0_calc(int* inst, double* random, double* rp, int* ip, double* rs, int* is, int* flag, double* t);

// Quantizer. The initialisation writes the resolution into the constant cell resol0GEN (is
// not read); the calculation reads input and resol0GEN and writes output, keeps the level
// in is (rp and t not read).
void quan0_init(int* inst, double* rp, int* is, double* resol0GEN);
void quan0_calc(int* inst, double* output, double* input, double* resol0GEN, double* rp, int* is, int* flag,
                double* t);

// Zero-order hold. output is a constant cell of the model (not read at initialisation; the
// calculation writes the held sample into its variable). tnext is read and written: it
// carries the next sample time from one evaluation to the next and is first written in
// the run's first evaluation. flag is not read.
void zoh00_init(int* inst, double* rp, double* output);
void zoh00_calc(int* inst, double* output, double* input, double* tnext, double* rp, int* flag, double* t);
// The sampler behind it, for any submodel that holds a sampled input: output takes the
// input while the run's first evaluation initialises, then at each accepted point where
// next <= t, next moving on by one period; next is announced as a time event (not in
// stabilizing runs, nor in consistent-start runs once t has reached it). The evaluation
// flag is read from the kernel's flag cell. 1 when a sample was taken.
int SampleAndHold(double* input, double* period, double* offset, double* t, double* next, double* output);
// The same, returning the output.
double SampleAndHoldValue(double* input, double* period, double* offset, double* t, double* next, double* output);

// f(x, y): the parsed expression's handle lives in is[0]; the calculation reads x and y and
// writes output. Note the order: y first, then output, then x.
void fxy0_init(int* inst, int* ip, char** tp, int* is);
void fxy0_calc(int* inst, double* y, double* output, double* x, int* ip, char** tp, int* is);

// Threshold switch. The initialisation writes the three constant cells thold0GEN,
// vbelow0GEN, vabove0GEN (is not read); the calculation reads input and the three linked
// variables, writes out1, keeps the switch state in is (rp not read).
void sw00_init(int* inst, double* rp, int* is, double* thold0GEN, double* vbelow0GEN, double* vabove0GEN);
void sw00_calc(int* inst, double* out1, double* input, double* thold0GEN, double* vbelow0GEN, double* vabove0GEN,
               double* rp, int* is, int* flag);

// Constant: the initialisation writes rp[0] into the constant cell k0GEN; the calculation
// copies the linked variable k0GEN into out (rp and flag not read).
void cons00_init(int* inst, double* rp, double* k0GEN);
void cons00_calc(int* inst, double* out, double* k0GEN, double* rp, int* flag);

// Signed vector sum. count and width point to two per-instance ints of the model (number of
// inputs, vector width; never written); the inputs follow one another from inputs[0]. The
// sign of each input lives in is. ip and tp are not read by the calculation.
void gensum1_init(int* inst, int* count, int* width, int* ip, char** tp, int* is);
void gensum1_calc(int* inst, int* count, int* width, double* output, double* inputs, int* ip, char** tp, int* is);

// Table function of one input: columns points to a per-instance int of the model (the
// number of columns, never written); u receives one value per column; the interpolations'
// handles live in is. rp is not read by the calculation.
void sigfxa01_init(int* inst, int* columns, double* rp, int* ip, char** tp, int* is);
void sigfxa01_calc(int* inst, int* columns, double* u, double* input, double* rp, int* ip, char** tp, int* is);

// Staged duty cycle: stage end times in rs, the stage index in is; output is written.
void ud00_init(int* inst, double* rp, int* ip, double* rs, int* is);
void ud00_calc(int* inst, double* output, double* rp, int* ip, double* rs, int* is, int* flag, double* t);

// Resettable integrator. The initialisation may correct the initial state value (a cell
// of the state vector) and writes the six constant cells of its linked variables; is is
// not read. The calculation reads the state output (and writes it on a reset), writes the
// derivative doutput, reads trigger, input and the six linked variables (rp, ip not read).
void rin00_init(int* inst, double* rp, int* ip, double* rs, int* is, double* output, double* outlim0GEN,
                double* triggerevent0GEN, double* resetValue0GEN, double* k0GEN, double* smax0GEN,
                double* smin0GEN);
void rin00_calc(int* inst, double* output, double* doutput, double* trigger, double* input, double* outlim0GEN,
                double* triggerevent0GEN, double* resetValue0GEN, double* k0GEN, double* smax0GEN,
                double* smin0GEN, double* rp, int* ip, double* rs, int* is, int* flag);

// Run statistics: writes the fifteen single outputs and the arrays from adams_1 (12 cells)
// and bdf_1 (5 cells); rs (27 values) keeps a continuation run's offsets. rs is not read
// by the initialisation.
void rstat_init(int* inst, double* rs);
void rstat_calc(int* inst, double* cpu, double* wallTime, double* step, double* minh, double* maxh,
                double* minhprint, double* maxhprint, double* njacs, double* nfes, double* ndisc, double* nsteps,
                double* fetime, double* stime, double* nadams, double* nbdf, double* adams_1, double* bdf_1,
                double* rs);
