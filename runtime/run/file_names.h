// Names of every file of a run, built from the input directory, the output directory, the
// circuit name and an optional run id. Every name is an owned string, null until built.
#pragma once
#include <cstdint>

#include "runtime/system/file_names_record.h"

struct GlobalSystem;

FileNames* CreateFileNames();
// Frees every string of the record (the record itself stays).
void FreeFileNames(FileNames* names);

// Setters on a given system. Paths handed in have each '\' turned into '/'.
// Null or "" gives "."; one trailing '/' is removed.
void SetInputDir(GlobalSystem* system, const char* dir);
void SetOutputDir(GlobalSystem* system, const char* dir);
// The circuit name is the model path's base name without a final ".exe"; the run id is
// copied (null: no run id).
void SetCircuitName(GlobalSystem* system, const char* modelPath, const char* runId);
void SetResultsPath(GlobalSystem* system, const char* path);
// Replaces the results name (null: no name) without marking it as given.
void SetResultsFileName(GlobalSystem* system, const char* path);
// Both directories from the model path, then the circuit name and every file name.
void SetRunPaths(GlobalSystem* system, const char* modelPath, const char* runId);
void BuildFileNames(GlobalSystem* system);

// On the current system.
void ResetDataFileName();
void SetReloadFlag();
int GetReloadFlag();
void RemoveReloadFiles();
// Replaces *out by a new "rld"; returns 4.
int CopyReloadExtension(char** out);

// Getters on the current system; the strings belong to the record (null when not set).
const char* GetCircuitName();
const char* GetFullCircuitName();
const char* GetResultsFileName();
const char* GetDataFileName();
const char* GetStateFileName();
const char* GetErrFileName();
const char* GetSsfFileName();
const char* GetSimFileName();
const char* GetLaFileName();
const char* GetJacFileName();
const char* GetParamFileName();
const char* GetPerfFileName();
const char* GetEigenFileName();
const char* GetRunId();
// "." when no input directory has been set.
const char* GetInputDir();
// New string (caller frees): ".RUNID.rld", ".RUNID", ".rld" or "".
char* GetRunExtension();
