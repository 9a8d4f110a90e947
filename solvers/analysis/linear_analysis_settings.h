// When the runtime linearises a model and what the linear model holds: the sorted analysis
// times, the fixed states, the control variables (inputs u) and the observer variables
// (outputs y), read from the ".la" file or set from arrays. Also the process-wide choice
// between dense and sparse storage of the integrators' Jacobian matrices.
//
// All of it is process-wide: one set of settings for every system of the process.
#pragma once
#include <cstdio>

// Reads the ".la" file at path for a model of stateCount explicit states and
// variableCount variables, positions the times on the run's start time t and deletes the
// linear-model files of earlier runs. Any error ends in LADisable with its message.
void LAReadFile(const char* path, int stateCount, int variableCount, double t, void* a, void* b, void* c);
// Selections without times: the controls and observers are picked by index from the two
// tables. 0, or -1 (and nothing selected) when an index is out of range, an allocation
// fails or nothing at all would be selected.
int LASetSelections(int stateCount, int extraCount, int controlsAvailable, int observersAvailable, int m, int p,
                    const int* controlIndex, const int* observerIndex, const int* controlTable,
                    const int* observerTable, int unused, void* a, void* b, void* c);
// Reports message (when the settings held at least one time) and clears times and
// selections; automatic linear analysis is switched off too. Closes file when given.
void LADisable(std::FILE* file, const char* message);

int LASpecIsActive();
// The analysis time that t has reached (the times are taken in order), else 1e30. The
// first call of a run only positions the settings and returns 1e30.
double LAGetDueTime(double t);
// 1 for a selected unknown, 0 for a fixed one. Unknowns beyond the flags are selected.
int LAIsStateSelected(int i);
int LAGetControlVariable(int j);
int LAGetObserverVariable(int i);
void LAGetSelections(int* fixedCount, int* controlCount, int* observerCount, int* stateCount, void** a, void** b,
                     void** c);

// Storage choice: *choice 0 dense, 1 sparse; anything else is ignored.
void SetSparseMatrices(const int* choice);
// The stored choice; decided once, from the current system's unknowns (sparse above 50),
// when nothing chose before.
int UseSparseMatrices();
