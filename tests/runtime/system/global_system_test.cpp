// The system record's own services: the fatal stop through the model's stop and error
// callbacks, the changed test on variables, and the state titles read for messages.
#include "runtime/system/global_system.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "runtime/construction/system_construction.h"
#include "runtime/run/file_names.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "support/capture.h"

namespace {

// VexGuard runs the body with a stop point armed. SystemExit stores its code in exitCode and
// unwinds to the guard, so the line setting after never runs. A nonzero code and a zero code are
// both tried, and exitCode is preset to 77 so the stored code shows. After each stop, jumpArmed
// must be back at 0.
TEST(FatalStop, GuardReturnsMinus2WithTheExitCodeAndSkipsTheRest) {
    CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(s);
    for (int code : {1, 0}) {
        bool after = false;
        s->exitCode = 77;
        const int result = VexGuard(s, [&] {
            SystemExit(code);
            after = true;
        });
        EXPECT_EQ(result, kGuardStopped);
        EXPECT_EQ(s->exitCode, code);
        EXPECT_FALSE(after);
        EXPECT_EQ(s->jumpArmed, 0);
    }
    // A body that returns normally gives 0, so the guard still works after the earlier stops.
    EXPECT_EQ(VexGuard(s, [] {}), 0);
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(s);
}

// A model's stop callback records the code and unwinds, as the generated model's does.
void RecordingStop(GlobalSystem* system, int code) {
    // The test expects exitCode 1 after a stop with code 1, so the value of 10 written here is
    // replaced on the way out through VexUnwind.
    system->exitCode = code * 10;
    VexUnwind(system, code);
}

TEST(FatalStop, StopsGoThroughTheStopCallbackAndErrorCallback) {
    auto& captured = CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(s);
    s->stopCallback = RecordingStop;
    int code = 1;
    // SystemExit_ takes its code by pointer, and with a stop callback installed the stop goes
    // through RecordingStop.
    EXPECT_EQ(VexGuard(s, [&] { SystemExit_(&code); }), kGuardStopped);
    EXPECT_EQ(s->exitCode, 1);

    // Without an error callback, the text goes to stderr with a newline and the run stops. A null
    // text prints nothing but still stops.
    EXPECT_EQ(VexGuard(s, [] { SystemError("broken model"); }), kGuardStopped);
    EXPECT_EQ(captured.err, "broken model\n");
    captured.err.clear();
    EXPECT_EQ(VexGuard(s, [] { SystemError(nullptr); }), kGuardStopped);
    EXPECT_EQ(captured.err, "");

    static std::string handed;
    // The lambda has no captures, so it converts to the callback's function pointer; that is why
    // handed is static. Once this callback is set, SystemError hands it the text and the guard
    // returns 0, with no stop.
    s->errorCallback = [](GlobalSystem*, const char* text) { handed = text; };
    EXPECT_EQ(VexGuard(s, [] { SystemError("to the callback"); }), 0);
    EXPECT_EQ(handed, "to the callback");

    // An allocation failure prints a message naming the record and then stops.
    EXPECT_EQ(VexGuard(s, [] { AllocFailure("SomeRecord"); }), kGuardStopped);
    EXPECT_EQ(captured.err, "\n\nCould not allocate storage in SomeRecord\nTerminating program\n");
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(s);
}

// The cases: one unit in the last place above 1.0 counts as unchanged, but eight units count as
// changed. NaN on either side counts as changed, 0.0 and -0.0 count as equal, and DBL_MIN against
// zero counts as changed.
TEST(GlobalSystem, ChangedTestIgnoresDifferencesLostInTheOldValue) {
    struct Case {
        double a, b;
        int changed;
    } cases[] = {
        {1.0, 1.0, 0},
        {1.0 + std::ldexp(1.0, -52), 1.0, 0},
        {1.0 + std::ldexp(1.0, -49), 1.0, 1},
        {2.0, 1.0, 1},
        {NAN, 1.0, 1},
        {1.0, NAN, 1},
        {0.0, -0.0, 0},
        {DBL_MIN, 0.0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ValueChanged(c.a, c.b), c.changed) << c.a << " vs " << c.b;

    CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(1, 3, 1, 0);
    SetVariable(s, 2, 5.0);
    // The variables differ from their saved copy once one is set. SaveVariables makes them equal
    // again.
    EXPECT_EQ(VariablesChanged(s), 1);
    SaveVariables(s);
    EXPECT_EQ(VariablesChanged(s), 0);
    // A one-step move above 5.0 is not reported, matching ValueChanged.
    SetVariable(s, 2, std::nextafter(5.0, 6.0));
    EXPECT_EQ(VariablesChanged(s), 0);
    // A stored NaN is reported as changed and is kept as NaN.
    SetVariable(s, 1, NAN);
    EXPECT_EQ(VariablesChanged(s), 1);
    EXPECT_TRUE(std::isnan(GetVariable(s, 1)));
    FreeStandaloneSystem(s);
}

TEST(GlobalSystem, PrintStateTitleReadsTheTitlesFileLine) {
    auto& captured = CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(3, 3, 3, 0);
    SetGlobalSystem(s);
    captured.out.clear();
    // The file has three titles: the second is 3000 characters long, and the third has no final
    // newline.
    const std::string path = testing::TempDir() + "titles.state";
    {
        std::ofstream file(path);
        file << "first\n" << std::string(3000, 'x') << "\nthird";
    }
    // The titles file name lives on the file-names record, in storage from VexMalloc.
    s->fileNames->stateTitlesFile = static_cast<char*>(VexMalloc(path.size() + 1));
    std::snprintf(s->fileNames->stateTitlesFile, path.size() + 1, "%s", path.c_str());
    // Each title prints with a leading space. A line that ended in a newline keeps it, giving a
    // blank line after it, while the last line gets one newline only.
    PrintStateTitle(stdout, 1);
    EXPECT_EQ(captured.out, " first\n\n");
    captured.out.clear();
    PrintStateTitle(stdout, 2);
    EXPECT_EQ(captured.out, " " + std::string(3000, 'x') + "\n\n");
    captured.out.clear();
    PrintStateTitle(stdout, 3);
    EXPECT_EQ(captured.out, " third\n");
    // State 4 lies outside 1 to 3, so the call is refused with a message on stderr.
    PrintStateTitle(stdout, 4);
    EXPECT_EQ(captured.err, "Call to PrintStateTitle ignored.\nState number 4 should be in the range 1 to 3\n");
    captured.err.clear();
    // Once the file is removed, the next call reports that it cannot open it.
    std::remove(path.c_str());
    PrintStateTitle(stdout, 1);
    EXPECT_EQ(captured.err, "Can't open file " + path + "\n");
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(s);
}

}  // namespace
