/*
 * Reads and writes the XML global-parameter file with the expat parser. Two readers, EntryReader
 * for whole entries and NamesReader for names alone, get expat's start, end and character
 * callbacks through the templated handlers. Parse feeds them the file in fixed-size pieces. Each
 * reader owns what it has collected until a public function turns its vectors into VexMalloc
 * arrays and hands them over, so any failure on the way frees everything through the reader's
 * destructor. Writing builds the whole document as one string with XmlText before the file is
 * opened, using the same kTextChildren table as the reader, so element names and order match. The
 * by-path readers open and close the file around ReadGPFileXml or ReadGPNamesXml, then keep, drop
 * or join the two halves.
 */
#include "runtime/params/gp_file_xml.h"

#include <expat.h>

#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"

namespace {

// Read sizes for Parse: the entry reader takes the file 2048 bytes at a time, the names reader 32;
// expat keeps its state across pieces, so an element split between two reads is still parsed
// whole.
constexpr int kEntryPieceSize = 2048;
constexpr int kNamesPieceSize = 32;

constexpr const char* kListElement = "GLOBAL_PARAMS_LIST";
constexpr const char* kParameterElement = "PARAMETER";
constexpr const char* kEvalOrderAttribute = "EVAL_ORDER";
constexpr const char* kTypeElement = "TYPE";
constexpr const char* kEnumListElement = "ENUM_LIST";
constexpr const char* kEnumElement = "ENUM";
constexpr const char* kEnumStringElement = "ENUM_STRING";
constexpr const char* kNameElement = "VARNAME";
constexpr const char* kDataPathElement = "DATA_PATH";

// Text children in the order the writer puts them, after TYPE.
struct TextChild {
    const char* element;
    // The GPFileEntry member that receives the element's text, applied as entry->*field by both
    // the reader and the writer.
    char* GPFileEntry::*field;
};
// One table serves both directions: End looks up a closing element here to pick the field, and
// XmlText writes the fields in this order, so adding a row makes a field both read and written.
constexpr TextChild kTextChildren[] = {
    {"VARNAME", &GPFileEntry::name},
    {"TITLE", &GPFileEntry::title},
    {"VALUE", &GPFileEntry::value},
    {"DEFAULT", &GPFileEntry::defaultValue},
    {"MIN_VALUE", &GPFileEntry::minValue},
    {"MAX_VALUE", &GPFileEntry::maxValue},
    {"UNIT", &GPFileEntry::unit},
    {"CIRCUIT_SCOPE_ID", &GPFileEntry::scopeId},
    {"DATA_PATH", &GPFileEntry::dataPath},
};

bool Is(const XML_Char* name, const char* element) { return std::strcmp(name, element) == 0; }

// Linear search of kTextChildren; null for any element that carries no text field, such as TYPE or
// ENUM_STRING, which the entry reader handles on its own.
const TextChild* FindTextChild(const XML_Char* name) {
    for (const TextChild& child : kTextChildren)
        if (Is(name, child.element)) return &child;
    return nullptr;
}

// Where the entry reader is, as the file layout nests.
enum ReaderState { kOutside = 0, kInList = 1, kInParameter = 2, kInChild = 3 };

// Owns the expat parser for one parse; creation can leave parser null, which Parse checks before
// use, and the destructor frees it on every return path.
struct ParserHandle {
    XML_Parser parser = XML_ParserCreate(nullptr);
    ~ParserHandle() {
        if (parser != nullptr) XML_ParserFree(parser);
    }
};

// FreeGPFileEntry takes the pointer's address; the vector is then emptied so nothing is freed
// twice.
void FreeEntries(std::vector<GPFileEntry*>& entries) {
    for (GPFileEntry*& entry : entries) FreeGPFileEntry(&entry);
    entries.clear();
}

// Everything collected so far belongs to the reader until it is handed over, so that a
// parse error or a failed allocation frees it.
struct EntryReader {
    // Set by Parse before parsing, so Fail can stop this parser from inside a handler.
    XML_Parser parser = nullptr;
    // One of ReaderState; Characters only collects while this is kInChild.
    int state = kOutside;
    // True only between the start and end of a known child element that lies inside an open
    // parameter.
    bool collecting = false;
    // Built up across character callbacks, because expat may split one element's text into several
    // pieces.
    std::string text;
    // The parameter being read; it moves to ordinary or hidden when its PARAMETER closes, and the
    // destructor frees it if parsing stops first.
    GPFileEntry* current = nullptr;
    std::vector<GPFileEntry*> ordinary;
    std::vector<GPFileEntry*> hidden;
    // Tells Parse that a stop came from the reader rather than from malformed XML, so no parse
    // error is printed.
    bool failed = false;

