/*
 * Reads each kind of data table (0D lists, 1D pairs, grids of any dimension, T1D slices, T3D parts
 * of slices and XY column tables) into arrays the caller takes over. Each reader first asks the
 * in-memory store for a table cached by an earlier file read, then opens the file, then asks the
 * store for a table the model registered. A table read from a file is checked against its header,
 * gathered into growing arrays and, while caching is on, handed to the store under the file-cache
 * origin before any conversion. Conversion to the caller's units follows whichever source was
 * used, with the value at unit slot 0 and axis k at slot k (XY column k at slot k-1). The RAII
 * helpers close the file, free the header and free arrays not yet released, so early returns leave
 * the outputs at their initial null or -1.
 */
#include "tables/files/table_readers.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/data/data_readers.h"
#include "runtime/data/table_store.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"
#include "tables/files/table_files.h"
#include "tables/files/table_header.h"
#include "tables/units/unit_conversion.h"

namespace {

// Every count handed out is an int, so counts and totals read from a file are kept at or below
// INT_MAX.
constexpr long long kMachineLimit = INT_MAX;

// Closes the file on every return; Close may also be called earlier, after which the destructor
// does nothing.
struct FileCloser {
    std::FILE* file = nullptr;
    ~FileCloser() { Close(); }
    void Close() {
        if (file != nullptr) std::fclose(file);
        file = nullptr;
    }
};

// Owns the header of one read; copying is deleted so the header is freed only once.
struct HeaderOwner {
    TableHeader* header;
    HeaderOwner() : header(NewTableHeader()) {}
    ~HeaderOwner() { FreeTableHeader(header); }
    HeaderOwner(const HeaderOwner&) = delete;
    HeaderOwner& operator=(const HeaderOwner&) = delete;
};

// An array the caller will own; freed unless handed out.
template <class T>
struct Owned {
    T* data = nullptr;
    ~Owned() { VexFree(data); }
    // Hands the array over and forgets it, so the destructor no longer frees it; arrays kept here
    // are freed on any return before that.
    T* Release() {
        T* out = data;
        data = nullptr;
        return out;
    }
};

// An array that grows as values arrive, so that what a file announces is never
// allocated before the file has delivered it.
template <class T>
struct Growing {
    T* data = nullptr;
    long long count = 0;
    long long capacity = 0;
    ~Growing() { VexFree(data); }
    // Capacity doubles from 4 (4, 8, 16, ...), so n values cost about log2(n) reallocations; a
    // failed reallocation keeps the values already pushed and returns false.
    bool Push(T value) {
        if (count == capacity) {
            const long long grown = capacity == 0 ? 4 : capacity * 2;
            auto* more = static_cast<T*>(VexRealloc(data, sizeof(T) * static_cast<std::size_t>(grown)));
            if (more == nullptr) return false;
            data = more;
            capacity = grown;
        }
        data[count++] = value;
        return true;
    }
    // The values, cut to their count (null for none), now the caller's.
    T* Release() {
        // An empty array is handed out as null.
        if (count == 0) {
            VexFree(data);
            data = nullptr;
            capacity = 0;
            return nullptr;
        }
        // Trimming to the count only saves memory: when the smaller block cannot be had, the
        // larger one is handed out as it is.
        if (count < capacity) {
            auto* cut = static_cast<T*>(VexRealloc(data, sizeof(T) * static_cast<std::size_t>(count)));
            if (cut != nullptr) data = cut;
        }
        T* out = data;
        data = nullptr;
        count = capacity = 0;
        return out;
    }
};

void ReportMemory(const char* path) { VexFprintf(stderr, "Memory allocation failed when reading '%s'.\n", path); }

void ReportMachineLimits(const char* path) {
    VexFprintf(stderr, "The total number of points (more than %d) in '%s' will reach machine limits.\n", INT_MAX,
               path);
}

void ReportMissing(const char* path) { VexFprintf(stderr, "\nImpossible to open file '%s'.\n", path); }

bool ReadHeaderOf(std::FILE* file, TableHeader* header, const char* path) {
    if (ReadTableHeader(file, header) == 1) return true;
    VexFprintf(stderr, "\nCheck header of file '%s'.\n", path);
    return false;
}

bool NotEmpty(std::FILE* file, const char* path) {
    // Peeks one character and puts it back, so the header reader still sees the whole file.
    const int c = std::fgetc(file);
    if (c == EOF) {
        VexFprintf(stderr, "\nFile '%s' is empty?\n", path);
        return false;
    }
    std::ungetc(c, file);
    return true;
}

// The kinds a reader takes besides "no format line".
bool KindAccepted(const TableHeader* header, int expected, const char* path) {
    // A file with no format line is read as the kind the caller expects.
    if (header->kind == kTableUndefined || header->kind == expected) return true;
    ReportTableKindMismatch(path, expected, header->kind);
    return false;
}

bool ReadReal(std::FILE* file, TableHeader* header, double* value) {
    return ReadTableNumbers(file, value, 1, nullptr, 0, header) == 1;
}

// The header's unit list as the store takes it: n entries, null where the header has
// none; empty when the header has no unit line.
std::vector<char*> UnitsForStore(const TableHeader* header, int n) {
    // The pointers stay owned by the header and are only lent to the store call; slots the header
    // lacks, such as axes with no unit line, are null.
    std::vector<char*> units;
    if (header->units == nullptr || n <= 0) return units;
    units.resize(static_cast<std::size_t>(n), nullptr);
    for (int k = 0; k < n && k < header->unitSlots; ++k) units[static_cast<std::size_t>(k)] = header->units[k];
    return units;
}

char** UnitList(std::vector<char*>& units) { return units.empty() ? nullptr : units.data(); }

void StoreTokens(const char* path, int kind, const TableHeader* header) {
    if (header->tokens != nullptr) rtable_set_comments(path, kind, header->tokens, header->tokenSlots, kTableOriginFileCache);
}

// Converts one part of a table from the header's unit at slot to the caller's at
// wantedSlot; false when the conversion failed.
bool ConvertPart(const TableHeader* header, int slot, char** wanted, int wantedSlot, double* values, long long count,
                 const char* label) {
    // Nothing is converted when the caller names no units or the header has no unit line; a slot
    // outside the header's list converts from a null unit.
    if (wanted == nullptr || header->units == nullptr) return true;
    const char* from = slot >= 0 && slot < header->unitSlots ? header->units[slot] : nullptr;
    // count fits an int because each reader keeps its totals at or below kMachineLimit; a negative
    // result of the conversion fails the read.
    return ConvertTableValues(from, wanted[wantedSlot], values, static_cast<int>(count), label,
                              header->conversionMessages) >= 0;
}

bool Cached() { return TableCachingIsOn() != 0; }

// Where a table was found: in the store (cached or registered), in an open file, nowhere.
enum class Source { kStore, kFile, kNone };

template <class Lookup>
Source Locate(const char* path, FileCloser& file, Lookup lookup) {
    // Sources in order: the file cache, the file, the model's registered table. The lookup may run
    // twice, so it must reset anything a failed first call could have changed.
    if (lookup(kTableOriginFileCache)) return Source::kStore;
    file.file = OpenTableFile(path, "r");
    if (file.file != nullptr) return Source::kFile;
    if (lookup(kTableOriginModel)) return Source::kStore;
    // The file is reported missing only when all three sources fail.
    ReportMissing(path);
    return Source::kNone;
}

long long SumOf(const int* counts, long long n) {
    long long sum = 0;
    for (long long k = 0; k < n; ++k) sum += counts[k];
    return sum;
}

}  // namespace

