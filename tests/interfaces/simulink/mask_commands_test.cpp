// The MATLAB commands the block issues, evaluated by octave with stubs of the diagram's
// functions: each stub must receive the block's exact path and texts, also for a path
// with a quote and a line break.
#include <cstdio>
#include <cstdlib>

#include "block_test_support.h"
#include "support/scratch_dir.h"

namespace {

std::string RunCommand(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
        pclose(pipe);
    }
    return output;
}

// Stubs of the diagram's functions, each in a file of its own; each call is recorded as
// its name and arguments. A mask's disp draws on the block's icon, not MATLAB's disp
// (which octave keeps before any file of that name): its stub has a name of its own.
const struct Stub {
    const char* file;
    const char* text;
} kStubs[] = {
    {"vex_record.m",
     "function vex_record(varargin)\n  global vex_calls;\n  vex_calls{end + 1} = varargin;\nend\n"},
    {"set_param.m",
     "function set_param(path, name, value)\n  vex_record('set_param', path, name, value);\n"
     "  if strcmp(name, 'MaskDisplay')\n    eval(strrep(value, 'disp(', 'vex_mask_disp('));\n  end\nend\n"},
    {"port_label.m",
     "function port_label(kind, number, label)\n"
     "  vex_record('port_label', kind, sprintf('%d', number), label);\nend\n"},
    {"vex_mask_disp.m", "function vex_mask_disp(text)\n  vex_record('disp', text);\nend\n"},
};

// Writes the calls with fields ended by 0x1f and calls by 0x1e.
const char kWriter[] = R"(
f = fopen('calls.bin', 'w');
for i = 1:numel(vex_calls)
  call = vex_calls{i};
  for j = 1:numel(call)
    fwrite(f, call{j}, 'uint8');
    fwrite(f, 31, 'uint8');
  end
  fwrite(f, 30, 'uint8');
end
fclose(f);
)";

std::vector<std::vector<std::string>> Calls(const std::string& bytes) {
    std::vector<std::vector<std::string>> calls;
    std::vector<std::string> call;
    std::string field;
    for (char c : bytes) {
        if (c == '\x1f') {
            call.push_back(field);
            field.clear();
        } else if (c == '\x1e') {
            calls.push_back(call);
            call.clear();
        } else {
            field += c;
        }
    }
    return calls;
}

TEST(MaskCommands, OctaveEvaluatesEachCommandWithTheExactPathAndTexts) {
    if (RunCommand("command -v octave-cli").empty()) GTEST_SKIP() << "octave-cli is not installed (package octave)";
    for (const std::string& path : {std::string("untitled/vexdemo"), std::string("pack model/it's a\nblock 'x'")}) {
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        ASSERT_EQ(Vexsim({"--tfinal", "0.5", "--block-path", path, "--out", dir / "out", VEXDEMO_BLOCK}), 0);
        const std::string commands = ReadText(dir / "out/commands.m");
        ASSERT_EQ(Lines(commands).size(), 3u) << commands;
        for (const Stub& stub : kStubs) std::ofstream(dir / stub.file, std::ios::binary) << stub.text;
        {
            std::ofstream script(dir / "check.m", std::ios::binary);
            script << "global vex_calls;\nvex_calls = {};\ntry\n"
                   << commands << "catch err\n  printf('failed: %s\\n', err.message);\nend\n" << kWriter;
        }
        const std::string output =
            RunCommand("cd '" + dir.path() + "' && octave-cli --norc --quiet --no-history check.m 2>&1");
        EXPECT_EQ(output.find("failed"), std::string::npos) << output;

        const std::vector<std::vector<std::string>> expected = {
            {"set_param", path, "InitFcn", "clear vexdemo"},
            {"set_param", path, "StopFcn", "clear vexdemo"},
            {"set_param", path, "MaskDisplay",
             "port_label('output',1,'T');port_label('output',2,'Q_heat');port_label('input',1,'Q_ext');"
             "disp('Quorin Vexlab:\\n vexdemo')"},
            {"port_label", "output", "1", "T"},
            {"port_label", "output", "2", "Q_heat"},
            {"port_label", "input", "1", "Q_ext"},
            {"disp", "Quorin Vexlab:\\n vexdemo"},
        };
        EXPECT_EQ(Calls(ReadText(dir / "calls.bin")), expected) << output;
    }
}

}  // namespace
