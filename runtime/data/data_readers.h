// Line and value readers for the runtime's text data files, and line wrapping for the
// writers of such files.
//
// Two kinds of line buffer:
// - growable: a VexMalloc'ed text and its allocated size, owned by the caller (free it with
//   VexFree) and kept across calls; the readers grow it to the longest line seen;
// - fixed: the caller's array and its size; a longer line comes back in pieces of at most
//   size - 1 characters, one per call.
// A line end is any run of CR and LF characters; "blank" is the space character only.
#pragma once
#include <cstdint>
#include <cstdio>

// Growable buffer: the next whole line, line feed included, or null at end of file when
// nothing was read (and when the buffer cannot be grown: *size is then 0 and *buffer
// still the caller's to free).
char* ReadLongLine(std::FILE* file, char** buffer, uint64_t* size);
// Growable buffer: the next line without its line end and leading blanks. Lines that end
// up empty are skipped, except that with skipEmpty 0 a line holding only a line end comes
// back as an empty text. Null at end of file.
char* ReadDataLine(std::FILE* file, char** buffer, uint64_t* size, int skipEmpty);

// Fixed buffers. Each returns the buffer, or null at end of file or when the buffer cannot
// hold a character and its terminator.
char* ReadTrimmedLine(char* buffer, int size, std::FILE* file, int skipEmpty);
char* ReadNonBlankLine(char* buffer, int size, std::FILE* file);
char* ReadLineWithFlag(char* buffer, int size, std::FILE* file, int skipEmpty);
// Like ReadNonBlankLine; *count = number of reads it took, blank lines included.
char* ReadNonBlankLineCounted(char* buffer, int size, int* count, std::FILE* file);
// The next line without its line end; an empty line becomes a single blank.
char* ReadRawLine(char* buffer, int size, std::FILE* file);

// Real values are expressions over the real global parameters and texts may refer to the
// text ones. The global parameters sit above the readers: their unit installs these hooks
// when it creates a system's parameters. Without them no value text evaluates and texts are
// kept as read.
struct ValueTextHooks {
    int (*evaluate)(const char* expression, double* value);  // 0 and the value, or non-zero
    char* (*substitute)(const char* text);                   // a new expanded text, or null
};
void SetValueTextHooks(const ValueTextHooks& hooks);

// Value readers. Each value text may be enciphered; reals are global-parameter
// expressions, texts may refer to text global parameters. An int takes the value truncated
// toward zero; a value outside the int range is unusable.
//
// One line per value, reals first: 1 when all were read; at the first missing or unusable
// line SystemError (errorText) when one is given, and 0.
int ReadValueLines(std::FILE* file, double* reals, int count, int* ints, int intCount, const char* errorText);
// One line per text (empty lines count); each result replaces (and frees) its slot. A
// missing line: SystemError (errorText).
void ReadTextValueLines(std::FILE* file, char** texts, int count, const char* errorText);
// One non-blank line per text, taken as it is; each replaces (and frees) its slot. A
// missing line: SystemError (errorText).
void ReadTextLines(std::FILE* file, char** texts, int count, const char* errorText);
// strings[*index], strings[*index + 1], ... for the reals, then the ints; *index advances
// by one per value. A value that cannot be evaluated leaves its slot unchanged and calls
// SystemError (errorText) when one is given.
void EvaluateValueStrings(const char* const* strings, int* index, double* reals, int count, int* ints, int intCount,
                          const char* errorText);
// count texts from strings[*index] on; each result replaces (and frees) its slot.
void ExpandTextStrings(const char* const* strings, int* index, char** texts, int count);
// Growable buffer: the next line with white space cut at both ends and deciphered, at the
// start of the buffer. 1, or 0 at end of file.
int ReadValueLine(std::FILE* file, char** buffer, uint64_t* size);
// The deciphered text copied into target, cut to size - 1 characters. 1, or 0 when
// nothing can be written (null target, size 0 or below).
int CopyValueText(const char* text, char* target, int size);

// Free-format numbers, read as "%d" and "%le" read them; an integer outside the int range
// is a failed read.
// How many of count integers were read before the first failure.
int ReadInts(std::FILE* file, int count, int* ints);
// count reals, then intCount integers, across any line breaks: 1 when all were read; else
// SystemError (errorText) when one is given, and 0.
int ReadRealsAndInts(std::FILE* file, double* reals, int count, int* ints, int intCount, const char* errorText);
// One number from *cursor, which moves past it: 1, or 0 when none could be read.
int ScanRealText(const char** cursor, double* value);
int ScanIntText(const char** cursor, int* value);

// Frees count texts, the list and the reals; nulls both pointers and sets *count to 0.
void FreeStringsAndValues(char*** texts, int* count, double** reals);

// Line wrapping for writers, on a growable buffer. FlushWrappedLine writes the line and a
// line feed; a restart text then becomes the line's content. AppendWrappedText appends and
// flushes once the line is longer than width characters.
void FlushWrappedLine(char** line, uint64_t* size, std::FILE* file, const char* restart);
void AppendWrappedText(char** line, uint64_t* size, const char* text, std::FILE* file, const char* restart,
                       int width);