// ---------------------------------------------------------------- 0D

int rtable0du(const char* path, int* count, double** values, const char* unit) {
    *count = -1;
    *values = nullptr;
    // A null path fails with the outputs already set to -1 and null.
    if (path == nullptr) return -1;
    int n = -1;
    double* stored = nullptr;
    FileCloser file;
    const Source source = Locate(path, file, [&](int origin) {
        return rtable0d_from_memory(path, &n, &stored, origin) >= 0;
    });
    if (source == Source::kNone) return -1;
    if (source == Source::kStore) {
        // The store keeps no unit of a 0-D table: it is handed out as stored.
        *values = stored;
        *count = n;
        return n;
    }

    HeaderOwner owner;
    TableHeader* header = owner.header;
    if (!ReadHeaderOf(file.file, header, path)) return -1;
    Growing<double> read;
    // Each line gives only its first number; the first line that does not begin with a number ends
    // the table, and later lines are not read.
    for (;;) {
        const int got = ReadTableFileLine(file.file, header);
        if (got < 0) return -1;
        if (got == 0) break;
        const char* p = header->line;
        double value = 0.0;
        if (ScanRealText(&p, &value) != 1) break;
        // At most INT_MAX values are read so the count can be returned as an int.
        if (read.count >= kMachineLimit) {
            ReportMachineLimits(path);
            return -1;
        }
        if (!read.Push(value)) {
            ReportMemory(path);
            return -1;
        }
    }
    // The file is closed before storing and converting, as nothing more is read from it.
    file.Close();
    const int total = static_cast<int>(read.count);
    Owned<double> data;
    data.data = read.Release();
    // A table with a unit is not cached: the cache could not hand it out converted.
    const bool hasUnit = header->units != nullptr && header->unitSlots > 0 && header->units[0] != nullptr;
    // An empty table is stored too, as a count of 0 with no values.
    if (Cached() && !hasUnit) rtable0d_store(path, total, data.data, nullptr, kTableOriginFileCache);
    // Conversion runs only when both the caller and the file name a unit, the file's being header
    // slot 0; a failed conversion frees the values and returns -1.
    if (unit != nullptr && hasUnit &&
        ConvertTableValues(header->units[0], unit, data.data, total, nullptr, header->conversionMessages) < 0)
        return -1;
    *values = data.Release();
    *count = total;
    // A file without numbers gives 0 and a null array, not an error.
    return total;
}

int rtable0d(const char* path, int* count, double** values) { return rtable0du(path, count, values, nullptr); }

