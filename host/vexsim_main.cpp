/*
 * Turns a command line into one simulation run. ParseOptions fills an Options record; VexsimMain
 * then checks the settings, reads an optional input table, opens the output and trace files, loads
 * the block's library, creates the block and runs the simulation with WriteRow as the major-step
 * observer. WriteRow writes CSV rows and progress through the shared OutputWriter, and Files
 * closes whatever was opened when VexsimMain returns. The exit status is the run's
 * SimulationStatus, with 2 also for argument, file and library problems and for a failed
 * outputs.csv write after an otherwise finished run.
 */
#include "host/vexsim_main.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_block.h"
#include "host/input_csv.h"
#include "host/param_literal.h"
#include "host/simulation.h"

namespace {

// Printed on standard output for --help or -h.
const char kUsage[] =
    "Usage: vexsim [options] BLOCK.mexa64\n"
    "Runs one simulation of an S-function block, playing the simulation's part.\n"
    "\n"
    "Block:\n"
    "  --param LITERAL      a dialog parameter, once per parameter in order, as a MATLAB\n"
    "                       literal: 0.5, [1 0.5], [1;2], 'it''s', ['ab';'cd'],\n"
    "                       char('a','bcd'), []\n"
    "  --block-path PATH    the block's path in the model (default untitled/ and the\n"
    "                       block's name)\n"
    "Run:\n"
    "  --tstart T           start time (default 0)\n"
    "  --tfinal T           final time, finite (default 10)\n"
    "  --solver NAME        ode45 (default; variable step, zero crossings located) or the\n"
    "                       fixed-step ode1, ode2, ode3, ode4, ode5, ode8\n"
    "  --step H             fixed step, or ode45's first step (default (tfinal-tstart)/50\n"
    "                       for fixed-step solvers, chosen by ode45 itself)\n"
    "  --max-step H         ode45's largest step (default (tfinal-tstart)/50)\n"
    "  --reltol R           ode45's relative tolerance (default 1e-3)\n"
    "  --abstol A           ode45's absolute tolerance (default 1e-6)\n"
    "Inputs (every input port holds 0 unless given):\n"
    "  --input PORT=VALUE   a constant input; PORT is its number from 1 or its label\n"
    "  --inputs FILE.csv    a header line, then rows of time and one value per input\n"
    "                       port; each row holds until the next, row times are step points\n"
    "Outputs:\n"
    "  --out DIR            writes DIR/outputs.csv (time and outputs at every major step,\n"
    "                       each output headed by its port's label in the block's mask,\n"
    "                       else y1, y2, ...), DIR/console.txt (the text the block\n"
    "                       printed), DIR/commands.m (the MATLAB commands it issued, one\n"
    "                       a line) and, when the block ends the run with an error,\n"
    "                       DIR/error.txt; without it the block's text goes to standard\n"
    "                       output\n"
    "  --states             outputs.csv also holds the continuous states (x1, x2, ...)\n"
    "  --trace FILE         writes every callback with its time, major or minor step,\n"
    "                       zero-crossing values, resets and the text printed\n"
    "  --progress           shows the simulation time on standard error (default at a\n"
    "                       terminal); --no-progress hides it\n"
    "  --help               shows this text\n"
    "\n"
    "Exit status: 0 done, 1 the block ended the run with an error, 2 bad arguments, input\n"
    "file or library, 3 the solver failed.\n";

// What the command line asked for. settings.inputTable stays null here; VexsimMain points it at
// its own table once the --inputs file is parsed.
struct Options {
    std::vector<ParamValue> params;
    SimulationSettings settings;
    std::string inputsFile;
    std::string blockPath;
    std::string outDir;
    std::string traceFile;
    std::string block;
    bool states = false;
    // --progress sets 1 and --no-progress sets 0, and the last one given wins; -1 is resolved in
    // VexsimMain by asking whether standard error is a terminal.
    int progress = -1;  // -1: at a terminal
    bool help = false;
};

// Always returns 2, so callers can return its result directly as the exit code.
int BadArguments(const std::string& text) {
    std::fprintf(stderr, "vexsim: %s\nTry 'vexsim --help'.\n", text.c_str());
    return 2;
}

// Adds the option's name and the rejected text to the message when ParseRealNumber refuses the
// text.
bool ParseReal(const std::string& option, const std::string& text, double* value, std::string* error) {
    if (!ParseRealNumber(text, value)) {
        *error = option + ": '" + text + "' is not a number";
        return false;
    }
    return true;
}

// 0 when parsed; an exit code otherwise.
int ParseOptions(int argc, char** argv, Options* options) {
    // argv[0], the program's name, is skipped.
    std::vector<std::string> args(argv + 1, argv + argc);
    bool endOfOptions = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // Positional words: "-h" always means help, even after "--"; any other word starting with
        // '-' and longer than one character is refused before "--"; the rest name the block, and
        // only once. A lone "-" is taken as a block.
        if (endOfOptions || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            if (arg == "-h") {
                options->help = true;
                continue;
            }
            if (!endOfOptions && arg.size() > 1 && arg[0] == '-')
                return BadArguments("unknown option '" + arg + "'");
            if (!options->block.empty()) return BadArguments("more than one block: '" + options->block + "' and '" + arg + "'");
            options->block = arg;
            continue;
        }
        // Everything after "--" is positional, so a block whose name starts with '-' can still be
        // given.
        if (arg == "--") {
            endOfOptions = true;
            continue;
        }
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        // "--name=value" splits at the first '='; "--solver=" thus carries an empty value, and
        // hasValue stops the next argument being taken instead.
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        // Shared by the value-less flags: "--states=1" is refused rather than ignored.
        auto flag = [&](bool* target) {
            if (hasValue) return BadArguments(name + " takes no value");
            *target = true;
            return 0;
        };
        if (name == "--help") {
            if (int code = flag(&options->help)) return code;
            continue;
        }
        if (name == "--states") {
            if (int code = flag(&options->states)) return code;
            continue;
        }
        if (name == "--progress" || name == "--no-progress") {
            if (hasValue) return BadArguments(name + " takes no value");
            options->progress = name == "--progress" ? 1 : 0;
            continue;
        }
        // Options that need a value; every other "--" name is refused here.
        static const char* const valued[] = {"--param",  "--tstart", "--tfinal", "--solver",     "--step",
                                             "--max-step", "--reltol", "--abstol", "--input",     "--inputs",
                                             "--block-path", "--out",  "--trace"};
        bool known = false;
        for (const char* option : valued) known = known || name == option;
        if (!known) return BadArguments("unknown option '" + name + "'");
        // The next argument is taken verbatim, even one starting with "--": "--out --states" makes
        // "--states" the output directory.
        if (!hasValue) {
            if (i + 1 >= args.size()) return BadArguments(name + " needs a value");
            value = args[++i];
        }
        std::string error;
        SimulationSettings& s = options->settings;
        // Parameters keep their command-line order; the error message numbers them from 1, as the
        // usage text counts them.
        if (name == "--param") {
            ParamValue param;
            if (!ParseParamLiteral(value, &param, &error))
                return BadArguments("--param " + std::to_string(options->params.size() + 1) + " (" + value + "): " + error);
            options->params.push_back(std::move(param));
        } else if (name == "--tstart") {
            if (!ParseReal(name, value, &s.tStart, &error)) return BadArguments(error);
        } else if (name == "--tfinal") {
            if (!ParseReal(name, value, &s.tFinal, &error)) return BadArguments(error);
        } else if (name == "--solver") {
            // The name is not judged here; CheckSimulationSettings in VexsimMain rejects settings
            // no run can use.
            s.solver = value;
        } else if (name == "--step") {
            if (!ParseReal(name, value, &s.step, &error)) return BadArguments(error);
            // Written as !(x > 0) so that NaN is refused along with zero and negative steps.
            if (!(s.step > 0.0)) return BadArguments("--step must be positive");
        } else if (name == "--max-step") {
            if (!ParseReal(name, value, &s.maxStep, &error)) return BadArguments(error);
            if (!(s.maxStep > 0.0)) return BadArguments("--max-step must be positive");
        } else if (name == "--reltol") {
            // The tolerances are not range-checked here.
            if (!ParseReal(name, value, &s.relTol, &error)) return BadArguments(error);
        } else if (name == "--abstol") {
            if (!ParseReal(name, value, &s.absTol, &error)) return BadArguments(error);
        } else if (name == "--input") {
            // The value is split at its first '=', so "--input=u=1" gives port "u" and value 1; an
            // empty port name is refused, and whether the port exists is left to the run.
            const std::size_t eq = value.find('=');
            InputAssignment input;
            if (eq == std::string::npos || eq == 0)
                return BadArguments("--input '" + value + "': write PORT=VALUE");
            input.port = value.substr(0, eq);
            if (!ParseRealNumber(value.substr(eq + 1), &input.value))
                return BadArguments("--input '" + value + "': '" + value.substr(eq + 1) + "' is not a number");
            s.inputs.push_back(input);
        } else if (name == "--inputs") {
            // A repeated --inputs, --block-path, --out or --trace keeps the last value given.
            options->inputsFile = value;
        } else if (name == "--block-path") {
            options->blockPath = value;
        } else if (name == "--out") {
            options->outDir = value;
        } else if (name == "--trace") {
            options->traceFile = value;
        }
    }
    // Reached with help possibly set; VexsimMain acts on help before any other check.
    return 0;
}

