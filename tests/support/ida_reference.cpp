/*
 * Wraps the SUNDIALS IDA solver so the DAE tests can get reference solutions, every root of a set
 * of functions, or consistent starting values for a DaeModel. Each public call opens a fresh
 * Session, which builds the vectors, tolerances, the differential/algebraic id vector and a band
 * or dense linear solver. The call then runs IDA and copies the results out before the Session
 * frees everything. IDA reaches the model through Problem, passed as user data to the Residual and
 * Root callbacks. Without the library, each call returns available false with a reason.
 */
#include "support/ida_reference.h"

#if defined(VEX_HAVE_IDA) && __has_include(<ida/ida.h>)
#include <ida/ida.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>
#include <sunlinsol/sunlinsol_band.h>
#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_band.h>
#include <sunmatrix/sunmatrix_dense.h>

namespace {

// The user data IDA hands back to both callbacks. Root uses roots (any number of functions) when
// it is set, and otherwise root, which gives a single function.
struct Problem {
    DaeModel model;
    double (*root)(double t, const double* y);
    void (*roots)(double t, const double* y, const double* yp, double* r) = nullptr;
};

// Forwards to DaeResidual on the raw arrays and always returns 0, so IDA never sees a recoverable
// or fatal residual failure.
int Residual(realtype t, N_Vector yy, N_Vector yp, N_Vector rr, void* user) {
    const auto* p = static_cast<Problem*>(user);
    DaeResidual(p->model, t, N_VGetArrayPointer(yy), N_VGetArrayPointer(yp), N_VGetArrayPointer(rr));
    return 0;
}

// With roots set, the callback fills as many entries of g as IdaFindRoots registered. Otherwise it
// fills only g[0], matching the single function IdaSolveBanded registers.
int Root(realtype t, N_Vector yy, N_Vector yp, realtype* g, void* user) {
    const auto* p = static_cast<Problem*>(user);
    if (p->roots != nullptr)
        p->roots(t, N_VGetArrayPointer(yy), N_VGetArrayPointer(yp), g);
    else
        g[0] = p->root(t, N_VGetArrayPointer(yy));
    return 0;
}

// Everything one IDA run owns, released in reverse order.
struct Session {
    SUNContext context = nullptr;
    N_Vector yy = nullptr, yp = nullptr, id = nullptr, atolv = nullptr;
    SUNMatrix A = nullptr;
    SUNLinearSolver LS = nullptr;
    void* mem = nullptr;
    Problem problem;
    // Each handle is checked for null, so a Session whose Open failed partway frees only what it
    // made. The IDA memory goes first and the context last, since everything else was created in
    // it.
    ~Session() {
        if (mem != nullptr) IDAFree(&mem);
        if (LS != nullptr) SUNLinSolFree(LS);
        if (A != nullptr) SUNMatDestroy(A);
        if (id != nullptr) N_VDestroy(id);
        if (atolv != nullptr) N_VDestroy(atolv);
        if (yp != nullptr) N_VDestroy(yp);
        if (yy != nullptr) N_VDestroy(yy);
        if (context != nullptr) SUNContext_Free(&context);
    }
    // A band matrix of half-bandwidths ml and mu when ml is not negative, else dense.
    bool Open(const DaeModel& m, double t0, const std::vector<double>& y0, const std::vector<double>& yp0,
              double rtol, const std::vector<double>& atol, int ml = -1, int mu = -1) {
        // root is cleared here and set by the caller after Open. y0, yp0 and atol must each hold
        // at least m.n values.
        problem.model = m;
        problem.root = nullptr;
        if (SUNContext_Create(nullptr, &context) != 0) return false;
        yy = N_VNew_Serial(m.n, context);
        yp = N_VNew_Serial(m.n, context);
        id = N_VNew_Serial(m.n, context);
        atolv = N_VNew_Serial(m.n, context);
        for (int i = 0; i < m.n; ++i) {
            NV_Ith_S(atolv, i) = atol[i];
            NV_Ith_S(yy, i) = y0[i];
            NV_Ith_S(yp, i) = yp0[i];
            // 1 marks a differential unknown and 0 an algebraic one. IDACalcIC with
            // IDA_YA_YDP_INIT relies on this split.
            NV_Ith_S(id, i) = IsAlgebraicUnknown(m, i) ? 0.0 : 1.0;
        }
        mem = IDACreate(context);
        if (mem == nullptr || IDAInit(mem, Residual, t0, yy, yp) != IDA_SUCCESS) return false;
        IDASVtolerances(mem, rtol, atolv);
        IDASetUserData(mem, &problem);
        IDASetId(mem, id);
        IDASetMaxNumSteps(mem, 1000000);
        if (ml >= 0) {
            // SUNBandMatrix takes the upper half-bandwidth before the lower one, so mu is passed
            // ahead of ml.
            A = SUNBandMatrix(m.n, mu, ml, context);
            LS = SUNLinSol_Band(yy, A, context);
        } else {
            A = SUNDenseMatrix(m.n, m.n, context);
            LS = SUNLinSol_Dense(yy, A, context);
        }
        return IDASetLinearSolver(mem, LS, A) == IDA_SUCCESS;
    }
};

// IDA's counter getters write a long, so one temporary is reused for the step, residual-evaluation
// and Jacobian-evaluation counts.
void Counters(void* mem, IdaResult& r) {
    long v = 0;
    IDAGetNumSteps(mem, &v);
    r.nst = v;
    IDAGetNumResEvals(mem, &v);
    r.nre = v;
    IDAGetNumJacEvals(mem, &v);
    r.nje = v;
}

// Copies the first n values out of the vector so the result outlives the Session that owns it.
std::vector<double> Values(N_Vector v, int n) {
    const double* p = N_VGetArrayPointer(v);
    return std::vector<double>(p, p + n);
}

}  // namespace

