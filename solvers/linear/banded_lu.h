// Banded LU factorisation and solve with partial pivoting (LINPACK band storage), the
// unit roundoff and the message control of the DAE integrator's package. Arguments by
// address, arrays 1-based in the published way: element (i, j) of the matrix sits in row
// i - j + M of column j of ABD, M = ML + MU + 1, with rows 1..ML of ABD kept for fill-in.
#pragma once

// Factorises in place. INFO 0, or the step k of a zero pivot (the last one when there
// are several; the factorisation still completes); IPVT(N) = N. Band widths that do not
// fit LDA (LDA < 2 ML + MU + 1, or a negative width) give INFO -1 with a message and
// touch nothing; N < 1 gives INFO 0.
void dgbfa(double* abd, int* lda, int* n, int* ml, int* mu, int* ipvt, int* info);
// Solves A x = B (JOB 0) or trans(A) x = B (JOB non-zero) with the factors of dgbfa, in
// place. Only after INFO 0: it divides by the diagonal without a test.
void dgbsl(double* abd, int* lda, int* n, int* ml, int* mu, int* ipvt, double* b, int* job);

// 2^-52: the smallest power of two u with 1 + u != 1.
double d1mach();
// *sum = *a + *b.
void dumsum(double* a, double* b, double* sum);

// Saved message unit (IPAR 1; -1 until first asked, then 6) and message flag (IPAR 2;
// initially 1): returns the value held on entry and stores IVALUE when ISET is non-zero.
int ixsav(int* ipar, int* ivalue, int* iset);
// Message flag, when MFLAG is 0 or 1.
void xsetf(int* mflag);
// Message unit, when LUN > 0.
void xsetun(int* lun);