// State carried between WriteRow calls through the observer's user pointer; it lives in VexsimMain
// for the whole run.
struct OutputWriter {
    std::FILE* file = nullptr;
    bool states = false;
    // The commands the block issued: its mask labels the output columns.
    const std::vector<std::string>* commands = nullptr;
    // The header waits for the first row because the column names come from mask commands the
    // block issues during the run.
    bool headerWritten = false;
    // Progress on standard error.
    bool progress = false;
    double tStart = 0.0;
    double tFinal = 0.0;
    // Time of the last progress line, for the throttle in WriteRow.
    std::chrono::steady_clock::time_point lastShown{};
    bool shown = false;
    // Read by VexsimMain after the run; a failed write does not stop the simulation.
    bool writeFailed = false;
};

// Each row holds the time, every element of every output port in port order, then the continuous
// states when asked; %.17g prints enough digits for each double to read back to the same value.
void WriteRow(void* user, const SimStruct& S) {
    auto* out = static_cast<OutputWriter*>(user);
    if (out->file != nullptr) {
        if (!out->headerWritten) {
            // The block sets up its mask with the initial conditions, before the first row.
            std::fputs(OutputsCsvHeader(*out->commands, S, out->states).c_str(), out->file);
            std::fputc('\n', out->file);
            out->headerWritten = true;
        }
        std::fprintf(out->file, "%.17g", S.t);
        for (const SimStructPort& port : S.outputs)
            for (double y : port.signal) std::fprintf(out->file, ",%.17g", y);
        if (out->states)
            for (double x : S.contStates) std::fprintf(out->file, ",%.17g", x);
        // Only the row's closing line break is checked; a failure there marks the whole file as
        // failed.
        if (std::fputc('\n', out->file) == EOF) out->writeFailed = true;
    }
    if (out->progress) {
        const auto now = std::chrono::steady_clock::now();
        // At most one progress line per 200 ms, but the first call and any point at or after the
        // final time are always shown. With tStart 0 and tFinal 10, t = 2.5 shows 25.0%; an empty
        // or reversed span shows 100%.
        if (!out->shown || now - out->lastShown > std::chrono::milliseconds(200) || S.t >= out->tFinal) {
            const double span = out->tFinal - out->tStart;
            const double percent = span > 0.0 ? 100.0 * (S.t - out->tStart) / span : 100.0;
            // The carriage return makes each line overwrite the last; VexsimMain ends the line
            // after the run.
            std::fprintf(stderr, "\rvexsim: t = %-14.6g %5.1f%%", S.t, percent);
            std::fflush(stderr);
            out->lastShown = now;
            out->shown = true;
        }
    }
}

