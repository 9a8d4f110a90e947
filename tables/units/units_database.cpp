/*
 * Reads the units file into a global database of domains, each a list of units, and answers
 * lookups by unit or domain name. A line starting with '#' opens a domain, optionally with seven
 * base exponents in brackets; the first unit line after it is read as the domain's base unit, and
 * the later lines as its other units. Each unit's conversion factor text is turned into a scale
 * and an offset through the expression evaluator. After reading, a name index is built and each
 * unit's label is resolved to a related unit, in its own domain or through the base unit's
 * reference. LoadUnitsFile must finish before the index speeds up lookups; FreeUnitsDatabase drops
 * the index before the units whose names its keys point into.
 */
#include "tables/units/units_database.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/data/data_readers.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"
#include "tables/expressions/expression.h"
#include "tables/files/table_files.h"
#include "tables/run_cleanup.h"

namespace {

// Value given to the variable M_PI when a factor expression is evaluated.
constexpr double kPi = 3.141592653589793;

// The current database: null until LoadUnitsFile runs and again after FreeUnitsDatabase.
UnitsDatabase* g_database = nullptr;
// Units by name, the first of each name in domain order, for the database loaded; the
// keys point into the units' own names.
std::unordered_map<std::string_view, Unit*>* g_index = nullptr;

// Registered by LoadUnitsFile so that FreeUnitsDatabase runs when the run ends.
constexpr RunCleanup kCleanup{"VEX_At_End_UnitsDatabase", FreeUnitsDatabase};

// Frees the four texts and then the unit itself; a null unit is ignored.
void FreeUnit(Unit* unit) {
    if (unit == nullptr) return;
    VexFree(unit->name);
    VexFree(unit->factorText);
    VexFree(unit->label);
    VexFree(unit->referenceName);
    VexFree(unit);
}

// Takes each unit's next pointer before freeing it, then frees the domain's name and the domain.
void FreeDomain(UnitDomain* domain) {
    if (domain == nullptr) return;
    for (Unit* unit = domain->units; unit != nullptr;) {
        Unit* next = unit->next;
        FreeUnit(unit);
        unit = next;
    }
    VexFree(domain->name);
    VexFree(domain);
}

// These deleters make a unique_ptr release a unit or a domain with all its texts, not just the
// struct.
struct UnitDeleter {
    void operator()(Unit* unit) const { FreeUnit(unit); }
};
struct DomainDeleter {
    void operator()(UnitDomain* domain) const { FreeDomain(domain); }
};
using UnitPtr = std::unique_ptr<Unit, UnitDeleter>;
using DomainPtr = std::unique_ptr<UnitDomain, DomainDeleter>;

// A new unit with its texts; an allocation failure stops the run ("GetUnitPtr").
UnitPtr GetUnitPtr(UnitDomain* domain, const std::string& name, const std::string& factorText,
                   const std::string& label) {
    // VexCalloc zeroes every field, so next, offsets and flags start at zero; the two scales are
    // then set to 1.
    UnitPtr unit(static_cast<Unit*>(VexCalloc(1, sizeof(Unit))));
    if (!unit) {
        AllocFailure("GetUnitPtr");
        return nullptr;
    }
    unit->domain = domain;
    unit->scale = 1.0;
    unit->referenceScale = 1.0;
    unit->name = NewString(name, "GetUnitPtr");
    unit->factorText = NewString(factorText, "GetUnitPtr");
    unit->label = NewString(label, "GetUnitPtr");
    // referenceName starts as an empty text rather than null, because ResolveUnitLabels reads its
    // first character.
    unit->referenceName = NewString("", "GetUnitPtr");
    // On any failed text, the partly built unit is released by its deleter.
    if (unit->name == nullptr || unit->factorText == nullptr || unit->label == nullptr ||
        unit->referenceName == nullptr)
        return nullptr;
    return unit;
}

// Appends the unit unless the domain has one of that name already (the first wins).
bool AddUnit(UnitDomain* domain, UnitPtr unit) {
    // A null unit or a repeated name gives false, and the unit is freed when it goes out of scope
    // here.
    if (!unit || FindUnitInDomain(domain, unit->name) != nullptr) return false;
    // Appending at the tail keeps file order, so lookups within a domain find units in the order
    // they were listed.
    Unit** tail = &domain->units;
    while (*tail != nullptr) tail = &(*tail)->next;
    Unit* added = unit.release();
    *tail = added;
    // A later base or marked unit added to the same domain replaces the earlier pointer.
    if (added->isBase) domain->baseUnit = added;
    if (added->marked) domain->markedUnit = added;
    return true;
}

// "[%d,%d,%d,%d,%d,%d,%d]" as sscanf reads it: the closing bracket is not checked.
bool ReadExponents(const char* text, int exponents[7]) {
    // p must start at '['. Each of the seven integers is read in turn with a comma between them,
    // as in "[1,0,-2,0,0,0,0]".
    const char* p = text;
    if (*p++ != '[') return false;
    for (int k = 0; k < 7; ++k) {
        if (ScanIntText(&p, &exponents[k]) != 1) return false;
        if (k < 6 && *p++ != ',') return false;
    }
    return true;
}

// The domain's name is the text before '[' when the exponents decode, as "Length" from
// "Length[1,0,0,0,0,0,0]"; otherwise the whole text is kept and the exponents stay zero.
DomainPtr NewUnitDomain(const char* text) {
    DomainPtr domain(static_cast<UnitDomain*>(VexCalloc(1, sizeof(UnitDomain))));
    if (!domain) {
        AllocFailure("NewUnitDomain");
        return nullptr;
    }
    std::string name(text);
    const std::size_t bracket = name.find('[');
    if (bracket != std::string::npos) {
        int exponents[7] = {0, 0, 0, 0, 0, 0, 0};
        if (ReadExponents(text + bracket, exponents)) {
            std::memcpy(domain->exponents, exponents, sizeof exponents);
            name.erase(bracket);
        } else {
            // Only a message: the domain is still made and used.
            VexFprintf(stderr, "Unit base not decoded for domain '%s'.\n", text);
        }
    }
    domain->name = NewString(name, "NewUnitDomain");
    if (domain->name == nullptr) return nullptr;
    return domain;
}

UnitDomain* FindDomain(const UnitsDatabase* database, const char* name) {
    for (UnitDomain* domain = database->domains; domain != nullptr; domain = domain->next)
        if (std::strcmp(domain->name, name) == 0) return domain;
    return nullptr;
}

// A null line is skipped, and a unit line before any '#' line stops the reading with a message.
// The base flag is cleared after any line passed on, even one that ExtractUnitsFields rejects, so
// only the first line after a header is read as the base.
void ReadUnitsFile(UnitsDatabase* database, char** lines, int count, const char* path) {
    UnitDomain** tail = &database->domains;
    UnitDomain* current = nullptr;
    DomainPtr discarded;  // a repeated domain, read and then dropped with its lines
    bool baseExpected = false;
    for (int i = 0; i < count; ++i) {
        char* line = lines[i];
        if (line == nullptr) continue;
        if (line[0] == '#') {
            discarded.reset();
            DomainPtr domain = NewUnitDomain(line + 1);
            // An allocation failure ends the reading; the domains read so far stay in the
            // database.
            if (!domain) return;
            if (FindDomain(database, domain->name) != nullptr) {
                discarded = std::move(domain);
                // A repeated domain's lines are still parsed into this copy, but it is freed at
                // the next header or when the function returns, so its units never reach the
                // database.
                current = discarded.get();
            } else {
                current = domain.release();
                *tail = current;
                tail = &current->next;
            }
            baseExpected = true;
            continue;
        }
        if (current == nullptr) {
            VexFprintf(stderr, "Can't read file '%s'", path);
            return;
        }
        ExtractUnitsFields(current, line, baseExpected ? 1 : 0);
        baseExpected = false;
    }
}

// emplace keeps the first entry of each key, so a name in several domains maps to its unit in the
// earliest domain, as the linear search in FindUnit would.
void BuildIndex(UnitsDatabase* database) {
    auto index = std::make_unique<std::unordered_map<std::string_view, Unit*>>();
    for (UnitDomain* domain = database->domains; domain != nullptr; domain = domain->next)
        for (Unit* unit = domain->units; unit != nullptr; unit = unit->next) index->emplace(unit->name, unit);
    // g_index is set only after the whole map is built; until then FindUnit and FindUnitByName
    // search the lists.
    g_index = index.release();
}

// A unit gets no related unit when its label is empty or equals its own name. Otherwise the label
// is looked up in the unit's domain first, then in the domain of the unit named by the base unit's
// referenceName, when that domain is a different one.
void ResolveUnitLabels(UnitsDatabase* database, UnitDomain* domain) {
    for (Unit* unit = domain->units; unit != nullptr; unit = unit->next) {
        unit->relatedUnit = nullptr;
        if (unit->label[0] == '\0' || std::strcmp(unit->label, unit->name) == 0) continue;
        Unit* related = FindUnitInDomain(domain, unit->label);
        if (related == nullptr) {
            const Unit* base = unit->isBase ? unit : domain->baseUnit;
            const char* reference = base != nullptr ? base->referenceName : nullptr;
            if (reference != nullptr && reference[0] != '\0') {
                // Uses the index, which LoadUnitsFile builds before resolving labels.
                const Unit* linked = FindUnit(database, reference);
                if (linked != nullptr && linked->domain != domain)
                    related = FindUnitInDomain(linked->domain, unit->label);
            }
        }
        unit->relatedUnit = related;
    }
}

// Fields of a units-file line: every blank separates two fields.
std::vector<std::string> SplitFields(const char* line) {
    // Starts with one empty field, so an empty line gives {""} and two blanks in a row give an
    // empty field, as "a  b" gives {"a", "", "b"}; only the space character separates fields.
    std::vector<std::string> fields(1);
    for (const char* p = line; *p != '\0'; ++p) {
        if (*p == ' ')
            fields.emplace_back();
        else
            fields.back() += *p;
    }
    return fields;
}

// One part of a factor, an expression over M_PI; false after the message when it does
// not evaluate to a finite number.
bool EvaluateFactorPart(const std::string& part, double* value) {
    // expinit takes writable names, so the name is copied into an array.
    char piName[] = "M_PI";
    char* names[] = {piName};
    // A negative handle means the text could not be parsed as an expression.
    int handle = expinit(part.c_str(), 1, names);
    if (handle < 0) {
        VexFprintf(stderr, "\nUnable to evaluate expression '%s'", part.c_str());
        return false;
    }
    double pi = kPi;
    const double result = EvaluateExpression(handle, &pi);
    // The handle is freed before the result is checked, so it is released on both paths.
    expfree(&handle);
    if (!std::isfinite(result)) {
        VexFprintf(stderr, "\nUnable to evaluate expression '%s'", part.c_str());
        return false;
    }
    *value = result;
    return true;
}

// Whether the sign at i belongs to a number's exponent: it follows an 'e', or one of the
// other exponent letters the expressions read (E, d, D) written after a digit or a point.
bool IsExponentSign(const std::string& text, std::size_t i) {
    // A sign right after 'e' always counts, as in "1e-3". After 'E', 'd' or 'D' it counts only
    // when a digit or a point comes before the letter, so "1E-3" has an exponent sign but "xE-3"
    // does not.
    if (i == 0) return false;
    const char letter = text[i - 1];
    if (letter == 'e') return true;
    if (letter != 'E' && letter != 'd' && letter != 'D') return false;
    return i >= 2 && ((text[i - 2] >= '0' && text[i - 2] <= '9') || text[i - 2] == '.');
}

// The first '+' or '-' from `from` on that is not the sign of a number's exponent.
std::size_t FindOffsetSign(const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i)
        if ((text[i] == '+' || text[i] == '-') && !IsExponentSign(text, i)) return i;
    return std::string::npos;
}

}  // namespace

