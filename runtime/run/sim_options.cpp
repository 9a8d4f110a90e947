/*
 * Fills SimOptions from an array of reals and an array of ints, read from two strings or from a
 * file, and translates between SimOptions and the smaller records and words used elsewhere. Those
 * are a solver record whose tail depends on fixed or variable step, a time record, and two option
 * words. ApplySolverBit maps each option-word bit to its field or mask bit, and GetOptionWords
 * reads the same mapping back, so setting words and then getting them returns the recognised bits.
 */
#include "runtime/run/sim_options.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "runtime/data/data_readers.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

// The order arrives as a real; a value no int can hold must not reach the conversion.
int32_t TruncatedOrder(double value) {
    // NaN becomes 0, values out of range are clamped, and the rest truncate toward zero: 3.9
    // becomes 3, -2.5 becomes -2, and 1e12 becomes the int32 maximum.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void SetBit(int32_t* word, int32_t bit, bool on) {
    if (on)
        *word |= bit;
    else
        *word &= ~bit;
}

int32_t Flag(bool on) { return on ? 1 : 0; }

// Word 1 of the option words: which option each bit stands for.
enum : int {
    // The bits run without gaps from 0x1 to 0x200, which lets SetOptionWords walk them by
    // shifting.
    kWordSolverOption1 = 0x1,
    kWordHoldInputs = 0x2,
    kWordLockUnknowns = 0x4,
    kWordDiagnoseSolvability = 0x8,
    kWordSolverOption16 = 0x10,
    kWordSolverOption32 = 0x20,
    kWordFullJacobian = 0x40,
    kWordActivity = 0x80,
    kWordThirdOutput = 0x100,
    kWordPower = 0x200,
};

// Solver option bits and option-word bits name the same options in the same order.
bool ApplySolverBit(SimOptions* options, int bit, bool on) {
    // Anything that is not one of these single bits, for example 0x400 or 3, changes nothing and
    // returns false.
    switch (bit) {
        case kWordSolverOption1: options->solverOption1 = Flag(on); return true;
        case kWordHoldInputs: SetBit(&options->runTypeMask, kRunHoldInputs, on); return true;
        case kWordLockUnknowns: SetBit(&options->stabilizingSolverWord, 1, on); return true;
        case kWordDiagnoseSolvability: SetBit(&options->stabilizingSolverWord, 2, on); return true;
        case kWordSolverOption16: options->solverOption16 = Flag(on); return true;
        case kWordSolverOption32: options->solverOption32 = Flag(on); return true;
        case kWordFullJacobian: SetBit(&options->runTypeMask, kRunFullJacobian, on); return true;
        case kWordActivity: SetBit(&options->outputRequestWord, 1, on); return true;
        case kWordThirdOutput: SetBit(&options->outputRequestWord, 4, on); return true;
        case kWordPower: SetBit(&options->outputRequestWord, 2, on); return true;
        default: return false;
    }
}

}  // namespace

SimOptions* CreateSImOptions() {
    auto* options = static_cast<SimOptions*>(VexCalloc(1, sizeof(SimOptions)));
    if (options == nullptr) {
        AllocFailure("CreateSImOptions");
        return nullptr;
    }
    // Every other field starts at zero; the final time and the maximum step start at 1e30.
    options->finalTime = 1e30;
    options->maximumStep = 1e30;
    return options;
}

void FreeSimOptions(SimOptions* options) { VexFree(options); }

void FillSimOptions(SimOptions* options, const double reals[kSimOptionReals], const int ints[kSimOptionInts]) {
    options->startTime = reals[0];
    options->finalTime = reals[1];
    options->printInterval = reals[2];
    options->maximumStep = reals[3];
    options->tolerance = reals[4];
    options->fixedStep = reals[5];
    options->fixedStepOrder = TruncatedOrder(reals[6]);
    options->extraReal = reals[7];

    options->errorTestType = ints[0];
    options->progressMode = ints[1];
    options->solverOption1 = ints[2];
    options->timeOption8 = ints[3];
    options->runTypeMask = ints[4];
    // The fixed-step flag and method are derived from ints[4], which is also stored whole as
    // runTypeMask; with the Euler bit set the method is 0, otherwise 1.
    options->fixedStepFlag = Flag((ints[4] & kRunFixedStep) != 0);
    options->fixedStepMethod = (ints[4] & kRunFixedStepEuler) != 0 ? 0 : 1;
    options->solverOption16 = ints[5];
    options->stabilizingSolverWord = ints[6];
    options->solverOption32 = ints[7];
    options->outputRequestWord = ints[8];
    options->extraFlag = ints[9];
}

