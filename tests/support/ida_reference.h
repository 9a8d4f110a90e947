// SUNDIALS IDA (Debian's libsundials-dev) as the independent reference solver of the DAE
// tests: accurate solutions, consistent starting values and root finding on the models
// of dae_models.h. Built only where the library was found; otherwise every call reports
// that it is not available.
#pragma once
#include <string>
#include <vector>

#include "support/dae_models.h"

struct IdaResult {
    bool available = false;
    std::string reason;
    int flag = 0;                        // IDA's return flag of the last call (0 or more: fine)
    std::vector<std::vector<double>> y;  // the solution at each output time
    std::vector<std::vector<double>> yp;
    long nst = 0, nre = 0, nje = 0;
    bool rootFound = false;
    double rootTime = 0.0;
};

// From (t0, y0, yp0) to each output time with the dense direct solver. With a root function
// the run stops at its first root (rootFound, rootTime; y then holds the values reached).
IdaResult IdaSolve(const DaeModel& m, double t0, const std::vector<double>& y0, const std::vector<double>& yp0,
                   const std::vector<double>& touts, double rtol, const std::vector<double>& atol,
                   double (*root)(double t, const double* y) = nullptr);

// The same with a band matrix of lower and upper half-bandwidths ml and mu (ml < 0: dense).
IdaResult IdaSolveBanded(const DaeModel& m, double t0, const std::vector<double>& y0, const std::vector<double>& yp0,
                         const std::vector<double>& touts, double rtol, const std::vector<double>& atol, int ml,
                         int mu, double (*root)(double t, const double* y) = nullptr);

struct IdaRoots {
    bool available = false;
    std::string reason;
    int flag = 0;
    std::vector<double> times;                  // each root found, in order
    std::vector<std::vector<int>> directions;  // IDA's root information at each: +1 rising, -1 falling, 0
};
// Every root of the nrt functions from t0 to tend.
IdaRoots IdaFindRoots(const DaeModel& m, double t0, const std::vector<double>& y0, const std::vector<double>& yp0,
                      double tend, double rtol, const std::vector<double>& atol, int nrt,
                      void (*roots)(double t, const double* y, const double* yp, double* r));

// Consistent values at t0 (IDA_YA_YDP_INIT): the algebraic values and the differential
// derivatives from the differential values; y and yp are updated.
IdaResult IdaConsistentStart(const DaeModel& m, double t0, std::vector<double>& y, std::vector<double>& yp,
                             double tout1, double rtol, const std::vector<double>& atol);