UnitsDatabase* GetUnitsDatabase() { return g_database; }

// The two arguments are not used. The index goes first because its keys point into the units'
// names, and g_database is cleared before anything is freed.
void FreeUnitsDatabase(int, int) {
    delete g_index;
    g_index = nullptr;
    UnitsDatabase* database = g_database;
    g_database = nullptr;
    if (database == nullptr) return;
    for (UnitDomain* domain = database->domains; domain != nullptr;) {
        UnitDomain* next = domain->next;
        FreeDomain(domain);
        domain = next;
    }
    VexFree(database->directory);
    VexFree(database->fileName);
    VexFree(database);
}

void LoadUnitsFile(const char* directory) {
    // Reading the file again discards the current database and index first.
    if (g_database != nullptr) FreeUnitsDatabase(0, 0);
    // A file read again within a run replaces the database; its release stays registered once.
    InstallRunCleanupOnce(&kCleanup);
    auto* database = static_cast<UnitsDatabase*>(VexCalloc(1, sizeof(UnitsDatabase)));
    if (database == nullptr) {
        AllocFailure("LoadUnitsFile");
        return;
    }
    // Made current at once, so that a stop while loading leaves it to the release.
    g_database = database;
    // A null directory is taken as empty, so the second path tried is "/VEX.units".
    const std::string dir = directory != nullptr ? directory : "";
    database->directory = NewString(dir, "LoadUnitsFile");
    database->fileName = NewString("VEX.units", "LoadUnitsFile");

    // Frees the line list on every way out of this function.
    struct Lines {
        char** list = nullptr;
        int count = 0;
        ~Lines() { FreeStringList(list, count); }
    } lines;
    int skip = 0;
    std::string path = "./VEX.units";
    // "./VEX.units" is tried first and the file in the given directory only when it cannot be
    // read; when both fail the database stays without domains.
    lines.list = rtableml(path.c_str(), &lines.count, &skip, 0);
    if (lines.list == nullptr) {
        lines.count = 0;
        path = dir + "/VEX.units";
        lines.list = rtableml(path.c_str(), &lines.count, &skip, 1);
        if (lines.list == nullptr) lines.count = 0;
    }
    // The path passed is the one tried last, for ReadUnitsFile's message.
    ReadUnitsFile(database, lines.list, lines.count, path.c_str());
    // The index is built before the labels are resolved, since ResolveUnitLabels looks reference
    // units up through FindUnit.
    BuildIndex(database);
    for (UnitDomain* domain = database->domains; domain != nullptr; domain = domain->next)
        ResolveUnitLabels(database, domain);
}

