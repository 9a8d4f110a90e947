/*
 * Tests setactivity, which keys each element by submodel, element name and instance. At each call
 * it adds the time integral of the absolute power since the element's previous call to the
 * element's output variable. A handle cell holding 0 marks a first call. That call registers the
 * element, writes its 1-based position into the handle, and writes 0 to the output, or keeps the
 * output in a continuation run. Later calls integrate with the trapezoid rule, splitting the
 * interval where the power changes sign. The tests also cover the index list, the read and reset
 * services, fatal stops on bad input or failed allocation, and the end-of-run clean-up.
 */
#include "runtime/run/activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "support/capture.h"
#include "support/current_system.h"

namespace {

class Activity : public CurrentSystemTest {
protected:
    void SetUp() override {
        MakeCurrent(1, 1, 1, 0);
        // A dynamic run type is set because a first call needs one; the last test shows that a
        // cleared type stops the run.
        SetRunType(kRunDynamic);
    }
    // One element of one instance: its handle cell and its output variable.
    struct Element {
        const char* submodel;
        const char* name;
        int instance;
        int handle = 0;
        // Starts at -1 so an assertion can tell that the first call wrote 0.
        double output = -1.0;
    };
    void Call(Element& e, double t, double power) {
        // The evaluation time is set first because setactivity integrates from the element's
        // previous call time to the current evaluation time.
        SetEvaluationTime(t);
        setactivity(&e.handle, &e.output, &power, e.submodel, &e.instance, "electrical", e.name);
    }
};

TEST_F(Activity, IntegratesTheAbsolutePowerOverTime) {
    Element constant{"ESCSDCDCI06", "RS", 3};
    // The first call at t = 1 registers the element. At t = 4 the integral runs from the stored
    // power 0 to |-2| = 2 over 3 s, giving 3.
    Call(constant, 1.0, -2.0);
    EXPECT_EQ(constant.handle, 1);
    EXPECT_EQ(constant.output, 0.0) << "the first call writes 0";
    Call(constant, 4.0, -2.0);
    EXPECT_DOUBLE_EQ(constant.output, 3.0) << "the first interval starts from a power of 0";
    Call(constant, 7.0, -2.0);
    EXPECT_DOUBLE_EQ(constant.output, 9.0) << "-2 W for 3 s adds 6 J";
    Call(constant, 7.0, -2.0);
    EXPECT_DOUBLE_EQ(constant.output, 9.0) << "a repeated time adds nothing";

    Element crossing{"X", "Y", 1};
    Call(crossing, 0.0, 4.0);
    // A second call at the same time adds nothing but stores 4 as the last power, so the next
    // interval starts from 4.
    Call(crossing, 0.0, 4.0);
    EXPECT_EQ(crossing.output, 0.0);
    Call(crossing, 1.0, -4.0);
    EXPECT_DOUBLE_EQ(crossing.output, 2.0) << "1 J on each side of the crossing";
    Call(crossing, 2.0, 2.0);
    // From -4 to 2 over 1 s: crossing at 2/3 s, 4 * (2/3) / 2 + 2 * (1/3) / 2.
    EXPECT_DOUBLE_EQ(crossing.output, 2.0 + 4.0 / 3.0 + 1.0 / 3.0);
    EXPECT_EQ(crossing.handle, 2);

    // Values are read by a 0-based index while handles are 1-based, so index 0 is the element with
    // handle 1.
    EXPECT_EQ(GetActivityCount(), 2);
    int index = 0;
    EXPECT_DOUBLE_EQ(GetActivityValue(&index), 9.0);
    // Any index outside 0 to count-1 reads as 0 instead of failing.
    for (int outside : {-1, 2, 100}) EXPECT_EQ(GetActivityValue(&outside), 0.0);
    // The reset zeroes the values and last powers but keeps the entries, so the old handle still
    // works. At t = 8 the ramp from 0 to 2 over 1 s gives 1.
    ResetActivities();
    EXPECT_EQ(GetActivityValue(&index), 0.0);
    Call(constant, 8.0, -2.0);
    EXPECT_DOUBLE_EQ(constant.output, 1.0) << "after a reset the last power is 0 again";
}

TEST_F(Activity, IntegrationHappensAtEveryCallWhateverTheFlag) {
    Element e{"S", "E", 1};
    for (int flag : {kEvalAccepted, kEvalOrdinary, kEvalCheck}) {
        SetDiscontinuityFlag(&flag);
        // The flag value also serves as the call time. The expected 0.5 + 1.0 is a ramp from the
        // initial power 0 to 1 over the first unit interval, plus power 1 over the second.
        Call(e, flag, 1.0);
    }
    EXPECT_DOUBLE_EQ(e.output, 0.5 + 1.0);
}

TEST_F(Activity, AContinuationRunGoesOnFromTheRestoredOutput) {
    SetRunType(kRunDynamic | kRunContinuation);
    Element e{"S", "E", 2};
    e.output = 7.5;
    // In a continuation run the first call keeps the restored 7.5. The next call adds the ramp
    // from 0 to 1 over 2 s, which is 1.
    Call(e, 10.0, 1.0);
    EXPECT_EQ(e.output, 7.5);
    Call(e, 12.0, 1.0);
    EXPECT_DOUBLE_EQ(e.output, 8.5);
}

TEST_F(Activity, KeysAndTheIndexList) {
    Element a{"ESCSDCDCI06", "RS", 3};
    Element b{"X", "Y", 1234};
    Element c{"SUBMODEL_WITH_A_LONG_NAME", "ELEMENT_WITH_A_LONG_NAME", 2147483647};
    Call(a, 0.0, 1.0);
    Call(b, 0.0, 1.0);
    Call(c, 0.0, 1.0);
    CaptureOutput();
    // The list prints each key as submodel_element_instance after its 1-based handle. The domain
    // text is not part of the key, and long names and the largest int instance are printed whole.
    PrintActivityIndex();
    EXPECT_EQ(Captured().out,
              "\n INDEX LIST\n1: ESCSDCDCI06_RS_3\n2: X_Y_1234\n"
              "3: SUBMODEL_WITH_A_LONG_NAME_ELEMENT_WITH_A_LONG_NAME_2147483647\n");
    EXPECT_EQ(Captured().err, "");
}

TEST_F(Activity, TextsWithLengthsAreCutAtTheirLength) {
    int handle = 0, instance = 4;
    double output = 0, power = 1;
    SetEvaluationTime(0.0);
    // This variant takes the instance before the texts, which come as submodel, domain, element,
    // with their lengths last. Each text is cut at its length, so THC000xyz becomes THC000 and the
    // element is just Q.
    setactivity_(&handle, &output, &power, &instance, "THC000xyz", "thermalxyz", "Q", 6, 7, 1);
    EXPECT_EQ(handle, 1);
    CaptureOutput();
    PrintActivityIndex();
    EXPECT_EQ(Captured().out, "\n INDEX LIST\n1: THC000_Q_4\n");
}

TEST_F(Activity, BadTextsAndInstancesStopTheRun) {
    struct Case {
        const char* submodel;
        const char* domain;
        const char* element;
        int instance;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "d", "e", 1, "\nInvalid text string in setactivity.\n"},
        {"s", nullptr, "e", 1, "\nInvalid text string in setactivity.\n"},
        {"s", "d", nullptr, 1, "\nInvalid text string in setactivity.\n"},
        {"s", "d", "e", 0, "\nInvalid instance in setactivity.\n"},
        {"s", "d", "e", -3, "\nInvalid instance in setactivity.\n"},
    };
    // Each bad case stops through the fatal path with exit code 1 and its message on stderr. The
    // handle is left at 0, so a later call would still be a first one.
    for (const Case& c : cases) {
        CaptureOutput();
        int handle = 0, instance = c.instance;
        double output = 0, power = 1;
        EXPECT_EQ(VexGuard(s, [&] { setactivity(&handle, &output, &power, c.submodel, &instance, c.domain, c.element); }),
                  kGuardStopped);
        EXPECT_EQ(s->exitCode, 1);
        EXPECT_EQ(Captured().err, c.message);
        EXPECT_EQ(handle, 0);
    }
    // None of the failing calls registers an element.
    EXPECT_EQ(GetActivityCount(), 0);
}

