/*
 * Builds and applies an incomplete-LU preconditioner for the DAE integrator's Krylov solve.
 * ILUCheckSetup checks IPAR and RPAR and gives the least WP and IWP lengths. ILUJacobian copies
 * the parameters into gIlu and lays out the work arrays. It then forms a banded finite-difference
 * Jacobian in compressed rows through DJCAL, may scale and reorder it, factorises it through
 * DJILU, and stores the factor positions in IPAR(21..26). ILUSolve reads those positions back to
 * apply row norms, permutations and the LU solve to a right-hand side, so it must follow a
 * successful ILUJacobian on the same WP and IWP.
 */
#include "solvers/linear/ilu_preconditioner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/run/run_statistics.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "solvers/linear/sparse_kit.h"

namespace {

// Four 8-character entries, chosen by IPAR(5).
constexpr char kMethodNames[] = "ILUT    ILUTP   ILU0    MILU0   ";
// Number of 8-character entries in kMethodNames.
constexpr int kMethodCount = 4;

// The working copies of the parameters and the work positions of the last ILUJacobian.
struct IluWorkingSettings {
    // The first eleven fields take IPAR(1..11) in order.
    int ml, mu, lenpfac, lenplufac, method, lfililut, ireorder, isrnorm, normtype, jacout, jscalcol;
    double tolilut, permtol;
    char methodName[9];
    int nnzmx, lenlu;
    int lplu, lju, ljlu, lrownrms, lperm, lqperm, ljw, liperm;
};
// Process-wide; each ILUJacobian overwrites it.
IluWorkingSettings gIlu;

// Positions in WP and IWP (from 1) for N equations with the settings in gIlu.
void ComputePositions(int n) {
    IluWorkingSettings& s = gIlu;
    // E.g. n 10 with both factors 5: nnzmx 50, lenlu 100, lrownrms 51, lplu 51 (61 with row
    // norms), lju 62, ljlu 73, lperm 173, lqperm 183, ljw 173 (193 with reordering), liperm ljw +
    // 20.
    s.nnzmx = s.lenpfac * n;
    s.lenlu = (s.lenpfac + s.lenplufac) * n;
    s.lrownrms = s.nnzmx + 1;
    s.lplu = s.nnzmx + 1 + (s.isrnorm == 1 ? n : 0);
    // IWP holds ia (n + 1 entries) and then ja (nnzmx), so the next free position is nnzmx + n +
    // 2.
    s.lju = s.nnzmx + n + 2;
    s.ljlu = s.lju + n + 1;
    s.lperm = s.ljlu + s.lenlu;
    s.lqperm = s.lperm + n;
    s.ljw = s.lperm + (s.ireorder == 1 ? 2 * n : 0);
    s.liperm = s.ljw + 2 * n;
}

// The name without its padding.
bool MethodIs(const char* method, const char* name) {
    // The name must match as a prefix and the rest of the 8-character field must be blank or end,
    // so "ILUTP   " does not match "ILUT".
    const std::size_t length = std::strlen(name);
    if (std::strncmp(method, name, length) != 0) return false;
    for (std::size_t k = length; k < 8; ++k)
        if (method[k] != ' ' && method[k] != '\0') return false;
    return true;
}

double Increment(double y, double yprime, double h, double rewt) {
    static const double squr = std::sqrt(std::numeric_limits<double>::epsilon());
    // The step is sqrt(eps) times the largest of |y|, |h y'| and 1 / rewt, signed like h y'; (y +
    // del) - y is the step that the perturbed y actually holds.
    double del = squr * std::fmax(std::fmax(std::fabs(y), std::fabs(h * yprime)), std::fabs(1.0 / rewt));
    if (h * yprime < 0.0) del = -del;
    return (y + del) - y;
}

}  // namespace

