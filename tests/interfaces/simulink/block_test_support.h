// Test support: the test deliverable (the block with the stand-in model) loaded as MATLAB
// loads it, or linked into the test program, and driven through the host library.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_block.h"
#include "host/param_literal.h"
#include "host/simulation.h"
#include "host/vexsim_main.h"
#include "platform/matlab/mex_functions.h"

inline ParamValue Literal(const std::string& text) {
    ParamValue value;
    std::string error;
    EXPECT_TRUE(ParseParamLiteral(text, &value, &error)) << text << ": " << error;
    return value;
}

inline std::vector<ParamValue> Literals(const std::vector<std::string>& texts) {
    std::vector<ParamValue> values;
    for (const std::string& text : texts) values.push_back(Literal(text));
    return values;
}

struct DemoBlock {
    std::unique_ptr<BlockLibrary> library;
    std::unique_ptr<HostBlock> block;
    SimStruct& S() { return block->sim; }
    const std::string& Console() { return library->io.console; }
};

// A block of the loaded deliverable (library given: another block of the same file).
inline DemoBlock LoadDemo(const std::vector<std::string>& params = {}, const std::string& path = "untitled/vexdemo") {
    DemoBlock demo;
    std::string error;
    demo.library = LoadBlockLibrary(VEXDEMO_BLOCK, &error);
    EXPECT_NE(demo.library, nullptr) << error;
    if (demo.library == nullptr) return demo;
    demo.block = CreateHostBlock(demo.library.get(), path, Literals(params), &error);
    EXPECT_NE(demo.block, nullptr) << error;
    return demo;
}

// The block linked into this program, with its runtime: allocation failures can be
// injected into its calls.
inline DemoBlock LinkDemo(const std::vector<std::string>& params = {}) {
    DemoBlock demo;
    std::string error;
    demo.library = LinkedBlockLibrary("vexdemo", mexFunction, mexfilerequiredapiversion, &error);
    EXPECT_NE(demo.library, nullptr) << error;
    if (demo.library == nullptr) return demo;
    demo.block = CreateHostBlock(demo.library.get(), "untitled/vexdemo", Literals(params), &error);
    EXPECT_NE(demo.block, nullptr) << error;
    return demo;
}

// Sizes, work vectors and sample times, as a simulation with these settings starts.
inline void StartBlock(HostBlock* block, const SimulationSettings& settings = {}) {
    PrepareSimulation(block, settings);
    ASSERT_TRUE(CallBlock(block, kMethodInitializeSizes)) << block->errorText;
    ASSERT_TRUE(SimStructAllocate(&block->sim));
    ASSERT_TRUE(CallBlock(block, kMethodInitializeSampleTimes)) << block->errorText;
}

// vexsim in process, with its arguments after the program name.
inline int Vexsim(std::vector<std::string> args) {
    args.insert(args.begin(), "vexsim");
    args.insert(args.end() - 1, "--no-progress");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return VexsimMain(static_cast<int>(args.size()), argv.data());
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Rows of a CSV file of numbers after its header.
inline std::vector<std::vector<double>> ReadCsvRows(const std::string& path) {
    std::vector<std::vector<double>> rows;
    const std::vector<std::string> lines = Lines(ReadText(path));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<double> row;
        std::istringstream in(lines[i]);
        for (std::string cell; std::getline(in, cell, ',');) row.push_back(std::stod(cell));
        rows.push_back(row);
    }
    return rows;
}

// Occurrences of a text.
inline int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// What the block reports for an orderly and for a failed ending, and for its fatal errors.
inline std::string EarlyEnd() { return "Quorin Vexlab mexfunction vexdemo terminated normally (but early)"; }
inline std::string AbnormalExit() { return "Quorin Vexlab mexfunction vexdemo did an abnormal exit!"; }
inline std::string FatalError(const std::string& text) {
    return "In Quorin Vexlab mexfunction: vexdemo, Quorin Vexlab fatal error\n" + text + ", EXIT\n";
}

constexpr const char* kTerminatedLine = "Quorin Vexlab model: simulation terminated.\n";
