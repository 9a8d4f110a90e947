// The sparse kit against Debian's (libskit): every routine runs on the same random
// compressed-row inputs on both sides, outputs compared exactly, values bit for bit.
#include "solvers/linear/sparse_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "support/sparskit_reference.h"

namespace {

// Our kit under the harness's names, so that one body runs either side.
const SparskitReference& Ours() {
    // Builds the harness record once, on first use, with each routine pointer bound to this kit's
    // global function of the same name. The record is marked available like a loaded reference, so
    // every test body can call `kit.NAME(...)` without knowing which side it runs on. Later calls
    // return the same static object.
    static const SparskitReference ours = [] {
        SparskitReference r;
        r.available = true;
// Expanded once per routine in the list: it assigns the address of our function to the member of
// that name. The second argument, the reference's symbol, is not used on this side.
#define VEX_OURS(name, theirs) r.name = &::name;
        VEX_SPARSKIT_ROUTINES(VEX_OURS)
#undef VEX_OURS
        return r;
    }();
    // Function-local static, so it is initialised once, even if tests run on several threads.
    return ours;
}

// Every comparison test starts with this and is skipped, with the harness's reason, when the
// reference library could not be loaded. The tests of our kit alone, further down, do not use it.
#define REQUIRE_REFERENCE() \
    if (!Sparskit().available) GTEST_SKIP() << Sparskit().reason

using Ints = std::vector<int>;
using Reals = std::vector<double>;

// The outputs of one run, in the order they were recorded.
struct Outputs {
    // Integer and real outputs are kept in two lists, each in the order of the Add calls.
    // ExpectSame pairs the k-th entry of one run with the k-th of the other, so both runs of a
    // lambda must record the same outputs in the same order.
    std::vector<std::pair<std::string, Ints>> ints;
    std::vector<std::pair<std::string, Reals>> reals;
    void Add(const std::string& name, const Ints& v) { ints.emplace_back(name, v); }
    void Add(const std::string& name, const Reals& v) { reals.emplace_back(name, v); }
    // A scalar becomes a one-element vector, so ierr, counts and bandwidths are compared like
    // arrays.
    void Add(const std::string& name, int v) { ints.emplace_back(name, Ints{v}); }
};

std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Reports the first difference of each output.
void ExpectSame(const Outputs& ours, const Outputs& ref, const std::string& what) {
    // ASSERT_EQ returns from ExpectSame at the first mismatch it finds, so one failing output
    // stops the checks of all later ones.
    ASSERT_EQ(ours.ints.size(), ref.ints.size()) << what;
    ASSERT_EQ(ours.reals.size(), ref.reals.size()) << what;
    for (std::size_t k = 0; k < ours.ints.size(); ++k) {
        const Ints& a = ours.ints[k].second;
        const Ints& b = ref.ints[k].second;
        // Only the kth pair's sizes and contents are compared; the name from our side only labels
        // the message, and element positions are printed 1-based (i + 1).
        ASSERT_EQ(a.size(), b.size()) << what << ": " << ours.ints[k].first;
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(a[i], b[i]) << what << ": " << ours.ints[k].first << "(" << i + 1 << ")";
    }
    for (std::size_t k = 0; k < ours.reals.size(); ++k) {
        const Reals& a = ours.reals[k].second;
        const Reals& b = ref.reals[k].second;
        ASSERT_EQ(a.size(), b.size()) << what << ": " << ours.reals[k].first;
        // Reals compare by bit pattern via Bits, and the message prints both decimal values so a
        // one-ulp difference is still readable.
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(Bits(a[i]), Bits(b[i]))
                << what << ": " << ours.reals[k].first << "(" << i + 1 << ") " << a[i] << " vs " << b[i];
    }
}

// Runs the same lambda once with our kit and once with the reference, then compares the two
// Outputs. The lambda must copy its inputs, because routines may overwrite the arrays they are
// given.
template <class Run>
void Compare(const std::string& what, Run run) {
    // Our side runs first; both runs start from the same captured inputs because each lambda
    // copies them.
    Outputs ours = run(Ours());
    Outputs ref = run(Sparskit());
    ExpectSame(ours, ref, what);
}

// A matrix in 1-based compressed rows. ia has n + 1 entries starting at 1, and row i (1-based)
// holds positions ia[i-1] .. ia[i]-1 of a and ja, also 1-based. For example, ia {1, 2, 2, 3} is
// three rows with one, zero and one entry.
struct Csr {
    int n = 0;     // rows
    int ncol = 0;  // columns
    Reals a;
    Ints ja;
    Ints ia;
    // ia[n] is one past the last entry, so nnz is ia[n] - 1; for ia {1, 2, 2, 3} that is 2. The
    // padding slot added by RandomCsr is not counted.
    int nnz() const { return ia[n] - 1; }
};

// Options for RandomCsr; each entry keeps a column with probability density, and the flags below
// override that for whole rows or diagonals.
struct Shape {
    double density = 0.3;
    bool sorted = false;       // column indices ascending in each row
    bool emptyRows = false;    // some rows with no entry
    bool zeroDiagonal = false; // some rows without their diagonal
    bool fullDiagonal = false; // every row with its diagonal (unless zeroDiagonal drops it)
};

// Builds a random matrix row by row. Each column index is kept with probability density, then
// shuffled unless sorted is set, and only then given a value in (-1, 1). ia is appended after each
// row as the next free 1-based slot.
Csr RandomCsr(int n, int ncol, const Shape& shape, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_real_distribution<double> p(0.0, 1.0);
    Csr m;
    m.n = n;
    m.ncol = ncol;
    m.ia.push_back(1);
    for (int i = 1; i <= n; ++i) {
        Ints cols;
        // Thanks to short-circuiting, the 15% draw is taken only when emptyRows is set. So the rng
        // stream, and every later matrix drawn from it, depends on the shape flags.
        const bool empty = shape.emptyRows && p(rng) < 0.15;
        if (!empty) {
            for (int j = 1; j <= ncol; ++j) {
                bool keep = p(rng) < shape.density;
                // fullDiagonal forces the diagonal in whatever density says; only square positions
                // j == i are affected, so extra columns of a rectangular matrix are untouched.
                if (j == i && shape.fullDiagonal) keep = true;
                // Applied after fullDiagonal, so zeroDiagonal still drops about 30% of the forced
                // diagonals. Its extra draw is taken only on the diagonal.
                if (j == i && shape.zeroDiagonal && p(rng) < 0.3) keep = false;
                if (keep) cols.push_back(j);
            }
        }
        // Shuffling before the values are drawn keeps values in stored order, so a sorted and an
        // unsorted matrix differ in layout, not in how values are assigned.
        if (!shape.sorted) std::shuffle(cols.begin(), cols.end(), rng);
        for (int j : cols) {
            m.ja.push_back(j);
            m.a.push_back(u(rng));
        }
        // Each row pointer is the next free 1-based position; e.g. after a first row of 3 entries
        // ia becomes {1, 4}.
        m.ia.push_back(static_cast<int>(m.ja.size()) + 1);
    }
    // Room for routines that read one past the end of an empty matrix.
    m.a.push_back(0.0);
    m.ja.push_back(0);
    return m;
}

// ILUT needs every row non-empty; a zero diagonal is what the pivot replacement is for.
Csr FactorisableCsr(int n, std::mt19937& rng, bool zeroDiagonal) {
    // Density falls to 0.15 above n = 10 so the n = 40 matrix stays sparse; smaller ones use 0.4.
    Shape shape;
    shape.density = n > 10 ? 0.15 : 0.4;
    shape.fullDiagonal = true;
    shape.zeroDiagonal = zeroDiagonal;
    Csr m = RandomCsr(n, n, shape, rng);
    return m;
}

}  // namespace

