/*
 * Implements the model interface entries besides the life cycle. Checked entries start with Check,
 * which makes the system current and asks VEXCheckOperation, and helpers then wrap the work.
 * OnOptions hands the run options to a lambda, GetValues and SetValues loop over directory
 * entries, and EachName loops over global-parameter names. Stoppable runs work under VexGuard so
 * that a runtime stop becomes a result code. The value setters check each entry again according to
 * whether it is linked, and mark it as set, while the unchecked entries read the model description
 * and ParameterDirectory directly.
 */
#include "model/api/model_access.h"

#include <cmath>

#include "model/api/model_status.h"
#include "model/api/model_symbols.h"
#include "runtime/params/global_params.h"
#include "runtime/params/model_data.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"

namespace {

const int32_t* Description() { return ModelDescription.field; }

// Makes the system current and checks the operation: 0 when the work may be done.
int Check(GlobalSystem* system, int operation) {
    SetGlobalSystem(system);
    return VEXCheckOperation(system, operation);
}

// Work that may stop the run (the runtime's allocation failures end that way). The
// accessors arm no jump buffer of their own: a stop here would have nowhere to go, so it
// is caught and reported as the entry's failure, and the system's exit code is left as
// it was.
template <class Work>
int Stoppable(GlobalSystem* system, int failure, Work&& work) {
    const int32_t exitCode = system->exitCode;
    int result = 0;
    // A stop discards any partial result; work that finishes returns its own result, which may
    // itself be a failure code.
    if (VexGuard(system, [&] { result = work(); }) != 0) {
        system->exitCode = exitCode;
        return failure;
    }
    return result;
}

// A guarded option setter: the check, then the work on the run options.
template <class Work>
int OnOptions(GlobalSystem* system, int operation, Work&& work) {
    const int check = Check(system, operation);
    // A refused check returns before the work, so it takes precedence over a null record found
    // inside the work.
    if (check != 0) return check;
    return work(system->runOptions);
}

// Any nonzero code of a bit setter becomes kResultUnknownOption; zero stays zero.
int Unknown(int code) { return code != 0 ? kResultUnknownOption : 0; }

// True only when there is work to do (count above 0) and an array is null; with a count of zero or
// less, null arrays are accepted and the loops do nothing.
bool Missing(int count, const void* a, const void* b) { return count > 0 && (a == nullptr || b == nullptr); }

// Per entry of a value getter, after the check of operation 13.
template <class Get>
int GetValues(GlobalSystem* system, int count, const int* entries, const void* values, Get&& get) {
    const int check = Check(system, kOpGetValues);
    if (check != 0) return check;
    if (Missing(count, entries, values)) return kResultNullOrMemory;
    for (int k = 0; k < count; ++k) {
        // k indexes both entries and values, so values must hold count elements.
        const int result = get(system->modelData, entries[k], k);
        if (result != 0) return result;
    }
    return 0;
}

// Per entry of a value setter, after the check of operation 12: a linked entry needs
// operation 12 again, any other operation 11 (only while set up). Integer and real values
// set from outside during the run count as a dynamic input change; every value set is
// marked so that the value strings applied later keep it.
template <class Set>
int SetValues(GlobalSystem* system, int count, const int* entries, const void* values, bool dynamic, Set&& set) {
    const int check = Check(system, kOpSetValues);
    if (check != 0) return check;
    if (Missing(count, entries, values)) return kResultNullOrMemory;
    ModelDataBlock* block = system->modelData;
    for (int k = 0; k < count; ++k) {
        int linked = 0;
        int result = IsItemLinked(block, entries[k], &linked);
        // A failure of IsItemLinked or a refusal for this entry ends the loop; the earlier entries
        // stay set and marked.
        if (result == 0) result = VEXCheckOperation(system, linked ? kOpSetValues : kOpSetGlobalParams);
        if (result == 0) result = set(block, entries[k], k);
        if (result != 0) return result;
        // Reached only after a successful set, so a failing entry is neither counted as a dynamic
        // change nor marked.
        if (dynamic) SetDynamicInputChange();
        MarkItemSet(block, entries[k]);
    }
    return 0;
}

// Per name of a global-parameter access; a name that fails gives -200.
template <class Each>
int EachName(GlobalSystem* system, int operation, int count, char** names, const void* values, Each&& each) {
    const int check = Check(system, operation);
    if (check != 0) return check;
    // Null name or value arrays give kResultParameters here, unlike the value entries, which give
    // kResultNullOrMemory.
    if (Missing(count, names, values)) return kResultParameters;
    // The whole loop is one stoppable unit: a stop partway keeps the names already done and
    // returns kResultParameters.
    return Stoppable(system, kResultParameters, [&] {
        for (int k = 0; k < count; ++k)
            if (names[k] == nullptr || !each(names[k], k)) return static_cast<int>(kResultParameters);
        return 0;
    });
}

// The directory's entry count from the model description, used as the bound for entry numbers.
int DirectorySize() { return Description()[kDescDirectoryEntries]; }

}  // namespace

