/*
 * Chooses the file form for each read or write of a circuit's global parameters and passes the
 * work to the XML or text reader and writer. Each function builds candidate paths with GPPath,
 * which owns the string from MakeGPFilePath and frees it when it leaves scope. The paths are tried
 * in a fixed order: the XML file with the run suffix first, then the text files. A failed text
 * name read frees the names gathered so far and leaves the caller's outputs untouched.
 */
#include "runtime/params/gp_file_ops.h"

#include <string>

#include "runtime/params/gp_file_text.h"
#include "runtime/params/gp_file_xml.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"

namespace {

constexpr const char* kXmlExtension = ".vexgp";
constexpr const char* kTextExtension = ".gp";
constexpr const char* kHiddenTextExtension = ".gp2";

// An owned path that frees itself.
struct GPPath {
    // Null when MakeGPFilePath failed; Exists then reports false, and every use below checks for
    // null or passes it to a reader that refuses it.
    char* text;
    GPPath(const char* circuit, const char* directory, const char* extension, const char* suffix)
        : text(MakeGPFilePath(circuit, directory, extension, suffix)) {}
    ~GPPath() { VexFree(text); }
    // Copying is deleted so that two objects never free the same path.
    GPPath(const GPPath&) = delete;
    GPPath& operator=(const GPPath&) = delete;
    bool Exists() const { return text != nullptr && GPFileExists(text) == 0; }
};

// The extension is not checked because each caller passes one of the constants above.
bool ValidArguments(const char* circuit, const char* directory, const char* suffix) {
    return circuit != nullptr && directory != nullptr && suffix != nullptr;
}

}  // namespace

int ReadGPList(const char* circuit, const char* directory, const char* suffix, GPEntryList* list) {
    if (!ValidArguments(circuit, directory, suffix) || list == nullptr) return -1;
    GPPath xml(circuit, directory, kXmlExtension, suffix);
    if (xml.Exists()) return ReadGPFileXmlAll(xml.text, list);
    return ReadGPTextPair(circuit, directory, suffix, list);
}

int ReadGPListOrdinary(const char* circuit, const char* directory, const char* suffix, GPEntryList* list) {
    if (!ValidArguments(circuit, directory, suffix) || list == nullptr) return -1;
    GPPath xml(circuit, directory, kXmlExtension, suffix);
    if (xml.Exists()) return ReadGPFileXmlOrdinary(xml.text, list);
    GPPath text(circuit, directory, kTextExtension, suffix);
    if (text.Exists()) return ReadGPFileText(text.text, list);
    // The older name without the '_' after the circuit.
    char* plain = TryNewString(std::string(directory) + "/" + circuit + kTextExtension + suffix);
    const int read = plain != nullptr && GPFileExists(plain) == 0 ? ReadGPFileText(plain, list) : -1;
    VexFree(plain);
    return read;
}

int ReadGPListHidden(const char* circuit, const char* directory, const char* suffix, GPEntryList* list) {
    if (!ValidArguments(circuit, directory, suffix) || list == nullptr) return -1;
    GPPath xml(circuit, directory, kXmlExtension, suffix);
    if (xml.Exists()) return ReadGPFileXmlHidden(xml.text, list);
    GPPath hidden(circuit, directory, kHiddenTextExtension, suffix);
    // There is no existence check here: when the ".gp2" file is missing, ReadGPFileText cannot
    // open it and returns -1.
    return hidden.text != nullptr ? ReadGPFileText(hidden.text, list) : -1;
}

int ReadGPNameList(const char* circuit, const char* directory, const char* suffix, char*** names, unsigned* count) {
    if (!ValidArguments(circuit, directory, suffix) || names == nullptr || count == nullptr) return -1;
    GPPath xml(circuit, directory, kXmlExtension, suffix);
    if (xml.Exists()) return ReadGPNamesXmlAll(xml.text, count, names);
    GPPath text(circuit, directory, kTextExtension, suffix);
    GPPath hidden(circuit, directory, kHiddenTextExtension, suffix);
    char** list = nullptr;
    unsigned read = 0;
    // A null path or a missing ".gp" file makes this read fail. The ".gp2" names are then appended
    // after the ".gp" names, because ReadGPNamesText grows the same array at read.
    int result = ReadGPNamesText(text.text, &read, &list);
    if (result == 0 && hidden.Exists()) result = ReadGPNamesText(hidden.text, &read, &list);
    // Frees the names taken from either file, so *names and *count are set only on full success.
    if (result != 0) {
        for (unsigned i = 0; i < read; ++i) VexFree(list[i]);
        VexFree(list);
        return -1;
    }
    *names = list;
    *count = read;
    return 0;
}

namespace {
int ReadOneTextNameList(const char* path, char*** names, unsigned* count) {
    char** list = nullptr;
    unsigned read = 0;
    if (ReadGPNamesText(path, &read, &list) != 0) {
        for (unsigned i = 0; i < read; ++i) VexFree(list[i]);
        VexFree(list);
        return -1;
    }
    *names = list;
    *count = read;
    return 0;
}
}  // namespace

