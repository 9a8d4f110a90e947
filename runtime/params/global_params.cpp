/*
 * Keeps a system's real and text global parameters: declaring them from files or by name,
 * evaluating their expressions, substituting ${name} references in texts, looking them up and
 * setting them by name. Each list is a set of parallel arrays grown ten entries at a time, and a
 * status array marks each entry declared, evaluated, set by name or being evaluated. Evaluation
 * and file reading make the given system current through CurrentSystem, so the expression parser
 * and readers see its parameters, and restore the previous one on exit. Declaring keeps the first
 * declaration of a name, so a master file read first wins over the circuit's file. Files are read
 * once until the lists are cleared at the end of the run.
 */
#include "runtime/params/global_params.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/data/data_readers.h"
#include "runtime/params/gp_file_ops.h"
#include "runtime/run/file_names.h"
#include "runtime/slaves/slaves.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/cipher.h"
#include "runtime/util/string_utils.h"
#include "tables/expressions/expression.h"

namespace {
// Number of slots added to each of the four parallel arrays of a list whenever it is full.
constexpr int kListGrowth = 10;
// Each pass of the text substitution expands one reference. Texts are done long before
// this many passes unless their references come back to themselves through other
// parameters; past it the references are looked at (see SubstituteTextGPs).
constexpr long kBaseSubstitutionPasses = 1000;
// A text of many references that do not come back gets this many further passes for each
// reference it still holds.
constexpr long kPassesPerReference = 64;

// Counts occurrences of "${" without looking for a closing brace, e.g. "a${x}b${y}" gives 2; the
// search resumes after each match.
long CountReferences(const std::string& text) {
    long references = 0;
    for (std::size_t at = text.find("${"); at != std::string::npos; at = text.find("${", at + 2)) ++references;
    return references;
}

// Null when no system is current or it has no parameter record.
GlobalParams* CurrentParams() {
    GlobalSystem* system = GetGlobalSystem();
    return system != nullptr ? system->globalParams : nullptr;
}

// Makes a system current for the expression parser, which reads the current system's
// parameters and expression table, and restores the previous one.
class CurrentSystem {
public:
    // Saves the current system before switching, so nested uses restore in reverse order.
    explicit CurrentSystem(GlobalSystem* system) : previous_(GetGlobalSystem()) { SetGlobalSystem(system); }
    ~CurrentSystem() { SetGlobalSystem(previous_); }
    CurrentSystem(const CurrentSystem&) = delete;
    CurrentSystem& operator=(const CurrentSystem&) = delete;

private:
    GlobalSystem* previous_;
};

void FreeTexts(char** texts, int count) {
    if (texts == nullptr) return;
    for (int i = 0; i < count; ++i) VexFree(texts[i]);
    VexFree(texts);
}

// Does nothing with a null buffer; snprintf cuts the output to kGPMessageSize, and a null text
// prints as empty.
void WriteMessage(char* message, const char* format, const char* text) {
    if (message != nullptr) std::snprintf(message, kGPMessageSize, format, text != nullptr ? text : "");
}

// Case-sensitive linear search; a null list, a null name or a missing name all give -1.
int FindName(char** names, int count, const char* name) {
    if (names == nullptr || name == nullptr) return -1;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], name) == 0) return i;
    return -1;
}

// On a null result the array keeps its old pointer and contents, and false is returned.
template <class T>
bool Grow(T*& array, int capacity) {
    auto* grown = static_cast<T*>(VexRealloc(array, sizeof(T) * static_cast<std::size_t>(capacity)));
    if (grown == nullptr) return false;
    array = grown;
    return true;
}

// Grows the four real arrays in turn and raises realCapacity only when all of them succeed; arrays
// grown before a failure keep the larger size, and the next attempt reallocates them to that same
// size.
bool GrowRealList(GlobalParams* p) {
    const int capacity = p->realCapacity + kListGrowth;
    if (!Grow(p->realStatus, capacity) || !Grow(p->realNames, capacity) || !Grow(p->realExpressions, capacity) ||
        !Grow(p->realValues, capacity))
        return false;
    p->realCapacity = capacity;
    return true;
}