// Runs ILUT and ILUTP on the same random matrices over sizes, fill limits and diagonal shapes. It
// compares the factor arrays, ierr, the pivot permutation, ja as left after the call and, when the
// factorisation succeeded, one LUSOL solve.
TEST(SparseKitReference, IlutAndIlutpMatchTheReference) {
    REQUIRE_REFERENCE();
    std::mt19937 rng(29);
    // For n = 1 the fill list is {0, 3, 0} and for n = 2 it is {0, 3, 1}, so small sizes also run
    // a fill limit above n - 1.
    for (int n : {1, 2, 7, 40}) {
        for (bool zeroDiagonal : {false, true}) {
            // One matrix per size and diagonal flag, shared by every lfil and both routines; the
            // rng keeps advancing, so each size gets fresh values.
            const Csr m = FactorisableCsr(n, rng, zeroDiagonal);
            for (int lfil : {0, 3, n - 1}) {
                for (bool pivoting : {false, true}) {
                    const std::string what = std::string(pivoting ? "ILUTP" : "ILUT") + " n=" + std::to_string(n) +
                                             " lfil=" + std::to_string(lfil) +
                                             (zeroDiagonal ? " zero diagonals" : "");
                    Compare(what, [&](const SparskitReference& kit) {
                        // Each run factors its own copy. ja is recorded after the call, so any
                        // rewriting of the input by either routine is compared too.
                        Csr in = m;
                        // iwk = 2n^2 + 2n + 2 is far more room than any factor of an n x n matrix
                        // can take; for n = 7 that is 114. ierr starts at 99 so a routine that
                        // never sets it shows up, and mbloc = n allows pivots from any column.
                        int nn = n, fill = lfil, iwk = 2 * n * n + 2 * n + 2, ierr = 99, mbloc = n;
                        double droptol = 0.005, permtol = 0.05;
                        // alu and jlu are prefilled, and whole arrays are compared, so slots a
                        // routine leaves untouched must also agree between the two kits.
                        Reals alu(iwk, -7.0), w(n + 1, 0.0);
                        // iperm is 2n long and recorded for both routines, so for ILUT it must
                        // stay all zero on both sides.
                        Ints jlu(iwk, -7), ju(n, -7), jw(2 * n, 0), iperm(2 * n, 0);
                        if (pivoting)
                            kit.ILUTP(&nn, in.a.data(), in.ja.data(), in.ia.data(), &fill, &droptol, &permtol,
                                      &mbloc, alu.data(), jlu.data(), ju.data(), &iwk, w.data(), jw.data(),
                                      iperm.data(), &ierr);
                        else
                            kit.ILUT(&nn, in.a.data(), in.ja.data(), in.ia.data(), &fill, &droptol, alu.data(),
                                     jlu.data(), ju.data(), &iwk, w.data(), jw.data(), &ierr);
                        Outputs out;
                        out.Add("ierr", ierr);
                        out.Add("alu", alu);
                        out.Add("jlu", jlu);
                        out.Add("ju", ju);
                        out.Add("ja", in.ja);
                        out.Add("iperm", iperm);
                        // Solves only after a successful factorisation, with right-hand side y =
                        // 1, 1.25, 1.5, ..., so the factors are checked through what they compute
                        // as well as what they store.
                        if (ierr == 0) {
                            Reals y(n), x(n, 0.0);
                            for (int i = 0; i < n; ++i) y[i] = 1.0 + 0.25 * i;
                            kit.LUSOL(&nn, y.data(), x.data(), alu.data(), jlu.data(), ju.data());
                            out.Add("lusol", x);
                        }
                        return out;
                    });
                }
            }
        }
    }
}

// Compares the partial sort QSPLIT leaves behind, both values and the index array, for cut points
// at and beyond both ends.
TEST(SparseKitReference, QsplitMatchesTheReference) {
    REQUIRE_REFERENCE();
    std::mt19937 rng(7);
    // Values k * 0.5 with k in -4..4 give only five distinct magnitudes, so ties are frequent and
    // how they are ordered is under test.
    std::uniform_int_distribution<int> small(-4, 4);  // many ties in magnitude
    for (int n : {1, 5, 30}) {
        Reals a(n);
        for (double& v : a) v = small(rng) * 0.5;
        // For n = 5 the cuts are 0, 1, 3, 5 and 6, covering below the first, the middle, the last
        // and one past n.
        for (int ncut : {0, 1, (n + 1) / 2, n, n + 1}) {
            Compare("QSPLIT n=" + std::to_string(n) + " ncut=" + std::to_string(ncut),
                    [&](const SparskitReference& kit) {
                        Reals v = a;
                        Ints ind(n);
                        // Indices start as 1..n so the permutation QSPLIT applies is visible in
                        // the output.
                        std::iota(ind.begin(), ind.end(), 1);
                        int nn = n, cut = ncut;
                        kit.QSPLIT(v.data(), ind.data(), &nn, &cut);
                        Outputs out;
                        out.Add("a", v);
                        out.Add("ind", ind);
                        return out;
                    });
        }
    }
}

namespace {

// Random matrices of every shape the kit must take: unsorted and sorted rows, empty rows,
// missing diagonals, rectangular.
std::vector<Csr> Zoo(std::mt19937& rng, bool sorted) {
    // Builds seven matrices: for n = 1, 6 and 25, one square and one n x (n + 3), all with empty
    // rows and some missing diagonals, then a 4 x 4 with no entries. Each call draws from the rng
    // it is given, so successive calls give different matrices with the same dimensions.
    std::vector<Csr> zoo;
    for (int n : {1, 6, 25}) {
        Shape shape;
        shape.sorted = sorted;
        shape.emptyRows = true;
        shape.zeroDiagonal = true;
        // The n = 25 matrices use density 0.2 and the smaller ones 0.4.
        shape.density = n > 10 ? 0.2 : 0.4;
        zoo.push_back(RandomCsr(n, n, shape, rng));
        zoo.push_back(RandomCsr(n, n + 3, shape, rng));
    }
    Shape empty;
    empty.density = 0.0;
    // With density 0 the test p(rng) < 0.0 never holds, so every row is empty and nnz is 0. Only
    // the padding slot remains in a and ja.
    zoo.push_back(RandomCsr(4, 4, empty, rng));
    return zoo;
}

// The reference's merge (APLB1) writes a bogus entry for a row empty in both operands; such
// rows get one entry in B here, so that the comparison stays on what it does right.
Csr WithoutSharedEmptyRows(const Csr& a, const Csr& b) {
    // Rebuilds B row by row, keeping its dimensions and entries. Where row i is empty in both A
    // and B, it adds one entry in column 1 with value 0.75, so no row of the sum comes out empty.
    Csr out = b;
    out.a.clear();
    out.ja.clear();
    out.ia = {1};
    for (int i = 1; i <= b.n; ++i) {
        // A row is empty when its two pointers are equal.
        if (a.ia[i] == a.ia[i - 1] && b.ia[i] == b.ia[i - 1]) {
            out.ja.push_back(1);
            out.a.push_back(0.75);
        }
        // k runs over 1-based positions, hence the k - 1 indexing into the 0-based vectors.
        for (int k = b.ia[i - 1]; k < b.ia[i]; ++k) {
            out.ja.push_back(b.ja[k - 1]);
            out.a.push_back(b.a[k - 1]);
        }
        // The row pointer is written after any inserted entry, so the inserted entry belongs to
        // row i.
        out.ia.push_back(static_cast<int>(out.ja.size()) + 1);
    }
    // Restores the padding slot RandomCsr adds, which the clear above removed.
    out.a.push_back(0.0);
    out.ja.push_back(0);
    return out;
}

// Labels a case with routine, shape and entry count, e.g. "CSRCOO 6x9 nnz 14".
std::string Name(const char* routine, const Csr& m) {
    return std::string(routine) + " " + std::to_string(m.n) + "x" + std::to_string(m.ncol) + " nnz " +
           std::to_string(m.nnz());
}

// Records a compressed result as three outputs, name.a, name.ja and name.ia, so a mismatch message
// names the array that differs.
void AddCsr(Outputs& out, const std::string& name, const Reals& a, const Ints& ja, const Ints& ia) {
    out.Add(name + ".a", a);
    out.Add(name + ".ja", ja);
    out.Add(name + ".ia", ia);
}

}  // namespace

