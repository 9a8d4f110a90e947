// Sparse-matrix kit on compressed rows: format conversions, basic operations, scalings,
// permutations, level-set orderings and the ILUT/ILUTP incomplete factorisations with their
// triangular solve.
//
// Conventions of every routine: all arguments by address, scalars included; indices and
// pointers count from 1 and arrays are addressed from position 1 (a(k) is a[k - 1]).
// Compressed rows (CSR) of an n-row matrix: values a, column indices ja, row pointers ia
// (n + 1 of them); row i occupies ia(i) .. ia(i+1) - 1. Column indices need not be sorted
// unless a routine says so; a row holds no column twice. A job argument of 1 processes
// values, 0 only the pattern, unless a routine says otherwise. Nothing is checked beyond
// what a routine reports through its ierr: the arrays must be as large as the routine's
// contract says. The kit is not reentrant.
//
// Factor form of ILUT/ILUTP and LUSOL (modified sparse rows): alu(i) is the inverse of the
// i-th pivot; jlu(1..n+1) are pointers with jlu(1) = n + 2; the strict L part of row i sits
// at jlu(i) .. ju(i) - 1 and its strict U part at ju(i) .. jlu(i+1) - 1 (columns in jlu,
// values in alu).
#pragma once

// Partial quicksort by magnitude: afterwards |a(i)| >= |a(ncut)| for i < ncut and
// |a(i)| <= |a(ncut)| for i > ncut; ind moves with a. Nothing happens when ncut is
// outside 1..n.
void QSPLIT(double* a, int* ind, int* n, int* ncut);

// Dual-threshold incomplete LU. w: n + 1 reals, jw: 2n integers, iwk: room in alu/jlu.
// ierr: 0; -1 a row of L or U grew beyond n entries; -2 L overflows iwk; -3 U overflows
// iwk; -4 lfil < 0; -5 a row of A is all zero.
void ILUT(int* n, double* a, int* ja, int* ia, int* lfil, double* droptol, double* alu, int* jlu, int* ju, int* iwk,
          double* w, int* jw, int* ierr);
// ILUT with column pivoting. iperm: 2n integers, the column permutation and its inverse.
// Pivots are chosen among the columns up to the end of the current block of mbloc columns.
// On return the column indices of the factors and of the input matrix (ja) are rewritten
// through the inverse permutation.
void ILUTP(int* n, double* a, int* ja, int* ia, int* lfil, double* droptol, double* permtol, int* mbloc, double* alu,
           int* jlu, int* ju, int* iwk, double* w, int* jw, int* iperm, int* ierr);
// Solves L U x = y with factors of ILUT/ILUTP.
void LUSOL(int* n, double* y, double* x, double* alu, int* jlu, int* ju);

// C = A + B with a marker array iw (ncol). ierr = the row at which nzmax ran out.
void APLB(int* nrow, int* ncol, int* job, double* a, int* ja, int* ia, double* b, int* jb, int* ib, double* c, int* jc,
          int* ic, int* nzmax, int* iw, int* ierr);
// C = A + B by merging rows whose column indices are sorted.
void APLB1(int* nrow, int* ncol, int* job, double* a, int* ja, int* ia, double* b, int* jb, int* ib, double* c,
           int* jc, int* ic, int* nzmax, int* ierr);
// C = A + s B by merging rows whose column indices are sorted.
void APLSB1(int* nrow, int* ncol, double* a, int* ja, int* ia, double* s, double* b, int* jb, int* ib, double* c,
            int* jc, int* ic, int* nzmax, int* ierr);
// B = Diag A (rows scaled); the pattern is copied when job = 1. B may be A.
void DIAMUA(int* nrow, int* job, double* a, int* ja, int* ia, double* diag, double* b, int* jb, int* ib);
// B = A Diag (columns scaled); the pattern is copied when job = 1. B may be A.
void AMUDIA(int* nrow, int* job, double* a, int* ja, int* ia, double* diag, double* b, int* jb, int* ib);
// y = A x.
void AMUX(int* n, double* x, double* y, double* a, int* ja, int* ia);

// CSR to dense (column-major, leading dimension ndns); ierr = the row holding a column
// index beyond ncol.
void CSRDNS(int* nrow, int* ncol, double* a, int* ja, int* ia, double* dns, int* ndns, int* ierr);
// Coordinates (a, ir, jc) to CSR; a row keeps its entries in their order of appearance.
void COOCSR(int* nrow, int* nnz, double* a, int* ir, int* jc, double* ao, int* jao, int* iao);
// Coordinates to CSR in place: ia (max(nnz, n + 1) entries) holds the rows on entry and the
// pointers on return; iwk: n + 1 integers. Values move only when job = 1.
void COICSR(int* n, int* nnz, int* job, double* a, int* ja, int* ia, int* iwk);
// CSR to coordinates: job 1 rows only, 2 rows and columns, 3 everything. ierr = 1 when the
// matrix has more than nzmax entries.
void CSRCOO(int* nrow, int* job, int* nzmax, double* a, int* ja, int* ia, int* nnz, double* ao, int* ir, int* jc,
            int* ierr);
