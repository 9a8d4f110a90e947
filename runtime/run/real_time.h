// Pacing of a run against the wall clock. Each system has one record; the integrators call
// the pacing after every accepted step, which sleeps until the wall clock has caught up
// with the simulated time.
#pragma once
#include <cstdint>

struct GlobalSystem;

struct RealTimeState {
    int64_t currentWallTime;  // 100-ns units of the wall clock
    int64_t startWallTime;
    int64_t lastWallTime;
    int32_t mode;  // 1 paces the run
    int32_t enabled;
    double timeScale;
    double accumulatedTime;  // simulated time the fixed-step pacing has counted
    double lag;              // simulated minus wall time at the last pacing, seconds
    double elapsedWallTime;  // seconds
};

// A zeroed record for the system (or the existing one zeroed), reset at the end of every
// run so that a run never inherits pacing.
RealTimeState* CreateRealTimeState(GlobalSystem* system);
void FreeRealTimeState(RealTimeState* state);
// End-of-run callback: zeroes the record (pacing off).
void ResetRealTimeState(int code, void* record);

// On the current system's record.
void SetRealTime(int mode, double scale);
void StartRealTimeClock();
// Seconds since the clock was started.
double RealTimeElapsed();
// Sleeps until the wall clock reaches min(t, final time) (mode 1).
void RealTimePace(double t);
// Fixed-step pacing: counts one step of the run's fixed step (not inside the inner stages
// of a Runge-Kutta step) and sleeps until the wall clock reaches the counted time times
// the time scale; *elapsed gets the wall time, *wait the time waited (0 when behind).
void RealTimePaceFixedStep(double* elapsed, double* wait);
// *elapsed = seconds since the start; returns the last lag, 0 when the run was behind.
double GetRealTimeStatus(double* elapsed, double* lag);

// The wall clock in 100-ns units and the sleep the pacing uses. Tests put their own in
// place, so pacing is checked without sleeping; null puts the system's back.
using WallClockFunction = int64_t (*)();
using SleepFunction = void (*)(int64_t milliseconds);
void SetRealTimeClock(WallClockFunction now, SleepFunction sleep);
