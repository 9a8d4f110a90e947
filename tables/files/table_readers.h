// Readers of data-table files, one per kind, in the units their caller asks for. Each
// looks a path up as a table cached by an earlier read (origin 2), then as a file, then
// as a table registered by the model (origin 1); what it reads from a file it caches
// (while the caching switch is on) with the file's units, and converts its own copy.
//
// Every array handed out is new (VexMalloc) and belongs to the caller; a failed read
// hands out null arrays and counts of -1. Units: entry 0 for the values, entries 1 to d
// for the axes (XY: entry i-1 for column i, one per column of the table); null asks for
// no conversion.
#pragma once

// A list of values. The count, or -1. A 0-D table from the store is handed out as stored.
int rtable0du(const char* path, int* count, double** values, const char* unit);
int rtable0d(const char* path, int* count, double** values);

// x-y pairs. The number of pairs, or -1.
int rtable1du(const char* path, int* count, double** x, double** y, char** units);
int rtable1d(const char* path, int* count, double** x, double** y);

// A grid table of *dimension axes (0 or less: the file's, written back): points per
// axis, the axis values one axis after the other, the values with the first axis
// fastest. 1, or 0.
int rtablendu(const char* path, int* dimension, int** points, double** axes, double** values, char** units);
// Two and three axes: x is the whole axis array (its first nx entries are the x values),
// y and z new copies. Counts -1 on failure.
void rtable2du(const char* path, int* nx, int* ny, double** x, double** y, double** values, char** units);
void rtable2d(const char* path, int* nx, int* ny, double** x, double** y, double** values);
void rtable3du(const char* path, int* nx, int* ny, int* nz, double** x, double** y, double** z, double** values,
               char** units);
void rtable3d(const char* path, int* nx, int* ny, int* nz, double** x, double** y, double** z, double** values);

// A T1D table: points per level, x (level after level), the levels, the values (parallel
// to x). Units: 0 values, 1 x, 2 levels. The number of levels (0 for a file without
// data), or -1.
int rtablemdu(const char* path, int** points, double** x, double** levels, double** values, char** units);
// A T3D table: parts, points per slice, slices per part, x, y (one per slice), z (one per
// part), values. Units: 0 values, 1 x, 2 y, 3 z. The total number of slices, or -1.
int rtablem3du(const char* path, int* parts, int** points, int** slicesPerPart, double** x, double** y, double** z,
               double** values, char** units);

// An XY table, column after column (cell (r, c) at c x rows + r; cells missing from
// short rows are NaN). separators: characters read as blanks besides tabs (may be null).
// 1, or 0 with rows and columns -1.
int rtablexyu(const char* path, int* rows, int* columns, double** data, const char* separators, char** units);

// The TableFormat of a table: its format line, "Type of RSM:" in the file's first lines
// (12), else the kind of a table registered by the model. -1 undetermined or a bad
// header, -2 no such table (after "\nImpossible to open file '%s'.\n").
int rtabletype(const char* path);
// The axis tokens of a table (a new list of new strings, null where no token was
// given): 1 with *count entries (0 and no list for a table without tokens), or 0.
int rtabletokens(const char* path, char*** tokens, int* count);
