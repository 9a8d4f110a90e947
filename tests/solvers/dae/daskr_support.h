// Test support for the DASKR tests: one problem on our integrator with its work arrays
// sized exactly to what the integrator asks for (so that a write beyond them shows under
// the sanitizers), and the same problem on octave's DASPK.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "solvers/dae/daskr.h"
#include "solvers/linear/ilu_preconditioner.h"
#include "support/dae_models.h"
#include "support/daspk_reference.h"

struct GlobalSystem;

// Lengths of RWORK and IWORK for the options in info (positions from 1 as published) and
// the integer settings in iwork (ML, MU, MAXORD, MAXL, KMP, LENWP, LENIWP).
inline void DaskrLengths(int n, const std::vector<int>& info, const std::vector<int>& iwork, int nrt, int& lrw,
                         int& liw) {
    auto Info = [&](int k) { return info[k - 1]; };
    const long maxord = Info(9) != 0 ? iwork[2] : 5;
    const long lenic = (Info(10) == 1 || Info(10) == 3) ? n : 0;
    const long lenid = (Info(11) == 1 || Info(16) == 1) ? n : 0;
    long r = 60 + 3L * nrt + (Info(16) != 0 ? n : 0);
    long i = 40 + lenic + lenid;
    if (Info(12) == 0) {
        r += n * std::max(maxord + 4, 7L);
        if (Info(6) == 0) {
            r += static_cast<long>(n) * n;
        } else {
            const long ml = iwork[0], mu = iwork[1];
            r += (2 * ml + mu + 1) * n;
            if (Info(5) == 0) r += 2 * (n / std::max(ml + mu + 1, 1L)) + 2;
        }
        i += n;
    } else {
        const long maxl = Info(13) != 0 ? iwork[23] : std::min(5, n);
        const long kmp = Info(13) != 0 ? iwork[24] : maxl;
        const long lenwp = iwork[26];
        r += n * (maxord + 5) + n * (maxl + 3 + std::min(1L, maxl - kmp)) + (maxl + 3) * maxl + 1 + lenwp;
        i += iwork[27];
    }
    lrw = static_cast<int>(r);
    liw = static_cast<int>(i);
}

// Our integrator on n unknowns, vector tolerances.
struct OurDaskr {
    GlobalSystem* s = nullptr;
    int n = 0;
    std::vector<int> info = std::vector<int>(20, 0);
    std::vector<double> rwork;
    std::vector<int> iwork = std::vector<int>(40, 0);  // the settings; Size() makes the rest
    int lrw = 0, liw = 0;
    std::vector<double> y, yp, rtol, atol, yBefore, ypBefore;
    std::vector<double> rpar = std::vector<double>(4, 0.0);
    std::vector<int> ipar = std::vector<int>(30, 0);
    std::vector<int> jroot;
    int nrt = 0;
    DaskrRootFunction rt = nullptr;
    DaskrJacobian jac = nullptr;
    DaskrPreconditionerSolve psol = nullptr;
    double t = 0.0, tBefore = 0.0, smallest = 1e30, largest = -1e30;
    int64_t steps[5] = {};
    int idid = 0;

    OurDaskr(GlobalSystem* system, int unknowns, double rt0, double at0) : s(system), n(unknowns) {
        y.assign(n, 0.0);
        yp.assign(n, 0.0);
        rtol.assign(n, rt0);
        atol.assign(n, at0);
        yBefore.assign(n, 0.0);
        ypBefore.assign(n, 0.0);
        info[1] = 1;
    }
    // Work arrays of exactly the needed lengths, keeping the settings in iwork(1..40) and
    // what lies beyond 40 (constraints, ID) that the caller put there.
    void Size() {
        DaskrLengths(n, info, iwork, nrt, lrw, liw);
        std::vector<int> settings = iwork;
        iwork.assign(liw, 0);
        std::copy(settings.begin(), settings.begin() + std::min(settings.size(), iwork.size()), iwork.begin());
        std::vector<double> keep = rwork;
        rwork.assign(lrw, 0.0);
        std::copy(keep.begin(), keep.begin() + std::min(keep.size(), rwork.size()), rwork.begin());
        jroot.assign(std::max(nrt, 1), 0);
    }
    void Start(const DaeModel& m, double t0) {
        t = t0;
        m.start(t0, y.data(), yp.data());
    }
    // ID from the model: +1 differential, -1 algebraic, after any constraints.
    void MarkAlgebraic(const DaeModel& m, int from = 40) {
        if (static_cast<int>(iwork.size()) < from + n) iwork.resize(from + n, 0);
        for (int i = 0; i < n; ++i) iwork[from + i] = IsAlgebraicUnknown(m, i) ? -1 : 1;
    }
    int Call(double tout) {
        ddaskr(s, &n, &t, y.data(), yp.data(), &tout, info.data(), rtol.data(), atol.data(), &idid, rwork.data(),
               &lrw, iwork.data(), &liw, rpar.data(), ipar.data(), jac, psol, rt, &nrt, jroot.data(), &smallest,
               &largest, steps, &tBefore, yBefore.data(), ypBefore.data());
        return idid;
    }
    int nst() const { return iwork[10]; }
    int nre() const { return iwork[11]; }
    int nje() const { return iwork[12]; }
    int netf() const { return iwork[13]; }
    int ncfn() const { return iwork[14]; }
    int ncfl() const { return iwork[15]; }
    int nni() const { return iwork[18]; }
    int nli() const { return iwork[19]; }
    int nps() const { return iwork[20]; }
};

