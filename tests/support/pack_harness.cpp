/*
 * Runs a loaded block library under the host simulation, records every major step into a
 * PackRecord, and saves and reads such records in binary files. RunPack builds the block,
 * temporarily swaps the library entry for RecordingEntry, and passes RecordMajorStep as the
 * observer. gRecorder links the two, because the entry takes no user pointer. RecordingEntry reads
 * the chosen variables before a major step's outputs call. RecordMajorStep appends time, states,
 * first output elements, the variables after the step and the earlier reading. Because gRecorder
 * is global, only one RunPack can run at a time.
 */
#include "support/pack_harness.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/host_block.h"
#include "host/param_literal.h"
#include "host/simulation.h"
#include "platform/matlab/mx_array.h"
#include "runtime/system/global_system.h"

namespace {

// The block keeps its model's system in PWork 0.
constexpr std::size_t kSystemPWork = 0;
// These are the opening bytes of every record file; ReadPackRecord rejects any file that does not
// begin with them.
constexpr char kRecordMagic[8] = {'V', 'E', 'X', 'P', 'A', 'C', 'K', '1'};

// RecordingEntry reaches this state through gRecorder and RecordMajorStep through the observer's
// user pointer.
struct Recorder {
    PackRecord* record = nullptr;
    bool sized = false;
    bool missing = false;  // a major step without a system or with a variable out of range
    std::vector<double> left;  // the chosen variables before the major step's evaluations
    HostBlock* block = nullptr;
    MexFunctionEntry entry = nullptr;  // the block's own entry
};

// The run being recorded: the block's entry is wrapped so that the variables are read
// just before each major step's outputs call.
Recorder* gRecorder = nullptr;

// This gives null when the block has no PWork slot 0.
const GlobalSystem* BlockSystem(const SimStruct& S) {
    return S.pWork.size() > kSystemPWork ? static_cast<const GlobalSystem*>(S.pWork[kSystemPWork]) : nullptr;
}

// Out-of-range variables, or a missing system, give 0, so values keeps one entry per requested
// variable. Example: variables {2, 99} with 10 variables give {v[2], 0} and false.
bool ReadVariables(const GlobalSystem* system, const std::vector<int>& variables, std::vector<double>* values) {
    values->clear();
    bool ok = true;
    for (int variable : variables) {
        const bool inside = system != nullptr && variable >= 0 && variable < system->variableCount;
        ok = ok && inside;
        values->push_back(inside ? system->variables[variable] : 0.0);
    }
    return ok;
}

void RecordingEntry(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    Recorder* recorder = gRecorder;
    const SimStruct& S = recorder->block->sim;
    // Only a two-argument call whose first argument is one number equal to kMethodOutputs, during
    // a major step, takes a reading. The wrapped entry always runs afterwards.
    if (nrhs == 2 && mxGetNumberOfElements(prhs[0]) == 1 &&
        static_cast<int>(mxGetPr(prhs[0])[0]) == kMethodOutputs && S.majorTimeStep) {
        const GlobalSystem* system = BlockSystem(S);
        // The result is ignored here because RecordMajorStep reads the variables again and catches
        // the same failure.
        if (system != nullptr) ReadVariables(system, recorder->record->variables, &recorder->left);
    }
    recorder->entry(nlhs, plhs, nrhs, prhs);
}

void RecordMajorStep(void* user, const SimStruct& S) {
    auto* recorder = static_cast<Recorder*>(user);
    PackRecord& record = *recorder->record;
    // State and output counts are fixed from the first major step. Later steps must match them.
    if (!recorder->sized) {
        record.stateCount = static_cast<int>(S.contStates.size());
        record.outputCount = static_cast<int>(S.outputs.size());
        recorder->sized = true;
    }
    std::vector<double> values;
    const GlobalSystem* system = BlockSystem(S);
    // A step is dropped and the run marked missing on any of these: an unreadable variable, no
    // earlier reading, or changed state or output counts. With no variables requested, both sizes
    // are 0 and this check passes.
    if (!ReadVariables(system, record.variables, &values) || recorder->left.size() != values.size() ||
        static_cast<int>(S.contStates.size()) != record.stateCount ||
        static_cast<int>(S.outputs.size()) != record.outputCount) {
        recorder->missing = true;
        return;
    }
    // The row order is t, states, outputs, the variables, then their earlier readings; Column and
    // Left depend on this order.
    record.data.push_back(S.t);
    record.data.insert(record.data.end(), S.contStates.begin(), S.contStates.end());
    // Only each port's first element is kept; an empty port records 0.
    for (const SimStructPort& port : S.outputs) record.data.push_back(port.signal.empty() ? 0.0 : port.signal[0]);
    record.data.insert(record.data.end(), values.begin(), values.end());
    record.data.insert(record.data.end(), recorder->left.begin(), recorder->left.end());
    // Each step needs its own reading.
    recorder->left.clear();
}

// The result is an m by 1 column; an empty vector gives 0 by 0.
ParamValue RealColumn(const std::vector<double>& values) {
    ParamValue value;
    value.m = values.size();
    value.n = values.empty() ? 0 : 1;
    value.reals = values;
    return value;
}

// A char matrix of the names, one a row, padded with blanks (column-major).
ParamValue NameRows(const std::vector<std::string>& names) {
    // Names shorter than the widest are blank-padded. Example: {"a", "bcd"} gives a 2 by 3 matrix
    // whose column-major chars are a, b, ' ', c, ' ', d.
    std::size_t width = 0;
    for (const std::string& name : names) width = std::max(width, name.size());
    ParamValue value;
    value.isChar = true;
    value.m = names.size();
    value.n = width;
    value.chars.assign(value.m * value.n, ' ');
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = 0; j < names[i].size(); ++j) value.chars[j * value.m + i] = names[i][j];
    return value;
}

}  // namespace

