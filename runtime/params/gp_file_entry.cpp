/*
 * Builds, copies and frees global-parameter file entries, holds them in growable pointer lists,
 * and supplies the string, number, encoding and file helpers that work on them. Every string an
 * entry owns is a heap copy; setters copy first and free the old text only after the copy
 * succeeded, so a failed call leaves the entry as it was. Lists only hold entry pointers:
 * FreeGPEntryList and JoinGPEntryLists leave the entries alive, and only FreeGPEntries frees them.
 * Entry accessors report success as 1, list, conversion and parse helpers as 0, and nearly every
 * failure as -1.
 */
#include "runtime/params/gp_file_entry.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"

namespace {

// Names that contain this text anywhere, not only at their start, count as hidden in
// IsHiddenOrScopedGP.
constexpr const char* kHiddenMark = "zz__HIDDEN";

// A copy that keeps null as null. False only when memory ran out.
bool CopyText(const char* text, char** out) {
    *out = nullptr;
    // A null source is a successful copy that leaves *out null, so optional fields stay unset.
    if (text == nullptr) return true;
    *out = TryNewString(text);
    return *out != nullptr;
}

bool Empty(const char* text) { return text == nullptr || text[0] == '\0'; }

// Replaces a field by a copy of text.
int SetField(char** field, const char* text) {
    char* copy = nullptr;
    // The copy is made before the old text is freed, so running out of memory keeps the field
    // intact; a null text clears the field.
    if (!CopyText(text, &copy)) return -1;
    VexFree(*field);
    *field = copy;
    return 1;
}

int GetField(const GPFileEntry* entry, char* GPFileEntry::*field, char** out) {
    // *out must start null so an owned string is never overwritten; a null field still succeeds
    // with *out left null.
    if (entry == nullptr || out == nullptr || *out != nullptr) return -1;
    return CopyText(entry->*field, out) ? 1 : -1;
}

bool HasUnit(const GPFileEntry* entry) { return entry->type == kGPEntryReal; }
bool HasBounds(const GPFileEntry* entry) {
    return entry->type == kGPEntryReal || entry->type == kGPEntryInteger;
}

void FreeEnums(GPFileEntry* entry) {
    // Frees by enumCount, so enumStrings must hold at least that many pointers.
    for (unsigned i = 0; i < entry->enumCount; ++i) VexFree(entry->enumStrings[i]);
    VexFree(entry->enumStrings);
    entry->enumStrings = nullptr;
    entry->enumCount = 0;
}

void FreeTexts(GPFileEntry* entry) {
    // The same nine string fields are walked by CopyGPFileEntry; a new string field has to be
    // added to both lists.
    for (char* GPFileEntry::*field : {&GPFileEntry::name, &GPFileEntry::title, &GPFileEntry::value,
                                      &GPFileEntry::unit, &GPFileEntry::minValue, &GPFileEntry::maxValue,
                                      &GPFileEntry::defaultValue, &GPFileEntry::scopeId, &GPFileEntry::dataPath}) {
        VexFree(entry->*field);
        entry->*field = nullptr;
    }
    FreeEnums(entry);
}

// An array of copies; false (nothing allocated) when memory ran out.
bool CopyStrings(const char* const* list, unsigned count, char*** out) {
    *out = nullptr;
    if (count == 0) return true;
    auto* copies = static_cast<char**>(VexCalloc(count, sizeof(char*)));
    if (copies == nullptr) return false;
    for (unsigned i = 0; i < count; ++i) {
        // On a failed copy the earlier copies and the array are released, so the caller never
        // receives a half-built list.
        if (!CopyText(list[i], &copies[i])) {
            for (unsigned k = 0; k < i; ++k) VexFree(copies[k]);
            VexFree(copies);
            return false;
        }
    }
    *out = copies;
    return true;
}

GPFileEntry* NewTypedEntry(int type, const char* name, const char* title, const char* value, const char* unit,
                           const char* minValue, const char* maxValue, const char* defaultValue,
                           const char* scopeId, const char* dataPath) {
    // A missing or empty name makes no entry at all.
    if (Empty(name)) return nullptr;
    GPFileEntry* entry = NewGPFileEntry();
    if (entry == nullptr) return nullptr;
    entry->type = type;
    // Copying stops at the first failure; fields not reached are still null from the zeroed
    // allocation, so freeing the half-built entry is sound.
    const bool copied = CopyText(name, &entry->name) && CopyText(title, &entry->title) &&
                        CopyText(value, &entry->value) && CopyText(unit, &entry->unit) &&
                        CopyText(minValue, &entry->minValue) && CopyText(maxValue, &entry->maxValue) &&
                        CopyText(defaultValue, &entry->defaultValue) && CopyText(scopeId, &entry->scopeId) &&
                        CopyText(dataPath, &entry->dataPath);
    // FreeGPFileEntry nulls entry, so this returns null on failure.
    if (!copied) FreeGPFileEntry(&entry);
    return entry;
}

// Replaces *text by converted, or fails without touching it.
int ReplaceConverted(char** text, const std::string& converted) {
    char* copy = TryNewString(converted);
    if (copy == nullptr) return -1;
    VexFree(*text);
    *text = copy;
    return 0;
}

// Keeps ASCII and rebuilds two-byte sequences led by 0xC2 or 0xC3; for example C3 A9 becomes A9 +
// 0x40 = E9. Any other lead byte gives one '?' and its continuation bytes are dropped, and a
// pending lead that is followed by ASCII or by another lead adds nothing.
std::string Utf8ToLatin1Text(const char* text) {
    std::string out;
    unsigned lead = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        const unsigned byte = *p;
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            lead = 0;
        } else if (byte == 0xC2 || byte == 0xC3) {
            lead = byte;
        } else if (byte >= 0xC0) {
            out += '?';
            lead = 0;
        } else {
            // A continuation byte completes a pending two-byte character, or is dropped.
            if (lead == 0xC2) out += static_cast<char>(byte);
            if (lead == 0xC3) out += static_cast<char>(byte + 0x40);
            lead = 0;
        }
    }
    return out;
}

