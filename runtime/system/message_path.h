// The one path of every message of the runtime, the libraries and the model.
#pragma once
#include <cstdarg>
#include <cstdio>

using OutputCallback = int (*)(std::FILE* stream, const char* format, va_list args);

void SetOutputCallback(OutputCallback callback);
int VexVfprintf(std::FILE* stream, const char* format, va_list args);
int VexFprintf(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int VexPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int VexErrorPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Second names of the standard-output and va_list entries, for callers built against them.
int VEXPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int VEXVfprintf(std::FILE* stream, const char* format, va_list args);

struct InstanceAlias {
    char* aliasName;
    char* submodelName;
    int aliasInstance;
    int instance;
};

void AddInstanceAlias(const char* aliasName, const int* aliasInstance, const char* submodelName, const int* instance);
InstanceAlias* FindInstanceAlias(const char* submodelName, int instance);
int GetInstanceAlias(const char* submodelName, char** aliasName, int instance, int* aliasInstance);
// End-of-run callback: frees every alias.
void FreeInstanceAliases(int code, int argument);
int GetInstanceAliasCount();

// Prints the allocation failure and stops the run with code 1.
void AllocFailure(const char* tag);
