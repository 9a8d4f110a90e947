/*
 * Finds roots of scalar functions inside a sign-changing bracket, and solves small systems f(x) =
 * 0 by Newton steps whose Jacobian comes from a user routine or from central differences. nlsolv
 * and nlsolvb check or accept the bracket and hand it, ordered, to nlsolvcore, which starts with
 * quadratic interpolation through both ends and an interior point, falls back to regula falsi, and
 * then to bisection. ndnr and ndnr_damped carve their vectors and the n x n Jacobian out of two
 * separate growing work buffers. The damped variant also searches along each step.
 */
#include "solvers/nonlinear/nonlinear_solvers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/numeric_utils.h"
#include "solvers/linear/dense_lu.h"

namespace {

// Zero means not yet taken; nlsolvcore fills it on its first call and keeps it for the life of the
// process.
double g_rootTolerance = 0.0;  // dmacheps, taken at the first use

// A Newton work buffer that only grows; a failed growth releases it and forgets its size.
struct NewtonBuffer {
    double* data = nullptr;
    int n = 0;
};

NewtonBuffer g_ndnrBuffer;
NewtonBuffer g_dampedBuffer;

// Reallocates only when n exceeds the recorded size or nothing is held, so a smaller system reuses
// the larger block. The block holds n (n + extra) doubles: ndnr passes extra 6 for four n-vectors,
// 2n of difference work and the n x n Jacobian.
bool GrowBuffer(NewtonBuffer& buffer, int n, int extra) {
    if (n <= buffer.n && buffer.data != nullptr) return true;
    const std::size_t size = static_cast<std::size_t>(n) * static_cast<std::size_t>(n + extra);
    // The max with 1 keeps the allocation size above zero when n is 0.
    double* data = static_cast<double*>(VexRealloc(buffer.data, sizeof(double) * std::max<std::size_t>(size, 1)));
    if (data == nullptr) {
        // The old block is released on failure, so the next call allocates from scratch.
        VexFree(buffer.data);
        buffer = NewtonBuffer{};
        return false;
    }
    buffer.data = data;
    buffer.n = n;
    return true;
}

// f receives the address of a local copy, so a function that writes through its argument cannot
// change the caller's x.
double Evaluate(ScalarFunction f, double x) {
    double argument = x;
    return f(&argument);
}

void EvaluateSystem(SystemFunction f, double* x, int* n, void* par, double* fx) {
    int ierr = 1;  // the solvers do not look at it
    f(x, n, par, fx, &ierr);
}

// With jac given it alone fills J. Without it, work must hold the 2n doubles the central
// differences need.
void Jacobian(SystemFunction f, SystemJacobian jac, double* x, int* n, void* par, double* work, double* J) {
    int ierr = 1;
    if (jac != nullptr)
        jac(x, n, par, J, &ierr);
    else
        CentralDifferenceJacobian(n, x, par, f, work, J, &ierr);
}

double HalfSumOfSquares(int n, const double* v) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += v[i] * v[i];
    return 0.5 * sum;
}

}  // namespace

double MaxAbsNorm(int n, const double* v) {
    double norm = 0.0;
    for (int i = 0; i < n; ++i) norm = std::max(norm, std::fabs(v[i]));
    return norm;
}

double RelativeStepNorm(int n, const double* dx, const double* x) {
    if (x == nullptr) return MaxAbsNorm(n, dx);
    double norm = 0.0;
    for (int i = 0; i < n; ++i) norm = std::max(norm, std::fabs(dx[i]) / std::max(1.0, std::fabs(x[i])));
    return norm;
}

void CentralDifferenceJacobian(int* n, double* x, void* par, SystemFunction f, double* work, double* J, int* ierr) {
    const int N = *n;
    const double root = std::sqrt(MachineEpsilon());
    double* plus = work;
    double* minus = work + N;
    *ierr = 1;
    for (int j = 0; j < N; ++j) {
        const double kept = x[j];
        // Relative step sqrt(eps) |x|, or the absolute sqrt(eps) at x = 0. For x = 100 that is
        // about 1.49e-6.
        const double d = kept != 0.0 ? std::fabs(kept) * root : root;
        const double up = kept + d, down = kept - d;
        int flag = 1;
        x[j] = up;
        f(x, n, par, plus, &flag);
        *ierr = *ierr && flag ? 1 : 0;
        flag = 1;
        x[j] = down;
        f(x, n, par, minus, &flag);
        *ierr = *ierr && flag ? 1 : 0;
        x[j] = kept;
        double* column = J + static_cast<std::size_t>(j) * N;
        // Dividing by up - down, the spacing actually stored, rather than 2d removes the rounding
        // of kept +/- d from the quotient. Column j of J holds the derivatives with respect to
        // x[j].
        for (int i = 0; i < N; ++i) column[i] = (plus[i] - minus[i]) / (up - down);
    }
}

