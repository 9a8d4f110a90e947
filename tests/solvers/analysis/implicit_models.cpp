/*
 * Builds implicit test models and runs them as a system's residual callback, holding the current
 * model in one process-wide copy. MakeImplicitSystem creates a system of n unknowns and makes it
 * current, copies the model in, and seeds u1, u2 and u2's source. It then fixes u1 and installs
 * ImplicitResidual. Each residual call runs three named phases in order: u2 taken from its source
 * unless u2Unwritten is set, then G, then any observers.
 */
#include "runtime/construction/system_construction.h"
#include "solvers/analysis/implicit_models.h"

#include "runtime/system/global_system.h"
#include "support/ode_models.h"

namespace {

ImplicitModel g_model;

void ImplicitResidual(GlobalSystem* system, double t, double* y, double* yp, double* G, int* flag) {
    // Read before ModelEvaluation gets the pointer, so u2Seen records only calls that arrived with
    // flag 5.
    const int entry = *flag;
    ModelEvaluation evaluation(system, t, flag);
    ImplicitModel& m = g_model;
    double* v = system->variables;
    evaluation.Call("SOURCE", 1, [&] {
        if (!m.u2Unwritten) v[kModelU2] = v[kModelU2Source];
    });
    evaluation.Call("RESIDUAL", 1, [&] {
        if (entry == 5) m.u2Seen.push_back(v[kModelU2]);
        m.residual(v, y, yp, G);
    });
    evaluation.Call("OUTPUT", 1, [&] {
        if (m.observers) m.observers(v, y, yp);
    });
    ++m.evaluations;
    evaluation.Finish(G, m.n);
}

}  // namespace

ImplicitModel& CurrentImplicitModel() { return g_model; }

GlobalSystem* MakeImplicitSystem(const ImplicitModel& model, double u1, double u2) {
    GlobalSystem* system = InstantiateGlobalSystem(0, kModelVariables, model.n, 0);
    if (system == nullptr) return nullptr;
    SetGlobalSystem(system);
    system->targetTime = 1e30;
    g_model = model;
    system->variables[kModelU1] = u1;
    system->variables[kModelU2] = u2;
    system->variables[kModelU2Source] = u2;
    const int fixed[1] = {kModelU1};
    SetGlobalSystemFixed(system, 1, fixed);
    system->residual = ImplicitResidual;
    return system;
}

ImplicitModel LinearImplicitModel(const LinearImplicit& s) {
    ImplicitModel model;
    model.n = s.n;
    model.residual = [s](const double* v, const double* y, const double* yp, double* G) {
        for (int i = 0; i < s.n; ++i) {
            // B is n by 2 row-major: row i reads B[2i] for u1 and B[2i+1] for u2, so row 1 takes
            // B[2] and B[3].
            double g = s.B[2 * i] * v[kModelU1] + s.B[2 * i + 1] * v[kModelU2];
            for (int j = 0; j < s.n; ++j) g += -s.E[i * s.n + j] * yp[j] + s.A[i * s.n + j] * y[j];
            G[i] = g;
        }
    };
    if (s.p > 0)
        model.observers = [s](double* v, const double* y, const double* yp) {
            for (int k = 0; k < s.p; ++k) {
                double o = s.D[2 * k] * v[kModelU1] + s.D[2 * k + 1] * v[kModelU2];
                for (int j = 0; j < s.n; ++j) o += s.C[k * s.n + j] * y[j] + s.Cp[k * s.n + j] * yp[j];
                v[kModelObserver0 + k] = o;
            }
        };
    return model;
}
