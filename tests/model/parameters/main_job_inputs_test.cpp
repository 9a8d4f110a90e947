// The main job's input file: what the host program reads, one column per model input in port
// order, from the start to the end of the run, with commands the converters' switches know.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/input_csv.h"
#include "model/api/model_symbols.h"
#include "model/generated/pack_model.h"
#include "model/parameter_table.h"

TEST(MainJobInputs, HoldTheModelsInputsOverTheRun) {
    std::ifstream in(std::string(VEX_TEST_SOURCE_DIR) + "/../model/parameters/main_job_inputs.csv");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string csv = text.str();
    std::string expected = "time";
    for (int k = 0; k < kModelInputCount; ++k) expected += std::string(",") + ModelInputNames[k];
    EXPECT_EQ(csv.substr(0, csv.find('\n')), expected);

    double chargeLimit = 0;
    for (const HiddenGlobalRow& g : HiddenGlobals())
        if (g.name == "I_lim_ch") chargeLimit = std::stod(g.value);
    ASSERT_GT(chargeLimit, 0);

    InputTable table;
    std::string error;
    ASSERT_TRUE(ParseInputCsv(csv, &table, &error)) << error;
    ASSERT_EQ(table.columns, 1u + kModelInputCount);
    EXPECT_EQ(table.times.front(), 0.0);
    EXPECT_EQ(table.times.back(), 40000.0);
    for (std::size_t r = 0; r < table.times.size(); ++r) {
        for (int j = 0; j < 8; ++j) {
            const double c = table.values[r][j];
            EXPECT_TRUE(c == -1 || c == 0 || c == 1) << "row " << r << " command " << j + 1;
        }
        EXPECT_GE(table.values[r][8], 0.0);  // SoC, %
        EXPECT_LE(table.values[r][8], 100.0);
        EXPECT_GT(table.values[r][9], 0.0);  // Ich_max, A: within the cells' charge limit
        EXPECT_LE(table.values[r][9], chargeLimit);
    }
}
