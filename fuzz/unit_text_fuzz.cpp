// libFuzzer target: unit texts. Two texts over a fixed units database go through the
// conversion of table values, the conversion factors and the token resolution. Sound
// behaviour for any text is a factor or a message and a refusal, never a crash, a hang or
// a leak after the end of the run.
//
// Input: the two texts, separated by the first line feed.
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
#include "tables/units/unit_conversion.h"
#include "tables/units/units_database.h"

namespace {

GlobalSystem* g_system = nullptr;

// Quantities with links, prefixable and splittable names, aliases and offsets.
const char* const kUnits[] = {
    "#geometrical distance [1,0,0,0,0,0,0]", "m", "km -> m *1.0e3", "ft -> m *0.3048", "in -> m *0.0254",
    "#time [0,1,0,0,0,0,0]", "s", "ms -> s *1.0e-3", "min -> s *60.0", "h -> s *3600.0", "hr -> s *3600.0",
    "#mass [0,0,1,0,0,0,0]", "kg", "g -> kg *1.0e-3", "lb -> kg *0.45359237",
    "#linear force [1,-2,1,0,0,0,0]", "N", "lbf -> N *4.4482216152605",
    "#work or energy or heat [2,-2,1,0,0,0,0]", "J", "eV -> J *1.602176634e-19",
    "#hyd/pneu pressure & bulk modulus [-1,-2,1,0,0,0,0]", "Pa -> PaA *1+1.013e5 => barA", "<bar> -> Pa *1.0e5",
    "psi -> Pa *6.894757293168361e3", "#hyd/pneu pressure (absolute) [-1,-2,1,0,0,0,0]", "PaA -> Pa *1-1.013e5",
    "<barA> -> PaA *1.0e5", "#temperature (relative) [0,0,0,1,0,0,0]", "degC -> K *1+273.15",
    "degF -> degC *5.0/9.0-160.0/9.0", "#temperature (absolute) [0,0,0,1,0,0,0]", "K -> degC *1.0-273.15",
    "#rotary velocity [0,-1,0,0,0,0,0]", "rad/s", "Hz -> rad/s *2.0*M_PI", "#electric conductance [-2,3,-1,0,2,0,0]",
    "S", "#amount of substance [0,0,0,0,0,1,0]", "mol", "#zero [1,0,0,0,0,0,0]", "zm", "nothing -> zm *0",
};

// Formats every message, so that format and arguments are checked, and drops it.
int FormatAndDrop(std::FILE*, const char* format, va_list args) {
    char buffer[512];
    return std::vsnprintf(buffer, sizeof buffer, format, args);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetOutputCallback(FormatAndDrop);
    // The database comes from the model's copy (the working directory holds no units file).
    unsetenv("VEX");
    g_system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(g_system);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    // The texts end at a NUL, as C strings would.
    const std::string first = input.substr(0, split).c_str();
    const std::string second = split == std::string::npos ? std::string("m") : input.substr(split + 1).c_str();
    std::vector<std::string> lines(std::begin(kUnits), std::end(kUnits));
    std::vector<char*> pointers;
    for (std::string& line : lines) pointers.push_back(line.data());
    rtable_multi_line_register("$VEX/VEX.units", pointers.data(), static_cast<int>(pointers.size()));
    VexGuard(g_system, [&] {
        double values[3] = {0.0, 1.0, -2.5};
        ConvertTableValues(first.c_str(), second.c_str(), values, 3, "table", 1);
        double scale = 0, offset = 0;
        int exponents[7];
        GetConvFact(first.c_str(), &scale, &offset, exponents);
        GetConvFactNoPowers(second.c_str(), &scale, &offset);
        Unit* unit = nullptr;
        ConvFactOfToken(first.c_str(), &scale, &unit);
        SameUnitDomain(first.c_str(), second.c_str());
    });
    VexcallAtEnd(0);
    return 0;
}