void nlsolvcore(double* x, double a, double b, double fa, double fb, ScalarFunction f, int maxit, int* ok) {
    if (g_rootTolerance == 0.0) g_rootTolerance = dmacheps();
    *ok = 0;
    // A new point p replaces the end whose value has its sign.
    auto take = [&](double p, double fp) {
        // A value of exactly 0 matches neither sign, so it replaces b. The callers then test fb ==
        // 0 and return b.
        if ((fp > 0.0 && fa > 0.0) || (fp < 0.0 && fa < 0.0)) {
            a = p;
            fa = fp;
        } else {
            b = p;
            fb = fp;
        }
    };
    auto succeed = [&](double root) {
        *x = root;
        *ok = 1;
    };
    enum class Mode { Quadratic, Secant, Bisection } mode = Mode::Quadratic;
    double h = b - a;
    double xv = *x;
    // A guess outside the open bracket is replaced by the midpoint.
    if (!(xv > a && xv < b)) xv = (a + b) / 2;
    if (xv == a || xv == b) return succeed(xv);
    double fx = Evaluate(f, xv);
    if (fx == 0.0) return succeed(xv);
    // The interior point's value; the secant and bisection steps move the point to the
    // middle without evaluating it, and the quadratic needs the value at the point it uses.
    bool fxCurrent = true;

    for (int iteration = 0; iteration < maxit; ++iteration) {
        bool secant = mode == Mode::Secant;
        bool bisect = mode == Mode::Bisection;
        if (mode == Mode::Quadratic) {
            if (!fxCurrent) {
                fx = Evaluate(f, xv);
                fxCurrent = true;
                if (fx == 0.0) return succeed(xv);
            }
            bool usable = false;
            double root = 0.0;
            // These are the Lagrange coefficients of the parabola through (a, fa), (xv, fx) and
            // (b, fb). A, B and C are its expanded x^2, x and constant terms.
            if (b - a != 0.0 && xv - a != 0.0 && b - xv != 0.0) {
                const double c1 = fa / ((xv - a) * (b - a));
                const double c2 = -fx / ((xv - a) * (b - xv));
                const double c3 = fb / ((b - a) * (b - xv));
                const double A = c1 + c2 + c3;
                const double B = -(b + xv) * c1 - (b + a) * c2 - (a + xv) * c3;
                const double C = c1 * xv * b + c2 * a * b + c3 * a * xv;
                const double disc = B * B - 4.0 * A * C;
                if (A != 0.0 && std::isfinite(A) && disc >= 0.0 && std::isfinite(disc)) {
                    root = (std::sqrt(disc) - B) / (2.0 * A);
                    // The + root is tried first; the other root is used only when the first falls
                    // outside [a, b].
                    usable = root >= a && root <= b;
                    if (!usable) {
                        root = (-B - std::sqrt(disc)) / (2.0 * A);
                        usable = root >= a && root <= b;
                    }
                }
            }
            if (!usable) {
                secant = true;
            } else {
                // The old interior point first tightens the bracket, then the parabola root
                // becomes the new interior point.
                take(xv, fx);
                xv = root;
                if (root == a || root == b) {
                    // Taking an end again changes nothing; go on with a secant step.
                    secant = true;
                    fxCurrent = false;
                } else {
                    fx = Evaluate(f, xv);
                    if (fa == 0.0) return succeed(a);
                    if (fx == 0.0) return succeed(xv);
                    if (fb == 0.0) return succeed(b);
                    // h is the width at the start of this iteration. The test holds when the
                    // bracket shrank by less than about 0.1%, for example from 1.0 to 0.9995.
                    // Quadratic mode is then left for good.
                    if (h < 1.001 * (b - a)) {
                        take(xv, fx);
                        mode = Mode::Secant;
                        fxCurrent = false;
                    }
                }
            }
        }
        if (secant) {
            // Regula falsi: the zero of the chord through (a, fa) and (b, fb). When it rounds onto
            // an end or overflows, this iteration bisects instead.
            const double t = a + (a - b) * fa / (fb - fa);
            if (!std::isfinite(t) || t == a || t == b) {
                bisect = true;
            } else {
                take(t, Evaluate(f, t));
                xv = (a + b) / 2;
                fxCurrent = false;
                if (fa == 0.0) return succeed(a);
                if (fb == 0.0) return succeed(b);
                // Little progress: from here on only halving is sure to shrink the bracket.
                if (h < 1.001 * (b - a)) mode = Mode::Bisection;
            }
        }
        if (bisect) {
            const double m = (a + b) / 2;
            const double before[2] = {a, b};
            take(m, Evaluate(f, m));
            xv = (a + b) / 2;
            fxCurrent = false;
            // The midpoint rounded onto an end, so the bracket can no longer shrink.
            if (a == before[0] && b == before[1]) return succeed(xv);
            if (fa == 0.0) return succeed(a);
            if (fb == 0.0) return succeed(b);
        }
        // The stop is relative. For a = 1 the loop ends once b - a <= about 2.2e-13 (1000 times
        // dmacheps).
        if (b - a <= 1000.0 * g_rootTolerance * std::max(std::fabs(a), std::fabs(b))) return succeed((a + b) / 2);
        h = b - a;
    }
    *x = xv;
}

