// Test support: a stand-alone system made current for one test and released, with its
// end-of-run work, after it.
#pragma once
#include <gtest/gtest.h>

#include "runtime/construction/system_construction.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"

class CurrentSystemTest : public testing::Test {
protected:
    // What the system prints while it is made is dropped; capturing starts afresh.
    void MakeCurrent(int nx, int nv, int n, int nc) {
        CaptureOutput();
        s = InstantiateGlobalSystem(nx, nv, n, nc);
        ASSERT_NE(s, nullptr);
        SetGlobalSystem(s);
        CaptureOutput();
    }
    void TearDown() override {
        if (s == nullptr) return;
        VexcallAtEnd(0);
        ReleaseAtEndRegistry();
        SetGlobalSystem(nullptr);
        FreeStandaloneSystem(s);
        s = nullptr;
    }
    GlobalSystem* s = nullptr;
};