// ---- run options ----------------------------------------------------------------------

int VEXSetSolverOptions(GlobalSystem* system, const SolverOptionsRecord* record) {
    return OnOptions(system, kOpSetSolverOptions, [&](SimOptions* options) {
        if (record == nullptr) return static_cast<int>(kResultNullOrMemory);
        SetSolverOptions(options, record);
        return 0;
    });
}

int VEXGetSolverOptions(GlobalSystem* system, SolverOptionsRecord* record) {
    return OnOptions(system, kOpGetSolverOptions, [&](SimOptions* options) {
        if (record == nullptr) return static_cast<int>(kResultNullOrMemory);
        GetSolverOptions(options, record);
        return 0;
    });
}

int VEXSetTimeOptions(GlobalSystem* system, const TimeOptionsRecord* record) {
    return OnOptions(system, kOpSetOptions, [&](SimOptions* options) {
        if (record == nullptr) return static_cast<int>(kResultNullOrMemory);
        SetTimeOptions(options, record);
        return 0;
    });
}

int VEXGetTimeOptions(GlobalSystem* system, TimeOptionsRecord* record) {
    return OnOptions(system, kOpGetOptions, [&](SimOptions* options) {
        if (record == nullptr) return static_cast<int>(kResultNullOrMemory);
        GetTimeOptions(options, record);
        return 0;
    });
}

int VEXSetRunOptionBit(GlobalSystem* system, int bit, int on) {
    // The bit setter's own code decides: an unknown bit gives kResultUnknownOption.
    return OnOptions(system, kOpSetOptions, [&](SimOptions* options) { return Unknown(SetRunOptionBit(options, bit, on)); });
}

int VEXSetOptionWords(GlobalSystem* system, const int words[2]) {
    return OnOptions(system, kOpSetOptions, [&](SimOptions* options) {
        if (words == nullptr) return static_cast<int>(kResultNullOrMemory);
        SetOptionWords(options, words);
        return 0;
    });
}

int VEXGetOptionWords(GlobalSystem* system, int words[2]) {
    return OnOptions(system, kOpGetOptions, [&](SimOptions* options) {
        if (words == nullptr) return static_cast<int>(kResultNullOrMemory);
        GetOptionWords(options, words);
        return 0;
    });
}

int VEXSetSolverOptionBit(GlobalSystem* system, int bit, int on) {
    return OnOptions(system, kOpSetOptions,
                     [&](SimOptions* options) { return Unknown(SetSolverOptionBit(options, bit, on)); });
}

int VEXSetResultsOutput(GlobalSystem* system, int on) {
    return OnOptions(system, kOpSetOptions, [&](SimOptions* options) {
        // Stored inverted: on 0 sets resultsOff to 1, and any other value sets it to 0.
        options->resultsOff = on == 0 ? 1 : 0;
        return 0;
    });
}

int VEXSetFinalTime(GlobalSystem* system, double t) {
    return OnOptions(system, kOpSetOptions, [&](SimOptions* options) {
        // Only the run options change; both initialisation paths pass them to SetFinalTime later.
        options->finalTime = t;
        return 0;
    });
}

int VEXSetStartTime(GlobalSystem* system, double t) {
    return OnOptions(system, kOpSetOptions, [&](SimOptions* options) {
        options->startTime = t;
        return 0;
    });
}

