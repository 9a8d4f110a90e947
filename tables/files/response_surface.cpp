/*
 * Keeps polynomial response surfaces (models of several responses in n factors) in a global table
 * of records addressed by handle. It also reads their coefficients from a text file and evaluates
 * values and first and second derivatives. Below order 3, each response has an (n+1)x(n+1) matrix
 * M, and its value is zᵀMz with z = (1, x1..xn). From order 3 up, each response has one
 * coefficient per term of degree up to the order, in the term order NextTerm produces. rsmread
 * parses a file into arrays owned by the caller. CreateRsmSpace copies such arrays into a record
 * and returns its handle. The rsmeval functions fill the record's termValues with PrepareTerms,
 * then combine them with the coefficients. rsmfree empties a record so its slot can be reused.
 */
#include "tables/files/response_surface.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/system/end_registry.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

// Handles index this table's records. A freed record stays in place with null matrices until
// CreateRsmSpace reuses its slot.
ResponseSurfaceTable g_table{nullptr, 0};

// ---- terms ----------------------------------------------------------------------------

// Steps the exponent vector e[0..n] of a non-decreasing index sequence to the next one in
// lexicographic order; false after the last (every index n). e[0] counts the constant.
bool NextTerm(std::vector<int>& e, int n) {
    // Finds the last nonzero entry among e[0..n-1], moves one unit from it to the next index, and
    // also moves there whatever sat at index n. For n = 2, starting from (2,0,0), the steps give
    // (1,1,0), (1,0,1), (0,2,0), (0,1,1), (0,0,2), then false. These are the terms 1, x1, x2, x1²,
    // x1x2, x2², so C(n+q, q) terms in all.
    int k = n - 1;
    while (k >= 0 && e[static_cast<std::size_t>(k)] == 0) --k;
    if (k < 0) return false;
    const int tail = e[static_cast<std::size_t>(n)];
    e[static_cast<std::size_t>(k)] -= 1;
    e[static_cast<std::size_t>(n)] = 0;
    e[static_cast<std::size_t>(k) + 1] += 1 + tail;
    return true;
}

// The values of the terms of degree at most q at x, in term order, each product built by
// multiplying the factors in the order of the term's sequence.
void EvalRsmTerms(int n, int q, const double* x, double* out) {
    // out needs C(n+q, q) slots; for n = 0 it receives a single 1. Since q = order - derivative is
    // never above the order, this never exceeds the rows that termValues holds.
    std::vector<int> e(static_cast<std::size_t>(n) + 1, 0);
    e[0] = q;
    int j = 0;
    do {
        double v = 1.0;
        for (int k = 1; k <= n; ++k)
            for (int m = 0; m < e[static_cast<std::size_t>(k)]; ++m) v *= x[k - 1];
        out[j++] = v;
    } while (NextTerm(e, n));
}

// Walks the same term order as EvalRsmTerms, so exponents[k-1][j] is the power of factor k in
// coefficient row j. Each exponents[k] must hold rows ints.
void FillRsmExponents(ResponseSurface* r) {
    const int n = r->factorCount;
    std::vector<int> e(static_cast<std::size_t>(n) + 1, 0);
    e[0] = r->order;
    int j = 0;
    do {
        for (int k = 1; k <= n; ++k) r->exponents[k - 1][j] = e[static_cast<std::size_t>(k)];
        ++j;
    } while (NextTerm(e, n));
}

// Order 3 and up use a coefficient column over all terms; lower orders use the quadratic-form
// matrix.
bool HighOrder(const ResponseSurface* r) { return r->order >= 3; }

// Terms (or z) for what is asked: 0 values, 1 first and 2 second derivatives.
void PrepareTerms(ResponseSurface* r, const double* x, int derivative) {
    // High orders need the terms of degree order - derivative, which the derivative formulas pair
    // with each coefficient. Low orders fill z = (1, x1..xn). Second derivatives of zᵀMz do not
    // depend on x, so derivative 2 computes nothing.
    if (HighOrder(r)) {
        EvalRsmTerms(r->factorCount, r->order - derivative, x, r->termValues);
    } else if (derivative < 2) {
        r->termValues[0] = 1.0;
        for (int k = 0; k < r->factorCount; ++k) r->termValues[k + 1] = x[k];
    }
}

