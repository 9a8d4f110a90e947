// Generated from the battery-pack model's description by the model generator; change
// the generator, not this file.

// The data files the battery cell and the thermal solids read, compiled into the model and
// registered in the table store under their paths, so that the model runs where none of
// them exists on disk (a readable file at a path still takes precedence); and the order in
// which the model registers all of its embedded files.
#include "model/api/model_symbols.h"
#include "model/generated/pack_model.h"
#include "runtime/data/table_store.h"

namespace {

// The store copies every name, unit string and array it is given and writes none of them.
char** Units(const char* const* units) { return const_cast<char**>(units); }

// Open-circuit voltage of one cell (V) against state of charge (%) and temperature (degC),
// the state of charge fastest.
const int kOcvCounts[2] = {51, 3};
const double kOcvAxes[54] = {
    // state of charge, %
    0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24,
    26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50,
    52, 54, 56, 58, 60, 62, 64, 66, 68, 70, 72, 74, 76,
    78, 80, 82, 84, 86, 88, 90, 92, 94, 96, 98, 100,
    // temperature, degC
    -0.467, 9.519, 44.103,
};
const double kOcvValues[153] = {
    // at -0.467 degC
    2.9350632633664, 3.18026472869121, 3.31673651976477, 3.39170981297405, 3.46668310618333, 3.49189143587245,
    3.502421709811, 3.51295198374955, 3.52787232559917, 3.53797439533771, 3.54807646507625, 3.56301654518248,
    3.57306395386868, 3.58311136255488, 3.59457632102793, 3.60336423587827, 3.61215215072862, 3.62370702357989,
    3.62957192012977, 3.63543681667965, 3.64434613317435, 3.65008207007993, 3.65581800698551, 3.66408576635,
    3.6712910502202, 3.67849633409039, 3.68771763639744, 3.69709227621076, 3.70646691602408, 3.7227598150952,
    3.73583696879181, 3.74891412248841, 3.76986339362187, 3.79379596947948, 3.81772854533708, 3.84253280515425,
    3.86304795561845, 3.88356310608264, 3.90608676486625, 3.9257883714396, 3.94548997801295, 3.96775768894101,
    3.98948684945991, 4.0112160099788, 4.03582775757551, 4.05958341613189, 4.08333907468826, 4.10908288779715,
    4.13552313406477, 4.16196338033239, 4.190404831189,
    // at 9.519 degC
    2.93079210007323, 3.17599356539804, 3.3124653564716, 3.38743864968088, 3.46241194289016, 3.48783492552327,
    3.49883335885319, 3.50983179218312, 3.52523098390861, 3.53573069300175, 3.54623040209489, 3.56115009298404,
    3.57102537568002, 3.58090065837599, 3.59251045879823, 3.60199052618404, 3.61147059356985, 3.62374354015597,
    3.63020704014961, 3.63667054014325, 3.64576998625729, 3.65146819772809, 3.6571664091989, 3.66542026499501,
    3.67267442631496, 3.6799285876349, 3.68918566863914, 3.69853884263711, 3.70789201663507, 3.72407306266564,
    3.73696450568869, 3.74985594871175, 3.77060047462616, 3.79424357494838, 3.8178866752706, 3.84241365173816,
    3.86273982059312, 3.88306598944807, 3.90548424750034, 3.92517923390794, 3.94487422031555, 3.967131781878,
    3.98881564161722, 4.01049950135644, 4.03506813199115, 4.05882378846423, 4.0825794449373, 4.10834729183046,
    4.13485313429861, 4.16135897676677, 4.18986602382411,
    // at 44.103 degC
    2.916, 3.16120146532481, 3.29767325639837, 3.37264654960765, 3.44761984281693, 3.47378622194662,
    3.48640600760895, 3.49902579327129, 3.51608336113409, 3.52796019414465, 3.53983702715521, 3.55468610511794,
    3.56396527272821, 3.57324444033847, 3.58535586443093, 3.59723302808014, 3.60911019172936, 3.62387000613504,
    3.6324066186361, 3.64094323113715, 3.65070114337932, 3.6562687022929, 3.66183626120647, 3.67004196548959,
    3.67746540156642, 3.68488883764326, 3.69426982916856, 3.70354866171268, 3.7128274942568, 3.72862116540707,
    3.74086944620961, 3.75311772701215, 3.77315316934399, 3.79579374393861, 3.81843431853324, 3.84200099384289,
    3.86167267241405, 3.88134435098521, 3.90339758010771, 3.92306963923593, 3.94274169836414, 3.96496411015083,
    3.98649108203064, 4.00801805391045, 4.03243735978912, 4.05619300904723, 4.07994865830533, 4.10579974016694,
    4.13253275858136, 4.15926577699577, 4.188,
};
const char* const kOcvUnits[3] = {"V", "%", "degC"};

// Pure aluminium: each property is its value at T0 x (1 + c1 (T - T0) + c2 (T - T0)^2).
const double kPureAluminum[12] = {
    27,        // reference temperature T0, degC
    2702,      // density at T0, kg/m**3
    903,       // specific heat at T0, J/kg/K
    238,       // thermal conductivity at T0, W/m/K
    -100,      // lowest temperature of the validity domain, degC
    660,       // highest temperature of the validity domain, degC (must exceed the lowest)
    0,         // density c1, per degC
    0,         // density c2, per degC squared
    0.0006893, // specific heat c1, per degC
    -1.694e-07,// specific heat c2, per degC squared
    6.847e-06, // thermal conductivity c1, per degC
    -3.383e-07,// thermal conductivity c2, per degC squared
};

// Ageing laws of the battery cell: one input each, in the unit it is read in.
// Cycle aging Arrhenius mechanism pre-exponential factor against I (A).
const int kBcycCounts[1] = {6};
const double kBcycAxes[6] = {
    0.1, 1, 4, 12, 20, 70,
};
const double kBcycValues[6] = {
    31600, 31600, 21681, 12934, 15512, 15512,
};
const char* const kBcycUnits[2] = {"null", "A"};

// Calendar aging pre-exponential factor against soc (%).
const int kBcalCounts[1] = {4};
const double kBcalAxes[4] = {
    20, 30, 65, 100,
};
const double kBcalValues[4] = {
    361621.2, 904053, 2296473, 73495,
};
const char* const kBcalUnits[2] = {"null", "%"};

// Calendar aging activation energy against soc (%).
const int kEacalCounts[1] = {4};
const double kEacalAxes[4] = {
    20, 30, 65, 100,
};
const double kEacalValues[4] = {
    73081, 73081, 73758, 52790,
};
const char* const kEacalUnits[2] = {"null", "%"};

// Calendar aging time exponent against soc (%).
const int kZcalCounts[1] = {4};
const double kZcalAxes[4] = {
    20, 30, 65, 100,
};
const double kZcalValues[4] = {
    0.924, 0.924, 0.914, 0.657,
};
const char* const kZcalUnits[2] = {"null", "%"};

// Cycle aging side reaction pre-power factor against Temp (degC).
const int kBcycSRCounts[1] = {3};
const double kBcycSRAxes[3] = {
    0, 25, 45,
};
const double kBcycSRValues[3] = {
    0.001660932, 0.001043108, 0.0008277458,
};
const char* const kBcycSRUnits[2] = {"null", "degC"};

// Cycle aging side reaction acceleration coefficient against soc (%).
const int kAlphacycSRCounts[1] = {4};
const double kAlphacycSRAxes[4] = {
    0, 25, 50, 100,
};
const double kAlphacycSRValues[4] = {
    0.1, 3.054815, 0, 7.510098,
};
const char* const kAlphacycSRUnits[2] = {"null", "%"};

// Cycle aging side reaction power exponent against soc (%).
const int kBetacycSRCounts[1] = {4};
const double kBetacycSRAxes[4] = {
    0, 25, 50, 100,
};
const double kBetacycSRValues[4] = {
    0.1, 1.904962, 3.280507, 0.7380425,
};
const char* const kBetacycSRUnits[2] = {"null", "%"};

// Cycle aging side reaction time exponent against I (A).
const int kZcycSRCounts[1] = {4};
const double kZcycSRAxes[4] = {
    0, 8.666667, 26, 78,
};
const double kZcycSRValues[4] = {
    0.5, 0.9, 0.63554, 0.4267658,
};
const char* const kZcycSRUnits[2] = {"null", "A"};

}  // namespace