int VEXSetPrintInterval(GlobalSystem* system, double h) {
    return OnOptions(system, kOpSetOptions, [&](SimOptions* options) {
        options->printInterval = h;
        return 0;
    });
}

// ---- directories and names --------------------------------------------------------------

namespace {
template <class Work>
int OnFileNames(GlobalSystem* system, Work&& work) {
    const int check = Check(system, kOpSetFileNames);
    if (check != 0) return check;
    // A directory or name setter fails only by stopping the run; that stop is reported as
    // kResultNullOrMemory.
    return Stoppable(system, kResultNullOrMemory, [&] {
        work();
        return 0;
    });
}
}  // namespace

int VEXSetInputDirectory(GlobalSystem* system, const char* dir) {
    return OnFileNames(system, [&] { SetInputDir(system, dir); });
}

int VEXSetOutputDirectory(GlobalSystem* system, const char* dir) {
    return OnFileNames(system, [&] { SetOutputDir(system, dir); });
}

int VEXSetCircuitName(GlobalSystem* system, const char* modelPath, const char* runId) {
    return OnFileNames(system, [&] { SetCircuitName(system, modelPath, runId); });
}

int VEXSetResultsFile(GlobalSystem* system, const char* path) {
    return OnFileNames(system, [&] { SetResultsPath(system, path); });
}

// ---- values ---------------------------------------------------------------------------------

int VEXGetIntegerValues(GlobalSystem* system, int count, const int* entries, int* values) {
    return GetValues(system, count, entries, values,
                     [&](ModelDataBlock* block, int entry, int k) { return GetItemInt(block, entry, &values[k]); });
}

int VEXGetRealValues(GlobalSystem* system, int count, const int* entries, double* values) {
    return GetValues(system, count, entries, values,
                     [&](ModelDataBlock* block, int entry, int k) { return GetItemReal(block, entry, &values[k]); });
}

int VEXGetStringValues(GlobalSystem* system, int count, const int* entries, char** values) {
    return GetValues(system, count, entries, values,
                     [&](ModelDataBlock* block, int entry, int k) { return GetItemText(block, entry, &values[k]); });
}

int VEXSetIntegerValues(GlobalSystem* system, int count, const int* entries, const int* values) {
    return SetValues(system, count, entries, values, true,
                     [&](ModelDataBlock* block, int entry, int k) { return SetItemInt(block, entry, values[k]); });
}

int VEXSetRealValues(GlobalSystem* system, int count, const int* entries, const double* values) {
    return SetValues(system, count, entries, values, true,
                     [&](ModelDataBlock* block, int entry, int k) { return SetItemReal(block, entry, values[k]); });
}

int VEXSetStringValues(GlobalSystem* system, int count, const int* entries, char** values) {
    // Text values pass dynamic false, so setting a string never calls SetDynamicInputChange.
    return SetValues(system, count, entries, values, false,
                     [&](ModelDataBlock* block, int entry, int k) { return SetItemText(block, entry, values[k]); });
}

// ---- global parameters ----------------------------------------------------------------------

int VEXGetRealGlobalParams(GlobalSystem* system, int count, char** names, double* values) {
    return EachName(system, kOpGetValues, count, names, values,
                    [&](const char* name, int k) { return GetRealGPValue(name, &values[k]) != 0; });
}

int VEXGetStringGlobalParams(GlobalSystem* system, int count, char** names, char** values) {
    return EachName(system, kOpGetValues, count, names, values,
                    [&](const char* name, int k) { return GetTextGPValue(name, &values[k]) != 0; });
}

int VEXSetIntegerGlobalParams(GlobalSystem* system, int count, char** names, const int* values) {
    return EachName(system, kOpSetGlobalParams, count, names, values,
                    [&](const char* name, int k) { return SetIntegerGPValue(name, values[k], 1) == 0; });
}

int VEXSetRealGlobalParams(GlobalSystem* system, int count, char** names, const double* values) {
    return EachName(system, kOpSetGlobalParams, count, names, values,
                    [&](const char* name, int k) { return SetRealGPValue(name, values[k], 1) == 0; });
}

