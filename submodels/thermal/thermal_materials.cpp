/*
 * Keeps the thermal solids of the current system in a registry record held in the "TH_Material"
 * property slot. The record holds a map from solid type index to a 1-based position, and a growing
 * array of materials. Each of the four definition entries goes through RegisterNewSolid, which
 * creates the record on demand and has thCreateSolidProp size and reset the entry. The entry then
 * fills density, specific heat and conductivity, checks the validity domain and derives the
 * enthalpy with thBuildEnthalpyProp. Lookups read the map, and handlers installed with
 * VexInstallAtEndData empty the record and free it at end of run.
 */
#include "submodels/thermal/thermal_materials.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "submodels/thermal/thermal_checks.h"
#include "tables/expressions/expression.h"
#include "tables/files/table_readers.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"

// Indexed by ThProperty. Names go into messages, and thDefineSolidFromStrings passes the unit as
// the value unit when it reads a table.
const ThPropertyName ThPropertyTable[kThPropertyCount] = {
    {"density", "kg/m**3"},
    {"specific heat", "J/kg/K"},
    {"thermal conductivity", "W/m/K"},
    {"specific enthalpy", "J/kg"},
};

namespace {

// Slot number of "TH_Material", process-wide; -1 until the first registry asks for it.
int g_thMaterialSlot = -1;

// Number of grid points of the enthalpy of a specific heat given as an expression.
constexpr int kExpressionGridPoints = 10000;

// The registry of the current system, or null.
GlobalTHSystem* CurrentRegistry() {
    void** slots = GetPropertySlots();
    // Slot numbers below 1, including the initial -1, count as not yet requested, so no slot is
    // read before InitGlobalTHSystem has obtained one.
    if (g_thMaterialSlot < 1 || slots == nullptr) return nullptr;
    return static_cast<GlobalTHSystem*>(slots[g_thMaterialSlot]);
}

// End of run: the registry record itself goes, after its materials, and the slot is
// cleared, so that the next definition starts a new one.
void ReleaseThRegistry(int code, void* cell) {
    void** slot = static_cast<void**>(cell);
    if (slot == nullptr || *slot == nullptr) return;
    // The materials are freed through the record, so this must run before the record itself is
    // freed. Clearing the slot afterwards makes a later call with the same cell return at the null
    // check.
    thFreeGlobalTHSystem(code, *slot);
    VexFree(*slot);
    *slot = nullptr;
}

// Arrays handed out by the table readers.
struct ReadArrays {
    double* x = nullptr;
    double* y = nullptr;
    int n = -1;
    ReadArrays() = default;
    // Copying is refused so that two objects never free the same arrays; an array leaves its owner
    // only through std::exchange, as in thDefineSolidFromStrings.
    ReadArrays(const ReadArrays&) = delete;
    ReadArrays& operator=(const ReadArrays&) = delete;
    ~ReadArrays() {
        VexFree(x);
        VexFree(y);
    }
};

// Builds a one-dimensional linear spline over n points. The library takes every argument by
// address, hence the locals. Callers treat a negative result as failure and otherwise keep it as
// the handle.
int MakeLinearSpline(int n, double* x, double* y, int lowMode, int highMode, int lock) {
    int d = 1;
    int points = n;
    double* axes[1] = {x};
    int indicators[2] = {lowMode, highMode};
    return lsplinitnd(&d, &points, axes, y, indicators, &lock);
}

// Builds a one-dimensional cubic spline with method 1. End codes, end slopes and extrapolation
// modes are each passed as a low/high pair. A negative result is failure, as for the linear one.
int MakeCubicSpline(int n, double* x, double* y, int lowCode, int highCode, double lowSlope, double highSlope,
                    int lowMode, int highMode, int lock) {
    int method = 1;
    int d = 1;
    int points = n;
    double* axes[1] = {x};
    int indicators[2] = {lowCode, highCode};
    double slopes[2] = {lowSlope, highSlope};
    int extrapolation[2] = {lowMode, highMode};
    return vexsplinitnd(&method, &d, &points, axes, y, indicators, slopes, extrapolation, &lock);
}

// Registration common to the four definitions: 0 and the new material, or -1.
ThermalMaterial* RegisterNewSolid(int index) {
    // Returns the new entry, or null after printing why it was refused.
    GlobalTHSystem* registry = CurrentRegistry();
    if (registry == nullptr) registry = InitGlobalTHSystem();
    // The map is filled with -1 once per record, and again after thFreeGlobalTHSystem clears
    // mapInitialised at end of run.
    if (registry->mapInitialised == 0) {
        std::fill(registry->solidMap, registry->solidMap + kThSolidMapSize, -1);
        registry->mapInitialised = 1;
    }
    // Only 1 to 99 are accepted, so map entry 0 is never assigned even though the map has 100
    // entries.
    if (index < 1 || index > kThMaxSolidIndex) {
        VexFprintf(stderr, "\nSolid type index (%d) must be in range [1..%d].\n", index, kThMaxSolidIndex);
        return nullptr;
    }
    // A second definition of the same index is refused. The entry is set before the properties are
    // checked, so a definition that fails afterwards still occupies its index until
    // thResetSolidMap.
    if (registry->solidMap[index] != -1) {
        VexFprintf(stderr, "\nSolid type index %d is already defined.\n", index);
        return nullptr;
    }
    // Positions follow definition order, not index order. Defining index 7 and then index 3 gives
    // solidMap[7] = 1 and solidMap[3] = 2, backed by materials[0] and materials[1].
    // thResetSolidMap leaves nextPosition alone, so positions keep increasing within a record.
    registry->solidMap[index] = registry->nextPosition;
    registry->nextPosition += 1;
    thCreateSolidProp(registry, index);
    // thCreateSolidProp has grown the array to at least this position, so element position - 1
    // exists.
    return &registry->materials[registry->solidMap[index] - 1];
}

// Equal bounds are refused as well as reversed ones, and a NaN bound fails the comparison and is
// refused too.
bool DomainRefused(const double* domain) {
    if (domain[0] < domain[1]) return false;
    VexFprintf(stderr, "\nMinimal temperature should be lower than maximal temperature for solid validity domain.\n");
    return true;
}

// Turns the enthalpy builder's status 2 into the -1 of the definition entries. x and n matter only
// for a tabulated specific heat.
int FinishSolid(ThermalMaterial* material, const double* x, int n) {
    return thBuildEnthalpyProp(material, 0, x, n) == 0 ? 0 : -1;
}

void NoPropertiesMessage(int index) {
    VexFprintf(stderr, "\nCannot create properties for thermal material with solid type index %d\n", index);
}

void NoSolidPropertyMessage(int property, int index) {
    VexFprintf(stderr, "\nCannot create solid properties for %s of thermal material with solid type index %d\n",
               ThPropertyTable[property].name, index);
}

// The grid of a tabulated specific heat: four points 5 % of the span apart below the
// first abscissa, five per interval, the last abscissa, four above it.
std::vector<double> TableGrid(const double* x, int n) {
    // Requires n >= 2 and ascending x. For x = {0, 10, 30}, the span of 30 gives -6, -4.5, -3,
    // -1.5 below. Then come 0, 2, 4, 6, 8, 10, 14, 18, 22, 26, then 30, then 31.5, 33, 34.5, 36:
    // 5n + 4 = 19 points.
    std::vector<double> grid;
    grid.reserve(5 * static_cast<std::size_t>(n) + 4);
    const double span = x[n - 1] - x[0];
    for (int k = 4; k >= 1; --k) grid.push_back(x[0] - k * 0.05 * span);
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j < 5; ++j) grid.push_back(x[i] + (j / 5.0) * (x[i + 1] - x[i]));
    grid.push_back(x[n - 1]);
    for (int k = 1; k <= 4; ++k) grid.push_back(x[n - 1] + k * 0.05 * span);
    return grid;
}