double RsmValue(const ResponseSurface* r, int response) {
    double** m = r->matrices[response];
    const double* z = r->termValues;
    double sum = 0.0;
    if (HighOrder(r)) {
        for (int j = 0; j < r->rows; ++j) sum += m[j][0] * z[j];
        return sum;
    }
    // Computes zᵀMz. For example, n = 1 and M = [[a, b], [c, d]] give a + (b + c)x + dx².
    for (int i = 0; i < r->rows; ++i) {
        double dot = 0.0;
        for (int j = 0; j < r->columns; ++j) dot += m[i][j] * z[j];
        sum += dot * z[i];
    }
    return sum;
}

// Along factor k (1-based).
double RsmFirstDerivative(const ResponseSurface* r, int response, int k) {
    double** m = r->matrices[response];
    const double* t = r->termValues;
    double sum = 0.0;
    if (!HighOrder(r)) {
        // Gradient of zᵀMz along z[k]. Since z[0] = 1, z[k] is x_k, so the 1-based factor number
        // is used directly as the index.
        for (int i = 0; i < r->rows; ++i) sum += (m[i][k] + m[k][i]) * t[i];
        return sum;
    }
    // Each term that holds factor k adds its coefficient times its exponent times the term divided
    // by x_k. reduced counts only those terms, pairing them in order with termValues, which holds
    // terms of degree order - 1. With n = 2, the terms holding x1 are x1, x1², x1x2; divided by x1
    // they give 1, x1, x2, in the same order as the first lower-degree terms.
    const int* e = r->exponents[k - 1];
    int reduced = 0;
    for (int j = 0; j < r->rows; ++j)
        if (e[j] > 0) sum += m[j][0] * e[j] * t[reduced++];
    return sum;
}

double RsmSecondDerivative(const ResponseSurface* r, int response, int k, int l) {
    double** m = r->matrices[response];
    // The Hessian of zᵀMz is constant: M[k][l] + M[l][k], which doubles the diagonal when k = l.
    if (!HighOrder(r)) return m[k][l] + m[l][k];
    const double* t = r->termValues;
    const int* ek = r->exponents[k - 1];
    const int* el = r->exponents[l - 1];
    double sum = 0.0;
    int reduced = 0;
    // For two different factors, a term's coefficient is multiplied by e_k·e_l; for the same
    // factor, by e_k(e_k - 1). Either way it is paired through reduced with termValues, which
    // PrepareTerms filled with terms of degree order - 2.
    for (int j = 0; j < r->rows; ++j) {
        if (k != l) {
            if (ek[j] > 0 && el[j] > 0) sum += m[j][0] * ek[j] * el[j] * t[reduced++];
        } else if (ek[j] >= 2) {
            sum += m[j][0] * ek[j] * (ek[j] - 1) * t[reduced++];
        }
    }
    return sum;
}

// ---- records --------------------------------------------------------------------------

bool IsFree(const ResponseSurface& r) { return r.matrices == nullptr; }

// Frees count strings and then the array. The caller's pointer is nulled through the reference, so
// a second release finds nothing to free.
void FreeNames(char**& names, int count) {
    if (names != nullptr)
        for (int i = 0; i < count; ++i) VexFree(names[i]);
    VexFree(names);
    names = nullptr;
}

// Rows of each response's matrix; absent entries are skipped.
void FreeMatrices(double***& matrices, int responses, int rows) {
    // rows must equal the row count used at allocation. Setting matrices to null through the
    // reference is what marks a record as free.
    if (matrices != nullptr) {
        for (int r = 0; r < responses; ++r) {
            if (matrices[r] == nullptr) continue;
            for (int i = 0; i < rows; ++i) VexFree(matrices[r][i]);
            VexFree(matrices[r]);
        }
    }
    VexFree(matrices);
    matrices = nullptr;
}

// Frees using the record's own counts, so those counts must still match the allocations.
// Afterwards matrices is null and CreateRsmSpace may reuse the slot.
void ReleaseRecord(ResponseSurface* r) {
    FreeNames(r->factorNames, r->factorCount);
    FreeNames(r->responseNames, r->responseCount);
    FreeMatrices(r->matrices, r->responseCount, r->rows);
    if (r->exponents != nullptr)
        for (int k = 0; k < r->factorCount; ++k) VexFree(r->exponents[k]);
    VexFree(r->exponents);
    r->exponents = nullptr;
    VexFree(r->termValues);
    r->termValues = nullptr;
}

// Returns null both for null text and for a failed allocation. Callers that accept null names test
// the source first to tell the two cases apart.
char* Copy(const char* text) {
    if (text == nullptr) return nullptr;
    const std::size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(VexMalloc(length));
    if (copy != nullptr) std::memcpy(copy, text, length);
    return copy;
}