int VEXSetStringGlobalParams(GlobalSystem* system, int count, char** names, char** values) {
    return EachName(system, kOpSetGlobalParams, count, names, values,
                    [&](const char* name, int k) { return SetTextGPValue(name, values[k], 1) == 0; });
}

int VEXRequestStop(GlobalSystem* system) {
    const int check = Check(system, kOpRequestStop);
    if (check != 0) return check;
    // The stop flag is set before the status change, whose result is returned.
    system->stopRequested = 1;
    return VEXChangeStatus(system, kOpRequestStop, 0);
}

// ---- run set-ups ----------------------------------------------------------------------------

int VEXSetUpVariableStepRun(GlobalSystem* system, double startTime, double printInterval, double maximumStep,
                            double tolerance, int errorTestType, int progress, int solverOption1, int timeOption8,
                            unsigned flags, int solverOption16) {
    // Both checks always run and their codes are or-ed: two refusals of -1 still give -1, one
    // refusal gives -1.
    const int checks = Check(system, kOpSetOptions) | Check(system, kOpSetSolverOptions);
    if (checks != 0) return checks;
    SimOptions* options = system->runOptions;

    // For a variable step, value carries the maximum step, and the tail's variable part holds the
    // tolerance and error test.
    SolverOptionsRecord solver{};
    solver.fixedStep = 0;
    solver.value = maximumStep;
    solver.tail.variable.tolerance = tolerance;
    solver.tail.variable.errorTestType = errorTestType;
    SetSolverOptions(options, &solver);

    TimeOptionsRecord times{};
    times.start = startTime;
    // The final time is kept as already stored in the options.
    times.final = options->finalTime;
    // The stored interval is always positive, and its sign chooses output: -0.1 stores 0.1 with
    // results off, 0.1 stores 0.1 with results on, and 0 turns results off.
    times.printInterval = std::fabs(printInterval);
    // Low two bits of flags, 4 unless progress is 2, and 8 for timeOption8; e.g. flags 0x13 with
    // progress 0 and timeOption8 1 gives 3|4|8 = 15.
    times.flags = static_cast<int32_t>(flags & 3u) | (progress != 2 ? 4 : 0) | (timeOption8 != 0 ? 8 : 0);
    SetTimeOptions(options, &times);
    options->resultsOff = printInterval > 0.0 ? 0 : 1;

    int words[2];
    // Bits 2 and 3 of flags moved down; flags 0xc gives 3.
    words[0] = static_cast<int>((flags & 0xcu) >> 2);
    // The second word mixes arguments with current options: the low two bits of
    // stabilizingSolverWord land at 0x4 and 0x8 (2 gives 0x8), and output request bits 1, 4 and 2
    // map in that order to 0x80, 0x100 and 0x200.
    int word = 0;
    if (solverOption1 != 0) word |= 0x1;
    if ((flags & 0x10u) != 0) word |= 0x2;
    word |= (options->stabilizingSolverWord & 0x3) << 2;
    if (solverOption16 != 0) word |= 0x10;
    if (options->solverOption32 != 0) word |= 0x20;
    if ((flags & 0x100u) != 0) word |= 0x40;
    if ((options->outputRequestWord & 1) != 0) word |= 0x80;
    if ((options->outputRequestWord & 4) != 0) word |= 0x100;
    if ((options->outputRequestWord & 2) != 0) word |= 0x200;
    words[1] = word;
    SetOptionWords(options, words);
    return 0;
}

int VEXSetUpFixedStepRun(GlobalSystem* system, double startTime, int optionBits, int method, int order, double step,
                         double printInterval) {
    const int checks = Check(system, kOpSetOptions) | Check(system, kOpSetSolverOptions);
    if (checks != 0) return checks;
    SimOptions* options = system->runOptions;
    SolverOptionsRecord solver{};
    solver.fixedStep = 1;
    solver.value = step;
    solver.tail.fixed.order = order;
    solver.tail.fixed.method = method;
    SetSolverOptions(options, &solver);
    // Start time and interval go straight into the options; the time flags and option words keep
    // their values.
    options->startTime = startTime;
    options->printInterval = std::fabs(printInterval);
    options->resultsOff = printInterval > 0.0 ? 0 : 1;
    SetRunOptionBit(options, 1, optionBits & 1);
    // The on value passed is the masked bit, 2 rather than 1 when that bit is set; both setter
    // results are ignored.
    SetRunOptionBit(options, 2, optionBits & 2);
    return 0;
}