IdaResult IdaSolve(const DaeModel& m, double t0, const std::vector<double>& y0, const std::vector<double>& yp0,
                   const std::vector<double>& touts, double rtol, const std::vector<double>& atol,
                   double (*root)(double t, const double* y)) {
    // ml = -1 makes Open choose the dense matrix and solver.
    return IdaSolveBanded(m, t0, y0, yp0, touts, rtol, atol, -1, -1, root);
}

IdaResult IdaSolveBanded(const DaeModel& m, double t0, const std::vector<double>& y0, const std::vector<double>& yp0,
                         const std::vector<double>& touts, double rtol, const std::vector<double>& atol, int ml,
                         int mu, double (*root)(double t, const double* y)) {
    IdaResult r;
    Session s;
    // On failure the result keeps available false and carries only the reason.
    if (!s.Open(m, t0, y0, yp0, rtol, atol, ml, mu)) {
        r.reason = "IDA could not be set up";
        return r;
    }
    r.available = true;
    if (root != nullptr) {
        s.problem.root = root;
        IDARootInit(s.mem, 1, Root);
    }
    double t = t0;
    // Each output time appends one row to y and to yp, including the row where a root or an error
    // stops the run. y can therefore hold fewer rows than touts.
    for (double tout : touts) {
        r.flag = IDASolve(s.mem, tout, &t, s.yy, s.yp, IDA_NORMAL);
        r.y.push_back(Values(s.yy, m.n));
        r.yp.push_back(Values(s.yp, m.n));
        // On a root return, t is the root time and the rows just pushed hold the values there.
        if (r.flag == IDA_ROOT_RETURN) {
            r.rootFound = true;
            r.rootTime = t;
            break;
        }
        if (r.flag < 0) break;
    }
    // The counters are read even when IDA stopped with an error.
    Counters(s.mem, r);
    return r;
}

IdaRoots IdaFindRoots(const DaeModel& m, double t0, const std::vector<double>& y0, const std::vector<double>& yp0,
                      double tend, double rtol, const std::vector<double>& atol, int nrt,
                      void (*roots)(double t, const double* y, const double* yp, double* r)) {
    IdaRoots found;
    Session s;
    if (!s.Open(m, t0, y0, yp0, rtol, atol)) {
        found.reason = "IDA could not be set up";
        return found;
    }
    found.available = true;
    s.problem.roots = roots;
    IDARootInit(s.mem, nrt, Root);
    double t = t0;
    // IDAGetRootInfo writes one int per registered function, so the buffer has nrt entries.
    std::vector<int> directions(nrt);
    // IDA resumes past each root it returns. Any other flag ends the loop, normally success at
    // tend, and is kept in found.flag.
    for (;;) {
        found.flag = IDASolve(s.mem, tend, &t, s.yy, s.yp, IDA_NORMAL);
        if (found.flag != IDA_ROOT_RETURN) break;
        IDAGetRootInfo(s.mem, directions.data());
        found.times.push_back(t);
        found.directions.push_back(directions);
    }
    return found;
}

IdaResult IdaConsistentStart(const DaeModel& m, double t0, std::vector<double>& y, std::vector<double>& yp,
                             double tout1, double rtol, const std::vector<double>& atol) {
    IdaResult r;
    Session s;
    if (!s.Open(m, t0, y, yp, rtol, atol)) {
        r.reason = "IDA could not be set up";
        return r;
    }
    r.available = true;
    // Keeps the differential values, solves for the algebraic values and the differential
    // derivatives, and uses tout1 for the direction and scale of the first step.
    r.flag = IDACalcIC(s.mem, IDA_YA_YDP_INIT, tout1);
    // y and yp change only on success; after a failure the caller's vectors are left as they were.
    if (r.flag >= 0) {
        IDAGetConsistentIC(s.mem, s.yy, s.yp);
        y = Values(s.yy, m.n);
        yp = Values(s.yp, m.n);
    }
    Counters(s.mem, r);
    return r;
}

#else

namespace {
// available stays false, so every stub reports the missing library the same way.
IdaResult Missing() {
    IdaResult r;
    r.reason = "the reference IDA (Debian package libsundials-dev) is not installed";
    return r;
}
}  // namespace

IdaResult IdaSolve(const DaeModel&, double, const std::vector<double>&, const std::vector<double>&,
                   const std::vector<double>&, double, const std::vector<double>&, double (*)(double, const double*)) {
    return Missing();
}

IdaResult IdaConsistentStart(const DaeModel&, double, std::vector<double>&, std::vector<double>&, double, double,
                             const std::vector<double>&) {
    return Missing();
}

IdaResult IdaSolveBanded(const DaeModel&, double, const std::vector<double>&, const std::vector<double>&,
                         const std::vector<double>&, double, const std::vector<double>&, int, int,
                         double (*)(double, const double*)) {
    return Missing();
}

IdaRoots IdaFindRoots(const DaeModel&, double, const std::vector<double>&, const std::vector<double>&, double, double,
                      const std::vector<double>&, int, void (*)(double, const double*, const double*, double*)) {
    IdaRoots found;
    // IdaRoots is a different type, so only the reason text is carried over.
    found.reason = Missing().reason;
    return found;
}

#endif
