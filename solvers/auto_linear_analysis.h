// Automatic linear analysis of a system: eigenvalue jobs during a simulation.
//
// Until the eigen-analysis is built the analysis stays off: ALA_IsActive is 0, so the
// integrators never make a job, and the job operations below do nothing.
#pragma once

struct GlobalSystem;

struct ALAState {
    int jobCount;
    int active;
    int printFlag;
    double period;
};

ALAState* CreateALAState();
void FreeALAState(ALAState* state);

// mode 1 on, 0 off; any other mode stops the run.
void LASetParam(unsigned mode, int printFlag, double period);
// On the current system. The analysis is never switched on yet: these see it off.
int ALA_IsActive();
// Run start and end, called when the performance log opens and closes.
void ALA_Init(double tStart, double tEnd);
void ALA_End();
int ALA_NoPeriodicJobs();
int ALA_StepTrigger(double t);
int ALA_PeriodicDue(double t);
double ALA_NextPeriodicTime();
double ALA_AdvancePeriodicTime();
double ALA_GetEndTime();
void ALA_DoJob(int kind, GlobalSystem* system, int nu, double t, double* y, double* yp);
void ALA_Rollback(double t);
void ALA_LogJobs();
