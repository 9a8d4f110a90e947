/*
 * Finds the first zero of the root functions between the last checked time T0 and the current
 * point, and checks initial values against sign constraints. drchek evaluates the root functions
 * on values that ddatrp interpolates from the step history. It drives droots by reverse
 * communication: droots returns jflag 1 with a time x, drchek evaluates rx there and calls again,
 * until jflag is 2, 3 or 4. droots keeps its bracket in one file-scope record, so only one search
 * can run at a time, and each search starts with jflag 0.
 */
#include "solvers/dae/daskr_roots.h"

#include <algorithm>
#include <cmath>

namespace {

// Positions from 1 in IWORK (count of root-function evaluations, nonzero after a returned root)
// and in RWORK (T0, the left end of the next search, and TLAST, compared with tn).
constexpr int kLnrte = 36, kLirfnd = 37, kLt0 = 51, kLtlast = 52;

// droots keeps these between its calls within one search.
struct RootSearch {
    // imax is the function, numbered from 1, whose sign change sets the next secant point. last is
    // 1 when the latest update moved x1 and 0 when it moved x0, and nxlast is its value one update
    // earlier. alpha weights r0 in the secant formula, and x2 is the point last asked for.
    int imax = 0;
    int last = 0;
    int nxlast = 0;
    double alpha = 0.0;
    double x2 = 0.0;
    bool sgnchg = false;
    bool xroot = false;
    bool zroot = false;
    double tmax = 0.0;
};
RootSearch g;

// Zero counts as positive, so a move from 0 to a negative value is a sign change, and a move from
// 0 to a positive value is not.
double Sign1(double x) { return x >= 0.0 ? 1.0 : -1.0; }

// Over the functions, against r0: the one whose sign change comes first (the largest
// |r/(r - r0)|, the first on ties) into imax, and whether any is exactly zero.
void ScanSignChanges(int nrt, const double* r0, const double* r) {
    g.imax = 0;
    g.tmax = 0.0;
    g.zroot = false;
    for (int i = 1; i <= nrt; ++i) {
        // Written as !(> 0), so a NaN is also taken as a zero.
        if (!(std::fabs(r[i - 1]) > 0.0)) {
            g.zroot = true;
            continue;
        }
        if (Sign1(r0[i - 1]) == Sign1(r[i - 1])) continue;
        // t2 is the share of the bracket lying between the secant root and the right end. For
        // example, r0 = -1 and r = 3 give 0.75, a root a quarter of the way in, so a larger t2
        // means an earlier crossing.
        const double t2 = std::fabs(r[i - 1] / (r[i - 1] - r0[i - 1]));
        if (t2 <= g.tmax) continue;
        g.tmax = t2;
        g.imax = i;
    }
}

void Copy(int n, const double* from, double* to) {
    if (n > 0) std::copy(from, from + n, to);
}

}  // namespace

