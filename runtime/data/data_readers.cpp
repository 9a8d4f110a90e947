/*
 * Reads lines, numbers and value texts from data files and string lists, and writes wrapped text
 * lines. Line readers build on ReadPiece for fixed buffers and on ReadLongLine for growable ones,
 * stripping line ends, trimming leading blanks and optionally skipping empty lines. Value readers
 * first decipher each text, then pass it to hooks set by SetValueTextHooks that evaluate a number
 * or substitute a text. The number scanners parse straight from a file or a text cursor, consuming
 * characters the way scanf conversions do and leaving the next character unread.
 */
#include "runtime/data/data_readers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/cipher.h"
#include "runtime/util/string_utils.h"

namespace {

// Pieces of a long line: a 512-byte read takes at most 511 characters.
constexpr int kPieceSize = 512;

// The process-wide buffers of ReadValueLines and ReadTextValueLines; they stay reachable
// for the life of the process.
char* g_valueLine = nullptr;
uint64_t g_valueLineSize = 0;
char* g_textLine = nullptr;
uint64_t g_textLineSize = 0;

// Lets a unique_ptr release text through VexFree.
struct VexFreeDeleter {
    void operator()(char* p) const { VexFree(p); }
};
using OwnedText = std::unique_ptr<char, VexFreeDeleter>;

// Grows a growable buffer to exactly `needed` bytes when it is smaller.
bool Reserve(char** buffer, uint64_t* size, uint64_t needed) {
    // A failed grow sets *size to zero, so any later request tries to grow again.
    if (*buffer != nullptr && *size >= needed) return true;
    void* grown = VexRealloc(*buffer, static_cast<std::size_t>(needed));
    if (grown == nullptr) {
        *size = 0;
        return false;
    }
    *buffer = static_cast<char*>(grown);
    *size = needed;
    return true;
}

// A line made only of line-end characters. Files written on systems with CR LF line ends
// must give the same empty lines as files with LF alone.
bool OnlyLineEnd(const char* line) { return line[0] != '\0' && line[std::strspn(line, "\r\n")] == '\0'; }

// One piece of at most size - 1 characters. When the piece fills the buffer exactly and
// the line end follows, the line end is taken too: the line fitted, and the next read must
// not come back as an extra empty line.
bool ReadPiece(char* buffer, int size, std::FILE* file) {
    if (std::fgets(buffer, size, file) == nullptr) return false;
    const std::size_t length = std::strlen(buffer);
    // With size 4 and the line "abc\n", fgets stops after "abc" and 3 + 1 == 4. The following
    // '\n', after an optional '\r', is then consumed here. Any other character is pushed back to
    // start the next piece.
    if (length + 1 == static_cast<std::size_t>(size) && buffer[length - 1] != '\n') {
        int c = std::getc(file);
        if (c == '\r') c = std::getc(file);
        if (c != '\n' && c != EOF) std::ungetc(c, file);
    }
    return true;
}

// Shared by the fixed-buffer readers; reads counts every piece read when given.
char* TrimmedLine(char* buffer, int size, std::FILE* file, int skipEmpty, int* reads) {
    if (buffer == nullptr || file == nullptr || size < 2) return nullptr;
    // Loops until it finds a line with content or, when skipEmpty is 0, an empty line. A line
    // holding only blanks is skipped either way, because it is not line-end only. With skipEmpty
    // 0, "\r\n" gives "" and "   \n" is passed over. End of file gives null, and a long line
    // arrives as several pieces, each treated as a line.
    for (;;) {
        if (!ReadPiece(buffer, size, file)) return nullptr;
        if (reads != nullptr) ++*reads;
        // Checked before stripping, because afterwards an empty line and a line of blanks would
        // both look empty.
        const bool lineEndOnly = OnlyLineEnd(buffer);
        StripLineEnd(buffer);
        if (lineEndOnly && skipEmpty == 0) return buffer;
        TrimLeadingBlanks(buffer);
        if (buffer[0] != '\0') return buffer;
    }
}

// Character sources for the number scanners: a text or a file.
struct TextSource {
    const char* p;
    // At the terminator Get returns EOF without advancing, and Unget steps back only over a
    // character Get really took. The cursor therefore ends right after the last character
    // consumed.
    int Get() { return *p != '\0' ? static_cast<unsigned char>(*p++) : EOF; }
    void Unget(int c) {
        if (c != EOF) --p;
    }
};
struct FileSource {
    std::FILE* file;
    int Get() { return std::getc(file); }
    void Unget(int c) {
        if (c != EOF) std::ungetc(c, file);
    }
};

// Takes the characters of one number the way the "%d" and "%le" conversions do: leading
// white space skipped, the longest prefix that can still be a number consumed, and only
// the character after it pushed back.
template <class Source>
class NumberScanner {
public:
    // The constructor leaves c_ on the first non-space character as a one-character lookahead. The
    // destructor pushes that character back, so only one character ever returns to the source,
    // which is as much as ungetc allows.
    explicit NumberScanner(Source& source) : source_(source) {
        do c_ = source_.Get();
        while (c_ != EOF && std::isspace(c_));
    }
    ~NumberScanner() { source_.Unget(c_); }
    NumberScanner(const NumberScanner&) = delete;
    NumberScanner& operator=(const NumberScanner&) = delete;

