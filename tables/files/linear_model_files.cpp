/*
 * Reads a linear state-space model (matrices A, B, C and D, plus an optional operating point) from
 * one of two text formats. The caller's outputs are filled only after every matrix has arrived.
 * Both readers first clear every output and check the announced dimensions in long long. They
 * collect each matrix in a growing Matrix, so announced sizes are never allocated up front, and
 * then pass ownership through HandOut. On any early return, the FileCloser, LineBuffer and Matrix
 * destructors close the file and free what was read. vexreadjac takes its three dimensions from
 * the first non-blank line; vexreadssp takes them from a STATSP header and reads one value per
 * line.
 */
#include "tables/files/linear_model_files.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "runtime/data/data_readers.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "tables/files/table_files.h"

namespace {

// The first line is read into a fixed buffer of this many chars, and only its first three integers
// are used.
constexpr int kFirstLineSize = 2048;

// Closes the file on every return. Any path that closes the file by hand must also set file to
// null, so the destructor does not close it a second time.
struct FileCloser {
    std::FILE* file = nullptr;
    ~FileCloser() {
        if (file != nullptr) std::fclose(file);
    }
};

// Holds the storage that ReadDataLine reuses across calls, through text and its size, and frees it
// once when the reader returns.
struct LineBuffer {
    char* text = nullptr;
    uint64_t size = 0;
    ~LineBuffer() { VexFree(text); }
};

// A matrix that grows as its values arrive, so that dimensions a file announces are never
// allocated before the file has delivered the values.
struct Matrix {
    double* data = nullptr;
    long long count = 0;
    long long capacity = 0;
    ~Matrix() { VexFree(data); }
    // Capacity doubles from 16, so 100 values cause reallocations at 16, 32, 64 and 128. If a
    // reallocation fails, the old block stays owned and the destructor frees it.
    bool Push(double value) {
        if (count == capacity) {
            const long long grown = capacity == 0 ? 16 : capacity * 2;
            auto* more = static_cast<double*>(VexRealloc(data, sizeof(double) * static_cast<std::size_t>(grown)));
            if (more == nullptr) return false;
            data = more;
            capacity = grown;
        }
        data[count++] = value;
        return true;
    }
    // Shrinks the block to count when it can; a failed shrink keeps the larger block. Ownership
    // then passes to the caller and the destructor frees nothing. A Matrix that never received a
    // value yields null.
    double* Release() {
        if (count > 0 && count < capacity) {
            auto* cut = static_cast<double*>(VexRealloc(data, sizeof(double) * static_cast<std::size_t>(count)));
            if (cut != nullptr) data = cut;
        }
        double* out = data;
        data = nullptr;
        count = capacity = 0;
        return out;
    }
};

// Gathers pointers to the caller's outputs, so both readers clear and fill them in the same way.
struct Outputs {
    int* n;
    int* m;
    int* p;
    double** matrices[4];
    double** point;
    // Writes 0 or null through every pointer at the start, so any refusal leaves the outputs
    // empty.
    void Clear() const {
        *n = 0;
        *m = 0;
        *p = 0;
        for (double** matrix : matrices) *matrix = nullptr;
        *point = nullptr;
    }
};

// The sizes of A, B, C and D; false when one would not fit an int.
bool MatrixSizes(int n, int m, int p, long long sizes[4]) {
    // Two positive ints multiplied in long long cannot overflow. For n = 50000, n*n = 2.5e9
    // exceeds INT_MAX, so the file is refused before any value is read.
    sizes[0] = static_cast<long long>(n) * n;
    sizes[1] = static_cast<long long>(n) * m;
    sizes[2] = static_cast<long long>(p) * n;
    sizes[3] = static_cast<long long>(p) * m;
    for (int k = 0; k < 4; ++k)
        if (sizes[k] > INT_MAX) return false;
    return true;
}

void ReportTooLarge(const char* path, int n, int m, int p) {
    VexFprintf(stderr,
               "\nFile '%s' announces %d states, %d inputs and %d outputs: its matrices would reach machine "
               "limits.\n",
               path, n, m, p);
}

// The first number of a line: true and the value, or false when the line does not begin
// with one.
bool LeadingNumber(const char* line, double* value) { return ScanRealText(&line, value) == 1; }

bool Contains(const char* line, const char* word) { return std::strstr(line, word) != nullptr; }

// Writes the dimensions and moves each buffer to the caller. A null point gives a null operating
// point.
void HandOut(const Outputs& out, int n, int m, int p, Matrix matrices[4], Matrix* point) {
    *out.n = n;
    *out.m = m;
    *out.p = p;
    for (int k = 0; k < 4; ++k) *out.matrices[k] = matrices[k].Release();
    *out.point = point != nullptr ? point->Release() : nullptr;
}

}  // namespace