void droots(int* nrt, double* hmin, int* jflag, double* x0, double* x1, double* r0, double* r1, double* rx, double* x,
            int* jroot) {
    const int n = *nrt;
    if (*jflag != 1) {
        ScanSignChanges(n, r0, r1);
        g.sgnchg = g.imax > 0;
        if (!g.sgnchg) {
            *x = *x1;
            Copy(n, r1, rx);
            if (g.zroot) {
                // A function exactly zero at x1 gets -1 when r0 was positive or zero and +1 when
                // r0 was negative.
                for (int i = 0; i < n; ++i) jroot[i] = std::fabs(r1[i]) == 0.0 ? static_cast<int>(-Sign1(r0[i])) : 0;
                *jflag = 3;
            } else {
                *jflag = 4;
            }
            return;
        }
        g.xroot = false;
        g.nxlast = 0;
        g.last = 1;
    } else {
        const int imxold = g.imax;
        ScanSignChanges(n, r0, rx);
        g.sgnchg = g.imax > 0;
        if (!g.sgnchg) g.imax = imxold;
        g.nxlast = g.last;
        if (g.sgnchg) {
            // A sign change between x0 and x2: x2 replaces x1.
            *x1 = g.x2;
            Copy(n, rx, r1);
            g.last = 1;
            g.xroot = false;
        } else if (g.zroot) {
            // A zero at x2 without a sign change before it: x2 is the root.
            *x1 = g.x2;
            Copy(n, rx, r1);
            g.xroot = true;
        } else {
            Copy(n, rx, r0);
            *x0 = g.x2;
            g.last = 0;
            g.xroot = false;
        }
        // A bracket no wider than hmin ends the search at x1, even with no function exactly zero
        // there.
        if (std::fabs(*x1 - *x0) <= *hmin) g.xroot = true;
    }
    if (g.xroot) {
        *jflag = 2;
        *x = *x1;
        Copy(n, r1, rx);
        // jroot(i) is the direction of the crossing, +1 rising and -1 falling; it is 0 for a
        // function that neither vanishes nor changes sign across [x0, x1].
        for (int i = 0; i < n; ++i) {
            jroot[i] = 0;
            if (std::fabs(r1[i]) == 0.0)
                jroot[i] = static_cast<int>(-Sign1(r0[i]));
            else if (Sign1(r0[i]) != Sign1(r1[i]))
                jroot[i] = static_cast<int>(Sign1(r1[i] - r0[i]));
        }
        return;
    }
    // Illinois rule: the weight of the end that stayed halves on a repeat, doubles after
    // the other end stayed.
    if (g.nxlast != g.last)
        g.alpha = 1.0;
    else if (g.last != 0)
        g.alpha = 0.5 * g.alpha;
    else
        g.alpha = 2.0 * g.alpha;
    const int im = g.imax - 1;
    // Secant point on the deciding function, with r0 weighted by alpha. For example, x0 = 0, x1 =
    // 1, r0 = -1, r1 = 3 and alpha = 1 give x2 = 1 - 3/4 = 0.25.
    g.x2 = *x1 - (*x1 - *x0) * r1[im] / (r1[im] - g.alpha * r0[im]);
    // Too close to an end: moved inwards by a fraction of the interval between 0.1 and 0.5.
    if (std::fabs(g.x2 - *x0) < 0.5 * *hmin) {
        // With the bracket at most 5 hmin wide, the point lands 0.5 hmin inside. For example, 4
        // hmin gives fracsub = 0.125 and x2 = x0 + 0.5 hmin; wider brackets use a tenth of the
        // width.
        const double fracint = std::fabs(*x1 - *x0) / *hmin;
        const double fracsub = fracint <= 5.0 ? 0.5 / fracint : 0.1;
        g.x2 = *x0 + fracsub * (*x1 - *x0);
    }
    if (std::fabs(*x1 - g.x2) < 0.5 * *hmin) {
        const double fracint = std::fabs(*x1 - *x0) / *hmin;
        const double fracsub = fracint <= 5.0 ? 0.5 / fracint : 0.1;
        g.x2 = *x1 - fracsub * (*x1 - *x0);
    }
    *jflag = 1;
    *x = g.x2;
}