// Resolves a handle. For a null handle, one outside the table or a freed record, it prints a
// message and returns null.
ResponseSurface* Checked(const char* routine, const int* handle) {
    const int h = handle != nullptr ? *handle : -1;
    // A free record has nothing to evaluate: it counts as no surface at all.
    if (h >= 0 && h < g_table.count && !IsFree(g_table.records[h])) return &g_table.records[h];
    VexFprintf(stderr, "\n\nCall to %s with invalid index %d\n", routine, h);
    return nullptr;
}

bool CheckResponse(const char* routine, const ResponseSurface* r, int response) {
    // -1 selects every response; any other value must be a 1-based response number.
    if (response == -1 || (response >= 1 && response <= r->responseCount)) return true;
    VexFprintf(stderr, "\n\nCall to %s with invalid response index %d\n", routine, response);
    return false;
}

// The responses one call writes: all in turn for -1.
struct Responses {
    int first, last;
};
// Turns a 1-based response, or -1, into an inclusive 0-based range. Callers write values starting
// at index 0 whatever the first response is.
Responses Range(const ResponseSurface* r, int response) {
    return response == -1 ? Responses{0, r->responseCount - 1} : Responses{response - 1, response - 1};
}

// ---- file -----------------------------------------------------------------------------

// The next whole line without its line end, or false at the end of the file.
bool ReadLine(std::FILE* file, std::string& line) {
    // Joins 2048-byte fgets pieces until a newline, so a line of any length is read. A last line
    // without a newline is still returned. All trailing \n and \r characters are dropped, so CRLF
    // line ends read the same as LF.
    line.clear();
    char piece[2048];
    bool read = false;
    while (std::fgets(piece, sizeof piece, file) != nullptr) {
        read = true;
        line += piece;
        if (!line.empty() && line.back() == '\n') break;
    }
    if (!read) return false;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
}

bool StartsWith(const std::string& line, const char* prefix) {
    // A line shorter than the prefix compares unequal.
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// An int at text (leading blanks skipped): the position after it, or null when there is
// none; *overflow set when it does not fit an int.
const char* ParseInt(const char* text, long* value, bool* overflow) {
    // strtol skips leading whitespace itself, and errno is cleared first so any ERANGE comes from
    // this call. *value is set even on overflow, where it holds the clamped long, so callers test
    // overflow before using it.
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text) return nullptr;
    *overflow = errno == ERANGE || v > INT_MAX || v < INT_MIN;
    *value = v;
    return end;
}

// The first blank-separated word of a line, empty when it has none.
std::string FirstWord(const std::string& line) {
    // Only space, tab, vertical tab and form feed separate words; ReadLine has already removed the
    // line ends.
    const std::size_t start = line.find_first_not_of(" \t\v\f");
    if (start == std::string::npos) return {};
    const std::size_t stop = line.find_first_of(" \t\v\f", start);
    return line.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
}

// Entries of one row: `count` numbers, each followed by ';' (optional after the last).
bool ParseRow(const std::string& line, int count, double* out) {
    // With count 3, "1.5; 2 ;3" reads 1.5, 2 and 3, but "1 2 3" fails after the first number.
    // Anything after the last number is not checked.
    const char* p = line.c_str();
    for (int c = 0; c < count; ++c) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p) return false;
        out[c] = v;
        p = end;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == ';')
            ++p;
        else if (c + 1 < count)
            return false;
    }
    return true;
}

// Everything rsmread gathers is held here in vectors until the whole file has been read, so the
// caller's arrays are built only from a complete file. The destructor closes the file on every
// return.
struct Reading {
    const char* path;
    std::FILE* file = nullptr;
    int order = -1;
    int factors = 0;
    int responses = 0;
    int terms = 0;  // T + 1 once the factors are known (order 3 or more)
    bool factorSection = false;
    bool responseSection = false;
    std::vector<std::string> factorNames, responseNames, unusedNames;
    std::vector<double> unusedValues;
    std::vector<std::vector<double>> matrices;  // rows x columns, row after row
    int rows = 0, columns = 0;

    ~Reading() {
        if (file != nullptr) std::fclose(file);
    }
    // Prints the reason with the path and returns 0, so each refusal is a single return statement.
    int Refuse(const std::string& reason) {
        VexFprintf(stderr, "\nResponse-surface file '%s': %s.\n", path, reason.c_str());
        return 0;
    }
    // Names of a section: the first word of each of the next `count` lines that hold one.
    bool Names(int count, std::vector<std::string>& names) {
        // Blank lines are skipped, so count names may span more lines. Names are appended to the
        // vector, and reaching the end of the file before count names fails.
        std::string line;
        while (static_cast<int>(names.size()) < count) {
            if (!ReadLine(file, line)) return false;
            std::string word = FirstWord(line);
            if (!word.empty()) names.push_back(std::move(word));
        }
        return true;
    }
};

