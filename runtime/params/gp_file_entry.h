// One global parameter as a global-parameter file holds it, lists of them, and the
// helpers that the XML and the text file forms share.
//
// Every text of an entry is an owned copy (VexMalloc), null when absent, UTF-8 as in the
// XML file. Operations report by result only and never print.
#pragma once
#include <cstdio>

// Type codes of an entry; 0 while not set.
constexpr int kGPEntryReal = 1;
constexpr int kGPEntryInteger = 2;
constexpr int kGPEntryText = 3;

struct GPFileEntry {
    int type;
    char* name;
    char* title;
    char* value;
    char* unit;          // real entries
    char* minValue;      // real and integer entries
    char* maxValue;      // real and integer entries
    char* defaultValue;
    char* scopeId;       // "0": the whole model
    char* dataPath;
    int evalOrder;       // -1 when not given
    char** enumStrings;  // integer entries
    unsigned enumCount;
};

// A list owns the entries that it holds unless an operation says otherwise.
struct GPEntryList {
    GPFileEntry** entries;
    unsigned count;
};

// Entries.
// A new empty entry (type 0, every text null, eval order -1), or null when memory is short.
GPFileEntry* NewGPFileEntry();
// Null when the name is null or empty (or memory is short).
GPFileEntry* NewGPRealEntry(const char* name, const char* title, const char* value, const char* unit,
                            const char* minValue, const char* maxValue, const char* defaultValue,
                            const char* scopeId, const char* dataPath);
GPFileEntry* NewGPIntegerEntry(const char* name, const char* title, const char* value, const char* minValue,
                               const char* maxValue, const char* defaultValue, const char* scopeId,
                               const char* dataPath);
GPFileEntry* NewGPTextEntry(const char* name, const char* title, const char* value, const char* defaultValue,
                            const char* scopeId, const char* dataPath);
void FreeGPFileEntry(GPFileEntry** entry);
// Copies type, texts, eval order and enum strings into target, whose own texts are
// released first. 0, or -1 for a null argument or when memory is short (target is then
// left as it was).
int CopyGPFileEntry(const GPFileEntry* entry, GPFileEntry* target);
// 1 when the name contains "zz__HIDDEN", or the data path is not empty and differs from
// the name, or the scope id is not empty and differs from "0"; else 0; -1 for null.
int IsHiddenOrScopedGP(const GPFileEntry* entry);

// Getters copy the text into *out and return 1; -1 when the entry or out is null, *out
// already holds a string, or the entry's type has no such field.
int GetGPEntryName(const GPFileEntry* entry, char** out);
int GetGPEntryTitle(const GPFileEntry* entry, char** out);
int GetGPEntryValue(const GPFileEntry* entry, char** out);
int GetGPEntryDefault(const GPFileEntry* entry, char** out);
int GetGPEntryScope(const GPFileEntry* entry, char** out);
int GetGPEntryDataPath(const GPFileEntry* entry, char** out);
int GetGPEntryUnit(const GPFileEntry* entry, char** out);
int GetGPEntryMin(const GPFileEntry* entry, char** out);
int GetGPEntryMax(const GPFileEntry* entry, char** out);
// Setters store a copy and return 1, or -1 when refused.
int SetGPEntryValue(GPFileEntry* entry, const char* text);
int SetGPEntryUnit(GPFileEntry* entry, const char* text);
int SetGPEntryMin(GPFileEntry* entry, const char* text);
int SetGPEntryMax(GPFileEntry* entry, const char* text);
int GetGPEntryType(const GPFileEntry* entry, int* type);
int GetGPEntryEvalOrder(const GPFileEntry* entry, int* order);
int SetGPEntryEvalOrder(GPFileEntry* entry, int order);
// 1 for an integer entry with at least one enum string, else 0.
int HasGPEntryEnums(const GPFileEntry* entry);
// *list = new copies of the enum strings (FreeGPStringList), *count their number; 1, or
// -1 for anything but an integer entry with enum strings.
int GetGPEntryEnums(const GPFileEntry* entry, char*** list, unsigned* count);
// Integer entries only; the old strings are freed; count 0 clears them. 1 or -1.
int SetGPEntryEnums(GPFileEntry* entry, const char* const* list, unsigned count);
// Appends one enum string (a copy); 1, or -1 for null arguments or when memory is short.
int AddGPEntryEnum(GPFileEntry* entry, const char* text);

// Lists.
GPEntryList* NewGPEntryList();
// Frees the array and the list, not the entries; sets *list to null.
void FreeGPEntryList(GPEntryList** list);
// Frees every entry of the list and empties it (the list itself stays).
void FreeGPEntries(GPEntryList* list);
// Appends; 0, or -1 for a null argument or when memory is short.
int PushGPEntry(GPEntryList* list, GPFileEntry* entry);
int GetGPEntryCount(const GPEntryList* list, unsigned* count);
int GetGPEntry(const GPEntryList* list, unsigned index, GPFileEntry** entry);
// target's array becomes a new array of first's entries followed by second's (shared
// with them); target may be one of the two. 0, or -1 (target unchanged).
int JoinGPEntryLists(GPEntryList* target, const GPEntryList* first, const GPEntryList* second);
// Drops every entry of that name (without freeing it): 0 when at least one was dropped,
// -1 when none was or the list is empty (an empty list's array is released).
int RemoveGPEntriesByName(GPEntryList* list, const char* name);

// Conversions of an owned string in place (the string is replaced by a new one); a null
// or empty string is left as it is. 0, or -1 for a null argument or when memory is short.
int Utf8ToLatin1(char** text);
int Latin1ToUtf8(char** text);
// *out = converted copy; -1 when out is null or already holds a string.
int CopyUtf8ToLatin1(char** out, const char* text);
int CopyLatin1ToUtf8(char** out, const char* text);

// Strings.
void FreeGPString(char** text);
// Frees count strings and the array (only when count is above 0) and sets *list to null.
void FreeGPStringList(char*** list, unsigned count);
// *out = new copy of text without its blanks; 1, or -1 for null arguments.
int CopyWithoutBlanks(const char* text, char** out);
// Number of characters replaced.
int ReplaceCharInPlace(char* text, char from, char to);
// The text read as "%lf", "%d" or "%lu": 0, or -1 for a null text or one that holds no
// such number (the result then stays as it was).
int ParseGPDouble(const char* text, double* result);
int ParseGPInt(const char* text, int* result);
int ParseGPULong(const char* text, unsigned long* result);

// Files.
// "%s/%s%s%s%s": directory, circuit name, "_", extension, suffix; null when an argument
// is null (or memory is short). Caller frees.
char* MakeGPFilePath(const char* circuit, const char* directory, const char* extension, const char* suffix);
// 0 when the file can be opened for reading, else -1.
int GPFileExists(const char* path);
// 1 with *file open, or -1.
int OpenGPFile(const char* path, const char* mode, std::FILE** file);
// 1 when closed (*file set to null), -1 when there was none or closing failed.
int CloseGPFile(std::FILE** file);
int IsGPFileOpen(std::FILE** file);