// Compares format conversions on every unsorted Zoo matrix: row to coordinate and back, the
// in-place coordinate converter, row to column storage and row to dense, including an output that
// is too short.
TEST(SparseKitReference, FormatConversionsMatchTheReference) {
    REQUIRE_REFERENCE();
    std::mt19937 rng(11);
    for (const Csr& m : Zoo(rng, false)) {
        const int nnz = m.nnz();
        // One more than nnz, matching the padding in the inputs; for the empty 4 x 4 this is a
        // single slot.
        const std::size_t room = static_cast<std::size_t>(nnz) + 1;
        for (int job : {1, 2, 3}) {
            Compare(Name("CSRCOO", m) + " job " + std::to_string(job), [&](const SparskitReference& kit) {
                Csr in = m;
                // nzmax is exactly nnz, the smallest limit that fits; count and ierr start at -1
                // so unset outputs show.
                int nrow = m.n, jb = job, nzmax = nnz, count = -1, ierr = -1;
                Reals ao(room, -3.0);
                Ints ir(room, -3), jc(room, -3);
                kit.CSRCOO(&nrow, &jb, &nzmax, in.a.data(), in.ja.data(), in.ia.data(), &count, ao.data(),
                           ir.data(), jc.data(), &ierr);
                Outputs out;
                out.Add("nnz", count);
                out.Add("ierr", ierr);
                out.Add("ao", ao);
                out.Add("ir", ir);
                out.Add("jc", jc);
                return out;
            });
        }
        // Skipped for the empty matrix, where one short would give nzmax = -1. Only the count,
        // ierr and ir are recorded for this run.
        if (nnz > 0) {
            Compare(Name("CSRCOO nzmax short", m), [&](const SparskitReference& kit) {
                Csr in = m;
                int nrow = m.n, jb = 3, nzmax = nnz - 1, count = -1, ierr = -1;
                Reals ao(room, -3.0);
                Ints ir(room, -3), jc(room, -3);
                kit.CSRCOO(&nrow, &jb, &nzmax, in.a.data(), in.ja.data(), in.ia.data(), &count, ao.data(),
                           ir.data(), jc.data(), &ierr);
                Outputs out;
                out.Add("nnz", count);
                out.Add("ierr", ierr);
                out.Add("ir", ir);
                return out;
            });
        }

        // Coordinates in a shuffled order, back to rows.
        Ints rows, cols;
        // Collects (row, column, value) triples in row order; a shuffled index order then permutes
        // the three lists together, so each triple stays intact.
        Reals vals;
        for (int i = 1; i <= m.n; ++i)
            for (int k = m.ia[i - 1]; k < m.ia[i]; ++k) {
                rows.push_back(i);
                cols.push_back(m.ja[k - 1]);
                vals.push_back(m.a[k - 1]);
            }
        std::vector<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), rng);
        Ints srows, scols;
        Reals svals;
        for (int k : order) {
            srows.push_back(rows[k]);
            scols.push_back(cols[k]);
            svals.push_back(vals[k]);
        }
        // A zero padding slot, as in the compressed inputs, for routines that read one past the
        // last entry.
        srows.push_back(0);
        scols.push_back(0);
        svals.push_back(0.0);
        Compare(Name("COOCSR", m), [&](const SparskitReference& kit) {
            // Copies, since the inputs are shared between both runs and all cases.
            Reals a = svals, ao(room, -3.0);
            Ints ir = srows, jc = scols, jao(room, -3), iao(m.n + 1, -3);
            int nrow = m.n, count = nnz;
            kit.COOCSR(&nrow, &count, a.data(), ir.data(), jc.data(), ao.data(), jao.data(), iao.data());
            Outputs out;
            AddCsr(out, "out", ao, jao, iao);
            return out;
        });
        // The in-place converter is run only when there is at least one entry.
        if (nnz > 0) {
            for (int job : {0, 1}) {
                Compare(Name("COICSR", m) + " job " + std::to_string(job), [&](const SparskitReference& kit) {
                    Reals a = svals;
                    Ints ja = scols, ia = srows, iwk(m.n + 1, -3);
                    // ia is grown with zeros to n + 1 entries when there are fewer coordinates
                    // than rows, e.g. 3 entries for a 6-row matrix, so it can hold the n + 1 row
                    // pointers the routine writes back into it.
                    ia.resize(std::max<std::size_t>(ia.size(), m.n + 1), 0);
                    int n = m.n, count = nnz, jb = job;
                    kit.COICSR(&n, &count, &jb, a.data(), ja.data(), ia.data(), iwk.data());
                    Outputs out;
                    // Only the first n + 1 slots of ia are row pointers after the call, so slots
                    // past them are cut off before comparing.
                    ia.resize(m.n + 1);
                    AddCsr(out, "out", a, ja, ia);
                    return out;
                });
            }
        }

        for (int job : {0, 1}) {
            for (int ipos : {1, 4}) {
                // ipos 4 writes the transpose starting at slot 4 instead of slot 1, so the output
                // arrays get ipos extra slots.
                Compare(Name("CSRCSC2", m) + " job " + std::to_string(job) + " ipos " + std::to_string(ipos),
                        [&](const SparskitReference& kit) {
                            Csr in = m;
                            Reals ao(room + ipos, -3.0);
                            Ints jao(room + ipos, -3), iao(m.ncol + 1, -3);
                            int n = m.n, ncol = m.ncol, jb = job, ip = ipos;
                            kit.CSRCSC2(&n, &ncol, &jb, &ip, in.a.data(), in.ja.data(), in.ia.data(), ao.data(),
                                        jao.data(), iao.data());
                            Outputs out;
                            AddCsr(out, "out", ao, jao, iao);
                            return out;
                        });
            }
        }
        // The square-only transpose routine is run only for square matrices.
        if (m.n == m.ncol) {
            Compare(Name("CSRCSC", m), [&](const SparskitReference& kit) {
                Csr in = m;
                Reals ao(room, -3.0);
                Ints jao(room, -3), iao(m.n + 1, -3);
                int n = m.n, jb = 1, ip = 1;
                kit.CSRCSC(&n, &jb, &ip, in.a.data(), in.ja.data(), in.ia.data(), ao.data(), jao.data(),
                           iao.data());
                Outputs out;
                AddCsr(out, "out", ao, jao, iao);
                return out;
            });
        }
        // Also converts with one column fewer than the matrix has, so entries in the last column
        // do not fit.
        for (int ncol : {m.ncol, m.ncol - 1}) {
            Compare(Name("CSRDNS", m) + " ncol " + std::to_string(ncol), [&](const SparskitReference& kit) {
                Csr in = m;
                // For a 1 x 1 matrix ncol - 1 is 0; max keeps nc at 1. The leading dimension n + 2
                // leaves two spare rows in each dense column, which must stay at their fill value
                // on both sides.
                int nrow = m.n, nc = std::max(ncol, 1), ld = m.n + 2, ierr = -1;
                Reals dns(static_cast<std::size_t>(ld) * nc, -3.0);
                kit.CSRDNS(&nrow, &nc, in.a.data(), in.ja.data(), in.ia.data(), dns.data(), &ld, &ierr);
                Outputs out;
                out.Add("ierr", ierr);
                out.Add("dns", dns);
                return out;
            });
        }
    }
}

