#include "model/api/model_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/api/standin_fixture.h"
#include "runtime/params/model_data.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/sim_options.h"
#include "runtime/run/step_settings.h"

namespace {

// Options are set only while set up and read from then on; every entry refuses before it
// changes anything.
TEST_F(StandinTest, RunOptionsAreSetWhileSetUpAndReadLater) {
    // Value-initialised, so every field these tests never set reads as zero.
    SolverOptionsRecord solver{};
    TimeOptionsRecord times{};
    int words[2] = {0, 0};
    // Before VEXSetUp the instance is only instantiated, so both the setter and the getter refuse
    // with -1; a null instance is refused the same way.
    EXPECT_EQ(VEXSetStartTime(s, 3.0), -1);
    EXPECT_EQ(VEXGetTimeOptions(s, &times), -1);
    EXPECT_EQ(VEXSetStartTime(nullptr, 3.0), -1);
    EXPECT_EQ(VEXGetSolverOptions(nullptr, &solver), -1);

    // Only in the set-up status do the setters take values; o points into the instance, so the
    // checks below see each setter's effect directly.
    ASSERT_EQ(VEXSetUp(s, 0), 0);
    const SimOptions* o = s->runOptions;
    EXPECT_EQ(VEXSetStartTime(s, 0.5), 0);
    EXPECT_EQ(VEXSetFinalTime(s, 7.0), 0);
    EXPECT_EQ(VEXSetPrintInterval(s, 0.25), 0);
    // A 1 here asks for results, so resultsOff reads 0.
    EXPECT_EQ(VEXSetResultsOutput(s, 1), 0);
    EXPECT_EQ(o->resultsOff, 0);
    EXPECT_EQ(VEXGetTimeOptions(s, &times), 0);
    EXPECT_EQ(times.start, 0.5);
    EXPECT_EQ(times.final, 7.0);
    EXPECT_EQ(times.printInterval, 0.25);
    EXPECT_EQ(times.flags, 4);  // progress lines, as the model's strings ask

    // Flags 1 and 8 together set bit 1 of runTypeMask, progressMode 2 and timeOption8, so the bits
    // of one word land in separate SimOptions fields.
    times.flags = 1 | 8;
    EXPECT_EQ(VEXSetTimeOptions(s, &times), 0);
    EXPECT_EQ(o->runTypeMask & 1, 1);
    EXPECT_EQ(o->progressMode, 2);
    EXPECT_EQ(o->timeOption8, 1);

    // A fixed-step record: value carries the step size and tail.fixed carries the order and
    // method, and each field must come back unchanged from the get below.
    solver.fixedStep = 1;
    solver.value = 0.02;
    solver.tail.fixed.order = 3;
    solver.tail.fixed.method = 2;
    EXPECT_EQ(VEXSetSolverOptions(s, &solver), 0);
    SolverOptionsRecord back{};
    EXPECT_EQ(VEXGetSolverOptions(s, &back), 0);
    EXPECT_EQ(back.fixedStep, 1);
    EXPECT_EQ(back.value, 0.02);
    EXPECT_EQ(back.tail.fixed.order, 3);
    EXPECT_EQ(back.tail.fixed.method, 2);
    // A null record is a bad argument (-100), a different code from the -1 given for the wrong
    // status.
    EXPECT_EQ(VEXSetSolverOptions(s, nullptr), -100);

    // Bit 16 is no run option bit (-300); setting bit 4 leaves progressMode at 0, where the flags
    // above had made it 2.
    EXPECT_EQ(VEXSetRunOptionBit(s, 16, 1), -300);
    EXPECT_EQ(VEXSetRunOptionBit(s, 4, 1), 0);
    EXPECT_EQ(o->progressMode, 0);
    // Of these solver bits only 2 is taken, and it shows as bit 0x10 of runTypeMask; 1024 and 3
    // both give -300.
    EXPECT_EQ(VEXSetSolverOptionBit(s, 1024, 1), -300);
    EXPECT_EQ(VEXSetSolverOptionBit(s, 3, 1), -300);
    EXPECT_EQ(VEXSetSolverOptionBit(s, 2, 1), 0);
    EXPECT_EQ(o->runTypeMask & 0x10, 0x10);

    // The second word mixes three bits so that a dropped bit would show in the round trip through
    // VEXGetOptionWords.
    words[0] = 3;
    words[1] = 0x1 | 0x20 | 0x200;
    EXPECT_EQ(VEXSetOptionWords(s, words), 0);
    int read[2] = {0, 0};
    EXPECT_EQ(VEXGetOptionWords(s, read), 0);
    EXPECT_EQ(read[0], 3);
    EXPECT_EQ(read[1], words[1]);

    // Running: options can be read, no longer set.
    SetRunType(kRunDynamic);
    // Every setter now returns -1; finalTime still reading 7.0 shows that the refused setter wrote
    // nothing, while the getters still return 0.
    ASSERT_EQ(VEXInitializeForHostSolver(s, 0), 0);
    EXPECT_EQ(VEXSetFinalTime(s, 99.0), -1);
    EXPECT_EQ(VEXSetRunOptionBit(s, 16, 1), -1);
    EXPECT_EQ(VEXSetSolverOptions(s, &solver), -1);
    EXPECT_EQ(o->finalTime, 7.0);
    EXPECT_EQ(VEXGetTimeOptions(s, &times), 0);
    EXPECT_EQ(VEXGetOptionWords(s, read), 0);
    EXPECT_EQ(VEXGetSolverOptions(s, &back), 0);
}

TEST_F(StandinTest, DirectoriesAndNamesAreSetOnlyBeforeTheSetUp) {
    ScratchDir other;
    ASSERT_TRUE(other.ok());
    // Set before VEXSetUp, the output directory and circuit name build the results file name:
    // "models/oven_" under other gives other/oven_.results, so only the name's last path component
    // is used.
    EXPECT_EQ(VEXSetOutputDirectory(s, other.path().c_str()), 0);
    EXPECT_EQ(VEXSetCircuitName(s, "models/oven_", nullptr), 0);
    ASSERT_EQ(VEXSetUp(s, 0), 0);
    EXPECT_EQ(std::string(GetResultsFileName()), other / "oven_.results");
    // After set-up, both setters refuse with -1 and the results file name stays as it was.
    EXPECT_EQ(VEXSetInputDirectory(s, "x"), -1);
    EXPECT_EQ(VEXSetResultsFile(s, "x.results"), -1);
    EXPECT_EQ(std::string(GetResultsFileName()), other / "oven_.results");
}

// Values by directory entry: set while set up they reach the initialisation (the value
// strings keep them); while running only linked entries take values, as dynamic input
// changes.
TEST_F(StandinTest, ValuesByEntryFollowTheirLinksAndTheStatus) {
    ASSERT_EQ(VEXSetUp(s, 0), 0);
    // A threshold and a state's initial value are set in one call; both are held until
    // initialisation takes them.
    const int entries[] = {kStandinTLow, kStandinStateE};
    const double values[] = {18.0, 7.0};
    EXPECT_EQ(VEXSetRealValues(s, 2, entries, values), 0);
    const int ints[] = {kStandinInitFail};
    const int zero[] = {0};
    EXPECT_EQ(VEXSetIntegerValues(s, 1, ints, zero), 0);
    const int texts[] = {kStandinTablePath};
    // A writable array, because the string entry takes char* values.
    char path[] = "$VEX/standin/ambient.data";
    char* pathValue[] = {path};
    EXPECT_EQ(VEXSetStringValues(s, 1, texts, pathValue), 0);
    // Setting values while set up already marks a dynamic input change.
    EXPECT_EQ(IsDynamicInputChange(), 1);

    // A wrong kind or a bad entry ends the list there; what came before it is done.
    const int mixed[] = {kStandinTHigh, kStandinTLow, 99};
    const double mixedValues[] = {22.0, 17.0, 1.0};
    // THigh takes 22 and TLow takes 17 before entry 99 fails with -101, as the reads after
    // initialisation show. The integer call fails on its first entry because that entry is real,
    // and a null entry list gives -100.
    EXPECT_EQ(VEXSetRealValues(s, 3, mixed, mixedValues), -101);
    EXPECT_EQ(VEXSetIntegerValues(s, 1, entries, zero), -101);
    EXPECT_EQ(VEXSetRealValues(s, 1, nullptr, values), -100);

    SetRunType(kRunDynamic);
    // Initialisation takes the latest values: TLow reads 17 from the second call, not 18.
    ASSERT_EQ(VEXInitializeForHostSolver(s, 0), 0);
    double read[3] = {0, 0, 0};
    const int readEntries[] = {kStandinTLow, kStandinTHigh, kStandinStateE};
    EXPECT_EQ(VEXGetRealValues(s, 3, readEntries, read), 0);
    EXPECT_EQ(read[0], 17.0);
    EXPECT_EQ(read[1], 22.0);
    EXPECT_EQ(read[2], 7.0);
    EXPECT_EQ(s->states[1], 7.0);  // the state's initial value
    // realParameters[1] is where TLow's value lands, and realParameters[0] is where the power's
    // lands (see below).
    EXPECT_EQ(s->modelData->realParameters[1], 17.0);
    char* text[1] = {nullptr};
    EXPECT_EQ(VEXGetStringValues(s, 1, texts, text), 0);
    EXPECT_EQ(text[0], s->modelData->textParameters[0]);
    int readInt[1] = {5};
    EXPECT_EQ(VEXGetIntegerValues(s, 1, ints, readInt), 0);
    EXPECT_EQ(readInt[0], 0);
    // Reading real entries as integers is refused with -101, the same code the setter gives.
    EXPECT_EQ(VEXGetIntegerValues(s, 1, entries, readInt), -101);

    // Running: the linked power takes its value, the threshold after it is refused.
    ClearDynamicInputChange();
    const int running[] = {kStandinPower, kStandinTLow};
    const double runningValues[] = {50.0, 16.0};
    // The call returns -1 although the power at index 0 took 50: the list is worked in order and
    // stops at the refused threshold, which keeps its 17.
    EXPECT_EQ(VEXSetRealValues(s, 2, running, runningValues), -1);
    EXPECT_EQ(s->modelData->realParameters[0], 50.0);
    EXPECT_EQ(s->modelData->realParameters[1], 17.0);
    EXPECT_EQ(IsDynamicInputChange(), 1);

    // After VEXTerminate, reads and writes by entry both return -1.
    ASSERT_EQ(VEXTerminate(s), 0);
    EXPECT_EQ(VEXGetRealValues(s, 1, readEntries, read), -1);
    EXPECT_EQ(VEXSetRealValues(s, 1, running, runningValues), -1);
}

TEST_F(StandinTest, GlobalParametersByNameAreDeclaredWhenNew) {
    char stopTime[] = "stop_time";
    char fresh[] = "fresh";
    char missing[] = "missing";
    char label[] = "label";
    char initFail[] = "init_fail";
    char* names[] = {stopTime, fresh};
    const double values[] = {5.0, 1.5};
    EXPECT_EQ(VEXSetRealGlobalParams(s, 2, names, values), -1);  // only while set up
    ASSERT_EQ(VEXSetUp(s, 1), 0);
    // stop_time is one the model declares itself; fresh is unknown to the model and still reads
    // back as 1.5 after initialisation.
    EXPECT_EQ(VEXSetRealGlobalParams(s, 2, names, values), 0);
    char* integers[] = {initFail};
    const int zero[] = {0};
    EXPECT_EQ(VEXSetIntegerGlobalParams(s, 1, integers, zero), 0);
    char value[] = "a note";
    char* texts[] = {label};
    char* textValues[] = {value};
    EXPECT_EQ(VEXSetStringGlobalParams(s, 1, texts, textValues), 0);
    // A real parameter takes no text.
    EXPECT_EQ(VEXSetStringGlobalParams(s, 1, names, textValues), -200);

    SetRunType(kRunDynamic);
    ASSERT_EQ(VEXInitializeForHostSolver(s, 0), 0);
    EXPECT_EQ(VEXSetRealGlobalParams(s, 2, names, values), -1);
    char* lookup[] = {fresh, missing, stopTime};
    double read[3] = {0, -1, -1};
    // The lookup fails with -200 at missing: fresh before it is read, and missing's slot keeps its
    // -1.
    EXPECT_EQ(VEXGetRealGlobalParams(s, 3, lookup, read), -200);
    EXPECT_EQ(read[0], 1.5);
    EXPECT_EQ(read[1], -1.0);
    EXPECT_EQ(VEXGetRealGlobalParams(s, 1, &lookup[2], read), 0);
    EXPECT_EQ(read[0], 5.0);  // kept over the model's own declaration
    char* text[1] = {nullptr};
    EXPECT_EQ(VEXGetStringGlobalParams(s, 1, texts, text), 0);
    EXPECT_STREQ(text[0], "a note");
    // fresh is a real parameter, so reading it as text gives -200; a null name list also gives
    // -200, not the -100 of the entry calls.
    EXPECT_EQ(VEXGetStringGlobalParams(s, 1, lookup, text), -200);
    EXPECT_EQ(VEXGetRealGlobalParams(s, 1, nullptr, read), -200);
}

TEST_F(StandinTest, StopRequestIsTakenUntilTheRunHasEnded) {
    // A stop request right after instantiation is taken: it sets stopRequested and leaves the
    // status as instantiated.
    EXPECT_EQ(VEXRequestStop(s), 0);
    EXPECT_EQ(s->stopRequested, 1);
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusInstantiated});
    ASSERT_EQ(VEXSetUp(s, 0), 0);
    ASSERT_EQ(VEXTerminate(s), 0);
    // Once the run has been terminated, and for a null instance, the request is refused with -1.
    EXPECT_EQ(VEXRequestStop(s), -1);
    EXPECT_EQ(VEXRequestStop(nullptr), -1);
}

