// Locked-state flags of the explicit states: read from a ".lock" file or set as an array,
// asked by the implicit solvers.
#pragma once

struct GlobalSystem;

// Reads one integer per explicit state from base + ".lock" into the current system's
// flags; a missing file is reported and changes nothing, a short one unlocks the rest.
void ReadLockFile(const char* baseName);
// The locked flag of explicit state index (0-based); an index out of range stops the run.
int IsStateLocked(int index);
// 0 when the first explicit-state-count flags were copied, 1 (nothing changed) when the
// system has no array or no explicit state, flags is null or count is too small.
int SetLockedStates(GlobalSystem* system, int count, const int flags[]);
