/*
 * Sparse-matrix kernels on compressed sparse row storage counted from 1, where row i occupies
 * positions ia(i) to ia(i+1)-1 of the value and column-index arrays. They cover threshold
 * incomplete LU factorisation with optional column pivoting and its triangular solve, sums,
 * scalings and products of matrices, conversions to and from coordinate, dense, band, diagonal and
 * column forms, permutations of rows, columns and vectors, and breadth-first level sets used for
 * reorderings and striped partitions. Every array is read through the F wrapper, so loops keep the
 * 1-based bounds of the sparse kit. The routines share no state: callers supply all work arrays
 * and capacities, and several report a full output through ierr.
 */
#include "solvers/linear/sparse_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Addresses an array from position 1 without forming a pointer before its start.
template <class T>
struct From1 {
    T* p;
    // Position i maps to p[i-1], so F(x)(1) is x[0]; a pointer into the middle of an array, such
    // as &w(ii+1) handed to QSPLIT, makes that element position 1.
    T& operator()(long i) const { return p[i - 1]; }
};
template <class T>
From1<T> F(T* p) {
    return From1<T>{p};
}

}  // namespace

// Partial quicksort by magnitude: reorders a(1..n), moving ind in step, so that |a(k)| >=
// |a(ncut)| for k < ncut and |a(k)| <= |a(ncut)| for k > ncut; the ncut largest magnitudes end up
// first, in no particular order. An ncut outside 1..n leaves both arrays untouched.
void QSPLIT(double* a0, int* ind0, int* n, int* ncut) {
    auto a = F(a0);
    auto ind = F(ind0);
    int first = 1;
    int last = *n;
    const int cut = *ncut;
    if (cut < first || cut > last) return;
    for (;;) {
        // Entries strictly larger in magnitude than a(first) are gathered right after it, then the
        // pivot is swapped to the end of that group at mid, so only the side that holds cut is
        // searched in the next pass.
        int mid = first;
        const double abskey = std::fabs(a(mid));
        for (int j = first + 1; j <= last; ++j) {
            if (std::fabs(a(j)) > abskey) {
                ++mid;
                std::swap(a(mid), a(j));
                std::swap(ind(mid), ind(j));
            }
        }
        std::swap(a(mid), a(first));
        std::swap(ind(mid), ind(first));
        if (mid == cut) return;
        if (mid > cut)
            last = mid - 1;
        else
            first = mid + 1;
    }
}

namespace {

// The one body of ILUT and ILUTP. Without pivoting the permutation is never consulted, so
// ILUT reads its column indices straight.
void IncompleteLU(int n, double* a0, int* ja0, int* ia0, int lfil, double droptol, bool pivoting, double permtol,
                  int mbloc, double* alu0, int* jlu0, int* ju0p, int iwk, double* w0, int* jw0, int* iperm0,
                  int* ierr) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto alu = F(alu0);
    auto jlu = F(jlu0);
    auto ju = F(ju0p);
    auto w = F(w0);
    auto jw = F(jw0);
    auto iperm = F(iperm0);
    // Checked before anything is written.
    if (lfil < 0) {
        *ierr = -4;
        return;
    }
    // Output layout: alu(i) holds the reciprocal of pivot i and jlu(1..n+1) the row pointers; from
    // position n+2 on, each row stores its L multipliers and then, from ju(i), its U entries off
    // the diagonal. ju0 is the next free position and iwk the capacity of alu and jlu.
    int ju0 = n + 2;
    jlu(1) = ju0;
    for (int j = 1; j <= n; ++j) {
        // jw(n+j) is the position in w of the current row's entry in column j, or 0 when absent;
        // every position set during a row is cleared again before the next row starts.
        jw(n + j) = 0;
        if (pivoting) {
            // iperm(1..n) takes a current column position to its input column and iperm(n+1..2n)
            // does the reverse; both start as the identity.
            iperm(j) = j;
            iperm(n + j) = j;
        }
    }
    auto column = [&](int j) { return pivoting ? iperm(n + j) : j; };
    auto original = [&](int j) { return pivoting ? iperm(j) : j; };

