// Data tables held in memory under the path by which a model names them, so that a table
// can be used without a file on disk. Origin 1: registered by the generated model; origin
// 2: cached by the table-file readers after a read. The store is process-wide, keeps one
// list per kind of table and copies everything in and out: no caller ever holds a
// pointer into it. Each list is emptied by an end-of-run callback registered by the first
// add after the list was (or became) empty (for the m3d list: the first register or store).
#pragma once

struct TableHeader;

constexpr int kTableOriginModel = 1;
constexpr int kTableOriginFileCache = 2;

// Copies of a string list; lines that begin with '#' are left out when skip is not 0.
// A null list or a count of 0 gives null and *outCount 0.
char** CopyStringList(char** list, int count, int* outCount, int skip);

// Adders. Unit lines: none kept for 0-d tables, ndims + 1 for n-d, 3 for md, 4 for m3d,
// one per column for xy; null when the caller has none.
void rtable0d_add(const char* name, int count, const double* values, char** units, int origin);
void rtable0d_register(const char* name, int count, const double* values);
void rtable0d_store(const char* name, int count, const double* values, char** units, int origin);

void rtablend_add(const char* name, int ndims, const int* sizes, const double* axes, const double* data,
                  char** units, int origin);
void rtablend_register(const char* name, int ndims, const int* sizes, const double* axes, const double* data,
                       char** units);
void rtablend_store(const char* name, int ndims, const int* sizes, const double* axes, const double* data,
                    char** units, int origin);
void rtable1d_register(const char* name, int n, const double* x, const double* y);
void rtable1d_store(const char* name, int n, const double* x, const double* y, char** units, int origin);
void rtable2d_register(const char* name, int nx, int ny, const double* x, const double* y, const double* data);
void rtable3d_register(const char* name, int nx, int ny, int nz, const double* x, const double* y, const double* z,
                       const double* data);

void rtablemd_add(const char* name, int ncurves, const int* points, const double* x, const double* parameters,
                  const double* f, char** units, int origin);
void rtablemd_register(const char* name, int ncurves, const int* points, const double* x, const double* parameters,
                       const double* f, char** units);
void rtablemd_store(const char* name, int ncurves, const int* points, const double* x, const double* parameters,
                    const double* f, char** units, int origin);

// ncurves must equal the sum of curvesPerPart; a table that breaks this is refused.
// rtablem3d_add registers no end-of-run clean-up: a table added through it alone stays
// until a clean-up registered by rtablem3d_register or rtablem3d_store empties the list.
void rtablem3d_add(const char* name, int nparts, int ncurves, const int* points, const int* curvesPerPart,
                   const double* x, const double* parameters, const double* partValues, const double* f,
                   char** units, int origin);
void rtablem3d_register(const char* name, int nparts, int ncurves, const int* points, const int* curvesPerPart,
                        const double* x, const double* parameters, const double* partValues, const double* f,
                        char** units);
void rtablem3d_store(const char* name, int nparts, int ncurves, const int* points, const int* curvesPerPart,
                     const double* x, const double* parameters, const double* partValues, const double* f,
                     char** units, int origin);

void rtable_multi_line_add(const char* name, char** lines, int count, int origin);
void rtable_multi_line_register(const char* name, char** lines, int count);
void rtable_multi_line_store(const char* name, char** lines, int count, int origin);

void rtablexy_add(const char* name, int rows, int columns, const double* values, char** units, int origin);
void rtablexy_register(const char* name, int rows, int columns, const double* values, char** units);
void rtablexy_store(const char* name, int rows, int columns, const double* values, char** units, int origin);

// Lookups. Every array handed out is a new allocation (VexMalloc) that the caller frees.
// A header, when given, receives copies of the unit and token lines and has its
// conversion messages switched on.
int rtable0d_from_memory(const char* name, int* count, double** values, int origin);
// *ndims 0 or below asks for any dimension and receives the stored one.
int rtablend_from_memory(const char* name, int* ndims, int** sizes, double** axes, double** data,
                         TableHeader* header, int origin);
int rtable1d_from_memory(const char* name, int* n, double** x, double** y, TableHeader* header, int origin);
int rtable2d_from_memory(const char* name, int* nx, int* ny, double** x, double** y, double** data, int origin);
int rtable3d_from_memory(const char* name, int* nx, int* ny, int* nz, double** x, double** y, double** z,
                         double** data, int origin);
int rtablemd_from_memory(const char* name, int** points, double** x, double** parameters, double** f,
                         TableHeader* header, int origin);
int rtablem3d_from_memory(const char* name, int* nparts, int** points, int** curvesPerPart, double** x,
                          double** parameters, double** partValues, double** f, TableHeader* header, int origin);
char** rtable_multi_line_from_memory(const char* name, int* count, int* skip, int origin);
int rtablexy_from_memory(const char* name, int* rows, int* columns, double** values, TableHeader* header,
                         int origin);
int rtable_comments_from_memory(const char* name, char*** lines, int* count, int origin);

// Existence among the tables registered by the model (origin 1).
int rtable0d_exists(const char* name);
int rtablend_exists(const char* name, int* ndims);
int rtablemd_exists(const char* name);
int rtablem3d_exists(const char* name);
int rtable_multi_line_exists(const char* name);
int rtablexy_exists(const char* name);

// Axis tokens of a stored table, chosen by its TableFormat code (1D to 8D, T1D, XY, T3D).
void rtable_set_comments(const char* name, int format, char** lines, int count, int origin);
void rtable_register_comments(const char* name, int format, char** lines, int count);
