/*
 * Allocates, fills and evaluates per-input time polynomials, and fits coefficients from a ring of
 * the last four input samples. A host sets degrees and coefficients with SetInputPolynomial(s) and
 * an origin with SetInputPolynomialsTime; EvaluateInputPolynomials then sums each polynomial in
 * powers of t minus that origin. AddSample advances newest through the four slots, and
 * FitInputPolynomials reads the newest three samples and writes divided-difference coefficients
 * into the history's own arrays, which it hands back. All storage comes from VexCalloc and goes
 * back through VexFree.
 */
#include "runtime/run/input_polynomials.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/system/vex_alloc.h"

namespace {
constexpr int kNoMemory = -3;

template <class T>
T* Zeroed(unsigned count) {
    // A zero count gives null instead of calling the allocator, so an empty record holds null
    // arrays and the checks after allocation only test them when count is above zero.
    if (count == 0) return nullptr;
    return static_cast<T*>(VexCalloc(count, sizeof(T)));
}
}  // namespace

int CreateInputPolynomials(InputPolynomials** out, unsigned count) {
    auto* record = static_cast<InputPolynomials*>(VexCalloc(1, sizeof(InputPolynomials)));
    *out = nullptr;
    // *out was cleared first, so on failure the caller is left with null.
    if (record == nullptr) return kNoMemory;
    record->count = count;
    record->degrees = Zeroed<int32_t>(count);
    record->coefficients = static_cast<double(*)[4]>(count > 0 ? VexCalloc(count, sizeof(double[4])) : nullptr);
    // A partial allocation is released through the free function, which frees both arrays before
    // the record.
    if (count > 0 && (record->degrees == nullptr || record->coefficients == nullptr)) {
        FreeInputPolynomials(&record);
        return kNoMemory;
    }
    *out = record;
    return 0;
}

int FreeInputPolynomials(InputPolynomials** polynomials) {
    if (polynomials == nullptr || *polynomials == nullptr) return 0;
    VexFree((*polynomials)->degrees);
    VexFree((*polynomials)->coefficients);
    VexFree(*polynomials);
    *polynomials = nullptr;
    return 0;
}

int SetInputPolynomial(InputPolynomials* record, unsigned index, unsigned degree, const double coefficients[]) {
    // The degree is checked before the record, so a degree above 3 gives -3 even for a null record
    // or an index out of range.
    if (degree > kMaxInputDegree) return kNoMemory;
    if (record == nullptr || index >= record->count) return 0;
    record->degrees[index] = static_cast<int32_t>(degree);
    double* c = record->coefficients[index];
    // Terms above the degree are zeroed so a lowered degree keeps no stale coefficients; copying
    // degree + 1 values stays inside the four slots because the degree is at most 3.
    std::fill(c, c + 4, 0.0);
    if (coefficients != nullptr) std::copy(coefficients, coefficients + degree + 1, c);
    return 0;
}

int SetInputPolynomials(InputPolynomials* record, const unsigned degrees[], const double* coefficients[]) {
    if (record == nullptr) return 0;
    for (unsigned i = 0; i < record->count; ++i) {
        // Stops at the first failing input; degrees must hold count entries, and a null
        // coefficients array gives all-zero polynomials.
        const int result = SetInputPolynomial(record, i, degrees[i], coefficients != nullptr ? coefficients[i] : nullptr);
        if (result != 0) return result;
    }
    return 0;
}

int SetInputPolynomialsTime(InputPolynomials* record, double t0) {
    if (record != nullptr) record->origin = t0;
    return 0;
}

int EvaluateInputPolynomials(const InputPolynomials* record, double t, double out[]) {
    if (record == nullptr) return 0;
    const double s = t - record->origin;
    for (unsigned i = 0; i < record->count; ++i) {
        const double* c = record->coefficients[i];
        double sum = 0.0;
        // With degree 2, c = {1, 2, 3} and s = 0.5 this gives 1 + 1 + 0.75 = 2.75; std::pow(s, 0)
        // is 1, so at s = 0 the result is c0.
        for (int j = 0; j <= record->degrees[i]; ++j) sum += c[j] * std::pow(s, j);
        out[i] = sum;
    }
    return 0;
}