TEST_F(Activity, ManyElementsAndHandlesLeftFromAnEarlierRun) {
    std::vector<Element> elements;
    for (int k = 0; k < 25; ++k) elements.push_back(Element{"S", "E", k + 1});
    // The first calls register the 25 elements in order, so element k gets handle k + 1 and 0 as
    // its last power.
    for (Element& e : elements) Call(e, 0.0, 0.0);
    // At t = 1 with power 2k, the ramp from 0 over 1 s gives an output of k.
    for (std::size_t k = 0; k < elements.size(); ++k) Call(elements[k], 1.0, 2.0 * static_cast<double>(k));
    for (std::size_t k = 0; k < elements.size(); ++k) {
        EXPECT_EQ(elements[k].handle, static_cast<int>(k) + 1);
        EXPECT_DOUBLE_EQ(elements[k].output, static_cast<double>(k));
    }
    // The run ends: the records go, the handles stay in the instances' stores.
    VexcallAtEnd(0);
    EXPECT_EQ(GetActivityCount(), 0);
    // The end-of-run clean-up also empties the ACTIVITY property slot.
    EXPECT_EQ(s->propertySlots[VexGetPropertyIndex("ACTIVITY")], nullptr);
    // A handle that points past the new list is a first call, not a read past its end.
    SetRunType(kRunDynamic);
    // Element 21 still holds handle 21 while the new list is empty.
    Element& late = elements[20];
    Call(late, 5.0, 3.0);
    EXPECT_EQ(late.handle, 1);
    EXPECT_EQ(late.output, 0.0);
    Call(late, 6.0, 3.0);
    // From power 0 to 3 over 1 s adds 1.5.
    EXPECT_DOUBLE_EQ(late.output, 1.5);
    CaptureOutput();
    PrintActivityIndex();
    EXPECT_EQ(Captured().out, "\n INDEX LIST\n1: S_E_21\n");
}

