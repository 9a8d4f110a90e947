// Test support: the work arrays and arguments of lsoda for one stand-alone system, with the
// settings the tests vary, and the calls a driver would make.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/system/global_system.h"
#include "solvers/linear/sparse_matrix.h"
#include "solvers/ode/lsoda.h"

struct LsodaHarness {
    GlobalSystem* s = nullptr;
    int n = 0;
    std::vector<double> rtol, atol, ewt, acor, savf, yout, jacColumn, evalCopy;
    std::vector<int> hold;
    LsodaWork w{};
    SparseMatrix* jac = nullptr;
    int64_t adams[12] = {};
    int64_t bdf[5] = {};
    int stepCount = 0, second = 0, evalFlag = 1, methodRequest = 0, stepDone = 0, smoothReturn = 0;
    int outputAtDiscontinuities = 0, acceptedPointEval = 0, istate = 1, itol = 2;
    double t = 0.0, tout = 0.0, tlimit = 1e30, tend = 1e30, interval = 1e30, hmax = 1e300;
    double minStep = 1e30, maxStep = -1e30, continueTime = 0.0;

    // Tolerances: one rtol for every state, atol per state (one value for all when a single
    // one is given).
    LsodaHarness(GlobalSystem* system, double relative, const std::vector<double>& absolute, int sparse = 0)
        : s(system), n(system->explicitStateCount) {
        rtol.assign(n, relative);
        atol.resize(n);
        for (int i = 0; i < n; ++i) atol[i] = absolute.size() == 1 ? absolute[0] : absolute[i];
        ewt.assign(n, 0.0);
        acor.assign(n, 0.0);
        savf.assign(n, 0.0);
        yout.assign(n, 0.0);
        jacColumn.assign(n, 0.0);
        evalCopy.assign(n, 0.0);
        hold.assign(n, 0);
        w.stepsSincePanic = 100;
        w.jacColumn = jacColumn.data();
        w.evalCopy = evalCopy.data();
        jac = GetSparseMatrixPtr(n, n, sparse);
    }
    ~LsodaHarness() { FreeSparseMatrix(jac); }
    LsodaHarness(const LsodaHarness&) = delete;
    LsodaHarness& operator=(const LsodaHarness&) = delete;

    // One lsoda call towards target with the current istate; returns the istate it left.
    int Call(double target) {
        tout = target;
        evalFlag = 1;
        lsoda(s, jac, &n, s->states, &t, &tout, &tlimit, &tend, &itol, rtol.data(), atol.data(), &istate,
              s->explicitWork, yout.data(), acor.data(), ewt.data(), savf.data(), adams, bdf, &stepCount, &second,
              &minStep, &maxStep, &evalFlag, &interval, &outputAtDiscontinuities, &hmax, &methodRequest, hold.data(),
              &stepDone, acceptedPointEval, &smoothReturn, &continueTime, &w);
        return istate;
    }
    int Start(double target) {
        istate = 1;
        return Call(target);
    }

    // Integrates to tfinal as the variable-step driver does: an output every interval (the
    // system's step-end output), and after every event a restart from an accepted-point
    // evaluation with every hold flag set, or a continuation after a smooth time event.
    // The restart (or continuation) times go to restarts. Returns the last istate.
    int Drive(double tfinal, double outputInterval, std::vector<double>* restarts = nullptr) {
        interval = outputInterval;
        tlimit = tfinal + outputInterval;
        tout = t + outputInterval;
        auto restart = [&] {
            int accepted = 0;
            s->evaluate(s, t, s->states, yout.data(), nullptr, &accepted);
            hold.assign(n, 1);
            istate = 1;
        };
        restart();
        while (t < tfinal && !s->stopRequested) {
            evalFlag = 1;
            if (tout > tfinal) tout = tfinal;
            if (smoothReturn) {
                istate = 2;
                t = continueTime;
            }
            smoothReturn = 0;
            lsoda(s, jac, &n, s->states, &t, &tout, &tlimit, &tend, &itol, rtol.data(), atol.data(), &istate,
                  s->explicitWork, yout.data(), acor.data(), ewt.data(), savf.data(), adams, bdf, &stepCount, &second,
                  &minStep, &maxStep, &evalFlag, &interval, &outputAtDiscontinuities, &hmax, &methodRequest,
                  hold.data(), &stepDone, acceptedPointEval, &smoothReturn, &continueTime, &w);
            if (istate < 0) return istate;
            if (evalFlag == 1 && t >= tout) {
                int ordinary = 1;
                s->stepEndOutput(s, t, s->states, yout.data(), &ordinary);
                tout += interval;
                continue;
            }
            if (evalFlag == 4) {
                if (restarts != nullptr) restarts->push_back(smoothReturn ? continueTime : t);
                if (!smoothReturn) restart();
                continue;
            }
            break;
        }
        return istate;
    }
};
