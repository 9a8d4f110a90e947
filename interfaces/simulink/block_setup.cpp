/*
 * Wraps a runtime model as a Simulink S-function block, reaching the model's system, its options
 * record and a scratch derivative array through the block's pointer work slots. Dialog parameters
 * become run options, or named real, integer and text global parameters given as pairs of titles
 * and values. MATLAB commands install the clear callbacks and a mask, both guarded by integer work
 * flags. Initialisation copies Simulink's times and fixed-step solver into the model and its
 * states back to Simulink. Runtime output and failures go to the command window, and errors end in
 * mexErrMsgTxt once the MEX file is unlocked.
 */
#include "interfaces/simulink/block_setup.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "model/api/life_cycle.h"
#include "model/api/model_access.h"
#include "model/api/model_status.h"
#include "runtime/drivers/fixed_step.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/sim_options.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Measures first on a copy of the argument list, because a va_list that vsnprintf has consumed
// cannot be used again, then writes into a string of that length. A negative (failed) or zero
// length gives an empty string.
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        // The size plus one lets vsnprintf write its terminator into the null slot that
        // std::string keeps after the last character.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

// Truncation toward zero that saturates at the int range (NaN gives INT_MIN, which no
// check accepts).
int TruncatedInt(double value) {
    // NaN is checked first because every comparison with it is false and it would otherwise reach
    // the cast. For example, 3.9 gives 3, -3.9 gives -3 and 1e10 gives INT_MAX.
    if (std::isnan(value)) return INT_MIN;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

// Clamps a size to INT_MAX so that it can go to %d formats and to the runtime's int counts.
int CountAsInt(std::size_t count) { return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count); }

// Runtime work outside the model's guarded entries: a stop of the runtime in it (an
// allocation failure ends that way) has no entry to return to, so it is caught here; the
// system's exit code is left as it was. False when the work was stopped.
template <class Body>
bool Sheltered(GlobalSystem* system, Body&& body) {
    const int32_t exitCode = system != nullptr ? system->exitCode : 0;
    if (VexGuard(system, std::forward<Body>(body)) == 0) return true;
    if (system != nullptr) system->exitCode = exitCode;
    return false;
}

// The block's path as a MATLAB string expression; none when it cannot be made.
std::optional<std::string> MatlabPath(SimStruct* S, GlobalSystem* system) {
    // With no path, the runtime is not entered at all.
    const char* path = ssGetPath(S);
    if (path == nullptr) return std::nullopt;
    std::optional<std::string> result;
    // A stop reaches the current system's stop callback: let that be this block's.
    SetGlobalSystem(system);
    Sheltered(system, [&] {
        // The text comes from the runtime's allocator, so it is released with VexFree both after
        // the copy and when the copy throws, in which case the exception is passed on.
        char* text = ToMatlabString(path);
        if (text == nullptr) return;
        try {
            result = text;
        } catch (...) {
            VexFree(text);
            throw;
        }
        VexFree(text);
    });
    return result;
}

// The value a parameter of at most one element stands for.
double FirstValue(const mxArray* param) {
    // A char parameter gives the code of its character, so '1' gives 49 rather than 1. A single
    // character fits the two-byte buffer together with its terminator. Empty parameters and other
    // classes give 0.
    if (mxGetNumberOfElements(param) == 0) return 0.0;
    if (mxGetClassID(param) == mxDOUBLE_CLASS) return mxGetPr(param)[0];
    if (mxGetClassID(param) == mxCHAR_CLASS) {
        char text[2] = {0, 0};
        if (mxGetString(param, text, sizeof text) == 0) return static_cast<unsigned char>(text[0]);
    }
    return 0.0;
}

// These values index kWhat and kWhere in SetGlobalParameterPair, so their order must match those
// arrays.
enum PairKind { kRealPair, kIntegerPair, kTextPair };

