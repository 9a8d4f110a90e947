/*
 * Reads table files into lists of lines, with a cache in memory. It also opens table paths, reads
 * enciphered lines and applies expressions to table axes and values. rtableml first asks the
 * memory store under the file-cache origin, then opens the path through OpenTableFile, and falls
 * back to tables stored under the model origin. It stores the whole file in the cache when caching
 * is on, and only then drops '#' lines if asked. g_cachingSwitch is the shared state: rtablecache
 * sets it, while rtableml and TableCachingIsOn read it.
 */
#include "tables/files/table_files.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/data/data_readers.h"
#include "runtime/data/table_store.h"
#include "runtime/run/file_names.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/cipher.h"
#include "runtime/util/string_utils.h"
#include "tables/expressions/expression.h"
#include "tables/files/table_header.h"

namespace {

// On (1) at start; rtablecache only ever sets it to 0 or 1.
int g_cachingSwitch = 1;

// Closes the file on every early return; rtableml closes the file itself and nulls the pointer so
// it is not closed twice.
struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file != nullptr) std::fclose(file);
    }
};

// A list of line copies while it is being read; frees what it still holds.
struct LineList {
    char** lines = nullptr;
    int count = 0;
    int capacity = 0;
    ~LineList() { FreeStringList(lines, count); }
    bool Append(const char* text) {
        if (count == capacity) {
            // Grown by 10 entries at a time.
            auto* grown =
                static_cast<char**>(VexRealloc(lines, sizeof(char*) * static_cast<std::size_t>(capacity + 10)));
            if (grown == nullptr) return false;
            lines = grown;
            capacity += 10;
        }
        char* copy = TryNewString(text);
        if (copy == nullptr) return false;
        lines[count++] = copy;
        return true;
    }
};

// ReadDataLine reuses and grows this buffer from one line to the next; it is freed on any exit.
struct LineBuffer {
    char* text = nullptr;
    uint64_t size = 0;
    ~LineBuffer() { VexFree(text); }
};

// Frees the expression at the end of its scope, including on the loop's continue; -1 means there
// is nothing to free.
struct ExpressionHandle {
    int handle = -1;
    ~ExpressionHandle() {
        if (handle >= 0) expfree(&handle);
    }
};

}  // namespace

std::FILE* OpenTableFile(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    if (std::strlen(path) > static_cast<std::size_t>(kTablePathMax)) {
        VexFprintf(stderr, "\nFilename '%s' is too long\n(exceeds %d characters).\n", path, kTablePathMax);
        return nullptr;
    }
    std::string name(path);
    for (char& c : name)
        if (c == '\\') c = '/';
    std::unique_ptr<char, void (*)(void*)> expanded(ExpandFileName(name.c_str()), VexFree);
    if (!expanded) return nullptr;
    std::FILE* file = std::fopen(expanded.get(), mode);
    // The input directory is tried only when the open failed and expansion left the name
    // unchanged; for example "a/b.tab" with directory "in" retries "in/a/b.tab".
    if (file == nullptr && name == expanded.get()) {
        const char* directory = GetInputDir();
        if (directory != nullptr && directory[0] != '\0') {
            const std::string retry = std::string(directory) + "/" + name;
            file = std::fopen(retry.c_str(), mode);
        }
    }
    return file;
}

int ReadTableLine(std::FILE* file, TableHeader* header) {
    // Returns 1 with the line in header->line, 0 at end of file, on a read error or for a header
    // not marked enciphered, and -1 on allocation or decipher failure.
    if (file == nullptr || header == nullptr || !header->enciphered) return 0;
    for (;;) {
        uint64_t size = header->lineSize;
        char* line = ReadDataLine(file, &header->line, &size, 1);
        // The grown size is written back so the buffer keeps its growth across calls; the position
        // is reset so parsing starts at the new line.
        header->lineSize = static_cast<std::size_t>(size);
        header->linePosition = 0;
        if (line == nullptr) {
            if (std::feof(file) || std::ferror(file)) return 0;
            VexFprintf(stderr, "Memory allocation failed.\n");
            return -1;
        }
        // A plain line is returned even when blank; only deciphered lines that end up blank are
        // skipped.
        if (!IsEnciphered(line)) return 1;
        // A damaged line refuses the table rather than yield numbers nobody wrote.
        if (DecipherIfMarked(line) == nullptr) return -1;
        StripLineEnd(line);
        TrimLeadingBlanks(line);
        if (line[0] != '\0') return 1;
    }
}