    for (int ii = 1; ii <= n; ++ii) {
        const int j1 = ia(ii);
        const int j2 = ia(ii + 1) - 1;
        // tnorm ends as the mean magnitude of the row: entries 3, -1, 2 give 6 / 3 = 2, and U
        // entries at or below droptol * 2 are dropped later. An empty or all-zero row gives sum 0
        // and stops with ierr -5.
        double tnorm = 0.0;
        for (int k = j1; k <= j2; ++k) tnorm += std::fabs(a(k));
        if (tnorm == 0.0) {
            *ierr = -5;
            return;
        }
        // The plain method divides by the count converted to single precision; exact for
        // any row that fits in memory, kept for the same rounding.
        if (pivoting)
            tnorm = tnorm / static_cast<double>(j2 - j1 + 1);
        else
            tnorm = tnorm / static_cast<double>(static_cast<float>(j2 - j1 + 1));

        // Unpack: L part at 1..lenl, the diagonal at ii, the U part after it.
        int lenu = 1;
        int lenl = 0;
        // The diagonal slot is always present, holding 0 if the row has no diagonal entry, and
        // counts as the first U entry.
        jw(ii) = ii;
        w(ii) = 0.0;
        jw(n + ii) = ii;
        for (int j = j1; j <= j2; ++j) {
            const int k = column(ja(j));
            const double t = a(j);
            if (k < ii) {
                ++lenl;
                jw(lenl) = k;
                w(lenl) = t;
                jw(n + k) = lenl;
            } else if (k == ii) {
                w(ii) = t;
            } else {
                ++lenu;
                const int jpos = ii + lenu - 1;
                jw(jpos) = k;
                w(jpos) = t;
                jw(n + k) = jpos;
            }
        }

        // Eliminate the previous rows in increasing column order.
        int len = 0;
        // Fill-in from row jrow lies only in columns after jrow, so taking the smallest remaining
        // column each time eliminates every L entry, fill-in included, exactly once; lenl grows as
        // fill-in arrives and the loop bound follows it.
        for (int jj = 1; jj <= lenl; ++jj) {
            int jrow = jw(jj);
            int k = jj;
            for (int j = jj + 1; j <= lenl; ++j) {
                if (jw(j) < jrow) {
                    jrow = jw(j);
                    k = j;
                }
            }
            // The position pointers jw(n+.) are swapped along with the entries so that they keep
            // pointing at the moved values.
            if (k != jj) {
                const int j = jw(jj);
                jw(jj) = jw(k);
                jw(k) = j;
                jw(n + jrow) = jj;
                jw(n + j) = k;
                std::swap(w(jj), w(k));
            }
            jw(n + jrow) = 0;
            // alu(jrow) is the reciprocal of row jrow's pivot, so fact is the multiplier of row
            // jrow; it is compared with droptol itself, not scaled by tnorm as the U entries are.
            const double fact = w(jj) * alu(jrow);
            if (std::fabs(fact) <= droptol) continue;
            // Subtracts fact times the stored U part of row jrow; an absent column becomes fill-in
            // with value -s, in U at ii+lenu-1 or in L at lenl. More than n entries on either side
            // stops with ierr -1.
            for (int kk = ju(jrow); kk <= jlu(jrow + 1) - 1; ++kk) {
                const double s = fact * alu(kk);
                // U rows are stored with input column numbers until the factorisation ends, so
                // they are mapped to current positions here.
                const int j = column(jlu(kk));
                const int jpos = jw(n + j);
                if (j >= ii) {
                    if (jpos == 0) {
                        ++lenu;
                        if (lenu > n) {
                            *ierr = -1;
                            return;
                        }
                        const int i = ii + lenu - 1;
                        jw(i) = j;
                        jw(n + j) = i;
                        w(i) = -s;
                    } else {
                        w(jpos) -= s;
                    }
                } else {
                    if (jpos == 0) {
                        ++lenl;
                        if (lenl > n) {
                            *ierr = -1;
                            return;
                        }
                        jw(lenl) = j;
                        jw(n + j) = lenl;
                        w(lenl) = -s;
                    } else {
                        w(jpos) -= s;
                    }
                }
            }
            // Kept multipliers go left to right, never over an entry still to be processed.
            ++len;
            w(len) = fact;
            jw(len) = jrow;
        }

        // Only U positions need clearing; each L position was cleared when its entry was
        // eliminated.
        for (int k = 1; k <= lenu; ++k) jw(n + jw(ii + k - 1)) = 0;

        // L part: the lfil largest multipliers.
        lenl = len;
        // At most lfil multipliers survive: QSPLIT moves the len largest to w(1..len). With lfil 0
        // none are stored and ju(ii) equals the row's start.
        len = std::min(lenl, lfil);
        QSPLIT(w0, jw0, &lenl, &len);
        for (int k = 1; k <= len; ++k) {
            if (ju0 > iwk) {
                *ierr = -2;
                return;
            }
            alu(ju0) = w(k);
            jlu(ju0) = original(jw(k));
            ++ju0;
        }
        ju(ii) = ju0;

        // U part: drop small entries, then keep the largest, the diagonal counted.
        len = 0;
        // Entries at or below droptol * tnorm are compacted away; len = min(lenu, lfil) then
        // counts the diagonal, so at most lfil - 1 off-diagonal U entries are kept: lfil 5 with 8
        // survivors gives lenu 9, len 5 and 4 stored entries.
        for (int k = 1; k <= lenu - 1; ++k) {
            if (std::fabs(w(ii + k)) > droptol * tnorm) {
                ++len;
                w(ii + len) = w(ii + k);
                jw(ii + len) = jw(ii + k);
            }
        }
        lenu = len + 1;
        len = std::min(lenu, lfil);
        int offDiagonal = lenu - 1;
        // QSPLIT sees the off-diagonals from w(ii+1) as its own positions 1..lenu-1; when len
        // equals lenu the cut lies past them and nothing is reordered, since all are kept.
        QSPLIT(&w(ii + 1), &jw(ii + 1), &offDiagonal, &len);

        // Among the kept U entries, the largest one whose magnitude times permtol exceeds the
        // current diagonal's, and whose column lies within ii's block, becomes the pivot: with
        // permtol 0.5, a diagonal of 1 is replaced only by an entry above 2.
        if (pivoting) {
            int imax = ii;
            double xmax = std::fabs(w(imax));
            const double xmax0 = xmax;
            // A block size below 1 puts no limit on the pivot's column.
            const int icut = mbloc >= 1 ? ii - 1 + mbloc - ((ii - 1) % mbloc) : n;
            for (int k = ii + 1; k <= ii + len - 1; ++k) {
                const double t = std::fabs(w(k));
                if (t > xmax && t * permtol > xmax0 && jw(k) <= icut) {
                    imax = k;
                    xmax = t;
                }
            }
            // The values trade places while jw(imax) keeps j: once columns ii and j swap in iperm,
            // the old diagonal value belongs to column j. Both halves of iperm are updated so that
            // they stay inverse to each other.
            std::swap(w(ii), w(imax));
            const int j = jw(imax);
            const int i = iperm(ii);
            iperm(ii) = iperm(j);
            iperm(j) = i;
            iperm(n + iperm(ii)) = ii;
            iperm(n + iperm(j)) = j;
        }

        // Room for the len - 1 off-diagonal U entries is checked before any is stored; otherwise
        // ierr -3.
        if (len + ju0 > iwk) {
            *ierr = -3;
            return;
        }
        for (int k = ii + 1; k <= ii + len - 1; ++k) {
            // U entries are stored with input column numbers through original(); the loop after
            // the last row renumbers them.
            jlu(ju0) = original(jw(k));
            alu(ju0) = w(k);
            ++ju0;
        }
        if (w(ii) == 0.0) {
            // A vanished pivot becomes a small multiple of the row's mean magnitude. The
            // plain method's constant is single precision, the pivoting one's double.
            const double small = pivoting ? 1.0e-4 : static_cast<double>(0.0001f);
            w(ii) = (small + droptol) * tnorm;
        }
        // The pivot is stored inverted so that later eliminations and LUSOL multiply instead of
        // dividing.
        alu(ii) = 1.0 / w(ii);
        jlu(ii + 1) = ju0;
    }

    // With pivoting, every stored column index of the factors, and of A itself, is rewritten
    // through iperm(n+.) into the permuted numbering, so A's ja is changed on return.
    if (pivoting) {
        for (int k = jlu(1); k <= jlu(n + 1) - 1; ++k) jlu(k) = iperm(n + jlu(k));
        for (int k = ia(1); k <= ia(n + 1) - 1; ++k) ja(k) = iperm(n + ja(k));
    }
    *ierr = 0;
}

}  // namespace

void ILUT(int* n, double* a, int* ja, int* ia, int* lfil, double* droptol, double* alu, int* jlu, int* ju, int* iwk,
          double* w, int* jw, int* ierr) {
    // No pivoting: the permutation array is never touched and the block size has no effect.
    IncompleteLU(*n, a, ja, ia, *lfil, *droptol, false, 0.0, 1, alu, jlu, ju, *iwk, w, jw, nullptr, ierr);
}

