// Reading and writing a circuit's global-parameter list: the XML file ".vexgp" when it
// is there, else the text pair ".gp" and ".gp2". The circuit name comes without the
// model's trailing '_'; the suffix is the run suffix (possibly empty). Results are 0 or
// -1; nothing is printed but the XML reader's parse error.
#pragma once

#include "runtime/params/gp_file_entry.h"

// Lists passed in receive the entries read (the readers replace or append as the XML
// and text readers do; the caller owns the entries).
int ReadGPList(const char* circuit, const char* directory, const char* suffix, GPEntryList* list);
int ReadGPListOrdinary(const char* circuit, const char* directory, const char* suffix, GPEntryList* list);
int ReadGPListHidden(const char* circuit, const char* directory, const char* suffix, GPEntryList* list);
// *names receives a new list of *count names (FreeGPStringList).
int ReadGPNameList(const char* circuit, const char* directory, const char* suffix, char*** names, unsigned* count);
int ReadGPNameListOrdinary(const char* circuit, const char* directory, const char* suffix, char*** names,
                           unsigned* count);
int ReadGPNameListHidden(const char* circuit, const char* directory, const char* suffix, char*** names,
                         unsigned* count);
// A file of either form at path: the text form first, then the XML form.
int ReadGPFileAny(const char* path, GPEntryList* list);
// The ".gp" file's entries, then the ".gp2" file's when that file exists.
int ReadGPTextPair(const char* circuit, const char* directory, const char* suffix, GPEntryList* list);
// XML when the ".vexgp" file exists without suffix or with the suffix ".1", else the
// text pair.
int WriteGPList(const char* circuit, const char* directory, const char* suffix, const GPEntryList* list);
// Ordinary entries to ".gp", hidden and scoped ones to ".gp2". Every entry is checked
// before either file is written, so a refused write changes neither.
int WriteGPTextPair(const char* circuit, const char* directory, const char* suffix, const GPEntryList* list);
// Reads the text pair of one circuit and writes it as the XML file of another.
int ConvertGPTextToXml(const char* circuit, const char* directory, const char* targetCircuit,
                       const char* targetDirectory, const char* suffix);