// Titles and values of one kind of global parameter from two dialog parameters (index of
// the titles from 0). False when they do not match, after saying so: the parameters after
// them are then skipped.
bool SetGlobalParameterPair(SimStruct* S, GlobalSystem* system, int titlesIndex, PairKind kind) {
    static const char* const kWhat[] = {"real", "integer", "text"};
    static const char* const kWhere[] = {"2nd and 3rd", "4th and 5th", "6th and 7th"};
    std::size_t titleCount = 0, titleRows = 0, titleColumns = 0;
    // The titles are compared by their row count, one string per row. For texts, valueCount
    // receives the row count of the values parameter, not its element count.
    const auto titles = vexGetStringsFromSParam(ssGetSFcnParam(S, titlesIndex), &titleCount, &titleRows, &titleColumns);
    const mxArray* valuesParam = ssGetSFcnParam(S, titlesIndex + 1);
    std::size_t valueCount = 0;
    std::optional<std::vector<double>> reals;
    std::optional<std::vector<int>> integers;
    std::optional<std::vector<std::string>> texts;
    bool present = false;
    if (kind == kRealPair) {
        reals = vexGetRealsFromSParam(valuesParam, &valueCount);
        present = reals.has_value();
    } else if (kind == kIntegerPair) {
        integers = vexGetIntegersFromSParam(valuesParam, &valueCount);
        present = integers.has_value();
    } else {
        std::size_t textCount = 0, textColumns = 0;
        texts = vexGetStringsFromSParam(valuesParam, &textCount, &valueCount, &textColumns);
        present = texts.has_value();
    }
    // Neither given: nothing to set. One half of the pair without the other is as much a
    // mismatch as two lists of different lengths.
    if (!titles.has_value() && !present) return true;
    // For example, a 3-row char matrix of titles with a 1x3 double of values passes (3 rows, 3
    // values), while 2 values would print both counts and return false.
    if (!titles.has_value() || !present || valueCount != titleRows) {
        VexFprintf(stderr, "Quorin Vexlab> The %s parameters passed as argument to the Quorin Vexlab S-function\n",
                   kWhat[kind]);
        VexFprintf(stderr, "Quorin Vexlab> does not have the same number of titles as values (%s argument)\n",
                   kWhere[kind]);
        VexFprintf(stderr, "Quorin Vexlab> Number of rows for values %d, for titles %d\n", CountAsInt(valueCount),
                   CountAsInt(titleRows));
        return false;
    }
    std::vector<char*> names;
    // The pointers point into titles, which lives until the end of the function, and the runtime
    // setters take char**. Since valueCount equals titleRows, which equals the number of titles,
    // each values array holds count entries.
    for (const std::string& title : *titles) names.push_back(const_cast<char*>(title.c_str()));
    const int count = CountAsInt(names.size());
    if (kind == kRealPair) {
        VEXSetRealGlobalParams(system, count, names.data(), reals->data());
    } else if (kind == kIntegerPair) {
        VEXSetIntegerGlobalParams(system, count, names.data(), integers->data());
    } else {
        std::vector<char*> values;
        for (const std::string& text : *texts) values.push_back(const_cast<char*>(text.c_str()));
        VEXSetStringGlobalParams(system, count, names.data(), values.data());
    }
    return true;
}

// Maps a Simulink fixed-step solver name to the runtime's solver code. For example, "ode4" gives
// 304, while an unknown name such as "ode14x" gives 300, the same code as a null name.
int FixedStepSolverCode(const char* name) {
    if (name == nullptr) return 300;
    static const struct {
        const char* name;
        int code;
    } kCodes[] = {{"ode1", 301}, {"ode2", 302}, {"ode3", 303}, {"ode4", 304}, {"ode5", 305}, {"ode8", 308}};
    for (const auto& entry : kCodes)
        if (std::strcmp(name, entry.name) == 0) return entry.code;
    return 300;
}

}  // namespace