void ILUTP(int* n, double* a, int* ja, int* ia, int* lfil, double* droptol, double* permtol, int* mbloc, double* alu,
           int* jlu, int* ju, int* iwk, double* w, int* jw, int* iperm, int* ierr) {
    // iperm must hold 2n entries; the column indices of A come back in the permuted numbering.
    IncompleteLU(*n, a, ja, ia, *lfil, *droptol, true, *permtol, *mbloc, alu, jlu, ju, *iwk, w, jw, iperm, ierr);
}

// Solves L U x = y with ILUT or ILUTP factors: forward substitution with the unit lower part at
// jlu(i)..ju(i)-1, then backward substitution with the upper part at ju(i)..jlu(i+1)-1,
// multiplying by the stored reciprocal pivot alu(i).
void LUSOL(int* n, double* y0, double* x0, double* alu0, int* jlu0, int* ju0) {
    auto y = F(y0);
    auto x = F(x0);
    auto alu = F(alu0);
    auto jlu = F(jlu0);
    auto ju = F(ju0);
    const int nn = *n;
    for (int i = 1; i <= nn; ++i) {
        double xi = y(i);
        // Only rows before i are read, all already computed; y(i) is read before x(i) is written,
        // so y and x may be the same array.
        for (int k = jlu(i); k <= ju(i) - 1; ++k) xi -= alu(k) * x(jlu(k));
        x(i) = xi;
    }
    for (int i = nn; i >= 1; --i) {
        double xi = x(i);
        for (int k = ju(i); k <= jlu(i + 1) - 1; ++k) xi -= alu(k) * x(jlu(k));
        x(i) = alu(i) * xi;
    }
}

// C = A + B for any column order: A's entries are copied, iw(col) records where each column
// landed, and B's entries either add into that place or are appended, so rows keep A's order
// followed by B's new columns. job 0 builds the pattern only; passing nzmax stops with ierr set to
// the row being built.
void APLB(int* nrow, int* ncol, int* job, double* a0, int* ja0, int* ia0, double* b0, int* jb0, int* ib0, double* c0,
          int* jc0, int* ic0, int* nzmax, int* iw0, int* ierr) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto b = F(b0);
    auto jb = F(jb0);
    auto ib = F(ib0);
    auto c = F(c0);
    auto jc = F(jc0);
    auto ic = F(ic0);
    auto iw = F(iw0);
    const bool values = *job != 0;
    *ierr = 0;
    int len = 0;
    ic(1) = 1;
    // iw needs ncol entries and is reset after each row, so it is all zero again after a complete
    // run.
    for (int j = 1; j <= *ncol; ++j) iw(j) = 0;
    for (int ii = 1; ii <= *nrow; ++ii) {
        for (int ka = ia(ii); ka <= ia(ii + 1) - 1; ++ka) {
            ++len;
            const int jcol = ja(ka);
            if (len > *nzmax) {
                *ierr = ii;
                return;
            }
            jc(len) = jcol;
            if (values) c(len) = a(ka);
            iw(jcol) = len;
        }
        for (int kb = ib(ii); kb <= ib(ii + 1) - 1; ++kb) {
            const int jcol = jb(kb);
            const int jpos = iw(jcol);
            if (jpos == 0) {
                ++len;
                if (len > *nzmax) {
                    *ierr = ii;
                    return;
                }
                jc(len) = jcol;
                if (values) c(len) = b(kb);
                iw(jcol) = len;
            } else if (values) {
                c(jpos) += b(kb);
            }
        }
        for (int k = ic(ii); k <= len; ++k) iw(jc(k)) = 0;
        ic(ii + 1) = len + 1;
    }
}

namespace {

// Merges two rows with sorted column indices: C = A + s B, with s applied only when
// scaled (so that A + B adds b unmultiplied).
void MergeRows(int nrow, int ncol, bool values, bool scaled, double s, double* a0, int* ja0, int* ia0, double* b0,
               int* jb0, int* ib0, double* c0, int* jc0, int* ic0, int nzmax, int* ierr) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto b = F(b0);
    auto jb = F(jb0);
    auto ib = F(ib0);
    auto c = F(c0);
    auto jc = F(jc0);
    auto ic = F(ic0);
    *ierr = 0;
    int kc = 1;
    ic(1) = kc;
    for (int i = 1; i <= nrow; ++i) {
        int ka = ia(i);
        int kb = ib(i);
        const int kamax = ia(i + 1) - 1;
        const int kbmax = ib(i + 1) - 1;
        // Columns must be increasing in both rows; an exhausted row reports ncol + 1, larger than
        // any real column, so the other row drains. Equal columns merge: row A with columns 1, 4
        // and row B with 2, 4 give 1, 2, 4.
        while (ka <= kamax || kb <= kbmax) {
            const int j1 = ka <= kamax ? ja(ka) : ncol + 1;
            const int j2 = kb <= kbmax ? jb(kb) : ncol + 1;
            // nzmax is checked before every write, so ierr = i means row i did not fit and c holds
            // only the rows before it.
            if (kc > nzmax) {
                *ierr = i;
                return;
            }
            if (j1 == j2) {
                if (values) c(kc) = scaled ? a(ka) + s * b(kb) : a(ka) + b(kb);
                jc(kc) = j1;
                ++ka;
                ++kb;
            } else if (j1 < j2) {
                if (values) c(kc) = a(ka);
                jc(kc) = j1;
                ++ka;
            } else {
                if (values) c(kc) = scaled ? s * b(kb) : b(kb);
                jc(kc) = j2;
                ++kb;
            }
            ++kc;
        }
        ic(i + 1) = kc;
    }
}

}  // namespace

void APLB1(int* nrow, int* ncol, int* job, double* a, int* ja, int* ia, double* b, int* jb, int* ib, double* c,
           int* jc, int* ic, int* nzmax, int* ierr) {
    // job 0 merges the patterns only.
    MergeRows(*nrow, *ncol, *job != 0, false, 1.0, a, ja, ia, b, jb, ib, c, jc, ic, *nzmax, ierr);
}

void APLSB1(int* nrow, int* ncol, double* a, int* ja, int* ia, double* s, double* b, int* jb, int* ib, double* c,
            int* jc, int* ic, int* nzmax, int* ierr) {
    // Values are always computed, with b multiplied by s.
    MergeRows(*nrow, *ncol, true, true, *s, a, ja, ia, b, jb, ib, c, jc, ic, *nzmax, ierr);
}

