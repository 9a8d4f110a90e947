// Input signals from a CSV file: a header line, then rows of time and one value per input
// port. Each row's values hold from its time until the next row's; before the first row
// the first row's values hold. Row times are step points of the simulation.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct InputTable {
    std::size_t columns = 0;  // time and the ports
    std::vector<double> times;
    std::vector<std::vector<double>> values;  // per row, one per port
};

// False with "line N: ..." when the text is not such a table (at least one row, every row
// the header's number of fields, finite numbers, times not decreasing).
bool ParseInputCsv(std::string_view text, InputTable* table, std::string* error);

// The row whose values hold at t.
std::size_t HeldInputRow(const InputTable& table, double t);