GlobalSystem* vexSystem(SimStruct* S) {
    // A slot is read only when the block declared enough pointer work entries; otherwise the
    // result is null.
    return ssGetNumPWork(S) > kPWorkSystem ? static_cast<GlobalSystem*>(ssGetPWork(S)[kPWorkSystem]) : nullptr;
}

SimOptions* vexOptionsRecord(SimStruct* S) {
    return ssGetNumPWork(S) > kPWorkOptions ? static_cast<SimOptions*>(ssGetPWork(S)[kPWorkOptions]) : nullptr;
}

double* vexScratch(SimStruct* S) {
    return ssGetNumPWork(S) > kPWorkScratch ? static_cast<double*>(ssGetPWork(S)[kPWorkScratch]) : nullptr;
}

// The stream is ignored, so stderr messages also reach the command window. Text beyond
// kMexPrintLimit characters is cut off, yet the return value is the length vsnprintf wanted, which
// can be larger. On a format error, an empty string is printed.
int vexMexPrint(std::FILE* stream, const char* format, va_list args) {
    (void)stream;
    char buffer[kMexPrintLimit + 1];
    const int result = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (result < 0) buffer[0] = '\0';
    mexPrintf("%s", buffer);
    return result;
}

void vexUnlockMexFile() {
    // Stops as soon as the file is unlocked, and after at most kMaxUnlocks unlocks.
    for (int unlocks = 0; unlocks < kMaxUnlocks && mexIsLocked(); ++unlocks) mexUnlock();
}

void vexAbnormalExit(SimStruct* S) {
    GlobalSystem* system = vexSystem(S);
    // Without a system there was no orderly stop to report: the model could not be made.
    const bool early = system != nullptr && VEXGetStatus(system) < kStatusFailed;
    const std::string text = early ? Format("Quorin Vexlab mexfunction %s terminated normally (but early)", mexFunctionName())
                                   : Format("Quorin Vexlab mexfunction %s did an abnormal exit!", mexFunctionName());
    // The unlock comes before mexErrMsgTxt because that call does not return to this function.
    vexUnlockMexFile();
    mexErrMsgTxt(text.c_str());
}

void vexFatalError(SimStruct* S, const char* text) {
    (void)S;
    const std::string message =
        Format("In Quorin Vexlab mexfunction: %s, Quorin Vexlab fatal error\n%s, EXIT\n", mexFunctionName(), text);
    vexUnlockMexFile();
    mexErrMsgTxt(message.c_str());
}

// ---- dialog parameters ------------------------------------------------------------------

std::vector<std::string> vexGetCharVectorFromSParam(int isChar, std::size_t count, std::size_t m, std::size_t n,
                                                    const char* chars, const double* codes) {
    // MATLAB stores element (i,j) at j*m+i. For example, a 2x3 char matrix with rows "abc" and "de
    // " is stored as "adbec " and gives "abc" and "de". When m*n exceeds count or the data is
    // missing, the result is m empty strings.
    std::vector<std::string> strings(m);
    if (m * n > count || (isChar ? chars == nullptr : codes == nullptr)) return strings;
    for (std::size_t i = 0; i < m; ++i) {
        std::string& text = strings[i];
        text.resize(n);
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t k = j * m + i;
            if (isChar) {
                text[j] = chars[k];
            } else if (codes[k] >= 0.0 && codes[k] < 256.0) {
                text[j] = static_cast<char>(static_cast<unsigned char>(codes[k]));
            } else {
                VexPrintf("vexGetCharVectorFromSParam> Trying to convert %g to a char - NOT OK\n", codes[k]);
                text[j] = '_';
            }
        }
        // Trailing blanks are removed, and a row of only blanks becomes empty.
        const std::size_t end = text.find_last_not_of(' ');
        text.resize(end == std::string::npos ? 0 : end + 1);
    }
    return strings;
}