// Compares sums, scaled sums, diagonal scalings, the matrix-vector product and the row norms on
// pairs of Zoo matrices, with sorted and unsorted rows.
TEST(SparseKitReference, SumsProductsAndScalingsMatchTheReference) {
    REQUIRE_REFERENCE();
    std::mt19937 rng(13);
    for (bool sorted : {false, true}) {
        // Two Zoo calls on one rng give different matrices in the same order of dimensions, so
        // as[z] and bs[z] always have the same shape.
        const std::vector<Csr> as = Zoo(rng, sorted);
        const std::vector<Csr> bs = Zoo(rng, sorted);
        for (std::size_t z = 0; z < as.size(); ++z) {
            const Csr& A = as[z];
            const Csr B = WithoutSharedEmptyRows(A, bs[z]);
            // The sum has at most A.nnz + B.nnz entries, which bounds every output; full / 2 is
            // the limit that makes a shortage likely.
            const int full = A.nnz() + B.nnz();
            // Sized for both sides: left scaling uses the first n entries and right scaling the
            // first ncol, e.g. 9 for a 6 x 9 matrix.
            Reals diag(std::max(A.n, A.ncol));
            for (double& d : diag) d = std::uniform_real_distribution<double>(0.5, 2.0)(rng);
            for (int nzmax : {full, full / 2}) {
                for (int job : {0, 1}) {
                    Compare(Name("APLB", A) + " nzmax " + std::to_string(nzmax) + " job " + std::to_string(job),
                            [&](const SparskitReference& kit) {
                                Csr a = A, b = B;
                                Reals c(full + 1, -3.0);
                                // iw gets one slot per column.
                                Ints jc(full + 1, -3), ic(A.n + 1, -3), iw(A.ncol, -3);
                                int nrow = A.n, ncol = A.ncol, jb = job, nz = nzmax, ierr = -1;
                                kit.APLB(&nrow, &ncol, &jb, a.a.data(), a.ja.data(), a.ia.data(), b.a.data(),
                                         b.ja.data(), b.ia.data(), c.data(), jc.data(), ic.data(), &nz, iw.data(),
                                         &ierr);
                                Outputs out;
                                out.Add("ierr", ierr);
                                AddCsr(out, "c", c, jc, ic);
                                return out;
                            });
                }
                // Only sorted pairs reach the sorted-merge routines below.
                if (!sorted) continue;
                Compare(Name("APLB1", A) + " nzmax " + std::to_string(nzmax), [&](const SparskitReference& kit) {
                    Csr a = A, b = B;
                    // Two spare slots past full, so writes beyond the sum's size land in prefilled
                    // cells that are compared.
                    Reals c(full + 2, -3.0);
                    Ints jc(full + 2, -3), ic(A.n + 1, -3);
                    int nrow = A.n, ncol = A.ncol, jb = 1, nz = nzmax, ierr = -1;
                    kit.APLB1(&nrow, &ncol, &jb, a.a.data(), a.ja.data(), a.ia.data(), b.a.data(), b.ja.data(),
                              b.ia.data(), c.data(), jc.data(), ic.data(), &nz, &ierr);
                    Outputs out;
                    out.Add("ierr", ierr);
                    AddCsr(out, "c", c, jc, ic);
                    return out;
                });
                // The reference's APLSB1 fails a result that fills nzmax exactly, and reports a
                // shortage one entry early: compared where there is room to spare.
                if (nzmax != full) continue;
                // nz is full + 1, one more than the sum can need; the negative s also tests that
                // the scaled terms are combined with the right sign.
                Compare(Name("APLSB1", A), [&](const SparskitReference& kit) {
                    Csr a = A, b = B;
                    Reals c(full + 2, -3.0);
                    Ints jc(full + 2, -3), ic(A.n + 1, -3);
                    int nrow = A.n, ncol = A.ncol, nz = full + 1, ierr = -1;
                    double s = -0.37;
                    kit.APLSB1(&nrow, &ncol, a.a.data(), a.ja.data(), a.ia.data(), &s, b.a.data(), b.ja.data(),
                               b.ia.data(), c.data(), jc.data(), ic.data(), &nz, &ierr);
                    Outputs out;
                    out.Add("ierr", ierr);
                    AddCsr(out, "c", c, jc, ic);
                    return out;
                });
            }
            // Left and right diagonal scaling run on the same matrix and diagonal but write to
            // separate outputs, so each is compared on its own.
            for (int job : {0, 1}) {
                Compare(Name("DIAMUA/AMUDIA", A) + " job " + std::to_string(job), [&](const SparskitReference& kit) {
                    Csr a = A;
                    Reals d = diag, b1(A.nnz() + 1, -3.0), b2(A.nnz() + 1, -3.0);
                    Ints jb1(A.nnz() + 1, -3), ib1(A.n + 1, -3), jb2(A.nnz() + 1, -3), ib2(A.n + 1, -3);
                    int nrow = A.n, jb = job;
                    kit.DIAMUA(&nrow, &jb, a.a.data(), a.ja.data(), a.ia.data(), d.data(), b1.data(), jb1.data(),
                               ib1.data());
                    kit.AMUDIA(&nrow, &jb, a.a.data(), a.ja.data(), a.ia.data(), d.data(), b2.data(), jb2.data(),
                               ib2.data());
                    Outputs out;
                    AddCsr(out, "diamua", b1, jb1, ib1);
                    AddCsr(out, "amudia", b2, jb2, ib2);
                    return out;
                });
            }
            // x = 0.5, 1.5, 2.5, ...: a distinct value per column, so a wrong column index changes
            // y.
            Compare(Name("AMUX", A), [&](const SparskitReference& kit) {
                Csr a = A;
                Reals x(A.ncol), y(A.n, -3.0);
                for (int j = 0; j < A.ncol; ++j) x[j] = 0.5 + j;
                int n = A.n;
                kit.AMUX(&n, x.data(), y.data(), a.a.data(), a.ja.data(), a.ia.data());
                Outputs out;
                out.Add("y", y);
                return out;
            });
            // For each norm choice, the row norms are computed first, then ROSCAL scales the same
            // copy in place. The inverse norms and the scaled values are compared as well.
            for (int nrm : {0, 1, 2}) {
                Compare(Name("RNRMS/ROSCAL", A) + " norm " + std::to_string(nrm), [&](const SparskitReference& kit) {
                    Csr a = A;
                    Reals norms(A.n, -3.0), inv(A.n, -3.0);
                    int nrow = A.n, nm = nrm, job = 0, ierr = -1;
                    kit.RNRMS(&nrow, &nm, a.a.data(), a.ja.data(), a.ia.data(), norms.data());
                    // In place, as the preconditioner uses it.
                    kit.ROSCAL(&nrow, &job, &nm, a.a.data(), a.ja.data(), a.ia.data(), inv.data(), a.a.data(),
                               a.ja.data(), a.ia.data(), &ierr);
                    Outputs out;
                    out.Add("norms", norms);
                    out.Add("ierr", ierr);
                    out.Add("inverse norms", inv);
                    out.Add("scaled", a.a);
                    return out;
                });
            }
        }
    }
}

