// String, string-list and path helpers shared by the runtime and the libraries.
//
// Strings are NUL-terminated byte strings. A "new string" is allocated with VexMalloc
// (malloc-compatible) and belongs to the caller. Functions that work in place change the
// caller's buffer and never make the text longer, except where a function says the
// caller's buffer must hold the result.
#pragma once

#include <string_view>

// Copies and ownership.
// A new string the caller owns, or null (no report) when memory is short.
char* TryNewString(std::string_view text);
// A new string the caller owns; a failed allocation stops the run with the tag.
char* NewString(std::string_view text, const char* tag);
// *out = new copy of text (null text gives null). Returns 1, or 0 after a message when
// out is null or the copy cannot be made.
int CopyString(char** out, const char* text);
// Frees *out and stores a new copy of text there (null text gives null).
void ResetNewString(char** out, const char* text);
// Grows *out and appends text; a null *out gets a copy. Returns *out.
char* AppendString(char** out, const char* text);
// The caller's buffer must hold src.
void CopyInto(char* dst, const char* src);
// Copies src[from..to], both ends included and clipped to src, and terminates dst.
void CopySubstring(char* dst, const char* src, int from, int to);
// Lower-case copy into the caller's buffer; returns its length.
int ToLowerCopy(char* dst, const char* src);
void ToLowerInPlace(char* text);
// 0 when both are null, 1 when exactly one is, else the byte-wise comparison.
int CompareNullableStrings(const char* a, const char* b);

// Deleting and trimming, in place. "Blank" means ' ' only.
void RemoveChars(char* text, int n);
void DeleteLeadingChars(char* text, int n);
void TrimLeadingBlanks(char* text);
void TrimTrailingBlanks(char* text);
void RemoveBlanks(char* text);
void CollapseBlanks(char* text);
void StripLineEnd(char* text);
// Cuts trailing white space in place and returns the first non-space character.
char* TrimBlanks(char* text);
void RemoveFirstWord(char* text);
int CountLeadingBlanks(const char* text);

// Searching. Indexes are 0-based; -1 means not found.
int FindSubstring(const char* text, const char* pattern);
int FindLastSubstring(const char* text, const char* pattern);
int FindSubstringNoCase(const char* text, const char* pattern);
// 1 and *pos = index of the first occurrence, else 0 and *pos = length of text.
int LocateSubstring(const char* text, const char* pattern, int* pos);
int LocateSubstringChecked(const char* text, const char* pattern, int* pos);
int FindStringInList(const char* text, const char* const* list, int count);
int TextsHoldSameNumber(const char* const* texts, int count);

// Inserting and replacing.
// New string with c inserted before position (0 .. length); null outside that range.
char* InsertChar(const char* text, char c, int position);
// New string with characters from .. to - 1 enclosed in parentheses; null when to < from
// or a position lies outside the text.
char* WrapInParentheses(const char* text, int from, int to);
int ReplaceChar(char* text, char from, char to);
int ReplaceAt(char** text, const char* pattern, const char* replacement, int position);
int ReplaceFirst(char** text, const char* pattern, const char* replacement);
int ReplaceFirstNoCase(char** text, const char* pattern, const char* replacement);
// Characters from .. to (both included) become replacement; the caller's buffer must
// hold the result.
void ReplaceRange(char* text, int from, int to, const char* replacement);

// Lists and splitting.
// Every character of text found in separators ends a token, so the count is one more
// than the number of separator characters.
char** SplitString(const char* text, const char* separators, int* count);
void FreeStringList(char** list, int count);
// count < 0: the list ends with a null entry, which the copy gets too.
void CopyStringArray(char*** out, const char* const* list, int count);

// Paths ('/' separated).
// The caller's buffer must hold the piece (at most the whole path).
void GetBaseName(const char* path, char* dst);
void GetDirName(const char* path, char* dst);
int CutExtension(char* path);
int IsAbsolutePath(const char* path);
char* MakeInputPath(const char* path);
void NormalizePath(char* path);

// Room that ExpandLeadingEnvVar assumes in the caller's buffer, terminator included.
constexpr int kLeadingEnvVarBufferSize = 512;
// Replaces a leading $NAME or %NAME% (up to the first '/' or '\') by the variable's
// value in place; 1 when expanded. Expansions that would not fit a buffer of
// kLeadingEnvVarBufferSize bytes are refused (0, text unchanged).
int ExpandLeadingEnvVar(char* text);
// New string: circuit-name placeholders replaced, then a leading environment variable.
char* ExpandFileName(const char* path);
// New string: a MATLAB expression that evaluates to the text as a character row.
char* ToMatlabString(const char* text);
