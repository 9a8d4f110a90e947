/*
 * Parses a MATLAB-style parameter literal into a ParamValue and builds the mxArray for one. A
 * literal is a number, a quoted text, char(...) of texts, or a bracketed matrix of numbers or of
 * texts. LiteralParser walks the text once with a single position: each Parse method starts at the
 * position and leaves it past what it consumed, and every failure stores a message and returns
 * false. ParseParamLiteral writes its output only when all the text parsed. Matrices are stored
 * column-major, as mxArray data is, and ParseRealNumber is the strict number syntax also used by
 * the CSV reader.
 */
#include "host/param_literal.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Newline is left out here; each SkipSpaces call decides whether it counts, because inside a
// matrix a newline ends a row.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One element of a matrix row.
struct Element {
    // Tells which of real or text holds the element's value.
    bool isText = false;
    double real = 0.0;
    std::string text;
};

class LiteralParser {
public:
    LiteralParser(std::string_view text, std::string* error) : text_(text), error_(error) {}

    // Dispatches on the first non-blank character. The char keyword counts only when followed by
    // '(' or a blank, so "character" goes to the number path and is refused there. Blanks and
    // newlines around the value are allowed; anything else left over is an error.
    bool Parse(ParamValue* value) {
        SkipSpaces(true);
        if (AtEnd()) return Fail("empty parameter; write [] for an empty one");
        bool ok = false;
        const char c = text_[pos_];
        if (c == '[') {
            ok = ParseMatrix(value);
        } else if (c == '\'') {
            std::string s;
            ok = ParseString(&s);
            if (ok) SetText(value, s);
        } else if (text_.substr(pos_, 4) == "char" && (pos_ + 4 < text_.size()) &&
                   (text_[pos_ + 4] == '(' || IsSpace(text_[pos_ + 4]))) {
            ok = ParseCharCall(value);
        } else {
            double real = 0.0;
            ok = ParseNumber(&real);
            if (ok) SetScalar(value, real);
        }
        if (!ok) return false;
        SkipSpaces(true);
        if (!AtEnd()) return Unexpected("after the value");
        return true;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }

    void SkipSpaces(bool newlines) {
        while (!AtEnd() && (IsSpace(text_[pos_]) || (newlines && text_[pos_] == '\n'))) ++pos_;
    }

    bool Fail(const std::string& message) {
        if (error_ != nullptr) *error_ = message;
        return false;
    }

    // Reports the 1-based position and the character, or a code for a non-printable one (a tab
    // shows as character 9).
    bool Unexpected(const char* where) {
        if (AtEnd()) return Fail(std::string("unexpected end ") + where);
        const unsigned char c = static_cast<unsigned char>(text_[pos_]);
        std::string shown = c >= 32 && c < 127 ? std::string("'") + static_cast<char>(c) + "'"
                                               : "character " + std::to_string(static_cast<int>(c));
        return Fail("unexpected " + shown + " at position " + std::to_string(pos_ + 1) + " " + where);
    }

    static void SetScalar(ParamValue* value, double real) {
        *value = ParamValue{};
        value->m = value->n = 1;
        value->reals.assign(1, real);
    }

    // '' gives a 0 x 0 text and 'abc' a 1 x 3 one.
    static void SetText(ParamValue* value, const std::string& text) {
        *value = ParamValue{};
        value->isChar = true;
        value->m = text.empty() ? 0 : 1;
        value->n = text.size();
        value->chars = text;
    }

    // Only a digit or a point after an optional sign, or the first letter of Inf or NaN, starts a
    // number element.
    bool StartsNumber() const {
        if (AtEnd()) return false;
        std::size_t p = pos_;
        if (text_[p] == '+' || text_[p] == '-') ++p;
        if (p >= text_.size()) return false;
        const char c = text_[p];
        return IsDigit(c) || c == '.' || c == 'I' || c == 'i' || c == 'N' || c == 'n';
    }

    // Takes the whole run of signs, digits, points and letters greedily, with a sign allowed
    // inside only right after e or E, and lets ParseRealNumber judge it. So "1e-3x" is refused as
    // one bad number rather than split, while "1-2" stops after "1".
    bool ParseNumber(double* value) {
        const std::size_t start = pos_;
        std::size_t end = pos_;
        if (end < text_.size() && (text_[end] == '+' || text_[end] == '-')) ++end;
        while (end < text_.size() && (IsDigit(text_[end]) || text_[end] == '.' || text_[end] == 'e' ||
                                      text_[end] == 'E' || std::isalpha(static_cast<unsigned char>(text_[end])) ||
                                      ((text_[end] == '+' || text_[end] == '-') &&
                                       (text_[end - 1] == 'e' || text_[end - 1] == 'E')))) {
            ++end;
        }
        if (!ParseRealNumber(text_.substr(start, end - start), value)) {
            if (end == start) return Unexpected("where a number, a text in quotes, '[' or char(...) belongs");
            return Fail("'" + std::string(text_.substr(start, end - start)) + "' at position " +
                        std::to_string(start + 1) + " is not a number");
        }
        pos_ = end;
        return true;
    }

