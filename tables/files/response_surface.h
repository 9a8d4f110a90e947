// Polynomial response surfaces: one or more responses (outputs) as polynomials in a number
// of factors (inputs), read from a text file of their own ("Type of RSM:") and evaluated
// with first and second derivatives through an integer handle. Orders 0 to 2 are quadratic
// forms over z = (1, x_1, ..., x_n); orders p of 3 or more sum coefficients over the
// monomials of total degree 0 to p, in lexicographic order of their non-decreasing index
// sequences (index 0 the constant, k the factor x_k).
//
// Every entry takes its arguments by address.
#pragma once

struct ResponseSurface {
    int order;
    int factorCount;
    int responseCount;
    char** factorNames;    // owned copies, or null
    char** responseNames;  // owned copies, or null
    double*** matrices;    // per response `rows` rows of `columns`; null in a free record
    double* termValues;    // work vector
    int rows;              // n+1, or T+1 for order 3 or more
    int columns;           // n+1, or 1
    int** exponents;       // order 3 or more: per factor its exponent in every term
    int ownIndex;
};

struct ResponseSurfaceTable {
    ResponseSurface* records;
    int count;
};

// The number of terms of order p in n factors, minus one (0 for p = 0); -1 when the count
// does not fit an int.
int RsmTermCount(int n, int p);

// Reads a response-surface file: 1, or 0 after a message (nothing handed out then). Name
// lists and unused inputs only where the caller passes somewhere to put them. The matrices
// are freed with FreeRsmMatrices.
int rsmread(const char* path, int* factorCount, int* responseCount, char*** factorNames, char*** responseNames,
            double**** matrices, char*** unusedNames, double** unusedValues, int* order);
void FreeRsmMatrices(int* order, int* factorCount, int* responseCount, double*** matrices);

// A surface of its own copies of the matrices and names: the handle, or -1 for an order or
// factor count it cannot hold.
int CreateRsmSpace(int* order, int* factorCount, int* responseCount, double*** matrices, char** factorNames,
                   char** responseNames);
// Response 1 to the response count, or -1 for every response in turn. 1, or 0 after a
// message without touching the output.
int rsmeval(int* handle, int* response, double* inputs, double* values);
int rsmevald(int* handle, int* response, int* direction, double* inputs, double* values);
int rsmevald2(int* handle, int* response, int* directions, double* inputs, double* values);
// The n first derivatives (per response).
int rsmevalalld(int* handle, int* response, double* inputs, double* values);
// The n(n+1)/2 second derivatives (k, l), k <= l, k-major (per response).
int rsmevalalld2(int* handle, int* response, double* inputs, double* values);
void rsmfree(int* handle);
// End-of-run callback.
void FreeAllResponseSurfaces(int code, int argument);

ResponseSurfaceTable* GetResponseSurfaceTable();