std::optional<std::vector<std::string>> vexGetStringsFromSParam(const mxArray* param, std::size_t* count,
                                                                std::size_t* m, std::size_t* n) {
    *count = 0;
    *m = 0;
    *n = 0;
    if (param == nullptr || mxGetNumberOfElements(param) == 0) return std::nullopt;
    *count = mxGetNumberOfElements(param);
    *m = mxGetM(param);
    *n = mxGetN(param);
    if (mxGetClassID(param) == mxCHAR_CLASS) {
        // mxGetString needs room for the terminator and copies in column order, which matches the
        // indexing in vexGetCharVectorFromSParam.
        std::string chars(*count + 1, '\0');
        if (mxGetString(param, chars.data(), chars.size()) != 0) return std::nullopt;
        return vexGetCharVectorFromSParam(1, *count, *m, *n, chars.data(), nullptr);
    }
    // A double matrix is read as character codes.
    if (mxGetClassID(param) == mxDOUBLE_CLASS) return vexGetCharVectorFromSParam(0, *count, *m, *n, nullptr, mxGetPr(param));
    return std::nullopt;
}

std::optional<std::vector<double>> vexGetRealsFromSParam(const mxArray* param, std::size_t* count) {
    *count = 0;
    if (param == nullptr || mxGetClassID(param) != mxDOUBLE_CLASS || mxGetNumberOfElements(param) == 0)
        return std::nullopt;
    *count = mxGetNumberOfElements(param);
    const double* values = mxGetPr(param);
    return std::vector<double>(values, values + *count);
}

std::optional<std::vector<int>> vexGetIntegersFromSParam(const mxArray* param, std::size_t* count) {
    const auto reals = vexGetRealsFromSParam(param, count);
    if (!reals.has_value()) return std::nullopt;
    std::vector<int> values;
    values.reserve(reals->size());
    // NaN is mapped to 0 here rather than the INT_MIN TruncatedInt would give. So 2.7 gives 2,
    // -1.5 gives -1 and 1e12 gives INT_MAX.
    for (double value : *reals) values.push_back(std::isnan(value) ? 0 : TruncatedInt(value));
    return values;
}

// The first value is outoff and the second the print interval, so outoff 1 gives resultsOff 0
// (results written), outoff 0 gives 1, and outoff 2 gives -1, which is fatal. More than two values
// is fatal. vexFatalError does not return, so the record is only set to a valid 0 or 1.
void vexSetOptionsFromValues(SimStruct* S, int count, const double* values, SimOptions* record, int verbose) {
    record->printInterval = 0.0;
    record->resultsOff = 1;
    long long resultsOff = 1;
    int outoff = 0;
    if (count > 2) vexFatalError(S, "Quorin Vexlab model exchange blocks need at most 2 arguments ");
    if (count == 2) record->printInterval = values[1];
    if (count >= 1) {
        outoff = TruncatedInt(values[0]);
        // long long keeps 1 - outoff from overflowing: outoff INT_MIN (from NaN) gives 2147483649,
        // which is rejected.
        resultsOff = 1LL - outoff;
    }
    if (resultsOff != 0 && resultsOff != 1)
        vexFatalError(S, Format("S-function arg 2 (outoff) must be 0 or 1, is now %d", outoff).c_str());
    record->resultsOff = static_cast<int32_t>(resultsOff);
    if (verbose && record->resultsOff == 0) {
        if (record->printInterval > 0.0)
            VexPrintf("Quorin Vexlab will try to print use its print interval or something close to it (tInc=%g)\n",
                      record->printInterval);
        else
            VexPrintf("Quorin Vexlab will try to print each Simulink step.\n");
    }
}

