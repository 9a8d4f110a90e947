// Opening of data-table files, their enciphered lines, MULTILINES text tables, the
// transformation of a grid table by expressions, and the process-wide caching switch of
// the table readers.
#pragma once
#include <cstdio>

struct TableHeader;

// Longest table path that OpenTableFile accepts.
constexpr int kTablePathMax = 512;

// Opens a table file: a path longer than kTablePathMax characters is refused (after
// "\nFilename '%s' is too long\n(exceeds %d characters).\n"); backslashes count as '/';
// the name is expanded (ExpandFileName); when it cannot be opened and the expansion
// changed nothing, it is tried again under the input directory. Null when nothing opens.
std::FILE* OpenTableFile(const char* path, const char* mode);

// The next line of an enciphered table into the header's line buffer, a line that
// begins with the cipher marker deciphered: 1, 0 at the end of the file or for a table
// that is not enciphered, -1 for a damaged line (after the decipher message).
int ReadTableLine(std::FILE* file, TableHeader* header);

// The lines of a text file: the copy cached by an earlier read (origin 2), else the file,
// else the copy registered by the model (origin 1). Line ends, leading blanks and empty
// lines are dropped, and lines beginning with '#' too when *skip is not 0. A new list of
// new strings (the caller frees both) and *count, or null with *count -1 when nothing
// was found ("\nImpossible to open file '%s'.\n" when report is not 0) and null with
// *count 0 for a file with no line to hand out ("\nThe file '%s' is empty.\n"). A file
// read while the caching switch is on is cached whole (comment lines included).
char** rtableml(const char* path, int* count, int* skip, int report);
// rtableml that reports a missing file.
char** rtableml_msg(const char* path, int* count, int* skip);

// Transforms a grid table in place: axis k by preExpressions[k] over names[k] (an axis
// whose expression does not parse is left alone, after a message; a null or empty
// expression leaves it alone silently), then every value by postExpression over all the
// names (the axes, then names[dimension] for the value). 1, or 0 when the post-expression
// does not parse.
int ApplyTableExpressions(int dimension, const int* points, double* axes, double* values, char** preExpressions,
                          const char* postExpression, char** names);

// The caching switch of the table readers: 1 (on, as at load) or 0; other values are
// ignored.
void rtablecache(int* flag);
// 1 while the readers cache what they read from files.
int TableCachingIsOn();