    // "  -12x" yields -12 and leaves 'x' unread. A value outside the int range fails, and
    // characters taken by a failed attempt stay consumed.
    bool Int(int* value) {
        Sign();
        if (Digits(10) == 0) return false;
        errno = 0;
        char* end = nullptr;
        const long parsed = std::strtol(token_.c_str(), &end, 10);
        if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX || *end != '\0') return false;
        *value = static_cast<int>(parsed);
        return true;
    }

    // Accepts inf, infinity and nan in any case, hexadecimal with a p exponent, and decimal forms,
    // then requires strtod to accept the whole token.
    bool Real(double* value) {
        Sign();
        if (c_ == 'i' || c_ == 'I') {
            if (!Word("inf")) return false;
            if ((c_ == 'i' || c_ == 'I') && !Word("inity")) return false;
        } else if (c_ == 'n' || c_ == 'N') {
            if (!Word("nan")) return false;
        } else {
            int base = 10;
            // A leading 0 is taken before digits are counted so that a following x can switch to
            // base 16. That 0 is not counted, which is why the test below also looks for a '0' in
            // the token. "0." passes, "." fails and "-.5" counts one digit.
            if (c_ == '0') {
                Take();
                if (c_ == 'x' || c_ == 'X') {
                    Take();
                    base = 16;
                }
            }
            std::size_t digits = Digits(base);
            if (c_ == '.') {
                Take();
                digits += Digits(base);
            }
            if (digits == 0 && base == 10 && token_.find('0') == std::string::npos) return false;
            // Hex digits include e, so a hex exponent needs p. In either base the exponent must
            // have at least one decimal digit.
            const bool hasExponent = base == 10 ? (c_ == 'e' || c_ == 'E') : (c_ == 'p' || c_ == 'P');
            if (hasExponent) {
                Take();
                Sign();
                if (Digits(10) == 0) return false;
            }
        }
        // strtod must consume the whole token. "0x" with no hex digits leaves the 'x' unparsed and
        // so fails.
        char* end = nullptr;
        const double parsed = std::strtod(token_.c_str(), &end);
        if (end == token_.c_str() || *end != '\0') return false;
        *value = parsed;
        return true;
    }

private:
    void Take() {
        token_.push_back(static_cast<char>(c_));
        c_ = source_.Get();
    }
    void Sign() {
        if (c_ == '+' || c_ == '-') Take();
    }
    std::size_t Digits(int base) {
        std::size_t count = 0;
        while (c_ != EOF && (base == 16 ? std::isxdigit(c_) : std::isdigit(c_))) {
            Take();
            ++count;
        }
        return count;
    }
    bool Word(const char* word) {
        for (const char* w = word; *w != '\0'; ++w) {
            if (c_ == EOF || std::tolower(c_) != *w) return false;
            Take();
        }
        return true;
    }

    Source& source_;
    int c_ = EOF;
    std::string token_;
};

template <class Source>
bool ScanInt(Source& source, int* value) {
    // The scanner lives only for this call, so its lookahead is pushed back before the caller
    // reads on.
    NumberScanner<Source> scanner(source);
    return scanner.Int(value);
}

template <class Source>
bool ScanReal(Source& source, double* value) {
    NumberScanner<Source> scanner(source);
    return scanner.Real(value);
}

// Truncation toward zero for values an int can hold.
bool ToInt(double value, int* out) {
    // The margin of 1 admits any value that truncates into range: 2147483647.9 gives INT_MAX,
    // while 2147483648.0 fails. NaN fails both comparisons and is rejected.
    if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0)) return false;
    *out = static_cast<int>(value);
    return true;
}

