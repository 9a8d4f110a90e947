// Test support: runs the test block through the host library in process.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_block.h"
#include "host/simulation.h"
#include "host/vexsim_main.h"

// Creates a fresh directory under /tmp and removes it with all its contents in the destructor,
// ignoring errors. mkdtemp replaces the XXXXXX in the local array in place, and path copies the
// result. The / operator gives a file path inside the directory as a string.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char name[] = "/tmp/vexhost_test_XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Builds a real row vector parameter. An empty list is shaped 0x0 rather than 1x0. For example,
// {0, 2, 1} gives m = 1 and n = 3.
inline ParamValue Reals(std::vector<double> values) {
    ParamValue value;
    value.m = values.empty() ? 0 : 1;
    value.n = values.size();
    value.reals = std::move(values);
    return value;
}

struct Row {
    double t;
    std::vector<double> y;
    std::vector<double> x;
};

struct BlockRun {
    int status = -1;
    std::string message;
    std::vector<Row> rows;
    std::string console;
    std::vector<std::string> commands;
};

// Major-step observer callback. user must point to the std::vector<Row> being filled. y joins the
// signals of every output port in port order, and x copies the continuous states.
inline void CollectRow(void* user, const SimStruct& S) {
    Row row{S.t, {}, S.contStates};
    for (const SimStructPort& port : S.outputs) row.y.insert(row.y.end(), port.signal.begin(), port.signal.end());
    static_cast<std::vector<Row>*>(user)->push_back(std::move(row));
}

// Loads the test block, runs one simulation and unloads it.
inline BlockRun RunTestBlock(const std::vector<ParamValue>& params, const SimulationSettings& settings,
                             std::FILE* trace = nullptr) {
    // status stays -1 when the library fails to load, which tells that case apart from any status
    // RunSimulation returns.
    BlockRun run;
    std::string error;
    auto library = LoadBlockLibrary(VEX_TEST_BLOCK, &error);
    EXPECT_NE(library, nullptr) << error;
    if (library == nullptr) return run;
    // The trace is set before the block is created, so calls made while the block is created can
    // reach it too.
    library->io.trace = trace;
    auto block = CreateHostBlock(library.get(), "untitled/vextest", params, &error);
    SimulationObserver observer;
    observer.majorStep = CollectRow;
    observer.user = &run.rows;
    run.status = RunSimulation(block.get(), settings, observer, &run.message);
    // console and commands are read only after RunSimulation returns, so they include what the
    // block wrote while terminating.
    run.console = library->io.console;
    run.commands = library->io.commands;
    return run;
}

// vexsim in process, with its arguments after the program name.
inline int Vexsim(std::vector<std::string> args) {
    // argv points into the strings of args. args is held by value for the whole call, so the
    // pointers stay valid, and the list ends with a null pointer as C's argv does.
    args.insert(args.begin(), "vexsim");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return VexsimMain(static_cast<int>(args.size()), argv.data());
}