TEST_F(Activity, AFailedAllocationStopsTheRunAndLeaksNothing) {
    // Allocations of a first call on an empty list: the list, its entries, four texts (and
    // room for the clean-up in the end-of-run registry). Each round starts from an empty list.
    int stops = 0;
    // Failure points 0 to 11 run past the allocations of one first call; points beyond the last
    // allocation let the call finish, and the success branch accepts that.
    for (long k = 0; k < 12; ++k) {
        // Running the end-of-run callbacks empties the list, so each round's call is a first call
        // on an empty list.
        VexcallAtEnd(0);
        CaptureOutput();
        int handle = 0, instance = 1;
        double output = 0, power = 1;
        VexFailAllocationAfter(k);
        const int result = VexGuard(s, [&] { setactivity(&handle, &output, &power, "S", &instance, "d", "E"); });
        VexFailAllocationAfter(-1);
        if (result == 0) {
            // The list was emptied before the call, so a successful call registers one element and
            // its handle equals the count.
            EXPECT_EQ(handle, GetActivityCount()) << "failure point " << k;
            continue;
        }
        EXPECT_EQ(s->exitCode, 1) << "failure point " << k;
        EXPECT_NE(Captured().err.find("Could not allocate storage in"), std::string::npos) << Captured().err;
        EXPECT_EQ(handle, 0);
        ++stops;
    }
    // Six is the list, its entries and the four texts named above, each a point where the call
    // must stop.
    EXPECT_GE(stops, 6);
}

TEST_F(Activity, AFirstCallBeforeTheRunTypeIsSetStopsWithoutLeaking) {
    // Clearing the run flags leaves no run type, and a first call then stops the run.
    ResetRunFlags(s->runFlags);
    int handle = 0, instance = 1;
    double output = 0, power = 1;
    EXPECT_EQ(VexGuard(s, [&] { setactivity(&handle, &output, &power, "S", &instance, "d", "E"); }), kGuardStopped);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(GetActivityCount(), 0);
}

}  // namespace
