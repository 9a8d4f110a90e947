// The header of a data table: its kind, counts, units and axis tokens, and the reading of
// a table file's lines and numbers through it. Shared by the table-file readers and the
// in-memory table store.
#pragma once
#include <cstddef>
#include <cstdio>

// Kind codes of a table.
enum TableFormat : int {
    kTableUndefined = -1,
    kTable1D = 0,
    kTable2D = 1,
    kTable3D = 2,
    kTable4D = 3,
    kTable5D = 4,
    kTable6D = 5,
    kTable7D = 6,
    kTable8D = 7,
    kTableT1D = 8,
    kTableXY = 9,
    kTable0D = 10,
    kTableT3D = 11,
    kTableResponseSurface = 12,
    kTableMultiLines = 13,
};

// Longest word a header line may hold (format word, names and values of unit and token
// lines); a longer one fails the header.
constexpr int kHeaderWordMax = 255;
// Highest column an XY header may give a unit or token to; the lists grow to it, so the
// bound keeps a short line from asking for a large allocation.
constexpr int kXYColumnMax = 4096;

struct TableHeader {
    int kind;     // TableFormat; -1 when no format line was read
    int rows;     // -1 by default
    int columns;  // -1 by default
    // Entry 0 the unit of the values, entry N the unit of axis N (XY: entry N-1 the unit
    // of column N). Null when the header has no unit line; unset slots are null.
    char** units;
    int unitSlots;
    // Entry N-1 the token of axis N (XY: of column N). Null when there is no token line.
    char** tokens;
    int tokenSlots;
    int enciphered;  // 1 once the table was found to be enciphered
    char* decipherKey;
    char* decipherWork;
    char* line;  // the current line; grows to hold a whole line
    std::size_t lineSize;
    // Numbers are read line by line: where those of the current line that have not been
    // read yet begin.
    std::size_t linePosition;
    int conversionMessages;  // 1: unit conversions of this table print their conversion line
};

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