// Evenly spaced over the domain widened by a tenth of its width on each side.
std::vector<double> ExpressionGrid(const double* domain) {
    // A domain of [0, 100] gives low -10 and high 110, so the 10000 points lie 120 / 9999 apart,
    // about 0.012.
    const double width = domain[1] - domain[0];
    const double low = domain[0] - 0.1 * width;
    const double high = domain[1] + 0.1 * width;
    std::vector<double> grid(kExpressionGridPoints);
    for (int k = 0; k < kExpressionGridPoints; ++k)
        grid[k] = low + (high - low) * k / static_cast<double>(kExpressionGridPoints - 1);
    // Sets the last point to exactly high, whatever rounding the division left.
    grid.back() = high;
    return grid;
}

}  // namespace

GlobalTHSystem* InitGlobalTHSystem() {
    void** slots = GetPropertySlots();
    if (slots == nullptr) ThAllocFailure("InitGlobalTHSystem");
    // The slot number is requested once per process and reused by later registries.
    if (g_thMaterialSlot < 1) g_thMaterialSlot = VexGetPropertyIndex("TH_Material");
    void** cell = &slots[g_thMaterialSlot];
    // A record already in the slot is returned as it is, so repeated calls share one registry.
    if (*cell != nullptr) return static_cast<GlobalTHSystem*>(*cell);
    // The release first: it finds an empty slot when the record cannot be made.
    VexInstallAtEndData(ReleaseThRegistry, cell);
    // Zeroed memory leaves materials null and the map all zero. RegisterNewSolid fills the map
    // with -1 before its first use.
    auto* registry = static_cast<GlobalTHSystem*>(VexCalloc(1, sizeof(GlobalTHSystem)));
    if (registry == nullptr) ThAllocFailure("InitGlobalTHSystem");
    registry->nextPosition = 1;
    registry->mapInitialised = 0;
    registry->allocatedCount = 0;
    registry->firstPosition = 0;
    *cell = registry;
    return registry;
}