void ILUCheckSetup(int* neq, int* lwp, int* liwp, double* rpar, int* ipar, int* ierr, int* lwpMin, int* liwpMin) {
    auto IPAR = [&](int k) { return ipar[k - 1]; };
    const int n = *neq;
    *ierr = 0;
    // Checks run in order and the first failure sets ierr.
    if (IPAR(1) < 1)
        *ierr = 1;
    else if (IPAR(2) < 1)
        *ierr = 2;
    else if (IPAR(3) < 2)
        *ierr = 3;
    else if (IPAR(4) < 2)
        *ierr = 4;
    else if (IPAR(5) != 1 && IPAR(5) != 2)
        *ierr = 5;
    else if (IPAR(6) < 0)
        *ierr = 6;
    else if (IPAR(7) != 0 && IPAR(7) != 1)
        *ierr = 7;
    else if (IPAR(8) != 0 && IPAR(8) != 1)
        *ierr = 8;
    else if (IPAR(9) < 0 || IPAR(9) > 2)
        *ierr = 9;
    else if (IPAR(10) != 0 && IPAR(10) != 1)
        *ierr = 10;
    else if (IPAR(11) != 0 && IPAR(11) != 1)
        *ierr = 11;
    else if (IPAR(10) == 1 && IPAR(29) < 1)
        *ierr = 12;
    else if (rpar[0] < 0.0)
        *ierr = 21;
    else if (IPAR(5) == 2 && rpar[1] < 0.0)
        *ierr = 22;
    if (*ierr != 0) return;

    // Same layout as ComputePositions: WP holds the Jacobian, optional row norms, the factors and
    // n more; e.g. n 10, IPAR(3) and IPAR(4) 5, no norms, need 50 + 100 + 10 = 160.
    const int nnzmx = IPAR(3) * n;
    const int lenlu = (IPAR(3) + IPAR(4)) * n;
    const int lplu = nnzmx + 1 + (IPAR(8) == 1 ? n : 0);
    *lwpMin = lplu - 1 + lenlu + n;
    // IWP is checked only once WP is long enough.
    if (*lwp < *lwpMin) {
        *ierr = 30;
        return;
    }
    *liwpMin = n + 2 + nnzmx + std::max(n + 1, lenlu) + lenlu + (IPAR(7) == 1 ? 2 * n : 0) + 2 * n - 1 +
               (IPAR(5) == 2 ? 2 * n : 0);
    if (*liwp < *liwpMin) *ierr = 31;
}

void DJCAL(GlobalSystem* system, int* neq, double* t, double* y, double* yprime, double* r0, int* ml, int* mu,
           double* wk, double* rewt, DaeResidualRoutine, double* h, double* cj, int* nnzmx, double* jac, int* ja,
           int* ia, double* quotients, int* quotientColumns, int* quotientRows, int* ipar, double* rpar, int* ires,
           int* nre, int* ier) {
    (void)rpar;
    const int n = *neq;
    *ier = 0;
    *ires = 0;
    if (system == nullptr || system->residual == nullptr) {
        VexFprintf(stderr, "\nDJCAL -- No residual routine installed\n\n");
        *ier = 1;
        *ires = -2;
        return;
    }
    if (system->runStatistics != nullptr) CountJacobianEvaluation(system);
    // Columns mband apart touch no common row of the band, so one residual call per group perturbs
    // all of them; e.g. ml 1, mu 1, n 10 gives mband 3 and group 1 covers columns 1, 4, 7 and 10.
    const int mband = *ml + *mu + 1;
    const int groups = std::min(mband, n);
    int nnz = 0;
    // jac(1..N) and jac(N+1..2N) keep the unperturbed values of the group's columns.
    auto restore = [&](int j) {
        y[j - 1] = jac[j - 1];
        yprime[j - 1] = jac[n + j - 1];
    };
    for (int g = 1; g <= groups; ++g) {
        for (int j = g; j <= n; j += mband) {
            jac[j - 1] = y[j - 1];
            jac[n + j - 1] = yprime[j - 1];
            const double del = Increment(y[j - 1], yprime[j - 1], *h, rewt[j - 1]);
            y[j - 1] += del;
            // y' moves by cj times the step, so each quotient approximates dG/dy + cj dG/dy'.
            yprime[j - 1] += *cj * del;
        }
        // IPAR(20) goes to the residual as its flag and is reset to 1 after the call; IPAR(21)
        // holds the group number during it.
        ipar[20 - 1] = 1;
        ipar[21 - 1] = g;
        system->residual(system, *t, y, yprime, wk, &ipar[20 - 1]);
        ipar[20 - 1] = 1;
        ++*nre;
        for (int j = g; j <= n; j += mband) {
            restore(j);
            // Recomputed from the restored values, so del equals the step used for the
            // perturbation.
            const double del = Increment(y[j - 1], yprime[j - 1], *h, rewt[j - 1]);
            const double delinv = 1.0 / del;
            // Only rows within the band of column j are differenced.
            const int i1 = std::max(1, j - *mu);
            const int i2 = std::min(n, j + *ml);
            for (int i = i1; i <= i2; ++i) {
                const double q = (wk[i - 1] - r0[i - 1]) * delinv;
                if (q == 0.0) continue;  // NaN is kept
                // nnz counts entries over all groups, against the limit nnzmx.
                if (nnz == *nnzmx) {
                    VexFprintf(stderr, "\nDJCAL -- More storage neeeded for Jacobian\n");
                    VexFprintf(stderr, "\nIncrease LENPFAC\n");
                    VexFprintf(stderr, "\nStorage exceeded at (i,j)=(%d,%d)\n\n", i, j);
                    // The rest of the group goes back too: the caller's y and y' come back
                    // as they were given.
                    for (int k = j + mband; k <= n; k += mband) restore(k);
                    *ier = 1;
                    *ires = -2;
                    return;
                }
                ++nnz;
                quotients[nnz - 1] = q;
                quotientRows[nnz - 1] = i;
                quotientColumns[nnz - 1] = j;
            }
        }
    }
    // Converts the coordinate triplets into compressed rows in jac, ja and ia; the saved y and y'
    // in jac's first 2N entries are no longer needed here.
    COOCSR(neq, &nnz, quotients, quotientRows, quotientColumns, jac, ja, ia);
}

