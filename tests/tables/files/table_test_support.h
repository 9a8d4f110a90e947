// Test support for table files and units: a current system, a fresh temporary directory
// that is also the working directory, files written into it, and a units file of our own.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/system/vex_alloc.h"
#include "support/current_system.h"
#include "tables/files/table_files.h"

// A dozen quantities and the links between relative and absolute temperatures and
// pressures. Factors agree with GNU units' definitions where both have the unit.
inline const char* const kTestUnitsFile = R"(#geometrical distance [1,0,0,0,0,0,0]
m
km -> m *1.0e3
ft -> m *0.3048
in -> m *0.0254
#time [0,1,0,0,0,0,0]
s
ms -> s *1.0e-3
min -> s *60.0
h -> s *3600.0
hr -> s *3600.0
#mass [0,0,1,0,0,0,0]
kg
g -> kg *1.0e-3
lb -> kg *0.45359237
#linear force [1,-2,1,0,0,0,0]
N
kN -> N *1.0e3
lbf -> N *4.4482216152605
#work or energy or heat [2,-2,1,0,0,0,0]
J
kJ -> J *1.0e3
cal -> J *4.184
eV -> J *1.602176634e-19
#density [-3,0,1,0,0,0,0]
kg/m**3
g/L -> kg/m**3 *1.0
lb/ft**3 -> kg/m**3 *0.45359237/0.3048/0.3048/0.3048
#hyd/pneu pressure & bulk modulus [-1,-2,1,0,0,0,0]
Pa -> PaA *1+1.013e5 => barA
<bar> -> Pa *1.0e5
mbar -> Pa *1.0e2
psi -> Pa *6.894757293168361e3
#hyd/pneu pressure (absolute) [-1,-2,1,0,0,0,0]
PaA -> Pa *1-1.013e5
<barA> -> PaA *1.0e5
#temperature (relative) [0,0,0,1,0,0,0]
degC -> K *1+273.15
degF -> degC *5.0/9.0-160.0/9.0
#temperature (absolute) [0,0,0,1,0,0,0]
K -> degC *1.0-273.15
degR -> K *5.0/9.0
#rotary velocity [0,-1,0,0,0,0,0]
rad/s
Hz -> rad/s *2.0*M_PI
rpm -> rad/s *M_PI/30.0
#amount of substance [0,0,0,0,0,1,0]
mol
#electric conductance [-2,3,-1,0,2,0,0]
S
#electric potential [2,-3,1,0,-1,0,0]
V
#fluid kinematic viscosity [2,-1,0,0,0,0,0]
m**2/s
m**2/h -> m**2/s /3600.0
#fraction [0,0,0,0,0,0,0]
fraction
percent -> fraction *0.01
)";

class TableFileTest : public CurrentSystemTest {
protected:
    void SetUp() override {
        MakeCurrent(1, 1, 1, 0);
        char pattern[] = "/tmp/vex_tables_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        unsetenv("VEX");
    }
    void TearDown() override {
        CurrentSystemTest::TearDown();
        VexFailAllocationAfter(-1);
        int on = 1;
        rtablecache(&on);
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // Writes content as it is into a file of the temporary directory; returns its path.
    std::string Write(const std::string& name, const std::string& content) {
        const std::string path = dir + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream file(path, std::ios::binary);
        file << content;
        return path;
    }
    CapturedOutput& out() { return Captured(); }
    // What the runtime printed since the last call, on both streams.
    std::string Take() {
        std::string text = Captured().all;
        Captured() = CapturedOutput{};
        return text;
    }
    std::string dir;
    std::filesystem::path previous;
};

// Arrays handed out by the readers, freed by the test.
template <class T>
std::vector<T> TakeArray(T* data, long long n) {
    std::vector<T> copy;
    if (data != nullptr && n > 0) copy.assign(data, data + n);
    VexFree(data);
    return copy;
}

inline std::vector<std::string> TakeStrings(char** list, int n) {
    std::vector<std::string> copy;
    for (int i = 0; i < n; ++i) {
        copy.push_back(list != nullptr && list[i] != nullptr ? list[i] : "<null>");
        if (list != nullptr) VexFree(list[i]);
    }
    VexFree(list);
    return copy;
}

// Unit lists as the readers take them.
struct UnitList {
    std::vector<std::string> texts;
    std::vector<char*> pointers;
    explicit UnitList(std::vector<std::string> list) : texts(std::move(list)) {
        for (std::string& t : texts) pointers.push_back(t.data());
    }
    char** data() { return pointers.data(); }
};
