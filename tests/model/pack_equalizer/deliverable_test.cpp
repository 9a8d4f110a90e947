// The generated model built for the second deliverable: its own circuit name, which also
// begins the power profile's path, and the profile registered fourth, after the units file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/pack_system.h"

namespace {
const char kProfilePath[] = "pack_equalizer_.data_SFTPUS06/module_power_SFTPUS06_23degC.data";
}

TEST(PackEqualizerDeliverable, CircuitNameAndProfilePath) {
    EXPECT_STREQ(ModelCircuitName, "pack_equalizer_");
    EXPECT_STREQ(ModelPowerProfilePath, kProfilePath);
    EXPECT_EQ(ModelToolVersion(), 20200100);
}

TEST_F(PackSystemTest, ProfileRegistersFourthUnderTheDeliverablesName) {
    const std::vector<std::string> order = {
        "$VEX/libess/data/NMCCHE40/OCV.data",
        "$VEX/libth/data/pure_aluminum.data",
        "$VEX/VEX.units",
        kProfilePath,
        "$VEX/libess/data/LFPC2v3/aging/Bcyc.data",
        "$VEX/libess/data/LFPC2v3/aging/Bcal.data",
        "$VEX/libess/data/LFPC2v3/aging/Eacal.data",
        "$VEX/libess/data/LFPC2v3/aging/zcal.data",
        "$VEX/libess/data/NiRichNMCCHE/aging/BcycSR.data",
        "$VEX/libess/data/NiRichNMCCHE/aging/alphacycSR.data",
        "$VEX/libess/data/NiRichNMCCHE/aging/betacycSR.data",
        "$VEX/libess/data/NiRichNMCCHE/aging/zcycSR.data",
    };
    for (int k = 0; k < kEmbeddedDataFileCount; ++k) EXPECT_EQ(EmbeddedDataFiles[k].path, order[k]) << k;
    ModelRegisterData();
    for (const std::string& path : order) EXPECT_TRUE(Registered(path.c_str())) << path;
    EXPECT_FALSE(Registered("pack_equalizer_sealed_.data_SFTPUS06/module_power_SFTPUS06_23degC.data"));
    // The same table as the other deliverable's.
    const StoredTable profile = StoredNdTable(kProfilePath);
    ASSERT_EQ(profile.values.size(), 3001u);
    EXPECT_EQ(profile.axes[1498], 299.6);
    EXPECT_EQ(profile.values[1498], 2747.31533989657);
    EXPECT_EQ(profile.values[3000], 0);
}
