/*
 * Keeps the run's file names in the FileNames record of a system: setters store a normalised input
 * directory, output directory, circuit name and run id, and BuildFileNames derives every file path
 * from those pieces. Paths have their backslashes turned into '/' before they are stored or split.
 * SetRunPaths runs the whole sequence from one model path, while the single setters need a later
 * BuildFileNames before the derived names follow them. Getters read the record of the current
 * global system and give null when there is none. The reload flag switches the data name and the
 * run extension to their reload forms.
 */
#include "runtime/run/file_names.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"

namespace {

// Appended after a dot to form the reload data name, the companion file removed by
// RemoveReloadFiles, and the run extension.
constexpr const char* kReloadExtension = "rld";

// Gives a copy with each backslash turned into '/', so the later rfind('/') and strchr('/') see
// one separator; e.g. a\b\m.exe becomes a/b/m.exe.
std::string WithSlashes(const char* path) {
    std::string text(path);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// Replaces an owned name; a failed allocation stops the run.
void Replace(char** field, std::string_view text) {
    // The new copy is made before the old string is freed, so a failed copy leaves the field
    // holding its previous string.
    char* copy = TryNewString(text);
    if (copy == nullptr) {
        SystemExit(1);
        return;
    }
    VexFree(*field);
    *field = copy;
}

void Release(char** field) {
    VexFree(*field);
    *field = nullptr;
}

// Null when there is no global system, so every getter and reload service built on it then acts as
// if no names exist.
FileNames* CurrentNames() {
    GlobalSystem* system = GetGlobalSystem();
    return system != nullptr ? system->fileNames : nullptr;
}

// Reads one char* member through a pointer-to-member, so each plain getter below is one line; null
// with no system or with an unset field.
const char* Field(char* FileNames::*field) {
    const FileNames* names = CurrentNames();
    return names != nullptr ? names->*field : nullptr;
}

std::string Directory(const char* dir) {
    if (dir == nullptr || dir[0] == '\0') return ".";
    std::string text = WithSlashes(dir);
    if (text.back() == '/') text.pop_back();
    return text;
}

// dir/circuit + suffix, with ".RUNID" when a run id is given.
std::string RunName(const char* dir, const char* circuit, const char* suffix, const char* runId) {
    // E.g. dir "out", circuit "m", suffix ".err" and run id "7" give "out/m.err.7"; a null run id
    // adds nothing, not even the dot.
    std::string name = std::string(dir) + "/" + circuit + suffix;
    if (runId != nullptr) name += std::string(".") + runId;
    return name;
}

}  // namespace

// Zero-filled, so every name starts null and both flags start at 0, which BuildFileNames and the
// getters treat as unset.
FileNames* CreateFileNames() { return static_cast<FileNames*>(VexCalloc(1, sizeof(FileNames))); }

void FreeFileNames(FileNames* names) {
    if (names == nullptr) return;
    // Release nulls each field after freeing it, so calling FreeFileNames again or a later setter
    // does not free a string twice.
    for (char** field :
         {&names->circuitName, &names->fullCircuitName, &names->resultsFile, &names->dataFile, &names->stateTitlesFile,
          &names->errFile, &names->ssfFile, &names->simFile, &names->laFile, &names->jacFile, &names->runId,
          &names->paramFile, &names->reloadDataFile, &names->inputDirCopy, &names->perfFile, &names->eigenFile,
          &names->inputDirectory, &names->outputDirectory})
        Release(field);
}

void SetInputDir(GlobalSystem* system, const char* dir) {
    const std::string text = Directory(dir);
    // Both copies or neither, so that GetInputDir never disagrees with the names built.
    char* directory = TryNewString(text);
    char* copy = directory != nullptr ? TryNewString(text) : nullptr;
    if (copy == nullptr) {
        VexFree(directory);
        SystemExit(1);
        return;
    }
    // The old strings are freed only once both new copies exist.
    FileNames* names = system->fileNames;
    VexFree(names->inputDirectory);
    names->inputDirectory = directory;
    VexFree(names->inputDirCopy);
    names->inputDirCopy = copy;
}

void SetOutputDir(GlobalSystem* system, const char* dir) {
    Replace(&system->fileNames->outputDirectory, Directory(dir));
}

void SetCircuitName(GlobalSystem* system, const char* modelPath, const char* runId) {
    FileNames* names = system->fileNames;
    // A null model path keeps the current circuit name; only the run id is then updated.
    if (modelPath != nullptr) {
        const std::string path = WithSlashes(modelPath);
        std::string_view base(path);
        const std::size_t slash = base.rfind('/');
        // Keeps what follows the last '/', e.g. "dir/model.exe" gives "model.exe" and then
        // "model"; the ".exe" match is case-sensitive and a path without '/' is used whole.
        if (slash != std::string_view::npos) base.remove_prefix(slash + 1);
        if (base.ends_with(".exe")) base.remove_suffix(4);
        Replace(&names->circuitName, base);
    }
    // A null run id drops an earlier one, so names built afterwards carry no run id.
    if (runId != nullptr)
        Replace(&names->runId, runId);
    else
        Release(&names->runId);
}

void SetResultsPath(GlobalSystem* system, const char* path) {
    if (path == nullptr) return;
    Replace(&system->fileNames->resultsFile, WithSlashes(path));
    // Marks the name as given, so BuildFileNames keeps it instead of deriving
    // output/circuit.results; a null path changes nothing.
    system->fileNames->resultsPathGiven = 1;
}

// Leaves resultsPathGiven as it is, so the next BuildFileNames overwrites this name unless a path
// was given earlier.
void SetResultsFileName(GlobalSystem* system, const char* path) {
    if (path == nullptr) {
        Release(&system->fileNames->resultsFile);
        return;
    }
    Replace(&system->fileNames->resultsFile, WithSlashes(path));
}

// Both directories become the model path's directory part, or "." for a null path or one without
// '/', e.g. "runs/m.exe" gives "runs" for both and circuit "m".
void SetRunPaths(GlobalSystem* system, const char* modelPath, const char* runId) {
    std::string dir = ".";
    if (modelPath != nullptr) {
        const std::string path = WithSlashes(modelPath);
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos) dir = path.substr(0, slash);
    }
    SetInputDir(system, dir.c_str());
    SetOutputDir(system, dir.c_str());
    SetCircuitName(system, modelPath, runId);
    BuildFileNames(system);
}

