// The text global-parameter files ".gp" (ordinary parameters) and ".gp2" (hidden and
// scoped ones): Latin-1, a section line per type, one line of blank-separated fields per
// parameter. Results are 0 or -1; nothing is printed.
#pragma once

#include "runtime/params/gp_file_entry.h"

// Appends every parameter line that parses to the list, converted to UTF-8, with the
// section's type and the line's position (from 1, across sections) as eval order. -1 when
// the file cannot be opened or its first line does not contain "integer parameters".
int ReadGPFileText(const char* path, GPEntryList* list);
// Stores the name of every parameter line that parses at (*names)[*index], growing the
// list (null or VexMalloc'ed, holding *index names) and *index by one each time.
int ReadGPNamesText(const char* path, unsigned* index, char*** names);
// Writes every entry of the list, converted to Latin-1, grouped by type. An entry that
// could not be read back as it is written (a type other than 1 to 3, a field missing or
// empty, white space in a field other than a title, value, default or bound, a line that
// would read as a section line) refuses the whole write with -1 before the file is
// touched.
int WriteGPFileText(const char* path, const GPEntryList* list);
// 0 when WriteGPFileText would accept every entry of the list, else -1.
int CheckGPFileText(const GPEntryList* list);
