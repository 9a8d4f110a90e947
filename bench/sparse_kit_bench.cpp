// The sparse kit on the preconditioner's road (ILUT, ILUTP, LUSOL, and the reordering's
// BFS + DPERM) against Debian's kit, loaded at run time, on a 2-D convection-diffusion
// matrix with 10^4 unknowns. Both sides run the same inputs alternately; each figure is the
// median of its samples, and the outputs are checked to be the same.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "solvers/linear/sparse_kit.h"
#include "support/sparskit_reference.h"

namespace {

using Ints = std::vector<int>;
using Reals = std::vector<double>;

// One-based compressed sparse rows as the kit routines take them: ia holds n + 1 row starts
// beginning at 1, ja the one-based column of each entry and a its value, so row r occupies
// zero-based positions ia[r-1]-1 to ia[r]-2.
struct Csr {
    int n = 0;
    Reals a;
    Ints ja, ia;
};

// Central differences of -Laplacian(u) + b . grad(u) on an m x m grid with Dirichlet
// boundaries, rows in natural order.
Csr ConvectionDiffusion(int m) {
    // The entries are the five-point stencil multiplied by h^2, which is why the diagonal is 4,
    // the neighbours -1 and the convection terms enter as b h / 2.
    const double h = 1.0 / (m + 1), bx = 40.0, by = -25.0;
    Csr c;
    c.n = m * m;
    c.ia.push_back(1);
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) {
            // One-based unknown of grid point (i, j) with i running fastest; for m = 100 the point
            // (0, 1) is row 101 and its lower neighbour k - m is row 1.
            const int k = i + j * m + 1;
            auto add = [&](int col, double v) {
                c.ja.push_back(col);
                c.a.push_back(v);
            };
            // Neighbours are added in increasing column order, so every row comes out sorted, and
            // neighbours off the grid are simply left out.
            if (j > 0) add(k - m, -1.0 - by * h / 2);
            if (i > 0) add(k - 1, -1.0 - bx * h / 2);
            add(k, 4.0);
            if (i + 1 < m) add(k + 1, -1.0 + bx * h / 2);
            if (j + 1 < m) add(k + m, -1.0 + by * h / 2);
            // Closes the row; interior rows hold 5 entries, and for m = 100 the total is 5 m^2 - 4
            // m = 49600 non-zeros.
            c.ia.push_back(static_cast<int>(c.ja.size()) + 1);
        }
    return c;
}

// Takes its argument by value so sorting leaves the caller's samples alone; with the 15 samples
// used here it returns v[7].
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t k = v.size() / 2;
    return v.size() % 2 == 1 ? v[k] : 0.5 * (v[k - 1] + v[k]);
}

// Alternates the two sides; prepare() runs untimed before each sample.
struct Figure {
    double ours, reference;
};
Figure Measure(int samples, const std::function<void(const SparskitReference&)>& prepare,
               const std::function<void(const SparskitReference&)>& work, const SparskitReference& ours,
               const SparskitReference& ref) {
    std::vector<double> a, b;
    for (int s = 0; s < samples; ++s) {
        for (int side = 0; side < 2; ++side) {
            // Ours runs first when s is even and second when s is odd, so for 15 samples ours
            // leads in 8 of them and the reference in 7.
            const SparskitReference& kit = (s + side) % 2 == 0 ? ours : ref;
            prepare(kit);
            const auto start = std::chrono::steady_clock::now();
            work(kit);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            (&kit == &ours ? a : b).push_back(ms);
        }
    }
    return {Median(a), Median(b)};
}

bool Same(const Reals& x, const Reals& y) {
    // Sizes are compared first so that memcmp never reads past the shorter buffer; the test is
    // bitwise, so results that differ only in the last bit count as different.
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
}

void Print(const char* what, const Figure& f, bool same, const char* counts) {
    std::printf("%-12s ours %9.3f ms  libskit %9.3f ms  ratio %.3f  %s  %s\n", what, f.ours, f.reference,
                f.ours / f.reference, same ? "outputs identical" : "OUTPUTS DIFFER", counts);
}

}  // namespace