// ---- unchecked entries ------------------------------------------------------------------------

int VEXGetSizes(int* inputs, int* outputs, int* states, int* fourth) {
    const int32_t* d = Description();
    if (inputs != nullptr) *inputs = d[kDescInputs];
    if (outputs != nullptr) *outputs = d[kDescOutputs];
    // The same choice as the unknown count of the life cycle: explicit states for an explicit
    // model, else implicit unknowns.
    if (states != nullptr) *states = d[kDescExplicitModel] != 0 ? d[kDescExplicitStates] : d[kDescImplicitUnknowns];
    if (fourth != nullptr) *fourth = 0;
    return 0;
}

int VEXGetPortNames(const char* const** inputNames, const char* const** outputNames) {
    if (inputNames != nullptr) *inputNames = ModelInputNames;
    // The model's own name arrays are handed out, not copies.
    if (outputNames != nullptr) *outputNames = ModelOutputNames;
    return 0;
}

int VEXGetDirectorySize(int* count) {
    if (count != nullptr) *count = DirectorySize();
    return 0;
}

int VEXGetValueTypes(int count, const int* entries, int* types) {
    if (Missing(count, entries, types)) return kResultNullOrMemory;
    const int size = DirectorySize();
    for (int k = 0; k < count; ++k) {
        const int entry = entries[k];
        // Each entry is checked against the directory size before it is used as an index; the
        // types of earlier entries are already written.
        if (entry < 0 || entry >= size) return kResultBadEntry;
        const int kind = ParameterDirectory[entry].kind;
        types[k] = kind == kKindIntegerParameter ? 0 : kind == kKindTextParameter ? 2 : 1;
    }
    return 0;
}

int VEXFindVariables(int count, const int* variables, int* entries, int* kinds) {
    if (count > 0 && (variables == nullptr || entries == nullptr || kinds == nullptr)) return kResultNullOrMemory;
    const int size = DirectorySize();
    for (int k = 0; k < count; ++k) {
        int found = -1;
        // Scans the whole directory for each variable, and a later match overwrites an earlier
        // one; the cost is count times the directory size.
        for (int i = 0; i < size; ++i)
            if (ParameterDirectory[i].variable == variables[k]) found = i;
        // Parameters carry no variable: -1 is never a variable number.
        if (found < 0 || variables[k] < 0) return kResultBadEntry;
        entries[k] = found;
        kinds[k] = ParameterDirectory[found].kind;
    }
    return 0;
}

int VEXSetPrintCallback(OutputCallback callback) {
    SetOutputCallback(callback);
    return 0;
}

int VEXSetVariableStepOptions(GlobalSystem* system, double printInterval, double maximumStep, double tolerance,
                              int errorTestType, int progressMode, int solverOption1, int timeOption8,
                              int runTypeMask, int solverOption16) {
    // A null system returns 0, the same value as a refused run type.
    if (system == nullptr) return 0;
    SetGlobalSystem(system);
    SimOptions* options = system->runOptions;
    options->printInterval = printInterval;
    options->maximumStep = maximumStep;
    options->tolerance = tolerance;
    options->errorTestType = errorTestType;
    options->progressMode = progressMode;
    options->solverOption1 = solverOption1;
    options->timeOption8 = timeOption8;
    options->runTypeMask = runTypeMask;
    options->solverOption16 = solverOption16;
    *system->masterOptions = *options;
    // An invalid run type stops the run; with no guarded entry around, this entry reports
    // it by its result instead.
    return Stoppable(system, 0, [&] {
        // setmaxstep gets the address of the local printInterval, so any change it makes stays in
        // that copy and does not reach options->printInterval.
        if (solverOption16 != 0) setmaxstep(&printInterval);
        InitCommunicationInterval(system);
        SetRunType(static_cast<unsigned>(runTypeMask));
        // Tolerances are computed last, from the options written above, after the run type has
        // been set.
        ComputeTolerances(options);
        return 1;
    });
}