void EnsureUnitsLoaded(const char* directory) {
    if (g_database == nullptr) LoadUnitsFile(directory);
}

// The index is used only for the current database; any other database is searched domain by
// domain, which finds the same first match.
Unit* FindUnit(const UnitsDatabase* database, const char* name) {
    if (database == nullptr || name == nullptr) return nullptr;
    if (database == g_database && g_index != nullptr) {
        const auto found = g_index->find(std::string_view(name));
        return found != g_index->end() ? found->second : nullptr;
    }
    for (UnitDomain* domain = database->domains; domain != nullptr; domain = domain->next) {
        Unit* unit = FindUnitInDomain(domain, name);
        if (unit != nullptr) return unit;
    }
    return nullptr;
}

// The name is compared as a string_view, so it need not end in a null character.
Unit* FindUnitByName(std::string_view name) {
    if (g_database == nullptr) return nullptr;
    if (g_index != nullptr) {
        const auto found = g_index->find(name);
        return found != g_index->end() ? found->second : nullptr;
    }
    for (UnitDomain* domain = g_database->domains; domain != nullptr; domain = domain->next)
        for (Unit* unit = domain->units; unit != nullptr; unit = unit->next)
            if (name == unit->name) return unit;
    return nullptr;
}

Unit* FindUnitInDomain(const UnitDomain* domain, const char* name) {
    if (domain == nullptr || name == nullptr) return nullptr;
    for (Unit* unit = domain->units; unit != nullptr; unit = unit->next)
        if (std::strcmp(unit->name, name) == 0) return unit;
    return nullptr;
}