// Returns a zero-filled array of slots (at least one) holding copies of the names at the front;
// any slots past names.size() stay null. If a copy fails, the copies made so far and the array are
// freed and null is returned.
char** NewNameList(const std::vector<std::string>& names, int slots) {
    auto** list = static_cast<char**>(VexCalloc(static_cast<std::size_t>(slots > 0 ? slots : 1), sizeof(char*)));
    if (list == nullptr) return nullptr;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list[i] = Copy(names[i].c_str());
        if (list[i] == nullptr) {
            FreeNames(list, static_cast<int>(i));
            return nullptr;
        }
    }
    return list;
}

}  // namespace

ResponseSurfaceTable* GetResponseSurfaceTable() { return &g_table; }

// Returns C(n+p, p) - 1, the number of non-constant terms of degree up to p in n factors. It
// returns -1 for negative input or when the count passes INT_MAX.
int RsmTermCount(int n, int p) {
    if (n < 0 || p < 0) return -1;
    if (p == 0) return 0;
    // C(n + p, k) with k = min(n, p), exact at every step.
    const std::int64_t total = static_cast<std::int64_t>(n) + p;
    const std::int64_t k = n < p ? n : p;
    // Each step keeps c = C(total - k + i, i), so the division is exact. c is at most INT_MAX
    // before being multiplied by at most 2^32, so the product fits in 64 bits. For n = 2, p = 3:
    // total is 5 and k is 2, c becomes 4 then 10, and the result is 9, so that surface has 10
    // coefficient rows.
    std::uint64_t c = 1;
    for (std::int64_t i = 1; i <= k; ++i) {
        c = c * static_cast<std::uint64_t>(total - k + i) / static_cast<std::uint64_t>(i);
        if (c > static_cast<std::uint64_t>(INT_MAX)) return -1;
    }
    return static_cast<int>(c) - 1;
}

