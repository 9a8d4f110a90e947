/*
 * These tests cover how formatted messages reach the output callback and how instance names in
 * them are rewritten to registered aliases. The fixture makes a current system; each test prints
 * through VexPrintf, VexFprintf and related calls, then reads the captured stdout and stderr text.
 * Aliases are added through AddInstanceAlias, which takes both instance numbers by pointer. A name
 * given by %s or written literally before " instance ", followed by a %d or literal number, is
 * rewritten. The second case table lists forms that are left as they are. Aliases chain, are kept
 * once per name and number, and are released by VexcallAtEnd.
 */
#include "runtime/system/message_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"
#include "support/current_system.h"

namespace {

class MessagePath : public CurrentSystemTest {
protected:
    void SetUp() override { MakeCurrent(1, 1, 1, 0); }
    // The numbers are copied into parameters so that their addresses can be passed to
    // AddInstanceAlias.
    static void Alias(const char* alias, int aliasInstance, const char* name, int instance) {
        AddInstanceAlias(alias, &aliasInstance, name, &instance);
    }
};

TEST_F(MessagePath, WithoutCallbackMessagesAreDropped) {
    // With no output callback, the print calls return 0 and nothing is captured.
    SetOutputCallback(nullptr);
    EXPECT_EQ(VexFprintf(stderr, "lost %d\n", 1), 0);
    EXPECT_EQ(VexPrintf("lost\n"), 0);
    EXPECT_EQ(Captured().all, "");
}

TEST_F(MessagePath, StreamsAndResultReachTheCallback) {
    // The result is the count of characters printed: 6 for "out 1\n". VexFprintf to stdout and
    // VEXPrintf land in out, and VexErrorPrintf lands in err.
    EXPECT_EQ(VexPrintf("out %d\n", 1), 6);
    VexErrorPrintf("err %s\n", "x");
    VexFprintf(stdout, "more\n");
    VEXPrintf("again\n");
    EXPECT_EQ(Captured().out, "out 1\nmore\nagain\n");
    EXPECT_EQ(Captured().err, "err x\n");
}

TEST_F(MessagePath, WithoutAliasesTheFormatPointerItselfIsHandedOn) {
    static const char* received = nullptr;
    // The callback must convert to a plain function pointer, so it captures nothing and writes to
    // the static received.
    SetOutputCallback([](std::FILE*, const char* format, va_list) {
        received = format;
        return 0;
    });
    const char* format = "\nWarning in %s instance %d.\n";
    VexFprintf(stderr, format, "THC000", 8);
    // With no alias registered, the callback receives the very pointer that was passed in, not a
    // rewritten copy.
    EXPECT_EQ(received, format);
}

TEST_F(MessagePath, InstanceNamesAreRewrittenToTheirAliases) {
    // THC000 instance 8 is mapped to TC_A instance 2. The cases cover a %s name with a %d number,
    // a literal name, a literal number, and both literal.
    Alias("TC_A", 2, "THC000", 8);
    struct Case {
        const char* format;
        std::string (*print)(const char*);
        std::string expected;
    } cases[] = {
        {"\nWarning in %s instance %d.\n", [](const char* f) { VexFprintf(stderr, f, "THC000", 8); return Captured().err; },
         "\nWarning in TC_A instance 2.\n"},
        {"\nFatal error in %s instance %d.\n%s\n",
         [](const char* f) { VexFprintf(stderr, f, "THC000", 8, "tail"); return Captured().err; },
         "\nFatal error in TC_A instance 2.\ntail\n"},
        {"Problem in THC000 instance %d: %g\n",
         [](const char* f) { VexPrintf(f, 8, 1.5); return Captured().out; }, "Problem in TC_A instance 2: 1.5\n"},
        {"Problem in THC000 instance 8 now\n", [](const char* f) { VexPrintf(f); return Captured().out; },
         "Problem in TC_A instance 2 now\n"},
        {"%s instance %d\n", [](const char* f) { VexPrintf(f, "THC000", 8); return Captured().out; },
         "TC_A instance 2\n"},
        // Instances without an alias print as they are.
        {"\nWarning in %s instance %d.\n", [](const char* f) { VexFprintf(stderr, f, "THC000", 9); return Captured().err; },
         "\nWarning in THC000 instance 9.\n"},
        // A conversion before the name would shift the arguments: left unchanged.
        {"%d: %s instance %d\n", [](const char* f) { VexPrintf(f, 3, "THC000", 8); return Captured().out; },
         "3: THC000 instance 8\n"},
        {"%s instance 8\n", [](const char* f) { VexPrintf(f, "THC000"); return Captured().out; }, "TC_A instance 2\n"},
    };
    for (const Case& c : cases) {
        // Resetting the capture makes each case compare only its own output.
        Captured() = CapturedOutput{};
        EXPECT_EQ(c.print(c.format), c.expected) << c.format;
    }
}

// Formats whose instance name or number the rewriting cannot take from the arguments as
// their conversions give them print as they are, aliases or not: no argument is read as
// another conversion's type, and a name written literally keeps its text.
TEST_F(MessagePath, FormatsTheRewritingCannotFollowPrintUnchanged) {
    // This is the same alias as above, so any case that printed TC_A would show that a rewrite
    // happened where it must not.
    Alias("TC_A", 2, "THC000", 8);
    struct Case {
        const char* format;
        std::string (*print)(const char*);
        std::string expected;
    } cases[] = {
        // A conversion inside the name takes the argument before the number.
        {"Problem in x%s instance %d\n", [](const char* f) { VexPrintf(f, "abc", 7); return Captured().out; },
         "Problem in xabc instance 7\n"},
        {"(%s instance %d)\n", [](const char* f) { VexPrintf(f, "THC000", 8); return Captured().out; },
         "(THC000 instance 8)\n"},
        // The number after the first name is no %d: the %d of a later name is not its.
        {"%s instance %ld, %s instance %d\n",
         [](const char* f) { VexPrintf(f, "THC000", 8L, "Q", 2); return Captured().out; },
         "THC000 instance 8, Q instance 2\n"},
        {"%s instance %s\n", [](const char* f) { VexPrintf(f, "THC000", "eight"); return Captured().out; },
         "THC000 instance eight\n"},
        {"P instance 3 then %s instance %d\n",
         [](const char* f) { VexPrintf(f, "THC000", 8); return Captured().out; },
         "P instance 3 then THC000 instance 8\n"},
        // An escaped percent sign in a literal name prints once.
        {"100%%_tank instance 3\n", [](const char* f) { VexPrintf(f); return Captured().out; },
         "100%_tank instance 3\n"},
    };
    for (const Case& c : cases) {
        Captured() = CapturedOutput{};
        EXPECT_EQ(c.print(c.format), c.expected) << c.format;
    }
}

TEST_F(MessagePath, AliasTextPrintsLiterallyAndLongNamesAreSafe) {
    // The alias text contains conversions, yet it must print as plain text and must not be read as
    // a format. The 300-character name must still match its alias.
    Alias("100%s_%n", 2, "THC000", 8);
    const std::string longName(300, 'Q');
    Alias("SHORT", 1, longName.c_str(), 4);
    VexFprintf(stderr, "\nWarning in %s instance %d.\n", "THC000", 8);
    EXPECT_EQ(Captured().err, "\nWarning in 100%s_%n instance 2.\n");
    Captured() = CapturedOutput{};
    VexFprintf(stderr, "\nWarning in %s instance %d.\n", longName.c_str(), 4);
    EXPECT_EQ(Captured().err, "\nWarning in SHORT instance 1.\n");
}

TEST_F(MessagePath, AliasChainsAreFollowedAndFirstAliasWins) {
    // Q 2 aliases P 1, and R 3 aliases Q 2, so looking up P 1 follows through Q 2 to R 3. The
    // third registration is dropped because P 1 already has an alias, which leaves two.
    Alias("Q", 2, "P", 1);
    Alias("R", 3, "Q", 2);
    Alias("Z", 9, "P", 1);  // P 1 has an alias already
    EXPECT_EQ(GetInstanceAliasCount(), 2);
    char* name = nullptr;
    int number = 0;
    // On success the result is 1, and the name is heap storage that the caller frees. An instance
    // without an alias gives 0.
    ASSERT_EQ(GetInstanceAlias("P", &name, 1, &number), 1);
    EXPECT_STREQ(name, "R");
    EXPECT_EQ(number, 3);
    std::free(name);
    EXPECT_EQ(GetInstanceAlias("P", &name, 2, &number), 0);
    VexPrintf("\nWarning in %s instance %d.\n", "P", 1);
    EXPECT_EQ(Captured().out, "\nWarning in R instance 3.\n");
}

TEST_F(MessagePath, ACycleOfAliasesEnds) {
    // A 1 and B 1 now alias each other. The test only requires the print to finish with some
    // output, so walking the chain must stop on a cycle.
    Alias("B", 1, "A", 1);
    Alias("A", 1, "B", 1);  // B 1 had no alias of its own
    ASSERT_NE(FindInstanceAlias("A", 1), nullptr);
    VexPrintf("in %s instance %d\n", "A", 1);
    EXPECT_FALSE(Captured().out.empty());
}

TEST_F(MessagePath, AliasesAreReleasedAtTheEndOfTheRun) {
    Alias("TC_A", 2, "THC000", 8);
    // Ending the run releases every alias, so both the count and the lookup come back empty.
    VexcallAtEnd(0);
    EXPECT_EQ(GetInstanceAliasCount(), 0);
    EXPECT_EQ(FindInstanceAlias("THC000", 8), nullptr);
}

}  // namespace