bool GrowTextList(GlobalParams* p) {
    const int capacity = p->textCapacity + kListGrowth;
    if (!Grow(p->textStatus, capacity) || !Grow(p->textNames, capacity) || !Grow(p->textExpressions, capacity) ||
        !Grow(p->textValues, capacity))
        return false;
    p->textCapacity = capacity;
    return true;
}

// Case-insensitive substring search comparing tolower of unsigned chars, e.g. finding "${Name}" in
// "x${NAME}" gives 1; an empty pattern or one longer than the text gives npos.
std::size_t FindNoCase(const std::string& text, const std::string& pattern) {
    if (pattern.empty() || pattern.size() > text.size()) return std::string::npos;
    for (std::size_t at = 0; at + pattern.size() <= text.size(); ++at) {
        std::size_t k = 0;
        while (k < pattern.size() && std::tolower(static_cast<unsigned char>(text[at + k])) ==
                                         std::tolower(static_cast<unsigned char>(pattern[k])))
            ++k;
        if (k == pattern.size()) return at;
    }
    return std::string::npos;
}

// Equal ignoring case means the same length and a match at offset 0; null on either side is
// unequal.
bool EqualNoCase(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    const std::string sa(a);
    return sa.size() == std::strlen(b) && FindNoCase(sa, b) == 0;
}

// The true name and value of a hidden parameter: the value text deciphers to
// "name=value". False when it cannot be read.
bool ReadHiddenParam(const char* text, std::string& name, std::string& value) {
    char* plain = nullptr;
    // A negative result is a failure; a positive one means plain holds the deciphered text; zero
    // means the text is used as it stands.
    const int deciphered = DecipherText(text, &plain);
    if (deciphered < 0) return false;
    const std::string whole = deciphered > 0 ? std::string(plain) : std::string(text != nullptr ? text : "");
    VexFree(plain);
    // Only the first '=' splits, so the value may itself hold '=' or be empty; no '=' or an empty
    // name is unreadable.
    const std::size_t equals = whole.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    name = whole.substr(0, equals);
    value = whole.substr(equals + 1);
    return true;
}

// Appends the parameter with status 0 and its expression text, its value 0.0 or null until
// evaluation. A name already in either list is left alone and 0 returned, so the first declaration
// wins and no name is in both lists. Integer parameters go into the real list.
int DeclareInto(GlobalParams* p, const char* name, const char* value, int type, char* message) {
    if (FindName(p->realNames, p->realCount, name) >= 0 || FindName(p->textNames, p->textCount, name) >= 0) return 0;
    const bool real = type == kGPTypeReal || type == kGPTypeInteger;
    int& count = real ? p->realCount : p->textCount;
    const int capacity = real ? p->realCapacity : p->textCapacity;
    // Grows only when full, e.g. count 10 with capacity 10 raises the capacity to 20.
    if (count >= capacity && !(real ? GrowRealList(p) : GrowTextList(p))) {
        WriteMessage(message, "%s", "Memory error in reading global parameter file\n");
        return -200;
    }
    // Both strings are copied before anything is stored, so a failed copy leaves the list
    // unchanged.
    char* nameCopy = TryNewString(name);
    char* valueCopy = TryNewString(value != nullptr ? value : "");
    if (nameCopy == nullptr || valueCopy == nullptr) {
        VexFree(nameCopy);
        VexFree(valueCopy);
        WriteMessage(message, "%s", "Memory error in reading global parameter file\n");
        return -200;
    }
    if (real) {
        p->realNames[count] = nameCopy;
        p->realExpressions[count] = valueCopy;
        p->realValues[count] = 0.0;
        p->realStatus[count] = 0;
    } else {
        p->textNames[count] = nameCopy;
        p->textExpressions[count] = valueCopy;
        p->textValues[count] = nullptr;
        p->textStatus[count] = 0;
    }
    // count refers to realCount or textCount, so this updates the record itself.
    ++count;
    return 0;
}
}  // namespace