    // A doubled quote stands for one quote, so 'it''s' gives it's; the text may not run into a
    // newline or the end.
    bool ParseString(std::string* out) {
        const std::size_t start = pos_;
        ++pos_;  // opening quote
        out->clear();
        while (true) {
            if (AtEnd() || text_[pos_] == '\n')
                return Fail("the text in quotes at position " + std::to_string(start + 1) + " is not closed");
            const char c = text_[pos_++];
            if (c == '\'') {
                if (!AtEnd() && text_[pos_] == '\'') {
                    out->push_back('\'');
                    ++pos_;
                    continue;
                }
                return true;
            }
            out->push_back(c);
        }
    }

    // Rows are padded with blanks to the longest and stored column-major: char('ab','c') is 2 x 2
    // with chars "acb ".
    bool ParseCharCall(ParamValue* value) {
        pos_ += 4;
        SkipSpaces(false);
        if (AtEnd() || text_[pos_] != '(') return Unexpected("after char");
        ++pos_;
        std::vector<std::string> rows;
        while (true) {
            SkipSpaces(false);
            if (AtEnd() || text_[pos_] != '\'') return Unexpected("where a text in quotes belongs in char(...)");
            std::string row;
            if (!ParseString(&row)) return false;
            rows.push_back(row);
            SkipSpaces(false);
            if (!AtEnd() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (!AtEnd() && text_[pos_] == ')') {
                ++pos_;
                break;
            }
            return Unexpected("in char(...)");
        }
        std::size_t n = 0;
        for (const std::string& row : rows) n = row.size() > n ? row.size() : n;
        *value = ParamValue{};
        value->isChar = true;
        value->m = rows.size();
        value->n = n;
        value->chars.assign(value->m * n, ' ');
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t j = 0; j < rows[i].size(); ++j) value->chars[j * value->m + i] = rows[i][j];
        return true;
    }

    // Rows end at ';' or a newline and elements are separated by blanks or commas. Each element
    // must follow a blank or comma, so "[1-2]" is refused while "[1 -2]" gives two values.
    bool ParseMatrix(ParamValue* value) {
        const std::size_t open = pos_;
        ++pos_;
        std::vector<std::vector<Element>> rows(1);
        while (true) {
            SkipSpaces(false);
            if (AtEnd()) return Fail("the '[' at position " + std::to_string(open + 1) + " is not closed");
            const char c = text_[pos_];
            if (c == ']') {
                ++pos_;
                break;
            }
            if (c == ';' || c == '\n') {
                ++pos_;
                rows.emplace_back();
                continue;
            }
            if (c == ',') {
                // A comma that starts a row, is doubled, or comes before ']' or ';' is refused.
                if (rows.back().empty()) return Unexpected("where a value belongs");
                ++pos_;
                SkipSpaces(false);
                if (AtEnd() || text_[pos_] == ',' || text_[pos_] == ']' || text_[pos_] == ';')
                    return Unexpected("where a value belongs");
                continue;
            }
            if (!rows.back().empty() && !IsSpace(text_[pos_ - 1]) && text_[pos_ - 1] != ',')
                return Unexpected("between values; separate them with blanks or commas (no arithmetic)");
            Element element;
            if (c == '\'') {
                element.isText = true;
                if (!ParseString(&element.text)) return false;
            } else if (StartsNumber()) {
                if (!ParseNumber(&element.real)) return false;
            } else {
                return Unexpected("in the matrix");
            }
            rows.back().push_back(std::move(element));
        }
        // Empty rows (a trailing ';') do not count, as in MATLAB.
        std::vector<std::vector<Element>> kept;
        for (auto& row : rows)
            if (!row.empty()) kept.push_back(std::move(row));
        *value = ParamValue{};
        if (kept.empty()) return true;  // [] is 0 x 0 double
        bool anyText = false;
        bool anyNumber = false;
        for (const auto& row : kept)
            for (const Element& e : row) (e.isText ? anyText : anyNumber) = true;
        if (anyText && anyNumber) return Fail("texts and numbers mixed in one matrix");
        // The texts of one row are joined: ['ab' 'c'] gives a 1 x 3 text "abc".
        if (anyText) {
            std::vector<std::string> lines;
            for (const auto& row : kept) {
                std::string line;
                for (const Element& e : row) line += e.text;
                lines.push_back(line);
            }
            // Rows of '' only add nothing, as in MATLAB.
            std::vector<std::string> nonEmpty;
            for (auto& line : lines)
                if (!line.empty()) nonEmpty.push_back(std::move(line));
            // Only '' rows: a text with no characters.
            if (nonEmpty.empty()) {
                value->isChar = true;
                return true;
            }
            for (std::size_t i = 1; i < nonEmpty.size(); ++i)
                if (nonEmpty[i].size() != nonEmpty[0].size())
                    return Fail("text rows of different lengths (row " + std::to_string(i + 1) + " has " +
                                std::to_string(nonEmpty[i].size()) + " characters, row 1 has " +
                                std::to_string(nonEmpty[0].size()) + "); char(...) pads them");
            value->isChar = true;
            value->m = nonEmpty.size();
            value->n = nonEmpty[0].size();
            value->chars.assign(value->m * value->n, ' ');
            for (std::size_t i = 0; i < value->m; ++i)
                for (std::size_t j = 0; j < value->n; ++j) value->chars[j * value->m + i] = nonEmpty[i][j];
            return true;
        }
        // Number rows must have equal lengths, so [1 2; 3] is refused.
        for (std::size_t i = 1; i < kept.size(); ++i)
            if (kept[i].size() != kept[0].size())
                return Fail("rows of different lengths (row " + std::to_string(i + 1) + " has " +
                            std::to_string(kept[i].size()) + " values, row 1 has " + std::to_string(kept[0].size()) +
                            ")");
        value->m = kept.size();
        value->n = kept[0].size();
        value->reals.assign(value->m * value->n, 0.0);
        // Column-major: [1 2; 3 4] gives reals {1, 3, 2, 4}.
        for (std::size_t i = 0; i < value->m; ++i)
            for (std::size_t j = 0; j < value->n; ++j) value->reals[j * value->m + i] = kept[i][j].real;
        return true;
    }