// The plain form of a value text that may be enciphered; false for a damaged one (the
// decipher routine has said so).
bool PlainText(const char* text, std::string& plain) {
    char* deciphered = nullptr;
    // A negative result means a damaged text, a positive one a deciphered copy to use and then
    // free, and zero a text that needs no deciphering.
    const int result = DecipherText(text, &deciphered);
    if (result < 0) return false;
    // The text is copied into plain before OwnedText frees it at the end of the scope.
    OwnedText owned(deciphered);
    plain = result > 0 ? deciphered : text;
    return true;
}

// Empty until SetValueTextHooks is called. Until then every value text fails to evaluate and
// substitution returns nothing.
ValueTextHooks g_valueTextHooks{};

bool EvaluateReal(const char* expression, double* value) {
    double result = 0.0;
    // The hook signals failure with a nonzero return, and *value is written only on success.
    if (g_valueTextHooks.evaluate == nullptr || g_valueTextHooks.evaluate(expression, &result) != 0) return false;
    *value = result;
    return true;
}

// Stores value text k of a reals-then-ints list; false when the text is unusable.
bool StoreValue(const char* plain, int k, double* reals, int count, int* ints) {
    double value = 0.0;
    if (!EvaluateReal(plain, &value)) return false;
    // Values with k below count are reals and the rest are ints. With count 2, k 3 goes into
    // ints[1] after ToInt truncates it.
    if (k < count) {
        reals[k] = value;
        return true;
    }
    return ToInt(value, &ints[k - count]);
}

char* SubstituteText(const char* text) {
    // Null means no substitution, and callers then keep the slot's old text.
    return g_valueTextHooks.substitute != nullptr ? g_valueTextHooks.substitute(text) : nullptr;
}

// Puts a new string into a slot of a text list, freeing the old one.
void ReplaceSlot(char** slot, char* text) {
    // The slot takes ownership of text, which must be memory that VexFree can later release.
    VexFree(*slot);
    *slot = text;
}

}  // namespace

void SetValueTextHooks(const ValueTextHooks& hooks) { g_valueTextHooks = hooks; }

// Collects a whole line of any length into the caller's growable buffer, piece by piece, keeping
// its line end. A final line without a line end is returned as it is. Null means end of file with
// nothing read, or a failed grow. The returned pointer is *buffer, which may have moved.
char* ReadLongLine(std::FILE* file, char** buffer, uint64_t* size) {
    if (file == nullptr || buffer == nullptr || size == nullptr) return nullptr;
    char piece[kPieceSize];
    uint64_t length = 0;
    bool readAny = false;
    while (std::fgets(piece, kPieceSize, file) != nullptr) {
        readAny = true;
        const std::size_t pieceLength = std::strlen(piece);
        // Grows the buffer for the text so far, the new piece and the terminator. Copying the
        // terminator keeps the buffer a valid string after each piece.
        if (!Reserve(buffer, size, length + pieceLength + 1)) return nullptr;
        std::memcpy(*buffer + length, piece, pieceLength + 1);
        length += pieceLength;
        if (pieceLength > 0 && piece[pieceLength - 1] == '\n') return *buffer;
    }
    return readAny ? *buffer : nullptr;
}

// Works like TrimmedLine with the same empty-line and blank-line rules, but on a growable buffer,
// so a long line is never split.
char* ReadDataLine(std::FILE* file, char** buffer, uint64_t* size, int skipEmpty) {
    for (;;) {
        char* line = ReadLongLine(file, buffer, size);
        if (line == nullptr) return nullptr;
        const bool lineEndOnly = OnlyLineEnd(line);
        StripLineEnd(line);
        if (lineEndOnly && skipEmpty == 0) return line;
        TrimLeadingBlanks(line);
        if (line[0] != '\0') return line;
    }
}

char* ReadTrimmedLine(char* buffer, int size, std::FILE* file, int skipEmpty) {
    return TrimmedLine(buffer, size, file, skipEmpty, nullptr);
}

// The buffer is emptied first so that it holds an empty string when nothing is read. A size of 1
// still gives null.
char* ReadLineWithFlag(char* buffer, int size, std::FILE* file, int skipEmpty) {
    if (buffer == nullptr || size <= 0) return nullptr;
    buffer[0] = '\0';
    return TrimmedLine(buffer, size, file, skipEmpty, nullptr);
}

char* ReadNonBlankLine(char* buffer, int size, std::FILE* file) { return ReadLineWithFlag(buffer, size, file, 1); }

