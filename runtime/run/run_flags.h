// Run type and run-state marks of a system, the run-type queries that submodels ask
// during a run, and the settings the DAE drivers hand to the Krylov integrator.
#pragma once
#include <cstdint>

struct GlobalSystem;

struct RunFlags {
    int32_t continuationRun;
    int32_t useOldFinalValues;
    int32_t stabilizingRun;
    int32_t dynamicRun;
    int32_t consistentStartRun;
    int32_t holdInputs;
    int32_t fixedStepSolver;  // 0 variable step; 100 + order, 200 + order, 300..308
    int32_t linearAnalysisRunning;
    int32_t initInProgress;
    int32_t initPassed;
    int32_t outputEvaluation;  // 1 while the model is evaluated at an output point
    int32_t outputsRequested;
    int32_t iterativeSolver;
    int32_t maximumOrder;
    double fixedStep;
    int32_t runTypeSet;
    int32_t jacobianInProgress;
    int32_t intermediateStep;  // 1 while a fixed-step Runge-Kutta step evaluates its inner stages
};

// Bits of the run-type mask.
enum RunTypeBit : unsigned {
    kRunContinuation = 1,
    kRunUseOldFinalValues = 2,
    kRunStabilizing = 4,
    kRunDynamic = 8,
    kRunHoldInputs = 16,
    kRunFullJacobian = 256,
};

RunFlags* CreateVEXRunFlags();
void FreeVEXRunFlags(RunFlags* flags);
void ResetRunFlags(RunFlags* flags);
void SetRunType(unsigned mask);

// Setters on the current system.
void SetConRun();
void ClearConRun();
void SetUseOldFinalValues();
void ClearUseOldFinalValues();
void SetStabRun();
void ClearStabRun();
void SetDynRun();
void ClearDynRun();
void SetConStartRun();
void ClearConStartRun();
void SetHoldInputs();
void ClearHoldInputs();
void SetInitInProgress();
void SetInitPassed();

// Run-type queries; each is fatal before the run type is set.
int isconrun();
int isusefinval();
int isstabrun();
int isdynrun();
int isconstartrun();
int isinit();
int InitPassed();
int initnec();
int staborcs();
int holdinputs();
int isbatchrun();
void ReportEarlyCall(const char* functionName);

// Fixed-step solver.
void SetFixedStepSolver(int code);
int IsFixedStepSolver();
void SetFixedTimeStep(double h);
double getfixedtimestep();
// The intermediate-step flag of the current system: 1 while a Runge-Kutta step is in its
// inner stages; 0 without a fixed-step record (the fixed-step integrators set it).
int GetIntermediateStepFlag();

// Whether the current evaluation is an output point whose run options ask for activity,
// power or the third kind of output.
int IsActivityOutputRequested();
int IsPowerOutputRequested();
int IsThirdOutputRequested();

// Run-state marks.
void SetJacobianInProgress(unsigned v);
int IsJacobianInProgress();
void SetLinearAnalysisRunning(unsigned v);
int IsLinearAnalysisRunning();
void BeginOutputEvaluation(GlobalSystem* system);
void EndOutputEvaluation(GlobalSystem* system);
int IsOutputEvaluation();
void SetOutputsRequested(GlobalSystem* system);
void ClearOutputsRequested(GlobalSystem* system);
int AreOutputsRequested();
void SetIterativeSolver(int on);
int UseIterativeSolver();

// Settings of the Krylov DAE integrator. Positions in info, iwork and rwork are the
// integrator's 1-based ones (info(k) is info[k - 1]).
void SetIterativeSolverOptions(int preconditionerSettings[11], double preconditionerTolerances[2], int info[20],
                               int iwork[], double rwork[], int* lrw, int* liw, int n);
void SetIterativeSolverWork(int iwork[], double rwork[], int info[], int algebraicMarks[], int count, int nx);
