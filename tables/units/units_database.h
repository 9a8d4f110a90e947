// The units database: domains of units read from the units file VEX.units. Each domain
// is a quantity with the exponents of the seven SI base units and a base unit; every
// other unit of the domain takes its values to the base unit by a scale and an offset.
// The database is process-wide, loaded on the first conversion of a run and released at
// its end.
#pragma once
#include <string_view>

struct UnitDomain;

struct Unit {
    char* name;
    UnitDomain* domain;
    char* factorText;  // the factor as written ("" when the line has none)
    // Value in the base unit = value x scale + offset.
    double scale;
    double offset;
    int marked;  // 1 when the name was written between '<' and '>'
    int isBase;
    Unit* relatedUnit;  // the unit the label names, resolved after loading; null if none
    char* label;
    // Base unit only: the unit of another domain it converts into, and how
    // (value in the reference unit = value x referenceScale + referenceOffset).
    char* referenceName;
    double referenceScale;
    double referenceOffset;
    Unit* next;
};

struct UnitDomain {
    char* name;  // the text after '#', cut before the '[' of the exponents when they were read
    int exponents[7];
    Unit* units;
    Unit* markedUnit;  // the last unit written between '<' and '>'
    Unit* baseUnit;
    UnitDomain* next;
};

struct UnitsDatabase {
    char* directory;
    char* fileName;
    UnitDomain* domains;
};

// The loaded database, or null.
UnitsDatabase* GetUnitsDatabase();

// Builds the database from "./VEX.units", else from directory + "/VEX.units" (each looked
// up as a cached copy, a file, then the model's registered copy), and registers its
// release at the end of the run. A database already loaded is released first.
void LoadUnitsFile(const char* directory);
// LoadUnitsFile when no database is loaded.
void EnsureUnitsLoaded(const char* directory);
// The first unit of that exact name, domains in file order; null when there is none.
Unit* FindUnit(const UnitsDatabase* database, const char* name);
// FindUnit in the loaded database, for a name that need not be terminated.
Unit* FindUnitByName(std::string_view name);
// 1 when the names are equal or both name units of one domain (the database is loaded
// from "$VEX" when needed), else 0.
int SameUnitDomain(const char* a, const char* b);
// The first domain that holds units of both names (the database must be loaded).
UnitDomain* CommonUnitDomain(const char* a, const char* b);
// The unit of that name in the domain, or null.
Unit* FindUnitInDomain(const UnitDomain* domain, const char* name);
// The factor text of the unit, or "*1" when it has none.
const char* UnitFactorText(const Unit* unit);
// One base line (baseFlag 1) or unit line of a domain; the line loses its leading blanks
// in place. 0 when it gave a unit, -1 when it was ignored.
int ExtractUnitsFields(UnitDomain* domain, char* line, int baseFlag);
// Scale and offset of a factor text (blanks removed in place): 1 when it is not the
// identity, 0 when it is, -1 on error (after the message).
int ParseUnitFactor(char* text, double* scale, double* offset);
// End-of-run callback: frees the database; the next conversion loads it again.
void FreeUnitsDatabase(int code, int argument);
