// The published DASPK (the method DASKR grew from, with the same initial-condition and
// Krylov routines) and DDASRT (DASSL with root finding) as Debian's octave ships them in
// liboctave, loaded at run time with their names kept local: the independent references
// of our DASKR. Their input errors end the process: feed them valid input only.
#pragma once
#include <string>

#include "support/dae_models.h"

using DaspkResidual = void (*)(double* t, double* y, double* yprime, double* cj, double* delta, int* ires,
                               double* rpar, int* ipar);
using DdasrtResidual = void (*)(double* t, double* y, double* yprime, double* delta, int* ires, double* rpar,
                                int* ipar);
using DdasrtRoots = void (*)(int* neq, double* t, double* y, int* ng, double* gout, double* rpar, int* ipar);

struct DaspkReference {
    bool available = false;
    std::string reason;
    void (*ddaspk)(DaspkResidual res, int* neq, double* t, double* y, double* yprime, double* tout, int* info,
                   double* rtol, double* atol, int* idid, double* rwork, int* lrw, int* iwork, int* liw, double* rpar,
                   int* ipar, void* jac, void* psol) = nullptr;
    void (*ddasrt)(DdasrtResidual res, int* neq, double* t, double* y, double* yprime, double* tout, int* info,
                   double* rtol, double* atol, int* idid, double* rwork, int* lrw, int* iwork, int* liw, double* rpar,
                   int* ipar, void* jac, DdasrtRoots g, int* ng, int* jroot) = nullptr;
    void (*dorth)(double* vnew, double* v, double* hes, int* n, int* ll, int* ldhes, int* kmp,
                  double* snormw) = nullptr;
    void (*dheqr)(double* a, int* lda, int* n, double* q, int* info, int* ijob) = nullptr;
    void (*dhels)(double* a, int* lda, int* n, double* q, double* b) = nullptr;
};

const DaspkReference& OctaveDaspk();

// Residuals of the model made current by UseDaspkModel, in both references' forms, with a
// count of the calls.
void UseDaspkModel(const DaeModel& m);
void DaspkModelResidual(double* t, double* y, double* yprime, double* cj, double* delta, int* ires, double* rpar,
                        int* ipar);
void DdasrtModelResidual(double* t, double* y, double* yprime, double* delta, int* ires, double* rpar, int* ipar);
long DaspkResidualCalls();