namespace {

// The pattern is copied only where the output does not share the input arrays, which allows
// scaling in place.
void CopyPattern(int nrow, int* ja0, int* ia0, int* jb0, int* ib0) {
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto jb = F(jb0);
    auto ib = F(ib0);
    if (ib0 != ia0)
        for (int i = 1; i <= nrow + 1; ++i) ib(i) = ia(i);
    if (jb0 != ja0)
        for (int k = ia(1); k <= ia(nrow + 1) - 1; ++k) jb(k) = ja(k);
}

}  // namespace

// B = D A: row ii is multiplied by diag(ii). Values are written first and job 0 stops there,
// leaving jb and ib untouched for a caller that reuses A's pattern.
void DIAMUA(int* nrow, int* job, double* a0, int* ja, int* ia0, double* diag0, double* b0, int* jb, int* ib) {
    auto a = F(a0);
    auto ia = F(ia0);
    auto diag = F(diag0);
    auto b = F(b0);
    for (int ii = 1; ii <= *nrow; ++ii) {
        const double scal = diag(ii);
        for (int k = ia(ii); k <= ia(ii + 1) - 1; ++k) b(k) = a(k) * scal;
    }
    if (*job == 0) return;
    CopyPattern(*nrow, ja, ia0, jb, ib);
}

// B = A D: each entry is multiplied by diag of its column; job as in DIAMUA.
void AMUDIA(int* nrow, int* job, double* a0, int* ja0, int* ia0, double* diag0, double* b0, int* jb, int* ib) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto diag = F(diag0);
    auto b = F(b0);
    for (int ii = 1; ii <= *nrow; ++ii)
        for (int k = ia(ii); k <= ia(ii + 1) - 1; ++k) b(k) = a(k) * diag(ja(k));
    if (*job == 0) return;
    CopyPattern(*nrow, ja0, ia0, jb, ib);
}

// y = A x for n rows; y must not share storage with x, since y(i) is written before later rows
// read x.
void AMUX(int* n, double* x0, double* y0, double* a0, int* ja0, int* ia0) {
    auto x = F(x0);
    auto y = F(y0);
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    for (int i = 1; i <= *n; ++i) {
        double t = 0.0;
        for (int k = ia(i); k <= ia(i + 1) - 1; ++k) t += a(k) * x(ja(k));
        y(i) = t;
    }
}

// Dense copy in column-major order with leading dimension ndns. The whole nrow by ncol block is
// zeroed first; a column index above ncol stops with ierr = its row, the rows before it already
// copied.
void CSRDNS(int* nrow, int* ncol, double* a0, int* ja0, int* ia0, double* dns0, int* ndns, int* ierr) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    const long ld = *ndns;
    auto dns = [&](int i, int j) -> double& { return dns0[(i - 1) + (j - 1) * ld]; };
    *ierr = 0;
    for (int i = 1; i <= *nrow; ++i)
        for (int j = 1; j <= *ncol; ++j) dns(i, j) = 0.0;
    for (int i = 1; i <= *nrow; ++i) {
        for (int k = ia(i); k <= ia(i + 1) - 1; ++k) {
            const int j = ja(k);
            if (j > *ncol) {
                *ierr = i;
                return;
            }
            dns(i, j) = a(k);
        }
    }
}

// Counting sort on rows: iao first counts, then holds each row's next free slot, then is shifted
// back to row pointers. Rows 2, 1, 2 give counts 1, 2, starts 1, 2, 4 and final pointers 1, 2, 4.
// Entries keep their input order within a row, and repeated positions stay separate.
void COOCSR(int* nrow, int* nnz, double* a0, int* ir0, int* jc0, double* ao0, int* jao0, int* iao0) {
    auto a = F(a0);
    auto ir = F(ir0);
    auto jc = F(jc0);
    auto ao = F(ao0);
    auto jao = F(jao0);
    auto iao = F(iao0);
    const int rows = *nrow;
    for (int k = 1; k <= rows + 1; ++k) iao(k) = 0;
    for (int k = 1; k <= *nnz; ++k) ++iao(ir(k));
    int k = 1;
    for (int j = 1; j <= rows + 1; ++j) {
        const int k0 = iao(j);
        iao(j) = k;
        k += k0;
    }
    for (int kk = 1; kk <= *nnz; ++kk) {
        const int i = ir(kk);
        const int iad = iao(i);
        ao(iad) = a(kk);
        jao(iad) = jc(kk);
        iao(i) = iad + 1;
    }
    for (int j = rows; j >= 1; --j) iao(j + 1) = iao(j);
    iao(1) = 1;
}

// In place: iwk(i) becomes the first slot of row i (counts at iwk(row+1), then prefix sums), and
// entries are moved along permutation cycles without a second copy. job 1 moves values too; any
// other job leaves a alone.
void COICSR(int* n, int* nnz, int* job, double* a0, int* ja0, int* ia0, int* iwk0) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto iwk = F(iwk0);
    const bool values = *job == 1;
    const int rows = *n;
    const int count = *nnz;
    for (int i = 1; i <= rows + 1; ++i) iwk(i) = 0;
    for (int k = 1; k <= count; ++k) ++iwk(ia(k) + 1);
    iwk(1) = 1;
    for (int i = 2; i <= rows; ++i) iwk(i) += iwk(i - 1);

    // Each entry is moved to its place, and the one it displaces is chased next, until a
    // cycle closes; visited places are marked by a negative row.
    int init = 1;
    int k = 0;
    while (count > 0) {
        double t = values ? a(init) : 0.0;
        int i = ia(init);
        int j = ja(init);
        ia(init) = -1;
        bool restart = false;
        while (!restart) {
            ++k;
            const int ipos = iwk(i);
            const double tnext = values ? a(ipos) : 0.0;
            const int inext = ia(ipos);
            const int jnext = ja(ipos);
            if (values) a(ipos) = t;
            ja(ipos) = j;
            iwk(i) = ipos + 1;
            // Landing on a slot marked -1 closes the cycle, and the search resumes at the next
            // unmarked start; k counts placed entries, so the walk also stops once all count are
            // placed.
            if (ia(ipos) < 0) {
                restart = true;
            } else {
                t = tnext;
                i = inext;
                j = jnext;
                ia(ipos) = -1;
                if (k >= count) break;
            }
        }
        if (!restart) break;
        do {
            ++init;
        } while (init <= count && ia(init) < 0);
        if (init > count) break;
    }
    // Each iwk(i) now points one past row i, where row i+1 begins.
    for (int i = 1; i <= rows; ++i) ia(i + 1) = iwk(i);
    ia(1) = 1;
}

