// libFuzzer target: the global-parameter file readers over arbitrary file contents. Each
// reader gives -1 or a list, with no crash, hang or leak; the XML parse error is the
// only output. What a reader accepted is written back and read again, and must come back
// the same.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/params/gp_file_entry.h"
#include "runtime/params/gp_file_text.h"
#include "runtime/params/gp_file_xml.h"
#include "runtime/system/vex_alloc.h"

namespace {

// Files in memory, reached by path like files on disk.
struct MemoryFile {
    int descriptor = -1;
    std::string path;
    explicit MemoryFile(const char* name) {
        descriptor = memfd_create(name, 0);
        if (descriptor < 0) std::abort();
        path = "/proc/self/fd/" + std::to_string(descriptor);
    }
    void Fill(const uint8_t* data, std::size_t size) const {
        if (ftruncate(descriptor, 0) != 0) std::abort();
        if (size > 0 && pwrite(descriptor, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    }
};

std::string g_directory;

void SetUpOnce() {
    if (!g_directory.empty()) return;
    char pattern[] = "/tmp/vex_gp_fuzz_XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    g_directory = pattern;
    std::atexit([] {
        std::remove((g_directory + "/back_.vexgp").c_str());
        rmdir(g_directory.c_str());
    });
}

std::string Text(const char* text) { return text != nullptr ? text : "\x01null"; }

// The entry's fields; the eval order only when asked (the text form has none of its own).
std::string Describe(const GPFileEntry* e, bool withOrder) {
    std::string out = std::to_string(e->type) + "|" + Text(e->name) + "|" + Text(e->title) + "|" + Text(e->value) +
                      "|" + Text(e->unit) + "|" + Text(e->minValue) + "|" + Text(e->maxValue) + "|" +
                      Text(e->defaultValue) + "|" + Text(e->scopeId) + "|" + Text(e->dataPath);
    if (withOrder) out += "|" + std::to_string(e->evalOrder);
    for (unsigned i = 0; i < e->enumCount; ++i) out += "|" + Text(e->enumStrings[i]);
    return out;
}

std::vector<std::string> Describe(const GPEntryList& list, bool withOrder) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list.count; ++i) out.push_back(Describe(list.entries[i], withOrder));
    return out;
}

struct Entries {
    GPEntryList list{};
    ~Entries() { FreeGPEntries(&list); }
};

bool HasCarriageReturn(const GPEntryList& list) {
    for (const std::string& text : Describe(list, false))
        if (text.find('\r') != std::string::npos) return true;
    return false;
}

void XmlReaders(const uint8_t* data, std::size_t size) {
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (file == nullptr) return;
    Entries ordinary;
    Entries hidden;
    const int read = ReadGPFileXml(file, &ordinary.list, &hidden.list);
    std::fclose(file);

    file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (file == nullptr) return;
    unsigned plainCount = 0;
    unsigned pathCount = 0;
    char** plain = nullptr;
    char** paths = nullptr;
    if (ReadGPNamesXml(file, &plainCount, &plain, &pathCount, &paths) == 0) {
        FreeGPStringList(&plain, plainCount);
        FreeGPStringList(&paths, pathCount);
    }
    std::fclose(file);
    if (read != 0) return;

    // Written and read again: the same entries. A carriage return is the one character
    // the file keeps only as a reference, which the writer does not make.
    if (HasCarriageReturn(ordinary.list) || HasCarriageReturn(hidden.list)) return;
    GPEntryList both{};  // shares the entries of the two lists
    if (JoinGPEntryLists(&both, &ordinary.list, &hidden.list) != 0) return;
    const std::vector<std::string> before = Describe(both, true);
    const int written = WriteGPFileXml("back", g_directory.c_str(), "", &both);
    VexFree(both.entries);
    if (written != 0) __builtin_trap();
    Entries again;
    if (ReadGPFileXmlAll((g_directory + "/back_.vexgp").c_str(), &again.list) != 0) __builtin_trap();
    if (Describe(again.list, true) != before) __builtin_trap();
}

void TextReaders(const MemoryFile& in, const MemoryFile& out) {
    Entries read;
    const int result = ReadGPFileText(in.path.c_str(), &read.list);
    unsigned index = 0;
    char** names = nullptr;
    ReadGPNamesText(in.path.c_str(), &index, &names);
    for (unsigned i = 0; i < index; ++i) VexFree(names[i]);
    VexFree(names);
    if (result != 0 || CheckGPFileText(&read.list) != 0) return;

    // The writer groups by type; what it accepted reads back the same.
    // The text form keeps a scope id only beside a data path, and no empty ones.
    for (unsigned i = 0; i < read.list.count; ++i) {
        GPFileEntry* entry = read.list.entries[i];
        if (entry->dataPath != nullptr && entry->dataPath[0] == '\0') FreeGPString(&entry->dataPath);
        if (entry->dataPath == nullptr || (entry->scopeId != nullptr && entry->scopeId[0] == '\0'))
            FreeGPString(&entry->scopeId);
    }
    std::vector<std::string> before = Describe(read.list, false);
    // Integer, real, text: the order of the sections.
    auto rank = [](const std::string& entry) { return entry[0] == '2' ? 0 : entry[0] == '1' ? 1 : 2; };
    std::stable_sort(before.begin(), before.end(),
                     [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
    if (WriteGPFileText(out.path.c_str(), &read.list) != 0) __builtin_trap();
    Entries again;
    if (ReadGPFileText(out.path.c_str(), &again.list) != 0) __builtin_trap();
    if (Describe(again.list, false) != before) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    SetUpOnce();
    static const MemoryFile in("gp_in");
    static const MemoryFile out("gp_out");
    XmlReaders(data, size);
    in.Fill(data, size);
    TextReaders(in, out);
    return 0;
}