int SetSimOptionsFromStrings(SimOptions* options, const char* const strings[], int count) {
    // At least two strings are needed: the first holds the reals and the second the ints.
    if (options == nullptr || strings == nullptr || count <= 1 || strings[0] == nullptr || strings[1] == nullptr)
        return 0;
    double reals[kSimOptionReals];
    int ints[kSimOptionInts];
    const char* cursor = strings[0];
    for (double& value : reals)
        if (!ScanRealText(&cursor, &value)) return 0;
    cursor = strings[1];
    for (int& value : ints)
        if (!ScanIntText(&cursor, &value)) return 0;
    // Reached only when every value scanned, so a failed scan leaves the options unchanged.
    FillSimOptions(options, reals, ints);
    return 1;
}

int ReadSimOptionsFile(SimOptions* options, const char* path, char* message, std::size_t messageSize) {
    // Writes the path into the caller's message buffer when there is one; a null path returns 0
    // with no message.
    auto fail = [&](const char* format) {
        if (message != nullptr && messageSize > 0) std::snprintf(message, messageSize, format, path);
        return 0;
    };
    if (path == nullptr) return 0;
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return fail("Unable to open file %s\n");
    double reals[kSimOptionReals];
    int ints[kSimOptionInts];
    const int complete = ReadRealsAndInts(file, reals, kSimOptionReals, ints, kSimOptionInts, nullptr);
    std::fclose(file);
    if (!complete) return fail("Unable to read file %s\n");
    FillSimOptions(options, reals, ints);
    return 1;
}

void ComputeTolerances(SimOptions* options) {
    // With tolerance 1e-4: type 0 gives 1e-4 for both, type 1 gives absolute 1e-16 and relative
    // 1e-4, and any other type gives absolute 1e-4 and relative 0.
    switch (options->errorTestType) {
        case 0:
            options->absoluteTolerance = options->tolerance;
            options->relativeTolerance = options->tolerance;
            break;
        case 1:
            options->absoluteTolerance = 1e-16;
            options->relativeTolerance = options->tolerance;
            break;
        default:
            options->absoluteTolerance = options->tolerance;
            options->relativeTolerance = 0.0;
            break;
    }
}

void SetSolverOptions(SimOptions* options, const SolverOptionsRecord* record) {
    // The fixedStep field chooses which half of the tail is read; only the options of that branch
    // change, and the other branch keeps its old values.
    if (record->fixedStep != 0) {
        options->runTypeMask |= kRunFixedStep;
        options->fixedStep = record->value;
        options->fixedStepOrder = record->tail.fixed.order;
        options->fixedStepMethod = record->tail.fixed.method;
    } else {
        options->runTypeMask &= ~kRunFixedStep;
        options->maximumStep = record->value;
        options->tolerance = record->tail.variable.tolerance;
        options->errorTestType = record->tail.variable.errorTestType;
    }
}

void GetSolverOptions(const SimOptions* options, SolverOptionsRecord* record) {
    // Writes only the tail half that matches the fixed-step bit; the other half of the record is
    // left as it was.
    record->fixedStep = Flag((options->runTypeMask & kRunFixedStep) != 0);
    if (record->fixedStep != 0) {
        record->value = options->fixedStep;
        record->tail.fixed.order = options->fixedStepOrder;
        record->tail.fixed.method = options->fixedStepMethod;
    } else {
        record->value = options->maximumStep;
        record->tail.variable.tolerance = options->tolerance;
        record->tail.variable.errorTestType = options->errorTestType;
    }
}

void SetTimeOptions(SimOptions* options, const TimeOptionsRecord* record) {
    options->startTime = record->start;
    options->finalTime = record->final;
    options->printInterval = record->printInterval;
    SetBit(&options->runTypeMask, kRunContinuation, (record->flags & 1) != 0);
    SetBit(&options->runTypeMask, kRunUseOldFinalValues, (record->flags & 2) != 0);
    // Time-record bit 4 set gives progress mode 0, clear gives 2.
    options->progressMode = (record->flags & 4) != 0 ? 0 : 2;
    options->timeOption8 = Flag((record->flags & 8) != 0);
}