TEST_F(StandinTest, RunSetUpsForSteppingHosts) {
    // Refused before set-up, like every other setter.
    EXPECT_EQ(VEXSetUpVariableStepRun(s, 0, 1, 1, 1e-6, 0, 0, 0, 0, 0, 0), -1);
    ASSERT_EQ(VEXSetUp(s, 0), 0);
    const SimOptions* o = s->runOptions;
    // A negative print interval: its size, and no results.
    ASSERT_EQ(VEXSetUpVariableStepRun(s, 1.0, -0.5, 0.2, 1e-6, 1, 2, 1, 1, 0x1 | 0x8 | 0x10 | 0x100, 1), 0);
    EXPECT_EQ(o->startTime, 1.0);
    EXPECT_EQ(o->finalTime, 10.0);
    EXPECT_EQ(o->printInterval, 0.5);
    EXPECT_EQ(o->resultsOff, 1);
    EXPECT_EQ(o->maximumStep, 0.2);
    EXPECT_EQ(o->tolerance, 1e-6);
    EXPECT_EQ(o->errorTestType, 1);
    EXPECT_EQ(o->progressMode, 2);
    EXPECT_EQ(o->timeOption8, 1);
    EXPECT_EQ(o->solverOption1, 1);
    EXPECT_EQ(o->solverOption16, 1);
    EXPECT_EQ(o->runTypeMask & 0x3f, 0x1 | 0x8 | 0x10);
    EXPECT_EQ(o->runTypeMask & 0x100, 0x100);
    // With zero flags and mask 0x4, everything the first call set is cleared, so each call
    // overwrites the options rather than adding to them.
    ASSERT_EQ(VEXSetUpVariableStepRun(s, 0.0, 0.25, 1.0, 1e-4, 0, 0, 0, 0, 0x4, 0), 0);
    EXPECT_EQ(o->resultsOff, 0);
    EXPECT_EQ(o->progressMode, 0);
    EXPECT_EQ(o->runTypeMask & 0x11f, 0x4);
    EXPECT_EQ(o->solverOption1 + o->solverOption16, 0);

    // The second argument lands in runTypeMask's low two bits (3 here, 0 in the next call) next to
    // bit 0x20; order 4 and method 2 come from the fourth and third arguments.
    ASSERT_EQ(VEXSetUpFixedStepRun(s, 0.5, 3, 2, 4, 0.01, 0.1), 0);
    EXPECT_EQ(o->runTypeMask & 0x23, 0x23);
    EXPECT_EQ(o->fixedStep, 0.01);
    EXPECT_EQ(o->fixedStepOrder, 4);
    EXPECT_EQ(o->fixedStepMethod, 2);
    EXPECT_EQ(o->startTime, 0.5);
    EXPECT_EQ(o->printInterval, 0.1);
    EXPECT_EQ(o->resultsOff, 0);
    // A negative print interval here too gives its size and turns results off.
    ASSERT_EQ(VEXSetUpFixedStepRun(s, 0.0, 0, 1, 2, 0.01, -0.2), 0);
    EXPECT_EQ(o->runTypeMask & 0x3, 0);
    EXPECT_EQ(o->printInterval, 0.2);
    EXPECT_EQ(o->resultsOff, 1);

    // Unchecked: the variable-step options with a maximum step limited to the interval.
    ASSERT_EQ(VEXSetVariableStepOptions(s, 0.5, 1.0, 1e-5, 0, 2, 0, 0, kRunDynamic, 1), 1);
    EXPECT_EQ(o->maximumStep, 0.5);
    EXPECT_EQ(o->absoluteTolerance, 1e-5);
    EXPECT_EQ(o->relativeTolerance, 1e-5);
    EXPECT_EQ(s->masterOptions->printInterval, 0.5);
    EXPECT_GT(s->communicationInterval, 0.0);
    EXPECT_EQ(isdynrun(), 1);
    // A run type that is neither dynamic nor stabilizing is refused without escaping.
    const int32_t exitCode = s->exitCode;
    EXPECT_EQ(VEXSetVariableStepOptions(s, 0.5, 1.0, 1e-5, 0, 2, 0, 0, 0, 0), 0);
    EXPECT_EQ(s->exitCode, exitCode);

    ASSERT_EQ(VEXInitializeForHostSolver(s, 0), 0);
    // Once initialised, the fixed-step set-up is refused with -1.
    EXPECT_EQ(VEXSetUpFixedStepRun(s, 0.0, 0, 1, 2, 0.01, 0.1), -1);
}