void thCreateSolidProp(GlobalTHSystem* registry, int index) {
    const int position = registry->solidMap[index];
    // allocatedCount is 0 both for a new record and after thFreeGlobalTHSystem, so the end handler
    // is installed again for each fresh array.
    if (registry->allocatedCount == 0) {
        // Registered before the array exists, so a failed registration leaves nothing behind.
        VexInstallAtEndData(thFreeGlobalTHSystem, registry);
        // The first array is sized to exactly the position being created.
        auto* materials = static_cast<ThermalMaterial*>(VexCalloc(position, sizeof(ThermalMaterial)));
        if (materials == nullptr) ThAllocFailure("thCreateSolidProp");
        VexFree(registry->materials);
        registry->materials = materials;
        registry->allocatedCount = position;
    } else if (position > registry->allocatedCount) {
        auto* grown = static_cast<ThermalMaterial*>(
            VexRealloc(registry->materials, sizeof(ThermalMaterial) * static_cast<std::size_t>(position)));
        if (grown == nullptr) ThAllocFailure("thCreateSolidProp");
        // New entries are zeroed and marked kThNoMaterial, so the -1 search in thGetTHSystem skips
        // any that never receive an index.
        for (int k = registry->allocatedCount; k < position; ++k) {
            std::memset(&grown[k], 0, sizeof(ThermalMaterial));
            grown[k].kind = kThNoMaterial;
        }
        registry->materials = grown;
        registry->allocatedCount = position;
    }
    // firstPosition keeps the smallest position created, which is where thGetTHSystem starts its
    // search for index -1.
    if (registry->firstPosition == 0 || registry->firstPosition > position) registry->firstPosition = position;

    ThermalMaterial* m = &registry->materials[position - 1];
    // Every field starts from zero. Handles and region targets are then set to -1 for none, and
    // the energy list starts with room for one pointer and no entries.
    std::memset(m, 0, sizeof(ThermalMaterial));
    m->solidIndex = index;
    m->kind = kThSolidOnly;
    for (int p = 0; p < kThPropertyCount; ++p) {
        m->solidHandles[p] = -1;
        m->liquidHandles[p] = -1;
    }
    for (int& target : m->regionTargets) target = -1;
    m->energyList = static_cast<double**>(VexCalloc(1, sizeof(double*)));
    if (m->energyList == nullptr) ThAllocFailure("thCreateSolidProp");
    m->energyCount = 0;
}