void ModelEmbedOCV() {
    rtablend_register("$VEX/libess/data/NMCCHE40/OCV.data", 2, kOcvCounts, kOcvAxes, kOcvValues,
                      Units(kOcvUnits));
}

void ModelEmbedPureAluminum() {
    rtable0d_register("$VEX/libth/data/pure_aluminum.data", 12, kPureAluminum);
}

void ModelEmbedBcyc() {
    rtablend_register("$VEX/libess/data/LFPC2v3/aging/Bcyc.data", 1,
                      kBcycCounts, kBcycAxes, kBcycValues, Units(kBcycUnits));
}

void ModelEmbedBcal() {
    rtablend_register("$VEX/libess/data/LFPC2v3/aging/Bcal.data", 1,
                      kBcalCounts, kBcalAxes, kBcalValues, Units(kBcalUnits));
}

void ModelEmbedEacal() {
    rtablend_register("$VEX/libess/data/LFPC2v3/aging/Eacal.data", 1,
                      kEacalCounts, kEacalAxes, kEacalValues, Units(kEacalUnits));
}

void ModelEmbedZcal() {
    rtablend_register("$VEX/libess/data/LFPC2v3/aging/zcal.data", 1,
                      kZcalCounts, kZcalAxes, kZcalValues, Units(kZcalUnits));
}

