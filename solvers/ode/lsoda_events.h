// What LSODA does at the end of an accepted step when the discontinuity check found
// something: locate a state event by bisection or take the announced time of a time event,
// write the outputs due up to it, run the analyses due there and hand the driver a restart
// point. Also the stepping over discontinuities the model located itself, and the analysis
// times every accepted step passes.
#pragma once
#include <cstdint>

#include "solvers/ode/lsoda.h"

// The arguments of one lsoda call, as the event handling needs them.
struct LsodaCall {
    GlobalSystem* system;
    SparseMatrix* jac;
    int n;
    double* y;
    double* t;
    double* tout;
    double* tlimit;
    double* tend;
    int* itol;
    double* rtol;
    double* atol;
    int* istate;
    double* yh;
    double* yout;
    double* acor;
    double* ewt;
    double* savf;
    int64_t* adamsSteps;
    int64_t* bdfSteps;
    int* stepCount;
    double* minStep;
    double* maxStep;
    int* evalFlag;
    double* interval;
    int* outputAtDiscontinuities;
    double* hmax;
    int* methodRequest;
    int* holdFlags;
    int* stepDone;
    int acceptedPointEval;
    int* smoothEventReturn;
    double* continueTime;
    LsodaWork* w;
    double told;  // tn at the start of the step just accepted
};

// The check of the step just accepted left *evalFlag above 2: handles the event and leaves
// istate 2, *evalFlag 4, t and y at the restart (or return) time.
void LsodaStepEndEvent(LsodaCall& call);
// Linear-model files and analysis jobs due up to t.
void LsodaAnalysisTimes(LsodaCall& call, double t);
// Outputs, analyses and the accepted-point evaluation at a discontinuity the model located
// itself inside the step ending at t.
void ProcessLocatedDiscontinuity(GlobalSystem* system, int* neq, double* yh, double* yout, double t, double* acor,
                                 double* tout, double interval, double tlimit, LsodaWork* work);