// The Krylov method with the incomplete LU: bandwidth band for the column groups, ILUT
// keeping lfil entries a row with drop tolerance droptol, reordering and both scalings;
// the preconditioner's work lengths the least its check accepts.
inline void UseIncompleteLu(OurDaskr& d, int band, int lfil = 5, double droptol = 0.001) {
    const int settings[11] = {band, band, 5, 5, 1, lfil, 1, 1, 2, 0, 1};
    std::copy(settings, settings + 11, d.ipar.begin());
    d.rpar[0] = droptol;
    d.rpar[1] = 0.01;
    int lwp = 0, liwp = 0, ierr = 0, lwpMin = 0, liwpMin = 0;
    ILUCheckSetup(&d.n, &lwp, &liwp, d.rpar.data(), d.ipar.data(), &ierr, &lwpMin, &liwpMin);
    lwp = lwpMin;
    ILUCheckSetup(&d.n, &lwp, &liwp, d.rpar.data(), d.ipar.data(), &ierr, &lwpMin, &liwpMin);
    d.info[11] = 1;
    d.iwork[26] = lwpMin;
    d.iwork[27] = liwpMin;
}

// Octave's DASPK on the same model; generous work arrays.
struct ReferenceDaspk {
    int n = 0;
    std::vector<int> info = std::vector<int>(20, 0);
    std::vector<double> rwork;
    std::vector<int> iwork;
    int lrw = 0, liw = 0;
    std::vector<double> y, yp, rtol, atol;
    std::vector<double> rpar = std::vector<double>(4, 0.0);
    std::vector<int> ipar = std::vector<int>(30, 0);
    void* jac = nullptr;
    void* psol = nullptr;
    double t = 0.0;
    int idid = 0;

    ReferenceDaspk(const DaeModel& m, double t0, double rt0, double at0, long extraReal = 0, long extraInteger = 0)
        : n(m.n) {
        UseDaspkModel(m);
        lrw = static_cast<int>(100 + 30L * n + static_cast<long>(n) * n + extraReal);
        liw = static_cast<int>(100 + 3L * n + extraInteger);
        rwork.assign(lrw, 0.0);
        iwork.assign(liw, 0);
        y.assign(n, 0.0);
        yp.assign(n, 0.0);
        rtol.assign(n, rt0);
        atol.assign(n, at0);
        info[1] = 1;
        t = t0;
        m.start(t0, y.data(), yp.data());
    }
    void MarkAlgebraic(const DaeModel& m, int from = 40) {
        for (int i = 0; i < n; ++i) iwork[from + i] = IsAlgebraicUnknown(m, i) ? -1 : 1;
    }
    int Call(double tout) {
        OctaveDaspk().ddaspk(DaspkModelResidual, &n, &t, y.data(), yp.data(), &tout, info.data(), rtol.data(),
                             atol.data(), &idid, rwork.data(), &lrw, iwork.data(), &liw, rpar.data(), ipar.data(), jac,
                             psol);
        return idid;
    }
    int nst() const { return iwork[10]; }
    int nre() const { return iwork[11]; }
    int nje() const { return iwork[12]; }
    int netf() const { return iwork[13]; }
    int ncfn() const { return iwork[14]; }
    int ncfl() const { return iwork[15]; }
    int nni() const { return iwork[18]; }
    int nli() const { return iwork[19]; }
    int nps() const { return iwork[20]; }
};