// ---------------------------------------------------------------- 1D

int rtable1du(const char* path, int* count, double** x, double** y, char** units) {
    *count = -1;
    *x = nullptr;
    *y = nullptr;
    if (path == nullptr) return -1;
    // The lookup receives the header too, and the conversion at the end reads the header's units
    // whichever source was used.
    HeaderOwner owner;
    TableHeader* header = owner.header;
    int n = -1;
    Owned<double> xs, ys;
    FileCloser file;
    const Source source = Locate(path, file, [&](int origin) {
        return rtable1d_from_memory(path, &n, &xs.data, &ys.data, header, origin) >= 0;
    });
    if (source == Source::kNone) return -1;
    if (source == Source::kFile) {
        if (!NotEmpty(file.file, path) || !ReadHeaderOf(file.file, header, path)) return -1;
        if (!KindAccepted(header, kTable1D, path)) return -1;
        // columns -1 means no columns line was given; any stated count but 2 is refused.
        if (header->columns != -1 && header->columns != 2) {
            VexFprintf(stderr, "\nFile '%s' contains more than 2 columns.\n", path);
            return -1;
        }
        Growing<double> gx, gy;
        double pair[2];
        // Pairs are read until a number cannot be read; a trailing lone number is left out without
        // a message.
        while (ReadTableNumbers(file.file, pair, 2, nullptr, 0, header) == 1) {
            // gx and gy grow together, so bounding gx's count bounds both.
            if (gx.count >= kMachineLimit) {
                ReportMachineLimits(path);
                return -1;
            }
            if (!gx.Push(pair[0]) || !gy.Push(pair[1])) {
                ReportMemory(path);
                return -1;
            }
        }
        file.Close();
        // An empty file body is an error here, unlike in the 0D reader.
        if (gx.count == 0) {
            VexFprintf(stderr, "\nFile '%s' has no data.\n", path);
            return -1;
        }
        n = static_cast<int>(gx.count);
        xs.data = gx.Release();
        ys.data = gy.Release();
        // Enciphered tables are read without reporting their size.
        if (!header->enciphered) VexFprintf(stdout, "\nNumber of x-y pairs read from file %s : %d\n\n", path, n);
        if (Cached()) {
            // Two unit slots, 0 for y and 1 for x; the store gets the values before conversion,
            // along with the file's units.
            std::vector<char*> stored = UnitsForStore(header, 2);
            rtable1d_store(path, n, xs.data, ys.data, UnitList(stored), kTableOriginFileCache);
            StoreTokens(path, kTable1D, header);
        }
    }
    // x converts from header slot 1 to the caller's units[1] and y from slot 0 to units[0], for
    // stored tables as well as files.
    if (!ConvertPart(header, 1, units, 1, xs.data, n, "axis") || !ConvertPart(header, 0, units, 0, ys.data, n, "table"))
        return -1;
    *x = xs.Release();
    *y = ys.Release();
    *count = n;
    return n;
}

int rtable1d(const char* path, int* count, double** x, double** y) { return rtable1du(path, count, x, y, nullptr); }

// ---------------------------------------------------------------- grid