// Gives the first domain, in file order, that holds units of both names.
UnitDomain* CommonUnitDomain(const char* a, const char* b) {
    if (g_database == nullptr || a == nullptr || b == nullptr) return nullptr;
    for (UnitDomain* domain = g_database->domains; domain != nullptr; domain = domain->next)
        if (FindUnitInDomain(domain, a) != nullptr && FindUnitInDomain(domain, b) != nullptr) return domain;
    return nullptr;
}

int SameUnitDomain(const char* a, const char* b) {
    // Loads the database from the directory text "$VEX" when none is loaded yet.
    EnsureUnitsLoaded("$VEX");
    if (a == nullptr || b == nullptr) return 0;
    // Identical names count as the same domain even when neither is in the database.
    if (std::strcmp(a, b) == 0) return 1;
    return CommonUnitDomain(a, b) != nullptr ? 1 : 0;
}

const char* UnitFactorText(const Unit* unit) {
    // "*1" is the identity factor in the form ParseUnitFactor reads.
    return unit != nullptr && unit->factorText != nullptr && unit->factorText[0] != '\0' ? unit->factorText : "*1";
}

// Returns 0 when the unit is added and -1 when the line is rejected. A base line is "name", "name
// x label", "name x reference factor" or "name x reference factor => label", and its second field
// is not read. Another line is "name -> x factor", optionally followed by "=> label", or a line of
// any other field count up to 6, which takes scale 1, offset 0 and an empty label.
int ExtractUnitsFields(UnitDomain* domain, char* line, int baseFlag) {
    if (domain == nullptr || line == nullptr) return -1;
    // The line is trimmed in place, and a blank line is rejected without a message.
    TrimLeadingBlanks(line);
    if (line[0] == '\0') return -1;
    std::vector<std::string> fields = SplitFields(line);
    const std::size_t count = fields.size();
    if (count > 6) {
        VexFprintf(stderr, "Warning in ExtractUnitsFields.\nError in units file line is: '%s'", line);
        return -1;
    }
    std::string name = fields[0];
    bool marked = false;
    // A name in angle brackets, as "<m>", marks the unit; "<>" is rejected.
    if (name.size() >= 2 && name.front() == '<' && name.back() == '>') {
        name = name.substr(1, name.size() - 2);
        marked = true;
        if (name.empty()) {
            VexFprintf(stderr, "Warning in ExtractUnitsFields.\nError in units file line is: '%s'", line);
            return -1;
        }
    }

    double scale = 1.0, offset = 0.0;
    std::string label, factorText, reference;
    if (baseFlag) {
        switch (count) {
            case 1:
                label = name;
                break;
            case 3:
                label = fields[2];
                break;
            case 4:
            case 6: {
                reference = fields[2];
                factorText = fields[3];
                // A copy is made because ParseUnitFactor removes blanks from its text in place.
                std::string factor = fields[3];
                if (ParseUnitFactor(factor.data(), &scale, &offset) < 0) return -1;
                if (count == 6) {
                    // A six-field base line without "=>" is rejected without a message.
                    if (fields[4] != "=>") return -1;
                    label = fields[5];
                }
                break;
            }
            default:
                return -1;
        }
        UnitPtr unit = GetUnitPtr(domain, name, factorText, label);
        if (!unit) return -1;
        unit->isBase = 1;
        unit->marked = marked ? 1 : 0;
        // A base unit's factor relates it to its reference unit, so it goes to referenceScale and
        // referenceOffset, while its own scale and offset stay 1 and 0.
        unit->referenceScale = scale;
        unit->referenceOffset = offset;
        char* referenceCopy = NewString(reference, "GetUnitPtr");
        if (referenceCopy == nullptr) return -1;
        VexFree(unit->referenceName);
        unit->referenceName = referenceCopy;
        // A name the domain has already is rejected, and the new unit is freed.
        return AddUnit(domain, std::move(unit)) ? 0 : -1;
    }

    if (count == 4 || count == 6) {
        if (fields[1] != "->") {
            VexFprintf(stderr, "Warning in ExtractUnitsFieldsError.\nError in units file line is: %s", line);
            return -1;
        }
        factorText = fields[3];
        std::string factor = fields[3];
        if (ParseUnitFactor(factor.data(), &scale, &offset) < 0) return -1;
        if (count == 6) {
            if (fields[4] != "=>") {
                VexFprintf(stderr, "Warning in ExtractUnitsFields.\nError in units file line is: %s", line);
                return -1;
            }
            label = fields[5];
        } else {
            // Without "=>", the unit is labelled with its own name.
            label = name;
        }
    }
    UnitPtr unit = GetUnitPtr(domain, name, factorText, label);
    if (!unit) return -1;
    unit->scale = scale;
    unit->offset = offset;
    unit->marked = marked ? 1 : 0;
    return AddUnit(domain, std::move(unit)) ? 0 : -1;
}