void PrintIncompleteLUError(const char* routine, int ierr) {
    VexFprintf(stderr, "\n\nDJILU -- Error return from %s:ierr=%d\n\n", routine, ierr);
    // A positive ierr is the step of a zero pivot; negative codes are the cases below.
    if (ierr > 0) {
        VexFprintf(stderr, "ierr>0 --> Zero pivot encoutered at step number ierr\n\n");
        return;
    }
    switch (ierr) {
        case -1:
            VexFprintf(stderr, "ierr=-1 --> Error. input matrix may be wrong.\n");
            VexFprintf(stderr, "(The elimination process has generated a\n");
            VexFprintf(stderr, "row in L or U with length > NEQ.\n");
            break;
        case -2:
        case -3:
            VexFprintf(stderr, ierr == -2 ? "ierr=-2 --> Matrix L overflows.\n" : "ierr=-3 --> Matrix U overflows.\n");
            VexFprintf(stderr, "Increase value of LENPLUFAC if possible.\n");
            VexFprintf(stderr, "Otherwhise decrease the value of LFILILUT.\n");
            break;
        case -4:
            VexFprintf(stderr, "ierr=-4 --> Illegal value for LFILILUT.\n");
            break;
        case -5:
            VexFprintf(stderr, "ierr=-5 --> Zero row encountered.\n");
            break;
        default:
            break;
    }
}

void DJILU(int* neq, int*, int*, double* jac, int* ja, int* ia, int* ju, double* alu, int* jlu, double* w, int* jw,
           int* lenlu, double* droptol, int* lfil, double* permtol, const char* method, int* iperm, int* ierr) {
    const char* routine = nullptr;
    // Only ILUT and ILUTP factorise; any other name returns ierr 0 with no factors made.
    if (MethodIs(method, "ILUT")) {
        routine = "ILUT";
        ILUT(neq, jac, ja, ia, lfil, droptol, alu, jlu, ju, lenlu, w, jw, ierr);
    } else if (MethodIs(method, "ILUTP")) {
        routine = "ILUTP";
        // Column pivoting may range over all n columns.
        int mbloc = *neq;
        ILUTP(neq, jac, ja, ia, lfil, droptol, permtol, &mbloc, alu, jlu, ju, lenlu, w, jw, iperm, ierr);
    } else {
        *ierr = 0;
        return;
    }
    if (*ierr != 0) PrintIncompleteLUError(routine, *ierr);
}

