// Expansion of data-file names: circuit-name placeholders and a leading environment
// variable.
#pragma once

// Longest path that ExpandEnvPath accepts.
constexpr int kEnvPathMax = 512;

// A path beginning with $NAME or %NAME% (the name ending at the first '/', else the
// first '\') becomes the variable's value followed by the rest of the path. *out is the
// new string, or null when the path names no variable, is too long or names one the
// environment does not hold (the last two after a message on the error stream).
void ExpandEnvPath(const char* path, char** out);

// Replaces a leading "${full_circuit_name}" or the first "${circuit_name}" by the
// current run's name (without the model's trailing '_'). 1 and *out = new string when a
// placeholder was replaced, else 0 and *out = null.
int ExpandCircuitName(const char* text, char** out);