int rtablendu(const char* path, int* dimension, int** points, double** axes, double** values, char** units) {
    *points = nullptr;
    *axes = nullptr;
    *values = nullptr;
    if (path == nullptr || dimension == nullptr) return 0;
    // 0 or less asks for the dimension to be taken from the format line.
    const int asked = *dimension;
    HeaderOwner owner;
    TableHeader* header = owner.header;
    int dims = asked;
    Owned<int> sizes;
    Owned<double> axisValues, data;
    FileCloser file;
    const Source source = Locate(path, file, [&](int origin) {
        // dims is reset before each lookup, since a failed file-cache lookup may have changed it
        // before the model lookup runs.
        dims = asked;
        return rtablend_from_memory(path, &dims, &sizes.data, &axisValues.data, &data.data, header, origin) >= 0;
    });
    if (source == Source::kNone) return 0;
    if (source == Source::kFile) {
        if (!ReadHeaderOf(file.file, header, path)) return 0;
        if (asked <= 0) {
            // A grid has at least one axis; a 0-D file is no grid.
            if (header->kind == kTableUndefined || TableDimensionOfKind(header->kind) < 1) {
                VexFprintf(stderr, "\nUnable to detect the dimension of the table in file '%s'.\n", path);
                return 0;
            }
            dims = TableDimensionOfKind(header->kind);
            *dimension = dims;
        } else {
            dims = asked;
            // Kinds are compared by axis count only, so a T1D or XY header passes when 2 axes are
            // asked.
            if (header->kind != kTableUndefined && TableDimensionOfKind(header->kind) != dims) {
                VexFprintf(stderr, "\nTable dimension does not correspond to input value (%d and %d).\n",
                           TableDimensionOfKind(header->kind), dims);
                return 0;
            }
        }
        // A one-axis grid is a file of x-y pairs: the file is closed and the whole read is handed
        // to rtable1du, which converts units itself, so returning from this branch keeps the
        // values from being converted twice.
        if (dims == 1) {
            file.Close();
            int n = -1;
            double *x = nullptr, *y = nullptr;
            rtable1du(path, &n, &x, &y, units);
            axisValues.data = x;
            data.data = y;
            // rtable1du leaves x null on any failure.
            if (x == nullptr) return 0;
            sizes.data = static_cast<int*>(VexMalloc(sizeof(int)));
            if (sizes.data == nullptr) {
                ReportMemory(path);
                return 0;
            }
            sizes.data[0] = n;
            *points = sizes.Release();
            *axes = axisValues.Release();
            *values = data.Release();
            return 1;
        }

        Growing<int> counts;
        // The data start with one point count per axis, e.g. "3 4" for a 3 by 4 grid.
        for (int k = 0; k < dims; ++k) {
            int n = 0;
            if (ReadTableNumbers(file.file, nullptr, 0, &n, 1, header) != 1) {
                VexFprintf(stderr, "\nCannot read file '%s'.\n", path);
                return 0;
            }
            if (!counts.Push(n)) {
                ReportMemory(path);
                return 0;
            }
        }
        long long sum = 0, product = 1;
        for (int k = 0; k < dims; ++k) {
            // Zero counts are refused too, under the same message.
            if (counts.data[k] <= 0) {
                VexFprintf(stderr, "\nThe number of points for axis %d is negative.\n", k + 1);
                return 0;
            }
        }
        // The running product is at most INT_MAX before each step, so one more factor of at most
        // INT_MAX stays within long long; e.g. counts 3 and 4 give sum 7 and product 12.
        for (int k = 0; k < dims; ++k) {
            sum += counts.data[k];
            product *= counts.data[k];
            if (product > kMachineLimit || sum > kMachineLimit) {
                ReportMachineLimits(path);
                return 0;
            }
        }
        Growing<double> gaxes, gvalues;
        // All axis values come first, one axis after another (the sum, 7 in the example), then the
        // grid's values (the product, 12).
        for (long long i = 0; i < sum; ++i) {
            double v = 0.0;
            if (!ReadReal(file.file, header, &v)) {
                VexFprintf(stderr, "\nCannot read x values from file '%s'.\n", path);
                return 0;
            }
            if (!gaxes.Push(v)) {
                ReportMemory(path);
                return 0;
            }
        }
        for (long long i = 0; i < product; ++i) {
            double v = 0.0;
            if (!ReadReal(file.file, header, &v)) {
                VexFprintf(stderr, "\nCannot read u values from file '%s'.\n", path);
                return 0;
            }
            if (!gvalues.Push(v)) {
                ReportMemory(path);
                return 0;
            }
        }
        file.Close();
        if (!header->enciphered) {
            VexFprintf(stdout, "\nNumber of points read from file %s : ", path);
            for (int k = 0; k + 1 < dims; ++k) VexFprintf(stdout, "%d x ", counts.data[k]);
            VexFprintf(stdout, "%d\n", counts.data[dims - 1]);
        }
        sizes.data = counts.Release();
        axisValues.data = gaxes.Release();
        data.data = gvalues.Release();
        if (Cached()) {
            // The store gets dims + 1 unit slots, the value's and then each axis's, and the values
            // before conversion.
            std::vector<char*> stored = UnitsForStore(header, dims + 1);
            rtablend_store(path, dims, sizes.data, axisValues.data, data.data, UnitList(stored), kTableOriginFileCache);
            StoreTokens(path, TableKindOfDimension(dims), header);
        }
    }
    *dimension = dims;
    // Each axis sits at a running offset: with counts 3 and 4, axis 1 covers offsets 0 to 2 and
    // axis 2 starts at 3; axis k converts from header slot k to units[k].
    long long at = 0;
    for (int k = 0; k < dims; ++k) {
        const std::string label = "axis " + std::to_string(k + 1);
        if (!ConvertPart(header, k + 1, units, k + 1, axisValues.data + at, sizes.data[k], label.c_str())) return 0;
        at += sizes.data[k];
    }
    long long product = 1;
    for (int k = 0; k < dims; ++k) product *= sizes.data[k];
    // The values convert from slot 0 over the product of the counts.
    if (!ConvertPart(header, 0, units, 0, data.data, product, "table")) return 0;
    *points = sizes.Release();
    *axes = axisValues.Release();
    *values = data.Release();
    return 1;
}