int ReadGPNameListOrdinary(const char* circuit, const char* directory, const char* suffix, char*** names,
                           unsigned* count) {
    if (!ValidArguments(circuit, directory, suffix) || names == nullptr || count == nullptr) return -1;
    GPPath xml(circuit, directory, kXmlExtension, suffix);
    if (xml.Exists()) return ReadGPNamesXmlOrdinary(xml.text, count, names);
    GPPath text(circuit, directory, kTextExtension, suffix);
    return ReadOneTextNameList(text.text, names, count);
}

int ReadGPNameListHidden(const char* circuit, const char* directory, const char* suffix, char*** names,
                         unsigned* count) {
    if (!ValidArguments(circuit, directory, suffix) || names == nullptr || count == nullptr) return -1;
    GPPath xml(circuit, directory, kXmlExtension, suffix);
    if (xml.Exists()) return ReadGPNamesXmlHidden(xml.text, count, names);
    GPPath hidden(circuit, directory, kHiddenTextExtension, suffix);
    return ReadOneTextNameList(hidden.text, names, count);
}

int ReadGPFileAny(const char* path, GPEntryList* list) {
    if (path == nullptr || list == nullptr || GPFileExists(path) != 0) return -1;
    // A file whose first line lacks "integer parameters" is refused by the text reader and then
    // tried as XML.
    if (ReadGPFileText(path, list) == 0) return 0;
    return ReadGPFileXmlAll(path, list);
}

int ReadGPTextPair(const char* circuit, const char* directory, const char* suffix, GPEntryList* list) {
    if (!ValidArguments(circuit, directory, suffix) || list == nullptr) return -1;
    GPPath text(circuit, directory, kTextExtension, suffix);
    if (!text.Exists()) return -1;
    // A refused ".gp" file is a failed read, whatever the ".gp2" file holds.
    if (ReadGPFileText(text.text, list) != 0) return -1;
    GPPath hidden(circuit, directory, kHiddenTextExtension, suffix);
    // A missing ".gp2" file is not an error; when it exists, its entries are appended after those
    // of ".gp".
    if (!hidden.Exists()) return 0;
    return ReadGPFileText(hidden.text, list);
}

int WriteGPList(const char* circuit, const char* directory, const char* suffix, const GPEntryList* list) {
    if (!ValidArguments(circuit, directory, suffix) || list == nullptr) return -1;
    // Both probes ignore the given suffix: when "d/c_.vexgp.1" is present, a write with suffix
    // ".3" still goes to XML.
    GPPath bare(circuit, directory, kXmlExtension, "");
    GPPath first(circuit, directory, kXmlExtension, ".1");
    if (bare.Exists() || first.Exists()) return WriteGPFileXml(circuit, directory, suffix, list);
    return WriteGPTextPair(circuit, directory, suffix, list);
}

int WriteGPTextPair(const char* circuit, const char* directory, const char* suffix, const GPEntryList* list) {
    if (!ValidArguments(circuit, directory, suffix) || list == nullptr) return -1;
    // The check comes before any splitting or opening, so a refused entry leaves both files
    // unchanged.
    if (CheckGPFileText(list) != 0) return -1;
    // Zero-initialized lists start with a null array and count 0 and are grown by PushGPEntry;
    // they borrow the caller's entries and never own them.
    GPEntryList ordinary{};
    GPEntryList hidden{};
    int result = 0;
    for (unsigned i = 0; i < list->count && result == 0; ++i) {
        GPFileEntry* entry = list->entries[i];
        // Null entries are skipped. Only a result of 1 sends an entry to the hidden list, and -1
        // cannot occur here because the entry is not null.
        if (entry != nullptr) result = PushGPEntry(IsHiddenOrScopedGP(entry) == 1 ? &hidden : &ordinary, entry);
    }
    if (result == 0) {
        GPPath text(circuit, directory, kTextExtension, suffix);
        GPPath hiddenPath(circuit, directory, kHiddenTextExtension, suffix);
        // Both paths are checked before the first write, so a failed path leaves both files
        // unwritten.
        result = text.text != nullptr && hiddenPath.text != nullptr ? WriteGPFileText(text.text, &ordinary) : -1;
        if (result == 0) result = WriteGPFileText(hiddenPath.text, &hidden);
    }
    // The two lists share the caller's entries.
    VexFree(ordinary.entries);
    VexFree(hidden.entries);
    return result;
}

int ConvertGPTextToXml(const char* circuit, const char* directory, const char* targetCircuit,
                       const char* targetDirectory, const char* suffix) {
    GPEntryList list{};
    int result = ReadGPTextPair(circuit, directory, suffix, &list);
    if (result == 0) result = WriteGPFileXml(targetCircuit, targetDirectory, suffix, &list);
    // Runs whatever the result, because a partial read may have left entries in the list, and the
    // list owns them.
    FreeGPEntries(&list);
    return result;
}