    EntryReader() = default;
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;
    ~EntryReader() {
        FreeGPFileEntry(&current);
        FreeEntries(ordinary);
        FreeEntries(hidden);
    }

    // XML_StopParser with XML_FALSE makes the running XML_Parse call return an error once this
    // callback returns; Parse then sees failed and returns false.
    void Fail() {
        failed = true;
        XML_StopParser(parser, XML_FALSE);
    }

    // Moves the open entry, if any, to hidden when IsHiddenOrScopedGP returns 1 and to ordinary
    // otherwise, then clears current so the entry has one owner.
    void FileCurrent() {
        if (current == nullptr) return;
        std::vector<GPFileEntry*>& list = IsHiddenOrScopedGP(current) == 1 ? hidden : ordinary;
        list.push_back(current);
        current = nullptr;
    }

    // expat passes attributes as a null-terminated array of name and value pairs, so the loop
    // below steps by two and reads the value at i + 1.
    void Start(const XML_Char* name, const XML_Char** attributes) {
        if (Is(name, kListElement)) {
            state = kInList;
        } else if (Is(name, kParameterElement)) {
            // A parameter opened inside another ends the open one with what it has.
            FileCurrent();
            current = NewGPFileEntry();
            // With no entry to fill the parse stops; entries already filed stay in the vectors for
            // the destructor to free.
            if (current == nullptr) return Fail();
            state = kInParameter;
            for (int i = 0; attributes[i] != nullptr; i += 2) {
                if (!Is(attributes[i], kEvalOrderAttribute)) continue;
                int order = -1;
                // evalOrder keeps what NewGPFileEntry gave it unless ParseGPInt returns 0; a later
                // EVAL_ORDER that parses overrides an earlier one.
                if (ParseGPInt(attributes[i + 1], &order) == 0) current->evalOrder = order;
            }
        } else if (Is(name, kTypeElement) || Is(name, kEnumStringElement) || FindTextChild(name) != nullptr) {
            // TYPE, ENUM_STRING and every kTextChildren element start an empty text buffer.
            state = kInChild;
            text.clear();
            // Children outside a parameter have no entry to go to.
            collecting = current != nullptr;
        } else {
            // Any other element, such as ENUM_LIST or ENUM, stops text collection until the next
            // known child starts.
            state = kOutside;
        }
    }

    // Applies the collected text by element: PARAMETER files the entry, TYPE sets type,
    // ENUM_STRING adds an enum string and a text child replaces its field; with no open entry only
    // the buffer is reset.
    void End(const XML_Char* name) {
        if (Is(name, kParameterElement)) {
            FileCurrent();
        } else if (current != nullptr && Is(name, kTypeElement)) {
            // Only the exact texts 1, 2 and 3 are taken, converted by subtracting '0'; any other
            // text, surrounding whitespace included, leaves type as it was.
            if (text == "1" || text == "2" || text == "3") current->type = text[0] - '0';
        } else if (current != nullptr && Is(name, kEnumStringElement)) {
            // AddGPEntryEnum must return 1; any other result stops the parse.
            if (AddGPEntryEnum(current, text.c_str()) != 1) return Fail();
        } else if (const TextChild* child = FindTextChild(name); current != nullptr && child != nullptr) {
            char* copy = nullptr;
            // An empty text stores null rather than an empty string, so the writer later skips the
            // field; only a failed copy of non-empty text stops the parse.
            if (!text.empty() && (copy = TryNewString(text)) == nullptr) return Fail();
            // A repeated child replaces what the first one gave.
            VexFree(current->*child->field);
            current->*child->field = copy;
        }
        // Reset after every closing element, so text from one child never carries into the next.
        text.clear();
        collecting = false;
    }

    // Whitespace between elements is dropped: either state is not kInChild there or collecting was
    // cleared by the last End.
    void Characters(const XML_Char* piece, int length) {
        if (state == kInChild && collecting) text.append(piece, static_cast<std::size_t>(length));
    }
};

// Collects only VARNAME texts, one per PARAMETER, sorted by whether a DATA_PATH element appeared
// anywhere in that parameter; the DATA_PATH content itself is not read.
struct NamesReader {
    XML_Parser parser = nullptr;
    // Cleared by every start tag, so text after a nested element inside VARNAME is not gathered.
    bool inName = false;
    bool collecting = false;
    // True from a PARAMETER start until its name is filed.
    bool open = false;
    bool hasDataPath = false;
    std::string name;
    // Names owned by the reader until handed over; a null pointer stands for a parameter with an
    // empty or missing VARNAME.
    std::vector<char*> plain;
    std::vector<char*> paths;
    bool failed = false;