void CSRCOO(int* nrow, int* job, int* nzmax, double* a0, int* ja0, int* ia0, int* nnz, double* ao0, int* ir0,
            int* jc0, int* ierr) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto ao = F(ao0);
    auto ir = F(ir0);
    auto jc = F(jc0);
    *ierr = 0;
    *nnz = ia(*nrow + 1) - 1;
    // A result longer than nzmax gives ierr 1 with nothing written.
    if (*nnz > *nzmax) {
        *ierr = 1;
        return;
    }
    // Job 1 gives rows only, 2 adds the columns, anything else everything.
    if (*job != 1 && *job != 2)
        for (int k = 1; k <= *nnz; ++k) ao(k) = a(k);
    if (*job != 1)
        for (int k = 1; k <= *nnz; ++k) jc(k) = ja(k);
    // Row indices are filled from the last row backwards, each of a row's positions taking its
    // number.
    for (int i = *nrow; i >= 1; --i) {
        const int k1 = ia(i + 1) - 1;
        const int k2 = ia(i);
        for (int k = k1; k >= k2; --k) ir(k) = i;
    }
}

// Transpose by counting sort on columns: each of the ncol output rows lists its original rows in
// increasing order, and entries and pointers start at ipos rather than 1 so the result can sit
// inside a larger array. job 1 moves values, any other job only the pattern.
void CSRCSC2(int* n, int* ncol, int* job, int* ipos, double* a0, int* ja0, int* ia0, double* ao0, int* jao0,
             int* iao0) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto ao = F(ao0);
    auto jao = F(jao0);
    auto iao = F(iao0);
    const int rows = *n;
    const int cols = *ncol;
    for (int i = 1; i <= cols + 1; ++i) iao(i) = 0;
    for (int i = 1; i <= rows; ++i)
        for (int k = ia(i); k <= ia(i + 1) - 1; ++k) ++iao(ja(k) + 1);
    iao(1) = *ipos;
    for (int i = 1; i <= cols; ++i) iao(i + 1) += iao(i);
    for (int i = 1; i <= rows; ++i) {
        for (int k = ia(i); k <= ia(i + 1) - 1; ++k) {
            const int j = ja(k);
            const int next = iao(j);
            if (*job == 1) ao(next) = a(k);
            jao(next) = i;
            iao(j) = next + 1;
        }
    }
    // The pointers were advanced while placing; shifting them one place restores the starts.
    for (int i = cols; i >= 1; --i) iao(i + 1) = iao(i);
    iao(1) = *ipos;
}

void CSRCSC(int* n, int* job, int* ipos, double* a, int* ja, int* ia, double* ao, int* jao, int* iao) {
    CSRCSC2(n, n, job, ipos, a, ja, ia, ao, jao, iao);
}

// Row ii of A becomes row perm(ii) of the output; the new row lengths are gathered at
// iao(perm(j)+1) before the prefix sums. Input and output must be distinct; job 1 moves values.
void RPERM(int* nrow, double* a0, int* ja0, int* ia0, double* ao0, int* jao0, int* iao0, int* perm0, int* job) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto ao = F(ao0);
    auto jao = F(jao0);
    auto iao = F(iao0);
    auto perm = F(perm0);
    const bool values = *job == 1;
    const int rows = *nrow;
    for (int j = 1; j <= rows; ++j) iao(perm(j) + 1) = ia(j + 1) - ia(j);
    iao(1) = 1;
    for (int j = 1; j <= rows; ++j) iao(j + 1) += iao(j);
    for (int ii = 1; ii <= rows; ++ii) {
        int ko = iao(perm(ii));
        for (int k = ia(ii); k <= ia(ii + 1) - 1; ++k) {
            jao(ko) = ja(k);
            if (values) ao(ko) = a(k);
            ++ko;
        }
    }
}

// Column j becomes perm(j) without re-sorting within rows. job 1 also copies ia and the values;
// otherwise only jao is written, which lets DPERM call it in place.
void CPERM(int* nrow, double* a0, int* ja0, int* ia0, double* ao0, int* jao0, int* iao0, int* perm0, int* job) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto ao = F(ao0);
    auto jao = F(jao0);
    auto iao = F(iao0);
    auto perm = F(perm0);
    const int nnz = ia(*nrow + 1) - 1;
    for (int k = 1; k <= nnz; ++k) jao(k) = perm(ja(k));
    if (*job != 1) return;
    for (int i = 1; i <= *nrow + 1; ++i) iao(i) = ia(i);
    for (int k = 1; k <= nnz; ++k) ao(k) = a(k);
}

void DPERM(int* nrow, double* a, int* ja, int* ia, double* ao, int* jao, int* iao, int* perm, int* qperm, int* job) {
    // The row permutation cannot run in place: an output that shares arrays with the input
    // is built from a copy of the input.
    std::vector<double> aCopy;
    std::vector<int> jaCopy, iaCopy;
    if (ao == a || jao == ja || iao == ia) {
        // ia[*nrow] is ia(nrow+1) in raw indexing, one past the last entry.
        const int nnz = ia[*nrow] - 1;
        iaCopy.assign(ia, ia + *nrow + 1);
        jaCopy.assign(ja, ja + nnz);
        if (*job % 2 != 0) aCopy.assign(a, a + nnz);
        ia = iaCopy.data();
        ja = jaCopy.data();
        if (!aCopy.empty()) a = aCopy.data();
    }
    // An odd job moves values; job 1 or 2 applies perm to the columns too, a larger job uses
    // qperm.
    int locjob = *job % 2;
    RPERM(nrow, a, ja, ia, ao, jao, iao, perm, &locjob);
    locjob = 0;
    CPERM(nrow, ao, jao, iao, ao, jao, iao, *job <= 2 ? perm : qperm, &locjob);
}

