// Life-cycle entries of the model interface: instantiate, set up, initialise (for the
// runtime's fixed-step integrators or for a host solver), terminate and free, with the
// parameter set-up that initialisation runs. Every size, name and value of the model
// comes from the model's own tables and constants (model_symbols.h).
#pragma once

struct GlobalSystem;

// 0, -1 (*system not null), -2, -401 or -402. On failure no system is left and none is
// current.
int VEXInstantiate(GlobalSystem** system);
// 0, -1, or -10000 (the model is then in the error state).
int VEXSetUp(GlobalSystem* system, int withParameters);
// Initialisation for a fixed-step run of the runtime: 0, -1, -2 or -600.
int VEXInitialize(GlobalSystem* system);
// Initialisation for a host that integrates the states itself; the model is running
// afterwards. 0, -1, -2 or -200.
int VEXInitializeForHostSolver(GlobalSystem* system, int startPasses);
// 0, -1 or -10000.
int VEXTerminate(GlobalSystem* system);
// 0 (also for a null *system), or -1 when the status does not allow it.
int VEXFree(GlobalSystem** system);

// Parameter set-up, unguarded. message holds kGPMessageSize characters.
int VEXLoadDataAndParameters(GlobalSystem* system);
int VEXSetUpParameters(GlobalSystem* system);
int VEXReadModelParameters(GlobalSystem* system, int* globalErrors, int* parameterErrors, char* message);
int VEXReadParameterFiles(GlobalSystem* system, int* globalErrors, int* parameterErrors, char* message);
void VEXDeclareModelGlobalParams(GlobalSystem* system, char* message);

// Initialisation pieces.
int VEXInitializeModel(GlobalSystem* system);
int VEXSetFixedStepOptions(GlobalSystem* system, double printInterval, int method, int order, double step,
                           int runTypeMask);
void VEXRunStartPasses(GlobalSystem* system);
void VEXUnlockAllStates(GlobalSystem* system);
