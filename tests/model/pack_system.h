// Test support for the generated battery-pack model: its data block and system made from
// the committed tables and made current, released with the system's end-of-run work after
// the test; and small helpers over the store's copies.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/api/model_symbols.h"
#include "model/generated/pack_model.h"
#include "runtime/construction/system_construction.h"
#include "runtime/data/table_store.h"
#include "runtime/params/model_data.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "support/capture.h"
#include "tables/files/table_header.h"

class PackSystemTest : public testing::Test {
protected:
    void SetUp() override {
        CaptureOutput();
        ASSERT_EQ(CreateModelDataBlock(&block, &ModelDescription, ParameterDirectory, VariableIdTable,
                                       InstanceNameTable, StateVariableList, ConstantVariableList),
                  0);
        ASSERT_EQ(CreateGlobalSystem(&s, block, 41, ModelToolVersion()), 0);
        SetGlobalSystem(s);
        CaptureOutput();
    }
    void TearDown() override {
        if (s != nullptr) {
            VexcallAtEnd(0);
            ReleaseAtEndRegistry();
            SetGlobalSystem(nullptr);
            DestroyGlobalSystem(&s);
        } else {
            DestroyModelDataBlock(&block);
        }
    }
    ModelDataBlock* block = nullptr;
    GlobalSystem* s = nullptr;
};

// An n-d table of the store (origin 1), copied into vectors; found is false when the store
// has none under the name.
struct StoredTable {
    bool found = false;
    std::vector<int> sizes;
    std::vector<double> axes;
    std::vector<double> values;
    std::vector<std::string> units;
};

inline StoredTable StoredNdTable(const char* path, int dimension = 0) {
    StoredTable t;
    int ndims = dimension;
    int* sizes = nullptr;
    double* axes = nullptr;
    double* values = nullptr;
    TableHeader* header = NewTableHeader();
    const int n = rtablend_from_memory(path, &ndims, &sizes, &axes, &values, header, kTableOriginModel);
    if (n >= 0) {
        t.found = true;
        t.sizes.assign(sizes, sizes + ndims);
        long total = 0;
        for (int k = 0; k < ndims; ++k) total += sizes[k];
        t.axes.assign(axes, axes + total);
        t.values.assign(values, values + n);
        for (int k = 0; k < header->unitSlots; ++k)
            t.units.push_back(header->units[k] != nullptr ? header->units[k] : "(null)");
    }
    VexFree(sizes);
    VexFree(axes);
    VexFree(values);
    FreeTableHeader(header);
    return t;
}

inline std::vector<double> StoredValueList(const char* path) {
    int count = 0;
    double* values = nullptr;
    std::vector<double> out;
    if (rtable0d_from_memory(path, &count, &values, kTableOriginModel) >= 0) out.assign(values, values + count);
    VexFree(values);
    return out;
}

inline std::vector<std::string> StoredLines(const char* path, int skip = 0) {
    int count = 0;
    char** lines = rtable_multi_line_from_memory(path, &count, &skip, kTableOriginModel);
    std::vector<std::string> out;
    for (int k = 0; k < count; ++k) {
        out.emplace_back(lines[k]);
        VexFree(lines[k]);
    }
    VexFree(lines);
    return out;
}

// Whether the model's registration of path is in the store, whatever its kind.
inline bool Registered(const char* path) {
    int ndims = 0;
    return rtablend_exists(path, &ndims) != 0 || rtable0d_exists(path) != 0 || rtable_multi_line_exists(path) != 0;
}