namespace {

// Permutes x in place along the cycles of perm, marking visited positions by a negative
// perm entry and restoring perm at the end.
template <class T>
void VectorPermute(int n, T* x0, int* perm0) {
    if (n <= 0) return;
    auto x = F(x0);
    auto perm = F(perm0);
    int init = 1;
    T tmp = x(init);
    int ii = perm(init);
    perm(init) = -perm(init);
    int k = 0;
    for (;;) {
        ++k;
        // x(j) moves to x(perm(j)): with perm 2, 3, 1 and x = a, b, c, x becomes c, a, b.
        const T tmp1 = x(ii);
        x(ii) = tmp;
        const int next = perm(ii);
        // A negative entry here means ii started this cycle, so the cycle is closed; the next
        // unmarked start opens another, and none left ends the work.
        if (next < 0) {
            do {
                ++init;
            } while (init <= n && perm(init) < 0);
            if (init > n) break;
            tmp = x(init);
            ii = perm(init);
            perm(init) = -perm(init);
            continue;
        }
        if (k > n) break;
        tmp = tmp1;
        perm(ii) = -perm(ii);
        ii = next;
    }
    // Every entry was negated exactly once, so this restores perm.
    for (int j = 1; j <= n; ++j) perm(j) = -perm(j);
}

}  // namespace

void DVPERM(int* n, double* x, int* perm) { VectorPermute(*n, x, perm); }

void IVPERM(int* n, int* ix, int* perm) { VectorPermute(*n, ix, perm); }

// idiag(i) is the position of row i's diagonal entry in a and ja, 0 if the row has none; with
// repeated diagonal entries the last one counts.
void DIAPOS(int* n, int* ja0, int* ia0, int* idiag0) {
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto idiag = F(idiag0);
    for (int i = 1; i <= *n; ++i) idiag(i) = 0;
    for (int i = 1; i <= *n; ++i)
        for (int k = ia(i); k <= ia(i + 1) - 1; ++k)
            if (ja(k) == i) idiag(i) = k;
}

void APLSCA(int* nrow, double* a0, int* ja0, int* ia0, double* scal, int* iw0) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto iw = F(iw0);
    const int rows = *nrow;
    DIAPOS(nrow, ja0, ia0, iw0);
    int icount = 0;
    for (int j = 1; j <= rows; ++j) {
        if (iw(j) == 0)
            ++icount;
        else
            a(iw(j)) += *scal;
    }
    if (icount == 0) return;
    // Rows are moved back from the end, the missing diagonal entries slotted in where the
    // column order (if any) wants them.
    int ko = ia(rows + 1) + icount;
    for (int ii = rows; ii >= 1; --ii) {
        const int k1 = ia(ii);
        const int k2 = ia(ii + 1) - 1;
        ia(ii + 1) = ko;
        bool test = iw(ii) == 0;
        for (int k = k2; k >= k1; --k) {
            const int j = ja(k);
            if (test && j < ii) {
                test = false;
                --ko;
                a(ko) = *scal;
                ja(ko) = ii;
                iw(ii) = ko;
            }
            --ko;
            a(ko) = a(k);
            ja(ko) = j;
        }
        if (test) {
            --ko;
            a(ko) = *scal;
            ja(ko) = ii;
            iw(ii) = ko;
        }
    }
    ia(1) = ko;
}

// ml becomes the largest i - j and mu the largest j - i over all entries, so an entry (3,1) makes
// ml at least 2. Both keep their start of -n only for a matrix without entries; the values are not
// read.
void GETBWD(int* n, double*, int* ja0, int* ia0, int* ml, int* mu) {
    auto ja = F(ja0);
    auto ia = F(ia0);
    *ml = -*n;
    *mu = -*n;
    for (int i = 1; i <= *n; ++i) {
        for (int k = ia(i); k <= ia(i + 1) - 1; ++k) {
            const int ldist = i - ja(k);
            *ml = std::max(*ml, ldist);
            *mu = std::max(*mu, -ldist);
        }
    }
}

// Band storage: column j of abd holds column j of A, entry (i,j) at row i - j + lowd - ml. With ml
// = mu = 1 and lowd 3: (i,i+1) lands on row 1, the diagonal on row 2, (i+1,i) on row 3. job 1
// measures the bandwidths first; lowd 0 takes the band's height.
void CSRBND(int* n, double* a0, int* ja0, int* ia0, int* job, double* abd0, int* nabd, int* lowd, int* ml, int* mu,
            int* ierr) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    const long ld = *nabd;
    auto abd = [&](int i, int j) -> double& { return abd0[(i - 1) + (j - 1) * ld]; };
    *ierr = 0;
    if (*job == 1) GETBWD(n, a0, ja0, ia0, ml, mu);
    const int m = *ml + *mu + 1;
    if (*lowd == 0) *lowd = m;
    // -2 when the band needs more rows than lowd; -1, checked last and so taking precedence, when
    // lowd lies outside 0..nabd.
    if (m > *lowd) *ierr = -2;
    if (*lowd > *nabd || *lowd < 0) *ierr = -1;
    if (*ierr < 0) return;
    // An entry outside the stated band would land outside abd: refused before anything is
    // written.
    for (int i = 1; i <= *n; ++i) {
        for (int k = ia(i); k <= ia(i + 1) - 1; ++k) {
            const int d = i - ja(k);
            if (d > *ml || -d > *mu) {
                *ierr = -3;
                return;
            }
        }
    }
    // Only band rows lowd - m + 1..lowd are zeroed; other rows of abd keep their contents.
    for (int i = 1; i <= m; ++i) {
        const int ii = *lowd - i + 1;
        for (int j = 1; j <= *n; ++j) abd(ii, j) = 0.0;
    }
    const int mdiag = *lowd - *ml;
    for (int i = 1; i <= *n; ++i) {
        for (int k = ia(i); k <= ia(i + 1) - 1; ++k) {
            const int j = ja(k);
            abd(i - j + mdiag, j) = a(k);
        }
    }
}

// Counts entries per diagonal: offset j - i, from -(n-1) to n-1, is tallied at ind(n + j - i), so
// the main diagonal is ind(n); idiag gets the number of diagonals holding entries.
void INFDIA(int* n, int* ja0, int* ia0, int* ind0, int* idiag) {
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto ind = F(ind0);
    const int nn = *n;
    const int n2 = nn + nn - 1;
    for (int i = 1; i <= n2; ++i) ind(i) = 0;
    for (int i = 1; i <= nn; ++i)
        for (int k = ia(i); k <= ia(i + 1) - 1; ++k) ++ind(nn + ja(k) - i);
    *idiag = 0;
    for (int k = 1; k <= n2; ++k)
        if (ind(k) != 0) ++*idiag;
}