int vexreadjac(const char* path, int* states, int* inputs, int* outputs, double** A, double** B, double** C,
               double** D, double** operatingPoint) {
    const Outputs out{states, inputs, outputs, {A, B, C, D}, operatingPoint};
    out.Clear();
    FileCloser file;
    file.file = path != nullptr ? OpenTableFile(path, "r") : nullptr;
    if (file.file == nullptr) {
        VexFprintf(stderr, "\nUnable to open '%s'\n", path != nullptr ? path : "");
        return 0;
    }
    char first[kFirstLineSize];
    if (ReadNonBlankLine(first, kFirstLineSize, file.file) == nullptr) {
        VexFprintf(stderr, "\nUnable to read '%s'\n", path);
        return 0;
    }
    int n = 0, m = 0, p = 0;
    const char* cursor = first;
    // The first line must hold three integers; if any is missing, the file is refused without a
    // message.
    if (ScanIntText(&cursor, &n) != 1 || ScanIntText(&cursor, &m) != 1 || ScanIntText(&cursor, &p) != 1) return 0;
    if (n <= 0 || m <= 0 || p <= 0) {
        VexFprintf(stderr, "\nFile '%s' contains some negative or nul dimensions. This is not authorized.\n", path);
        return 0;
    }
    long long sizes[4];
    if (!MatrixSizes(n, m, p, sizes)) {
        ReportTooLarge(path, n, m, p);
        return 0;
    }
    static const char* const kShort[4] = {"Unable to read A matrix.", "Unable to read B matrix.",
                                          "Unable to read C matrix.", "Unable to read D matrix."};
    Matrix matrices[4];
    // Values are read one at a time in file order (A, then B, C and D), wherever the line breaks
    // fall. Each matrix takes exactly sizes[k] entries.
    for (int k = 0; k < 4; ++k) {
        for (long long i = 0; i < sizes[k]; ++i) {
            double value = 0.0;
            if (ReadRealsAndInts(file.file, &value, 1, nullptr, 0, nullptr) != 1) {
                // The file is closed and the closer disarmed before SystemError, so the file is
                // closed whether or not SystemError returns.
                std::fclose(file.file);
                file.file = nullptr;
                SystemError(kShort[k]);
                return 0;
            }
            if (!matrices[k].Push(value)) {
                AllocFailure("vexreadjac");
                return 0;
            }
        }
    }

    // What follows D: nothing, the refusal of an implicit system, or the operating point.
    LineBuffer line;
    // If the file ends right after D, the model is handed out without an operating point.
    if (ReadDataLine(file.file, &line.text, &line.size, 1) == nullptr) {
        HandOut(out, n, m, p, matrices, nullptr);
        return 1;
    }
    if (Contains(line.text, "nilpotency")) {
        VexFprintf(stderr, "\nFile '%s' seems to come from a DAE system. This is not authorized.\n", path);
        return 0;
    }
    // The vector is kept only when exactly n lines, each beginning with a number, follow D.
    Matrix point;
    bool usable = true;
    // With n = 3, three numeric lines followed by end of file leave lines = 3, and the vector is
    // kept. A fourth line gives lines = 4 > 3, and a shorter file leaves lines below 3. In either
    // case the point is null, but the matrices are still handed out.
    long long lines = 0;
    do {
        ++lines;
        double value = 0.0;
        // The first line after D is already in line.text, so it supplies the first component.
        if (lines > n || !LeadingNumber(line.text, &value)) {
            usable = false;
            break;
        }
        if (!point.Push(value)) {
            AllocFailure("vexreadjac");
            return 0;
        }
    } while (ReadDataLine(file.file, &line.text, &line.size, 1) != nullptr);
    HandOut(out, n, m, p, matrices, usable && lines == n ? &point : nullptr);
    return 1;
}

