// The linear-analysis services the DAE code calls, as the linear-analysis settings and the
// automatic analysis provide them. Until those are part of this build, least versions
// stand in for them: no analysis time is ever due, automatic analysis stays off, and the
// storage of iteration matrices is chosen by the unknowns (sparse above 50).
#pragma once

struct GlobalSystem;

int LASpecIsActive();
double LAGetDueTime(double t);
int UseSparseMatrices();
// 1 when c <= 0 or every value is exactly 0.0.
int LAColumnIsZero(int c, const double* v);

int ALA_NoPeriodicJobs();
int ALA_StepTrigger(double t);
int ALA_PeriodicDue(double t);
double ALA_NextPeriodicTime();
double ALA_AdvancePeriodicTime();
double ALA_GetEndTime();
void ALA_DoJob(int kind, GlobalSystem* system, int nu, double t, double* y, double* yp);
void ALA_Rollback(double t);
void ALA_LogJobs();
void ALA_Suspend();
void ALA_Resume();