// Accepted forms are a scale part starting with '*' or '/', with an optional signed offset after
// it, or a signed offset alone. For example "/9*5+32" gives the scale of "1/9*5", about 0.5556,
// and offset 32, while "-459.67" gives scale 1 and offset -459.67. Returns 1, or 0 when the factor
// is the identity.
int ParseUnitFactor(char* text, double* scale, double* offset) {
    if (text == nullptr || scale == nullptr || offset == nullptr) {
        VexFprintf(stderr, "Cannot extract conversion factor and offset, bad arguments.");
        return -1;
    }
    // A '(' in the first character passes this test, but no accepted form starts with one.
    if (text[0] != '\0' && std::strchr(text + 1, '(') != nullptr) {
        VexFprintf(stderr, "Sorry, parenthesis are not supported in unit conversion expression.");
        return -1;
    }
    *scale = 1.0;
    *offset = 0.0;
    // After this point every failure leaves the outputs at scale 1 and offset 0, since the results
    // are only written at the end.
    RemoveBlanks(text);
    const std::string factor(text);
    const std::size_t sign = FindOffsetSign(factor, 0);
    const std::size_t op = factor.find_first_of("*/");

    std::string scalePart, offsetPart;
    bool negative = false;
    if (op == 0 && (sign == std::string::npos || sign > op)) {
        // The scale part runs up to the offset sign, or to the end when there is none.
        scalePart = factor.substr(0, sign);
    } else if (op == std::string::npos && sign == 0) {
        // The offset form alone.
    } else {
        VexFprintf(stderr, "'%s' is not a valid unit convertion factor. Check your units file.", text);
        return -1;
    }
    if (sign != std::string::npos) {
        negative = factor[sign] == '-';
        const std::size_t end = FindOffsetSign(factor, sign + 1);
        // The offset ends at the next sign that is not an exponent sign, so nothing from a further
        // sign on is read: "+3-2" gives offset 3.
        offsetPart = factor.substr(sign + 1, end == std::string::npos ? std::string::npos : end - sign - 1);
    }

    double s = 1.0, o = 0.0;
    if (!scalePart.empty()) {
        // "*2.54" is evaluated as "2.54" and "/3" as "1/3".
        const std::string expression = scalePart[0] == '*' ? scalePart.substr(1) : "1" + scalePart;
        if (!EvaluateFactorPart(expression, &s)) return -1;
    }
    if (sign != std::string::npos) {
        if (!EvaluateFactorPart(offsetPart, &o)) return -1;
        if (negative) o = -o;
    }
    *scale = s;
    *offset = o;
    // Callers within this file only test for a negative result, so the 0 of an identity factor
    // such as "*1" reads as success there.
    return s != 1.0 || o != 0.0 ? 1 : 0;
}