    NamesReader() = default;
    NamesReader(const NamesReader&) = delete;
    NamesReader& operator=(const NamesReader&) = delete;
    ~NamesReader() {
        for (char* text : plain) VexFree(text);
        for (char* text : paths) VexFree(text);
    }

    void Fail() {
        failed = true;
        XML_StopParser(parser, XML_FALSE);
    }

    // Example: a PARAMETER with VARNAME gain and a DATA_PATH element adds a copy of gain to paths;
    // one with no VARNAME adds null to plain.
    void FileName() {
        char* copy = nullptr;
        // On a failed copy nothing is filed and parsing stops.
        if (!name.empty() && (copy = TryNewString(name)) == nullptr) return Fail();
        (hasDataPath ? paths : plain).push_back(copy);
        name.clear();
        hasDataPath = false;
        open = false;
    }

    void Start(const XML_Char* element) {
        inName = false;
        if (Is(element, kParameterElement)) {
            // A PARAMETER that opens while another is still open files the earlier one first.
            if (open) FileName();
            // What stray elements before it gave is not this parameter's.
            name.clear();
            hasDataPath = false;
            open = true;
        } else if (Is(element, kNameElement)) {
            inName = true;
            collecting = true;
            // A second VARNAME in the same parameter replaces the first rather than adding to it.
            name.clear();
        } else if (Is(element, kDataPathElement)) {
            hasDataPath = true;
        }
    }

    void End(const XML_Char* element) {
        if (Is(element, kNameElement)) {
            collecting = false;
        } else if (Is(element, kParameterElement) && open) {
            FileName();
        }
    }

    void Characters(const XML_Char* piece, int length) {
        if (inName && collecting) name.append(piece, static_cast<std::size_t>(length));
    }
};

// Handlers run inside the parser's C frames: nothing may unwind through them.
template <class Reader>
void XMLCALL StartHandler(void* data, const XML_Char* name, const XML_Char** attributes) {
    // The user data is the reader Parse registered, of the type this handler was instantiated for.
    auto* reader = static_cast<Reader*>(data);
    try {
        // EntryReader needs the attributes for EVAL_ORDER; NamesReader's Start takes the name
        // alone.
        if constexpr (std::is_same_v<Reader, EntryReader>)
            reader->Start(name, attributes);
        else
            reader->Start(name);
    } catch (const std::bad_alloc&) {
        // A std::bad_alloc from string or vector growth becomes a reader failure and a stopped
        // parse.
        reader->Fail();
    }
}

template <class Reader>
void XMLCALL EndHandler(void* data, const XML_Char* name) {
    auto* reader = static_cast<Reader*>(data);
    try {
        reader->End(name);
    } catch (const std::bad_alloc&) {
        reader->Fail();
    }
}

template <class Reader>
void XMLCALL CharacterHandler(void* data, const XML_Char* piece, int length) {
    auto* reader = static_cast<Reader*>(data);
    try {
        reader->Characters(piece, length);
    } catch (const std::bad_alloc&) {
        reader->Fail();
    }
}

// Feeds the file to the parser in pieces; false after a parse error (reported), a
// failure of the reader or a read error.
template <class Reader>
bool Parse(std::FILE* file, Reader& reader, int pieceSize) {
    ParserHandle handle;
    if (handle.parser == nullptr) return false;
    reader.parser = handle.parser;
    XML_SetUserData(handle.parser, &reader);
    XML_SetElementHandler(handle.parser, StartHandler<Reader>, EndHandler<Reader>);
    XML_SetCharacterDataHandler(handle.parser, CharacterHandler<Reader>);
    // One buffer reused for every read.
    std::vector<char> piece(static_cast<std::size_t>(pieceSize));
    for (;;) {
        const std::size_t length = std::fread(piece.data(), 1, piece.size(), file);
        // Example: with a piece size of 32, a 70-byte file is read as 32, 32 and 6 bytes, and a
        // 64-byte file as 32, 32 and then 0, so the final XML_Parse call can carry no bytes.
        const bool final = length < piece.size();
        if (XML_Parse(handle.parser, piece.data(), static_cast<int>(length), final ? XML_TRUE : XML_FALSE) ==
            XML_STATUS_ERROR) {
            // A stop requested by the reader also comes back as an error status; it is not printed
            // as a syntax error.
            if (reader.failed) return false;
            std::fprintf(stderr, "%s at line %lu\n", XML_ErrorString(XML_GetErrorCode(handle.parser)),
                         static_cast<unsigned long>(XML_GetCurrentLineNumber(handle.parser)));
            return false;
        }
        // A reader failure ends the read even when XML_Parse did not report an error.
        if (reader.failed) return false;
        // fread also returns short on a read error, so success at the end needs ferror to be
        // clear.
        if (final) return std::ferror(file) == 0;
    }
}

// A malloc-owned array of the pointers (null for none); false when memory is short.
template <class T>
bool ToArray(const std::vector<T*>& items, T*** out) {
    *out = nullptr;
    // No items gives a null array and success, so a null array always goes with a count of zero.
    if (items.empty()) return true;
    *out = static_cast<T**>(VexMalloc(sizeof(T*) * items.size()));
    if (*out == nullptr) return false;
    // Copies the pointers only; the objects stay owned by the vector until the caller clears it.
    for (std::size_t i = 0; i < items.size(); ++i) (*out)[i] = items[i];
    return true;
}

// Hands the entries over to the list, whose earlier entries are freed.
void GiveEntries(GPEntryList* list, GPFileEntry** array, std::vector<GPFileEntry*>& entries) {
    // The list's old entries are freed only here, after both new arrays exist, so a failure before
    // this point leaves the list unchanged.
    FreeGPEntries(list);
    list->entries = array;
    list->count = static_cast<unsigned>(entries.size());
    // Clearing keeps the reader's destructor from freeing entries the list now holds.
    entries.clear();
}

// Example: the format "<%s>\n" with kListElement appends "<GLOBAL_PARAMS_LIST>\n"; arguments are
// used in order, so a format may not hold more %s than non-null arguments given.
void AppendText(std::string& out, const char* format, const char* a, const char* b = nullptr,
                const char* c = nullptr, const char* d = nullptr) {
    // Formats of at most four "%s" only: expand them by hand, so no buffer bounds the text.
    const char* arguments[] = {a, b, c, d};
    int next = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += arguments[next++];
            ++p;
        } else {
            // Any other character, a lone '%' included, is copied as is.
            out += *p;
        }
    }
}