void ILUReorder(int* neq, double* a, int* ja, int* ia, double* ao, int* jao, int* iao, int* perm, int* invperm,
                int* levels, int* mask) {
    const int n = *neq;
    // The matrix is copied to ao, jao, iao; BFS works on that copy and DPERM writes the permuted
    // matrix back into a, ja, ia.
    ATOB(neq, a, ja, ia, ao, jao, iao);
    for (int i = 0; i < n; ++i) mask[i] = 1;
    // From node 1 alone; further components in natural order (perm(1) = 0 says so).
    int nfirst = 1;
    int maskval = 1;
    int nlev = 0;
    invperm[0] = 1;
    perm[0] = 0;
    BFS(neq, jao, iao, &nfirst, perm, mask, &maskval, invperm, levels, &nlev);
    RVERSP(neq, invperm);
    // invperm[i - 1] is the node placed at position i after RVERSP reverses the BFS order, so this
    // builds perm as its inverse: perm[node - 1] = i.
    for (int i = 1; i <= n; ++i) perm[invperm[i - 1] - 1] = i;
    int job = 1;
    DPERM(neq, ao, jao, iao, a, ja, ia, perm, perm, &job);
}

void ILUReorderWhenAsked(int* neq, int*, int*, int*, double* a, int* ja, int* ia, double* ao, int* jao, int* iao,
                         int* perm, int* invperm, int* levels, int* mask, int* flag) {
    // Only a flag of 1 reorders.
    if (*flag == 1) ILUReorder(neq, a, ja, ia, ao, jao, iao, perm, invperm, levels, mask);
}

void ILUJacobian(GlobalSystem* system, int* ires, int* neq, double* t, double* y, double* yprime, double* rewt,
                 double* savr, double* wk, double* h, double* cj, double* wp, int* iwp, int* ier, double* rpar,
                 int* ipar) {
    auto IPAR = [&](int k) -> int& { return ipar[k - 1]; };
    IluWorkingSettings& s = gIlu;
    const int n = *neq;
    s.ml = IPAR(1);
    s.mu = IPAR(2);
    s.lenpfac = IPAR(3);
    s.lenplufac = IPAR(4);
    s.method = IPAR(5);
    s.lfililut = IPAR(6);
    s.ireorder = IPAR(7);
    s.isrnorm = IPAR(8);
    s.normtype = IPAR(9);
    s.jacout = IPAR(10);
    s.jscalcol = IPAR(11);
    s.tolilut = rpar[0];
    s.permtol = rpar[1];
    // A method outside the table names nothing, and nothing is factorised.
    std::memset(s.methodName, ' ', 8);
    s.methodName[8] = '\0';
    // IPAR(5) picks an entry, e.g. 2 gives "ILUTP   ".
    if (s.method >= 1 && s.method <= kMethodCount) std::memcpy(s.methodName, kMethodNames + 8 * (s.method - 1), 8);
    ComputePositions(n);
    *ier = 0;

    // ia leads IWP and ja follows its n + 1 entries, matching the layout in ComputePositions.
    int* ia = iwp;
    int* ja = iwp + n + 1;
    int nre = 0;
    // The Jacobian goes to the front of WP; the triplet values use WP from lplu, and the triplet
    // rows and columns use IWP areas that the factorisation fills later.
    DJCAL(system, neq, t, y, yprime, savr, &s.ml, &s.mu, wk, rewt, nullptr, h, cj, &s.nnzmx, wp, ja, ia,
          wp + s.lplu - 1, iwp + (s.lenlu + s.nnzmx + n + 2) - 1, iwp + s.lju - 1, ipar, rpar, ires, &nre, ier);
    if (*ires < 0 || *ier != 0) return;
    // IPAR(30) accumulates residual calls across Jacobians.
    IPAR(30) += nre;

    if (s.jscalcol == 1) {
        const double sqrtn = std::sqrt(static_cast<double>(n));
        for (int i = 0; i < n; ++i) wk[i] = sqrtn / rewt[i];
        int job = 0;
        // Column j is multiplied by sqrt(n) / rewt(j), written back over the same arrays.
        AMUDIA(neq, &job, wp, ja, ia, wk, wp, ja, ia);
    }
    if (s.isrnorm == 1) {
        int job = 0;
        int ierr = 0;
        // Row norms land at lrownrms; a non-zero ierr from ROSCAL is passed on as ier.
        ROSCAL(neq, &job, &s.normtype, wp, ja, ia, wp + s.lrownrms - 1, wp, ja, ia, &ierr);
        if (ierr != 0) {
            *ier = ierr;
            return;
        }
    }
    if (s.ireorder == 1) {
        ILUReorder(neq, wp, ja, ia, wp + s.lplu - 1, iwp + s.ljlu - 1, iwp + s.lju - 1, iwp + s.lperm - 1,
                   iwp + s.lqperm - 1, iwp + s.ljlu + s.nnzmx - 1, iwp + s.ljlu + s.nnzmx + n - 1);
    }
    // With IPAR(10) set, savr gets the same row scaling and permutation as the matrix, and the
    // routine returns before factorising with ier 1 and ires -2.
    if (s.jacout == 1) {
        if (s.isrnorm == 1)
            for (int i = 0; i < n; ++i) savr[i] *= wp[s.lrownrms - 1 + i];
        if (s.ireorder == 1) DVPERM(neq, savr, iwp + s.lperm - 1);
        *ier = 1;
        *ires = -2;
        return;
    }

    int np1 = n + 1;
    DJILU(neq, &np1, &s.nnzmx, wp, ja, ia, iwp + s.lju - 1, wp + s.lplu - 1, iwp + s.ljlu - 1,
          wp + s.lplu + s.lenlu - 1, iwp + s.ljw - 1, &s.lenlu, &s.tolilut, &s.lfililut, &s.permtol, s.methodName,
          iwp + s.liperm - 1, ier);
    // Only L or U overflow sets ires -2; a zero pivot leaves a positive ier with ires unchanged.
    if (*ier == -2 || *ier == -3) *ires = -2;
    // ILUSolve reads these positions back instead of gIlu.
    IPAR(21) = s.lplu;
    IPAR(22) = s.lju;
    IPAR(23) = s.ljlu;
    IPAR(24) = s.lrownrms;
    IPAR(25) = s.lperm;
    IPAR(26) = s.lqperm;
}