void nlsolv(double* xl, double* x, double* xr, ScalarFunction f, int* maxit, int* ok) {
    *ok = 0;
    if (*maxit < 1) {
        VexFprintf(stderr, "Error detected in nlsolv. max must be positive.\n");
        return;
    }
    // An exact zero at either end is returned before the distinctness and sign checks.
    const double fl = Evaluate(f, *xl);
    if (fl == 0.0) {
        *x = *xl;
        *ok = 1;
        return;
    }
    const double fr = Evaluate(f, *xr);
    if (fr == 0.0) {
        *x = *xr;
        *ok = 1;
        return;
    }
    if (*xl == *xr) {
        VexFprintf(stderr, "Error detected in nlsolv. xl and xr must be distinct.\n");
        return;
    }
    double a = *xl, b = *xr, fa = fl, fb = fr;
    if (a > b) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    // Only strict equal signs are rejected here; both end values are nonzero by this point.
    if ((fa > 0.0 && fb > 0.0) || (fa < 0.0 && fb < 0.0)) {
        VexFprintf(stderr, "Error detected in nlsolv.\n");
        VexFprintf(stderr, "func(xl) and func(xr) have the same sign.\n");
        return;
    }
    nlsolvcore(x, a, b, fa, fb, f, *maxit, ok);
    if (!*ok) VexFprintf(stderr, "Convergence not obtained in nlsolv using %d iterations\n", *maxit);
}

void nlsolvb(double* xl, double* x, double* xr, double* fl, double* fr, ScalarFunction f, int* maxit, int* ok) {
    if (*fl == 0.0) {
        *x = *xl;
        *ok = 1;
        return;
    }
    if (*fr == 0.0) {
        *x = *xr;
        *ok = 1;
        return;
    }
    nlsolvcore(x, *xl, *xr, *fl, *fr, f, *maxit, ok);
    if (!*ok) VexFprintf(stderr, "Convergence not obtained in nlsolvb using %d iterations\n", *maxit);
}

int ndnr(double* x, int* n, SystemFunction f, SystemJacobian jac, void* par, double* ftol, double* xtol, int* maxit,
         int* converged, double* history, int* verbose) {
    const bool talk = verbose != nullptr && *verbose == 1;
    const int N = *n;
    *converged = 0;
    // On failure the growth routine has already released the buffer; converged stays 0.
    if (!GrowBuffer(g_ndnrBuffer, N, 6)) {
        if (talk) VexFprintf(stderr, "\nMemory failure in ndnr.\n");
        return 0;
    }
    double* start = g_ndnrBuffer.data;
    double* fx = start + N;
    double* rhs = fx + N;
    double* dx = rhs + N;
    double* work = dx + N;
    double* J = work + 2 * N;
    std::copy(x, x + N, start);

    EvaluateSystem(f, x, n, par, fx);
    if (FirstNotFinite(N, fx) != 0) {
        if (talk) VexFprintf(stderr, "\nNaN detected in f(x).\n");
        return 0;
    }
    // The start point must be a hundred times better than later iterates.
    if (MaxAbsNorm(N, fx) < 0.01 * *ftol) {
        *converged = 1;
        return 0;
    }
    if (history != nullptr) std::copy(x, x + N, history);
    int i = 1;
    // At most maxit - 1 Newton steps. After convergence in step i, the increment makes the return
    // i + 1: with maxit 3, a step-1 convergence returns 2.
    for (; i < *maxit && !*converged; ++i) {
        Jacobian(f, jac, x, n, par, work, J);
        if (FirstNotFinite(N * N, J) != 0) {
            if (talk) VexFprintf(stderr, "\nNaN detected in jacobian.\n");
            return i;
        }
        for (int k = 0; k < N; ++k) rhs[k] = -fx[k];
        if (!matsol(n, J, rhs, dx)) return i;
        // The step test runs before the update, and scales by the old x. Either test only sets
        // converged: the step is still applied and f re-evaluated.
        if (RelativeStepNorm(N, dx, x) < *xtol) *converged = 1;
        for (int k = 0; k < N; ++k) x[k] += dx[k];
        EvaluateSystem(f, x, n, par, fx);
        if (FirstNotFinite(N, fx) != 0) {
            if (talk) VexFprintf(stderr, "\nNaN detected in f(x) during iteration %d.\n", i);
            return i;
        }
        if (MaxAbsNorm(N, fx) < *ftol) *converged = 1;
        // Row i holds the iterate after step i; row 0 holds the start.
        if (history != nullptr) std::copy(x, x + N, history + static_cast<std::size_t>(i) * N);
    }
    // Exhausting maxit returns maxit with converged 0.
    return i;
}