double PackRecord::Value(std::size_t r, int variable) const {
    const int column = Column(variable);
    // A variable that was not recorded reads as 0.
    return column < 0 ? 0.0 : Row(r)[column];
}

double PackRecord::Left(std::size_t r, int variable) const {
    const int column = Column(variable);
    // The earlier reading sits one variable count further along the row than the after-step value.
    return column < 0 ? 0.0 : Row(r)[column + static_cast<int>(variables.size())];
}

int PackRecord::Column(int variable) const {
    for (std::size_t k = 0; k < variables.size(); ++k)
        if (variables[k] == variable) return 1 + stateCount + outputCount + static_cast<int>(k);
    return -1;
}

PackRunResult RunPack(const PackRunSpec& spec) {
    PackRunResult result;
    std::string error;
    auto library = LoadBlockLibrary(spec.library, &error);
    if (library == nullptr) {
        result.message = error;
        return result;
    }
    std::vector<ParamValue> params;
    // Without globals the block gets no parameters at all.
    if (!spec.globals.empty()) {
        // Options (results off), then the titles and values of the real global parameters.
        std::vector<std::string> names;
        std::vector<double> values;
        for (const auto& [name, value] : spec.globals) {
            names.push_back(name);
            values.push_back(value);
        }
        params.push_back(RealColumn({0.0}));
        params.push_back(NameRows(names));
        params.push_back(RealColumn(values));
    }
    const std::string name = MexFileBaseName(spec.library);
    auto block = CreateHostBlock(library.get(), "untitled/" + name, params, &error);
    if (block == nullptr) {
        result.message = error;
        return result;
    }
    SimulationSettings settings;
    settings.tStart = 0.0;
    settings.tFinal = spec.tFinal;
    settings.maxStep = spec.maxStep;
    settings.relTol = spec.relTol;
    settings.absTol = spec.absTol;
    settings.inputTable = &spec.inputs;

    // Sizes come from the block once it has declared them: from the first major step.
    result.record.variables = spec.variables;
    // The original entry is saved and gRecorder is set before the swap, because every call through
    // the entry reads gRecorder.
    Recorder recorder;
    recorder.record = &result.record;
    recorder.block = block.get();
    recorder.entry = library->entry;
    gRecorder = &recorder;
    library->entry = RecordingEntry;
    SimulationObserver observer;
    observer.user = &recorder;
    observer.majorStep = RecordMajorStep;
    result.status = RunSimulation(block.get(), settings, observer, &result.message);
    // A run that finished with any dropped step is reported as bad input rather than done.
    if (result.status == kSimulationDone && recorder.missing) {
        result.status = kSimulationBadInput;
        result.message = "a major step had no model system, other sizes or a variable outside the system";
    }
    // The block is destroyed while the wrapper and gRecorder are still in place, so calls made
    // during teardown still work. Only then are the entry and gRecorder restored.
    block.reset();
    library->entry = recorder.entry;
    gRecorder = nullptr;
    // The library's console text is copied into the result.
    result.console = library->io.console;
    return result;
}