// Opened in "wb", so an existing file is truncated; on failure the reason from errno is printed
// and null returned.
std::FILE* OpenOutput(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::fprintf(stderr, "vexsim: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return file;
}

// Reads the whole file as bytes; false when it cannot be opened or the read goes bad.
bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    *text = buffer.str();
    return true;
}

// Closes each file still open when VexsimMain returns, early returns included; the block and
// library, declared later, are destroyed before it.
struct Files {
    std::FILE* outputs = nullptr;
    std::FILE* console = nullptr;
    std::FILE* commands = nullptr;
    std::FILE* trace = nullptr;
    ~Files() {
        for (std::FILE* file : {outputs, console, commands, trace})
            if (file != nullptr) std::fclose(file);
    }
};

}  // namespace

int VexsimMain(int argc, char** argv) {
    Options options;
    if (int code = ParseOptions(argc, argv, &options)) return code;
    // Help is answered before the block or settings are checked, so "vexsim --help" needs no
    // block.
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.block.empty()) return BadArguments("no block given");
    std::string problem;
    // The settings are judged before any file is read or written.
    if (!CheckSimulationSettings(options.settings, &problem)) return BadArguments(problem);
    // --input and --inputs are exclusive; the file must carry the constant columns itself.
    if (!options.inputsFile.empty() && !options.settings.inputs.empty())
        return BadArguments("--input and --inputs together; give the constants as columns of the file");

    // Declared in VexsimMain's scope so the inputTable pointer stays valid through RunSimulation.
    InputTable table;
    if (!options.inputsFile.empty()) {
        std::string text;
        if (!ReadFile(options.inputsFile, &text)) {
            std::fprintf(stderr, "vexsim: cannot read %s\n", options.inputsFile.c_str());
            return 2;
        }
        if (!ParseInputCsv(text, &table, &problem)) {
            std::fprintf(stderr, "vexsim: %s: %s\n", options.inputsFile.c_str(), problem.c_str());
            return 2;
        }
        options.settings.inputTable = &table;
    }

    Files files;
    if (!options.outDir.empty()) {
        // Only the last path component is made; an existing path is accepted, and if it is not a
        // directory the opens below fail.
        if (mkdir(options.outDir.c_str(), 0777) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "vexsim: cannot make %s: %s\n", options.outDir.c_str(), std::strerror(errno));
            return 2;
        }
        const std::string errorPath = options.outDir + "/error.txt";
        // An error.txt left by an earlier run is removed, so after this run the file exists only
        // if the block ended it; a failed removal is ignored.
        std::remove(errorPath.c_str());
        files.outputs = OpenOutput(options.outDir + "/outputs.csv");
        files.console = OpenOutput(options.outDir + "/console.txt");
        files.commands = OpenOutput(options.outDir + "/commands.m");
        // Any file that did open is closed by Files on this return.
        if (files.outputs == nullptr || files.console == nullptr || files.commands == nullptr) return 2;
    }
    if (!options.traceFile.empty()) {
        files.trace = OpenOutput(options.traceFile);
        if (files.trace == nullptr) return 2;
    }

    std::string error;
    // Loaded after the files are open so its console, commands and trace streams can be pointed at
    // them before the block runs.
    std::unique_ptr<BlockLibrary> library = LoadBlockLibrary(options.block, &error);
    if (library == nullptr) {
        std::fprintf(stderr, "vexsim: %s: %s\n", options.block.c_str(), error.c_str());
        return 2;
    }
    library->io.consoleFile = files.console;
    library->io.commandsFile = files.commands;
    // Without --out the block's text goes to standard output instead.
    library->io.echoConsole = options.outDir.empty();
    library->io.trace = files.trace;

    // Default path: "untitled/" followed by the block's name from its library.
    const std::string path = options.blockPath.empty() ? "untitled/" + library->mex.name : options.blockPath;
    std::unique_ptr<HostBlock> block = CreateHostBlock(library.get(), path, options.params, &error);
    if (block == nullptr) {
        std::fprintf(stderr, "vexsim: %s\n", error.c_str());
        return 2;
    }

    OutputWriter writer;
    writer.file = files.outputs;
    writer.states = options.states;
    // Points into the library's command list, which fills while the block runs; the library
    // outlives RunSimulation, so the pointer stays valid for every row.
    writer.commands = &library->io.commands;
    // -1 shows progress only when standard error is a terminal.
    writer.progress = options.progress == 1 || (options.progress == -1 && isatty(STDERR_FILENO));
    writer.tStart = options.settings.tStart;
    writer.tFinal = options.settings.tFinal;
    SimulationObserver observer;
    observer.majorStep = WriteRow;
    observer.user = &writer;

    std::string message;
    int status = RunSimulation(block.get(), options.settings, observer, &message);
    // Ends the progress line left open by the carriage returns.
    if (writer.shown) std::fputc('\n', stderr);

    // Only a block error writes error.txt, holding exactly the block's message with no line break
    // added.
    switch (status) {
        case kSimulationDone: break;
        case kSimulationBlockError:
            std::fprintf(stderr, "vexsim: the block ended the run: %s\n", message.c_str());
            if (!options.outDir.empty()) {
                if (std::FILE* file = OpenOutput(options.outDir + "/error.txt")) {
                    std::fwrite(message.data(), 1, message.size(), file);
                    std::fclose(file);
                }
            }
            break;
        case kSimulationBadInput: std::fprintf(stderr, "vexsim: %s\n", message.c_str()); break;
        // kSimulationSolverFailed and any other status print the run's message.
        default: std::fprintf(stderr, "vexsim: %s\n", message.c_str()); break;
    }
    // Block first, since it was created from this library; both go while Files still holds the
    // output files open.
    block.reset();
    library.reset();
    // A failed outputs.csv write turns a finished run into status 2 but leaves any other failure's
    // status as it is.
    if (writer.writeFailed) {
        std::fprintf(stderr, "vexsim: writing %s/outputs.csv failed\n", options.outDir.c_str());
        if (status == kSimulationDone) status = 2;
    }
    return status;
}