// Each creation reinstalls the hooks through which the expression code and data readers reach the
// current system's parameters; they are set even when the record could not be allocated.
GlobalParams* CreateVEXGlobalParams() {
    auto* params = static_cast<GlobalParams*>(VexCalloc(1, sizeof(GlobalParams)));
    if (params == nullptr) AllocFailure("CreateVEXGlobalParams");
    // Expressions and the data readers sit below the parameters and read them through these.
    SetExpressionGlobals({GetRealGPNames, GetRealGPValueArray, IsRealGPDefined});
    SetValueTextHooks({EvaluateGPExpression, SubstituteGPText});
    return params;
}

namespace {
// Frees every list and both master strings and resets counts, capacities and flags to zero, so the
// record can be filled again; clearing readFlag lets the files be read anew.
void EmptyLists(GlobalParams* params) {
    FreeTexts(params->realNames, params->realCount);
    FreeTexts(params->realExpressions, params->realCount);
    VexFree(params->realValues);
    VexFree(params->realStatus);
    FreeTexts(params->textNames, params->textCount);
    FreeTexts(params->textExpressions, params->textCount);
    FreeTexts(params->textValues, params->textCount);
    VexFree(params->textStatus);
    VexFree(params->master_path);
    VexFree(params->master_extension);
    params->realNames = params->realExpressions = nullptr;
    params->realValues = nullptr;
    params->realStatus = nullptr;
    params->textNames = params->textExpressions = params->textValues = nullptr;
    params->textStatus = nullptr;
    params->realCount = params->realCapacity = 0;
    params->textCount = params->textCapacity = 0;
    params->master_path = params->master_extension = nullptr;
    params->masterFlag = 0;
    params->readFlag = 0;
}
}  // namespace

void FreeVEXGlobalParams(GlobalParams* params) {
    if (params == nullptr) return;
    EmptyLists(params);
    VexFree(params);
}

// The two arguments are ignored; it acts on the current system's record.
void ClearGlobalParams(int, int) {
    GlobalParams* params = CurrentParams();
    if (params != nullptr) EmptyLists(params);
}

void ClearGlobalParamsNow() { ClearGlobalParams(0, 0); }

// ---------------------------------------------------------------- declaration

int DeclareGlobalParam(GlobalSystem* system, const char* name, const char* value, int type, char* message) {
    // Clearing the buffer lets the caller tell from its first character whether a problem was
    // written.
    if (message != nullptr) message[0] = '\0';
    // An unknown type, a null name or a missing parameter record is ignored and 0 returned.
    if (type < kGPTypeReal || type > kGPTypeText || name == nullptr) return 0;
    GlobalParams* params = system != nullptr ? system->globalParams : nullptr;
    if (params == nullptr) return 0;
    // A name with the hidden prefix carries its real name and value in the enciphered value; only
    // the deciphered name is stored, never the prefixed one.
    if (std::strncmp(name, kHiddenGPPrefix, std::strlen(kHiddenGPPrefix)) == 0) {
        std::string trueName;
        std::string trueValue;
        if (!ReadHiddenParam(value, trueName, trueValue)) {
            WriteMessage(message, "Unable to read the hidden global parameter '%s'\n", name);
            return -200;
        }
        return DeclareInto(params, trueName.c_str(), trueValue.c_str(), type, message);
    }
    return DeclareInto(params, name, value, type, message);
}

// ---------------------------------------------------------------- evaluation

