// The published DASSL as Debian's octave ships it in liboctave, loaded at run time with
// its names kept local, as the independent reference of our integrator. Its input errors
// end the process: feed it valid input only.
#pragma once
#include <string>

#include "support/dae_models.h"

using DasslResidual = void (*)(double* t, double* y, double* yprime, double* delta, int* ires, double* rpar,
                               int* ipar);

struct DasslReference {
    bool available = false;
    std::string reason;
    void (*ddassl)(DasslResidual res, int* neq, double* t, double* y, double* yprime, double* tout, int* info,
                   double* rtol, double* atol, int* idid, double* rwork, int* lrw, int* iwork, int* liw, double* rpar,
                   int* ipar, void* jac) = nullptr;
    void (*ddatrp)(double* x, double* xout, double* yout, double* ypout, int* neq, int* kold, double* phi,
                   double* psi) = nullptr;
    void (*ddawts)(int* neq, int* iwt, double* rtol, double* atol, double* y, double* wt, double* rpar,
                   int* ipar) = nullptr;
    double (*ddanrm)(int* neq, double* v, double* wt, double* rpar, int* ipar) = nullptr;
    void (*ddajac)(int* neq, double* x, double* y, double* yprime, double* delta, double* cj, double* h, int* ier,
                   double* wt, double* e, double* wm, int* iwm, DasslResidual res, int* ires, double* uround,
                   void* jac, double* rpar, int* ipar, int* ntemp) = nullptr;
};

const DasslReference& OctaveDassl();

// The reference's residual for the model made current by UseReferenceModel.
void UseReferenceModel(const DaeModel& m);
void ReferenceResidual(double* t, double* y, double* yprime, double* delta, int* ires, double* rpar, int* ipar);
long ReferenceResidualCalls();
