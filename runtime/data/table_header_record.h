// The header record of a data table: its kind, counts, units, axis tokens and line buffer.
// The table-file readers fill it from a file and the in-memory table store from a
// registered table, so it sits with the store, below the readers.
#pragma once
#include <cstddef>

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
