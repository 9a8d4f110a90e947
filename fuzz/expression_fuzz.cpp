// libFuzzer target: expression texts through the parser and simplifier, evaluation under a
// sequence of discontinuity flags, first and second derivatives and repeated-derivative
// construction. Sound behaviour for any text is a message and a refusal, or a value.
//
// Input: byte 0 selects the quiet levels, the discontinuity handling and the extra paths;
// bytes 1 to 3 pick the values of x, y and z; the rest is the text.
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/construction/system_construction.h"
#include "runtime/params/global_params.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "tables/expressions/expression.h"

namespace {

GlobalSystem* g_system = nullptr;

// Formats every message, so that format and arguments are checked, and drops it.
int FormatAndDrop(std::FILE*, const char* format, va_list args) {
    char buffer[512];
    return std::vsnprintf(buffer, sizeof buffer, format, args);
}

char* Copy(const char* text) {
    char* copy = static_cast<char*>(VexMalloc(std::strlen(text) + 1));
    std::strcpy(copy, text);
    return copy;
}

// One parameter that texts can name and one that is declared but has no value.
void DeclareGlobalParameters(GlobalParams* params) {
    params->realCount = params->realCapacity = 2;
    params->realNames = static_cast<char**>(VexCalloc(2, sizeof(char*)));
    params->realValues = static_cast<double*>(VexCalloc(2, sizeof(double)));
    params->realStatus = static_cast<int*>(VexCalloc(2, sizeof(int)));
    params->realNames[0] = Copy("gain");
    params->realNames[1] = Copy("unset");
    params->realValues[0] = 2.5;
    params->realStatus[0] = 1;
}

const double kValues[16] = {0.0, 1.0, -1.0, 0.5, -0.5, 2.0, 3.0, -7.0, 1e-7, 1e300, -1e300, 4.5e15,
                            INFINITY, -INFINITY, NAN, 1e-310};

// Derivative trees grow with the square (first) and cube (second) of the text; long texts
// are only parsed and evaluated.
constexpr size_t kFirstDerivativeLength = 512;
constexpr size_t kSecondDerivativeLength = 128;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetOutputCallback(FormatAndDrop);
    g_system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(g_system);
    DeclareGlobalParameters(g_system->globalParams);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint8_t control = data[0];
    double values[3] = {kValues[data[1] % 16], kValues[data[2] % 16], kValues[data[3] % 16]};
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    char nameText[3][2] = {{'x', 0}, {'y', 0}, {'z', 0}};
    char* names[3] = {nameText[0], nameText[1], nameText[2]};
    int level = control % 3;
    expsetquieteval(&level);
    g_system->firstCall = 1;

    VexGuard(g_system, [&] {
        if (control & 0x08) {
            // The tree builder alone, without the checks made before it (brackets, characters).
            BinaryTree* tree = BuildTree(1, text.c_str(), 3, names);
            int ok = 1;
            LocalSimplifyTree(tree, &ok, 2);
            FreeBinaryTree(tree);
        }
        int handle = expinitquiet(g_system, text.c_str(), 3, names, control & 0x10);
        if (handle < 0) return;
        int handling = (control >> 5) & 1;
        exphandledisc(&handle, &handling);
        for (int flag : {0, 2, 1, 0, 2}) {
            SetDiscontinuityFlag(&flag);
            double result = 0;
            expeval(&handle, values, &result);
            if (text.size() <= kFirstDerivativeLength) {
                for (int i = 1; i <= 3; ++i) expevald(&handle, &i, values, &result);
            }
            if (text.size() <= kSecondDerivativeLength) {
                int pair[2] = {1 + data[1] % 3, 1 + data[2] % 3};
                expevald2(&handle, pair, values, &result);
            }
            g_system->firstCall = 0;
            for (double& v : values) v = -1.5 * v + 0.25;
        }
        if ((control & 0x40) && text.size() <= kSecondDerivativeLength) {
            int count = 1 + (control >> 7);
            int indices[2] = {1 + data[2] % 3, 1 + data[3] % 3};
            int repeated = expinitd(text.c_str(), 3, names, &count, indices);
            double result = 0;
            if (repeated >= 0) expeval(&repeated, values, &result);
        }
        expfree(&handle);
    });
    VexcallAtEnd(0);
    return 0;
}
