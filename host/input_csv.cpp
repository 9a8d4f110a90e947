/*
 * Parses CSV text into an InputTable one line at a time: the first non-blank line only fixes the
 * column count, and every later non-blank line must have that many comma-separated finite numbers,
 * the first being the row's time. Any error names the 1-based line and leaves the caller's table
 * untouched, since the result is built aside and moved out only on success. HeldInputRow then
 * picks the row in effect at a time by binary search over the times.
 */
#include "host/input_csv.h"

#include <algorithm>
#include <cmath>

#include "host/param_literal.h"

namespace {

// Strips blanks and tabs at both ends and a trailing carriage return, so files with CRLF line ends
// parse.
std::string_view Trim(std::string_view field) {
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t' || field.back() == '\r'))
        field.remove_suffix(1);
    return field;
}

// Splits at every comma with no quoting: "1,,2" gives three fields with an empty middle one, which
// later fails as not a number, and a line without a comma gives one field.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(Trim(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields;
}

// Always returns false, so callers can return its result directly.
bool Fail(std::string* error, std::size_t line, const std::string& message) {
    if (error != nullptr) *error = "line " + std::to_string(line) + ": " + message;
    return false;
}

}  // namespace

bool ParseInputCsv(std::string_view text, InputTable* table, std::string* error) {
    InputTable result;
    bool haveHeader = false;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        const std::string_view line =
            text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        start = newline == std::string_view::npos ? text.size() : newline + 1;
        ++lineNumber;
        if (line.find('\0') != std::string_view::npos) return Fail(error, lineNumber, "a NUL character");
        // Blank lines are skipped but still counted, so error line numbers match the file.
        if (Trim(line).empty()) continue;
        const std::vector<std::string_view> fields = SplitFields(line);
        if (!haveHeader) {
            if (fields.size() < 1) return Fail(error, lineNumber, "no fields in the header");
            // Only the header's field count is used; its texts are never checked.
            result.columns = fields.size();
            haveHeader = true;
            continue;
        }
        if (fields.size() != result.columns)
            return Fail(error, lineNumber,
                        std::to_string(fields.size()) + " fields where the header has " + std::to_string(result.columns));
        // One value per port: the field count minus the time column.
        std::vector<double> row(fields.size() - 1);
        double time = 0.0;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            double value = 0.0;
            if (!ParseRealNumber(fields[k], &value) || !std::isfinite(value))
                return Fail(error, lineNumber,
                            "field " + std::to_string(k + 1) + " ('" + std::string(fields[k].substr(0, 40)) +
                                "') is not a finite number");
            if (k == 0) {
                time = value;
            } else {
                row[k - 1] = value;
            }
        }
        // Equal times are accepted; only a time smaller than the previous row's is refused.
        if (!result.times.empty() && time < result.times.back())
            return Fail(error, lineNumber, "the time goes back");
        result.times.push_back(time);
        result.values.push_back(std::move(row));
    }
    if (!haveHeader) return Fail(error, lineNumber == 0 ? 1 : lineNumber, "no header line");
    if (result.times.empty()) return Fail(error, lineNumber, "no rows after the header");
    *table = std::move(result);
    return true;
}

// upper_bound finds the first time greater than t, and the row before it holds. With times {0, 1,
// 1, 2} and t = 1 it lands on index 3, giving row 2, the last row at that time; a t before the
// first time gives row 0.
std::size_t HeldInputRow(const InputTable& table, double t) {
    const auto after = std::upper_bound(table.times.begin(), table.times.end(), t);
    if (after == table.times.begin()) return 0;
    return static_cast<std::size_t>(after - table.times.begin()) - 1;
}
