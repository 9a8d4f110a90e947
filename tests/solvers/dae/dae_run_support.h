// Test support for the DAE integrator tests: one DASSL problem with its work arrays, and
// the same problem on the published DASSL of octave.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "solvers/dae/dassl.h"
#include "solvers/linear/sparse_matrix.h"
#include "support/dae_models.h"
#include "support/dassl_reference.h"

struct GlobalSystem;

// Our integrator on n unknowns. rwork holds only the 40 doubles a dense or sparse problem
// uses (plus room for a band when asked), while lrw claims what the input check wants, so
// that a write past rwork(40) shows under the sanitizers.
struct OurDassl {
    GlobalSystem* s = nullptr;
    int n = 0;
    std::vector<int> info = std::vector<int>(20, 0);
    std::vector<double> rwork;
    std::vector<int> iwork;
    int lrw = 0, liw = 0;
    SparseMatrix* pd = nullptr;
    std::vector<double> y, yp, rtol, atol, yBefore, ypBefore;
    std::vector<int> excluded;
    double t = 0.0, tBefore = 0.0, smallest = 1e30, largest = -1e30;
    int64_t steps[5] = {};
    int idid = 0;

    OurDassl(GlobalSystem* system, int unknowns, double rt, double at, int storage = -1, int bandWords = 0)
        : s(system), n(unknowns) {
        rwork.assign(40 + bandWords, 0.0);
        lrw = 40 + 9 * n + n * n + bandWords;
        liw = n + 21;
        iwork.assign(liw, 0);
        pd = GetSparseMatrixPtr(n, n, storage < 0 ? (n > 50 ? 1 : 0) : storage);
        y.assign(n, 0.0);
        yp.assign(n, 0.0);
        rtol.assign(n, rt);
        atol.assign(n, at);
        yBefore.assign(n, 0.0);
        ypBefore.assign(n, 0.0);
        excluded.assign(n, 0);
    }
    ~OurDassl() { FreeSparseMatrix(pd); }
    OurDassl(const OurDassl&) = delete;
    OurDassl& operator=(const OurDassl&) = delete;

    void Start(const DaeModel& m, double t0) {
        t = t0;
        m.start(t0, y.data(), yp.data());
    }
    int Call(double tout) {
        ddassl(s, pd, &n, &t, y.data(), yp.data(), &tout, info.data(), rtol.data(), atol.data(), &idid, rwork.data(),
               &lrw, iwork.data(), &liw, &smallest, &largest, steps, excluded.data(), &tBefore, yBefore.data(),
               ypBefore.data());
        return idid;
    }
    int nst() const { return iwork[10]; }
    int nre() const { return iwork[11]; }
    int nje() const { return iwork[12]; }
    int kold() const { return iwork[7]; }
    double hold() const { return rwork[6]; }
};

// The published DASSL on the same model, vector tolerances, dense matrix.
struct ReferenceDassl {
    int n = 0;
    std::vector<int> info = std::vector<int>(15, 0);
    std::vector<double> rwork;
    std::vector<int> iwork;
    int lrw = 0, liw = 0;
    std::vector<double> y, yp, rtol, atol;
    double t = 0.0;
    int idid = 0;

    ReferenceDassl(const DaeModel& m, double t0, double rt, double at) : n(m.n) {
        UseReferenceModel(m);
        lrw = 40 + 9 * n + n * n;
        liw = 21 + n;
        rwork.assign(lrw, 0.0);
        iwork.assign(liw, 0);
        y.assign(n, 0.0);
        yp.assign(n, 0.0);
        rtol.assign(n, rt);
        atol.assign(n, at);
        info[1] = 1;  // vector tolerances
        t = t0;
        m.start(t0, y.data(), yp.data());
    }
    int Call(double tout) {
        OctaveDassl().ddassl(ReferenceResidual, &n, &t, y.data(), yp.data(), &tout, info.data(), rtol.data(),
                             atol.data(), &idid, rwork.data(), &lrw, iwork.data(), &liw, nullptr, nullptr, nullptr);
        return idid;
    }
    int nst() const { return iwork[10]; }
    int nre() const { return iwork[11]; }
    int nje() const { return iwork[12]; }
    int netf() const { return iwork[13]; }
    int ncfn() const { return iwork[14]; }
    int kold() const { return iwork[7]; }
    double hold() const { return rwork[6]; }
};