int main() {
    const SparskitReference& ref = Sparskit();
    // When the reference kit cannot be loaded, the benchmark reports why and still exits with 0.
    if (!ref.available) {
        std::printf("sparse_kit_bench: skipped, %s\n", ref.reason.c_str());
        return 0;
    }
    SparskitReference ours;
// Each routine listed by the X-macro gets the address of the global function of the same name, so
// both sides are called through the same table of pointers.
#define VEX_OURS(name, theirs) ours.name = &::name;
    VEX_SPARSKIT_ROUTINES(VEX_OURS)
#undef VEX_OURS

    const int m = 100;
    const Csr A = ConvectionDiffusion(m);
    // Not const because the kit routines take every argument by pointer.
    int n = A.n;
    const int samples = 15;
    std::printf("2-D convection-diffusion, n = %d, %d non-zeros; medians of %d samples per side\n", n,
                A.ia[n] - 1, samples);

    // Factorisations: drop tolerance 0.005, fill 10 per row, permutation tolerance 0.05.
    int lfil = 10, iwk = n * (2 * lfil + 2) + 2;
    double droptol = 0.005, permtol = 0.05;
    struct Factors {
        Csr in;
        Reals alu, w;
        Ints jlu, ju, jw, iperm;
        int ierr = 0;
    };
    Factors f[2];  // per side: 0 ours, 1 reference
    auto side = [&](const SparskitReference& kit) -> Factors& { return f[&kit == &ours ? 0 : 1]; };
    // The input is copied anew before each sample, so every call starts from the same matrix
    // whatever the previous call left in its copy, and all outputs and workspace are reset to
    // zero.
    auto prepareFactors = [&](const SparskitReference& kit) {
        Factors& x = side(kit);
        x.in = A;
        // alu and jlu get iwk = n (2 lfil + 2) + 2 slots, which is 220002 for n = 10^4 and lfil =
        // 10.
        x.alu.assign(iwk, 0.0);
        x.jlu.assign(iwk, 0);
        x.ju.assign(n, 0);
        x.w.assign(n + 1, 0.0);
        x.jw.assign(2 * n, 0);
        x.iperm.assign(2 * n, 0);
    };
    for (int pivoting = 0; pivoting < 2; ++pivoting) {
        const Figure fig = Measure(
            samples, prepareFactors,
            [&](const SparskitReference& kit) {
                Factors& x = side(kit);
                // The argument after permtol is n, so permutation may range over the whole matrix
                // as one block.
                if (pivoting)
                    kit.ILUTP(&n, x.in.a.data(), x.in.ja.data(), x.in.ia.data(), &lfil, &droptol, &permtol, &n,
                              x.alu.data(), x.jlu.data(), x.ju.data(), &iwk, x.w.data(), x.jw.data(), x.iperm.data(),
                              &x.ierr);
                else
                    kit.ILUT(&n, x.in.a.data(), x.in.ja.data(), x.in.ia.data(), &lfil, &droptol, x.alu.data(),
                             x.jlu.data(), x.ju.data(), &iwk, x.w.data(), x.jw.data(), &x.ierr);
            },
            ours, ref);
        // This compares what each side's last sample left behind; under ILUT iperm stays all zeros
        // on both sides from preparation, so that part of the test holds trivially there.
        const bool same = f[0].ierr == 0 && f[1].ierr == 0 && Same(f[0].alu, f[1].alu) && f[0].jlu == f[1].jlu &&
                          f[0].ju == f[1].ju && f[0].iperm == f[1].iperm && f[0].in.ja == f[1].in.ja;
        char counts[96];
        // The count is read from our side's factors.
        std::snprintf(counts, sizeof counts, "(factor entries %d)", f[0].jlu[n] - 1);
        Print(pivoting ? "ILUTP" : "ILUT", fig, same, counts);
    }

    // Solves with the ILUT factors, 20 per sample.
    {
        // The factors are made once and untimed by our side, and both sides then solve with these
        // same factors, so only LUSOL itself is compared.
        prepareFactors(ours);
        ours.ILUT(&n, f[0].in.a.data(), f[0].in.ja.data(), f[0].in.ia.data(), &lfil, &droptol, f[0].alu.data(),
                  f[0].jlu.data(), f[0].ju.data(), &iwk, f[0].w.data(), f[0].jw.data(), &f[0].ierr);
        Reals y(n), x[2];
        for (int i = 0; i < n; ++i) y[i] = std::sin(0.01 * i) + 1.0;
        const int solves = 20;
        const Figure fig = Measure(
            samples, [&](const SparskitReference& kit) { x[&kit == &ours ? 0 : 1].assign(n, 0.0); },
            [&](const SparskitReference& kit) {
                Reals& out = x[&kit == &ours ? 0 : 1];
                for (int r = 0; r < solves; ++r)
                    kit.LUSOL(&n, y.data(), out.data(), f[0].alu.data(), f[0].jlu.data(), f[0].ju.data());
            },
            ours, ref);
        Print("LUSOL x20", fig, Same(x[0], x[1]), "");
    }

    // The preconditioner's reordering: level-set traversal, reversal and symmetric permutation.
    {
        struct Reorder {
            Csr in;
            Ints perm, invperm, levels, mask, jao, iao;
            Reals ao;
        } r[2];
        const Figure fig = Measure(
            samples,
            [&](const SparskitReference& kit) {
                Reorder& x = r[&kit == &ours ? 0 : 1];
                x.in = A;
                x.perm.assign(n, 0);
                x.invperm.assign(n, 0);
                x.levels.assign(n + 1, 0);
                // With every mask entry equal to maskval, every node may join the traversal.
                x.mask.assign(n, 1);
                x.ao.assign(A.a.size(), 0.0);
                x.jao.assign(A.ja.size(), 0);
                x.iao.assign(n + 1, 0);
            },
            [&](const SparskitReference& kit) {
                Reorder& x = r[&kit == &ours ? 0 : 1];
                Csr& in = x.in;
                int nfirst = 1, maskval = 1, nlev = 0, job = 1;
                // One starting node, node 1, is given in the first entry of the order array, which
                // here is invperm.
                x.invperm[0] = 1;
                kit.BFS(&n, in.ja.data(), in.ia.data(), &nfirst, x.perm.data(), x.mask.data(), &maskval,
                        x.invperm.data(), x.levels.data(), &nlev);
                kit.RVERSP(&n, x.invperm.data());
                // perm becomes the inverse of the reversed order: old node invperm[i-1] moves to
                // position i, so node 1, visited first, ends up last with perm[0] = n.
                for (int i = 1; i <= n; ++i) x.perm[x.invperm[i - 1] - 1] = i;
                // The same permutation is given for rows and columns, so the result is the
                // symmetric permutation of A, and job = 1 carries the values along with the
                // structure.
                kit.DPERM(&n, in.a.data(), in.ja.data(), in.ia.data(), x.ao.data(), x.jao.data(), x.iao.data(),
                          x.perm.data(), x.perm.data(), &job);
            },
            ours, ref);
        const bool same = Same(r[0].ao, r[1].ao) && r[0].jao == r[1].jao && r[0].iao == r[1].iao &&
                          r[0].perm == r[1].perm;
        Print("BFS+DPERM", fig, same, "");
    }
    return 0;
}
