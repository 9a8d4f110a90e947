// Real and text global parameters of a system.
#pragma once

struct GlobalSystem;

// Room in the message buffers handed to the declaration, the evaluation and the model
// data readers; longer messages are cut to fit.
constexpr int kGPMessageSize = 2048;

// Type codes of a declaration.
constexpr int kGPTypeReal = 1;
constexpr int kGPTypeInteger = 2;
constexpr int kGPTypeText = 3;

// Names that begin with this carry their true name and value enciphered in the value text.
constexpr const char* kHiddenGPPrefix = "zz__HIDDEN_";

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
// End-of-run callback: empties both lists of the current system's record and forgets
// the master file; both arguments are ignored.
void ClearGlobalParams(int code, int argument);
void ClearGlobalParamsNow();

// 0, or -200 with the reason in message (kGPMessageSize bytes, emptied first).
int DeclareGlobalParam(GlobalSystem* system, const char* name, const char* value, int type, char* message);
// Evaluates every parameter in declaration order; with keepSet 1 those set by name keep
// their values. 0, or -200 with the last failure's message.
int EvaluateGlobalParams(GlobalSystem* system, int keepSet, char* message);

// Lookup on the current system.
int GetRealGPValue(const char* name, double* value);
int GetTextGPValue(const char* name, char** text);
double* GetRealGPValueArray(int* count);
char** GetRealGPNames(int* count);
char** GetTextGPValueArray(int* count);
char** GetTextGPNames(int* count);
int GetRealGPCount();
int IsRealGPDefined(int index);

// Value of an expression over the real global parameters: 0, or -100.
int EvaluateGPExpression(const char* expression, double* value);
// New string (caller frees): text with every "${name}" of a text parameter expanded.
char* SubstituteGPText(const char* text);
// New string: the "${name}" patterns of the first count names replaced by their values,
// matched without regard to case. A value that refers to itself, and a parameter that
// has no value yet, stay unexpanded; texts that refer to each other in a cycle are
// reported and left as they were given.
char* SubstituteTextGPs(const char* text, char** names, char** values, int count);
// SubstituteTextGPs; a result that is just another parameter's name (any case) takes that
// parameter's value when depth is 0.
char* ResolveTextGP(const char* text, char** names, char** values, int count, int depth);

// Setting by name on the current system: 0 or -200.
int SetRealGPValue(const char* name, double value, int declare);
int SetIntegerGPValue(const char* name, int value, int declare);
int SetTextGPValue(const char* name, const char* text, int declare);

// Global-parameter files.
void DeclareMasterGPsToBeRead(const char* path, const char* extension);
void SetGPFileRead(int flag);
int VexReadGPFile(GlobalSystem* system);
int ReadGlobalParamFile(GlobalSystem* system, char** masterPath, char** masterExtension, int masterFlag,
                        char* message);