int EvaluateGlobalParams(GlobalSystem* system, int keepSet, char* message) {
    if (message != nullptr) message[0] = '\0';
    GlobalParams* p = system != nullptr ? system->globalParams : nullptr;
    if (p == nullptr) return 0;
    // The parser reads names and values through hooks on the current system, so this system must
    // be current while its expressions run.
    CurrentSystem current(system);
    bool failed = false;
    for (int i = 0; i < p->realCount; ++i) {
        // With keepSet 1, values set by name (status 2) survive; any other keepSet recomputes them
        // from their expressions.
        if (keepSet == 1 && p->realStatus[i] == 2) continue;
        // While the expression runs the parameter has status 3, so IsRealGPDefined reports it as
        // not defined during its own evaluation.
        p->realStatus[i] = 3;
        int handle = expinit(p->realExpressions[i], 0, nullptr);
        double value = 0.0;
        // The tree stays in the expression table, which frees it at the end of the run.
        const bool ok = handle >= 0 && expeval(&handle, nullptr, &value) == 1;
        if (ok) {
            p->realValues[i] = value;
            p->realStatus[i] = 1;
        } else {
            WriteMessage(message, "Unable to evaluate expression '%s'\n", p->realExpressions[i]);
            failed = true;
        }
    }
    // Passing i as the count means only text parameters declared before this one take part in its
    // substitution; the first one gets a plain copy.
    for (int i = 0; i < p->textCount; ++i) {
        if (keepSet == 1 && p->textStatus[i] == 2) continue;
        char* value = ResolveTextGP(p->textExpressions[i], p->textNames, p->textValues, i, 0);
        // The previous value is freed only once the new one has been built.
        VexFree(p->textValues[i]);
        p->textValues[i] = value;
        p->textStatus[i] = 1;
    }
    // -200 when any real expression failed; text resolution does not change the result.
    return failed ? -200 : 0;
}

// Parses with the checking initialiser, evaluates once and frees the tree at once; 0 on success,
// -100 on a null argument or a parse or evaluation failure.
int EvaluateGPExpression(const char* expression, double* value) {
    if (expression == nullptr || value == nullptr) return -100;
    int handle = expinitchk(expression, 0, nullptr, 0);
    if (handle < 0) {
        VexFprintf(stderr, "\nUnable to interpret the value for expression '%s'.\n", expression);
        return -100;
    }
    const int ok = expeval(&handle, nullptr, value);
    expfree(&handle);
    return ok == 1 ? 0 : -100;
}

namespace {
// Whether a reference in text leads, through the values that its substitution brings in,
// back to a parameter whose expansion is still under way: the passes would never end.
// Parameters without a value or whose value refers to itself are never substituted.
bool ReachesCycle(const std::string& text, char** names, char** values, int count) {
    // patterns[i] is "${name}"; substituted[i] follows the rule of SubstituteTextGPs that skips a
    // parameter whose value holds its own pattern, so only parameters that can be expanded become
    // nodes.
    std::vector<std::string> patterns(static_cast<std::size_t>(count));
    std::vector<char> substituted(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        if (names[i] == nullptr || values[i] == nullptr) continue;
        patterns[i] = std::string("${") + names[i] + "}";
        substituted[i] = FindNoCase(values[i], patterns[i]) == std::string::npos ? 1 : 0;
    }
    // Iterative depth-first search over the graph with an edge from one parameter to another when
    // its value holds the other's pattern; kOnPath marks the current path, and meeting such a node
    // again is a cycle.
    enum : char { kUnseen, kOnPath, kDone };
    std::vector<char> state(static_cast<std::size_t>(count), kUnseen);
    struct Frame {
        int parameter;
        int next;
    };
    std::vector<Frame> path;
    // Only parameters the text itself refers to are roots, so a cycle elsewhere in the list does
    // not stop this text.
    for (int start = 0; start < count; ++start) {
        if (!substituted[start] || state[start] != kUnseen || FindNoCase(text, patterns[start]) == std::string::npos)
            continue;
        state[start] = kOnPath;
        path.push_back({start, 0});
        while (!path.empty()) {
            const int from = path.back().parameter;
            // The post-increment makes a frame resume at the next candidate after a child returns;
            // reaching count means every edge was tried and the node is done.
            const int to = path.back().next++;
            if (to == count) {
                state[from] = kDone;
                path.pop_back();
                continue;
            }
            if (!substituted[to] || FindNoCase(values[from], patterns[to]) == std::string::npos) continue;
            // E.g. a = "${b}" and b = "${a}": from a the edge to b pushes b, and b's edge back to
            // a finds a on the path, giving true.
            if (state[to] == kOnPath) return true;
            // kDone nodes were fully explored without a cycle and are not entered again.
            if (state[to] == kUnseen) {
                state[to] = kOnPath;
                path.push_back({to, 0});
            }
        }
    }
    return false;
}
}  // namespace