int CreateSampleHistory(SampleHistory** out, unsigned count, int mode) {
    *out = nullptr;
    auto* history = static_cast<SampleHistory*>(VexCalloc(1, sizeof(SampleHistory)));
    if (history == nullptr) return kNoMemory;
    history->count = count;
    history->mode = mode;
    history->newest = kSampleSlots - 1;  // the first sample goes to slot 0
    bool ok = true;
    if (count > 0) {
        history->orders = Zeroed<int32_t>(count);
        history->coefficients = Zeroed<double*>(count);
        // One block of 4 * count doubles backs every per-input coefficient pointer;
        // FreeSampleHistory releases it through the first pointer.
        double* block = Zeroed<double>(4 * count);
        ok = history->orders != nullptr && history->coefficients != nullptr && block != nullptr;
        if (history->coefficients != nullptr) {
            for (unsigned i = 0; i < count; ++i) history->coefficients[i] = block != nullptr ? block + 4 * i : nullptr;
        } else {
            // With no pointer array to hold it the block would be unreachable, so it is freed
            // here.
            VexFree(block);
        }
        // Each of the four slots gets count doubles; ok goes false at the first failed slot but
        // every slot is still tried.
        for (double*& slot : history->values) {
            slot = Zeroed<double>(count);
            ok = ok && slot != nullptr;
        }
    }
    if (!ok) {
        FreeSampleHistory(&history);
        return kNoMemory;
    }
    *out = history;
    return 0;
}

int FreeSampleHistory(SampleHistory** history) {
    if (history == nullptr || *history == nullptr) return 0;
    SampleHistory* h = *history;
    VexFree(h->orders);
    if (h->coefficients != nullptr) VexFree(h->coefficients[0]);
    VexFree(h->coefficients);
    for (double* slot : h->values) VexFree(slot);
    VexFree(h);
    *history = nullptr;
    return 0;
}

int AddSample(SampleHistory* history, double t, const double values[]) {
    if (history == nullptr) return kNoMemory;
    // From the initial newest of 3 the first sample lands in slot 0, and the fifth sample
    // overwrites slot 0 again; with null values only the time of the slot changes.
    history->newest = (history->newest + 1) % kSampleSlots;
    if (history->count > 0 && values != nullptr)
        std::memcpy(history->values[history->newest], values, sizeof(double) * history->count);
    history->times[history->newest] = t;
    history->stored = std::min(history->stored + 1, kSampleSlots);
    return 0;
}

int FitInputPolynomials(SampleHistory* history, const int orders[], double*** coefficients) {
    if (history == nullptr || history->count == 0) return 0;
    const unsigned n = history->count;
    // A null orders array keeps the orders of the previous call, all zero after creation.
    if (orders != nullptr) std::copy(orders, orders + n, history->orders);
    const int b = history->newest;
    // p and q are the two slots before the newest, wrapping past slot 0: with newest 0 they are 3
    // and 2.
    const int p = (b + kSampleSlots - 1) % kSampleSlots;
    const int q = (b + kSampleSlots - 2) % kSampleSlots;
    const double tb = history->times[b];
    const double tp = history->times[p];
    const double tq = history->times[q];
    // Divided differences exist only over samples at distinct times: with two samples at
    // one time the highest order that can be had is used.
    int possible = 0;
    if (history->stored >= 2 && tb != tp) possible = 1;
    if (possible == 1 && history->stored >= 3 && tp != tq && tb != tq) possible = 2;
    for (unsigned i = 0; i < n && history->stored > 0; ++i) {
        // The requested order is capped at 3 and at one less than the samples stored, and an order
        // below 3 is further capped by what the sample times allow.
        int c = std::min({history->orders[i], 3, history->stored - 1});
        if (c < 3) c = std::min(c, possible);
        double* k = history->coefficients[i];
        std::fill(k, k + 4, 0.0);
        const double vb = history->values[b][i];
        const double vp = history->values[p][i];
        const double vq = history->values[q][i];
        k[0] = vb;
        if (c == 1 || c == 2) {
            if (history->mode == 1) k[0] = vp;
            // First divided difference of the newest two samples: values 4 and 2 at times 2 and 1
            // give slope 2.
            const double l = (vb - vp) / (tb - tp);
            if (c == 1) {
                k[1] = l;
            } else {
                // Second divided difference; the Newton form vb + l(t - tb) + d(t - tb)(t - tp)
                // rewritten in s = t - tb gives k1 = l + d(tb - tp). Values 1, 4, 9 at times 1, 2,
                // 3 give l = 5, d = 1, k = {9, 6, 1}, that is (s + 3)^2.
                const double d = (l - (vp - vq) / (tp - tq)) / (tb - tq);
                k[2] = d;
                k[1] = l + d * (tb - tp);
            }
        }
    }
    // The caller gets the record's own arrays, which the next fit overwrites.
    if (coefficients != nullptr) *coefficients = history->coefficients;
    return 0;
}
