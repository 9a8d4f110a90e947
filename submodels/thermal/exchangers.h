// Heat-exchanger side coefficients (eight correlation kinds: power laws, user tables or
// expressions as strinit objects, built-in Colburn factors of finned surfaces, imposed
// Nusselt number or coefficient) and the effectiveness-NTU relations.
//
// Every argument is passed by address. Once flags are ints of the caller: a negative
// correlation value prints its message only during an output evaluation while the flag is
// 0, and sets the flag; the value is clamped at 0 in every case.
#pragma once

enum ThExchangerCorrelation : int {
    kThHtcPowerLaw = 0,
    kThHtcPowerLawTable = 1,
    kThHtcLaminarTurbulentTables = 2,
    kThHtcColburnTable = 3,
    kThHtcFinnedSurface = 4,
    kThHtcImposedNusselt = 5,
    kThHtcImposedCoefficient = 6,
    kThHtcTanhTables = 7,
};

// Smooth maximum of a and b of relative width k; a (1 + k) at b = a.
double thsmoothmax(double* a, double* b, double* k);
// Nu = smooth maximum of the table at Re and K Re^m Pr^n (coefficients K, m, n);
// j = Nu / (Re Pr^(1/3)).
void thnupowerlaw_(double* coefficients, double* Pr, double* Re, int* handle, double* j, double* Nu);
// G mass flux [kg/m**2/s], Dh characteristic length [m] (the finned surfaces overwrite
// it, and Re, which is otherwise an input), selector = (family, type) and geometry of the
// finned surfaces (positions 1 and 2 are also the extra inputs of the tables of
// identifiers 3 and 7), handles = (laminar or main, turbulent, Colburn-factor table),
// factor multiplies h of the Nusselt-number identifiers. Returns 1 when this call printed a
// negative-value message (identifier 3: when the table's j was negative), else 0; an
// identifier outside 0..7 writes nothing.
int thexchangerhtc_(double* G, double* lambda, double* mu, double* cp, double* Dh, double* himp, double* Nuimp,
                    double* Numin, double* coefficients, int* identifier, int* selector, double* geometry, int* handles,
                    double* Relow, double* Rehigh, double* factor, double* Re, double* Pr, double* Nu, double* j,
                    double* h, int* once);

// Problem 0: both sides flowing; 1: side 1 at constant temperature; 2: side 2 at constant
// temperature. NTU is written only when R1, R2 and Rw are all given. Returns 1, or -1 with
// a message for another problem.
int thntuproblem_(int* problem, double* T1in, double* C1, double* R1, double* T2in, double* C2, double* R2, double* Rw,
                  double* NTU, double* Cmin, double* Cr, double* Qmax);
// Effectiveness of a configuration (1 counterflow, 2 parallel flow, 3 to 5 cross flow,
// 6 one side at constant temperature, 11, 12, 21 to 24 tables) times gain, saturated into
// [0, 1]. Phase 1 or 2 (one side changing phase) is 1 - exp(-NTU) in every configuration.
// Returns 1; 2 when saturated with the message flag 1 (which prints why); -1 with a
// message and eps 0 for another configuration.
int theffectiveness_(int* phase, int* configuration, double* NTU, double* Cr, double* x1, double* x2, double* Ca,
                     double* x3, double* x4, double* Cb, double* x5, double* gain, int* handle, int* messages,
                     double* eps);
// Gain 1 and no saturation message: returns 1, or -1 for another configuration.
int theffectivenessq_(int* phase, int* configuration, double* NTU, double* Cr, double* x1, double* x2, double* Ca,
                      double* x3, double* x4, double* Cb, double* x5, int* handle, double* eps);
// Effectiveness seen by each side; returns 1.
int thsideeffectiveness_(double* C1, double* C2, double* eps, double* eps1, double* eps2);
