// Time polynomials of the model inputs (degree 0 to 3 around a time origin), given by a
// co-simulation host or fitted from the last samples of the inputs.
#pragma once
#include <cstdint>

constexpr int kMaxInputDegree = 3;
constexpr int kSampleSlots = 4;

struct InputPolynomials {
    unsigned count;
    double origin;
    int32_t* degrees;         // count
    double (*coefficients)[4];  // count, c0..c3
};

struct SampleHistory {
    unsigned count;
    int32_t newest;  // slot of the newest sample, 0..3; the slot after 3 is 0
    int32_t stored;  // samples stored, 0..4
    int32_t mode;    // 1: the constant term comes from the sample before the newest
    int32_t* orders;           // requested order per input
    double** coefficients;     // per input, 4 doubles
    double times[kSampleSlots];
    double* values[kSampleSlots];  // count doubles each
};

// 0, or -3 when the record cannot be allocated; every degree and coefficient 0.
int CreateInputPolynomials(InputPolynomials** out, unsigned count);
// 0; a null argument or record is accepted.
int FreeInputPolynomials(InputPolynomials** polynomials);
// Each input its degree and degree + 1 coefficients; -3 at the first degree above 3 (the
// inputs before it are set). A null record gives 0.
int SetInputPolynomials(InputPolynomials* record, const unsigned degrees[], const double* coefficients[]);
// -3 for a degree above 3; an index outside the record, or a null record, is ignored (0).
int SetInputPolynomial(InputPolynomials* record, unsigned index, unsigned degree, const double coefficients[]);
int SetInputPolynomialsTime(InputPolynomials* record, double t0);
// out[i] = sum of c_j (t - t0)^j over j = 0..degree.
int EvaluateInputPolynomials(const InputPolynomials* record, double t, double out[]);

// 0, or -3 when an allocation fails (nothing is left allocated).
int CreateSampleHistory(SampleHistory** out, unsigned count, int mode);
int FreeSampleHistory(SampleHistory** history);
// The values (count of them) at t become the newest sample; the fifth replaces the
// oldest. -3 for a null record.
int AddSample(SampleHistory* history, double t, const double values[]);
// Per input, the polynomial through the newest min(order, 3, stored - 1) + 1 samples in
// powers of (t - newest sample time), lowered while two of those samples share a time;
// *coefficients receives the record's arrays. 0.
int FitInputPolynomials(SampleHistory* history, const int orders[], double*** coefficients);
