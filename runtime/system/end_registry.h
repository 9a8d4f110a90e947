// Clean-up and value restoring at the end of a run, in reverse order of registration.
#pragma once

struct GlobalSystem;

using AtEndFunction = void (*)(int code, int argument);
using AtEndDataFunction = void (*)(int code, void* data);

void VexInstallAtEnd(AtEndFunction function, int argument);
void VexInstallAtEndFor(GlobalSystem* system, AtEndFunction function, int argument);
void VexInstallAtEndData(AtEndDataFunction function, void* data);
void VexInstallAtEndDataFor(GlobalSystem* system, AtEndDataFunction function, void* data);
// signature 0: function (int code, int argument); 1: function (int code, void *data).
void AddAtEndCallback(GlobalSystem* system, int signature, void* function, int argument, void* data);
void RestoreIntAtEnd(int* cell, int value);
void RestoreDoubleAtEnd(double* cell, double value);
void VexcallAtEnd(int code);
void ReleaseAtEndRegistry();
// Frees the end-of-run record of a system with every list still in it.
void FreeAtEndRecord(GlobalSystem* system);