// On return *count is -1 for failure, 0 for an empty file, or else the number of lines returned.
char** rtableml(const char* path, int* count, int* skip, int report) {
    int unused = 0;
    if (count == nullptr) count = &unused;
    int skipFlag = skip != nullptr ? *skip : 0;
    *count = -1;
    if (path == nullptr) return nullptr;

    char** cached = rtable_multi_line_from_memory(path, count, &skipFlag, kTableOriginFileCache);
    if (*count >= 0) return cached;

    FileCloser file{OpenTableFile(path, "r")};
    if (file.file == nullptr) {
        char** registered = rtable_multi_line_from_memory(path, count, &skipFlag, kTableOriginModel);
        if (*count >= 0) return registered;
        if (report) VexFprintf(stderr, "\nImpossible to open file '%s'.\n", path);
        *count = -1;
        return nullptr;
    }

    LineList all;
    LineBuffer buffer;
    int kept = 0;
    for (;;) {
        char* line = ReadDataLine(file.file, &buffer.text, &buffer.size, 1);
        if (line == nullptr) {
            if (std::feof(file.file) || std::ferror(file.file)) break;
            *count = -1;
            AllocFailure("rtableml");
            return nullptr;
        }
        if (!all.Append(line)) {
            *count = -1;
            AllocFailure("rtableml");
            return nullptr;
        }
        // Only lines that survive skipping count, so with skipping on, a file of nothing but
        // comments is reported as empty.
        if (!(skipFlag != 0 && line[0] == '#')) ++kept;
    }
    std::fclose(file.file);
    file.file = nullptr;
    // Nothing is cached for an empty file, and LineList frees the lines read.
    if (kept == 0) {
        VexFprintf(stderr, "\nThe file '%s' is empty.\n", path);
        *count = 0;
        return nullptr;
    }
    // The cache keeps the whole file, so that a later read asking for the comment lines
    // gets them as it would from the disk.
    if (g_cachingSwitch) rtable_multi_line_store(path, all.lines, all.count, kTableOriginFileCache);

    // Compacts in place and frees the comment lines; for example "#a", "1", "#b", "2" becomes "1",
    // "2" with a count of 2.
    if (skipFlag != 0) {
        int at = 0;
        for (int i = 0; i < all.count; ++i) {
            if (all.lines[i][0] == '#') {
                VexFree(all.lines[i]);
            } else {
                all.lines[at++] = all.lines[i];
            }
        }
        all.count = at;
    }
    *count = all.count;
    char** lines = all.lines;
    // Releases ownership to the caller so that the LineList destructor frees nothing.
    all.lines = nullptr;
    all.count = 0;
    return lines;
}

char** rtableml_msg(const char* path, int* count, int* skip) { return rtableml(path, count, skip, 1); }

// Returns 0 only when the post-expression fails to compile. A failed pre-expression prints a
// message and leaves its axis unchanged.
int ApplyTableExpressions(int dimension, const int* points, double* axes, double* values, char** preExpressions,
                          const char* postExpression, char** names) {
    if (dimension <= 0 || points == nullptr) return 1;
    // Axes lie end to end in one array; for points {3,2} the starts are 0 and 3. A non-positive
    // count adds nothing.
    long long start = 0;
    std::vector<long long> axisStart(static_cast<std::size_t>(dimension));
    for (int k = 0; k < dimension; ++k) {
        axisStart[static_cast<std::size_t>(k)] = start;
        if (points[k] > 0) start += points[k];
    }

    for (int k = 0; k < dimension; ++k) {
        const char* text = preExpressions != nullptr ? preExpressions[k] : nullptr;
        if (text == nullptr || text[0] == '\0' || axes == nullptr) continue;
        ExpressionHandle expression;
        expression.handle = expinit(text, 1, names != nullptr ? &names[k] : nullptr);
        if (expression.handle < 0) {
            VexFprintf(stderr, "Please check the input data:\n");
            VexFprintf(stderr, "The pre-expression is '%s' for axis %d.\n", text, k + 1);
            VexFprintf(stderr, "It is associated with variable name '%s'",
                       names != nullptr && names[k] != nullptr ? names[k] : "");
            continue;
        }
        double* axis = axes + axisStart[static_cast<std::size_t>(k)];
        // Each axis value is replaced by the one-variable expression evaluated at that value.
        for (int i = 0; i < points[k]; ++i) axis[i] = EvaluateExpression(expression.handle, &axis[i]);
    }

    if (postExpression == nullptr || postExpression[0] == '\0') return 1;
    ExpressionHandle expression;
    // Takes dimension+1 variables: the grid coordinates, then the table value.
    expression.handle = expinit(postExpression, dimension + 1, names);
    if (expression.handle < 0) {
        VexFprintf(stderr, "Please check the post-expression string.\n");
        return 0;
    }
    // An empty axis means the grid has no points, so there is nothing to transform.
    for (int k = 0; k < dimension; ++k)
        if (points[k] <= 0) return 1;
    if (axes == nullptr || values == nullptr) return 1;

    // Walks the grid with the first axis fastest, the order of the values.
    std::vector<int> index(static_cast<std::size_t>(dimension), 0);
    std::vector<double> point(static_cast<std::size_t>(dimension) + 1);
    long long total = 1;
    for (int k = 0; k < dimension; ++k) total *= points[k];
    for (long long at = 0; at < total; ++at) {
        for (int k = 0; k < dimension; ++k)
            point[static_cast<std::size_t>(k)] =
                axes[axisStart[static_cast<std::size_t>(k)] + index[static_cast<std::size_t>(k)]];
        point[static_cast<std::size_t>(dimension)] = values[at];
        values[at] = EvaluateExpression(expression.handle, point.data());
        // Odometer step: for points {3,2} the index runs (0,0), (1,0), (2,0), (0,1), and so on.
        for (int k = 0; k < dimension; ++k) {
            if (++index[static_cast<std::size_t>(k)] < points[k]) break;
            index[static_cast<std::size_t>(k)] = 0;
        }
    }
    return 1;
}

void rtablecache(int* flag) {
    // Any other value is ignored.
    if (flag != nullptr && (*flag == 0 || *flag == 1)) g_cachingSwitch = *flag;
}

int TableCachingIsOn() { return g_cachingSwitch; }
