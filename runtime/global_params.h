// Real and text global parameters of a system.
#pragma once

struct GlobalSystem;

struct GlobalParams {
    int realCount;
    int realCapacity;
    int* realStatus;  // 0 declared, 1 evaluated, 2 set by name, 3 being evaluated
    char** realNames;
    char** realExpressions;
    double* realValues;
    int textCount;
    int textCapacity;
    int* textStatus;  // 0 declared, 1 evaluated, 2 set by name
    char** textNames;
    char** textExpressions;
    char** textValues;
    int masterFlag;
    char* master_path;
    char* master_extension;
    int readFlag;
};

GlobalParams* CreateVEXGlobalParams();
// Frees the lists of a record and the record itself (used when the system is freed).
void FreeVEXGlobalParams(GlobalParams* params);

// Lookup on the current system.
int GetRealGPValue(const char* name, double* value);
int GetTextGPValue(const char* name, char** text);
double* GetRealGPValueArray(int* count);
char** GetRealGPNames(int* count);
char** GetTextGPValueArray(int* count);
char** GetTextGPNames(int* count);
int GetRealGPCount();
int IsRealGPDefined(int index);