void BuildFileNames(GlobalSystem* system) {
    FileNames* n = system->fileNames;
    // Names of a record that has not been given its pieces still come out well formed.
    const char* input = n->inputDirectory != nullptr ? n->inputDirectory : ".";
    const char* output = n->outputDirectory != nullptr ? n->outputDirectory : ".";
    const char* circuit = n->circuitName != nullptr ? n->circuitName : "";
    const char* runId = n->runId;

    std::string results;
    // A given name without '/' is placed in the output directory and one with '/' is used as it
    // is, e.g. "r.txt" with output "out" gives "out/r.txt".
    if (n->resultsPathGiven != 0 && n->resultsFile != nullptr) {
        results = std::strchr(n->resultsFile, '/') == nullptr ? std::string(output) + "/" + n->resultsFile
                                                              : std::string(n->resultsFile);
    } else {
        results = RunName(output, circuit, ".results", runId);
    }
    // Kept apart because the reload name appends ".rld" to it, e.g. "in/m.data.7" gives
    // "in/m.data.7.rld".
    const std::string data = RunName(input, circuit, ".data", runId);

    struct Name {
        char** field;
        std::string text;
    };
    // State, ssf, sim, la, param, data and the full circuit name sit under the input directory,
    // the rest under the output directory; state, ssf, sim, la, jac and the full circuit name
    // never carry the run id.
    const std::vector<Name> built = {
        {&n->resultsFile, results},
        {&n->stateTitlesFile, RunName(input, circuit, ".state", nullptr)},
        {&n->ssfFile, RunName(input, circuit, ".ssf", nullptr)},
        {&n->simFile, RunName(input, circuit, ".sim", nullptr)},
        {&n->laFile, RunName(input, circuit, ".la", nullptr)},
        {&n->fullCircuitName, RunName(input, circuit, "", nullptr)},
        {&n->jacFile, RunName(output, circuit, ".jac", nullptr)},
        {&n->paramFile, RunName(input, circuit, ".param", runId)},
        {&n->dataFile, data},
        {&n->perfFile, RunName(output, circuit, ".vexperf", runId)},
        {&n->eigenFile, RunName(output, circuit, ".eigen", runId)},
        {&n->errFile, RunName(output, circuit, ".err", runId)},
        {&n->reloadDataFile, data + "." + kReloadExtension},
    };

    // All names are made before any is stored, so that a failure leaves the record as it
    // was and frees what it had made.
    std::vector<char*> copies;
    copies.reserve(built.size());
    for (const Name& name : built) {
        char* copy = TryNewString(name.text);
        if (copy == nullptr) {
            for (char* made : copies) VexFree(made);
            SystemExit(1);
            return;
        }
        copies.push_back(copy);
    }
    // Each old string is freed and replaced only after every copy succeeded.
    for (std::size_t k = 0; k < built.size(); ++k) {
        VexFree(*built[k].field);
        *built[k].field = copies[k];
    }
}