int vexGetOptionsFromSParams(SimStruct* S, SimOptions* record, int verbose) {
    GlobalSystem* system = vexSystem(S);
    if (system == nullptr) {
        VexFprintf(stderr, "Assertion failed: vexsys != NULL\n");
        return 0;
    }
    *record = *system->runOptions;
    const int count = ssGetSFcnParamsCount(S);
    if (count <= 0) return 0;
    bool scalars = true;
    // When every parameter has at most one element, all of them are option values. For example, 1
    // and 0.5 give outoff 1 and print interval 0.5, while three scalars end in a fatal error.
    // Returning 99 tells the caller to skip the global-parameter pairs.
    for (int p = 0; p < count; ++p) scalars = scalars && mxGetNumberOfElements(ssGetSFcnParam(S, p)) <= 1;
    if (scalars) {
        std::vector<double> values;
        for (int p = 0; p < count; ++p) values.push_back(FirstValue(ssGetSFcnParam(S, p)));
        vexSetOptionsFromValues(S, count, values.data(), record, verbose);
        return 99;
    }
    std::size_t n = 0;
    // Otherwise only the first parameter holds the options, for example [1 0.5].
    const auto values = vexGetRealsFromSParam(ssGetSFcnParam(S, 0), &n);
    if (values.has_value()) vexSetOptionsFromValues(S, CountAsInt(n), values->data(), record, verbose);
    return 0;
}

void vexSetSFunctionParams(SimStruct* S) {
    SimOptions* record = vexOptionsRecord(S);
    if (record == nullptr) vexFatalError(S, "Cannot gather S-Function parameters.\n");
    if (vexGetOptionsFromSParams(S, record, 0) == 99) return;
    GlobalSystem* system = vexSystem(S);
    const int count = ssGetSFcnParamsCount(S);
    // The dialog layout is: parameter 0 for options, 1–2 for real titles and values, 3–4 for
    // integers and 5–6 for texts. A pair is read only when its values parameter exists, and a
    // mismatch skips the pairs after it.
    if (count > 2 && !SetGlobalParameterPair(S, system, 1, kRealPair)) return;
    if (count > 4 && !SetGlobalParameterPair(S, system, 3, kIntegerPair)) return;
    if (count >= 7) SetGlobalParameterPair(S, system, 5, kTextPair);
}

// ---- diagram callbacks ----------------------------------------------------------------------

void vexInstallClearCallbacks(SimStruct* S) {
    int_T* iwork = ssGetIWork(S);
    // Runs once per block. The flag is set after the attempt even when it failed, so a failure is
    // reported only once.
    if (iwork[kIWorkClearCallbacks] != 0) return;
    const char* name = mexFunctionName();
    const std::optional<std::string> path = MatlabPath(S, vexSystem(S));
    if (!path.has_value()) {
        VexFprintf(stderr, "** Failed to install InitFcn and StopFcn callback : invalid subsystem path\n");
        VexFprintf(stderr, "** Suggest that you do a 'clear %s' manually after each simulation\n", name);
    } else {
        static const char* const kCallbacks[] = {"InitFcn", "StopFcn"};
        for (const char* callback : kCallbacks) {
            // The path is already a MATLAB string expression, so the command reads like
            // set_param(path, 'InitFcn', 'clear name'), clearing the MEX file at each start and
            // stop of the diagram.
            const std::string command = Format("set_param(%s, '%s', 'clear %s')", path->c_str(), callback, name);
            if (mexEvalString(command.c_str()) != 0) {
                VexFprintf(stderr, "** Failed to install a %s callback with %s\n", callback, command.c_str());
                VexFprintf(stderr, "** Suggest that you do a 'clear %s' manually after each simulation\n", name);
            }
        }
    }
    iwork[kIWorkClearCallbacks] = 1;
}

