// libFuzzer target: the data-file line readers, the free-format number readers, the value
// readers and the checked number reads over arbitrary file contents. Sound behaviour for any content is lines,
// values or a refusal, never a read or write outside a buffer, a hang or a leak.
//
// Input: byte 0 picks the size of the fixed line buffer (0 to 31, so that pieces, exact
// fits and too-small buffers all occur); byte 1 the counts of the value readers; the rest
// is the file.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/construction/system_construction.h"
#include "runtime/data/data_readers.h"
#include "runtime/params/global_params.h"
#include "runtime/support/submodel_data.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

GlobalSystem* g_system = nullptr;
const char* g_lastFormat = nullptr;

// Formats every message, so that format and arguments are checked, and drops it.
int FormatAndDrop(std::FILE*, const char* format, va_list args) {
    g_lastFormat = format;
    char buffer[512];
    return std::vsnprintf(buffer, sizeof buffer, format, args);
}

// Reported value errors are counted by the caller's result; the run goes on.
void IgnoreError(GlobalSystem*, const char*) {}

void SetUpOnce() {
    if (g_system != nullptr) return;
    SetOutputCallback(FormatAndDrop);
    g_system = InstantiateGlobalSystem(1, 1, 1, 0);
    g_system->errorCallback = IgnoreError;
    SetGlobalSystem(g_system);
    SetRealGPValue("a", 1.5, 1);
    SetTextGPValue("dir", "data", 1);
}

struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file != nullptr) std::fclose(file);
    }
};

struct Growable {
    char* text = nullptr;
    uint64_t size = 0;
    ~Growable() { VexFree(text); }
};

// Caps the lines a reader may hand out: more than the input has bytes means it never ends.
template <class Read>
void Drain(Read read, std::size_t limit) {
    std::size_t lines = 0;
    while (read() != nullptr) {
        if (++lines > limit + 1) __builtin_trap();
    }
}

void FixedBufferReaders(const std::string& content, int size) {
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 1));
    const std::size_t limit = content.size();
    struct Reader {
        char* (*read)(char*, int, std::FILE*, int);
    };
    const Reader readers[] = {
        {[](char* b, int n, std::FILE* f, int) { return ReadTrimmedLine(b, n, f, 0); }},
        {[](char* b, int n, std::FILE* f, int) { return ReadTrimmedLine(b, n, f, 1); }},
        {[](char* b, int n, std::FILE* f, int) { return ReadLineWithFlag(b, n, f, 0); }},
        {[](char* b, int n, std::FILE* f, int) { return ReadNonBlankLine(b, n, f); }},
        {[](char* b, int n, std::FILE* f, int) { return ReadRawLine(b, n, f); }},
        {[](char* b, int n, std::FILE* f, int) {
            int count = 0;
            return ReadNonBlankLineCounted(b, n, &count, f);
        }},
    };
    for (const Reader& reader : readers) {
        FileCloser file{fmemopen(const_cast<char*>(content.data()), content.size(), "r")};
        if (file.file == nullptr) return;
        Drain([&] { return reader.read(buffer.data(), size, file.file, 0); }, limit);
    }
}

void GrowableReaders(const std::string& content) {
    const std::size_t limit = content.size();
    {
        FileCloser file{fmemopen(const_cast<char*>(content.data()), content.size(), "r")};
        Growable buffer;
        Drain([&] { return ReadLongLine(file.file, &buffer.text, &buffer.size); }, limit);
    }
    for (int skip : {0, 1}) {
        FileCloser file{fmemopen(const_cast<char*>(content.data()), content.size(), "r")};
        Growable buffer;
        Drain([&] { return ReadDataLine(file.file, &buffer.text, &buffer.size, skip); }, limit);
    }
    {
        FileCloser file{fmemopen(const_cast<char*>(content.data()), content.size(), "r")};
        Growable buffer;
        std::size_t lines = 0;
        while (ReadValueLine(file.file, &buffer.text, &buffer.size) == 1) {
            char target[8];
            CopyValueText(buffer.text, target, static_cast<int>(lines % 9));
            if (++lines > limit + 1) __builtin_trap();
        }
    }
}