// Expands one reference per pass: the first parameter in list order whose pattern occurs in the
// result, ignoring case, at its first occurrence. A parameter without a value, or whose value
// holds its own pattern, is never expanded. Stops when no "${" remains or no parameter matches and
// returns a new copy; unknown references stay in the text.
char* SubstituteTextGPs(const char* text, char** names, char** values, int count) {
    if (text == nullptr) return nullptr;
    std::string result(text);
    long passLimit = kBaseSubstitutionPasses;
    long passes = 0;
    while (count > 0 && names != nullptr && values != nullptr && result.find("${") != std::string::npos) {
        // The first time past 1000 passes the cycle check decides; without a cycle the limit grows
        // by 64 per remaining reference, e.g. 1000 + 64 × 50 = 4200 with 50 left. Passing a grown
        // limit counts as a cycle with no further check.
        if (++passes > passLimit) {
            const bool cycle = passLimit > kBaseSubstitutionPasses || ReachesCycle(result, names, values, count);
            if (cycle) {
                VexFprintf(stderr, "\nText global parameters refer to each other in a cycle in '%s'.\n", text);
                // On a cycle the original text is returned, not the partly expanded result.
                return TryNewString(text);
            }
            // Only many references, expanded one by one. The further passes only guard
            // against references that the replacements themselves put together.
            passLimit += kPassesPerReference * CountReferences(result);
        }
        bool replaced = false;
        // The loop ends at the first replacement, so each pass scans the list again from its
        // start.
        for (int i = 0; i < count && !replaced; ++i) {
            if (names[i] == nullptr || values[i] == nullptr) continue;
            const std::string pattern = std::string("${") + names[i] + "}";
            if (FindNoCase(values[i], pattern) != std::string::npos) continue;
            const std::size_t at = FindNoCase(result, pattern);
            if (at == std::string::npos) continue;
            result.replace(at, pattern.size(), values[i]);
            replaced = true;
        }
        if (!replaced) break;
    }
    return TryNewString(result);
}

// At depth 0 only, a substituted result equal, ignoring case, to a text parameter's name is
// replaced by resolving that parameter's value at depth 1, where the chain stops. E.g. text "${x}"
// with x = "y" and y = "z" gives "y", which names y, so the result is "z".
char* ResolveTextGP(const char* text, char** names, char** values, int count, int depth) {
    if (text == nullptr) return nullptr;
    // Without a list the caller still gets a copy it owns.
    if (names == nullptr || values == nullptr || count <= 0) return TryNewString(text);
    char* result = SubstituteTextGPs(text, names, values, count);
    if (result == nullptr || depth != 0) return result;
    for (int i = 0; i < count; ++i) {
        if (!EqualNoCase(result, names[i])) continue;
        // A matching name without a value ends the search and keeps the substituted result.
        if (values[i] == nullptr) break;
        VexFree(result);
        return ResolveTextGP(values[i], names, values, count, 1);
    }
    return result;
}

// Resolves against the full current text list; without a record a copy of the text is returned.
char* SubstituteGPText(const char* text) {
    GlobalParams* p = CurrentParams();
    if (p == nullptr) return text != nullptr ? TryNewString(text) : nullptr;
    return ResolveTextGP(text, p->textNames, p->textValues, p->textCount, 0);
}

