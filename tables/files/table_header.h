// The header of a data table: its kind, counts, units and axis tokens. Shared by the
// table-file readers and the in-memory table store.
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