// Compares row, column and two-sided permutations, and the vector permutations, on the square Zoo
// matrices. Each matrix gets its own random perm and qperm.
TEST(SparseKitReference, PermutationsMatchTheReference) {
    REQUIRE_REFERENCE();
    std::mt19937 rng(17);
    for (const Csr& m : Zoo(rng, false)) {
        // The rectangular Zoo members are skipped here.
        if (m.n != m.ncol) continue;
        const int n = m.n;
        Ints perm(n), qperm(n);
        std::iota(perm.begin(), perm.end(), 1);
        std::iota(qperm.begin(), qperm.end(), 1);
        std::shuffle(perm.begin(), perm.end(), rng);
        std::shuffle(qperm.begin(), qperm.end(), rng);
        // nnz + 1, matching the padding of the input arrays.
        const std::size_t room = static_cast<std::size_t>(m.nnz()) + 1;
        for (int job : {0, 1}) {
            Compare(Name("RPERM/CPERM", m) + " job " + std::to_string(job), [&](const SparskitReference& kit) {
                Csr in = m;
                Ints p = perm;
                Reals ao1(room, -3.0), ao2(room, -3.0);
                Ints jao1(room, -3), iao1(n + 1, -3), jao2(room, -3), iao2(n + 1, -3);
                // RPERM and CPERM run with the same perm and job, each into its own arrays, so
                // both are compared on the same case.
                int nrow = n, jb = job;
                kit.RPERM(&nrow, in.a.data(), in.ja.data(), in.ia.data(), ao1.data(), jao1.data(), iao1.data(),
                          p.data(), &jb);
                kit.CPERM(&nrow, in.a.data(), in.ja.data(), in.ia.data(), ao2.data(), jao2.data(), iao2.data(),
                          p.data(), &jb);
                Outputs out;
                AddCsr(out, "rperm", ao1, jao1, iao1);
                AddCsr(out, "cperm", ao2, jao2, iao2);
                return out;
            });
        }
        // The four jobs of DPERM are compared for the same perm and qperm, which differ from each
        // other.
        for (int job : {1, 2, 3, 4}) {
            Compare(Name("DPERM", m) + " job " + std::to_string(job), [&](const SparskitReference& kit) {
                Csr in = m;
                Ints p = perm, q = qperm;
                Reals ao(room, -3.0);
                Ints jao(room, -3), iao(n + 1, -3);
                int nrow = n, jb = job;
                kit.DPERM(&nrow, in.a.data(), in.ja.data(), in.ia.data(), ao.data(), jao.data(), iao.data(), p.data(),
                          q.data(), &jb);
                Outputs out;
                AddCsr(out, "out", ao, jao, iao);
                return out;
            });
        }
        // Permutes a real and an integer vector by perm, and by the identity as a base case. perm
        // is recorded afterwards, so a change to it by either routine is compared too.
        for (bool identity : {false, true}) {
            Compare(Name("DVPERM/IVPERM", m) + (identity ? " identity" : ""), [&](const SparskitReference& kit) {
                Ints p = perm;
                if (identity) std::iota(p.begin(), p.end(), 1);
                Reals x(n);
                Ints ix(n);
                for (int i = 0; i < n; ++i) {
                    // x = -3, -2.5, ... and ix = 100, 101, ...: distinct, so any misplaced element
                    // shows.
                    x[i] = 0.5 * i - 3.0;
                    ix[i] = 100 + i;
                }
                int nn = n;
                kit.DVPERM(&nn, x.data(), p.data());
                kit.IVPERM(&nn, ix.data(), p.data());
                Outputs out;
                out.Add("x", x);
                out.Add("ix", ix);
                out.Add("perm", p);
                return out;
            });
        }
    }
}

// Compares diagonal lookup and shift, bandwidth and band storage, and diagonal storage on square
// Zoo matrices with sorted and unsorted rows.
TEST(SparseKitReference, DiagonalsAndBandsMatchTheReference) {
    REQUIRE_REFERENCE();
    std::mt19937 rng(19);
    for (bool sorted : {false, true}) {
        for (const Csr& m : Zoo(rng, sorted)) {
            if (m.n != m.ncol) continue;
            const int n = m.n;
            // n extra slots, because adding a scalar to the diagonal can add one entry per row
            // where a diagonal is missing; the last slot is the padding.
            const std::size_t room = static_cast<std::size_t>(m.nnz()) + n + 1;
            Compare(Name("DIAPOS/APLSCA", m), [&](const SparskitReference& kit) {
                Csr in = m;
                // Grows the copy's a and ja to the larger room, filling new slots with -3, so
                // writes into them are compared.
                in.a.resize(room, -3.0);
                in.ja.resize(room, -3);
                Ints idiag(n, -3), iw(n, -3);
                int nn = n;
                double scal = 2.5;
                // Diagonal positions are taken before APLSCA changes the matrix; iw, which APLSCA
                // is given to work in, is recorded too.
                kit.DIAPOS(&nn, in.ja.data(), in.ia.data(), idiag.data());
                kit.APLSCA(&nn, in.a.data(), in.ja.data(), in.ia.data(), &scal, iw.data());
                Outputs out;
                out.Add("idiag", idiag);
                out.Add("iw", iw);
                AddCsr(out, "a+sI", in.a, in.ja, in.ia);
                return out;
            });
            // Measures the bandwidths, then stores the matrix in a band array sized from them,
            // with room to spare. Both lowd choices record lowd as returned, ierr and the array.
            Compare(Name("GETBWD/CSRBND", m), [&](const SparskitReference& kit) {
                Csr in = m;
                int nn = n, ml = -9, mu = -9;
                kit.GETBWD(&nn, in.a.data(), in.ja.data(), in.ia.data(), &ml, &mu);
                Outputs out;
                out.Add("ml", ml);
                out.Add("mu", mu);
                // Three rows more than the measured bands need, e.g. ml 2 and mu 1 give 6, and
                // negative bandwidths count as 0.
                const int bandRows = std::max(ml, 0) + std::max(mu, 0) + 3;
                for (int lowd : {0, bandRows}) {
                    int job = 1, nabd = bandRows, ld = lowd, ierr = -9, ml2 = 0, mu2 = 0;
                    Reals abd(static_cast<std::size_t>(nabd) * n, -3.0);
                    kit.CSRBND(&nn, in.a.data(), in.ja.data(), in.ia.data(), &job, abd.data(), &nabd, &ld, &ml2,
                               &mu2, &ierr);
                    out.Add("lowd", ld);
                    out.Add("ierr", ierr);
                    out.Add("abd", abd);
                }
                // These lowd values, below 1, at 1, and one past nabd, record only ierr.
                for (int lowd : {-1, 1, bandRows + 1}) {
                    int job = 1, nabd = bandRows, ld = lowd, ierr = -9, ml2 = 0, mu2 = 0;
                    Reals abd(static_cast<std::size_t>(nabd) * n, -3.0);
                    kit.CSRBND(&nn, in.a.data(), in.ja.data(), in.ia.data(), &job, abd.data(), &nabd, &ld, &ml2,
                               &mu2, &ierr);
                    out.Add("ierr", ierr);
                }
                return out;
            });
            // Four job codes, each with 1, 3 and 2n diagonals asked for.
            for (int job : {0, 1, 10, 11}) {
                for (int want : {1, 3, 2 * n}) {
                    Compare(Name("INFDIA/CSRDIA", m) + " job " + std::to_string(job) + " diagonals " +
                                std::to_string(want),
                            [&](const SparskitReference& kit) {
                                Csr in = m;
                                // count starts at -9; ndiag = n + 1 rows in the diagonal array.
                                int nn = n, count = -9, idiag = want, jb = job, ndiag = n + 1;
                                Ints ind(2 * n + 1, -3), ioff(2 * n, -3);
                                // Chosen offsets for the jobs that take them from the caller.
                                for (int l = 0; l < 2 * n; ++l) ioff[l] = l % 2 == 0 ? l / 2 : -(l + 1) / 2;
                                // Diagonal counts are recorded before CSRDIA, which is given ind
                                // as its work array.
                                kit.INFDIA(&nn, in.ja.data(), in.ia.data(), ind.data(), &count);
                                Outputs out;
                                out.Add("ind", ind);
                                out.Add("count", count);
                                // Jobs below 10 cap idiag at 2n - 1, the number of diagonals an n
                                // x n matrix has; n = 6 with want 12 gives 11. Jobs 10 and 11 keep
                                // the requested count.
                                if (job < 10) idiag = std::min(want, 2 * n - 1);
                                // At least one column, so the array is not empty when idiag is 0.
                                Reals diag(static_cast<std::size_t>(ndiag) * std::max(idiag, 1), -3.0),
                                    ao(room, -3.0);
                                Ints jao(room, -3), iao(n + 1, -3);
                                // idiag is recorded after the call, so any change the routine
                                // makes to it is compared, together with the offsets, the
                                // diagonals and the leftover entries in rest.
                                kit.CSRDIA(&nn, &idiag, &jb, in.a.data(), in.ja.data(), in.ia.data(), &ndiag,
                                           diag.data(), ioff.data(), ao.data(), jao.data(), iao.data(), ind.data());
                                out.Add("idiag", idiag);
                                out.Add("ioff", ioff);
                                out.Add("diag", diag);
                                AddCsr(out, "rest", ao, jao, iao);
                                return out;
                            });
                }
            }
        }
    }
}

