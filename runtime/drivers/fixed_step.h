// Fixed-step integrators of the runtime (explicit Adams-Bashforth and Runge-Kutta of
// orders 1 to 4), the rounding of a communication interval to whole steps and a complete
// fixed-step run loop.
#pragma once
#include <cstdint>

struct GlobalSystem;

struct FixedStepState {
    int32_t mode;               // 1: second variant of the Runge-Kutta methods of orders 2 to 4
    int32_t stepCount;          // steps taken; continues at 10 after 9999998
    // The output schedule of a run advanced through the stepping interface, carried from
    // one advance to the next.
    double nextOutputTime;
    double outputInterval;
};

// Creates the system's record, or zeroes the one it has.
void InitFixedStep(GlobalSystem* system);
void FreeFixedStep(GlobalSystem* system);

// On the current system; the mode reads 0 without a record.
void SetFixedStepMode(int mode);
int GetFixedStepMode();
// Sets the intermediate-step flag of the run flags (GetIntermediateStepFlag): 1, or 0 when
// the system has no fixed-step record. Creating the record clears the flag.
int setintermstep(GlobalSystem* system, int flag);

// One step from *t to *t + h of the n explicit states y. Block 0 of the work (n doubles)
// holds the derivative at (*t, y) except on the first step of a run, which evaluates it;
// the caller evaluates into it again at the new point. Orders outside 1..4 are taken as
// the nearest of them.
//   history: Adams-Bashforth derivatives, block k of k steps ago (order blocks).
//   stages: Runge-Kutta stages k1..k4 in blocks 0..3, the intermediate state in block
//   order.
void AdamsBashforthStep(GlobalSystem* system, int n, int order, double* t, double h, double y[], double history[]);
void RungeKuttaStep(GlobalSystem* system, int n, int order, double* t, double h, double y[], double stages[]);

// The communication interval to use next: the previous one while the current
// communication interval has not changed, else the current one rounded to the step.
double NextFixedStepInterval(double h, double previousInterval);
// min(final time, t + *interval), with *interval = NextFixedStepInterval (h, previous).
double NextFixedStepOutput(double* interval, double t, double finalTime, double previousInterval, double h);
void FixedStepWarning(double h, double interval);

// The first output point of a run at t0 with step h and the given interval: warns when
// the step does not divide the interval, stores the interval used in *interval and
// returns the next output time.
double FixedStepOutputStart(double t0, double tend, double* interval, double h);

// A complete run from t0 to tend (method 1 Adams-Bashforth, any other Runge-Kutta);
// work is the system's explicit work. Returns 1.
int FixedStepRun(GlobalSystem* system, int n, double t0, double tend, double interval, double y[], double work[],
                 int method, int order, double h);
