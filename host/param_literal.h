// Block parameters written as MATLAB literals on the command line: numbers, numeric
// matrices, quoted texts, char matrices and char(...) of texts.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/matlab/mx_array.h"

struct ParamValue {
    bool isChar = false;
    std::size_t m = 0;
    std::size_t n = 0;
    std::vector<double> reals;  // column-major, double class
    std::string chars;          // column-major, char class
};

// Parses one literal: 0.5, -Inf, NaN, [1 0.5], [1,2;3,4], [1;2], [], 'it''s', '',
// ['ab';'cd'], ['ab' 'cd'], char('a','bcd'). False with a message on anything else.
bool ParseParamLiteral(std::string_view text, ParamValue* value, std::string* error);

// The parameter as an array for a block; null when memory runs out.
mxArray* CreateParamArray(const ParamValue& value);

// Reads a real number the way literals and input files write it (decimal, optional sign
// and exponent, Inf, NaN); the whole text must be the number.
bool ParseRealNumber(std::string_view text, double* value);