// For each non-null entry writes PARAMETER with EVAL_ORDER, then TYPE, then the non-empty text
// fields in table order, then each non-null enum string wrapped in ENUM inside one ENUM_LIST.
std::string XmlText(const GPEntryList* list) {
    std::string out;
    AppendText(out, "<?xml version=\"%s\" encoding=\"%s\"?>\n", "1.0", "UTF-8");
    AppendText(out, "<!DOCTYPE %s>\n", "GP");
    AppendText(out, "<%s>\n", kListElement);
    for (unsigned i = 0; i < list->count; ++i) {
        const GPFileEntry* entry = list->entries[i];
        if (entry == nullptr) continue;
        AppendText(out, "%s<%s %s=\"%s\">\n", "\t", kParameterElement, kEvalOrderAttribute,
                   XmlEscape(std::to_string(entry->evalOrder).c_str()).c_str());
        // TYPE is written for every entry, whatever number type holds.
        AppendText(out, "%s<%s>%s</%s>\n", "\t\t", kTypeElement, std::to_string(entry->type).c_str(), kTypeElement);
        for (const TextChild& child : kTextChildren) {
            const char* text = entry->*child.field;
            // Null and empty fields are left out; reading the file back leaves those fields null.
            if (text == nullptr || text[0] == '\0') continue;
            AppendText(out, "%s<%s>%s</%s>\n", "\t\t", child.element, XmlEscape(text).c_str(), child.element);
        }
        // ENUM_LIST is written only when there is a count and an array; null strings inside it are
        // skipped.
        if (entry->enumCount > 0 && entry->enumStrings != nullptr) {
            AppendText(out, "%s<%s>\n", "\t\t", kEnumListElement);
            for (unsigned k = 0; k < entry->enumCount; ++k) {
                if (entry->enumStrings[k] == nullptr) continue;
                AppendText(out, "%s<%s>\n", "\t\t\t", kEnumElement);
                AppendText(out, "%s<%s>%s</%s>\n", "\t\t\t\t", kEnumStringElement,
                           XmlEscape(entry->enumStrings[k]).c_str(), kEnumStringElement);
                AppendText(out, "%s</%s>\n", "\t\t\t", kEnumElement);
            }
            AppendText(out, "%s</%s>\n", "\t\t", kEnumListElement);
        }
        AppendText(out, "%s</%s>\n", "\t", kParameterElement);
    }
    AppendText(out, "</%s>\n", kListElement);
    return out;
}