// ---------------------------------------------------------------- lookup

int GetRealGPValue(const char* name, double* value) {
    GlobalParams* params = CurrentParams();
    if (params == nullptr) return 0;
    const int i = FindName(params->realNames, params->realCount, name);
    // Unknown names and declared but unevaluated ones (status 0) give 0; any other status returns
    // the stored value.
    if (i < 0 || params->realStatus[i] == 0) return 0;
    if (value != nullptr) *value = params->realValues[i];
    return 1;
}

int GetTextGPValue(const char* name, char** text) {
    GlobalParams* params = CurrentParams();
    if (params == nullptr) return 0;
    const int i = FindName(params->textNames, params->textCount, name);
    if (i < 0 || params->textStatus[i] == 0) return 0;
    if (text != nullptr) *text = params->textValues[i];
    return 1;
}

// The record's live arrays, not copies; the count is 0 and the result null without a record.
double* GetRealGPValueArray(int* count) {
    GlobalParams* params = CurrentParams();
    if (count != nullptr) *count = params != nullptr ? params->realCount : 0;
    return params != nullptr ? params->realValues : nullptr;
}

char** GetRealGPNames(int* count) {
    GlobalParams* params = CurrentParams();
    if (count != nullptr) *count = params != nullptr ? params->realCount : 0;
    return params != nullptr ? params->realNames : nullptr;
}

char** GetTextGPValueArray(int* count) {
    GlobalParams* params = CurrentParams();
    if (count != nullptr) *count = params != nullptr ? params->textCount : 0;
    return params != nullptr ? params->textValues : nullptr;
}

char** GetTextGPNames(int* count) {
    GlobalParams* params = CurrentParams();
    if (count != nullptr) *count = params != nullptr ? params->textCount : 0;
    return params != nullptr ? params->textNames : nullptr;
}

int GetRealGPCount() {
    GlobalParams* params = CurrentParams();
    return params != nullptr ? params->realCount : 0;
}

int IsRealGPDefined(int index) {
    GlobalParams* params = CurrentParams();
    if (params == nullptr || index < 0 || index >= params->realCount) return 0;
    int status = params->realStatus[index];
    // Only evaluated (1) and set by name (2) count; this function reaches the expression code
    // through SetExpressionGlobals.
    return (status == 1 || status == 2) ? 1 : 0;
}

// ---------------------------------------------------------------- setting by name

namespace {
// The index of name in its own list, declaring it when asked; -1 when it cannot be set
// (after the message when the name belongs to the other list or the declaration failed).
int IndexForSet(GlobalParams* p, const char* name, int declare, bool real) {
    // own is the list matching the requested kind; a name found there is returned at once whatever
    // declare is.
    char** own = real ? p->realNames : p->textNames;
    const int ownCount = real ? p->realCount : p->textCount;
    int i = FindName(own, ownCount, name);
    if (i >= 0) return i;
    // A name in the other list cannot change kind: the message is printed and -1 returned even
    // when declaring is asked.
    if (FindName(real ? p->textNames : p->realNames, real ? p->textCount : p->realCount, name) >= 0) {
        VexFprintf(stderr, real ? "\nGlobal parameter '%s' is a text parameter and takes no real value.\n"
                                : "\nGlobal parameter '%s' is a real parameter and takes no text value.\n",
                   name);
        return -1;
    }
    // Only declare == 1 adds an unknown name; any other value makes the set fail.
    if (declare != 1) return -1;
    char message[kGPMessageSize];
    message[0] = '\0';
    if (DeclareInto(p, name, "", real ? kGPTypeReal : kGPTypeText, message) != 0) {
        VexFprintf(stderr, "\n%s\n", message);
        return -1;
    }
    // Searched again because DeclareInto does not return the index; the new entry is the last one.
    return FindName(real ? p->realNames : p->textNames, real ? p->realCount : p->textCount, name);
}
}  // namespace