void GetTimeOptions(const SimOptions* options, TimeOptionsRecord* record) {
    record->start = options->startTime;
    record->final = options->finalTime;
    record->printInterval = options->printInterval;
    // This works because the continuation (1) and old-final-values (2) bits of the run mask are
    // the same values as the record's bits 1 and 2; any progress mode other than 2 reads back as
    // bit 4.
    record->flags = (options->runTypeMask & (kRunContinuation | kRunUseOldFinalValues)) |
                    (options->progressMode != 2 ? 4 : 0) | (options->timeOption8 != 0 ? 8 : 0);
}

void SetOptionWords(SimOptions* options, const int words[2]) {
    // 1 selects stabilizing, 2 dynamic and 3 both; any other value leaves the run type as it is.
    switch (words[0]) {
        case 1:
            options->runTypeMask |= kRunStabilizing;
            options->runTypeMask &= ~kRunDynamic;
            break;
        case 2:
            options->runTypeMask &= ~kRunStabilizing;
            options->runTypeMask |= kRunDynamic;
            break;
        case 3:
            options->runTypeMask |= kRunStabilizing | kRunDynamic;
            break;
        default:
            break;
    }
    // Every known bit is applied, clear ones included, so words[1] replaces the whole set of these
    // options.
    for (int bit = kWordSolverOption1; bit <= kWordPower; bit <<= 1) ApplySolverBit(options, bit, (words[1] & bit) != 0);
}

void GetOptionWords(const SimOptions* options, int words[2]) {
    // Stabilizing (4) and dynamic (8) shifted right by 2 give 1, 2 or 3, the same codes
    // SetOptionWords takes; neither gives 0.
    words[0] = (options->runTypeMask & (kRunStabilizing | kRunDynamic)) >> 2;
    const int32_t mask = options->runTypeMask;
    const int32_t solver = options->stabilizingSolverWord;
    const int32_t output = options->outputRequestWord;
    int word = 0;
    if (options->solverOption1 != 0) word |= kWordSolverOption1;
    if ((mask & kRunHoldInputs) != 0) word |= kWordHoldInputs;
    if ((solver & 1) != 0) word |= kWordLockUnknowns;
    if ((solver & 2) != 0) word |= kWordDiagnoseSolvability;
    if (options->solverOption16 != 0) word |= kWordSolverOption16;
    if (options->solverOption32 != 0) word |= kWordSolverOption32;
    if ((mask & kRunFullJacobian) != 0) word |= kWordFullJacobian;
    if ((output & 1) != 0) word |= kWordActivity;
    if ((output & 4) != 0) word |= kWordThirdOutput;
    if ((output & 2) != 0) word |= kWordPower;
    words[1] = word;
}

int SetRunOptionBit(SimOptions* options, int bit, int on) {
    // Bits 1 and 2 go straight into the mask because they equal kRunContinuation and
    // kRunUseOldFinalValues; 0 is returned when the bit is known and 1 when it is not.
    switch (bit) {
        case 1:
        case 2:
            SetBit(&options->runTypeMask, bit, on != 0);
            return 0;
        case 4:
            options->progressMode = on != 0 ? 0 : 2;
            return 0;
        case 8:
            options->timeOption8 = Flag(on != 0);
            return 0;
        default:
            return 1;
    }
}

int SetSolverOptionBit(SimOptions* options, int bit, int on) { return ApplySolverBit(options, bit, on != 0) ? 0 : 1; }

int SetExtraOptionFlag(SimOptions* options, int type, int on) {
    // Only type 1 is known; any other type returns 1 and changes nothing.
    if (type != 1) return 1;
    options->extraFlag = Flag(on != 0);
    return 0;
}

void SetExtraOptions(SimOptions* options, const ExtraOptionsRecord* record) {
    options->extraReal = record->value;
    // Only the low bit of the record's flags is kept.
    options->extraFlag = record->flags & 1;
}

void SetTwoPassStart(const int* flag) {
    GlobalSystem* system = GetGlobalSystem();
    // A null flag pointer or a missing system leaves the setting unchanged.
    if (system != nullptr && flag != nullptr) system->twoPassStart = *flag;
}

int GetTwoPassStart() {
    GlobalSystem* system = GetGlobalSystem();
    return system != nullptr ? system->twoPassStart : 0;
}
