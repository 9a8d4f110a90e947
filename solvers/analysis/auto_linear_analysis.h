// Automatic linear analysis: while a run integrates, the model is linearised at chosen
// times (jobs: periodic times, a trigger the integrators ask at each new Jacobian, and the
// analysis times of the linear analysis settings); the eigenvalues and right eigenvectors
// of each job's system matrix are computed, the fastest mode of each job is logged in the
// performance log, and at the end of the run every job goes to the ".eigen" file.
//
// The record hangs on the system; the operations below work on the current system's.
#pragma once

struct GlobalSystem;
struct SparseMatrix;

struct ALAJob {
    int sequence;          // the job counter when the job was made
    double time;           // linearisation time
    SparseMatrix* matrix;  // n x n system matrix, owned (the eigen-analysis overwrites it)
    int n;
    double* re;  // eigenvalues, n each
    double* im;
    double* vectors;   // right eigenvectors as LAPACK returns them, n x n column-major
    int status;        // 0 matrix not built, 1 prepared, 2 analysed, 3 logged
    double frequency;  // of the fastest mode
    double damping;
    ALAJob* next;
};

struct ALAState {
    int active;
    int printFlag;    // 1: the ".eigen" file is written at the end of the run
    int lastJobKind;  // 1 after a job of an explicit model, 2 after one of an implicit model
    int jobCounter;
    double nextPeriodicTime;
    double period;
    int noPeriodicJobs;  // 1 when the period is below 1e-10
    double endTime;
    double maximumFrequency;
    int suspended;
    double stepTimes[10];  // times of the last 10 trigger calls
    int stepCounter;
    int triggerCap;
    int triggeredJobs;
    int triggerCounter;
    ALAJob* jobs;
};

// A zeroed record (analysis off), and its release with every job still held.
ALAState* ALA_CreateState();
void FreeALAState(ALAState* state);

// mode 1 on (with the print flag and the period), 0 off; any other mode stops the run.
void LASetParam(unsigned mode, int printFlag, double period);
int ALA_IsActive();
// Run start and end, called when the performance log opens and closes.
void ALA_Init(double tStart, double tEnd);
void ALA_End();
void ALA_Suspend();
void ALA_Resume();
int ALA_IsSuspended();

// Trigger queries of the integrators.
int ALA_StepTrigger(double t);
int ALA_NoPeriodicJobs();
int ALA_PeriodicDue(double t);
double ALA_NextPeriodicTime();
double ALA_AdvancePeriodicTime();
double ALA_GetEndTime();
void ALA_SetEndTime(double t);
double ALA_SyncPeriodicTime(double t);
// Drops the jobs made at or after t; the first job is always kept.
void ALA_Rollback(double t);

// kind 2 explicit model (yp unused), kind 1 implicit model: one job at t, analysed and
// appended. No job is made when no matrix could be built (builder or reduction failure,
// no selected unknown), or when the eigen-analysis fails.
void ALA_DoJob(int kind, GlobalSystem* system, int nu, double t, double* y, double* yp);
// The job's system matrix: the A block of the explicit linearisation, or the reduced state
// matrix of the implicit one over every unknown. Null with *ok 0 when it cannot be built.
SparseMatrix* ALA_ExplicitJobMatrix(GlobalSystem* system, int nu, double t, double* y, int* ok);
SparseMatrix* ALA_ImplicitJobMatrix(GlobalSystem* system, int nu, double t, double* y, double* yp, int* ok);
// A job for m (which it owns from the call on, also when the call stops the run).
ALAJob* LAPrepareJob(double t, SparseMatrix* m, int ok);
// Eigenvalues and right eigenvectors; status 2, or unchanged (with a message) when the
// eigen-analysis failed.
void ALA_ExecJob(ALAJob* job);
void ALA_LogJobs();
void ALA_LogJob(ALAJob* job);
// The first eigenvalue of largest modulus: its frequency |lambda| / 2 pi and damping
// -re / |lambda| (-1 when it is 0).
void ALA_DominantMode(int n, const double* re, const double* im, double* frequency, double* damping);
void ALA_OrderList();
void printNewALAFile(ALAState* state);
void ALA_FreeJob(ALAJob* job);

int ALA_GetJobCounter();
void ALA_SetJobCounter(int counter);
void ALA_IncrementJobCounter();
void ALA_AppendJob(ALAJob* job);
int ALA_CountJobs(const ALAJob* job);
// min of -2 re / |lambda|^2 over the eigenvalues with re < -1e-12; 1e30 when there is none.
double ALA_SmallestTimeConstant(int n, const double* re, const double* im);
