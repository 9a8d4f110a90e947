/*
 * Reads a data table file's header and its numbers. ReadTableHeader takes lines through
 * ReadTableFileLine while they begin with '#' and hands each to HeaderLine, which records the
 * cipher marker, the format (kind and axis count), the row and column counts, and unit and token
 * names in the header's lists; it then seeks back so the first data line is read again.
 * ReadTableNumbers takes numbers from the header's line buffer and draws further lines through the
 * same line reader, so an enciphered table is deciphered line by line for header and data alike.
 * The HeaderState shared by the line handlers carries whether a format line was seen and its axis
 * count, which unit and token lines need to size and check their slots. Unit lists keep the
 * table's value at slot 0 and axis k at slot k (XY column k at slot k-1); token lists keep axis k
 * at slot k-1.
 */
#include "tables/files/table_header.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/data/data_readers.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"
#include "tables/files/table_files.h"

namespace {
// Indexed by kind code; code 12 names no kind and gives null like any code outside the table,
// which TableFormatName turns into "unknown".
const char* FormatWord(int kind) {
    static const char* const words[] = {"1D", "2D", "3D",  "4D", "5D", "6D",  "7D",
                                        "8D", "T1D", "XY", "0D", "T3D", nullptr, "MULTILINES"};
    if (kind < 0 || kind >= static_cast<int>(sizeof words / sizeof words[0])) return nullptr;
    return words[kind];
}

// Frees count entries, then the list itself; FreeTableHeader passes each list's slot count so
// every slot is reached.
void FreeList(char** list, int count) {
    if (list == nullptr) return;
    for (int i = 0; i < count; ++i) VexFree(list[i]);
    VexFree(list);
}

// The pieces of the header lines are read the way sscanf reads its patterns: a blank in
// a pattern takes any run of white space (none included), other characters must match.
bool MatchPattern(const char*& p, std::string_view pattern) {
    // Works on a copy of the cursor so that a failed match leaves p where it was and only a full
    // match moves it; since a blank may match nothing, the pattern " = " accepts both " = " and
    // "=".
    const char* q = p;
    for (char c : pattern) {
        if (c == ' ') {
            while (*q != '\0' && std::isspace(static_cast<unsigned char>(*q))) ++q;
        } else if (*q == c) {
            ++q;
        } else {
            return false;
        }
    }
    p = q;
    return true;
}

enum class Word { kNone, kRead, kTooLong };

// A "%s" word: white space skipped, then everything up to the next white space.
Word ReadWord(const char*& p, std::string& word, const char* line) {
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* start = p;
    while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p == start) return Word::kNone;
    // A word longer than kHeaderWordMax is refused with a message; callers treat kTooLong as a
    // failure of the whole header, not as a missing word.
    if (p - start > kHeaderWordMax) {
        VexFprintf(stderr, "\nA word of the header line '%.80s' is longer than %d characters.\n", line,
                   kHeaderWordMax);
        return Word::kTooLong;
    }
    word.assign(start, p);
    return Word::kRead;
}