namespace {

// A symmetric pattern: a 2-D grid of nx x ny nodes (5-point neighbours), plus isolated
// extra nodes and a second grid, so that traversals meet several components.
Csr GridGraph(int nx, int ny, int isolated, bool secondGrid) {
    // Builds a 1-based graph of n = nx*ny*(1 or 2) + isolated nodes. Nodes 1..first are the first
    // grid, the next isolated nodes have no neighbours, and the second grid follows them. Each row
    // lists its neighbours in the order linked, then itself, with every value 1.0.
    const int first = nx * ny;
    const int n = first * (secondGrid ? 2 : 1) + isolated;
    std::vector<Ints> adj(n + 1);
    // Each link is recorded in both rows, so the pattern is symmetric.
    auto link = [&](int a, int b) {
        adj[a].push_back(b);
        adj[b].push_back(a);
    };
    for (int copy = 0; copy < (secondGrid ? 2 : 1); ++copy) {
        // The second grid is numbered after the isolated nodes.
        const int base = copy == 0 ? 0 : first + isolated;
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                // 1-based id in row-major grid order: right neighbour id + 1, lower neighbour id +
                // nx. E.g. for nx = 5 and base 17, (x = 0, y = 1) is node 23.
                const int id = base + y * nx + x + 1;
                if (x + 1 < nx) link(id, id + 1);
                if (y + 1 < ny) link(id, id + nx);
            }
    }
    Csr m;
    m.n = m.ncol = n;
    m.ia.push_back(1);
    for (int i = 1; i <= n; ++i) {
        // The diagonal is appended last, so rows are not in column order.
        adj[i].push_back(i);
        for (int j : adj[i]) {
            m.ja.push_back(j);
            m.a.push_back(1.0);
        }
        m.ia.push_back(static_cast<int>(m.ja.size()) + 1);
    }
    return m;
}

}  // namespace

// Compares breadth-first search, reversal, masked degree, peripheral-node search, stripes and
// double stripes on graphs with one node, several components and isolated nodes. The sizes are 1,
// 32, 45 and 32 nodes.
TEST(SparseKitReference, OrderingsMatchTheReference) {
    REQUIRE_REFERENCE();
    const std::vector<Csr> graphs = {GridGraph(1, 1, 0, false), GridGraph(5, 3, 2, true), GridGraph(7, 6, 3, false),
                                     GridGraph(4, 4, 0, true)};
    for (const Csr& g : graphs) {
        const int n = g.n;
        for (bool ordered : {false, true}) {
            // Traversal starts from the first node and from the last.
            for (int start : {1, n}) {
                Compare(Name("BFS/RVERSP", g) + " start " + std::to_string(start) + (ordered ? " iperm" : ""),
                        [&](const SparskitReference& kit) {
                            Csr in = g;
                            // iperm is all zero, or n, n-1, ..., 1 when ordered, and is passed to
                            // BFS alongside the mask.
                            Ints iperm(n, 0), mask(n, 1), riord(n, -3), levels(n + 1, -3);
                            if (ordered)
                                for (int i = 0; i < n; ++i) iperm[i] = n - i;
                            // A masked-out node stays out of the traversal.
                            if (n > 3) mask[2] = 5;
                            // The start node is given as the single first entry of riord, nfirst =
                            // 1.
                            riord[0] = start;
                            int nn = n, nfirst = 1, maskval = 1, nlev = -3;
                            kit.BFS(&nn, in.ja.data(), in.ia.data(), &nfirst, iperm.data(), mask.data(), &maskval,
                                    riord.data(), levels.data(), &nlev);
                            Outputs out;
                            out.Add("riord", riord);
                            out.Add("levels", levels);
                            out.Add("nlev", nlev);
                            out.Add("mask", mask);
                            // levels[nlev] - 1 is taken as the number of nodes reached, so only
                            // that prefix of riord is reversed; riord is recorded before and
                            // after.
                            int visited = levels[nlev] - 1;
                            kit.RVERSP(&visited, riord.data());
                            out.Add("reversed", riord);
                            // The degree of the start node counted over mask value 1, after BFS
                            // may have changed the mask.
                            int node = start, mv = 1;
                            out.Add("maskdeg", kit.MASKDEG(in.ja.data(), in.ia.data(), &node, mask.data(), &mv));
                            return out;
                        });
            }
        }
        // Searches for a peripheral node starting from the middle node, (n + 1) / 2 (23 for n =
        // 45), then splits the resulting levels into 1, 2, 3 and 7 stripes. The same map arrays
        // are reused, with each split recorded.
        Compare(Name("PERPHN/STRIPES", g), [&](const SparskitReference& kit) {
            Csr in = g;
            Ints mask(n, 1), riord(n, -3), levels(n + 1, -3), map(n + 1, -3), mapptr(n + 2, -3);
            int nn = n, init = (n + 1) / 2, maskval = 1, nlev = -3;
            kit.PERPHN(&nn, in.ja.data(), in.ia.data(), &init, mask.data(), &maskval, &nlev, riord.data(),
                       levels.data());
            Outputs out;
            out.Add("init", init);
            out.Add("nlev", nlev);
            out.Add("riord", riord);
            out.Add("levels", levels);
            for (int ip : {1, 2, 3, 7}) {
                int p = ip, ndom = -3;
                kit.STRIPES(&nlev, riord.data(), levels.data(), &p, map.data(), mapptr.data(), &ndom);
                out.Add("ndom", ndom);
                out.Add("map", map);
                out.Add("mapptr", mapptr);
            }
            return out;
        });
        // Double stripes with 2 stripes in one direction and 1 to 3 in the other, from node 1.
        for (int ip2 : {1, 2, 3}) {
            Compare(Name("DBLSTR", g) + " ip2 " + std::to_string(ip2), [&](const SparskitReference& kit) {
                Csr in = g;
                // 4n + 8 slots for every work and output array, recorded in full, so unused tails
                // must agree too.
                const std::size_t room = 4 * static_cast<std::size_t>(n) + 8;
                Ints riord(room, -3), map(room, -3), mapptr(room, -3), mask(room, -3), levels(room, -3),
                    iwk(room, -3);
                riord[0] = 1;
                int nn = n, ip1 = 2, p2 = ip2, nfirst = 1, ndom = -3;
                kit.DBLSTR(&nn, in.ja.data(), in.ia.data(), &ip1, &p2, &nfirst, riord.data(), &ndom, map.data(),
                           mapptr.data(), mask.data(), levels.data(), iwk.data());
                Outputs out;
                out.Add("ndom", ndom);
                out.Add("map", map);
                out.Add("mapptr", mapptr);
                return out;
            });
        }
    }
}