void NumberReaders(const std::string& content) {
    {
        FileCloser file{fmemopen(const_cast<char*>(content.data()), content.size(), "r")};
        int ints[16];
        ReadInts(file.file, 16, ints);
    }
    {
        FileCloser file{fmemopen(const_cast<char*>(content.data()), content.size(), "r")};
        double reals[8];
        int ints[10];
        ReadRealsAndInts(file.file, reals, 8, ints, 10, nullptr);
    }
    const char* cursor = content.c_str();
    double real = 0;
    int integer = 0;
    for (int k = 0; k < 64 && *cursor != '\0'; ++k) {
        const char* before = cursor;
        if (!ScanRealText(&cursor, &real) && !ScanIntText(&cursor, &integer) && cursor == before) ++cursor;
    }
}

void ValueReaders(const std::string& content, int counts) {
    const int reals = counts & 3;
    const int ints = (counts >> 2) & 3;
    const int texts = (counts >> 4) & 3;
    {
        FileCloser file{fmemopen(const_cast<char*>(content.data()), content.size(), "r")};
        double r[3];
        int n[3];
        ReadValueLines(file.file, r, reals, n, ints, "bad values");
    }
    {
        FileCloser file{fmemopen(const_cast<char*>(content.data()), content.size(), "r")};
        char* slots[3] = {};
        ReadTextValueLines(file.file, slots, texts, "bad texts");
        ReadTextLines(file.file, slots, texts, "bad lines");
        for (char* slot : slots) VexFree(slot);
    }
    // The same content as a list of value strings, one per line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= content.size() && lines.size() < 8) {
        const std::size_t end = content.find('\n', start);
        lines.push_back(content.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::vector<const char*> strings;
    for (const std::string& line : lines) strings.push_back(line.c_str());
    while (strings.size() < 6) strings.push_back(nullptr);
    int index = 0;
    double r[3];
    int n[3];
    EvaluateValueStrings(strings.data(), &index, r, reals, n, ints, "bad strings");
    char* slots[3] = {};
    index = 0;
    ExpandTextStrings(strings.data(), &index, slots, texts);
    for (char* slot : slots) VexFree(slot);
}

// Comment lines skipped, then checked ints and reals in an order the input picks, until a
// read stops the run. Every read that succeeds takes at least one character, so the run
// must stop before the reads outnumber them; the stop names the file.
void CheckedReaders(const std::string& content, int counts) {
    FileCloser file{fmemopen(const_cast<char*>(content.data()), content.size(), "r")};
    if (file.file == nullptr) return;
    const double limit = (counts & 64) != 0 ? 1e300 : 1e3;
    const int result = VexGuard(g_system, [&] {
        for (std::size_t k = 0; k <= content.size(); ++k) {
            SkipCommentLines(file.file);
            if (((counts >> (k % 6)) & 1) != 0)
                ReadCheckedReal(file.file, -limit, limit, "fuzz.data");
            else
                ReadCheckedInt(file.file, -1000, 1000, "fuzz.data");
        }
    });
    if (result != kGuardStopped || g_lastFormat == nullptr ||
        std::strcmp(g_lastFormat, "Invalid data in file %s.\n") != 0)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2 || size > 1 << 16) return 0;
    SetUpOnce();
    const int bufferSize = data[0] & 31;
    const int counts = data[1];
    // fmemopen stops at no NUL; the text scanners see the content up to the first one.
    const std::string content(reinterpret_cast<const char*>(data + 2), size - 2);
    if (content.empty()) return 0;
    FixedBufferReaders(content, bufferSize);
    GrowableReaders(content);
    NumberReaders(content);
    const int result = VexGuard(g_system, [&] { ValueReaders(content, counts); });
    (void)result;
    CheckedReaders(content, counts);
    return 0;
}