// Column l of diag holds diagonal ioff(l), entry (i, i + ioff(l)) in row i. The tens digit of job
// asks to choose up to idiag diagonals, fullest first, ties to the lower offset; otherwise idiag
// and ioff come from the caller. The units digit asks for the leftover entries in ao, jao, iao.
void CSRDIA(int* n, int* idiag, int* job, double* a0, int* ja0, int* ia0, int* ndiag, double* diag0, int* ioff0,
            double* ao0, int* jao0, int* iao0, int* ind0) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto ioff = F(ioff0);
    auto ao = F(ao0);
    auto jao = F(jao0);
    auto iao = F(iao0);
    auto ind = F(ind0);
    const long ld = *ndiag;
    auto diag = [&](int i, int j) -> double& { return diag0[(i - 1) + (j - 1) * ld]; };
    const int nn = *n;
    const int job1 = *job / 10;
    const int job2 = *job - job1 * 10;
    if (job1 != 0) {
        const int n2 = nn + nn - 1;
        int count = 0;
        INFDIA(n, ja0, ia0, ind0, &count);
        // The fullest diagonals first; a chosen one is marked by negating its count.
        int ii = 0;
        for (;;) {
            ++ii;
            int jmax = 0;
            int i = 0;
            for (int k = 1; k <= n2; ++k) {
                const int j = ind(k);
                if (j <= jmax) continue;
                i = k;
                jmax = j;
            }
            if (jmax <= 0) {
                --ii;
                break;
            }
            ioff(ii) = i - nn;
            ind(i) = -jmax;
            // Stops at the requested count or when no diagonal with entries remains; idiag then
            // reports how many were taken.
            if (ii >= *idiag) break;
        }
        *idiag = ii;
    }
    for (int j = 1; j <= *idiag; ++j)
        for (int i = 1; i <= nn; ++i) diag(i, j) = 0.0;
    int ko = 1;
    for (int i = 1; i <= nn; ++i) {
        for (int k = ia(i); k <= ia(i + 1) - 1; ++k) {
            const int j = ja(k);
            bool onDiagonal = false;
            for (int l = 1; l <= *idiag; ++l) {
                if (j - i != ioff(l)) continue;
                diag(i, l) = a(k);
                onDiagonal = true;
                break;
            }
            if (onDiagonal || job2 == 0) continue;
            ao(ko) = a(k);
            jao(ko) = j;
            ++ko;
        }
        // ind serves twice: the diagonal counts, then the row pointers of the leftover entries.
        if (job2 != 0) ind(i + 1) = ko;
    }
    if (job2 == 0) return;
    iao(1) = 1;
    for (int i = 2; i <= nn + 1; ++i) iao(i) = ind(i);
}

// diag(ii) gets the norm of row ii: nrm 0 the largest magnitude, 1 the sum of magnitudes, 2 the
// Euclidean norm; an empty row gives 0. Column indices are not read.
void RNRMS(int* nrow, int* nrm, double* a0, int*, int* ia0, double* diag0) {
    auto a = F(a0);
    auto ia = F(ia0);
    auto diag = F(diag0);
    for (int ii = 1; ii <= *nrow; ++ii) {
        double scal = 0.0;
        const int k1 = ia(ii);
        const int k2 = ia(ii + 1) - 1;
        if (*nrm == 0) {
            for (int k = k1; k <= k2; ++k) scal = std::max(scal, std::fabs(a(k)));
        } else if (*nrm == 1) {
            for (int k = k1; k <= k2; ++k) scal += std::fabs(a(k));
        } else {
            for (int k = k1; k <= k2; ++k) scal += a(k) * a(k);
        }
        if (*nrm == 2) scal = std::sqrt(scal);
        diag(ii) = scal;
    }
}

// Divides each row by its norm: diag ends holding the reciprocals, and B = diag A through DIAMUA.
// A zero norm stops with ierr = that row, before B is written and with diag inverted only for the
// rows before it.
void ROSCAL(int* nrow, int* job, int* nrm, double* a, int* ja, int* ia, double* diag0, double* b, int* jb, int* ib,
            int* ierr) {
    auto diag = F(diag0);
    RNRMS(nrow, nrm, a, ja, ia, diag0);
    *ierr = 0;
    for (int j = 1; j <= *nrow; ++j) {
        if (diag(j) == 0.0) {
            *ierr = j;
            return;
        }
        diag(j) = 1.0 / diag(j);
    }
    DIAMUA(nrow, job, a, ja, ia, diag0, b, jb, ib);
}