int ThMaterialFile(const char* path, double* data, int* wanted) {
    double* values = nullptr;
    int count = -1;
    // rtable0d reports failure through a negative count; its array is freed in either case.
    rtable0d(path, &count, &values);
    if (count < 0) {
        VexFree(values);
        return 0;
    }
    // Copies at most *wanted numbers. With *wanted 12, a file of 15 numbers copies 12 and returns
    // 1. A file of 10 copies 10, prints the short read and returns 0, so data can be partly filled
    // on failure.
    const int copied = std::min(count, *wanted);
    if (copied > 0) std::memcpy(data, values, sizeof(double) * static_cast<std::size_t>(copied));
    VexFree(values);
    if (count >= *wanted) return 1;
    VexFprintf(stderr, "Only %d data read from file '%s'\n", count, path);
    return 0;
}

int thDefineSolidFromData(double* data, void*, int index) {
    ThermalMaterial* m = RegisterNewSolid(index);
    if (m == nullptr) return -1;
    // The enthalpy slot is set up here too, but FinishSolid replaces it with the integral of the
    // specific heat.
    for (int p = 0; p < kThPropertyCount; ++p) {
        m->solidKinds[p] = kThPolynomial;
        m->solidCoefficients[p].c0 = 1.0;
    }
    // The 12 numbers are laid out as follows. data[0] is the shared reference temperature,
    // data[1..3] the reference density, specific heat and conductivity, and data[4..5] the domain.
    // c1 and c2 follow in pairs from data[6], so the specific heat (p = 1) reads data[2], data[8]
    // and data[9]. c3 stays 0.
    for (int p = 0; p < 3; ++p) {
        ThCoefficients& c = m->solidCoefficients[p];
        c.tref = data[0];
        c.pref = data[1 + p];
        c.c1 = data[6 + 2 * p];
        c.c2 = data[7 + 2 * p];
    }
    m->solidDomain[0] = data[4];
    m->solidDomain[1] = data[5];
    if (DomainRefused(m->solidDomain)) return -1;
    return FinishSolid(m, nullptr, 0);
}

int thDefineSolidConstant(double density, double specificHeat, double conductivity, void*, double* minimum,
                          double* maximum, int index) {
    ThermalMaterial* m = RegisterNewSolid(index);
    if (m == nullptr) return -1;
    const double values[3] = {density, specificHeat, conductivity};
    // The enthalpy gets zero coefficients here. Since tref stays 0, FinishSolid turns it into
    // specific heat × T; a specific heat of 500 at 20 degC gives 10000 J/kg.
    for (int p = 0; p < kThPropertyCount; ++p) {
        m->solidKinds[p] = kThConstant;
        m->solidCoefficients[p] = ThCoefficients{};
        if (p < 3) m->solidCoefficients[p].pref = values[p];
    }
    m->solidDomain[0] = *minimum;
    m->solidDomain[1] = *maximum;
    if (DomainRefused(m->solidDomain)) return -1;
    return FinishSolid(m, nullptr, 0);
}

int thDefineSolidFromTables(int splineChoice, int linearMode, int discontinuity, int boundaryType, int extrapolation,
                            double firstBoundary, double secondBoundary, void*, const char* densityFile,
                            const char* specificHeatFile, const char* conductivityFile, int index) {
    ThermalMaterial* m = RegisterNewSolid(index);
    if (m == nullptr) return -1;
    const char* files[3] = {densityFile, specificHeatFile, conductivityFile};
    ReadArrays tables[3];
    for (int p = 0; p < 3; ++p) {
        // A reader result below 1 is failure. Arrays already read are freed by the ReadArrays
        // destructors on return.
        if (rtable1d(files[p], &tables[p].n, &tables[p].x, &tables[p].y) < 1) {
            VexFprintf(stderr, "\nThe %s data file '%s' is not correctly defined.\n", ThPropertyTable[p].name,
                       files[p] != nullptr ? files[p] : "");
            return -1;
        }
    }
    for (int p = 0; p < 3; ++p) {
        ReadArrays& t = tables[p];
        int handle = -1;
        // Here 0 selects linear and 1 cubic, whereas thDefineSolidFromStrings uses 1 and 2. The
        // same mode applies at both ends.
        if (splineChoice == 0) {
            m->solidKinds[p] = kThLinearSpline;
            handle = MakeLinearSpline(t.n, t.x, t.y, linearMode, linearMode, discontinuity);
        } else if (splineChoice == 1) {
            m->solidKinds[p] = kThCubicSpline;
            handle = MakeCubicSpline(t.n, t.x, t.y, boundaryType, boundaryType, firstBoundary, secondBoundary,
                                     extrapolation, extrapolation, discontinuity);
        } else {
            VexFprintf(stderr, "\n Choice of linear and cubic splines must be either 0 or 1.");
            return -1;
        }
        // The handle is stored before the test, so a failed spline leaves its negative handle in
        // the material.
        m->solidHandles[p] = handle;
        if (handle < 0) {
            NoSolidPropertyMessage(p, index);
            return -1;
        }
    }
    // The domain where all three tables hold.
    m->solidDomain[0] = std::max({tables[0].x[0], tables[1].x[0], tables[2].x[0]});
    // Density over 0..100, specific heat over 10..200 and conductivity over -20..80 give the
    // domain [10, 80]. The last abscissa is taken as the maximum, so each table is expected
    // ascending.
    m->solidDomain[1] =
        std::min({tables[0].x[tables[0].n - 1], tables[1].x[tables[1].n - 1], tables[2].x[tables[2].n - 1]});
    if (DomainRefused(m->solidDomain)) {
        VexFprintf(stderr, "\nCheck your data files.\n");
        return -1;
    }
    // Only the specific heat table's abscissae shape the enthalpy grid; all three tables are freed
    // when the function returns.
    return FinishSolid(m, tables[1].x, tables[1].n);
}

