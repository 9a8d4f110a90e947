// libFuzzer target: data-table files through every reader, the kind and token queries,
// the MULTILINES reader and both linear-model readers. Sound behaviour for any content is
// a table or a message and a refusal, never a crash, a hang, an allocation beyond what
// the content can fill, or a leak after the end of the run.
//
// Input: byte 0 is the control (bit 0: caching on; bit 1: encipher the lines that do not
// begin with '#'; bit 2: damage one enciphered line; bits 3 to 5: the dimension asked of
// the grid reader); the rest is the file.
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/construction/system_construction.h"
#include "runtime/data/table_store.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/cipher.h"
#include "tables/files/linear_model_files.h"
#include "tables/files/table_files.h"
#include "tables/files/table_readers.h"

namespace {

GlobalSystem* g_system = nullptr;
char g_directory[] = "/tmp/vex_table_fuzz_XXXXXX";
std::string g_path;  // the table file, in a directory of the fuzzer's own

void RemoveDirectory() {
    std::remove(g_path.c_str());
    rmdir(g_directory);
}

// Formats every message, so that format and arguments are checked, and drops it.
int FormatAndDrop(std::FILE*, const char* format, va_list args) {
    char buffer[512];
    return std::vsnprintf(buffer, sizeof buffer, format, args);
}

// Reported read errors of the linear-model reader are counted by its result.
void IgnoreError(GlobalSystem*, const char*) {}

// Units the readers convert into; the database is the model's copy.
const char* const kUnits[] = {
    "#geometrical distance [1,0,0,0,0,0,0]", "m", "km -> m *1.0e3", "#time [0,1,0,0,0,0,0]", "s",
    "h -> s *3600.0", "#temperature (relative) [0,0,0,1,0,0,0]", "degC -> K *1+273.15",
    "#temperature (absolute) [0,0,0,1,0,0,0]", "K -> degC *1.0-273.15", "#voltage [2,-3,1,0,-1,0,0]", "V",
};

// The lines that do not begin with '#' enciphered, behind the mark of an enciphered table.
std::string Encipher(const std::string& content, bool damage) {
    std::string out = "# Table encrypted by fuzz\n";
    std::size_t start = 0;
    bool damaged = false;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        const std::string line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line[0] != '#' && line.find('\0') == std::string::npos) {
            char* enciphered = EncipherText(line.c_str());
            if (enciphered != nullptr) {
                std::string text(enciphered);
                VexFree(enciphered);
                if (damage && !damaged && text.size() > 5) {
                    text[4] = text[4] == '0' ? '1' : '0';
                    damaged = true;
                }
                out += text + "\n";
                continue;
            }
        }
        out += line + "\n";
    }
    return out;
}

template <class T>
void Free(T* p) {
    VexFree(p);
}

void ReadEverything(int dimension) {
    const char* path = g_path.c_str();
    char unitTexts[4][8] = {"V", "km", "K", "h"};
    char* units[] = {unitTexts[0], unitTexts[1], unitTexts[2], unitTexts[3]};
    {
        int count = 0;
        double* values = nullptr;
        rtable0du(path, &count, &values, "m");
        Free(values);
    }
    {
        int count = 0;
        double *x = nullptr, *y = nullptr;
        rtable1du(path, &count, &x, &y, units);
        Free(x);
        Free(y);
    }
    for (int asked : {0, dimension}) {
        int d = asked;
        int* points = nullptr;
        double *axes = nullptr, *values = nullptr;
        rtablendu(path, &d, &points, &axes, &values, units);
        Free(points);
        Free(axes);
        Free(values);
    }
    {
        int* points = nullptr;
        double *x = nullptr, *levels = nullptr, *values = nullptr;
        rtablemdu(path, &points, &x, &levels, &values, units);
        Free(points);
        Free(x);
        Free(levels);
        Free(values);
    }
    {
        int parts = 0;
        int *points = nullptr, *slices = nullptr;
        double *x = nullptr, *y = nullptr, *z = nullptr, *values = nullptr;
        rtablem3du(path, &parts, &points, &slices, &x, &y, &z, &values, units);
        for (void* p : {static_cast<void*>(points), static_cast<void*>(slices), static_cast<void*>(x),
                        static_cast<void*>(y), static_cast<void*>(z), static_cast<void*>(values)})
            VexFree(p);
    }
    {
        int rows = 0, columns = 0;
        double* data = nullptr;
        rtablexyu(path, &rows, &columns, &data, ";,", nullptr);
        Free(data);
    }
    rtabletype(path);
    {
        char** tokens = nullptr;
        int count = 0;
        rtabletokens(path, &tokens, &count);
        for (int i = 0; i < count; ++i) VexFree(tokens[i]);
        VexFree(tokens);
    }
    for (int skip : {0, 1}) {
        int count = 0;
        char** lines = rtableml(path, &count, &skip, 1);
        for (int i = 0; i < count; ++i) VexFree(lines[i]);
        VexFree(lines);
    }
    for (auto reader : {vexreadjac, vexreadssp}) {
        int n = 0, m = 0, p = 0;
        double *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr, *point = nullptr;
        reader(path, &n, &m, &p, &A, &B, &C, &D, &point);
        for (double* a : {A, B, C, D, point}) VexFree(a);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetOutputCallback(FormatAndDrop);
    if (mkdtemp(g_directory) == nullptr) std::abort();
    g_path = std::string(g_directory) + "/t.data";
    std::atexit(RemoveDirectory);
    unsetenv("VEX");
    g_system = InstantiateGlobalSystem(1, 1, 1, 0);
    g_system->errorCallback = IgnoreError;
    SetGlobalSystem(g_system);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const uint8_t control = data[0];
    std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
    if (control & 2) content = Encipher(content, (control & 4) != 0);
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);

    int caching = control & 1;
    rtablecache(&caching);
    std::vector<std::string> lines(std::begin(kUnits), std::end(kUnits));
    std::vector<char*> pointers;
    for (std::string& line : lines) pointers.push_back(line.data());
    rtable_multi_line_register("$VEX/VEX.units", pointers.data(), static_cast<int>(pointers.size()));
    const int dimension = 1 + ((control >> 3) & 7);
    VexGuard(g_system, [&] {
        ReadEverything(dimension);
        // A second round finds what the first one cached.
        if (caching) ReadEverything(dimension);
    });
    VexcallAtEnd(0);
    return 0;
}