namespace {
// A grid of a fixed dimension, with the axes after the first copied out of the axis
// array.
void FixedGrid(const char* path, int dims, int* counts[], double** axisOut[], double** values, char** units,
               const char* tag) {
    // Outputs are reset first, so a failed read leaves counts -1 and arrays null.
    for (int k = 0; k < dims; ++k) {
        *counts[k] = -1;
        *axisOut[k] = nullptr;
    }
    *values = nullptr;
    int dimension = dims;
    Owned<int> points;
    Owned<double> axes, data;
    // The dimension is fixed, so rtablendu refuses a file whose format line names another axis
    // count.
    if (rtablendu(path, &dimension, &points.data, &axes.data, &data.data, units) != 1) return;
    // Only indices 1 and 2 are used; the first axis needs no copy.
    Owned<double> copies[3];
    // The first axis opens the axis array, so copying starts at offset points[0].
    long long at = points.data[0];
    for (int k = 1; k < dims; ++k) {
        const int n = points.data[k];
        copies[k].data = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(n)));
        if (copies[k].data == nullptr) {
            AllocFailure(tag);
            return;
        }
        std::memcpy(copies[k].data, axes.data + at, sizeof(double) * static_cast<std::size_t>(n));
        at += n;
    }
    // Outputs are written only after every copy exists, so a failed allocation leaves them reset.
    for (int k = 0; k < dims; ++k) *counts[k] = points.data[k];
    *axisOut[0] = axes.Release();
    for (int k = 1; k < dims; ++k) *axisOut[k] = copies[k].Release();
    *values = data.Release();
}
}  // namespace

void rtable2du(const char* path, int* nx, int* ny, double** x, double** y, double** values, char** units) {
    // nx and x, then ny and y, so axis k of the file fills the k-th pair of outputs.
    int* counts[] = {nx, ny};
    double** axes[] = {x, y};
    FixedGrid(path, 2, counts, axes, values, units, "rtable2du");
}

void rtable2d(const char* path, int* nx, int* ny, double** x, double** y, double** values) {
    rtable2du(path, nx, ny, x, y, values, nullptr);
}

void rtable3du(const char* path, int* nx, int* ny, int* nz, double** x, double** y, double** z, double** values,
               char** units) {
    int* counts[] = {nx, ny, nz};
    double** axes[] = {x, y, z};
    FixedGrid(path, 3, counts, axes, values, units, "rtable3du");
}

void rtable3d(const char* path, int* nx, int* ny, int* nz, double** x, double** y, double** z, double** values) {
    rtable3du(path, nx, ny, nz, x, y, z, values, nullptr);
}

// ---------------------------------------------------------------- T1D

namespace {
// The two opening numbers of a block or part, the second taken as a count (its integer
// part). False when they cannot be read.
bool ReadOpening(std::FILE* file, TableHeader* header, double* value, double* count) {
    // Both opening numbers are read as reals, so a count of 3.0 is accepted and 2.7 is later cut
    // to 2.
    double opening[2];
    if (ReadTableNumbers(file, opening, 2, nullptr, 0, header) != 1) return false;
    *value = opening[0];
    *count = opening[1];
    return true;
}

// n pairs appended to x and f; false after a message when the file ends first or memory
// runs out.
bool ReadPairs(std::FILE* file, TableHeader* header, const char* path, int n, int slice, Growing<double>& x,
               Growing<double>& f) {
    double pair[2];
    for (int i = 0; i < n; ++i) {
        // Running out before n pairs is an error, unlike the end of the file between blocks.
        if (ReadTableNumbers(file, pair, 2, nullptr, 0, header) != 1) {
            VexFprintf(stderr, "\nFile '%s' ends within slice %d: %d points announced, %d read.\n", path, slice, n, i);
            return false;
        }
        if (!x.Push(pair[0]) || !f.Push(pair[1])) {
            ReportMemory(path);
            return false;
        }
    }
    return true;
}
}  // namespace

int rtablemdu(const char* path, int** points, double** x, double** levels, double** values, char** units) {
    *points = nullptr;
    *x = nullptr;
    *levels = nullptr;
    *values = nullptr;
    if (path == nullptr) return -1;
    HeaderOwner owner;
    TableHeader* header = owner.header;
    // nlevels is also the result: the store lookup returns the slice count, negative when it holds
    // no table.
    int nlevels = -1;
    Owned<int> sizes;
    Owned<double> xs, ls, fs;
    FileCloser file;
    const Source source = Locate(path, file, [&](int origin) {
        nlevels = rtablemd_from_memory(path, &sizes.data, &xs.data, &ls.data, &fs.data, header, origin);
        return nlevels >= 0;
    });
    if (source == Source::kNone) return -1;
    if (source == Source::kFile) {
        if (!NotEmpty(file.file, path) || !ReadHeaderOf(file.file, header, path)) return -1;
        if (!KindAccepted(header, kTableT1D, path)) return -1;
        Growing<int> gsizes;
        Growing<double> gx, gl, gf;
        long long total = 0;
        double level = 0.0, count = 0.0;
        // Blocks of "level count" followed by count x-f pairs repeat until the opening numbers
        // cannot be read; e.g. "0.5 2  1 10  2 20  0.8 1  1 30" gives 2 slices, sizes {2, 1},
        // levels {0.5, 0.8}, x {1, 2, 1}, f {10, 20, 30}.
        while (ReadOpening(file.file, header, &level, &count)) {
            const int slice = static_cast<int>(gsizes.count) + 1;
            // The negated comparison refuses a NaN count too; 0 and fractions below 1 fail under
            // the negative message.
            if (!(count >= 1.0)) {
                VexFprintf(stderr, "\nThe number of points for slice %d is negative.\n", slice);
                return -1;
            }
            // The count is bounded before the cast to int, which would not be defined beyond the
            // int range; the point total and the slice count are bounded as well.
            if (count >= static_cast<double>(kMachineLimit) + 1.0 ||
                total + static_cast<long long>(count) > kMachineLimit || gsizes.count >= kMachineLimit) {
                ReportMachineLimits(path);
                return -1;
            }
            const int n = static_cast<int>(count);
            total += n;
            if (!gsizes.Push(n) || !gl.Push(level)) {
                ReportMemory(path);
                return -1;
            }
            if (!ReadPairs(file.file, header, path, n, slice, gx, gf)) return -1;
        }
        file.Close();
        // A file with no block gives 0 slices and null arrays without an error.
        nlevels = static_cast<int>(gsizes.count);
        sizes.data = gsizes.Release();
        xs.data = gx.Release();
        ls.data = gl.Release();
        fs.data = gf.Release();
        if (Cached()) {
            // Three unit slots: 0 for f, 1 for x, 2 for the levels.
            std::vector<char*> stored = UnitsForStore(header, 3);
            rtablemd_store(path, nlevels, sizes.data, xs.data, ls.data, fs.data, UnitList(stored),
                           kTableOriginFileCache);
            StoreTokens(path, kTableT1D, header);
        }
    }
    if (nlevels > 0) {
        // x and f hold the sum of all slice sizes, the levels one value per slice.
        const long long total = SumOf(sizes.data, nlevels);
        if (!ConvertPart(header, 1, units, 1, xs.data, total, "X axis") ||
            !ConvertPart(header, 2, units, 2, ls.data, nlevels, "Y axis") ||
            !ConvertPart(header, 0, units, 0, fs.data, total, "table"))
            return -1;
    }
    *points = sizes.Release();
    *x = xs.Release();
    *levels = ls.Release();
    *values = fs.Release();
    return nlevels;
}