TEST(ModelAccess, SizesNamesAndTheDirectoryComeFromTheModelsTables) {
    int inputs = 0, outputs = 0, states = 0, fourth = -1;
    EXPECT_EQ(VEXGetSizes(&inputs, &outputs, &states, &fourth), 0);
    EXPECT_EQ(inputs, 1);
    EXPECT_EQ(outputs, 2);
    EXPECT_EQ(states, 2);
    EXPECT_EQ(fourth, 0);
    const char* const* in = nullptr;
    const char* const* out = nullptr;
    EXPECT_EQ(VEXGetPortNames(&in, &out), 0);
    EXPECT_STREQ(in[0], "Q_ext");
    EXPECT_STREQ(out[1], "Q_heat");
    int size = 0;
    EXPECT_EQ(VEXGetDirectorySize(&size), 0);
    EXPECT_EQ(size, kStandinEntryCount);

    // As these entries are used elsewhere in the tests: 0 marks an integer entry, 2 a string entry
    // and 1 a real state.
    int types[3] = {-1, -1, -1};
    const int entries[] = {kStandinInitFail, kStandinTablePath, kStandinStateT};
    EXPECT_EQ(VEXGetValueTypes(3, entries, types), 0);
    EXPECT_EQ(types[0], 0);
    EXPECT_EQ(types[1], 2);
    EXPECT_EQ(types[2], 1);
    // Entry 5 is valid and its type is written; kStandinEntryCount is one past the last entry, so
    // the call stops there with -101 and types[1] keeps -1.
    const int beyond[] = {5, kStandinEntryCount, 0};
    types[1] = -1;
    EXPECT_EQ(VEXGetValueTypes(3, beyond, types), -101);
    EXPECT_EQ(types[0], 1);
    EXPECT_EQ(types[1], -1);
    const int negative[] = {-1};
    EXPECT_EQ(VEXGetValueTypes(1, negative, types), -101);

    int found[2] = {-1, -1};
    int kinds[2] = {-1, -1};
    const int variables[] = {kVarT, kVarHeater};
    // Each variable index maps to the directory entry that carries it and that entry's kind.
    EXPECT_EQ(VEXFindVariables(2, variables, found, kinds), 0);
    EXPECT_EQ(found[0], kStandinStateT);
    EXPECT_EQ(kinds[0], kKindState);
    EXPECT_EQ(found[1], kStandinHeater);
    EXPECT_EQ(kinds[1], kKindConstant);
    // The ambient temperature is computed, no entry carries it; parameters carry none.
    const int unknown[] = {kVarC, kVarTa};
    // C is found as a fixed-variable entry before Ta fails with -101.
    EXPECT_EQ(VEXFindVariables(2, unknown, found, kinds), -101);
    EXPECT_EQ(found[0], kStandinCapacity);
    EXPECT_EQ(kinds[0], kKindFixedVariable);
    const int none[] = {-1};
    EXPECT_EQ(VEXFindVariables(1, none, found, kinds), -101);
}

}  // namespace