void vexInstallMask(SimStruct* S) {
    int_T* iwork = ssGetIWork(S);
    if (iwork[kIWorkMask] != 0) return;
    // The flag is set before the attempt, so a failed mask is not tried again.
    iwork[kIWorkMask] = 1;
    const std::optional<std::string> path = MatlabPath(S, vexSystem(S));
    if (!path.has_value()) {
        VexFprintf(stderr, "** Failed to install a Mask : invalid subsystem path\n");
        return;
    }
    int inputs = 0;
    int outputs = 0;
    VEXGetSizes(&inputs, &outputs, nullptr, nullptr);
    const char* const* inputNames = nullptr;
    const char* const* outputNames = nullptr;
    VEXGetPortNames(&inputNames, &outputNames);
    std::string command = Format("set_param(%s, 'MaskDisplay', '", path->c_str());
    // Doubled single quotes put quotes inside the MATLAB string literal. Outputs are labelled
    // before inputs, with ports numbered from 1, and the names arrays must hold as many entries as
    // VEXGetSizes reported.
    for (int k = 0; k < outputs; ++k) command += Format("port_label(''output'',%d,''%s'');", k + 1, outputNames[k]);
    for (int k = 0; k < inputs; ++k) command += Format("port_label(''input'',%d,''%s'');", k + 1, inputNames[k]);
    command += Format("disp(''Quorin Vexlab:\\n %s'')')", mexFunctionName());
    if (mexEvalString(command.c_str()) != 0) VexFprintf(stderr, "** Failed to install a Mask with %s\n", command.c_str());
}

// ---- initialisation ---------------------------------------------------------------------------

void vexCopyInputs(SimStruct* S, GlobalSystem* system) {
    const int ports = ssGetNumInputPorts(S);
    // Copies only as many ports as both the block and the model have.
    for (int k = 0; k < system->inputCount && k < ports; ++k) system->inputs[k] = ssGetInputPortRealSignal(S, k)[0];
}

void vexCopyStatesToSimulink(SimStruct* S, GlobalSystem* system) {
    real_T* x = ssGetContStates(S);
    const int n = ssGetNumContStates(S);
    // Copies the smaller of Simulink's continuous state count and the model's explicit state
    // count.
    for (int i = 0; i < n && i < system->explicitStateCount; ++i) x[i] = system->states[i];
}

int vexInitializeFromSimulink(SimStruct* S) {
    GlobalSystem* system = vexSystem(S);
    SimOptions* record = vexOptionsRecord(S);
    const double finalTime = ssGetTFinal(S);
    // An infinite stop time becomes 1e200, so the runtime always gets a finite final time; the
    // record keeps that value too.
    record->finalTime = std::isfinite(finalTime) ? finalTime : 1e200;
    VEXSetStartTime(system, ssGetTStart(S));
    VEXSetFinalTime(system, record->finalTime);
    // When the dialog gave no positive print interval, 0.1 is used.
    VEXSetPrintInterval(system, record->printInterval > 0.0 ? record->printInterval : 0.1);
    VEXSetResultsOutput(system, 0);

    // The run's options; a stop in them (a record that cannot be made) fails the
    // initialisation like one inside it.
    const int options = VEXGuardedEntry(system, kOpSetOptions, [&] {
        // Clears run option bits 1 to 8 and solver option bits 1 to 64 before choosing the run
        // type and fixed-step settings. A nonzero result from this entry is returned as the
        // initialisation result.
        for (int bit = 1; bit <= 8; bit <<= 1) VEXSetRunOptionBit(system, bit, 0);
        for (int bit = 1; bit <= 64; bit <<= 1) VEXSetSolverOptionBit(system, bit, 0);
        SetExtraOptionFlag(system->runOptions, 1, 0);
        SetRunType(kRunDynamic);
        if (ssIsFixedStepSolver(S)) {
            InitFixedStep(system);
            SetFixedStepSolver(FixedStepSolverCode(ssGetSolverName(S)));
            SetFixedTimeStep(ssGetFixedStepSize(S));
        }
        return 0;
    });
    if (options != 0) return options;

    const int result = VEXInitializeForHostSolver(system, 0);
    // States reach Simulink only when the model initialised without error.
    if (result == 0) vexCopyStatesToSimulink(S, system);
    // States are unlocked whatever the result, inside a shelter because this call is outside a
    // guarded entry; a stop there is not reported.
    Sheltered(system, [&] { VEXUnlockAllStates(system); });
    return result;
}
