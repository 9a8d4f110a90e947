// Construction and destruction of the per-run system record with every sub-record it holds
// (options, file names, global parameters, run flags, statistics, logs, integration work),
// and the run snapshot that the drivers step back to.
#pragma once

struct GlobalSystem;
struct ModelDataBlock;
struct RunSnapshot;

// Construction and destruction.
int AllocateGlobalSystem(GlobalSystem** out, int nx, int nv, int n, int nc);
int CreateGlobalSystem(GlobalSystem** out, ModelDataBlock* block, int n, int versionCode);
int DestroyGlobalSystem(GlobalSystem** system);
void FreeGlobalSystem(GlobalSystem** system);
GlobalSystem* InstantiateGlobalSystem(int nx, int nv, int n, int nc);
void FreeStandaloneSystem(GlobalSystem* system);
void ResetGlobalSystem(GlobalSystem* system);

// Run snapshot.
void CreateRunSnapshot(GlobalSystem* system);
void FreeRunSnapshot(RunSnapshot* snapshot);
void SaveRunSnapshot(GlobalSystem* system, double t);
void SaveDaeRunSnapshot(GlobalSystem* system, double t);
void RestoreRunSnapshot(GlobalSystem* system);
void RestoreDaeRunSnapshot(GlobalSystem* system);