// Reads the file at path into the two lists (ownership passes to them).
int ReadBoth(const char* path, GPEntryList* ordinary, GPEntryList* hidden) {
    std::FILE* file = nullptr;
    // A failed open gives -1 before anything is read; a failed close gives -1 even though the two
    // lists already hold what was read.
    if (OpenGPFile(path, "r", &file) != 1) return -1;
    const int read = ReadGPFileXml(file, ordinary, hidden);
    if (CloseGPFile(&file) != 1) return -1;
    return read;
}

// When the close fails after a successful read, the new name lists are freed here, so a caller
// seeing -1 owns nothing.
int ReadNames(const char* path, unsigned* plainCount, char*** plain, unsigned* pathCount, char*** paths) {
    std::FILE* file = nullptr;
    if (OpenGPFile(path, "r", &file) != 1) return -1;
    const int read = ReadGPNamesXml(file, plainCount, plain, pathCount, paths);
    if (CloseGPFile(&file) != 1) {
        if (read == 0) {
            FreeGPStringList(plain, *plainCount);
            FreeGPStringList(paths, *pathCount);
        }
        return -1;
    }
    return read;
}

}  // namespace

// A null text gives an empty string. Example: a<b & "c" becomes a&lt;b &amp; &quot;c&quot;; each
// input character is handled once, so no entity is escaped twice.
std::string XmlEscape(const char* text) {
    std::string out;
    if (text == nullptr) return out;
    for (const char* p = text; *p != '\0'; ++p) {
        switch (*p) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += *p;
        }
    }
    return out;
}