bool StartsWith(const char* text, std::string_view prefix) {
    return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

// "# axis" and an integer, as sscanf("# axis%d") would find them.
bool BeginsWithAxisNumber(const char* line) {
    const char* p = line;
    // The blank in the pattern also lets "#axis2" through; an integer must then be scanned from
    // right after "axis".
    if (!MatchPattern(p, "# axis")) return false;
    int n = 0;
    return ScanIntText(&p, &n) == 1;
}

// "axis", an integer and the suffix, and nothing else. Numbers beyond the int range are
// kept at its ends, so that they fail the range checks.
bool AxisNumberOfName(const std::string& name, std::string_view suffix, int* axis) {
    // The name must be longer than "axis" plus the suffix so at least one character lies between
    // them; e.g. "axis2_unit" with suffix "_unit" leaves "2" and gives 2, while "axis_unit" is
    // refused.
    if (name.size() <= 4 + suffix.size() || name.compare(0, 4, "axis") != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string digits = name.substr(4, name.size() - 4 - suffix.size());
    std::size_t at = 0;
    bool negative = false;
    // digits is not empty here, so its first character can be read; a lone sign with no digit
    // after it is refused just below.
    if (digits[at] == '+' || digits[at] == '-') negative = digits[at++] == '-';
    if (at == digits.size()) return false;
    long long value = 0;
    for (; at < digits.size(); ++at) {
        if (digits[at] < '0' || digits[at] > '9') return false;
        // Capping at INT_MAX + 1 keeps the long long from overflowing on long digit runs; e.g.
        // "axis99999999999_unit" stops growing at 2147483648, which the clamp below turns into
        // INT_MAX.
        value = std::min<long long>(value * 10 + (digits[at] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative) value = -value;
    *axis = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    return true;
}

// The new copy replaces the slot's string and frees the old one, so a repeated unit or token line
// keeps the last value; when no copy can be made the slot keeps what it had.
void SetSlot(char** list, int slot, const std::string& value) {
    char* copy = NewString(value, "ReadTableHeader");
    if (copy == nullptr) return;
    VexFree(list[slot]);
    list[slot] = copy;
}

// State shared by the line handlers over one header read: axes starts at 1, the count assumed
// before any format line, and formatSeen gates unit and token lines.
struct HeaderState {
    TableHeader* header;
    bool formatSeen = false;
    int axes = 1;
};

enum class LineResult { kDone, kFailed };

// A unit line (table_unit or axisN_unit).
LineResult UnitLine(HeaderState& state, const char* line) {
    TableHeader* header = state.header;
    // Unit slots depend on the kind and axis count, so a unit line before any format line fails
    // the whole header.
    if (!state.formatSeen) {
        VexFprintf(stderr, "\nTrying to extract unit data with undefined table format.\n");
        return LineResult::kFailed;
    }
    const char* p = line;
    std::string name, unit;
    // A line that does not fit "# name = unit" is ignored, not refused; only an overlong word or
    // an out-of-range axis fails the header.
    if (!MatchPattern(p, "#")) return LineResult::kDone;
    Word w = ReadWord(p, name, line);
    if (w == Word::kTooLong) return LineResult::kFailed;
    if (w == Word::kNone || !MatchPattern(p, " = ")) return LineResult::kDone;
    w = ReadWord(p, unit, line);
    if (w == Word::kTooLong) return LineResult::kFailed;
    if (w == Word::kNone) return LineResult::kDone;

    const bool xy = header->kind == kTableXY;
    if (name == "table_unit") {
        // XY tables keep only column units, so a table_unit line there is ignored.
        if (xy) return LineResult::kDone;
        // The value's unit goes to slot 0 of a list of at least axes + 2 slots, e.g. 4 slots for a
        // 2D table.
        ResizeTheList(&header->units, &header->unitSlots, std::max(state.axes + 2, 1));
        if (header->units != nullptr) SetSlot(header->units, 0, unit);
        return LineResult::kDone;
    }
    int axis = 0;
    if (!AxisNumberOfName(name, "_unit", &axis)) return LineResult::kDone;
    if (axis < 1) {
        VexFprintf(stderr, "\nTrying to set axis %d unit: axes are numbered from 1.\n", axis);
        return LineResult::kFailed;
    }
    // XY columns are numbered from 1 but stored from slot 0, so column 3's unit goes to slot 2 of
    // a list grown to 3 slots.
    if (xy) {
        if (axis > kXYColumnMax) {
            VexFprintf(stderr, "\nTrying to set column %d unit on a table of at most %d columns.\n", axis,
                       kXYColumnMax);
            return LineResult::kFailed;
        }
        ResizeTheList(&header->units, &header->unitSlots, axis);
        if (header->units != nullptr) SetSlot(header->units, axis - 1, unit);
        return LineResult::kDone;
    }
    // Other kinds accept only axes up to the count of the format line; axis k's unit goes to slot
    // k, after the value's slot 0, e.g. slot 2 for axis 2 of a 2D table.
    if (axis > state.axes) {
        VexFprintf(stderr, "\nTrying to set axis %d unit on table having only %d axes.\n", axis, state.axes);
        return LineResult::kFailed;
    }
    ResizeTheList(&header->units, &header->unitSlots, std::max(state.axes + 2, axis + 1));
    if (header->units != nullptr) SetSlot(header->units, axis, unit);
    return LineResult::kDone;
}

// A token line (axisN_token).
LineResult TokenLine(HeaderState& state, const char* line) {
    TableHeader* header = state.header;
    if (!state.formatSeen) {
        VexFprintf(stderr, "\nTrying to extract token data with undefined table format.\n");
        return LineResult::kFailed;
    }
    const char* p = line;
    std::string name, token;
    if (!MatchPattern(p, "#")) return LineResult::kDone;
    Word w = ReadWord(p, name, line);
    if (w == Word::kTooLong) return LineResult::kFailed;
    if (w == Word::kNone || !MatchPattern(p, " = ")) return LineResult::kDone;
    w = ReadWord(p, token, line);
    if (w == Word::kTooLong) return LineResult::kFailed;
    if (w == Word::kNone) return LineResult::kDone;

    int axis = 0;
    if (!AxisNumberOfName(name, "_token", &axis)) return LineResult::kDone;
    if (axis < 1) {
        VexFprintf(stderr, "\nTrying to set axis %d token: axes are numbered from 1.\n", axis);
        return LineResult::kFailed;
    }
    if (header->kind == kTableXY) {
        if (axis > kXYColumnMax) {
            VexFprintf(stderr, "\nTrying to set column %d token on a table of at most %d columns.\n", axis,
                       kXYColumnMax);
            return LineResult::kFailed;
        }
        ResizeTheList(&header->tokens, &header->tokenSlots, axis);
    } else {
        // One token more than the axes: the table's value may be named too.
        if (axis > state.axes + 1) {
            VexFprintf(stderr, "\nTrying to set axis %d token on table having only %d axes.\n", axis, state.axes);
            return LineResult::kFailed;
        }
        // The list has axes + 1 slots, so in a 2D table the tokens of axes 1 and 2 take slots 0
        // and 1 and axis3_token, naming the value, takes slot 2.
        ResizeTheList(&header->tokens, &header->tokenSlots, std::max(state.axes + 1, axis));
    }
    // Unlike units, tokens sit at slot axis - 1 for every kind.
    if (header->tokens != nullptr) SetSlot(header->tokens, axis - 1, token);
    return LineResult::kDone;
}

// The count of a "rows" or "columns" line: the integer right after '#', else -1.
int CountOfLine(const char* line) {
    const char* p = line;
    int count = -1;
    // The integer must follow the '#' as ScanIntText takes it; the word rows or columns may stand
    // anywhere after it. A line that gives no integer sets the count back to -1, meaning unknown.
    if (!MatchPattern(p, "#") || ScanIntText(&p, &count) != 1) return -1;
    return count;
}

// Classifies one '#' line, in the order of the rules of the format.
LineResult HeaderLine(HeaderState& state, const char* line) {
    TableHeader* header = state.header;
    // Order matters: the later checks search for words anywhere in the line, so a line fitting an
    // earlier rule never reaches a later one; e.g. a unit line whose unit word contains "rows" is
    // taken as a rows line.
    if (StartsWith(line, "# Table encrypted by")) {
        header->enciphered = 1;
        return LineResult::kDone;
    }
    if (std::strstr(line, "# Table format:") != nullptr || std::strstr(line, "#Table format:") != nullptr) {
        const int axes = ParseTableFormat(header, line);
        // Only an overlong format word (-2) fails the header; a word naming no kind still counts
        // as a seen format with one axis.
        if (axes == -2) return LineResult::kFailed;
        state.formatSeen = true;
        state.axes = axes;
        return LineResult::kDone;
    }
    if (std::strstr(line, "rows") != nullptr) {
        header->rows = CountOfLine(line);
        return LineResult::kDone;
    }
    if (std::strstr(line, "columns") != nullptr) {
        header->columns = CountOfLine(line);
        return LineResult::kDone;
    }
    // A unit line is a table_unit line or an "# axisN" line containing "_unit"; the exact name is
    // checked in UnitLine.
    if (StartsWith(line, "# table_unit = ") ||
        (std::strstr(line, "_unit") != nullptr && BeginsWithAxisNumber(line)))
        return UnitLine(state, line);
    if (std::strstr(line, "_token") != nullptr && BeginsWithAxisNumber(line)) return TokenLine(state, line);
    // Other '#' lines are comments and are skipped.
    return LineResult::kDone;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A real as "%le" reads it. Plain decimal numbers, nearly every number of a table, are
// converted by from_chars, which rounds as strtod does at a fraction of its cost; anything
// else (infinities, NaN, hexadecimal, malformed numbers) goes through the full scanner.
bool ScanTableReal(const char** cursor, double* value) {
    const char* start = *cursor;
    const char* p = start;
    // The fast path first measures a decimal number: optional sign, digits, optional fraction, at
    // least one digit in all, and no "0x" prefix.
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (IsDigit(*p)) ++p;
    bool any = p != digits;
    if (*p == '.') {
        ++p;
        const char* fraction = p;
        while (IsDigit(*p)) ++p;
        any = any || p != fraction;
    }
    // digits[1] exists whenever digits[0] is '0' (at worst it is the terminator), so the
    // hexadecimal check stays within the string.
    if (any && !(digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))) {
        bool plain = true;
        // An 'e' is taken as an exponent only when a digit follows it after an optional sign; "1e"
        // or "1e+" goes to the full scanner instead.
        if (*p == 'e' || *p == 'E') {
            const char* exponent = p + 1;
            if (*exponent == '+' || *exponent == '-') ++exponent;
            plain = IsDigit(*exponent);
            if (plain) {
                p = exponent;
                while (IsDigit(*p)) ++p;
            }
        }
        if (plain) {
            // from_chars does not accept a leading '+', so it starts after one; e.g. "+2.5e3" is
            // converted from "2.5e3" to 2500 and the cursor moves past the '3'.
            const char* from = start[0] == '+' ? start + 1 : start;
            const auto [end, error] = std::from_chars(from, p, *value);
            // An out-of-range value or any other mismatch falls through to ScanRealText, which
            // starts again from the original cursor.
            if (error == std::errc() && end == p) {
                *cursor = p;
                return true;
            }
        }
    }
    return ScanRealText(cursor, value) == 1;
}

// Numbers are read from the header's line, the next line taken when the current one has
// nothing left; line breaks are white space, as for a free-format read of the file.
template <class Scan>
bool NextNumber(std::FILE* file, TableHeader* header, Scan scan) {
    for (;;) {
        // The line buffer is null before the first line is read; a line holding only white space
        // is passed over by reading the next one.
        if (header->line != nullptr) {
            const char* p = header->line + header->linePosition;
            while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
            if (*p != '\0') {
                const bool read = scan(&p);
                header->linePosition = static_cast<std::size_t>(p - header->line);
                return read;
            }
        }
        // End of file, a refused line or no memory all end the read as a failure.
        if (ReadTableFileLine(file, header) != 1) return false;
    }
}
}  // namespace

// Grid dimensions map to the kind code one below them; e.g. 3 gives the 3D code 2.
int TableKindOfDimension(int dimension) { return dimension >= 1 && dimension <= 8 ? dimension - 1 : -1; }

int TableDimensionOfKind(int kind) {
    // The 1D to 8D codes are consecutive, so their axis count is the code plus one.
    if (kind >= kTable1D && kind <= kTable8D) return kind + 1;
    switch (kind) {
        case kTableT1D:
        case kTableXY:
            return 2;
        case kTable0D:
            return 0;
        case kTableT3D:
            return 3;
        default:
            return 1;
    }
}

int TableFormatName(int kind, char* name) {
    const char* word = FormatWord(kind);
    // The longest word, "MULTILINES", needs 11 bytes with its terminator.
    if (name != nullptr) std::strcpy(name, word != nullptr ? word : "unknown");
    return word != nullptr ? 1 : 0;
}

TableHeader* NewTableHeader() {
    // The zeroed record leaves the lists, cipher buffers and line buffer null and every count
    // zero; only the fields that must differ from zero are set below.
    auto* header = static_cast<TableHeader*>(VexCalloc(1, sizeof(TableHeader)));
    if (header == nullptr) {
        VexFprintf(stderr, "Memory allocation failed.\n");
        SystemExit(1);
        return nullptr;
    }
    header->kind = kTableUndefined;
    header->rows = -1;
    header->columns = -1;
    header->conversionMessages = 1;
    return header;
}

void FreeTableHeader(TableHeader* header) {
    if (header == nullptr) return;
    FreeList(header->units, header->unitSlots);
    FreeList(header->tokens, header->tokenSlots);
    VexFree(header->decipherKey);
    VexFree(header->decipherWork);
    VexFree(header->line);
    VexFree(header);
}

void ResizeTheList(char*** list, int* slotCount, int newCount) {
    // A request not larger than the current count, or a null argument, changes nothing.
    if (list == nullptr || slotCount == nullptr || newCount <= *slotCount) return;
    auto* grown = static_cast<char**>(VexRealloc(*list, sizeof(char*) * static_cast<std::size_t>(newCount)));
    // On failure the old list and its count are kept.
    if (grown == nullptr) {
        AllocFailure("ResizeTheList");
        return;
    }
    // Slots from the old count on are nulled so that FreeList and the readers can tell a missing
    // unit or token from a set one.
    for (int i = *slotCount; i < newCount; ++i) grown[i] = nullptr;
    *list = grown;
    *slotCount = newCount;
}

int ParseTableFormat(TableHeader* header, const char* line) {
    static const struct {
        const char* word;
        int kind;
    } kinds[] = {{"1D", kTable1D},   {"2D", kTable2D},   {"3D", kTable3D},   {"4D", kTable4D},
                 {"5D", kTable5D},   {"6D", kTable6D},   {"7D", kTable7D},   {"8D", kTable8D},
                 {"T1D", kTableT1D}, {"0D", kTable0D},   {"T3D", kTableT3D}, {"XY", kTableXY},
                 {"MULTILINES", kTableMultiLines}};
    if (header == nullptr || line == nullptr) return -1;
    // The kind is reset first, so a later format line that names no kind leaves the table without
    // a kind.
    header->kind = kTableUndefined;
    // "# Table format: %s" also covers "#Table format: %s": its blanks take no white space.
    const char* p = line;
    std::string word;
    // The line must begin with '#'.
    if (!MatchPattern(p, "# Table format: ")) return -1;
    const Word w = ReadWord(p, word, line);
    if (w == Word::kTooLong) return -2;
    if (w == Word::kNone) return -1;
    for (const auto& entry : kinds) {
        // Words are matched by prefix in table order, so "2Dx" counts as 2D and "XYZ" as XY; "T1D"
        // is not taken as 1D since it does not begin with "1D".
        if (word.compare(0, std::strlen(entry.word), entry.word) == 0) {
            header->kind = entry.kind;
            return TableDimensionOfKind(entry.kind);
        }
    }
    // An unknown word keeps the undefined kind and gives one axis, the count HeaderState starts
    // from.
    return 1;
}

int ReadTableFileLine(std::FILE* file, TableHeader* header) {
    if (file == nullptr || header == nullptr) return 0;
    // Enciphered tables go through the decipher reader, which fills the same line buffer.
    if (header->enciphered) return ReadTableLine(file, header);
    uint64_t size = header->lineSize;
    // ReadDataLine may grow the buffer; its new size is written back so the next call reuses it.
    char* line = ReadDataLine(file, &header->line, &size, 1);
    header->lineSize = static_cast<std::size_t>(size);
    header->linePosition = 0;
    if (line != nullptr) return 1;
    // A null line at end of file or after a stream error is the normal end (0); any other null
    // line means the buffer could not be grown.
    if (std::feof(file) || std::ferror(file)) return 0;
    VexFprintf(stderr, "Memory allocation failed.\n");
    return -1;
}

int ReadTableHeader(std::FILE* file, TableHeader* header) {
    if (header == nullptr || file == nullptr) return 0;
    HeaderState state{header};
    for (;;) {
        // The position before each line is kept so the first data line can be given back to the
        // file.
        const long before = std::ftell(file);
        const int read = ReadTableFileLine(file, header);
        if (read < 0) return 0;
        if (read == 0) break;
        // The header ends at the first line not beginning with '#', or at end of file for a file
        // made only of header lines.
        if (header->line[0] != '#') {
            // The first data line is read again by the data reader.
            if (before < 0 || std::fseek(file, before, SEEK_SET) != 0) return 0;
            break;
        }
        if (HeaderLine(state, header->line) == LineResult::kFailed) return 0;
    }
    // The buffer is emptied so ReadTableNumbers takes no numbers from the last line read here but
    // reads the data line afresh from the file.
    if (header->line != nullptr) header->line[0] = '\0';
    header->linePosition = 0;
    return 1;
}

int ReadTableNumbers(std::FILE* file, double* reals, int count, int* ints, int intCount, TableHeader* header) {
    // Without a header the numbers come straight from the file through ReadRealsAndInts.
    if (header == nullptr) return ReadRealsAndInts(file, reals, count, ints, intCount, nullptr);
    for (int k = 0; k < count; ++k)
        if (!NextNumber(file, header, [&](const char** p) { return ScanTableReal(p, &reals[k]); })) return 0;
    for (int k = 0; k < intCount; ++k)
        if (!NextNumber(file, header, [&](const char** p) { return ScanIntText(p, &ints[k]) == 1; })) return 0;
    return 1;
}

int ReportTableKindMismatch(const char* path, int expected, int found) {
    // 16 bytes hold any word TableFormatName writes, the longest taking 11.
    char foundWord[16];
    char expectedWord[16];
    TableFormatName(found, foundWord);
    TableFormatName(expected, expectedWord);
    VexFprintf(stderr, "\nThe file '%s' seems to be a '%s' table whereas '%s' is expected.\n", path != nullptr ? path : "",
               foundWord, expectedWord);
    return 0;
}