int SetRealGPValue(const char* name, double value, int declare) {
    GlobalParams* p = CurrentParams();
    if (p == nullptr || name == nullptr) return -200;
    const int i = IndexForSet(p, name, declare, true);
    if (i < 0) return -200;
    p->realValues[i] = value;
    // Status 2 marks it set by name, which EvaluateGlobalParams keeps when keepSet is 1.
    p->realStatus[i] = 2;
    return 0;
}

int SetIntegerGPValue(const char* name, int value, int declare) {
    // Integers live in the real list, so the value is stored as a double.
    return SetRealGPValue(name, static_cast<double>(value), declare);
}

int SetTextGPValue(const char* name, const char* text, int declare) {
    GlobalParams* p = CurrentParams();
    if (p == nullptr || name == nullptr) return -200;
    const int i = IndexForSet(p, name, declare, false);
    if (i < 0) return -200;
    ResetNewString(&p->textValues[i], text);
    p->textStatus[i] = 2;
    return 0;
}

// ---------------------------------------------------------------- files

void DeclareMasterGPsToBeRead(const char* path, const char* extension) {
    GlobalParams* p = CurrentParams();
    if (p == nullptr || path == nullptr) return;
    // The path is copied first, so a failed copy leaves the stored path as it was.
    char* pathCopy = TryNewString(path);
    if (pathCopy == nullptr) {
        AllocFailure("DeclareMasterGPsToBeRead : gps->master_path");
        return;
    }
    VexFree(p->master_path);
    p->master_path = pathCopy;
    // A non-empty extension is stored with a leading dot, e.g. "gp" becomes ".gp"; a null or empty
    // one keeps any earlier extension.
    if (extension != nullptr && extension[0] != '\0') {
        char* extensionCopy = TryNewString(std::string(".") + extension);
        if (extensionCopy == nullptr) {
            AllocFailure("DeclareMasterGPsToBeRead : gps->master_extension");
            return;
        }
        VexFree(p->master_extension);
        p->master_extension = extensionCopy;
    }
    // masterFlag makes the next VexReadGPFile read the master file before the circuit's own.
    p->masterFlag = 1;
}

void SetGPFileRead(int flag) {
    GlobalParams* p = CurrentParams();
    // A nonzero flag keeps VexReadGPFile from reading; 0 lets it read again.
    if (p != nullptr) p->readFlag = flag;
}

int VexReadGPFile(GlobalSystem* system) {
    GlobalParams* p = system != nullptr ? system->globalParams : nullptr;
    // Once readFlag is set nothing is read, so repeated calls in a run read the files once;
    // ReadGlobalParamFile sets the flag.
    if (p == nullptr || p->readFlag != 0) return 0;
    CurrentSystem current(system);
    // Clears the lists at run end, which also resets readFlag.
    VexInstallAtEnd(ClearGlobalParams, 0);
    char message[kGPMessageSize];
    message[0] = '\0';
    // The master file is read first, so its declarations win; a master error returns before the
    // circuit's file is read.
    if (p->masterFlag != 0) {
        const int result = ReadGlobalParamFile(system, &p->master_path, &p->master_extension, 1, message);
        if (result != 0) {
            VexFprintf(stderr, "Error in function VexReadGPFile\n%s\n", message);
            return result;
        }
    }
    const int result = ReadGlobalParamFile(system, &p->master_path, &p->master_extension, 0, message);
    if (result != 0) VexFprintf(stderr, "Error in function VexReadGPFile\n%s\n", message);
    return result;
}

