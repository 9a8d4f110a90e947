// Table-driven transport records: the critical-enhancement constants made once per table row and
// kept for the run, and the surface-tension records.
#include <cmath>

#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_transport.h"
#include "runtime/message_path.h"
#include "runtime/vex_alloc.h"

// Built from its table row on first request and cached in the system record, so later calls for
// the same index return the same record. Returns null for an index out of range, an unfilled row,
// no system record or a failed allocation.
CriticalEnhancement* tpf_enhancement_record(int index) {
    if (index < 0 || index >= kTpfEnhancementRows) return nullptr;
    const double* row = CriticalEnhancementSet[index];
    if (row[0] == kTpfUnfilledRow) return nullptr;
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return nullptr;
    if (system->criticalEnhancementCache[index] != nullptr) return system->criticalEnhancementCache[index];
    auto* e = static_cast<CriticalEnhancement*>(VexCalloc(1, sizeof(CriticalEnhancement)));
    if (e == nullptr) {
        AllocFailure("tpf_enhancement_record");
        return nullptr;
    }
    e->nu = row[0];
    e->gamma = row[1];
    e->r_d = row[2];
    e->xi0 = row[3];
    // Row entry 4 is kept as its reciprocal, and nu/gamma is stored alongside the raw values.
    e->inverse_gamma_large = 1.0 / row[4];
    e->q_d = row[5];
    e->t_ref = row[6];
    e->nu_over_gamma = e->nu / e->gamma;
    system->criticalEnhancementCache[index] = e;
    return e;
}

// The record owns nothing besides itself, which the cache frees.
void tpf_enhancement_release(CriticalEnhancement*) {}

// Tables are 1-based and entries 0-based; either out of range gives null.
const SurfaceTensionRecord* tpf_surface_tension_record(int table, int entry) {
    const int t = table - 1;
    if (t < 0 || t >= kTpfSurfaceTables || entry < 0 || entry >= SurfaceTensionTableSizes[t]) return nullptr;
    return SurfaceTensionTables[t][entry];
}

double tpf_surface_tension_at(const SurfaceTensionRecord* record, double T) {
    // Zero for a null record or above t_crit; otherwise the sum, over the n pairs, of coefficient
    // times x to the exponent, with x = 1 - T/t_crit. Example: T = t_crit/2 gives x = 0.5, so a
    // pair (2, 1) adds 1.0.
    if (record == nullptr || T > record->t_crit) return 0.0;
    const double x = 1.0 - T / record->t_crit;
    double sigma = 0.0;
    for (int i = 0; i < record->n; ++i) sigma += record->pairs[2 * i] * std::pow(x, record->pairs[2 * i + 1]);
    return sigma;
}