// ---------------------------------------------------------------- T3D

int rtablem3du(const char* path, int* parts, int** points, int** slicesPerPart, double** x, double** y, double** z,
               double** values, char** units) {
    *parts = -1;
    *points = nullptr;
    *slicesPerPart = nullptr;
    *x = nullptr;
    *y = nullptr;
    *z = nullptr;
    *values = nullptr;
    if (path == nullptr) return -1;
    HeaderOwner owner;
    TableHeader* header = owner.header;
    // nparts stays 0 unless the lookup or the file sets it.
    int nslices = -1, nparts = 0;
    Owned<int> sizes, perPart;
    Owned<double> xs, ys, zs, fs;
    FileCloser file;
    const Source source = Locate(path, file, [&](int origin) {
        nslices = rtablem3d_from_memory(path, &nparts, &sizes.data, &perPart.data, &xs.data, &ys.data, &zs.data,
                                        &fs.data, header, origin);
        return nslices >= 0;
    });
    if (source == Source::kNone) return -1;
    if (source == Source::kFile) {
        if (!NotEmpty(file.file, path) || !ReadHeaderOf(file.file, header, path)) return -1;
        if (!KindAccepted(header, kTableT3D, path)) return -1;
        Growing<int> gsizes, gper;
        Growing<double> gx, gy, gz, gf;
        long long totalPoints = 0;
        double zValue = 0.0, m = 0.0;
        // A part opens with "z m" and m slices follow, each opened by "y count" and its count of
        // x-f pairs; e.g. "5 2  1 1  0 7  2 2  0 8  1 9" gives 1 part of 2 slices, sizes {1, 2}, z
        // {5}, y {1, 2}, x {0, 0, 1}, f {7, 8, 9}.
        while (ReadOpening(file.file, header, &zValue, &m)) {
            const int part = static_cast<int>(gper.count) + 1;
            if (!(m >= 1.0)) {
                VexFprintf(stderr, "\nThe number of slices for T1D part %d is negative.\n", part);
                return -1;
            }
            // The slice count is bounded like the point counts, before its cast and in the running
            // total of slices.
            if (m >= static_cast<double>(kMachineLimit) + 1.0 ||
                gsizes.count + static_cast<long long>(m) > kMachineLimit) {
                ReportMachineLimits(path);
                return -1;
            }
            const int slices = static_cast<int>(m);
            if (!gper.Push(slices) || !gz.Push(zValue)) {
                ReportMemory(path);
                return -1;
            }
            for (int s = 0; s < slices; ++s) {
                const int slice = static_cast<int>(gsizes.count) + 1;
                double yValue = 0.0, count = 0.0;
                // Inside a part, running out of slices is an error, unlike the end of the file
                // between parts.
                if (!ReadOpening(file.file, header, &yValue, &count)) {
                    VexFprintf(stderr, "\nFile '%s' ends within T1D part %d: %d slices announced, %d read.\n", path,
                               part, slices, s);
                    return -1;
                }
                if (!(count >= 1.0)) {
                    VexFprintf(stderr, "\nThe number of points for slice %d (slice %d in T1D part %d) is negative.\n",
                               slice, s + 1, part);
                    return -1;
                }
                if (count >= static_cast<double>(kMachineLimit) + 1.0 ||
                    totalPoints + static_cast<long long>(count) > kMachineLimit) {
                    ReportMachineLimits(path);
                    return -1;
                }
                const int n = static_cast<int>(count);
                totalPoints += n;
                if (!gsizes.Push(n) || !gy.Push(yValue)) {
                    ReportMemory(path);
                    return -1;
                }
                if (!ReadPairs(file.file, header, path, n, slice, gx, gf)) return -1;
            }
        }
        file.Close();
        nslices = static_cast<int>(gsizes.count);
        nparts = static_cast<int>(gper.count);
        if (!header->enciphered) {
            // The three counts printed are all points, all slices and all parts.
            VexFprintf(stdout, "\nNumber of points read from file %s :\n", path);
            VexFprintf(stdout, "%5d x points\n%5d y points\n%5d z points\n\n", static_cast<int>(totalPoints), nslices,
                       nparts);
        }
        sizes.data = gsizes.Release();
        perPart.data = gper.Release();
        xs.data = gx.Release();
        ys.data = gy.Release();
        zs.data = gz.Release();
        fs.data = gf.Release();
        if (Cached()) {
            // Four unit slots: 0 for f, then x, y and z at 1 to 3.
            std::vector<char*> stored = UnitsForStore(header, 4);
            rtablem3d_store(path, nparts, nslices, sizes.data, perPart.data, xs.data, ys.data, zs.data, fs.data,
                            UnitList(stored), kTableOriginFileCache);
            StoreTokens(path, kTableT3D, header);
        }
    }
    if (nslices > 0) {
        // x and f span all points, y one value per slice, z one per part.
        const long long total = SumOf(sizes.data, nslices);
        if (!ConvertPart(header, 1, units, 1, xs.data, total, "X axis") ||
            !ConvertPart(header, 2, units, 2, ys.data, nslices, "Y axis") ||
            !ConvertPart(header, 3, units, 3, zs.data, nparts, "Z axis") ||
            !ConvertPart(header, 0, units, 0, fs.data, total, "table"))
            return -1;
    }
    *parts = nparts;
    *points = sizes.Release();
    *slicesPerPart = perPart.Release();
    *x = xs.Release();
    *y = ys.Release();
    *z = zs.Release();
    *values = fs.Release();
    return nslices;
}