    std::string_view text_;
    std::string* error_;
    std::size_t pos_ = 0;
};

}  // namespace

// Accepts an optional sign, then Inf, inf, NaN or nan, or digits with at most one point and an
// optional exponent, and the whole text must match. So ".5" and "5." pass, while ".", "1e", "0x10"
// and any blank are refused. The sign is applied to the result afterwards.
bool ParseRealNumber(std::string_view text, double* value) {
    if (text.empty()) return false;
    bool negative = false;
    std::size_t p = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        p = 1;
    }
    const std::string_view body = text.substr(p);
    double result = 0.0;
    if (body == "Inf" || body == "inf") {
        result = std::numeric_limits<double>::infinity();
    } else if (body == "NaN" || body == "nan") {
        result = std::numeric_limits<double>::quiet_NaN();
    } else {
        // Digits with at most one point, at least one digit, then an optional exponent.
        std::size_t q = 0;
        std::size_t digits = 0;
        while (q < body.size() && IsDigit(body[q])) ++q, ++digits;
        if (q < body.size() && body[q] == '.') {
            ++q;
            while (q < body.size() && IsDigit(body[q])) ++q, ++digits;
        }
        if (digits == 0) return false;
        if (q < body.size() && (body[q] == 'e' || body[q] == 'E')) {
            ++q;
            if (q < body.size() && (body[q] == '+' || body[q] == '-')) ++q;
            std::size_t exponentDigits = 0;
            while (q < body.size() && IsDigit(body[q])) ++q, ++exponentDigits;
            if (exponentDigits == 0) return false;
        }
        if (q != body.size()) return false;
        // The syntax is checked; strtod rounds correctly and takes overflow to infinity.
        const std::string copy(body);
        result = std::strtod(copy.c_str(), nullptr);
    }
    *value = negative ? -result : result;
    return true;
}

bool ParseParamLiteral(std::string_view text, ParamValue* value, std::string* error) {
    ParamValue parsed;
    LiteralParser parser(text, error);
    if (!parser.Parse(&parsed)) return false;
    *value = std::move(parsed);
    return true;
}

// Texts go to VexCreateCharMatrix with their column-major characters, and numbers are copied into
// an m x n real matrix in the same order. A null array is returned to the caller; CreateHostBlock
// reports it as out of memory.
mxArray* CreateParamArray(const ParamValue& value) {
    if (value.isChar) return VexCreateCharMatrix(value.m, value.n, value.chars.data());
    mxArray* array = mxCreateDoubleMatrix(value.m, value.n, mxREAL);
    if (array != nullptr && !value.reals.empty()) {
        double* data = mxGetPr(array);
        for (std::size_t i = 0; i < value.reals.size(); ++i) data[i] = value.reals[i];
    }
    return array;
}
