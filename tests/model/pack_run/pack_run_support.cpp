/*
 * Builds what the window's checks share: the sorted list of variables they read, the main job's
 * input table, the window's run specification and its record. WindowSpec combines MainJobInputs
 * and RecordedVariables, while Window reads a file that the recording test must already have
 * written.
 */
#include "model/pack_run/pack_run_support.h"

#include <algorithm>

namespace pack {

std::vector<int> RecordedVariables() {
    std::vector<int> v = {kPackVoltage,  kGround,        kGroundCurrent, kPackCurrent, kSourceU,
                          kSourceP,      kSourceI,       kChargerU,      kChargerI,    kSensorP,
                          kSensorEn,     kSensorEnpos,   kSensorEnneg,   kPowerCommand, kAmbientExchange,
                          kSampledCurrent};
    for (int t : kGroundTerms) v.push_back(t);
    for (int j = 1; j <= kCells; ++j) {
        // Each cell's variables sit 71 apart through CellVariable, so cell 2's soc is 892 + 71 =
        // 963.
        for (int first : {kCellSoc, kCellU, kCellIcellref, kCellQ, kCellFaradeff, kCellUmin, kCellUmax})
            v.push_back(CellVariable(j, first));
        v.push_back(kCellPortCurrent[j - 1]);
        v.push_back(kCellHeat[j - 1]);
        v.push_back(SampledCellVoltage(j));
    }
    for (int k = 1; k <= kCells; ++k) {
        for (int first : {kConvUin, kConvIin, kConvUout, kConvIout}) v.push_back(ConverterVariable(k, first));
        v.push_back(kConvDh4[k - 1]);
    }
    for (int i = 0; i < kCapacities; ++i) {
        v.push_back(kCapSe[i]);
        v.push_back(kCapT[i]);
    }
    for (std::size_t i = 0; i < kCondDh1.size(); ++i) {
        v.push_back(kCondDh1[i]);
        v.push_back(kCondDh2[i]);
    }
    for (std::size_t i = 0; i < kConvectionDh1.size(); ++i) {
        v.push_back(kConvectionDh1[i]);
        v.push_back(kConvectionDh2[i]);
    }
    for (int se : kSolidSe) v.push_back(se);
    // Sorting then erasing adjacent duplicates leaves each variable number once, in ascending
    // order, even if two groups name the same variable.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

InputTable MainJobInputs() {
    InputTable table;
    std::string error;
    const std::string path = std::string(VEX_TEST_SOURCE_DIR) + "/../model/parameters/main_job_inputs.csv";
    // A failed read only records a test failure; the table is still returned, possibly empty.
    EXPECT_TRUE(ReadPackInputs(path, &table, &error)) << error;
    return table;
}

PackRunSpec WindowSpec() {
    PackRunSpec spec;
    spec.library = VEX_PACK_BLOCK;
    spec.tFinal = kWindowEnd;
    spec.relTol = kRelTol;
    spec.absTol = kAbsTol;
    spec.inputs = MainJobInputs();
    spec.variables = RecordedVariables();
    return spec;
}

const PackRecord& Window() {
    // The local static runs the read on the first call only, so every later caller shares that one
    // record, even a failed read.
    static const PackRecord record = [] {
        PackRecord read;
        const bool ok = ReadPackRecord(VEX_PACK_WINDOW_RECORD, &read);
        EXPECT_TRUE(ok) << "no record of the window at " << VEX_PACK_WINDOW_RECORD
                        << " (the test PackWindowRecord.RunsTheWindow writes it)";
        return read;
    }();
    return record;
}

}  // namespace pack