int thDefineSolidFromStrings(const char* density, const char* specificHeat, const char* conductivity, void*,
                             int* splineType, int* linearMode, int* boundaryType, int* extrapolation,
                             double* densityFirst, double* specificHeatFirst, double* conductivityFirst,
                             double* densitySecond, double* specificHeatSecond, double* conductivitySecond,
                             double* minimum, double* maximum, int index) {
    ThermalMaterial* m = RegisterNewSolid(index);
    if (m == nullptr) return -1;
    // Here 1 means linear and 2 cubic. The check comes after registration, so a refused type still
    // occupies the index.
    if (*splineType != 1 && *splineType != 2) {
        VexFprintf(stderr, "\nWrong type of spline (%d).\n", *splineType);
        return -1;
    }
    const char* texts[3] = {density, specificHeat, conductivity};
    const double first[3] = {*densityFirst, *specificHeatFirst, *conductivityFirst};
    const double second[3] = {*densitySecond, *specificHeatSecond, *conductivitySecond};
    ReadArrays specificHeatTable;
    for (int p = 0; p < 3; ++p) {
        // The variable name and units are copied into writable arrays because the library entries
        // take char*.
        char variable[] = "T";
        char* names[1] = {variable};
        const char* text = texts[p] != nullptr ? texts[p] : "";
        // Each text is first tried as an expression in T. Only when that fails is it read as a
        // table file, with the property's unit as the value unit and degC as the axis unit.
        int handle = expinitquiet(GetGlobalSystem(), text, 1, names, 1);
        if (handle >= 0) {
            m->solidKinds[p] = kThExpression;
        } else {
            ReadArrays t;
            char valueUnit[32];
            char axisUnit[] = "degC";
            std::snprintf(valueUnit, sizeof valueUnit, "%s", ThPropertyTable[p].unit);
            char* units[2] = {valueUnit, axisUnit};
            if (rtable1du(text, &t.n, &t.x, &t.y, units) < 1) {
                VexFprintf(stderr, "\nInvalid file \"%s\" for solid %s of thermal material with solid type index %d\n",
                           text, ThPropertyTable[p].name, index);
                return -1;
            }
            if (*splineType == 1) {
                m->solidKinds[p] = kThLinearSpline;
                handle = MakeLinearSpline(t.n, t.x, t.y, *linearMode, *linearMode, 0);
            } else {
                m->solidKinds[p] = kThCubicSpline;
                handle = MakeCubicSpline(t.n, t.x, t.y, *boundaryType, *boundaryType, first[p], second[p],
                                         *extrapolation, *extrapolation, 0);
            }
            // std::exchange moves the abscissae out of t, so t frees only its y and
            // specificHeatTable frees x at return. When the specific heat is an expression, x
            // stays null and thBuildEnthalpyProp uses the expression grid.
            if (p == kThSpecificHeat) {
                // Its abscissae make the enthalpy's grid.
                specificHeatTable.x = std::exchange(t.x, nullptr);
                specificHeatTable.n = t.n;
            }
        }
        m->solidHandles[p] = handle;
        if (handle < 0) {
            NoSolidPropertyMessage(p, index);
            return -1;
        }
    }
    // The domain comes from the arguments here, not from any table.
    m->solidDomain[0] = *minimum;
    m->solidDomain[1] = *maximum;
    if (DomainRefused(m->solidDomain)) return -1;
    return FinishSolid(m, specificHeatTable.x, specificHeatTable.n);
}

