// Test support for the thermal library and submodels: a current system in a dynamic run,
// a scratch working directory for material files, scripted evaluation flags and first
// calls, guarded calls that report a stop, the messages printed since the last look, and
// parameter slices of the thermal submodel types.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/sim_options.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "submodels/thermal/thermal.h"
#include "submodels/thermal/thermal_materials.h"
#include "support/current_system.h"
#include "support/scratch_dir.h"

// The aluminium material file as the model carries it.
inline const double kAluminium[12] = {27, 2702, 903, 238, -100, 660, 0, 0, 0.0006893, -1.694e-7, 6.847e-6, -3.383e-7};

class ThermalTest : public CurrentSystemTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        unsetenv("VEX");
        MakeCurrent(1, 1, 1, 0);
        SetRunType(kRunDynamic);
        Flag(kEvalAccepted);
    }
    void TearDown() override {
        VexFailAllocationAfter(-1);
        CurrentSystemTest::TearDown();
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }

    // The evaluation flag of the calls that follow (the status cell starts at the flag).
    void Flag(int flag) { SetDiscontinuityFlag(&flag); }
    int Status() { return GetDiscontinuityStatus(); }
    void FirstCall(int on) { s->firstCall = on; }
    // Output evaluations, with or without the power outputs.
    void Outputs(bool on, bool power = false) {
        if (on)
            BeginOutputEvaluation(s);
        else
            EndOutputEvaluation(s);
        if (power)
            s->runOptions->outputRequestWord |= 2;
        else
            s->runOptions->outputRequestWord &= ~2;
    }

    // Runs body as a guarded entry would: 0 when it returned, -2 when the run was stopped.
    template <class Body>
    int Run(Body&& body) {
        return VexGuard(s, std::forward<Body>(body));
    }
    // What was printed on the error stream since the last call.
    std::string Err() {
        std::string text = std::move(Captured().err);
        Captured().err.clear();
        return text;
    }
    std::string Out() {
        std::string text = std::move(Captured().out);
        Captured().out.clear();
        return text;
    }

    std::string Write(const std::string& name, const std::string& content) {
        WriteFile(dir / name, content);
        return dir / name;
    }

    // A solid of constant properties over [tmin, tmax].
    int Constant(int index, double rho, double cp, double lambda, double tmin = -50, double tmax = 500) {
        return thDefineSolidConstant(rho, cp, lambda, nullptr, &tmin, &tmax, index);
    }
    int Aluminium(int index) {
        double data[12];
        std::copy(kAluminium, kAluminium + 12, data);
        return thDefineSolidFromData(data, nullptr, index);
    }
    // A solid from three strings (expressions of T or table files), linear or cubic.
    int Strings(int index, const std::string& rho, const std::string& cp, const std::string& lambda, double tmin,
                double tmax, int splineType = 1, int linearMode = 1, int boundary = 1, int extrapolation = 1) {
        double ends[6] = {0, 0, 0, 0, 0, 0};
        return thDefineSolidFromStrings(rho.c_str(), cp.c_str(), lambda.c_str(), nullptr, &splineType, &linearMode,
                                        &boundary, &extrapolation, &ends[0], &ends[1], &ends[2], &ends[3], &ends[4],
                                        &ends[5], &tmin, &tmax, index);
    }
    ThermalMaterial* Material(int index) { return thGetMaterial(&index); }

    ScratchDir dir;
    std::filesystem::path previous;
};

// Parameter slices of one THSD00 instance, with room for its text parameters.
struct Thsd00Slices {
    double rp[11] = {-50, 500, 1000, 900, 100, 0, 0, 0, 0, 0, 0};
    int ip[7] = {1, 1, 1, 1, 1, 1, 1};
    std::vector<std::string> texts = std::vector<std::string>(5);
    char* tp[5] = {};
    double rs[1] = {-1};
    int is[1] = {0};
    int instance = 1;
    double mtot = -1;
    double se = -1;

    void Init() {
        for (int k = 0; k < 5; ++k) tp[k] = texts[k].data();
        thsd00_init(&instance, rp, ip, tp, rs, is);
    }
    void Calc() { thsd00_calc(&instance, &mtot, &se, rp, ip, tp, rs, is); }
};

// One THC000 instance: parameters, pointer store, its state and variables.
struct Thc000Slices {
    double rp[3] = {2.0, 0.0, 0.0};  // mass, volume, stored energy at T0
    int ip[3] = {1, 1, 1};           // solid index, energy option, mass option
    int is[1] = {0};
    void* ps[2] = {nullptr, nullptr};
    int instance = 1;
    double t1 = 20.0;
    double dt1 = 0.0;
    double dh[4] = {0, 0, 0, 0};
    double se = 0.0;
    double power = -7.0;
    double calcmass = -7.0;
    double x = -7.0;

    void Init() { thc000_init(&instance, rp, ip, is, ps, &t1, nullptr, nullptr); }
    void Calc(double* sumMarker = nullptr, double* sum = nullptr, double* absMarker = nullptr,
              double* absSum = nullptr) {
        thc000_calc(&instance, &t1, &dt1, &dh[0], &dh[1], &dh[2], &dh[3], &se, absMarker, absSum, &power, sumMarker,
                    sum, &calcmass, &x, rp, ip, is, ps);
    }
    void End() { thc000_end(&instance, rp, ip, is, ps, &t1, nullptr, nullptr); }
    double Mass() const { return static_cast<const double*>(ps[1])[0]; }
    int Region() const { return *static_cast<const int*>(ps[0]); }
};

// One THCD00 instance; lengths in mm as entered.
struct Thcd00Slices {
    double rp[13] = {100, 10, 0.1, 1000, 0.01, 100, 10, 20, 5, 5, 10, 15, 20};
    int ip[4] = {2, 1, 1, 1};  // setting, solid index, at port 1, at port 2
    void* ps[2] = {nullptr, nullptr};
    int instance = 1;
    double dh1 = 0.0;
    double lambda = -7.0, lambda1 = -7.0, lambda2 = -7.0;

    void Init() { thcd00_init(&instance, rp, ip, ps); }
    void Calc(double t1, double t2) { thcd00_calc(&instance, &dh1, &t1, &t2, &lambda, &lambda1, &lambda2, rp, ip, ps); }
    void End() { thcd00_end(&instance, rp, ip, ps); }
};