// Bytes 0xA0 to 0xBF become C2 followed by the byte, bytes from 0xC0 up become C3 followed by the
// byte minus 0x40 (E9 gives C3 A9), and 0x80 to 0x9F add nothing.
std::string Latin1ToUtf8Text(const char* text) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        const unsigned byte = *p;
        if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else if (byte >= 0xA0 && byte <= 0xBF) {
            out += static_cast<char>(0xC2);
            out += static_cast<char>(byte);
        } else if (byte >= 0xC0) {
            out += static_cast<char>(0xC3);
            out += static_cast<char>(byte - 0x40);
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- entries

GPFileEntry* NewGPFileEntry() {
    auto* entry = static_cast<GPFileEntry*>(VexCalloc(1, sizeof(GPFileEntry)));
    // Every other field starts zero or null from the zeroed allocation; the evaluation order alone
    // starts at -1.
    if (entry != nullptr) entry->evalOrder = -1;
    return entry;
}

GPFileEntry* NewGPRealEntry(const char* name, const char* title, const char* value, const char* unit,
                            const char* minValue, const char* maxValue, const char* defaultValue,
                            const char* scopeId, const char* dataPath) {
    return NewTypedEntry(kGPEntryReal, name, title, value, unit, minValue, maxValue, defaultValue, scopeId,
                         dataPath);
}

GPFileEntry* NewGPIntegerEntry(const char* name, const char* title, const char* value, const char* minValue,
                               const char* maxValue, const char* defaultValue, const char* scopeId,
                               const char* dataPath) {
    // Integer entries get no unit, and text entries below get neither unit nor bounds; the getters
    // and setters refuse those fields by type.
    return NewTypedEntry(kGPEntryInteger, name, title, value, nullptr, minValue, maxValue, defaultValue, scopeId,
                         dataPath);
}

GPFileEntry* NewGPTextEntry(const char* name, const char* title, const char* value, const char* defaultValue,
                            const char* scopeId, const char* dataPath) {
    return NewTypedEntry(kGPEntryText, name, title, value, nullptr, nullptr, nullptr, defaultValue, scopeId,
                         dataPath);
}

void FreeGPFileEntry(GPFileEntry** entry) {
    if (entry == nullptr || *entry == nullptr) return;
    FreeTexts(*entry);
    VexFree(*entry);
    *entry = nullptr;
}

int CopyGPFileEntry(const GPFileEntry* entry, GPFileEntry* target) {
    if (entry == nullptr || target == nullptr) return -1;
    // Copying an entry onto itself is a success that changes nothing.
    if (entry == target) return 0;
    GPFileEntry* copy = NewGPFileEntry();
    if (copy == nullptr) return -1;
    bool copied = true;
    for (char* GPFileEntry::*field : {&GPFileEntry::name, &GPFileEntry::title, &GPFileEntry::value,
                                      &GPFileEntry::unit, &GPFileEntry::minValue, &GPFileEntry::maxValue,
                                      &GPFileEntry::defaultValue, &GPFileEntry::scopeId, &GPFileEntry::dataPath})
        copied = copied && CopyText(entry->*field, &(copy->*field));
    // The whole copy is built before target is touched, so any failure leaves target unchanged.
    copied = copied && CopyStrings(entry->enumStrings, entry->enumCount, &copy->enumStrings);
    if (!copied) {
        FreeGPFileEntry(&copy);
        return -1;
    }
    copy->enumCount = entry->enumCount;
    copy->type = entry->type;
    copy->evalOrder = entry->evalOrder;
    // Target's old strings are freed, then the copy's pointers move into target by plain
    // assignment and only the copy's shell is freed.
    FreeTexts(target);
    *target = *copy;
    VexFree(copy);
    return 0;
}

int IsHiddenOrScopedGP(const GPFileEntry* entry) {
    if (entry == nullptr) return -1;
    // Returns 1 when the name holds the hidden mark, when a non-empty data path differs from the
    // name, or when a non-empty scope is other than "0"; an entry with scope "0" and data path
    // equal to its name gives 0.
    if (entry->name != nullptr && std::strstr(entry->name, kHiddenMark) != nullptr) return 1;
    if (!Empty(entry->dataPath) && (entry->name == nullptr || std::strcmp(entry->dataPath, entry->name) != 0))
        return 1;
    if (!Empty(entry->scopeId) && std::strcmp(entry->scopeId, "0") != 0) return 1;
    return 0;
}

int GetGPEntryName(const GPFileEntry* entry, char** out) { return GetField(entry, &GPFileEntry::name, out); }
int GetGPEntryTitle(const GPFileEntry* entry, char** out) { return GetField(entry, &GPFileEntry::title, out); }
int GetGPEntryValue(const GPFileEntry* entry, char** out) { return GetField(entry, &GPFileEntry::value, out); }
int GetGPEntryDefault(const GPFileEntry* entry, char** out) {
    return GetField(entry, &GPFileEntry::defaultValue, out);
}
int GetGPEntryScope(const GPFileEntry* entry, char** out) { return GetField(entry, &GPFileEntry::scopeId, out); }
int GetGPEntryDataPath(const GPFileEntry* entry, char** out) {
    return GetField(entry, &GPFileEntry::dataPath, out);
}

int GetGPEntryUnit(const GPFileEntry* entry, char** out) {
    // Only real entries carry a unit; asking an integer or text entry fails with -1.
    if (entry == nullptr || !HasUnit(entry)) return -1;
    return GetField(entry, &GPFileEntry::unit, out);
}

int GetGPEntryMin(const GPFileEntry* entry, char** out) {
    if (entry == nullptr || !HasBounds(entry)) return -1;
    return GetField(entry, &GPFileEntry::minValue, out);
}

int GetGPEntryMax(const GPFileEntry* entry, char** out) {
    if (entry == nullptr || !HasBounds(entry)) return -1;
    return GetField(entry, &GPFileEntry::maxValue, out);
}

int SetGPEntryValue(GPFileEntry* entry, const char* text) {
    if (entry == nullptr) return -1;
    return SetField(&entry->value, text);
}

int SetGPEntryUnit(GPFileEntry* entry, const char* text) {
    if (entry == nullptr || !HasUnit(entry)) return -1;
    return SetField(&entry->unit, text);
}

int SetGPEntryMin(GPFileEntry* entry, const char* text) {
    // Unlike SetGPEntryValue, the bounds cannot be cleared with null.
    if (entry == nullptr || text == nullptr || !HasBounds(entry)) return -1;
    return SetField(&entry->minValue, text);
}

int SetGPEntryMax(GPFileEntry* entry, const char* text) {
    if (entry == nullptr || text == nullptr || !HasBounds(entry)) return -1;
    return SetField(&entry->maxValue, text);
}

int GetGPEntryType(const GPFileEntry* entry, int* type) {
    if (entry == nullptr || type == nullptr) return -1;
    *type = entry->type;
    return 1;
}

int GetGPEntryEvalOrder(const GPFileEntry* entry, int* order) {
    if (entry == nullptr || order == nullptr) return -1;
    *order = entry->evalOrder;
    return 1;
}

int SetGPEntryEvalOrder(GPFileEntry* entry, int order) {
    if (entry == nullptr) return -1;
    entry->evalOrder = order;
    return 1;
}

int HasGPEntryEnums(const GPFileEntry* entry) {
    return entry != nullptr && entry->type == kGPEntryInteger && entry->enumCount > 0 ? 1 : 0;
}

int GetGPEntryEnums(const GPFileEntry* entry, char*** list, unsigned* count) {
    // Only integer entries with at least one enum string have a list to hand out; the caller owns
    // the copies.
    if (list == nullptr || count == nullptr || HasGPEntryEnums(entry) == 0) return -1;
    if (!CopyStrings(entry->enumStrings, entry->enumCount, list)) return -1;
    *count = entry->enumCount;
    return 1;
}

int SetGPEntryEnums(GPFileEntry* entry, const char* const* list, unsigned count) {
    // A null list is allowed only with count 0, which empties the enum strings.
    if (entry == nullptr || entry->type != kGPEntryInteger || (list == nullptr && count > 0)) return -1;
    char** copies = nullptr;
    // The new copies are made before the old ones are freed, so failure keeps the old list.
    if (!CopyStrings(list, count, &copies)) return -1;
    FreeEnums(entry);
    entry->enumStrings = copies;
    entry->enumCount = count;
    return 1;
}

int AddGPEntryEnum(GPFileEntry* entry, const char* text) {
    if (entry == nullptr || text == nullptr) return -1;
    // Grows the array by one slot per call; the type is not checked here, unlike SetGPEntryEnums.
    auto* grown =
        static_cast<char**>(VexRealloc(entry->enumStrings, sizeof(char*) * (std::size_t{entry->enumCount} + 1)));
    if (grown == nullptr) return -1;
    entry->enumStrings = grown;
    char* copy = TryNewString(text);
    // A failed copy leaves the grown array with enumCount unchanged, which FreeEnums still
    // handles.
    if (copy == nullptr) return -1;
    entry->enumStrings[entry->enumCount++] = copy;
    return 1;
}

// ---------------------------------------------------------------- lists

GPEntryList* NewGPEntryList() { return static_cast<GPEntryList*>(VexCalloc(1, sizeof(GPEntryList))); }

void FreeGPEntryList(GPEntryList** list) {
    if (list == nullptr || *list == nullptr) return;
    // Only the pointer array is freed; the entries stay owned by whoever else holds them.
    VexFree((*list)->entries);
    VexFree(*list);
    *list = nullptr;
}

void FreeGPEntries(GPEntryList* list) {
    if (list == nullptr) return;
    // Frees every entry and the array but keeps the list itself, now empty and reusable.
    for (unsigned i = 0; i < list->count; ++i) FreeGPFileEntry(&list->entries[i]);
    VexFree(list->entries);
    list->entries = nullptr;
    list->count = 0;
}

int PushGPEntry(GPEntryList* list, GPFileEntry* entry) {
    if (list == nullptr || entry == nullptr) return -1;
    auto* grown =
        static_cast<GPFileEntry**>(VexRealloc(list->entries, sizeof(GPFileEntry*) * (std::size_t{list->count} + 1)));
    if (grown == nullptr) return -1;
    list->entries = grown;
    list->entries[list->count++] = entry;
    return 0;
}

int GetGPEntryCount(const GPEntryList* list, unsigned* count) {
    if (list == nullptr || count == nullptr) return -1;
    *count = list->count;
    return 0;
}

int GetGPEntry(const GPEntryList* list, unsigned index, GPFileEntry** entry) {
    if (list == nullptr || entry == nullptr || index >= list->count) return -1;
    *entry = list->entries[index];
    return 0;
}

int JoinGPEntryLists(GPEntryList* target, const GPEntryList* first, const GPEntryList* second) {
    if (target == nullptr || first == nullptr || second == nullptr) return -1;
    // Both inputs are read and the joined array is built before target's old array is freed, so
    // target may be first or second itself.
    const std::size_t total = std::size_t{first->count} + second->count;
    GPFileEntry** joined = nullptr;
    if (total > 0) {
        joined = static_cast<GPFileEntry**>(VexMalloc(sizeof(GPFileEntry*) * total));
        if (joined == nullptr) return -1;
        for (unsigned i = 0; i < first->count; ++i) joined[i] = first->entries[i];
        // Entry pointers are shared, not copied, so freeing entries through one list leaves the
        // others pointing at freed memory.
        for (unsigned i = 0; i < second->count; ++i) joined[first->count + i] = second->entries[i];
    }
    VexFree(target->entries);
    target->entries = joined;
    target->count = static_cast<unsigned>(total);
    return 0;
}

int RemoveGPEntriesByName(GPEntryList* list, const char* name) {
    if (list == nullptr || name == nullptr) return -1;
    // An empty list has nothing to remove; its array is released and -1 returned.
    if (list->count == 0) {
        VexFree(list->entries);
        list->entries = nullptr;
        return -1;
    }
    unsigned kept = 0;
    for (unsigned i = 0; i < list->count; ++i) {
        GPFileEntry* entry = list->entries[i];
        // Matching entries are skipped without being freed, and null or unnamed entries are always
        // kept; the array is compacted in place but not shrunk.
        if (entry != nullptr && entry->name != nullptr && std::strcmp(entry->name, name) == 0) continue;
        list->entries[kept++] = entry;
    }
    // -1 also when no entry had the name.
    if (kept == list->count) return -1;
    list->count = kept;
    return 0;
}

// ---------------------------------------------------------------- conversions

int Utf8ToLatin1(char** text) {
    if (text == nullptr) return -1;
    // Null or empty text is left as is and counts as success.
    if (Empty(*text)) return 0;
    return ReplaceConverted(text, Utf8ToLatin1Text(*text));
}

int Latin1ToUtf8(char** text) {
    if (text == nullptr) return -1;
    if (Empty(*text)) return 0;
    return ReplaceConverted(text, Latin1ToUtf8Text(*text));
}

int CopyUtf8ToLatin1(char** out, const char* text) {
    // *out must start null; a null source succeeds and leaves it null.
    if (out == nullptr || *out != nullptr) return -1;
    if (text == nullptr) return 0;
    *out = TryNewString(Utf8ToLatin1Text(text));
    return *out != nullptr ? 0 : -1;
}

int CopyLatin1ToUtf8(char** out, const char* text) {
    if (out == nullptr || *out != nullptr) return -1;
    if (text == nullptr) return 0;
    *out = TryNewString(Latin1ToUtf8Text(text));
    return *out != nullptr ? 0 : -1;
}

// ---------------------------------------------------------------- strings

void FreeGPString(char** text) {
    if (text == nullptr) return;
    VexFree(*text);
    *text = nullptr;
}

void FreeGPStringList(char*** list, unsigned count) {
    // With count 0 nothing is freed, even if the list pointer is set.
    if (list == nullptr || *list == nullptr || count == 0) return;
    for (unsigned i = 0; i < count; ++i) VexFree((*list)[i]);
    VexFree(*list);
    *list = nullptr;
}

int CopyWithoutBlanks(const char* text, char** out) {
    if (text == nullptr || out == nullptr) return -1;
    std::string copy;
    // Only space characters are dropped; tabs and other blanks stay. *out is overwritten without
    // freeing what it held.
    for (const char* p = text; *p != '\0'; ++p)
        if (*p != ' ') copy += *p;
    *out = TryNewString(copy);
    return *out != nullptr ? 1 : -1;
}

int ReplaceCharInPlace(char* text, char from, char to) {
    if (text == nullptr) return 0;
    int replaced = 0;
    // Returns how many characters changed; "a,b,c" with ',' to ';' gives 2.
    for (char* p = text; *p != '\0'; ++p) {
        if (*p == from) {
            *p = to;
            ++replaced;
        }
    }
    return replaced;
}

int ParseGPDouble(const char* text, double* result) {
    if (text == nullptr || result == nullptr) return -1;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // Only a text with no number at its start fails; trailing text is ignored, so "3.5mm" gives
    // 3.5.
    if (end == text) return -1;
    *result = value;
    return 0;
}

int ParseGPInt(const char* text, int* result) {
    if (text == nullptr || result == nullptr) return -1;
    char* end = nullptr;
    // errno is cleared first so ERANGE below comes from this call alone.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // Out of range is no number here: "%d" would not say what it stored.
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return -1;
    *result = static_cast<int>(value);
    return 0;
}

int ParseGPULong(const char* text, unsigned long* result) {
    if (text == nullptr || result == nullptr) return -1;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    // Like the other parsers, a leading number is enough, so "12abc" gives 12.
    if (end == text || errno == ERANGE) return -1;
    *result = value;
    return 0;
}

// ---------------------------------------------------------------- files

char* MakeGPFilePath(const char* circuit, const char* directory, const char* extension, const char* suffix) {
    if (circuit == nullptr || directory == nullptr || extension == nullptr || suffix == nullptr) return nullptr;
    // The path is directory/circuit_extension plus suffix; "out", "amp", "gp" and ".txt" give
    // "out/amp_gp.txt".
    return TryNewString(std::string(directory) + "/" + circuit + "_" + extension + suffix);
}

int GPFileExists(const char* path) {
    if (path == nullptr) return -1;
    // Existence is tested by opening for reading, so a file that exists but cannot be read counts
    // as absent.
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return -1;
    std::fclose(file);
    return 0;
}

int OpenGPFile(const char* path, const char* mode, std::FILE** file) {
    if (path == nullptr || mode == nullptr || file == nullptr) return -1;
    *file = std::fopen(path, mode);
    // The FILE* is null when opening failed; the caller closes a success with CloseGPFile.
    return *file != nullptr ? 1 : -1;
}

int CloseGPFile(std::FILE** file) {
    if (file == nullptr || *file == nullptr) return -1;
    // The pointer is nulled whether or not fclose succeeds, so it is never closed twice.
    const int closed = std::fclose(*file);
    *file = nullptr;
    return closed == 0 ? 1 : -1;
}

int IsGPFileOpen(std::FILE** file) { return file != nullptr && *file != nullptr ? 1 : 0; }
