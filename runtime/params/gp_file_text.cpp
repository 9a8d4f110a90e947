#include "runtime/params/gp_file_text.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"

namespace {

constexpr const char* kIntegerSection = "integer parameters";
constexpr const char* kRealSection = "real parameters";
constexpr const char* kTextSection = "text parameters";
constexpr const char* kScopeMark = "Param_Id=";
constexpr const char* kDataPathMark = "Data_Path=";

// White space as the field scanner sees it (the C locale's).
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool HasSpace(const std::string& text) {
    for (char c : text)
        if (IsSpace(c)) return true;
    return false;
}

// Fields of a section's line before the optional scope and data-path parts.
struct SectionFields {
    int type;
    std::vector<char* GPFileEntry::*> fields;
};

const SectionFields& FieldsOf(int type) {
    static const SectionFields integer{kGPEntryInteger,
                                       {&GPFileEntry::name, &GPFileEntry::title, &GPFileEntry::value,
                                        &GPFileEntry::minValue, &GPFileEntry::maxValue, &GPFileEntry::defaultValue}};
    static const SectionFields real{kGPEntryReal,
                                    {&GPFileEntry::name, &GPFileEntry::title, &GPFileEntry::value,
                                     &GPFileEntry::minValue, &GPFileEntry::maxValue, &GPFileEntry::defaultValue,
                                     &GPFileEntry::unit}};
    static const SectionFields text{
        kGPEntryText,
        {&GPFileEntry::name, &GPFileEntry::title, &GPFileEntry::value, &GPFileEntry::defaultValue}};
    return type == kGPEntryInteger ? integer : type == kGPEntryReal ? real : text;
}

// Reads a line of any length without its line feed; false at the end of the file with
// nothing read. The text ends at a NUL byte, as the line's C string would.
bool ReadWholeLine(std::FILE* file, std::string& line) {
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::getc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
    return any;
}

// The line scanned as "%s %s ... [Param_Id=%s] [Data_Path=%s]" would: fields are runs
// of non-blank characters, each mark must follow white space, and what follows the
// last field is not looked at.
class FieldScanner {
public:
    explicit FieldScanner(const std::string& line) : p_(line.c_str()) {}
    bool Field(std::string& out) {
        SkipSpace();
        const char* start = p_;
        while (*p_ != '\0' && !IsSpace(*p_)) ++p_;
        out.assign(start, p_);
        return p_ != start;
    }
    bool Mark(const char* mark) {
        SkipSpace();
        const std::size_t length = std::strlen(mark);
        if (std::strncmp(p_, mark, length) != 0) return false;
        p_ += length;
        return true;
    }

private:
    void SkipSpace() {
        while (IsSpace(*p_)) ++p_;
    }
    const char* p_;
};

struct ParsedLine {
    std::vector<std::string> fields;
    std::string scope;
    std::string dataPath;
    bool hasScope = false;
    bool hasDataPath = false;
};

bool ScanForm(const std::string& line, std::size_t fieldCount, bool withScope, bool withDataPath,
              ParsedLine& parsed) {
    FieldScanner scanner(line);
    parsed = ParsedLine{};
    parsed.fields.resize(fieldCount);
    for (std::string& field : parsed.fields)
        if (!scanner.Field(field)) return false;
    if (withScope && !(scanner.Mark(kScopeMark) && scanner.Field(parsed.scope))) return false;
    if (withDataPath && !(scanner.Mark(kDataPathMark) && scanner.Field(parsed.dataPath))) return false;
    parsed.hasScope = withScope;
    parsed.hasDataPath = withDataPath;
    return true;
}

// The first of the three forms that matches: both parts, the data path only, neither
// (a scope part without a data path reads in the last form and is not kept).
bool ParseLine(const std::string& line, int type, ParsedLine& parsed) {
    const std::size_t count = FieldsOf(type).fields.size();
    return ScanForm(line, count, true, true, parsed) || ScanForm(line, count, false, true, parsed) ||
           ScanForm(line, count, false, false, parsed);
}

// The parsed line as a new entry (texts converted to UTF-8), or null when memory is short.
GPFileEntry* MakeEntry(const ParsedLine& parsed, int type, int order) {
    GPFileEntry* entry = NewGPFileEntry();
    if (entry == nullptr) return nullptr;
    entry->type = type;
    entry->evalOrder = order;
    const SectionFields& section = FieldsOf(type);
    bool made = true;
    for (std::size_t i = 0; i < section.fields.size() && made; ++i)
        made = CopyLatin1ToUtf8(&(entry->*section.fields[i]), parsed.fields[i].c_str()) == 0;
    if (made && parsed.hasScope) made = CopyLatin1ToUtf8(&entry->scopeId, parsed.scope.c_str()) == 0;
    if (made && parsed.hasDataPath) made = CopyLatin1ToUtf8(&entry->dataPath, parsed.dataPath.c_str()) == 0;
    if (!made) {
        FreeGPFileEntry(&entry);
        return nullptr;
    }
    if (entry->title != nullptr) ReplaceCharInPlace(entry->title, '_', ' ');
    return entry;
}

// Reads the file and hands every parameter line that parses to take(entry text, type,
// eval order); take returns false to end the reading with -1.
template <class Take>
int ReadParameterLines(const char* path, Take take) {
    std::FILE* file = nullptr;
    if (path == nullptr || OpenGPFile(path, "r", &file) != 1) return -1;
    int result = 0;
    try {
        std::string line;
        if (!ReadWholeLine(file, line) || line.find(kIntegerSection) == std::string::npos) {
            result = -1;
        } else {
            int type = kGPEntryInteger;
            int order = 0;
            ParsedLine parsed;
            while (result == 0 && ReadWholeLine(file, line)) {
                if (line.find(kRealSection) != std::string::npos) {
                    type = kGPEntryReal;
                } else if (line.find(kTextSection) != std::string::npos) {
                    type = kGPEntryText;
                } else {
                    ++order;
                    if (ParseLine(line, type, parsed) && !take(parsed, type, order)) result = -1;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        result = -1;
    }
    CloseGPFile(&file);
    return result;
}

// One entry as its line is written (without the line feed), or false when the entry
// cannot be written so that it reads back as it is.
bool EntryLine(const GPFileEntry* entry, std::string& line) {
    if (entry->type < kGPEntryReal || entry->type > kGPEntryText) return false;
    const SectionFields& section = FieldsOf(entry->type);
    line.clear();
    for (char* GPFileEntry::*field : section.fields) {
        std::string text;
        if (entry->*field != nullptr) {
            char* latin = nullptr;
            if (CopyUtf8ToLatin1(&latin, entry->*field) != 0) throw std::bad_alloc();
            text = latin != nullptr ? latin : "";
            VexFree(latin);
        }
        if (field == &GPFileEntry::title) {
            for (char& c : text)
                if (c == ' ') c = '_';
        } else if (field != &GPFileEntry::name && field != &GPFileEntry::unit) {
            std::erase(text, ' ');
        }
        // An empty field or one split by white space would shift every later field.
        if (text.empty() || HasSpace(text)) return false;
        if (!line.empty()) line += ' ';
        line += text;
    }
    for (auto [mark, field] : {std::pair{"Param_Id", &GPFileEntry::scopeId},
                               std::pair{"Data_Path", &GPFileEntry::dataPath}}) {
        std::string part;
        if (entry->*field != nullptr && (entry->*field)[0] != '\0') {
            char* latin = nullptr;
            if (CopyUtf8ToLatin1(&latin, entry->*field) != 0) throw std::bad_alloc();
            part = std::string(mark) + "=" + (latin != nullptr ? latin : "");
            VexFree(latin);
            if (HasSpace(part)) return false;
        }
        line += ' ';
        line += part;
    }
    return line.find(kRealSection) == std::string::npos && line.find(kTextSection) == std::string::npos;
}

// The whole file's text, or false when an entry refuses.
bool FileText(const GPEntryList* list, std::string& text) {
    std::string groups[3];
    std::string line;
    for (unsigned i = 0; i < list->count; ++i) {
        const GPFileEntry* entry = list->entries[i];
        if (entry == nullptr) continue;
        if (!EntryLine(entry, line)) return false;
        std::string& group = groups[entry->type == kGPEntryInteger ? 0 : entry->type == kGPEntryReal ? 1 : 2];
        group += line;
        group += '\n';
    }
    text = std::string("# ") + kIntegerSection + "\n" + groups[0] + "# " + kRealSection + "\n" + groups[1] + "# " +
           kTextSection + "\n" + groups[2];
    return true;
}

}  // namespace

int ReadGPFileText(const char* path, GPEntryList* list) {
    if (list == nullptr) return -1;
    return ReadParameterLines(path, [&](const ParsedLine& parsed, int type, int order) {
        GPFileEntry* entry = MakeEntry(parsed, type, order);
        if (entry == nullptr) return false;
        if (PushGPEntry(list, entry) != 0) {
            FreeGPFileEntry(&entry);
            return false;
        }
        return true;
    });
}

int ReadGPNamesText(const char* path, unsigned* index, char*** names) {
    if (index == nullptr || names == nullptr) return -1;
    return ReadParameterLines(path, [&](const ParsedLine& parsed, int, int) {
        char* name = nullptr;
        if (CopyLatin1ToUtf8(&name, parsed.fields[0].c_str()) != 0) return false;
        auto* grown = static_cast<char**>(VexRealloc(*names, sizeof(char*) * (std::size_t{*index} + 1)));
        if (grown == nullptr) {
            VexFree(name);
            return false;
        }
        *names = grown;
        (*names)[(*index)++] = name;
        return true;
    });
}

int CheckGPFileText(const GPEntryList* list) {
    if (list == nullptr) return -1;
    try {
        std::string text;
        return FileText(list, text) ? 0 : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int WriteGPFileText(const char* path, const GPEntryList* list) {
    if (path == nullptr || list == nullptr) return -1;
    try {
        std::string text;
        if (!FileText(list, text)) return -1;
        std::FILE* file = nullptr;
        if (OpenGPFile(path, "w", &file) != 1) return -1;
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        return CloseGPFile(&file) == 1 && written ? 0 : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}