int rsmread(const char* path, int* factorCount, int* responseCount, char*** factorNames, char*** responseNames,
            double**** matrices, char*** unusedNames, double** unusedValues, int* order) {
    // Each requested list is cleared first, so a refusal leaves it null. The two counts are read
    // here and written back only on success.
    if (matrices != nullptr) *matrices = nullptr;
    if (factorNames != nullptr) *factorNames = nullptr;
    if (responseNames != nullptr) *responseNames = nullptr;
    if (unusedNames != nullptr) *unusedNames = nullptr;
    if (unusedValues != nullptr) *unusedValues = nullptr;
    Reading r;
    r.path = path != nullptr ? path : "";
    r.file = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (r.file == nullptr) {
        VexFprintf(stderr, "\nUnable to open '%s'.\n", r.path);
        return 0;
    }
    r.factors = *factorCount;
    r.responses = *responseCount;
    std::string line;
    bool again = false;  // a line that ended the unused inputs is read again as a head
    while (again || ReadLine(r.file, line)) {
        again = false;
        // The three named types set order 0, 1 or 2, and "Type of RSM: order : N" sets order N. A
        // header that matches none of these keeps the current order. %n sets position only when
        // the whole literal matched.
        if (line.find("Type of RSM:") != std::string::npos) {
            int found = r.order;
            if (StartsWith(line, "Type of RSM: First Order Response Surface")) {
                found = 0;
            } else if (StartsWith(line, "Type of RSM: First Order Mix response Surface")) {
                found = 1;
            } else if (StartsWith(line, "Type of RSM: Second Order Response Surface")) {
                found = 2;
            } else {
                int position = -1;
                std::sscanf(line.c_str(), "Type of RSM: order :%n", &position);
                long value = 0;
                bool overflow = false;
                if (position >= 0 && ParseInt(line.c_str() + position, &value, &overflow) != nullptr) {
                    if (overflow || value < 0)
                        return r.Refuse("the order " + std::to_string(value) + " is not a polynomial order");
                    found = static_cast<int>(value);
                }
            }
            // The shape of the matrices follows from the order and the factors together.
            if (r.factorSection && found != r.order) return r.Refuse("the order changes after the factor section");
            r.order = found;
            continue;
        }
        // A START line begins one response's matrix, made of the next rows lines, each with
        // columns numbers separated by ';'. Order 2 with 2 factors gives 3 lines of 3 numbers;
        // order 3 with 2 factors gives 10 lines of one number each.
        if (StartsWith(line, "START")) {
            if (static_cast<int>(r.matrices.size()) >= r.responses) {
                VexFprintf(stderr, "\nResponses undefined or more matrices than responses.\n");
                return 0;
            }
            if (!r.responseSection) {
                VexFprintf(stderr, "\nquadratic_mat_list not initalised.\n");
                return 0;
            }
            if (!r.factorSection) return r.Refuse("the factor section must come before the first matrix");
            // The shape is set here from the order and factor count. Neither can change once a
            // matrix has been read, so every matrix has this shape.
            r.rows = r.order >= 3 ? r.terms : r.factors + 1;
            r.columns = r.order >= 3 ? 1 : r.factors + 1;
            std::vector<double> m;
            for (int i = 0; i < r.rows; ++i) {
                if (!ReadLine(r.file, line)) {
                    VexFprintf(stderr, "\nAn error occurs while reading quadratic matrix in '%s'.\n", r.path);
                    return 0;
                }
                m.resize(m.size() + static_cast<std::size_t>(r.columns));
                if (!ParseRow(line, r.columns, m.data() + m.size() - static_cast<std::size_t>(r.columns))) {
                    VexFprintf(stderr, "\nBad number format for quadratic matrix.\n");
                    return 0;
                }
            }
            r.matrices.push_back(std::move(m));
            continue;
        }
        // Any other line counts only as "<count> <head>", where the rest of the line must equal
        // one of the three heads exactly. A line with no leading integer, or nothing after it, is
        // skipped; an unknown head ends the read.
        long count = 0;
        bool overflow = false;
        const char* rest = ParseInt(line.c_str(), &count, &overflow);
        if (rest == nullptr) continue;
        while (*rest == ' ' || *rest == '\t' || *rest == '\v' || *rest == '\f') ++rest;
        if (*rest == '\0') continue;
        const std::string head = rest;
        const bool known = head == "factor(s):" || head == "response variable(s):" || head == "unused input(s):";
        if (!known) {
            VexFprintf(stderr, "\nread_error.\n");
            return 0;
        }
        if (overflow || count < 0)
            return r.Refuse("the count " + std::to_string(count) + " of a section is out of range");
        const int n = static_cast<int>(count);
        if (head == "factor(s):") {
            if (r.order < 0) return r.Refuse("the order must come before the factor section");
            if (!r.matrices.empty()) return r.Refuse("the factor section must come before the first matrix");
            // Sizes that an int cannot count are refused before anything is allocated.
            if (r.order >= 3) {
                const int t = RsmTermCount(n, r.order);
                // t == INT_MAX would overflow t + 1. n * (t + 1) is the number of ints in the
                // exponent arrays of an order-3 record.
                if (t < 0 || t == INT_MAX || static_cast<std::int64_t>(n) * (t + 1) > INT_MAX)
                    return r.Refuse(std::to_string(n) + " factors of order " + std::to_string(r.order) +
                                    " have too many terms");
                r.terms = t + 1;
            } else if ((static_cast<std::int64_t>(n) + 1) * (static_cast<std::int64_t>(n) + 1) > INT_MAX) {
                return r.Refuse(std::to_string(n) + " factors are too many for a quadratic matrix");
            }
            r.factors = n;
            r.factorSection = true;
            // A repeated factor section replaces the names; this is allowed only before the first
            // matrix.
            r.factorNames.clear();
            if (!r.Names(n, r.factorNames)) {
                VexFprintf(stderr, "\nError occured while reading factor names.\n");
                return 0;
            }
        } else if (head == "response variable(s):") {
            if (r.responseSection) {
                VexFprintf(stderr, "\nMulti definition of Responses.\n");
                return 0;
            }
            r.responseSection = true;
            r.responses = n;
            if (!r.Names(n, r.responseNames)) {
                VexFprintf(stderr, "\nError occured while reading response names.\n");
                return 0;
            }
        } else {
            // Collects pairs until count of them are found. A line mentioning "factor(s):" ends
            // this section early and stays in line, and the outer loop handles it through again.
            r.unusedNames.clear();
            r.unusedValues.clear();
            while (static_cast<int>(r.unusedNames.size()) < n) {
                if (!ReadLine(r.file, line)) {
                    VexFprintf(stderr, "\nError occured while reading unused input names.\n");
                    return 0;
                }
                if (line.find("factor(s):") != std::string::npos) {
                    again = true;
                    break;
                }
                // "name = value": a word, '=' after optional blanks, and a word.
                const std::string name = FirstWord(line);
                if (name.empty()) continue;
                // "gain = 2.5" and "gain =2.5" both give gain and 2.5. In "gain=2.5" or "gain=
                // 2.5", the first word already holds the '=', so the line is skipped. A value that
                // is not a number reads as 0.
                std::size_t at = line.find(name) + name.size();
                at = line.find_first_not_of(" \t\v\f", at);
                if (at == std::string::npos || line[at] != '=') continue;
                const std::string value = FirstWord(line.substr(at + 1));
                if (value.empty()) continue;
                r.unusedNames.push_back(name);
                r.unusedValues.push_back(std::strtod(value.c_str(), nullptr));
            }
        }
    }
    // A file with no matrix returns 0 without a message.
    if (r.matrices.empty()) return 0;
    if (static_cast<int>(r.matrices.size()) < r.responses)
        return r.Refuse(std::to_string(r.matrices.size()) + " matrices for " + std::to_string(r.responses) +
                        " responses");

    // Everything read: hand it out.
    auto** list = static_cast<double***>(VexCalloc(static_cast<std::size_t>(r.responses), sizeof(double**)));
    if (list == nullptr) {
        AllocFailure("rsmread");
        return 0;
    }
    // Splits each response's flat rows-by-columns vector into separately allocated rows, the
    // layout FreeMatrices and CreateRsmSpace expect. On failure the partial list is freed; entries
    // not yet reached are null from VexCalloc.
    for (int k = 0; k < r.responses; ++k) {
        list[k] = static_cast<double**>(VexCalloc(static_cast<std::size_t>(r.rows), sizeof(double*)));
        bool ok = list[k] != nullptr;
        for (int i = 0; ok && i < r.rows; ++i) {
            list[k][i] = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(r.columns)));
            ok = list[k][i] != nullptr;
            if (ok)
                std::memcpy(list[k][i],
                            r.matrices[static_cast<std::size_t>(k)].data() +
                                static_cast<std::size_t>(i) * static_cast<std::size_t>(r.columns),
                            sizeof(double) * static_cast<std::size_t>(r.columns));
        }
        if (!ok) {
            FreeMatrices(list, r.responses, r.rows);
            AllocFailure("rsmread");
            return 0;
        }
    }
    char** fn = nullptr;
    char** rn = nullptr;
    char** un = nullptr;
    double* uv = nullptr;
    bool ok = true;
    // A name list is built only when its output was requested, and once ok is false no further
    // list is built. The unused-input lists get one extra slot after the last entry, holding null
    // or 0.
    if (factorNames != nullptr) ok = ok && (fn = NewNameList(r.factorNames, r.factors)) != nullptr;
    if (responseNames != nullptr) ok = ok && (rn = NewNameList(r.responseNames, r.responses)) != nullptr;
    const int unused = static_cast<int>(r.unusedNames.size());
    if (unusedNames != nullptr) ok = ok && (un = NewNameList(r.unusedNames, unused + 1)) != nullptr;
    if (unusedValues != nullptr) {
        uv = static_cast<double*>(VexCalloc(static_cast<std::size_t>(unused) + 1, sizeof(double)));
        ok = ok && uv != nullptr;
        if (uv != nullptr)
            for (int i = 0; i < unused; ++i) uv[i] = r.unusedValues[static_cast<std::size_t>(i)];
    }
    // Everything built so far is freed and nothing is handed out.
    if (!ok) {
        FreeMatrices(list, r.responses, r.rows);
        FreeNames(fn, r.factors);
        FreeNames(rn, r.responses);
        FreeNames(un, unused + 1);
        VexFree(uv);
        AllocFailure("rsmread");
        return 0;
    }
    VexFprintf(stdout, "\nData read from file '%s' : %d factor(s) and %d response(s).\n", r.path, r.factors,
               r.responses);
    *factorCount = r.factors;
    *responseCount = r.responses;
    *order = r.order;
    *matrices = list;
    if (factorNames != nullptr) *factorNames = fn;
    if (responseNames != nullptr) *responseNames = rn;
    if (unusedNames != nullptr) *unusedNames = un;
    if (unusedValues != nullptr) *unusedValues = uv;
    return 1;
}

