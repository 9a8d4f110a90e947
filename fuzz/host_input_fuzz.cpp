// The host's parsers of outside text: block parameter literals and input CSV files. The
// first byte picks the parser; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/input_csv.h"
#include "host/param_literal.h"

// Passes the bytes after the first to one of two host text parsers, picked by bit 0 of byte 0, and
// aborts on an inconsistent result. Accepted CSV needs times, one value row per time, each row one
// shorter than the column count, and held-row lookups before the first and at the last time;
// accepted literals need m times n values; refusals need an error message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // A one-byte input gives an empty text.
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    if (data[0] & 1) {
        InputTable table;
        if (ParseInputCsv(text, &table, &error)) {
            if (table.times.empty() || table.values.size() != table.times.size()) std::abort();
            for (const auto& row : table.values)
                if (row.size() + 1 != table.columns) std::abort();
            (void)HeldInputRow(table, table.times.front() - 1.0);
            (void)HeldInputRow(table, table.times.back());
        } else if (error.empty()) {
            std::abort();
        }
    } else {
        ParamValue value;
        if (ParseParamLiteral(text, &value, &error)) {
            const std::size_t count = value.m * value.n;
            if (value.isChar ? value.chars.size() != count : value.reals.size() != count) std::abort();
        } else if (error.empty()) {
            std::abort();
        }
    }
    return 0;
}