// *count gets the number of pieces read, skipped lines included, and is set on failure too. Two
// empty lines followed by "x" give 3.
char* ReadNonBlankLineCounted(char* buffer, int size, int* count, std::FILE* file) {
    int reads = 0;
    char* line = nullptr;
    if (buffer != nullptr && size > 0) {
        buffer[0] = '\0';
        line = TrimmedLine(buffer, size, file, 1, &reads);
    }
    if (count != nullptr) *count = reads;
    return line;
}

// Does no trimming or skipping. An empty line comes back as a single space, which fits because
// size is at least 2.
char* ReadRawLine(char* buffer, int size, std::FILE* file) {
    if (buffer == nullptr || file == nullptr || size < 2) return nullptr;
    if (!ReadPiece(buffer, size, file)) return nullptr;
    StripLineEnd(buffer);
    if (buffer[0] == '\0') std::strcpy(buffer, " ");
    return buffer;
}

// Reads one line per value, reals first and then ints, through the process-wide buffer,
// deciphering each line when it is marked. The first unusable line stops the read and returns 0,
// after reporting errorText when one is given. Values stored before it stay.
int ReadValueLines(std::FILE* file, double* reals, int count, int* ints, int intCount, const char* errorText) {
    const int total = count + intCount;
    for (int k = 0; k < total; ++k) {
        char* line = ReadLongLine(file, &g_valueLine, &g_valueLineSize);
        bool stored = false;
        if (line != nullptr) {
            StripLineEnd(line);
            const char* plain = DecipherIfMarked(line);
            stored = plain != nullptr && StoreValue(plain, k, reals, count, ints);
        }
        if (!stored) {
            if (errorText != nullptr) SystemError(errorText);
            return 0;
        }
    }
    return 1;
}

// Reads one text per line, keeping empty lines. Each text is deciphered, then substituted, and the
// substituted copy replaces the slot. A slot whose substitution gives nothing keeps its old text,
// and the first unreadable line stops the loop.
void ReadTextValueLines(std::FILE* file, char** texts, int count, const char* errorText) {
    for (int k = 0; k < count; ++k) {
        char* line = ReadDataLine(file, &g_textLine, &g_textLineSize, 0);
        const char* plain = line != nullptr ? DecipherIfMarked(line) : nullptr;
        if (plain == nullptr) {
            SystemError(errorText);
            return;
        }
        char* expanded = SubstituteText(plain);
        if (expanded != nullptr) ReplaceSlot(&texts[k], expanded);
    }
}

void ReadTextLines(std::FILE* file, char** texts, int count, const char* errorText) {
    for (int k = 0; k < count; ++k) {
        char* buffer = nullptr;
        uint64_t size = 0;
        // Each line gets a fresh buffer that becomes the slot's string, so the list owns it. Empty
        // lines are skipped.
        if (ReadDataLine(file, &buffer, &size, 1) == nullptr) {
            VexFree(buffer);
            SystemError(errorText);
            return;
        }
        ReplaceSlot(&texts[k], buffer);
    }
}

// Takes value texts from strings starting at *index and advances it by one per value, whether or
// not the value is usable. A failure is reported, the slot is left unchanged and reading
// continues, unlike ReadValueLines.
void EvaluateValueStrings(const char* const* strings, int* index, double* reals, int count, int* ints, int intCount,
                          const char* errorText) {
    const int total = count + intCount;
    for (int k = 0; k < total; ++k) {
        const char* text = strings[(*index)++];
        std::string plain;
        if (text != nullptr && PlainText(text, plain) && StoreValue(plain.c_str(), k, reals, count, ints)) continue;
        if (errorText != nullptr) SystemError(errorText);
    }
}

// Reads strings[*index + k] without moving *index until the end, when it advances by count. Null
// or damaged texts leave their slots as they were.
void ExpandTextStrings(const char* const* strings, int* index, char** texts, int count) {
    for (int k = 0; k < count; ++k) {
        const char* text = strings[*index + k];
        std::string plain;
        if (text == nullptr || !PlainText(text, plain)) continue;
        char* expanded = SubstituteText(plain.c_str());
        if (expanded != nullptr) ReplaceSlot(&texts[k], expanded);
    }
    if (count > 0) *index += count;
}