void FreeRsmMatrices(int* order, int* factorCount, int* responseCount, double*** matrices) {
    // Recomputes the row count from the order and factor count, so they must be the values rsmread
    // returned with these matrices.
    const int rows = *order >= 3 ? RsmTermCount(*factorCount, *order) + 1 : *factorCount + 1;
    FreeMatrices(matrices, *responseCount, rows);
}

int CreateRsmSpace(int* order, int* factorCount, int* responseCount, double*** matrices, char** factorNames,
                   char** responseNames) {
    // matrices must hold responses matrices of the shape rsmread returns for this order and factor
    // count.
    const int p = *order, n = *factorCount, responses = *responseCount;
    const int t = p >= 3 ? RsmTermCount(n, p) : 0;
    // n == INT_MAX is refused because n + 1 would overflow, and t == INT_MAX because t + 1 would.
    // t < 0 covers term counts beyond INT_MAX and negative inputs. Below order 3, t is 0.
    if (p < 0 || n < 0 || n == INT_MAX || responses < 1 || t < 0 || t == INT_MAX || matrices == nullptr) {
        VexFprintf(stderr, "\nCreateRsmSpace: no response surface of order %d in %d factors for %d responses.\n", p, n,
                   responses);
        return -1;
    }
    int handle = -1;
    // The first free record is reused, so a handle released by rsmfree can be returned again.
    for (int i = 0; i < g_table.count; ++i) {
        if (IsFree(g_table.records[i])) {
            handle = i;
            break;
        }
    }
    if (handle < 0) {
        void* grown = nullptr;
        if (g_table.count < INT_MAX) {
            // The release of every record at the end of the run is registered when the table grows
            // from empty.
            if (g_table.count == 0) VexInstallAtEnd(FreeAllResponseSurfaces, 0);
            grown =
                VexRealloc(g_table.records, sizeof(ResponseSurface) * (static_cast<std::size_t>(g_table.count) + 1));
        }
        if (grown == nullptr) {
            AllocFailure("CreateRsmSpace");
            return -1;
        }
        g_table.records = static_cast<ResponseSurface*>(grown);
        std::memset(&g_table.records[g_table.count], 0, sizeof(ResponseSurface));
        handle = g_table.count++;
    }
    ResponseSurface* r = &g_table.records[handle];
    std::memset(r, 0, sizeof *r);
    r->order = p;
    r->factorCount = n;
    r->responseCount = responses;
    r->ownIndex = handle;
    r->rows = p >= 3 ? t + 1 : n + 1;
    r->columns = p >= 3 ? 1 : n + 1;
    bool ok = true;
    // The matrix list first: from then on the record holds a surface and rsmfree releases it.
    r->matrices = static_cast<double***>(VexCalloc(static_cast<std::size_t>(responses), sizeof(double**)));
    // A failure here leaves matrices null, so the slot stays free and needs no rsmfree.
    if (r->matrices == nullptr) {
        AllocFailure("CreateRsmSpace");
        return -1;
    }
    for (int k = 0; ok && k < responses; ++k) {
        r->matrices[k] = static_cast<double**>(VexCalloc(static_cast<std::size_t>(r->rows), sizeof(double*)));
        ok = r->matrices[k] != nullptr;
        for (int i = 0; ok && i < r->rows; ++i) {
            r->matrices[k][i] = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(r->columns)));
            ok = r->matrices[k][i] != nullptr;
            if (ok)
                std::memcpy(r->matrices[k][i], matrices[k][i], sizeof(double) * static_cast<std::size_t>(r->columns));
        }
    }
    if (ok) {
        // rows doubles are enough for every PrepareTerms call, because lower degrees have fewer
        // terms.
        r->termValues = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(r->rows)));
        ok = r->termValues != nullptr;
    }
    // Exponent arrays exist only from order 3 up with at least one factor: one array of rows ints
    // per factor.
    if (ok && p >= 3 && n > 0) {
        r->exponents = static_cast<int**>(VexCalloc(static_cast<std::size_t>(n), sizeof(int*)));
        ok = r->exponents != nullptr;
        for (int k = 0; ok && k < n; ++k) {
            r->exponents[k] = static_cast<int*>(VexMalloc(sizeof(int) * static_cast<std::size_t>(r->rows)));
            ok = r->exponents[k] != nullptr;
        }
        if (ok) FillRsmExponents(r);
    }
    if (ok && factorNames != nullptr) {
        r->factorNames = static_cast<char**>(VexCalloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(char*)));
        ok = r->factorNames != nullptr;
        for (int k = 0; ok && k < n; ++k)
            ok = factorNames[k] == nullptr || (r->factorNames[k] = Copy(factorNames[k])) != nullptr;
    }
    if (ok && responseNames != nullptr) {
        r->responseNames = static_cast<char**>(VexCalloc(static_cast<std::size_t>(responses), sizeof(char*)));
        ok = r->responseNames != nullptr;
        for (int k = 0; ok && k < responses; ++k)
            ok = responseNames[k] == nullptr || (r->responseNames[k] = Copy(responseNames[k])) != nullptr;
    }
    if (!ok) {
        // The record already holds matrices, so rsmfree releases whatever was built; entries not
        // yet reached are null from VexCalloc.
        rsmfree(&handle);
        AllocFailure("CreateRsmSpace");
        return -1;
    }
    return handle;
}