// ---------------------------------------------------------------- XY

int rtablexyu(const char* path, int* rows, int* columns, double** data, const char* separators, char** units) {
    *rows = -1;
    *columns = -1;
    *data = nullptr;
    if (path == nullptr) return 0;
    HeaderOwner owner;
    TableHeader* header = owner.header;
    // A stored table gives its row and column counts; a file's are counted below.
    int nrows = 0, ncolumns = 0;
    Owned<double> cells;
    FileCloser file;
    const Source source = Locate(path, file, [&](int origin) {
        return rtablexy_from_memory(path, &nrows, &ncolumns, &cells.data, header, origin) >= 0;
    });
    if (source == Source::kNone) return 0;
    if (source == Source::kFile) {
        if (!ReadHeaderOf(file.file, header, path)) return 0;
        if (!KindAccepted(header, kTableXY, path)) return 0;
        // Rows are kept one after the other as they come, with their lengths; the table is
        // laid out column after column at the end.
        Growing<double> read;
        Growing<int> lengths;
        long long widest = 0;
        for (;;) {
            const int got = ReadTableFileLine(file.file, header);
            if (got < 0) return 0;
            if (got == 0) break;
            char* line = header->line;
            // Tabs and the caller's separator characters become blanks in the line buffer itself;
            // e.g. separators ";," turn "1;2,3" into "1 2 3".
            for (char* p = line; *p != '\0'; ++p)
                if (*p == '\t' || (separators != nullptr && std::strchr(separators, *p) != nullptr)) *p = ' ';
            const char* p = line;
            long long length = 0;
            // The first word that is not a number ends the row; the rest of the line is ignored.
            for (;;) {
                while (*p == ' ') ++p;
                if (*p == '\0') break;
                const char* q = p;
                double value = 0.0;
                // A number must make the whole word.
                if (ScanRealText(&q, &value) != 1 || (*q != '\0' && *q != ' ')) break;
                if (!read.Push(value)) {
                    ReportMemory(path);
                    return 0;
                }
                ++length;
                p = q;
            }
            // A line with no leading number, such as a row of column titles, adds no row.
            if (length == 0) continue;
            if (!lengths.Push(static_cast<int>(length))) {
                ReportMemory(path);
                return 0;
            }
            if (length > widest) widest = length;
            // The limit bounds the full rectangle, rows times the widest row, since short rows are
            // filled up to that width below.
            if (lengths.count * widest > kMachineLimit) {
                ReportMachineLimits(path);
                return 0;
            }
        }
        file.Close();
        nrows = static_cast<int>(lengths.count);
        ncolumns = static_cast<int>(widest);
        const long long total = static_cast<long long>(nrows) * ncolumns;
        // An empty table leaves the cells null and still succeeds with 0 rows and 0 columns.
        if (total > 0) {
            cells.data = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(total)));
            if (cells.data == nullptr) {
                ReportMemory(path);
                return 0;
            }
            long long at = 0;
            // Cell (row r, column c) goes to c * nrows + r, and rows shorter than the widest are
            // filled with NaN; e.g. rows "1 2 3" and "4 5" give 2 rows, 3 columns and cells {1, 4,
            // 2, 5, 3, NaN}.
            for (int r = 0; r < nrows; ++r) {
                const int length = lengths.data[r];
                for (int c = 0; c < ncolumns; ++c)
                    cells.data[static_cast<long long>(c) * nrows + r] =
                        c < length ? read.data[at + c] : std::numeric_limits<double>::quiet_NaN();
                at += length;
            }
        }
        if (!header->enciphered)
            VexFprintf(stdout, "Read %d rows and %d columns from file %s.\n", nrows, ncolumns, path);
        // The unit list is grown to one slot per column (it never shrinks), so every column has a
        // slot, null where no unit was given.
        if (header->units != nullptr) ResizeTheList(&header->units, &header->unitSlots, ncolumns);
        if (Cached()) {
            std::vector<char*> stored = UnitsForStore(header, ncolumns);
            rtablexy_store(path, nrows, ncolumns, cells.data, UnitList(stored), kTableOriginFileCache);
            StoreTokens(path, kTableXY, header);
        }
    }
    // XY column c converts from header slot c, matching the column - 1 slots the unit lines fill.
    for (int c = 0; c < ncolumns; ++c) {
        const std::string label = "column " + std::to_string(c + 1);
        if (!ConvertPart(header, c, units, c, cells.data + static_cast<long long>(c) * nrows, nrows, label.c_str()))
            return 0;
    }
    *rows = nrows;
    *columns = ncolumns;
    *data = cells.Release();
    return 1;
}