bool ReadPackInputs(const std::string& path, InputTable* table, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    // The whole file is read into memory, then parsed as CSV.
    std::ostringstream text;
    text << in.rdbuf();
    return ParseInputCsv(text.str(), table, error);
}

InputTable PackInputs(const std::vector<std::vector<double>>& rows) {
    InputTable table;
    table.columns = rows.empty() ? 0 : rows.front().size();
    for (const std::vector<double>& row : rows) {
        // Column 0 of each row is its time, and the rest are its values.
        table.times.push_back(row.front());
        table.values.emplace_back(row.begin() + 1, row.end());
    }
    return table;
}

bool WritePackRecord(const std::string& path, const PackRecord& record) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // The layout is the magic, three int32 counts (states, outputs, variables), an int32 per
    // variable, a uint64 count of doubles, then the doubles, all in host byte order.
    const int32_t header[3] = {record.stateCount, record.outputCount, static_cast<int32_t>(record.variables.size())};
    const uint64_t values = record.data.size();
    out.write(kRecordMagic, sizeof kRecordMagic);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int variable : record.variables) {
        const int32_t v = variable;
        out.write(reinterpret_cast<const char*>(&v), sizeof v);
    }
    out.write(reinterpret_cast<const char*>(&values), sizeof values);
    out.write(reinterpret_cast<const char*>(record.data.data()),
              static_cast<std::streamsize>(record.data.size() * sizeof(double)));
    // Success reflects the stream state after all the writes.
    return static_cast<bool>(out);
}

bool ReadPackRecord(const std::string& path, PackRecord* record) {
    std::ifstream in(path, std::ios::binary);
    char magic[sizeof kRecordMagic] = {};
    int32_t header[3] = {};
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kRecordMagic, sizeof magic) != 0) return false;
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    // Negative counts, or more than 100000 variables, are rejected before anything is resized.
    if (header[0] < 0 || header[1] < 0 || header[2] < 0 || header[2] > 100000) return false;
    // The record is filled locally and moved out only at the end, so *record stays untouched on
    // any failure.
    PackRecord read;
    read.stateCount = header[0];
    read.outputCount = header[1];
    read.variables.resize(static_cast<std::size_t>(header[2]));
    for (int& variable : read.variables) {
        int32_t v = 0;
        if (!in.read(reinterpret_cast<char*>(&v), sizeof v)) return false;
        variable = v;
    }
    uint64_t values = 0;
    // The value count must be a whole number of rows and at most 2^32 doubles.
    if (!in.read(reinterpret_cast<char*>(&values), sizeof values) || values % read.Width() != 0 ||
        values > (uint64_t{1} << 32))
        return false;
    read.data.resize(values);
    if (!in.read(reinterpret_cast<char*>(read.data.data()), static_cast<std::streamsize>(values * sizeof(double))))
        return false;
    *record = std::move(read);
    return true;
}

// Each row becomes one line: time, then each output, in %.17g so that every double reads back
// exactly. The header is written as given.
std::string PackOutputsCsv(const PackRecord& record, const std::string& header) {
    std::string text = header + "\n";
    char number[32];
    for (std::size_t r = 0; r < record.Rows(); ++r) {
        std::snprintf(number, sizeof number, "%.17g", record.Time(r));
        text += number;
        for (int k = 0; k < record.outputCount; ++k) {
            std::snprintf(number, sizeof number, ",%.17g", record.Output(r, k));
            text += number;
        }
        text += "\n";
    }
    return text;
}