int rsmeval(int* handle, int* response, double* inputs, double* values) {
    ResponseSurface* r = Checked("rsmeval", handle);
    if (r == nullptr || !CheckResponse("rsmeval", r, *response)) return 0;
    // The record's termValues is refilled before each evaluation, so every call computes from its
    // own inputs.
    PrepareTerms(r, inputs, 0);
    const Responses range = Range(r, *response);
    // For response -1, values receives responseCount values; otherwise it receives one.
    for (int k = range.first; k <= range.last; ++k) values[k - range.first] = RsmValue(r, k);
    return 1;
}

int rsmevald(int* handle, int* response, int* direction, double* inputs, double* values) {
    ResponseSurface* r = Checked("rsmevald", handle);
    if (r == nullptr || !CheckResponse("rsmevald", r, *response)) return 0;
    // direction is a 1-based factor number.
    if (*direction < 1 || *direction > r->factorCount) {
        VexFprintf(stderr, "\n\nCall to rsmevald with invalid axis direction %d\n", *direction);
        return 0;
    }
    PrepareTerms(r, inputs, 1);
    const Responses range = Range(r, *response);
    for (int k = range.first; k <= range.last; ++k) values[k - range.first] = RsmFirstDerivative(r, k, *direction);
    return 1;
}

int rsmevald2(int* handle, int* response, int* directions, double* inputs, double* values) {
    ResponseSurface* r = Checked("rsmevald2", handle);
    if (r == nullptr || !CheckResponse("rsmevald2", r, *response)) return 0;
    if (directions[0] < 1 || directions[0] > r->factorCount) {
        VexFprintf(stderr, "\n\nCall to rsmevald2 with invalid first axis direction %d\n", directions[0]);
        return 0;
    }
    if (directions[1] < 1 || directions[1] > r->factorCount) {
        VexFprintf(stderr, "\n\nCall to rsmevald2 with invalid second axis direction %d\n", directions[1]);
        return 0;
    }
    PrepareTerms(r, inputs, 2);
    const Responses range = Range(r, *response);
    for (int k = range.first; k <= range.last; ++k)
        values[k - range.first] = RsmSecondDerivative(r, k, directions[0], directions[1]);
    return 1;
}