// ---------------------------------------------------------------- kind and tokens

int rtabletype(const char* path) {
    // -2 stands for no table at all, -1 for a table whose kind cannot be told.
    if (path == nullptr) return -2;
    FileCloser file;
    file.file = OpenTableFile(path, "r");
    if (file.file != nullptr) {
        HeaderOwner owner;
        if (!ReadHeaderOf(file.file, owner.header, path)) return -1;
        if (owner.header->kind != kTableUndefined) return owner.header->kind;
        // Without a format line the file is read again from its start, and the first ten fgets
        // pieces (a line longer than the buffer counts as several) are searched for the response
        // surface marker.
        std::rewind(file.file);
        char piece[2048];
        for (int k = 0; k < 10 && std::fgets(piece, sizeof piece, file.file) != nullptr; ++k)
            if (std::strstr(piece, "Type of RSM:") != nullptr) return kTableResponseSurface;
    }
    // The store is asked next, in this order, whether or not the file opened; a grid's kind comes
    // from its stored dimension.
    if (rtablemd_exists(path)) return kTableT1D;
    if (rtablem3d_exists(path)) return kTableT3D;
    if (rtable0d_exists(path)) return kTable0D;
    if (rtablexy_exists(path)) return kTableXY;
    int dimension = 0;
    if (rtablend_exists(path, &dimension)) return TableKindOfDimension(dimension);
    // A file that opened but that nothing identifies gives -1 without a message.
    if (file.file != nullptr) return -1;
    ReportMissing(path);
    return -2;
}

int rtabletokens(const char* path, char*** tokens, int* count) {
    *tokens = nullptr;
    *count = 0;
    if (path == nullptr) return 0;
    // Same source order as the readers: file cache, file, then the model's registered tokens.
    if (rtable_comments_from_memory(path, tokens, count, kTableOriginFileCache) == 1) return 1;
    FileCloser file;
    file.file = OpenTableFile(path, "r");
    if (file.file != nullptr) {
        HeaderOwner owner;
        TableHeader* header = owner.header;
        if (!ReadHeaderOf(file.file, header, path)) return 0;
        // A header without token lines is a success with no tokens.
        if (header->tokens == nullptr || header->tokenSlots <= 0) return 1;
        // The caller gets its own copies in a zeroed list, so unset tokens stay null; e.g. a 2D
        // table with only axis3_token keeps slots 0 and 1 null.
        auto* list = static_cast<char**>(VexCalloc(static_cast<std::size_t>(header->tokenSlots), sizeof(char*)));
        if (list == nullptr) {
            AllocFailure("rtabletokens");
            return 0;
        }
        for (int k = 0; k < header->tokenSlots; ++k) {
            if (header->tokens[k] == nullptr) continue;
            list[k] = TryNewString(header->tokens[k]);
            if (list[k] == nullptr) {
                // A failed copy frees the list built so far before the failure is reported.
                FreeStringList(list, header->tokenSlots);
                AllocFailure("rtabletokens");
                return 0;
            }
        }
        *tokens = list;
        *count = header->tokenSlots;
        return 1;
    }
    if (rtable_comments_from_memory(path, tokens, count, kTableOriginModel) == 1) return 1;
    ReportMissing(path);
    return 0;
}