int ReadGPFileXml(std::FILE* file, GPEntryList* ordinary, GPEntryList* hidden) {
    if (file == nullptr || ordinary == nullptr || hidden == nullptr) return -1;
    try {
        EntryReader reader;
        // On a parse failure the caller's lists are untouched; the reader's destructor frees
        // everything read.
        if (!Parse(file, reader, kEntryPieceSize)) return -1;
        GPFileEntry** ordinaryArray = nullptr;
        GPFileEntry** hiddenArray = nullptr;
        // If the second array fails the first is freed; the entries themselves are still in the
        // reader and go with it.
        if (!ToArray(reader.ordinary, &ordinaryArray) || !ToArray(reader.hidden, &hiddenArray)) {
            VexFree(ordinaryArray);
            return -1;
        }
        // The caller's lists change only from here on, both with no failure point between them.
        GiveEntries(ordinary, ordinaryArray, reader.ordinary);
        GiveEntries(hidden, hiddenArray, reader.hidden);
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int ReadGPNamesXml(std::FILE* file, unsigned* plainCount, char*** plainNames, unsigned* pathCount,
                   char*** pathNames) {
    if (file == nullptr || plainCount == nullptr || plainNames == nullptr || pathCount == nullptr ||
        pathNames == nullptr)
        return -1;
    try {
        NamesReader reader;
        if (!Parse(file, reader, kNamesPieceSize)) return -1;
        char** plain = nullptr;
        char** paths = nullptr;
        if (!ToArray(reader.plain, &plain) || !ToArray(reader.paths, &paths)) {
            VexFree(plain);
            return -1;
        }
        *plainNames = plain;
        *plainCount = static_cast<unsigned>(reader.plain.size());
        *pathNames = paths;
        *pathCount = static_cast<unsigned>(reader.paths.size());
        // Clearing hands the strings over, so the reader's destructor does not free them.
        reader.plain.clear();
        reader.paths.clear();
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int WriteGPFileXml(const char* circuit, const char* directory, const char* suffix, const GPEntryList* list) {
    if (circuit == nullptr || directory == nullptr || suffix == nullptr || list == nullptr) return -1;
    try {
        // The text is built before the file is opened, so a std::bad_alloc here leaves any
        // existing file untouched.
        const std::string text = XmlText(list);
        char* path = MakeGPFilePath(circuit, directory, ".vexgp", suffix);
        if (path == nullptr) return -1;
        std::FILE* file = nullptr;
        // Opening with "w" truncates an existing file before anything is written.
        const int opened = OpenGPFile(path, "w", &file);
        // The path is freed before the result is checked, so it is freed on both branches.
        VexFree(path);
        if (opened != 1) return -1;
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // A file that could not be written whole is a failure, not a shorter list.
        return CloseGPFile(&file) == 1 && written ? 0 : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int ReadGPFileXmlAll(const char* path, GPEntryList* list) {
    if (list == nullptr) return -1;
    GPEntryList ordinary{};
    GPEntryList hidden{};
    const int read = path != nullptr ? ReadBoth(path, &ordinary, &hidden) : -1;
    // Emptied before the read's result is checked, so on any failure, a null path included, the
    // list ends up empty.
    FreeGPEntries(list);
    if (read != 0) {
        FreeGPEntries(&ordinary);
        FreeGPEntries(&hidden);
        return -1;
    }
    // JoinGPEntryLists must return 0; on any other result both halves are freed here.
    const int joined = JoinGPEntryLists(list, &ordinary, &hidden);
    if (joined != 0) {
        FreeGPEntries(&ordinary);
        FreeGPEntries(&hidden);
        return -1;
    }
    // After a successful join only the two arrays are freed here, not the entries they held.
    VexFree(ordinary.entries);
    VexFree(hidden.entries);
    return 0;
}

int ReadGPFileXmlOrdinary(const char* path, GPEntryList* list) {
    if (path == nullptr || list == nullptr) return -1;
    GPEntryList ordinary{};
    GPEntryList hidden{};
    const int read = ReadBoth(path, &ordinary, &hidden);
    // The hidden half is freed whether or not the read succeeded.
    FreeGPEntries(&hidden);
    if (read != 0) return -1;
    // The old contents are freed only after a successful read, then replaced by copying the
    // struct.
    FreeGPEntries(list);
    *list = ordinary;
    return 0;
}

int ReadGPFileXmlHidden(const char* path, GPEntryList* list) {
    if (path == nullptr || list == nullptr) return -1;
    GPEntryList ordinary{};
    GPEntryList hidden{};
    const int read = ReadBoth(path, &ordinary, &hidden);
    // The ordinary half is freed whether or not the read succeeded.
    FreeGPEntries(&ordinary);
    if (read != 0) return -1;
    FreeGPEntries(list);
    *list = hidden;
    return 0;
}

int ReadGPNamesXmlAll(const char* path, unsigned* count, char*** names) {
    if (path == nullptr || count == nullptr || names == nullptr) return -1;
    unsigned plainCount = 0;
    unsigned pathCount = 0;
    char** plain = nullptr;
    char** paths = nullptr;
    if (ReadNames(path, &plainCount, &plain, &pathCount, &paths) != 0) return -1;
    // Example: 2 plain and 3 data-path names give a total of 5, with the plain names in all[0] and
    // all[1] and the others in all[2] to all[4].
    const std::size_t total = std::size_t{plainCount} + pathCount;
    char** all = nullptr;
    if (total > 0) {
        all = static_cast<char**>(VexMalloc(sizeof(char*) * total));
        if (all == nullptr) {
            FreeGPStringList(&plain, plainCount);
            FreeGPStringList(&paths, pathCount);
            return -1;
        }
        for (unsigned i = 0; i < plainCount; ++i) all[i] = plain[i];
        for (unsigned i = 0; i < pathCount; ++i) all[plainCount + i] = paths[i];
    }
    // Only the two arrays are freed; their strings now sit in all.
    VexFree(plain);
    VexFree(paths);
    *names = all;
    *count = static_cast<unsigned>(total);
    return 0;
}

int ReadGPNamesXmlOrdinary(const char* path, unsigned* count, char*** names) {
    if (path == nullptr || count == nullptr || names == nullptr) return -1;
    unsigned pathCount = 0;
    char** paths = nullptr;
    // The plain names go straight to the caller's outputs; the data-path list is freed.
    if (ReadNames(path, count, names, &pathCount, &paths) != 0) return -1;
    FreeGPStringList(&paths, pathCount);
    return 0;
}

int ReadGPNamesXmlHidden(const char* path, unsigned* count, char*** names) {
    if (path == nullptr || count == nullptr || names == nullptr) return -1;
    unsigned plainCount = 0;
    char** plain = nullptr;
    // The data-path names go straight to the caller's outputs; the plain list is freed.
    if (ReadNames(path, &plainCount, &plain, count, names) != 0) return -1;
    FreeGPStringList(&plain, plainCount);
    return 0;
}