// Each error case runs ILUT and ILUTP. Our ierr must match the expected value, and all outputs
// must then match the reference's.
TEST(SparseKitReference, IncompleteFactorisationErrorsMatchTheReference) {
    REQUIRE_REFERENCE();
    std::mt19937 rng(23);
    const int n = 12;
    Shape shape;
    shape.density = 0.5;
    shape.fullDiagonal = true;
    const Csr dense = RandomCsr(n, n, shape, rng);
    Csr withEmptyRow = dense;
    {
        // Row 5 emptied.
        const int k1 = withEmptyRow.ia[4], k2 = withEmptyRow.ia[5];
        withEmptyRow.a.erase(withEmptyRow.a.begin() + k1 - 1, withEmptyRow.a.begin() + k2 - 1);
        withEmptyRow.ja.erase(withEmptyRow.ja.begin() + k1 - 1, withEmptyRow.ja.begin() + k2 - 1);
        // Pointers from ia[5] on drop by the row's length. E.g. ia[4] = 20 and ia[5] = 26 remove 6
        // entries, and ia[5] becomes 20, which leaves row 5 empty.
        for (int i = 5; i <= n; ++i) withEmptyRow.ia[i] -= k2 - k1;
    }
    // A full lower triangle with 4 on the diagonal and 1 below: row i holds i entries, n(n+1)/2 =
    // 78 in all, and nothing above the diagonal.
    Csr lower;
    lower.n = lower.ncol = n;
    lower.ia.push_back(1);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= i; ++j) {
            lower.ja.push_back(j);
            lower.a.push_back(j == i ? 4.0 : 1.0);
        }
        lower.ia.push_back(static_cast<int>(lower.ja.size()) + 1);
    }
    // lfil, iwk and permtol are passed to both routines; ierr is the value our kit must return.
    struct Case {
        const char* what;
        const Csr* m;
        int lfil;
        int iwk;
        double permtol;
        int ierr;
    };
    const Case cases[] = {
        {"lfil < 0", &dense, -1, 400, 0.05, -4},
        {"zero row", &withEmptyRow, 5, 400, 0.05, -5},
        // Rows of L only: the fourth row's three multipliers find room for two.
        {"L overflows", &lower, n - 1, n + 6, 0.05, -2},
        {"U overflows", &dense, n - 1, n + 1 + 30, 0.05, -3},
        {"permtol 0 never pivots", &dense, n - 1, 400, 0.0, 0},
        {"pivots often", &dense, n - 1, 400, 100.0, 0},
    };
    for (const Case& c : cases) {
        for (bool pivoting : {false, true}) {
            const std::string what = std::string(pivoting ? "ILUTP " : "ILUT ") + c.what;
            auto run = [&](const SparskitReference& kit) {
                Csr in = *c.m;
                int nn = n, fill = c.lfil, iwk = c.iwk, ierr = 99, mbloc = n;
                double droptol = 0.005, permtol = c.permtol;
                // One slot more than iwk, so a write at position iwk + 1 lands in a prefilled cell
                // that is compared.
                Reals alu(iwk + 1, -7.0), w(n + 1, 0.0);
                Ints jlu(iwk + 1, -7), ju(n, -7), jw(2 * n, 0), iperm(2 * n, 0);
                if (pivoting)
                    kit.ILUTP(&nn, in.a.data(), in.ja.data(), in.ia.data(), &fill, &droptol, &permtol, &mbloc,
                              alu.data(), jlu.data(), ju.data(), &iwk, w.data(), jw.data(), iperm.data(), &ierr);
                else
                    kit.ILUT(&nn, in.a.data(), in.ja.data(), in.ia.data(), &fill, &droptol, alu.data(), jlu.data(),
                             ju.data(), &iwk, w.data(), jw.data(), &ierr);
                Outputs out;
                out.Add("ierr", ierr);
                out.Add("alu", alu);
                out.Add("jlu", jlu);
                out.Add("ju", ju);
                out.Add("iperm", iperm);
                return out;
            };
            // Our run is kept so its own values can be checked. ints[0] is ierr and ints[3] is
            // iperm, from the order of the Add calls above: ierr, jlu, ju, iperm.
            const Outputs ours = run(Ours());
            EXPECT_EQ(ours.ints[0].second[0], c.ierr) << what;
            // With permtol 0 ILUTP must leave the permutation as two copies of the identity, 1..12
            // then 1..12 for n = 12.
            if (c.permtol == 0.0 && pivoting) {
                Ints identity(2 * n);
                for (int i = 0; i < 2 * n; ++i) identity[i] = i % n + 1;
                EXPECT_EQ(ours.ints[3].second, identity);
            }
            // The reference runs only after our checks, on its own copy of the inputs.
            ExpectSame(ours, run(Sparskit()), what);
        }
    }
}

// What our kit does where the reference goes wrong, and the edges worth stating.
TEST(SparseKit, MergeOfRowsEmptyInBothOperandsAddsNothing) {
    // A: rows {1}, {}, {2}; B: rows {1}, {}, {3}.
    Reals a = {1.0, 2.0}, b = {10.0, 30.0};
    // Row 2 is empty in both operands. The merged result has 1 + 0 + 2 = 3 entries, so nzmax = 3
    // fits it exactly.
    Ints ja = {1, 2}, ia = {1, 2, 2, 3}, jb = {1, 3}, ib = {1, 2, 2, 3};
    // Runs APLB1 and APLSB1, with s = 2, on the same inputs.
    for (int which = 0; which < 2; ++which) {
        Reals c(4, -9.0);
        Ints jc(4, -9), ic(4, -9);
        int nrow = 3, ncol = 3, job = 1, nzmax = 3, ierr = -1;
        double s = 2.0;
        if (which == 0)
            APLB1(&nrow, &ncol, &job, a.data(), ja.data(), ia.data(), b.data(), jb.data(), ib.data(), c.data(),
                  jc.data(), ic.data(), &nzmax, &ierr);
        else
            APLSB1(&nrow, &ncol, a.data(), ja.data(), ia.data(), &s, b.data(), jb.data(), ib.data(), c.data(),
                   jc.data(), ic.data(), &nzmax, &ierr);
        // Labels any failure below with the routine it came from.
        SCOPED_TRACE(which == 0 ? "APLB1" : "APLSB1");
        // The result needs exactly nzmax entries: that is no shortage.
        EXPECT_EQ(ierr, 0);
        // One entry in row 1, none in row 2, two in row 3, so pointers 1, 2, 2, 4. The fourth slot
        // of jc and c stays at -9.
        EXPECT_EQ(ic, (Ints{1, 2, 2, 4}));
        EXPECT_EQ(jc, (Ints{1, 2, 3, -9}));
        const double scale = which == 0 ? 1.0 : 2.0;
        // Row 1's column 1 appears in both operands and is summed: 1 + 10 = 11 for APLB1 and 1 + 2
        // * 10 = 21 for APLSB1.
        EXPECT_EQ(c, (Reals{1.0 + scale * 10.0, 2.0, scale * 30.0, -9.0}));
    }
}