void drchek(int* job, DaskrRootFunction rt, int* nrt, int* neq, double* tn, double* tout, double* y, double* yp,
            double* phi, double* psi, int* kold, double* r0, double* r1, double* rx, int* jroot, int* irt,
            double* uround, int* info3, double* rwork, int* iwork, double* rpar, int* ipar) {
    const int n = *neq, nr = *nrt;
    auto RW = [&](int i) -> double& { return rwork[i - 1]; };
    auto IW = [&](int i) -> int& { return iwork[i - 1]; };
    // phi2 is the history column phi(., 2), used below to step y forward linearly by a fraction of
    // the last step size psi(1).
    const double* phi2 = phi + n;
    const double h = psi[0];
    *irt = 0;
    for (int i = 0; i < nr; ++i) jroot[i] = 0;
    // hminr = 100 uround (|tn| + |h|) is both the smallest bracket droots resolves and the nudge
    // past a zero. For example, tn = 1, h = 0.01 and uround = 1e-16 give about 1.0e-14.
    double hminr = (std::fabs(*tn) + std::fabs(h)) * *uround * 100.0;
    auto anyZero = [&](const double* r) {
        for (int i = 0; i < nr; ++i)
            if (std::fabs(r[i]) == 0.0) return true;
        return false;
    };

    if (*job == 1) {
        ddatrp(tn, &RW(kLt0), y, yp, neq, kold, phi, psi);
        rt(neq, &RW(kLt0), y, yp, nrt, r0, rpar, ipar);
        IW(kLnrte) = 1;
        if (!anyZero(r0)) return;
        // A zero at the start: look a little further on.
        const double temp2 = std::max(hminr / std::fabs(h), 0.1);
        const double temp1 = temp2 * h;
        RW(kLt0) = RW(kLt0) + temp1;
        for (int i = 0; i < n; ++i) y[i] = y[i] + temp2 * phi2[i];
        rt(neq, &RW(kLt0), y, yp, nrt, r0, rpar, ipar);
        IW(kLnrte) = IW(kLnrte) + 1;
        if (anyZero(r0)) *irt = -1;
        return;
    }
    if (*job == 2) {
        if (IW(kLirfnd) != 0) {
            // A root was returned last time: R0 = R(T0), then just beyond it.
            ddatrp(tn, &RW(kLt0), y, yp, neq, kold, phi, psi);
            rt(neq, &RW(kLt0), y, yp, nrt, r0, rpar, ipar);
            IW(kLnrte) = IW(kLnrte) + 1;
            bool zero = false;
            for (int i = 0; i < nr; ++i)
                if (std::fabs(r0[i]) == 0.0) {
                    zero = true;
                    jroot[i] = 1;
                }
            if (zero) {
                const double temp1 = h >= 0.0 ? std::fabs(hminr) : -std::fabs(hminr);
                RW(kLt0) = RW(kLt0) + temp1;
                if ((RW(kLt0) - *tn) * h < 0.0) {
                    ddatrp(tn, &RW(kLt0), y, yp, neq, kold, phi, psi);
                } else {
                    const double temp2 = temp1 / h;
                    for (int i = 0; i < n; ++i) y[i] = y[i] + temp2 * phi2[i];
                }
                rt(neq, &RW(kLt0), y, yp, nrt, r0, rpar, ipar);
                IW(kLnrte) = IW(kLnrte) + 1;
                for (int i = 0; i < nr; ++i) {
                    if (std::fabs(r0[i]) > 0.0) continue;
                    // A function zero both at the returned root and just beyond it gives irt = -2.
                    // A new zero there is reported as a root at the moved T0 with direction
                    // -Sign1(0) = -1.
                    if (jroot[i] == 1) {
                        *irt = -2;
                        return;
                    }
                    jroot[i] = static_cast<int>(-Sign1(r0[i]));
                    *irt = 1;
                }
                if (*irt == 1) return;
            }
        }
        if (*tn == RW(kLtlast)) return;
    }
    // The interval from T0 to TN, or to TOUT when that comes first.
    double t1 = 0.0;
    // The search ends at tn when info3 is 1 or tout lies at or beyond tn, otherwise at tout. A
    // tout not beyond T0 leaves nothing to search.
    if (*info3 == 1 || (*tout - *tn) * h >= 0.0) {
        t1 = *tn;
        ddatrp(tn, &t1, y, yp, neq, kold, phi, psi);
    } else {
        t1 = *tout;
        if ((t1 - RW(kLt0)) * h <= 0.0) return;
        ddatrp(tn, &t1, y, yp, neq, kold, phi, psi);
    }
    rt(neq, &t1, y, yp, nrt, r1, rpar, ipar);
    int jflag = 0;
    double x = 0.0;
    for (;;) {
        IW(kLnrte) = IW(kLnrte) + 1;
        droots(nrt, &hminr, &jflag, &RW(kLt0), &t1, r0, r1, rx, &x, jroot);
        if (jflag > 1) break;
        ddatrp(tn, &x, y, yp, neq, kold, phi, psi);
        rt(neq, &x, y, yp, nrt, rx, rpar, ipar);
    }
    // The end point of the search becomes T0, with its values in r0, so the next search starts
    // where this one stopped. With jflag 4 that point is t1, and y, yp stay there; jflag 2 and 3
    // both give irt = 1 at x.
    RW(kLt0) = x;
    Copy(nr, rx, r0);
    if (jflag == 4) return;
    ddatrp(tn, &x, y, yp, neq, kold, phi, psi);
    *irt = 1;
}

void dcnst0(int* neq, double* y, int* icnstr, int* iret) {
    *iret = 0;
    for (int i = 1; i <= *neq; ++i) {
        const double v = y[i - 1];
        bool bad = false;
        switch (icnstr[i - 1]) {
            case 2:
                bad = v <= 0.0;
                break;
            case 1:
                bad = v < 0.0;
                break;
            case -1:
                bad = v > 0.0;
                break;
            case -2:
                bad = v >= 0.0;
                break;
            default:
                break;
        }
        if (bad) {
            *iret = i;
            return;
        }
    }
}