int thBuildEnthalpyProp(ThermalMaterial* material, int phase, const double* x, int n) {
    // Phase 0 reads and writes the solid arrays; any other value uses the liquid ones.
    int* kinds = phase == 0 ? material->solidKinds : material->liquidKinds;
    int* handles = phase == 0 ? material->solidHandles : material->liquidHandles;
    const double* domain = phase == 0 ? material->solidDomain : material->liquidDomain;
    const int index = material->solidIndex;
    const int kind = kinds[kThSpecificHeat];

    // Only solid constants and polynomials have a closed form. A liquid with one of these kinds
    // falls through to the message and status 2.
    if (phase == 0 && (kind == kThConstant || kind == kThPolynomial)) {
        const ThCoefficients& cp = material->solidCoefficients[kThSpecificHeat];
        // Integrates Pref × (1 + c1 d + c2 d²) term by term into Pref × (d + c1/2 d² + c2/3 d³),
        // which is zero at Tref. For a constant, the result is Pref × d.
        material->solidCoefficients[kThEnthalpy] = ThCoefficients{cp.tref, cp.pref, 0.0, 1.0, cp.c1 / 2, cp.c2 / 3};
        kinds[kThEnthalpy] = kThPolynomial;
        return 0;
    }

    std::vector<double> grid;
    // A table needs its abscissae, and at least two of them; an expression needs only the domain.
    // Any other kind, or a table without abscissae, gives status 2.
    if ((kind == kThLinearSpline || kind == kThCubicSpline) && x != nullptr && n >= 2) {
        grid = TableGrid(x, n);
    } else if (kind == kThExpression) {
        grid = ExpressionGrid(domain);
    } else {
        NoPropertiesMessage(index);
        return 2;
    }
    const int points = static_cast<int>(grid.size());

    // The specific heat as a linear spline over the grid: its own for a linear table.
    int linear = handles[kThSpecificHeat];
    // A linear spline is integrated as it stands. A cubic spline or an expression is first sampled
    // at every grid point into a temporary linear spline with mode 1 at both ends.
    const bool temporary = kind != kThLinearSpline;
    if (temporary) {
        std::vector<double> values(grid.size());
        int cpHandle = handles[kThSpecificHeat];
        for (int k = 0; k < points; ++k) {
            // A zero result from either evaluator is failure.
            const int ok = kind == kThCubicSpline ? spleval(&cpHandle, &grid[k], &values[k])
                                                  : expeval(&cpHandle, &grid[k], &values[k]);
            if (ok == 0) {
                NoPropertiesMessage(index);
                return 2;
            }
        }
        linear = MakeLinearSpline(points, grid.data(), values.data(), 1, 1, 0);
        if (linear < 0) {
            NoPropertiesMessage(index);
            return 2;
        }
    }
    std::vector<double> enthalpy(grid.size());
    bool integrated = true;
    // The loop stops at the first failed integration, leaving later points unset. They are never
    // used, because the function then returns 2.
    for (int k = 0; k < points && integrated; ++k) integrated = splevali(&linear, &grid[k], &enthalpy[k]) != 0;
    // The sampled specific heat served only to be integrated.
    if (temporary) splfree(&linear);
    if (!integrated) {
        NoPropertiesMessage(index);
        return 2;
    }
    // The enthalpy is a cubic spline through the integrated values, with end code 1, zero slopes
    // and extrapolation mode 1 at both ends. Kind and handle are written only after it succeeds,
    // so a failure leaves the enthalpy as it was.
    const int handle = MakeCubicSpline(points, grid.data(), enthalpy.data(), 1, 1, 0.0, 0.0, 1, 1, 0);
    if (handle < 0) {
        NoSolidPropertyMessage(kThEnthalpy, index);
        return 2;
    }
    kinds[kThEnthalpy] = kThCubicSpline;
    handles[kThEnthalpy] = handle;
    return 0;
}