void ModelEmbedBcycSR() {
    rtablend_register("$VEX/libess/data/NiRichNMCCHE/aging/BcycSR.data", 1,
                      kBcycSRCounts, kBcycSRAxes, kBcycSRValues, Units(kBcycSRUnits));
}

void ModelEmbedAlphacycSR() {
    rtablend_register("$VEX/libess/data/NiRichNMCCHE/aging/alphacycSR.data", 1,
                      kAlphacycSRCounts, kAlphacycSRAxes, kAlphacycSRValues, Units(kAlphacycSRUnits));
}

void ModelEmbedBetacycSR() {
    rtablend_register("$VEX/libess/data/NiRichNMCCHE/aging/betacycSR.data", 1,
                      kBetacycSRCounts, kBetacycSRAxes, kBetacycSRValues, Units(kBetacycSRUnits));
}

void ModelEmbedZcycSR() {
    rtablend_register("$VEX/libess/data/NiRichNMCCHE/aging/zcycSR.data", 1,
                      kZcycSRCounts, kZcycSRAxes, kZcycSRValues, Units(kZcycSRUnits));
}

const EmbeddedDataFile EmbeddedDataFiles[kEmbeddedDataFileCount] = {
#if defined(VEX_DELIVERABLE_PACK_EQUALIZER)
    {"$VEX/libess/data/NMCCHE40/OCV.data", ModelEmbedOCV},
    {"$VEX/libth/data/pure_aluminum.data", ModelEmbedPureAluminum},
    {"$VEX/VEX.units", ModelEmbedUnits},
    {VEX_MODEL_POWER_PROFILE_PATH, ModelEmbedModulePower},
    {"$VEX/libess/data/LFPC2v3/aging/Bcyc.data", ModelEmbedBcyc},
    {"$VEX/libess/data/LFPC2v3/aging/Bcal.data", ModelEmbedBcal},
    {"$VEX/libess/data/LFPC2v3/aging/Eacal.data", ModelEmbedEacal},
    {"$VEX/libess/data/LFPC2v3/aging/zcal.data", ModelEmbedZcal},
    {"$VEX/libess/data/NiRichNMCCHE/aging/BcycSR.data", ModelEmbedBcycSR},
    {"$VEX/libess/data/NiRichNMCCHE/aging/alphacycSR.data", ModelEmbedAlphacycSR},
    {"$VEX/libess/data/NiRichNMCCHE/aging/betacycSR.data", ModelEmbedBetacycSR},
    {"$VEX/libess/data/NiRichNMCCHE/aging/zcycSR.data", ModelEmbedZcycSR},
#else
    {"$VEX/libess/data/NMCCHE40/OCV.data", ModelEmbedOCV},
    {"$VEX/libth/data/pure_aluminum.data", ModelEmbedPureAluminum},
    {"$VEX/VEX.units", ModelEmbedUnits},
    {"$VEX/libess/data/LFPC2v3/aging/Bcyc.data", ModelEmbedBcyc},
    {"$VEX/libess/data/LFPC2v3/aging/Bcal.data", ModelEmbedBcal},
    {"$VEX/libess/data/LFPC2v3/aging/Eacal.data", ModelEmbedEacal},
    {"$VEX/libess/data/LFPC2v3/aging/zcal.data", ModelEmbedZcal},
    {"$VEX/libess/data/NiRichNMCCHE/aging/BcycSR.data", ModelEmbedBcycSR},
    {"$VEX/libess/data/NiRichNMCCHE/aging/alphacycSR.data", ModelEmbedAlphacycSR},
    {"$VEX/libess/data/NiRichNMCCHE/aging/betacycSR.data", ModelEmbedBetacycSR},
    {"$VEX/libess/data/NiRichNMCCHE/aging/zcycSR.data", ModelEmbedZcycSR},
    {VEX_MODEL_POWER_PROFILE_PATH, ModelEmbedModulePower},
#endif
};

void ModelRegisterEmbeddedFiles() {
    for (const EmbeddedDataFile& file : EmbeddedDataFiles) file.registration();
}

void ModelRegisterData() { ModelRegisterEmbeddedFiles(); }

int ModelToolVersion() { return 20200100; }