void ILUSolve(int* neq, double*, double*, double*, double*, double* wk, double*, double* wght, double* wp, int* iwp,
              double* b, double*, int* ier, double*, int* ipar) {
    auto IPAR = [&](int k) { return ipar[k - 1]; };
    const int n = *neq;
    const int ireorder = IPAR(7);
    const int isrnorm = IPAR(8);
    const int jscalcol = IPAR(11);
    const int method = IPAR(5);
    const int lplu = IPAR(21), lju = IPAR(22), ljlu = IPAR(23), lrownrms = IPAR(24), lperm = IPAR(25),
              lqperm = IPAR(26);
    // The right-hand side gets the same row norms as the matrix.
    if (isrnorm == 1)
        for (int i = 0; i < n; ++i) b[i] *= wp[lrownrms - 1 + i];
    if (method == 1 || method == 2) {
        if (ireorder == 1) DVPERM(neq, b, iwp + lperm - 1);
        // The ILUTP permutation used below sits at liperm, rebuilt from lperm as ComputePositions
        // places it.
        LUSOL(neq, b, wk, wp + lplu - 1, iwp + ljlu - 1, iwp + lju - 1);
        // ILUTP's factors are those of the matrix with its columns pivoted: the solution
        // comes out in pivoted order and is put back before anything else.
        if (method == 2) DVPERM(neq, wk, iwp + lperm + (ireorder == 1 ? 2 * n : 0) + 2 * n - 1);
        // The inverse permutation at lqperm undoes the reordering.
        if (ireorder == 1) DVPERM(neq, wk, iwp + lqperm - 1);
    } else {
        // No factors were made for another method: the preconditioner is the identity.
        for (int i = 0; i < n; ++i) wk[i] = b[i];
    }
    // With column scaling on, the result is divided by wght; otherwise it is copied unchanged.
    if (jscalcol == 1) {
        for (int i = 0; i < n; ++i) b[i] = wk[i] / wght[i];
    } else {
        for (int i = 0; i < n; ++i) b[i] = wk[i];
    }
    *ier = 0;
}