// Neighbours of riord(istart+1..iend) whose mask equals maskval are appended after iend and set to
// 0 so that none is added twice; on return istart+1..iend brackets the new level, empty when the
// two are equal.
void ADD_LVST(int* istart, int* iend, int*, int* riord0, int* ja0, int* ia0, int* mask0, int* maskval) {
    auto riord = F(riord0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto mask = F(mask0);
    int nod = *iend;
    for (int ir = *istart + 1; ir <= *iend; ++ir) {
        const int i = riord(ir);
        for (int k = ia(i); k <= ia(i + 1) - 1; ++k) {
            const int j = ja(k);
            if (mask(j) == *maskval) {
                ++nod;
                mask(j) = 0;
                riord(nod) = j;
            }
        }
    }
    *istart = *iend;
    *iend = nod;
}

// Level sets from the nfirst nodes already at riord(1..nfirst): levels(l) is where level l starts
// in riord, and levels(nlev+1) is one past the end. Only nodes whose mask equals maskval are
// visited; they are set to 0 during the search and back to maskval at the end.
void BFS(int* n, int* ja, int* ia, int* nfirst, int* iperm0, int* mask0, int* maskval, int* riord0, int* levels0,
         int* nlev) {
    auto iperm = F(iperm0);
    auto mask = F(mask0);
    auto riord = F(riord0);
    auto levels = F(levels0);
    const bool permut = iperm(1) != 0;
    *nlev = 0;
    int istart = 0;
    int iend = *nfirst;
    for (int j = 1; j <= *nfirst; ++j) mask(riord(j)) = 0;
    int ii = 0;
    for (;;) {
        do {
            ++*nlev;
            levels(*nlev) = istart + 1;
            ADD_LVST(&istart, &iend, nlev, riord0, ja, ia, mask0, maskval);
        } while (istart < iend);
        // The next component starts at the next node not yet visited.
        int nod = 0;
        // Unvisited nodes are looked for in natural order, or in iperm's order when iperm(1) is
        // nonzero; the node found opens a further level.
        while (++ii <= *n) {
            nod = permut ? iperm(ii) : ii;
            if (mask(nod) == *maskval) break;
        }
        if (ii > *n) break;
        istart = iend;
        ++iend;
        riord(iend) = nod;
        mask(nod) = 0;
    }
    levels(*nlev + 1) = iend + 1;
    for (int j = 1; j <= iend; ++j) mask(riord(j)) = *maskval;
}

// Cuts the nodes, in level order, into consecutive stripes aiming at ip of them: map lists the
// nodes and mapptr(d) is where stripe d starts. The target size is recomputed after each cut: 10
// nodes and ip 3 give (10-1)/3+1 = 4, then (10-5)/2+1 = 3, then 3.
void STRIPES(int* nlev, int* riord0, int* levels0, int* ip, int* map0, int* mapptr0, int* ndom) {
    auto riord = F(riord0);
    auto levels = F(levels0);
    auto map = F(map0);
    auto mapptr = F(mapptr0);
    *ndom = 1;
    int ib = 1;
    const int nsiz = levels(*nlev + 1) - levels(1);
    int psiz = (nsiz - ib) / std::max(1, *ip - *ndom + 1) + 1;
    mapptr(*ndom) = ib;
    int ktr = 0;
    for (int ilev = 1; ilev <= *nlev; ++ilev) {
        for (int k = levels(ilev); k <= levels(ilev + 1) - 1; ++k) {
            map(ib) = riord(k);
            ++ib;
            ++ktr;
            if (ktr >= psiz || k >= nsiz) {
                ++*ndom;
                mapptr(*ndom) = ib;
                psiz = (nsiz - ib) / std::max(1, *ip - *ndom + 1) + 1;
                ktr = 0;
            }
        }
    }
    // The cut after the final node opened a stripe with no nodes, which is not counted.
    --*ndom;
}

// Counts the neighbours of nod whose mask equals maskval.
int MASKDEG(int* ja0, int* ia0, int* nod, int* mask0, int* maskval) {
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto mask = F(mask0);
    int deg = 0;
    for (int k = ia(*nod); k <= ia(*nod + 1) - 1; ++k)
        if (mask(ja(k)) == *maskval) ++deg;
    return deg;
}

// Searches breadth-first from init, then again from the least masked-degree node of the deepest
// level, as long as the number of levels grows. On return init is the start of the last search,
// and riord, levels and nlev describe that search.
void PERPHN(int* n, int* ja, int* ia, int* init, int* mask, int* maskval, int* nlev, int* riord0, int* levels0) {
    auto riord = F(riord0);
    auto levels = F(levels0);
    int nlevp = 0;
    for (;;) {
        riord(1) = *init;
        int nfirst = 1;
        // iperm(1) = 0 makes BFS look for unvisited nodes in natural order.
        int iperm[1] = {0};
        BFS(n, ja, ia, &nfirst, iperm, mask, maskval, riord0, levels0, nlev);
        if (*nlev <= nlevp) return;
        // Restart from the node of least masked degree in the last level.
        int mindeg = *n + 1;
        for (int j = levels(*nlev); j <= levels(*nlev + 1) - 1; ++j) {
            int nod = riord(j);
            const int deg = MASKDEG(ja, ia, &nod, mask, maskval);
            if (deg < mindeg) {
                *init = nod;
                mindeg = deg;
            }
        }
        nlevp = *nlev;
    }
}

// Two-level striping: a breadth-first traversal from riord(1..nfirst) is cut into ip1 stripes;
// unless ip2 is 1, each stripe is cut again into pieces by a traversal from a pseudo-peripheral
// node inside it. map and mapptr hold the final pieces and ndom their count.
void DBLSTR(int* n, int* ja, int* ia, int* ip1, int* ip2, int* nfirst, int* riord, int* ndom, int* map0,
            int* mapptr0, int* mask0, int* levels, int* iwk0) {
    auto map = F(map0);
    auto mapptr = F(mapptr0);
    auto mask = F(mask0);
    auto iwk = F(iwk0);
    int maskval = 1;
    for (int j = 1; j <= *n; ++j) mask(j) = maskval;
    iwk(1) = 0;
    int nlev = 0;
    BFS(n, ja, ia, nfirst, iwk0, mask0, &maskval, riord, levels, &nlev);
    STRIPES(&nlev, riord, levels, ip1, map0, mapptr0, ndom);
    if (*ip2 == 1) return;

    // The first stripes, packed into iwk, are each cut again; mask holds the stripe of each
    // node so that the second traversals stay inside it.
    const int ndp1 = *ndom + 1;
    for (int j = 1; j <= *ndom + 1; ++j) iwk(j) = ndp1 + mapptr(j);
    for (int j = 1; j <= mapptr(*ndom + 1) - 1; ++j) iwk(ndp1 + j) = map(j);
    for (int idom = 1; idom <= *ndom; ++idom) {
        const int j = iwk(idom);
        const int numnod = iwk(idom + 1) - iwk(idom);
        if (numnod > 1)
            for (int k = j; k <= iwk(idom + 1) - 1; ++k) mask(iwk(k)) = idom;
    }
    int jdom = 1;
    mapptr(jdom) = 1;
    for (int idom = 1; idom <= *ndom; ++idom) {
        maskval = idom;
        int numnod = iwk(idom + 1) - iwk(idom);
        // init is the first node of stripe idom; STRIPES writes its pieces from map(nextdom) with
        // pointers counted from 1, and the lines after shift them to positions in map.
        int init = iwk(iwk(idom));
        const int nextdom = mapptr(jdom);
        PERPHN(&numnod, ja, ia, &init, mask0, &maskval, &nlev, riord, levels);
        int kdom = 0;
        STRIPES(&nlev, riord, levels, ip2, &map(nextdom), &mapptr(jdom), &kdom);
        mapptr(jdom) = nextdom;
        for (int j = jdom; j <= jdom + kdom - 1; ++j) mapptr(j + 1) = nextdom + mapptr(j + 1) - 1;
        jdom += kdom;
    }
    *ndom = jdom - 1;
}

// Reverses riord(1..n) in place, turning a breadth-first order into its reverse.
void RVERSP(int* n, int* riord0) {
    auto riord = F(riord0);
    const int nn = *n;
    for (int j = 1; j <= nn / 2; ++j) std::swap(riord(j), riord(nn - j + 1));
}

// Copies A into B at the same positions, including a starting offset ia(1) other than 1.
void ATOB(int* n, double* a0, int* ja0, int* ia0, double* b0, int* jb0, int* ib0) {
    auto a = F(a0);
    auto ja = F(ja0);
    auto ia = F(ia0);
    auto b = F(b0);
    auto jb = F(jb0);
    auto ib = F(ib0);
    for (int i = 1; i <= *n + 1; ++i) ib(i) = ia(i);
    for (int k = ia(1); k <= ia(*n + 1) - 1; ++k) {
        b(k) = a(k);
        jb(k) = ja(k);
    }
}