int ReadValueLine(std::FILE* file, char** buffer, uint64_t* size) {
    char* line = ReadLongLine(file, buffer, size);
    if (line == nullptr) return 0;
    // The result may lie inside the buffer itself, so memmove, which allows overlapping ranges,
    // moves it to the buffer's start.
    char* text = TrimBlanks(line);
    // A damaged enciphered text stays as it is; the decipher routine has reported it.
    char* plain = DecipherIfMarked(text);
    if (plain == nullptr) plain = text;
    std::memmove(*buffer, plain, std::strlen(plain) + 1);
    return 1;
}

// Copies the plain form of text into target, cut to size - 1 characters: with size 4, "12345"
// gives "123". A damaged text is copied as written, and a null text gives an empty string.
int CopyValueText(const char* text, char* target, int size) {
    if (target == nullptr || size <= 0) return 0;
    std::string plain;
    if (text != nullptr && !PlainText(text, plain)) plain = text;
    const std::size_t length = std::min(plain.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(target, plain.data(), length);
    target[length] = '\0';
    return 1;
}

// Reads until it has count ints or meets the first text that is not an int, and returns how many
// were stored.
int ReadInts(std::FILE* file, int count, int* ints) {
    if (file == nullptr) return 0;
    FileSource source{file};
    int read = 0;
    while (read < count && ScanInt(source, &ints[read])) ++read;
    return read;
}

// Reads all reals and then all ints, in order. The first failure stops the read, reports errorText
// when given and returns 0, keeping the values stored before it.
int ReadRealsAndInts(std::FILE* file, double* reals, int count, int* ints, int intCount, const char* errorText) {
    bool complete = file != nullptr;
    if (complete) {
        FileSource source{file};
        for (int k = 0; complete && k < count; ++k) complete = ScanReal(source, &reals[k]);
        for (int k = 0; complete && k < intCount; ++k) complete = ScanInt(source, &ints[k]);
    }
    if (complete) return 1;
    if (errorText != nullptr) SystemError(errorText);
    return 0;
}

// Leaves *cursor after the leading white space and the characters consumed, so repeated calls walk
// a text: "1.5 2" gives 1.5 and then 2.
int ScanRealText(const char** cursor, double* value) {
    if (cursor == nullptr || *cursor == nullptr) return 0;
    TextSource source{*cursor};
    const bool read = ScanReal(source, value);
    *cursor = source.p;
    return read ? 1 : 0;
}

int ScanIntText(const char** cursor, int* value) {
    if (cursor == nullptr || *cursor == nullptr) return 0;
    TextSource source{*cursor};
    const bool read = ScanInt(source, value);
    *cursor = source.p;
    return read ? 1 : 0;
}

// Frees *count strings and then the array, sets *count to 0 and frees the reals, nulling each
// pointer. Any argument may be null.
void FreeStringsAndValues(char*** texts, int* count, double** reals) {
    if (texts != nullptr && *texts != nullptr) {
        const int n = count != nullptr ? *count : 0;
        for (int k = 0; k < n; ++k) VexFree((*texts)[k]);
        VexFree(*texts);
        *texts = nullptr;
    }
    if (count != nullptr) *count = 0;
    if (reals != nullptr) {
        VexFree(*reals);
        *reals = nullptr;
    }
}

// Writes the line followed by a line end, then starts the next line with restart. When restart is
// null the buffer is left as it is.
void FlushWrappedLine(char** line, uint64_t* size, std::FILE* file, const char* restart) {
    std::fprintf(file, "%s\n", *line != nullptr ? *line : "");
    if (restart == nullptr) return;
    const std::size_t length = std::strlen(restart);
    if (!Reserve(line, size, length + 1)) {
        AllocFailure("FlushWrappedLine");
        return;
    }
    std::memcpy(*line, restart, length + 1);
}

// Appends text, then flushes once the line is longer than width, so the printed line includes the
// text that overflowed. With width 10, "12345678" plus "abc" prints "12345678abc" and the line
// restarts.
void AppendWrappedText(char** line, uint64_t* size, const char* text, std::FILE* file, const char* restart,
                       int width) {
    const std::size_t used = *line != nullptr ? std::strlen(*line) : 0;
    const std::size_t added = text != nullptr ? std::strlen(text) : 0;
    if (!Reserve(line, size, used + added + 1)) {
        AllocFailure("AppendWrappedText");
        return;
    }
    if (added > 0) std::memcpy(*line + used, text, added);
    (*line)[used + added] = '\0';
    if (static_cast<long long>(used + added) > width) FlushWrappedLine(line, size, file, restart);
}
