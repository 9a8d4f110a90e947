// The model's per-instance static integer cells (the signal types' vector sizes): constant
// data in a read-only mapping, so that a submodel writing through one of its size arguments
// faults at the write instead of changing the sizes of every later call.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>

#include "model/generated/model_statements.h"

namespace {

// The permissions ("r--p", "rw-p", ...) of the mapping of this process that holds an
// address; empty when none does.
std::string MappingPermissions(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, permissions;
        fields >> range >> permissions;
        const std::size_t dash = range.find('-');
        const std::uintptr_t from = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::uintptr_t to = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (at >= from && at < to) return permissions;
    }
    return {};
}

TEST(PackStaticCells, LiveInReadOnlyStorage) {
    ASSERT_EQ(kModelStaticCellCount, 75);
    // Every cell holds 1 but the signed sum's input count, 2.
    EXPECT_EQ(std::accumulate(ModelStaticCells, ModelStaticCells + kModelStaticCellCount, 0), 76);
    for (const int k : {0, kModelStaticCellCount - 1}) {
        const std::string permissions = MappingPermissions(&ModelStaticCells[k]);
        ASSERT_EQ(permissions.size(), 4u) << "cell " << k << " is in no mapping";
        EXPECT_EQ(permissions[0], 'r') << permissions;
        EXPECT_EQ(permissions[1], '-') << "cell " << k << " is writable: " << permissions;
    }
    // What the entry functions receive is the cell itself.
    EXPECT_EQ(StaticCell(33), &ModelStaticCells[33]);
}

TEST(PackStaticCellsDeathTest, AStrayWriteFaults) {
    EXPECT_DEATH({ *static_cast<volatile int*>(StaticCell(0)) = 2; }, "");
}

}  // namespace