GlobalTHSystem* thGetTHSystem(int* index) {
    GlobalTHSystem* registry = CurrentRegistry();
    if (registry == nullptr) {
        VexFprintf(stderr, "\nSolid with index %d is not set.", *index);
        VexFprintf(stderr, "\nA solid definition submodel with index %d should be available in your circuit.\n",
                   *index);
        ThStop();
    }
    // Searches positions upward from firstPosition, so -1 picks the earliest-created active entry,
    // not the smallest solid type index.
    if (*index == -1) {
        for (int p = std::max(registry->firstPosition, 1); p <= registry->allocatedCount; ++p) {
            if (registry->materials[p - 1].kind != kThNoMaterial) {
                *index = registry->materials[p - 1].solidIndex;
                return registry;
            }
        }
        VexFprintf(stderr, "\n%d Solid are defined", registry->allocatedCount);
        VexFprintf(stderr, " but none of them is active. \nTHIS SHOULD NOT");
        VexFprintf(stderr, " HAPPEN, please contact support.");
        ThStop();
    }
    // Indices outside the map are undefined like any other, never read beyond it.
    const int position =
        *index >= 0 && *index < kThSolidMapSize && registry->mapInitialised != 0 ? registry->solidMap[*index] : -1;
    // The position must lie between 1 and allocatedCount. An unset entry, index 0 and an
    // uninitialised map all stop the run.
    if (position < 1 || position > registry->allocatedCount) {
        VexFprintf(stderr, "\nSolid %d not set. You should define", *index);
        VexFprintf(stderr, "\nthis solid in a TH SOLID submodel THSDx.");
        ThStop();
    }
    return registry;
}

ThermalMaterial* thGetMaterial(int* index) {
    GlobalTHSystem* registry = thGetTHSystem(index);
    // Relies on thGetTHSystem having stopped the run for any index that does not map to a valid
    // position, so this read stays in range.
    return &registry->materials[registry->solidMap[*index] - 1];
}

int thSolidExists(int* index, int* status) {
    GlobalTHSystem* registry = CurrentRegistry();
    if (registry == nullptr) {
        VexFprintf(stderr, "\nSolid with index %d is not set.", *index);
        VexFprintf(stderr, "\nA solid definition submodel with index %d should be available in your circuit.\n",
                   *index);
        *status = 2;
        return 0;
    }
    // Unlike thGetTHSystem, this accepts only 1 to 99 and stops nothing. It writes *status only on
    // failure.
    const bool inRange = *index >= 1 && *index <= kThMaxSolidIndex && registry->mapInitialised != 0;
    const int position = inRange ? registry->solidMap[*index] : -1;
    if (registry->allocatedCount == 0 || registry->materials == nullptr || position < 1 ||
        position > registry->allocatedCount) {
        VexFprintf(stderr, "\nSolid with index %d is not set.", *index);
        *status = 2;
        return 0;
    }
    return 1;
}

void thResetSolidMap() {
    GlobalTHSystem* registry = CurrentRegistry();
    if (registry == nullptr) return;
    // Forgets every index but keeps the materials, allocatedCount and nextPosition. Indices can
    // then be defined again, and their new entries go after the old ones.
    std::fill(registry->solidMap, registry->solidMap + kThSolidMapSize, -1);
    registry->mapInitialised = 1;
}

void thFreeGlobalTHSystem(int, void* record) {
    auto* registry = static_cast<GlobalTHSystem*>(record);
    // A record with no array is left unchanged, which also makes a second call on the same live
    // record return here.
    if (registry == nullptr || registry->allocatedCount <= 0 || registry->materials == nullptr) return;
    for (int k = 0; k < registry->allocatedCount; ++k) VexFree(registry->materials[k].energyList);
    VexFree(registry->materials);
    registry->materials = nullptr;
    registry->allocatedCount = 0;
    // The counts and map flag go back to their initial values so the record can take new
    // definitions. The record itself is freed only by ReleaseThRegistry.
    registry->nextPosition = 1;
    registry->mapInitialised = 0;
    registry->firstPosition = 0;
}
