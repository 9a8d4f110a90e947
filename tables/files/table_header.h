// The header of a data table (its record sits with the in-memory table store, which fills it
// too): kinds and their names, and the reading of a table file's header, lines and numbers
// through it.
#pragma once
#include <cstddef>
#include <cstdio>

#include "runtime/data/table_header_record.h"

// Dimension 1 to 8 -> 0 to 7; anything else -> -1.
int TableKindOfDimension(int dimension);
// Number of axes of a kind; codes above 11 and negative codes give 1.
int TableDimensionOfKind(int kind);
// Writes the format word of a kind into name (room for 11 bytes): 1, or "unknown" and 0.
int TableFormatName(int kind, char* name);

// A new header: kind, rows and columns -1, no lists, not enciphered, no line buffer,
// conversion messages on. Stops the run after "Memory allocation failed.\n" when memory
// runs out.
TableHeader* NewTableHeader();
// Frees the lists, the strings and the record (null is accepted).
void FreeTableHeader(TableHeader* header);

// Grows a string list to newCount slots (never shrinks); new slots are null. Stops the
// run through AllocFailure ("ResizeTheList") when memory runs out.
void ResizeTheList(char*** list, int* slotCount, int newCount);

// Reads the header lines of an open table file into the header and leaves the file right
// after them: 1 (also for a file without header), 0 when a unit or token line is refused
// or a line cannot be read (after the message).
int ReadTableHeader(std::FILE* file, TableHeader* header);
// Reads the format word of a format line into the header's kind and returns the kind's
// axis count: 1 for a word that names no kind, -1 when no word could be read, -2 (after
// a message) when the word is longer than kHeaderWordMax.
int ParseTableFormat(TableHeader* header, const char* line);
// The next non-empty line (line end and leading blanks removed; an enciphered table's
// lines deciphered) in the header's line buffer: 1, 0 at the end of the file, -1 when
// the line is refused (damaged enciphered line, or no memory for it; after a message).
int ReadTableFileLine(std::FILE* file, TableHeader* header);
// count reals, then intCount ints, in free format ("%le", "%d"), across line breaks (an
// enciphered table's lines deciphered), from the rest of the header's line on: 1 when all
// were read, else 0. Reads after a failed one are not defined.
int ReadTableNumbers(std::FILE* file, double* reals, int count, int* ints, int intCount, TableHeader* header);
// "\nThe file '%s' seems to be a '%s' table whereas '%s' is expected.\n"; returns 0.
int ReportTableKindMismatch(const char* path, int expected, int found);
