// The XML global-parameter file ".vexgp": reader, names reader and writer.
//
// Results are 0 or -1. Nothing is printed, except a file that is not well formed:
// "%s at line %lu\n" (the parser's text and line) goes straight to the standard error
// stream.
#pragma once
#include <cstdio>
#include <string>

#include "runtime/params/gp_file_entry.h"

// The text with & < > " ' written as entities ('&' first).
std::string XmlEscape(const char* text);

// Reads an open file: on success the two lists' contents (entries are freed) are replaced
// by the ordinary and the hidden-or-scoped entries in file order; on failure both lists
// are left as they were.
int ReadGPFileXml(std::FILE* file, GPEntryList* ordinary, GPEntryList* hidden);
// The names only: those of parameters without a DATA_PATH element, and those with one.
// The lists are new (FreeGPStringList); a parameter without a name gives a null entry.
int ReadGPNamesXml(std::FILE* file, unsigned* plainCount, char*** plainNames, unsigned* pathCount,
                   char*** pathNames);
// Writes the list to MakeGPFilePath(circuit, directory, ".vexgp", suffix), replacing it.
int WriteGPFileXml(const char* circuit, const char* directory, const char* suffix, const GPEntryList* list);

// Readers by path. The list's contents are replaced: by the ordinary entries followed by
// the hidden-or-scoped ones (none when the file cannot be read), by the ordinary ones
// only, or by the hidden-or-scoped ones only.
int ReadGPFileXmlAll(const char* path, GPEntryList* list);
int ReadGPFileXmlOrdinary(const char* path, GPEntryList* list);
int ReadGPFileXmlHidden(const char* path, GPEntryList* list);
// *names receives a new list: the plain names followed by the data-path names, the plain
// ones, or the data-path ones.
int ReadGPNamesXmlAll(const char* path, unsigned* count, char*** names);
int ReadGPNamesXmlOrdinary(const char* path, unsigned* count, char*** names);
int ReadGPNamesXmlHidden(const char* path, unsigned* count, char*** names);