// Gives "circuit.data" with no directory and no run id, replacing what BuildFileNames made; a null
// circuit name gives ".data".
void ResetDataFileName() {
    FileNames* names = CurrentNames();
    if (names == nullptr) return;
    Replace(&names->dataFile, std::string(names->circuitName != nullptr ? names->circuitName : "") + ".data");
}

void SetReloadFlag() {
    if (FileNames* names = CurrentNames()) names->reloadFlag = 1;
}

int GetReloadFlag() {
    const FileNames* names = CurrentNames();
    return names != nullptr ? names->reloadFlag : 0;
}

void RemoveReloadFiles() {
    FileNames* names = CurrentNames();
    // Acts only while the reload flag is 1 and clears it at the end, so a second call removes
    // nothing; the results of std::remove are not checked.
    if (names == nullptr || names->reloadFlag != 1) return;
    if (names->reloadDataFile != nullptr) std::remove(names->reloadDataFile);
    // The companion name is circuit.vexgp.[runId.]rld, e.g. "m.vexgp.7.rld", built from the
    // circuit name alone without a directory.
    std::string gp = std::string(names->circuitName != nullptr ? names->circuitName : "") + ".vexgp.";
    if (names->runId != nullptr) gp += std::string(names->runId) + ".";
    gp += kReloadExtension;
    std::remove(gp.c_str());
    names->reloadFlag = 0;
}

int CopyReloadExtension(char** out) {
    // The old *out is freed through Replace; 4 is the byte count of "rld" with its NUL.
    Replace(out, kReloadExtension);
    return 4;
}

const char* GetCircuitName() { return Field(&FileNames::circuitName); }
const char* GetFullCircuitName() { return Field(&FileNames::fullCircuitName); }
const char* GetResultsFileName() { return Field(&FileNames::resultsFile); }
const char* GetStateFileName() { return Field(&FileNames::stateTitlesFile); }
const char* GetErrFileName() { return Field(&FileNames::errFile); }
const char* GetSsfFileName() { return Field(&FileNames::ssfFile); }
const char* GetSimFileName() { return Field(&FileNames::simFile); }
const char* GetLaFileName() { return Field(&FileNames::laFile); }
const char* GetJacFileName() { return Field(&FileNames::jacFile); }
const char* GetParamFileName() { return Field(&FileNames::paramFile); }
const char* GetPerfFileName() { return Field(&FileNames::perfFile); }
const char* GetEigenFileName() { return Field(&FileNames::eigenFile); }
const char* GetRunId() { return Field(&FileNames::runId); }

const char* GetDataFileName() {
    const FileNames* names = CurrentNames();
    if (names == nullptr) return nullptr;
    // With the reload flag set this is the data name plus ".rld", which stays null until
    // BuildFileNames has run.
    return names->reloadFlag == 1 ? names->reloadDataFile : names->dataFile;
}

const char* GetInputDir() {
    // Reads inputDirCopy, which SetInputDir always sets together with inputDirectory.
    const char* dir = Field(&FileNames::inputDirCopy);
    return dir != nullptr ? dir : ".";
}

char* GetRunExtension() {
    const FileNames* names = CurrentNames();
    std::string extension;
    // Run id part first, then the reload part, e.g. run id "7" with reload on gives ".7.rld"; with
    // no system the result is "".
    if (names != nullptr && names->runId != nullptr) extension += std::string(".") + names->runId;
    if (names != nullptr && names->reloadFlag == 1) extension += std::string(".") + kReloadExtension;
    char* copy = TryNewString(extension);
    if (copy == nullptr) AllocFailure("GetRunExtension");
    return copy;
}