int vexreadssp(const char* path, int* states, int* inputs, int* outputs, double** A, double** B, double** C,
               double** D, double** operatingPoint) {
    const Outputs out{states, inputs, outputs, {A, B, C, D}, operatingPoint};
    out.Clear();
    FileCloser file;
    file.file = path != nullptr ? OpenTableFile(path, "r") : nullptr;
    if (file.file == nullptr) {
        VexFprintf(stderr, "\nUnable to open '%s'\n", path != nullptr ? path : "");
        return 0;
    }
    LineBuffer line;
    if (ReadDataLine(file.file, &line.text, &line.size, 1) == nullptr) {
        VexFprintf(stderr, "\nUnable to read '%s'\n", path);
        return 0;
    }
    if (Contains(line.text, "TRANSF")) {
        VexFprintf(stderr, "\nFile '%s' contains a transfer function. State space model required.\n", path);
        return 0;
    }
    int dims[3] = {0, 0, 0};  // states, inputs, outputs
    // Dimensions come only from the three lines after a STATSP header. Without the header they
    // stay 0 and are refused below.
    if (Contains(line.text, "STATSP")) {
        for (int place = 0; place < 3; ++place) {
            if (ReadDataLine(file.file, &line.text, &line.size, 1) == nullptr) return 0;
            const char* cursor = line.text;
            int value = 0;
            const bool read = ScanIntText(&cursor, &value) == 1;
            int slot = place;
            // A line that mentions "number" picks its slot by keyword: "2 number of inputs" sets
            // inputs wherever it sits. Otherwise the line's place decides: states, then inputs,
            // then outputs. A "number" line that names none of the three, or a line with no
            // leading integer, sets nothing.
            if (Contains(line.text, "number")) {
                slot = Contains(line.text, "state") ? 0 : Contains(line.text, "input") ? 1
                                                       : Contains(line.text, "output") ? 2 : -1;
            }
            if (read && slot >= 0) dims[slot] = value;
        }
    }
    const int n = dims[0], m = dims[1], p = dims[2];
    if (n <= 0 || m <= 0 || p <= 0) {
        VexFprintf(stderr, "\nFile '%s' contains some nul dimensions. This is not authorized.\n", path);
        return 0;
    }
    long long sizes[4];
    if (!MatrixSizes(n, m, p, sizes)) {
        ReportTooLarge(path, n, m, p);
        return 0;
    }
    Matrix matrices[4];
    for (int k = 0; k < 4; ++k) {
        for (long long i = 0; i < sizes[k]; ++i) {
            // In this format each value has its own line, which must begin with a number. An end
            // of file inside a matrix refuses the file without a message.
            if (ReadDataLine(file.file, &line.text, &line.size, 1) == nullptr) return 0;
            double value = 0.0;
            if (!LeadingNumber(line.text, &value)) {
                VexFprintf(stderr, "\nFile '%s' holds a line that is not a number: '%.80s'.\n", path, line.text);
                return 0;
            }
            if (!matrices[k].Push(value)) {
                AllocFailure("vexreadssp");
                return 0;
            }
        }
    }
    Matrix point;
    bool usable = true;
    // The operating point is the next n lines. A missing or non-numeric line discards the point
    // without failing the read. Lines after the n-th are never read.
    for (int i = 0; i < n && usable; ++i) {
        double value = 0.0;
        usable = ReadDataLine(file.file, &line.text, &line.size, 1) != nullptr && LeadingNumber(line.text, &value);
        if (usable && !point.Push(value)) {
            AllocFailure("vexreadssp");
            return 0;
        }
    }
    HandOut(out, n, m, p, matrices, usable ? &point : nullptr);
    return 1;
}