namespace {
// Gives an empty string for null, since constructing std::string from a null pointer is undefined.
const char* Text(const char* text) { return text != nullptr ? text : ""; }

// Declares the entries of a file list in list order. A hidden entry's value is its
// title, which carries the enciphered true name and value.
void DeclareFileEntries(GlobalSystem* system, const GPEntryList& list, char* message) {
    for (unsigned i = 0; i < list.count; ++i) {
        const GPFileEntry* entry = list.entries[i];
        // Entries without a name are skipped.
        if (entry == nullptr || entry->name == nullptr) continue;
        const bool hidden = std::strncmp(entry->name, kHiddenGPPrefix, std::strlen(kHiddenGPPrefix)) == 0;
        char* value = nullptr;
        // Converts from UTF-8 to Latin-1 before declaring; a failed conversion is reported and
        // stops the loop, leaving later entries undeclared.
        if (CopyUtf8ToLatin1(&value, hidden ? entry->title : entry->value) != 0) {
            AllocFailure("ReadGlobalParamFile");
            return;
        }
        DeclareGlobalParam(system, entry->name, value, entry->type, message);
        VexFree(value);
        // Each declaration problem is printed and the loop goes on; DeclareGlobalParam clears the
        // buffer, so each message belongs to its own entry.
        if (message != nullptr && message[0] != '\0') VexFprintf(stderr, "\n%s\n", message);
    }
}

// Frees the entries of a list however the reading ends.
struct OwnedEntries {
    // Value-initialised, so the list is empty until ReadGPList fills it.
    GPEntryList list{};
    OwnedEntries() = default;
    OwnedEntries(const OwnedEntries&) = delete;
    OwnedEntries& operator=(const OwnedEntries&) = delete;
    ~OwnedEntries() { FreeGPEntries(&list); }
};
}  // namespace

// Works out circuit, directory and suffix, reads the entry list and declares the entries. Without
// a master they come from the run's circuit name, input directory and run extension; a master path
// has backslashes turned into slashes and is split at its last slash.
int ReadGlobalParamFile(GlobalSystem* system, char** masterPath, char** masterExtension, int masterFlag,
                        char* message) {
    // The files count as read however the reading ends, a stop in a declaration included.
    struct MarkRead {
        GlobalParams* params;
        // Runs on every return path, so even a failed read is not tried again until the flag is
        // cleared.
        ~MarkRead() {
            if (params != nullptr) params->readFlag = 1;
        }
    } markRead{system != nullptr ? system->globalParams : nullptr};
    CurrentSystem current(system);
    std::string circuit = Text(GetCircuitName());
    std::string directory = Text(GetInputDir());
    std::string suffix;
    // GetRunExtension hands back its own allocation, freed once copied.
    if (char* extension = GetRunExtension(); extension != nullptr) {
        suffix = extension;
        VexFree(extension);
    }

    if (masterFlag != 0 && masterPath != nullptr && *masterPath != nullptr) {
        std::string master(*masterPath);
        for (char& c : master)
            if (c == '\\') c = '/';
        const std::size_t slash = master.rfind('/');
        circuit = slash == std::string::npos ? master : master.substr(slash + 1);
        // A path without a slash reads from the current directory ".".
        directory = slash == std::string::npos ? std::string(".") : master.substr(0, slash);
        if (masterExtension != nullptr && *masterExtension != nullptr) {
            // A master extension replaces the run suffix; a master without one reads with no
            // suffix.
            if (suffix != *masterExtension) suffix = *masterExtension;
        } else {
            suffix.clear();
        }
    } else if (masterFlag == 0 && IsSlaveProcess() != 0) {
        // A slave reads the files of its circuit without the master's run suffix.
        suffix.clear();
    }
    // The emptiness check keeps pop_back from being called on an empty string.
    if (!circuit.empty()) circuit.pop_back();

    OwnedEntries entries;
    // A nonzero result gives -102; OwnedEntries frees the list either way.
    const int read = ReadGPList(circuit.c_str(), directory.c_str(), suffix.c_str(), &entries.list);
    if (read != 0) {
        VexFprintf(stderr, "####### ReadGlobalParamFile: Failed to read global parameters for '%s' / '%s' ('%s')\n",
                   directory.c_str(), circuit.c_str(), suffix.c_str());
        return -102;
    }
    // Declaration problems are printed per entry and leave the result at 0.
    DeclareFileEntries(system, entries.list, message);
    return 0;
}