// Transposition of an n x ncol matrix; the output's pointers start at ipos.
void CSRCSC2(int* n, int* ncol, int* job, int* ipos, double* a, int* ja, int* ia, double* ao, int* jao, int* iao);
// Transposition of a square matrix.
void CSRCSC(int* n, int* job, int* ipos, double* a, int* ja, int* ia, double* ao, int* jao, int* iao);

// Row i of A becomes row perm(i) of the output.
void RPERM(int* nrow, double* a, int* ja, int* ia, double* ao, int* jao, int* iao, int* perm, int* job);
// Column j of A becomes column perm(j) of the output.
void CPERM(int* nrow, double* a, int* ja, int* ia, double* ao, int* jao, int* iao, int* perm, int* job);
// B = P A Q: rows by perm (values when job is odd), columns by perm when job <= 2 and by
// qperm otherwise. The output may be the input arrays.
void DPERM(int* nrow, double* a, int* ja, int* ia, double* ao, int* jao, int* iao, int* perm, int* qperm, int* job);
// x(perm(j)) = x(j) in place; perm is restored on return.
void DVPERM(int* n, double* x, int* perm);
void IVPERM(int* n, int* ix, int* perm);

// Position of each diagonal entry, 0 where absent.
void DIAPOS(int* n, int* ja, int* ia, int* idiag);
// A = A + scal I in place; missing diagonal entries are inserted (a and ja need room for
// them). iw: n integers.
void APLSCA(int* nrow, double* a, int* ja, int* ia, double* scal, int* iw);
// Lower and upper bandwidth.
void GETBWD(int* n, double* a, int* ja, int* ia, int* ml, int* mu);
// CSR to band storage abd(nabd, n) with the lowest diagonal in row lowd (0: ml + mu + 1,
// written back). job = 1 computes ml and mu first. ierr: -1 lowd outside 0..nabd, -2 lowd
// < ml + mu + 1, -3 an entry lies outside the band ml, mu.
void CSRBND(int* n, double* a, int* ja, int* ia, int* job, double* abd, int* nabd, int* lowd, int* ml, int* mu,
            int* ierr);
// Entries per diagonal (ind, 2n - 1 of them, offset j - i at ind(n + j - i)) and the number
// of non-empty diagonals.
void INFDIA(int* n, int* ja, int* ia, int* ind, int* idiag);
// CSR to diagonal storage diag(ndiag, idiag) with offsets ioff. With job / 10 non-zero the
// idiag fullest diagonals are chosen (idiag may come back smaller); with job mod 10
// non-zero the entries outside them are returned in (ao, jao, iao). ind: 2n - 1 integers.
void CSRDIA(int* n, int* idiag, int* job, double* a, int* ja, int* ia, int* ndiag, double* diag, int* ioff,
            double* ao, int* jao, int* iao, int* ind);
// Row norms: nrm 0 largest magnitude, 1 sum of magnitudes, 2 Euclidean.
void RNRMS(int* nrow, int* nrm, double* a, int* ja, int* ia, double* diag);
// Rows divided by their norms; diag receives the inverse norms. ierr = the first zero row.
// B may be A.
void ROSCAL(int* nrow, int* job, int* nrm, double* a, int* ja, int* ia, double* diag, double* b, int* jb, int* ib,
            int* ierr);

// Appends the next level of a traversal: the unvisited (mask = maskval) neighbours of
// riord(istart+1 .. iend).
void ADD_LVST(int* istart, int* iend, int* nlev, int* riord, int* ja, int* ia, int* mask, int* maskval);
// Level-set traversal from the nfirst nodes in riord over the nodes with mask = maskval;
// further components start from the next unvisited node in natural order, or in the
// order of iperm when iperm(1) is not 0. riord: visiting order, levels: start of each level
// (nlev + 1 entries). mask is restored on return.
void BFS(int* n, int* ja, int* ia, int* nfirst, int* iperm, int* mask, int* maskval, int* riord, int* levels,
         int* nlev);
// Cuts a level structure into about ip stripes of equal size: nodes in map, stripe k at
// mapptr(k) .. mapptr(k+1) - 1, ndom stripes.
void STRIPES(int* nlev, int* riord, int* levels, int* ip, int* map, int* mapptr, int* ndom);
// Degree of a node in the masked graph.
int MASKDEG(int* ja, int* ia, int* nod, int* mask, int* maskval);
// Pseudo-peripheral node search from init, ending with a traversal from the node found.
void PERPHN(int* n, int* ja, int* ia, int* init, int* mask, int* maskval, int* nlev, int* riord, int* levels);
// Double striping: ip1 stripes of the graph, each cut again into ip2 stripes.
void DBLSTR(int* n, int* ja, int* ia, int* ip1, int* ip2, int* nfirst, int* riord, int* ndom, int* map, int* mapptr,
            int* mask, int* levels, int* iwk);
// Reverses an integer vector in place.
void RVERSP(int* n, int* riord);
// Copies a CSR matrix.
void ATOB(int* n, double* a, int* ja, int* ia, double* b, int* jb, int* ib);
