// Conversion between unit texts: a unit of the units database or a compound of its units
// written with '*', '/', "**" (or '^') and brackets, each unit with SI prefixes allowed.
// Compounds are compared through the SI base exponents of their parts; units of two
// domains of one quantity meet through the reference unit of a base unit.
#pragma once

struct Unit;

// Longest token (a run of letters between operators) that is resolved into prefixes and
// units; a longer one is not found.
constexpr int kUnitTokenMax = 255;

// wanted = given x scale + offset: 1, or 0 when the units cannot be converted (after the
// message).
int ConvertUnit(const char* given, const char* wanted, double* scale, double* offset);
// Scale and offset of a unit text to the base units, and its seven base exponents:
// 1, or 0 (after the message).
int GetConvFact(const char* unit, double* scale, double* offset, int exponents[7]);
int GetConvFactNoPowers(const char* unit, double* scale, double* offset);
// A token (letters only) as a unit of the database, or prefixes and units: 1 with its
// scale and the unit whose domain names its quantity (the last unit of a split), or 0.
int ConvFactOfToken(const char* token, double* scale, Unit** unit);
// Converts count values in place from the unit of the data to the unit wanted (a wanted
// unit followed by " is_difference" takes the scale alone): 1 converted, 0 nothing to do,
// -1 failed (values unchanged). label names the values in the messages (may be null);
// with messages 1 a conversion prints its line on standard output.
int ConvertTableValues(const char* from, const char* to, double* values, int count, const char* label,
                       int messages);
// The exponent of an expression's tree of units, from one exponent per variable: 1 and
// *result, or 0 for a bad handle, an operator without a rule or a power that is not a
// constant integer.
int EvaluateUnitPowers(int handle, int* powers, int* result);