int rsmevalalld(int* handle, int* response, double* inputs, double* values) {
    ResponseSurface* r = Checked("rsmevalalld", handle);
    if (r == nullptr || !CheckResponse("rsmevalalld", r, *response)) return 0;
    PrepareTerms(r, inputs, 1);
    const Responses range = Range(r, *response);
    const int n = r->factorCount;
    for (int k = range.first; k <= range.last; ++k)
        for (int a = 1; a <= n; ++a) values[(k - range.first) * n + a - 1] = RsmFirstDerivative(r, k, a);
    return 1;
}

int rsmevalalld2(int* handle, int* response, double* inputs, double* values) {
    ResponseSurface* r = Checked("rsmevalalld2", handle);
    if (r == nullptr || !CheckResponse("rsmevalalld2", r, *response)) return 0;
    PrepareTerms(r, inputs, 2);
    const Responses range = Range(r, *response);
    const int n = r->factorCount;
    int at = 0;
    // Covers the upper triangle with the diagonal, pairs a ≤ b, giving n(n+1)/2 values per
    // response. For n = 2 the order is (1,1), (1,2), (2,2).
    for (int k = range.first; k <= range.last; ++k)
        for (int a = 1; a <= n; ++a)
            for (int b = a; b <= n; ++b) values[at++] = RsmSecondDerivative(r, k, a, b);
    return 1;
}

void rsmfree(int* handle) {
    const int h = handle != nullptr ? *handle : -1;
    if (h < 0 || h >= g_table.count) {
        VexFprintf(stderr, "\n\nCall to rsmfree with invalid index %d\n", h);
        return;
    }
    ResponseSurface* r = &g_table.records[h];
    // A record that is already free is skipped without a message, and its slot stays in the table
    // for reuse.
    if (IsFree(*r)) return;
    ReleaseRecord(r);
}

// Its two int arguments are unused. Releases every live record, then the array, leaving an empty
// table.
void FreeAllResponseSurfaces(int, int) {
    for (int i = 0; i < g_table.count; ++i)
        if (!IsFree(g_table.records[i])) ReleaseRecord(&g_table.records[i]);
    VexFree(g_table.records);
    g_table.records = nullptr;
    g_table.count = 0;
}