int ndnr_verbose(double* x, int* n, SystemFunction f, SystemJacobian jac, void* par, double* ftol, double* xtol,
                 int* maxit, int* converged, double* history) {
    int verbose = 1;
    return ndnr(x, n, f, jac, par, ftol, xtol, maxit, converged, history, &verbose);
}

int ndnr_damped(double* x, int* n, SystemFunction f, SystemJacobian jac, void* par, double* ftol, double* xtol,
                int* maxit, int* converged) {
    const int N = *n;
    *converged = 0;
    if (!GrowBuffer(g_dampedBuffer, N, 7)) {
        VexFprintf(stderr, "\nMemory failure in ndnr_damped.\n");
        return 0;
    }
    double* start = g_dampedBuffer.data;
    double* fx = start + N;
    double* rhs = fx + N;
    double* dx = rhs + N;
    double* trial = dx + N;
    double* work = trial + N;
    double* J = work + 2 * N;
    std::copy(x, x + N, start);

    EvaluateSystem(f, x, n, par, fx);
    if (FirstNotFinite(N, fx) != 0) {
        VexFprintf(stderr, "\nNaN detected in f(x).\n");
        return 0;
    }
    if (MaxAbsNorm(N, fx) < 0.01 * *ftol) {
        *converged = 1;
        return 0;
    }
    int i = 1;
    for (; i < *maxit && !*converged; ++i) {
        Jacobian(f, jac, x, n, par, work, J);
        if (FirstNotFinite(N * N, J) != 0) {
            VexFprintf(stderr, "\nNaN detected in jacobian.\n");
            return i;
        }
        for (int k = 0; k < N; ++k) rhs[k] = -fx[k];
        // A zero result from matsol ends the iteration with converged cleared.
        if (!matsol(n, J, rhs, dx)) {
            *converged = 0;
            return i;
        }
        // Search along the Newton step: the full step and ten shorter ones, keeping the
        // factor with the strictly smallest sum of squares.
        auto phi = [&](double u) {
            for (int k = 0; k < N; ++k) trial[k] = x[k] + u * dx[k];
            EvaluateSystem(f, trial, n, par, fx);
            return HalfSumOfSquares(N, fx);
        };
        // Each phi call overwrites fx. After the ten reductions fx belongs to u = 0.7^10, about
        // 0.028.
        double best = phi(1.0);
        double factor = 1.0;
        double u = 1.0;
        for (int k = 0; k < 10; ++k) {
            u *= 0.7;
            const double value = phi(u);
            // Strictly smaller only, so on a tie the longer step is kept.
            if (value < best) {
                best = value;
                factor = u;
            }
        }
        for (int k = 0; k < N; ++k) x[k] = x[k] + factor * dx[k];
        // fx already holds f at the chosen point when the smallest factor won. Otherwise f is
        // evaluated again there.
        if (factor != u) EvaluateSystem(f, x, n, par, fx);
        if (FirstNotFinite(N, fx) != 0) {
            VexFprintf(stderr, "\nNaN detected in f(x).\n");
            return i;
        }
        if (MaxAbsNorm(N, fx) < *ftol) *converged = 1;
        // The step test uses the updated x and the full Newton step, not the damped one. It
        // returns one past the current iteration.
        if (RelativeStepNorm(N, dx, x) < *xtol) {
            *converged = 1;
            return i + 1;
        }
    }
    return i;
}
