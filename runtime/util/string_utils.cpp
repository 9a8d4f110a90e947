/*
 * Implements the string, string-list and path helpers declared in string_utils.h. Each new string
 * comes from TryNewString, which reports nothing when memory is short, or from NewString, which
 * passes a failed allocation to AllocFailure with a tag; the caller releases these strings with
 * VexFree. Editors that work in place build their result in a std::string and copy it back, so the
 * caller's buffer must hold that result. Editors that work on a char** build the new string first
 * and free the old one only after the new one exists, so a failure leaves the old text as it was.
 * MakeInputPath reads the input directory from the global system's file-name record, and
 * ExpandFileName chains ExpandCircuitName and ExpandEnvPath.
 */
#include "runtime/util/string_utils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/system/file_names_record.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/path_expansion.h"

// The copy uses the view's size rather than a terminator, so a view that is not NUL-terminated is
// copied correctly; the extra byte holds the terminator.
char* TryNewString(std::string_view text) {
    auto* copy = static_cast<char*>(VexMalloc(text.size() + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// The result is null only when AllocFailure returns to this function.
char* NewString(std::string_view text, const char* tag) {
    char* copy = TryNewString(text);
    if (copy == nullptr) AllocFailure(tag);
    return copy;
}

namespace {

// Writes a result that is no longer than the text it replaces back into the buffer.
void StoreInPlace(char* text, const std::string& result) { std::memcpy(text, result.c_str(), result.size() + 1); }

// Only ASCII 'A' to 'Z' change, so the result does not depend on the locale. The cast to unsigned
// char keeps bytes above 127 out of the range test.
char LowerChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<char>(u - 'A' + 'a') : c;
}

// The lowered copy has the same length as the input, so an index found in it is also an index into
// the original text.
std::string Lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = LowerChar(c);
    return lower;
}

// Covers the same six characters as isspace in the C locale, without depending on the current
// locale.
bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Replaces text[position, position + removed) by replacement in a new string.
int ReplaceInNewString(char** text, std::size_t position, std::size_t removed, std::string_view replacement,
                       const char* tag) {
    // position must not exceed the length of the text, and callers check this. Example: "abcdef",
    // position 2, removed 2, replacement "XY" gives "abXYef". When position + removed reaches the
    // end, nothing after the range is kept.
    const std::string_view old(*text);
    std::string result(old.substr(0, position));
    result += replacement;
    if (position + removed < old.size()) result += old.substr(position + removed);
    char* fresh = NewString(result, tag);
    if (fresh == nullptr) return 0;
    VexFree(*text);
    *text = fresh;
    return 1;
}

// Returns "." when the system, its file-name record or the directory is missing. MakeInputPath
// treats "." as meaning no prefix.
const char* InputDirectory() {
    GlobalSystem* system = GetGlobalSystem();
    if (system == nullptr || system->fileNames == nullptr || system->fileNames->inputDirectory == nullptr) return ".";
    return system->fileNames->inputDirectory;
}

// Index of the first "/.." that makes up a whole path segment, at or after from.
std::size_t FindParentSegment(const std::string& path, std::size_t from) {
    // A "/.." counts only when it is followed by the end of the string or by '/'. In "a/..b/../c",
    // the match at index 1 is skipped because 'b' follows it, and the function returns 5.
    for (std::size_t p = path.find("/..", from); p != std::string::npos; p = path.find("/..", p + 1)) {
        if (p + 3 == path.size() || path[p + 3] == '/') return p;
    }
    return std::string::npos;
}

}  // namespace

// ---------------------------------------------------------------- copies and ownership

int CopyString(char** out, const char* text) {
    // A null text is a success that stores null. Only a null out or a failed copy returns 0.
    if (out == nullptr) {
        VexFprintf(stderr, "CopyString error : destination string is NULL.\n");
        return 0;
    }
    if (text == nullptr) {
        *out = nullptr;
        return 1;
    }
    *out = TryNewString(text);
    // TryNewString is used instead of NewString, so a short allocation is reported here and the
    // run goes on.
    if (*out == nullptr) {
        VexFprintf(stderr, "CopyString error : unable to allocate memory.\n");
        return 0;
    }
    return 1;
}

// *out is freed before the copy is made, so text must not point into the string held by *out.
void ResetNewString(char** out, const char* text) {
    if (out == nullptr) return;
    VexFree(*out);
    *out = nullptr;
    if (text != nullptr) *out = NewString(text, "ResetNewString");
}

// A null text counts as empty. When VexRealloc fails, *out still holds the old block, because
// realloc leaves it in place. Copying add + 1 bytes also moves the terminator.
char* AppendString(char** out, const char* text) {
    if (out == nullptr) return nullptr;
    if (text == nullptr) text = "";
    if (*out == nullptr) {
        *out = NewString(text, "AppendString");
        return *out;
    }
    const std::size_t have = std::strlen(*out);
    const std::size_t add = std::strlen(text);
    auto* grown = static_cast<char*>(VexRealloc(*out, have + add + 1));
    if (grown == nullptr) {
        AllocFailure("AppendString");
        return nullptr;
    }
    std::memcpy(grown + have, text, add + 1);
    *out = grown;
    return grown;
}

// memmove allows src and dst to overlap.
void CopyInto(char* dst, const char* src) {
    if (dst == nullptr) return;
    if (src == nullptr) {
        dst[0] = '\0';
        return;
    }
    std::memmove(dst, src, std::strlen(src) + 1);
}

// Example: src "hello", from 1, to 10. last is clipped to 4, count is 4, and dst receives "ello".
// A negative from becomes 0. When to < from, or from is at or past the end, dst becomes empty. dst
// needs count + 1 bytes.
void CopySubstring(char* dst, const char* src, int from, int to) {
    if (dst == nullptr) return;
    if (src == nullptr) {
        dst[0] = '\0';
        return;
    }
    const std::size_t length = std::strlen(src);
    if (from < 0) from = 0;
    if (to < from || static_cast<std::size_t>(from) >= length) {
        dst[0] = '\0';
        return;
    }
    std::size_t last = static_cast<std::size_t>(to);
    if (last >= length) last = length - 1;
    const std::size_t count = last - static_cast<std::size_t>(from) + 1;
    std::memmove(dst, src + from, count);
    dst[count] = '\0';
}

// When either argument is null, dst is not touched.
int ToLowerCopy(char* dst, const char* src) {
    if (dst == nullptr || src == nullptr) return 0;
    int length = 0;
    for (; src[length] != '\0'; ++length) dst[length] = LowerChar(src[length]);
    dst[length] = '\0';
    return length;
}

void ToLowerInPlace(char* text) {
    if (text == nullptr) return;
    for (; *text != '\0'; ++text) *text = LowerChar(*text);
}

// Returns 1 whichever argument is the null one, so the result only tells whether the strings are
// equal when a null is involved.
int CompareNullableStrings(const char* a, const char* b) {
    if (a == nullptr && b == nullptr) return 0;
    if (a == nullptr || b == nullptr) return 1;
    return std::strcmp(a, b);
}

// ---------------------------------------------------------------- deleting and trimming

void RemoveChars(char* text, int n) {
    // Example: "abcdef" with n = 2 gives "cdef"; the length - n + 1 bytes moved include the
    // terminator. An n at or above the length empties the text.
    if (text == nullptr || n <= 0) return;
    const std::size_t length = std::strlen(text);
    if (static_cast<std::size_t>(n) >= length) {
        text[0] = '\0';
        return;
    }
    std::memmove(text, text + n, length - n + 1);
}

void DeleteLeadingChars(char* text, int n) {
    if (text == nullptr || text[0] == '\0' || n <= 0) return;
    RemoveChars(text, n);
}

// Only ' ' is removed here; tabs stay.
void TrimLeadingBlanks(char* text) {
    if (text == nullptr) return;
    std::size_t blanks = 0;
    while (text[blanks] == ' ') ++blanks;
    if (blanks > 0) std::memmove(text, text + blanks, std::strlen(text + blanks) + 1);
}

void TrimTrailingBlanks(char* text) {
    if (text == nullptr) return;
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') --length;
    text[length] = '\0';
}

// The write pointer never passes the read pointer, so the text can be compacted in place.
void RemoveBlanks(char* text) {
    if (text == nullptr) return;
    char* to = text;
    for (const char* from = text; *from != '\0'; ++from)
        if (*from != ' ') *to++ = *from;
    *to = '\0';
}

// A blank is kept only when the last character written is not a blank. Example: "a   b  " becomes
// "a b ". A run of blanks at the start or end keeps one blank.
void CollapseBlanks(char* text) {
    if (text == nullptr) return;
    char* to = text;
    for (const char* from = text; *from != '\0'; ++from)
        if (!(*from == ' ' && to > text && to[-1] == ' ')) *to++ = *from;
    *to = '\0';
}

// Removes any mix of trailing CR and LF. Example: "x\r\n\n" becomes "x".
void StripLineEnd(char* text) {
    if (text == nullptr) return;
    std::size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    text[length] = '\0';
}

// Leading white space is skipped, not moved, so the returned pointer can lie inside the buffer.
// The caller must keep the original pointer in order to free the buffer.
char* TrimBlanks(char* text) {
    if (text == nullptr) return nullptr;
    while (IsWhiteSpace(*text)) ++text;
    std::size_t length = std::strlen(text);
    while (length > 0 && IsWhiteSpace(text[length - 1])) --length;
    text[length] = '\0';
    return text;
}

// Example: "  set  x y" becomes "x y". Text made only of blanks, or of a single word, becomes
// empty.
void RemoveFirstWord(char* text) {
    if (text == nullptr) return;
    const char* p = text;
    while (*p == ' ') ++p;
    while (*p != '\0' && *p != ' ') ++p;
    while (*p == ' ') ++p;
    std::memmove(text, p, std::strlen(p) + 1);
}

// Returns -1 for null, so that case can be told apart from zero blanks.
int CountLeadingBlanks(const char* text) {
    if (text == nullptr) return -1;
    int count = 0;
    while (text[count] == ' ') ++count;
    return count;
}

// ---------------------------------------------------------------- searching

int FindSubstring(const char* text, const char* pattern) {
    // An empty pattern is found at index 0.
    if (text == nullptr || pattern == nullptr) return -1;
    const std::size_t at = std::string_view(text).find(pattern);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// rfind gives an empty pattern the index equal to the text's length.
int FindLastSubstring(const char* text, const char* pattern) {
    if (text == nullptr || pattern == nullptr) return -1;
    const std::size_t at = std::string_view(text).rfind(pattern);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Because Lowered keeps the length, the index found in the lowered copy is valid for the original
// text. Letters outside ASCII compare case-sensitively.
int FindSubstringNoCase(const char* text, const char* pattern) {
    if (text == nullptr || pattern == nullptr) return -1;
    const std::size_t at = Lowered(text).find(Lowered(pattern));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// When the pattern is not found, *pos is set to the length of the text, so the caller can use it
// as the end position. A null text gives 0.
int LocateSubstring(const char* text, const char* pattern, int* pos) {
    const int at = FindSubstring(text, pattern);
    if (at >= 0) {
        if (pos != nullptr) *pos = at;
        return 1;
    }
    if (pos != nullptr) *pos = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    return 0;
}

// Unlike LocateSubstring, this leaves *pos unchanged when text or pattern is null.
int LocateSubstringChecked(const char* text, const char* pattern, int* pos) {
    if (text == nullptr || pattern == nullptr) return 0;
    return LocateSubstring(text, pattern, pos);
}

// Null entries are skipped. The index of the first equal entry is returned.
int FindStringInList(const char* text, const char* const* list, int count) {
    if (text == nullptr || list == nullptr || count <= 0) return -1;
    for (int i = 0; i < count; ++i)
        if (list[i] != nullptr && std::strcmp(list[i], text) == 0) return i;
    return -1;
}

// Each text is read from its leading number with an exact == test, so "1.0" and "1e0" match, and
// "2abc" reads as 2. Null entries after the first are skipped, but the first entry must parse.
int TextsHoldSameNumber(const char* const* texts, int count) {
    if (texts == nullptr || count <= 0 || texts[0] == nullptr) return 0;
    double first = 0.0;
    if (std::sscanf(texts[0], "%lf", &first) != 1) return 0;
    for (int i = 1; i < count; ++i) {
        if (texts[i] == nullptr) continue;
        double value = 0.0;
        if (std::sscanf(texts[i], "%lf", &value) != 1 || value != first) return 0;
    }
    return 1;
}

// ---------------------------------------------------------------- inserting and replacing

char* InsertChar(const char* text, char c, int position) {
    if (text == nullptr || position < 0) return nullptr;
    const std::string_view view(text);
    if (static_cast<std::size_t>(position) > view.size()) return nullptr;
    std::string result(view.substr(0, position));
    result += c;
    result += view.substr(position);
    return NewString(result, "InsertChar");
}

// Example: "a+b*c" with from 2 and to 5 gives "a+(b*c)". When from == to, the result inserts "()".
char* WrapInParentheses(const char* text, int from, int to) {
    if (text == nullptr || to < from || from < 0) return nullptr;
    const std::string_view view(text);
    if (static_cast<std::size_t>(to) > view.size()) return nullptr;
    std::string result(view.substr(0, from));
    result += '(';
    result += view.substr(from, to - from);
    result += ')';
    result += view.substr(to);
    return NewString(result, "WrapInParentheses");
}

// Returns the number of replacements. A from of '\0' never matches, because the loop stops at the
// terminator.
int ReplaceChar(char* text, char from, char to) {
    if (text == nullptr) return 0;
    int count = 0;
    for (; *text != '\0'; ++text) {
        if (*text == from) {
            *text = to;
            ++count;
        }
    }
    return count;
}

// Replaces strlen(pattern) characters at position without comparing them with pattern. A null
// pattern makes the call an insertion.
int ReplaceAt(char** text, const char* pattern, const char* replacement, int position) {
    if (position < 0 || text == nullptr || *text == nullptr) return 0;
    if (static_cast<std::size_t>(position) > std::strlen(*text)) return 0;
    const std::size_t removed = pattern != nullptr ? std::strlen(pattern) : 0;
    return ReplaceInNewString(text, position, removed, replacement != nullptr ? replacement : "", "ReplaceAt");
}

int ReplaceFirst(char** text, const char* pattern, const char* replacement) {
    if (text == nullptr || *text == nullptr || pattern == nullptr || replacement == nullptr) return 0;
    const int at = FindSubstring(*text, pattern);
    if (at < 0) return 0;
    return ReplaceInNewString(text, at, std::strlen(pattern), replacement, "ReplaceFirst");
}

// The number of characters removed is the pattern's length, which equals the length of its lowered
// copy.
int ReplaceFirstNoCase(char** text, const char* pattern, const char* replacement) {
    if (text == nullptr || *text == nullptr || pattern == nullptr || replacement == nullptr) return 0;
    const int at = FindSubstringNoCase(*text, pattern);
    if (at < 0) return 0;
    return ReplaceInNewString(text, at, std::strlen(pattern), replacement, "ReplaceFirstNoCase");
}

// Example: "abcdef" with from 1, to 3 and "X" gives "aXef". A to past the end is clipped. A null
// replacement only deletes.
void ReplaceRange(char* text, int from, int to, const char* replacement) {
    if (text == nullptr || from < 0) return;
    const std::string_view view(text);
    if (static_cast<std::size_t>(from) > view.size()) return;
    // to < from replaces nothing and so inserts.
    std::size_t end = to < from ? static_cast<std::size_t>(from) : static_cast<std::size_t>(to) + 1;
    if (end > view.size()) end = view.size();
    std::string result(view.substr(0, from));
    if (replacement != nullptr) result += replacement;
    result += view.substr(end);
    std::memcpy(text, result.c_str(), result.size() + 1);
}

// ---------------------------------------------------------------- lists and splitting

char** SplitString(const char* text, const char* separators, int* count) {
    // The list has exactly one slot per token and no null terminator, so FreeStringList needs the
    // count. Neighbouring separators give empty tokens: "a,,b" gives "a", "", "b", and an empty
    // text gives one empty token. When a token cannot be allocated, *count is the number of tokens
    // already made.
    int unused = 0;
    if (count == nullptr) count = &unused;
    *count = 0;
    if (text == nullptr) return nullptr;

    const std::string_view view(text);
    const std::string_view seps(separators != nullptr ? separators : "");
    int tokens = 1;
    for (char c : view)
        if (seps.find(c) != std::string_view::npos) ++tokens;

    auto** list = static_cast<char**>(VexMalloc(sizeof(char*) * tokens));
    if (list == nullptr) return nullptr;

    int made = 0;
    std::size_t start = 0;
    // The pass at i == size closes the last token.
    for (std::size_t i = 0; i <= view.size(); ++i) {
        if (i < view.size() && seps.find(view[i]) == std::string_view::npos) continue;
        char* token = TryNewString(view.substr(start, i - start));
        if (token == nullptr) break;
        list[made++] = token;
        start = i + 1;
    }
    *count = made;
    return list;
}

// A negative count means the list ends with a null entry.
void FreeStringList(char** list, int count) {
    if (list == nullptr) return;
    if (count < 0) {
        for (int i = 0; list[i] != nullptr; ++i) VexFree(list[i]);
    } else {
        for (int i = 0; i < count; ++i) VexFree(list[i]);
    }
    VexFree(list);
}

// A null list or a count of 0 leaves *out null. A null entry in a counted list stays null in the
// copy. If copying an entry fails, everything copied so far is freed before AllocFailure is
// called.
void CopyStringArray(char*** out, const char* const* list, int count) {
    if (out == nullptr) return;
    *out = nullptr;
    if (list == nullptr || count == 0) return;

    int entries = count;
    if (count < 0) {
        entries = 0;
        while (list[entries] != nullptr) ++entries;
    }
    // A null-terminated list keeps its terminator: calloc leaves the extra slot null.
    const int slots = count < 0 ? entries + 1 : entries;
    auto** copy = static_cast<char**>(VexCalloc(slots, sizeof(char*)));
    if (copy == nullptr) {
        AllocFailure("CopyStringArray");
        return;
    }
    for (int i = 0; i < entries; ++i) {
        if (list[i] == nullptr) continue;
        copy[i] = TryNewString(list[i]);
        if (copy[i] == nullptr) {
            FreeStringList(copy, entries);
            AllocFailure("CopyStringArray");
            return;
        }
    }
    *out = copy;
}

// ---------------------------------------------------------------- paths

void GetBaseName(const char* path, char* dst) {
    // Only '/' separates path parts. "dir/" gives an empty name.
    if (dst == nullptr) return;
    if (path == nullptr) {
        dst[0] = '\0';
        return;
    }
    const char* slash = std::strrchr(path, '/');
    const char* base = slash != nullptr ? slash + 1 : path;
    std::memmove(dst, base, std::strlen(base) + 1);
}

// Example: "a/b/c.txt" gives "a/b". A path with no '/' gives ".", and "/file" gives an empty
// string.
void GetDirName(const char* path, char* dst) {
    if (dst == nullptr) return;
    const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
    if (slash == nullptr) {
        std::memcpy(dst, ".", 2);
        return;
    }
    const std::size_t length = static_cast<std::size_t>(slash - path);
    std::memmove(dst, path, length);
    dst[length] = '\0';
}

// Returns the number of characters cut after the dot, not counting the dot. Example:
// "dir/file.tar.gz" becomes "dir/file.tar" and returns 2. A trailing dot is cut and returns 0.
// "dir/.profile", a dot that lies in a directory part, a trailing '/' or an empty path each return
// -1 and leave the path unchanged.
int CutExtension(char* path) {
    if (path == nullptr) return -1;
    const std::size_t length = std::strlen(path);
    if (length == 0) return -1;
    if (path[length - 1] == '.') {
        path[length - 1] = '\0';
        return 0;
    }
    if (path[length - 1] == '/') return -1;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    char* dot = std::strrchr(path, '.');
    // A dot that starts the file name marks a hidden file, not an extension.
    if (dot == nullptr || dot <= name) return -1;
    const int removed = static_cast<int>(path + length - dot - 1);
    *dot = '\0';
    return removed;
}

// Only a "\\" prefix or a ':' as the second character counts, so a path starting with '/' is not
// absolute here. For a one-character path, path[1] is the terminator.
int IsAbsolutePath(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    if (path[0] == '\\' && path[1] == '\\') return 1;
    return path[1] == ':' ? 1 : 0;
}

// Example: with input directory "in", "data/x.mat" becomes "in\data\x.mat". Every '/' is turned
// into '\', including those that come from the directory.
char* MakeInputPath(const char* path) {
    if (path == nullptr) return nullptr;
    const char* directory = InputDirectory();
    std::string result;
    if (std::strcmp(directory, ".") == 0 || IsAbsolutePath(path)) {
        result = path;
    } else {
        result = directory;
        result += '/';
        result += path;
    }
    for (char& c : result)
        if (c == '/') c = '\\';
    return NewString(result, "MakeInputPath");
}

// Example: "a//b/./c/../d/" becomes "a/b/./c/../d/", then "a/b/c/../d/", then "a/b/d/", and
// finally "a/b/d".
void NormalizePath(char* path) {
    if (path == nullptr) return;
    std::string s(path);

    std::size_t at;
    while ((at = s.rfind("//")) != std::string::npos) s.erase(at, 1);
    while ((at = s.rfind("/./")) != std::string::npos) s.erase(at, 2);

    // Each "a/.." pair cancels. A leading "/.." cannot go higher and ends the
    // normalisation; a ".." (or ".") segment before "/.." does not cancel it, so
    // relative paths that climb keep their climb.
    std::size_t from = 0;
    // The search starts again from 0 after each removal, because removing one pair can leave an
    // earlier segment directly before "/..". Example: "a/b/../../c" becomes "a/../c", which
    // becomes "c".
    while ((at = FindParentSegment(s, from)) != std::string::npos) {
        if (at == 0) {
            StoreInPlace(path, s);
            return;
        }
        const std::size_t slash = s.rfind('/', at - 1);
        const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        const std::string_view segment = std::string_view(s).substr(start, at - start);
        // from moves past this "/..", so a ".." or "." that stays in the path is not found again.
        if (segment == ".." || segment == ".") {
            from = at + 3;
            continue;
        }
        std::size_t end = at + 3;
        if (end < s.size()) ++end;  // the '/' that follows
        s.erase(start, end - start);
        from = 0;
    }

    // A final "/." names the directory itself.
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, "/.") == 0) s.erase(s.size() == 2 ? 1 : s.size() - 2);
    if (s.size() > 1 && s.back() == '/') s.pop_back();
    StoreInPlace(path, s);
}

// Example: with HOME=/u/me, "$HOME/data" becomes "/u/me/data". The name ends at the first '/' or
// '\' and runs to the end when there is none. For '%', one trailing '%' is dropped, so "%HOME%/x"
// and "%HOME/x" both look up HOME. An unset variable returns 0 and leaves the text unchanged.
int ExpandLeadingEnvVar(char* text) {
    if (text == nullptr) return 0;
    if (std::strchr(text, '$') == nullptr && std::strchr(text, '%') == nullptr) return 0;
    const char marker = text[0];
    if (marker != '$' && marker != '%') return 0;

    const std::string_view rest(text + 1);
    const std::size_t separator = rest.find_first_of("/\\");
    std::string name(rest.substr(0, separator));
    if (marker == '%' && !name.empty() && name.back() == '%') name.pop_back();

    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return 0;
    std::string expanded(value);
    if (separator != std::string_view::npos) expanded += rest.substr(separator);
    if (expanded.size() >= static_cast<std::size_t>(kLeadingEnvVarBufferSize)) return 0;
    std::memcpy(text, expanded.c_str(), expanded.size() + 1);
    return 1;
}

// The placeholder is replaced first, and the environment variable is then expanded in that result.
// When no variable expands, the placeholder result or a plain copy is returned, so each path
// through the function gives a new string that the caller frees.
char* ExpandFileName(const char* path) {
    if (path == nullptr) return nullptr;
    char* replacedText = nullptr;
    if (ExpandCircuitName(path, &replacedText) == 1 && replacedText != nullptr) {
        // Held so that a stop inside the expansion does not leak it.
        std::unique_ptr<char, void (*)(void*)> replaced(replacedText, VexFree);
        char* expanded = nullptr;
        ExpandEnvPath(replaced.get(), &expanded);
        return expanded != nullptr ? expanded : replaced.release();
    }
    char* expanded = nullptr;
    ExpandEnvPath(path, &expanded);
    if (expanded != nullptr) return expanded;
    return NewString(path, "ExpandFileName");
}

// Example: "it's" followed by a line feed becomes "['it''s' char(10) '']". Bytes above 0x7f are
// copied unchanged.
char* ToMatlabString(const char* text) {
    if (text == nullptr) return nullptr;
    // Inside a quoted MATLAB literal a quote must be doubled, and a line break (or any
    // other control character) would end the command, so those are spliced in as
    // char(N) between two literals.
    std::string result = "['";
    for (const char* p = text; *p != '\0'; ++p) {
        const auto u = static_cast<unsigned char>(*p);
        if (u == '\'') {
            result += "''";
        } else if (u < 0x20 || u == 0x7f) {
            result += "' char(";
            result += std::to_string(u);
            result += ") '";
        } else {
            result += *p;
        }
    }
    result += "']";
    return NewString(result, "ToMatlabString");
}