// With too small a limit ierr names the row whose entries do not fit, and no value or column index
// may be written past nzmax.
TEST(SparseKit, MergeReportsTheRowThatDoesNotFitAndWritesNothingBeyondNzmax) {
    Reals a = {1.0, 2.0}, b = {10.0, 30.0};
    Ints ja = {1, 2}, ia = {1, 2, 2, 3}, jb = {1, 3}, ib = {1, 2, 2, 3};
    for (int nzmax : {0, 2}) {
        Reals c(4, -9.0);
        Ints jc(4, -9), ic(4, -9);
        int nrow = 3, ncol = 3, nz = nzmax, ierr = -1;
        double s = 1.0;
        APLSB1(&nrow, &ncol, a.data(), ja.data(), ia.data(), &s, b.data(), jb.data(), ib.data(), c.data(), jc.data(),
               ic.data(), &nz, &ierr);
        // The third entry (row 3) is the first that does not fit in 2; nothing fits in 0.
        EXPECT_EQ(ierr, nzmax == 0 ? 1 : 3);
        // Every slot from nzmax on must still hold its -9 fill.
        for (int k = nzmax; k < 4; ++k) {
            EXPECT_EQ(c[k], -9.0);
            EXPECT_EQ(jc[k], -9);
        }
    }
}

// DPERM writing into its own input arrays must give the same structure as writing into separate
// ones, for all four jobs, on a 9 x 9 matrix with empty rows.
TEST(SparseKit, PermutationIntoTheInputArraysEqualsTheCopyingOne) {
    std::mt19937 rng(31);
    Shape shape;
    shape.emptyRows = true;
    const Csr m = RandomCsr(9, 9, shape, rng);
    Ints perm(9), qperm(9);
    std::iota(perm.begin(), perm.end(), 1);
    std::iota(qperm.begin(), qperm.end(), 1);
    std::shuffle(perm.begin(), perm.end(), rng);
    std::shuffle(qperm.begin(), qperm.end(), rng);
    for (int job : {1, 2, 3, 4}) {
        Csr copy = m, inPlace = m;
        // The same lengths as the input, nnz + 1, so both runs have equal room.
        Reals ao(copy.a.size());
        Ints jao(copy.ja.size()), iao(10);
        int nrow = 9, jb = job;
        DPERM(&nrow, copy.a.data(), copy.ja.data(), copy.ia.data(), ao.data(), jao.data(), iao.data(), perm.data(),
              qperm.data(), &jb);
        DPERM(&nrow, inPlace.a.data(), inPlace.ja.data(), inPlace.ia.data(), inPlace.a.data(), inPlace.ja.data(),
              inPlace.ia.data(), perm.data(), qperm.data(), &jb);
        // Only the first nnz slots hold the permuted matrix; padding is left out of the
        // comparison.
        const int nnz = iao[9] - 1;
        EXPECT_EQ(inPlace.ia, iao) << "job " << job;
        EXPECT_EQ(Ints(inPlace.ja.begin(), inPlace.ja.begin() + nnz), Ints(jao.begin(), jao.begin() + nnz));
        // Values are compared only for odd jobs; even jobs are checked on structure alone.
        if (job % 2 == 1) {
            EXPECT_EQ(Reals(inPlace.a.begin(), inPlace.a.begin() + nnz), Reals(ao.begin(), ao.begin() + nnz));
        }
    }
}

// The matrix has one sub- and one superdiagonal, but ml = mu = 0 is passed, so CSRBND must refuse
// with ierr -3 and leave abd at its fill.
TEST(SparseKit, BandStorageRefusesAnEntryOutsideTheStatedBand) {
    // Tridiagonal 3 x 3 stated as diagonal only.
    Reals a = {4, 1, 1, 4, 1, 1, 4};
    Ints ja = {1, 2, 1, 2, 3, 2, 3}, ia = {1, 3, 6, 8};
    Reals abd(9, -3.0);
    int n = 3, job = 0, nabd = 3, lowd = 0, ml = 0, mu = 0, ierr = 0;
    CSRBND(&n, a.data(), ja.data(), ia.data(), &job, abd.data(), &nabd, &lowd, &ml, &mu, &ierr);
    EXPECT_EQ(ierr, -3);
    EXPECT_EQ(abd, Reals(9, -3.0));
    // With the true bandwidths it fits.
    ml = mu = 1;
    lowd = 0;
    CSRBND(&n, a.data(), ja.data(), ia.data(), &job, abd.data(), &nabd, &lowd, &ml, &mu, &ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(lowd, 3);
    EXPECT_EQ(abd, (Reals{0, 4, 1, 1, 4, 1, 1, 4, 0}));
}

// Edge cases of our kit alone: a plain copy, ILUT with no fill allowed, and ILUTP with a block
// size below 1.
TEST(SparseKit, CopyAndFactorisationEdges) {
    std::mt19937 rng(37);
    Shape shape;
    shape.fullDiagonal = true;
    shape.density = 0.5;
    const Csr m = RandomCsr(8, 8, shape, rng);
    {
        Csr in = m;
        Reals b(in.a.size(), 0.0);
        Ints jb(in.ja.size(), 0), ib(9, 0);
        int n = 8;
        // ATOB must reproduce ia exactly and the first nnz values and column indices; the padding
        // slot is not compared.
        ATOB(&n, in.a.data(), in.ja.data(), in.ia.data(), b.data(), jb.data(), ib.data());
        EXPECT_EQ(ib, in.ia);
        const int nnz = in.nnz();
        EXPECT_EQ(Reals(b.begin(), b.begin() + nnz), Reals(in.a.begin(), in.a.begin() + nnz));
        EXPECT_EQ(Ints(jb.begin(), jb.begin() + nnz), Ints(in.ja.begin(), in.ja.begin() + nnz));
    }
    // lfil = 0 keeps only the pivots.
    {
        Csr in = m;
        // lfil = 0 on a full-diagonal 8 x 8 matrix, with ample room (iwk 200).
        int n = 8, lfil = 0, iwk = 200, ierr = -1;
        double droptol = 0.005;
        Reals alu(iwk), w(9);
        Ints jlu(iwk), ju(8), jw(16);
        ILUT(&n, in.a.data(), in.ja.data(), in.ia.data(), &lfil, &droptol, alu.data(), jlu.data(), ju.data(), &iwk,
             w.data(), jw.data(), &ierr);
        EXPECT_EQ(ierr, 0);
        // Each of the nine leading jlu slots is 10 = n + 2, the same position for every row, so no
        // row has stored entries beyond its pivot.
        for (int i = 1; i <= 9; ++i) EXPECT_EQ(jlu[i - 1], 10);
    }
    // A block size below 1 puts no limit on the pivot's column: the same as one block of n.
    {
        // ILUTP runs with mbloc 0 and mbloc 8 = n, with permtol 100 so that it pivots often. The
        // two permutations must be equal, and must differ from the identity.
        Ints permutations[2];
        int k = 0;
        for (int mbloc : {0, 8}) {
            Csr in = m;
            int n = 8, lfil = 7, iwk = 200, ierr = -1, mb = mbloc;
            double droptol = 0.005, permtol = 100.0;
            Reals alu(iwk), w(9);
            Ints jlu(iwk), ju(8), jw(16), iperm(16);
            ILUTP(&n, in.a.data(), in.ja.data(), in.ia.data(), &lfil, &droptol, &permtol, &mb, alu.data(), jlu.data(),
                  ju.data(), &iwk, w.data(), jw.data(), iperm.data(), &ierr);
            EXPECT_EQ(ierr, 0);
            permutations[k++] = iperm;
        }
        EXPECT_EQ(permutations[0], permutations[1]);
        Ints identity(8);
        std::iota(identity.begin(), identity.end(), 1);
        // Only the first n entries of iperm are compared with the identity, so pivoting must
        // actually have happened.
        EXPECT_NE(Ints(permutations[0].begin(), permutations[0].begin() + 8), identity);
    }
}
