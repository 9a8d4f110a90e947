// Every model code of every entry of the two-phase database, registered one after the other:
// its status, the time its set-up took (the 400-point saturation line), the line's knots and
// lowest temperature, its saturation pressure against the pack's self-check (1e-6) and against
// the pack's ancillary from the lower limit to 0.95 T_c. The ancillaries are fitted to the
// fluids' reference equations: 1 % is asked of the rows of code 3 only, and not of R1234YF,
// C8H18 and R236EA, whose ancillaries do not describe the equation of their row; the MBWR sets,
// their 50-term rows, the alternative equations and air's single line (between its bubble and
// dew pressures) are compared for information. Prints a line per model and the count of those
// that miss; exits 1 when one does.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "../tests/fluids/tpf/pack_references.h"
#include "bench_system.h"
#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_mbwr.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/construction/system_construction.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "tables/splines/grid_spline.h"

namespace {

std::string g_messages;

int Collect(std::FILE*, const char* format, va_list args) {
    char buffer[2048];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    g_messages += buffer;
    return n;
}

double Ancillary(const PackAncillary& a, double T) {
    const double theta = 1.0 - T / a.t_r;
    double sum = 0.0;
    for (int i = 0; i < a.count; ++i) sum += a.n[i] * std::pow(theta, a.t[i]);
    return a.form == 2 ? a.reducing * (1.0 + sum) : a.reducing * std::exp((a.using_tau_r ? a.t_r / T : 1.0) * sum);
}

const PackAncillary* VapourPressure(int code) {
    for (const PackAncillary& a : kSaturationAncillaries)
        if (a.code == code && std::string(a.kind) == "pS") return &a;
    for (const PackAncillary& a : kPseudoPureAncillaries)
        if (a.code == code && std::string(a.kind) == "pL") return &a;
    return nullptr;
}

}  // namespace

int main() {
    int misses = 0, registered = 0, refused = 0;
    for (int code = 0; code < kTpfDatabaseFluids; ++code) {
        const int n = static_cast<int>(TpfFluidDatabase[code][0][0]);
        for (int r = 0; r < n; ++r) {
            const int model = static_cast<int>(TpfFluidDatabase[code][2 + r][0]);
            const int row = static_cast<int>(TpfFluidDatabase[code][2 + r][1]);
            GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
            SetGlobalSystem(system);
            g_messages.clear();
            SetOutputCallback(Collect);
            system->firstCall = 0;
            int status = -1, index = -1;
            const auto start = std::chrono::steady_clock::now();
            VexGuard(system, [&] { status = tpf_register_fluid_(code, model, 1, nullptr, nullptr, 1, 1, &index); });
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            char name[kTpfNameSize];
            tpf_fluid_name(code, name);
            std::printf("%2d %-9s model %5d row %2d: status %d", code, name, model, row, status);
            TpfFluid* f = status == 0 ? tpf_checked_fluid(index) : nullptr;
            if (f == nullptr || (f->model_kind != kTpfModelHelmholtz && f->model_kind != kTpfModelMbwr)) {
                std::string why = g_messages;
                std::replace(why.begin(), why.end(), '\n', ' ');
                std::printf("%s%s\n", status == 0 ? "" : ", ", status == 0 ? " (Peng-Robinson)" : why.c_str());
                if (status != 0) ++refused;
            } else {
                ++registered;
                const bool mbwr = f->model_kind == kTpfModelMbwr;
                const int handle = mbwr ? f->mbwr_model->saturation->spl_p_of_t : f->helmholtz_model->saturation->spl_p_bubble_of_t;
                const double tc = mbwr ? f->mbwr_model->saturation->t_crit : f->helmholtz_model->saturation->t_crit;
                const NdSpline* line = FindNdSpline(handle);
                const PackPressureCheck* check = nullptr;
                if (mbwr) check = &kMbwrRowChecks[row];
                for (const PackPressureCheck& c : kHelmholtzRowChecks)
                    if (!mbwr && c.row == row) check = &c;
                double selfCheck = -1.0;
                if (check != nullptr && check->t_sat > 0.0) {
                    double T = check->t_sat, a, b, p;
                    tpf_saturation_t_densities_(&T, &a, &b, &p, &index);
                    selfCheck = std::fabs(p / 1000.0 - check->p_sat) / check->p_sat;
                }
                double ancillary = -1.0;
                if (const PackAncillary* a = VapourPressure(code)) {
                    ancillary = 0.0;
                    for (int i = 0; i <= 60; ++i) {
                        double T = f->t_min + (0.95 * tc - f->t_min) * i / 60.0, rv, rl, p;
                        tpf_saturation_t_densities_(&T, &rv, &rl, &p, &index);
                        ancillary = std::max(ancillary, std::fabs(p - Ancillary(*a, T)) / Ancillary(*a, T));
                    }
                }
                const bool undescribed = code == 20 || code == 33 || code == 16;
                const bool asked = model == 3 && !undescribed;
                const bool miss = selfCheck > 1e-6 || (asked && ancillary > 1e-2);
                misses += miss;
                std::printf(", %.2f s, %d knots from %.4f K (limit %.4f K), self-check %.1e, ancillary %.1e%s%s\n", seconds,
                            line->points[0], line->axes[0][0], f->t_min, selfCheck, ancillary,
                            asked ? "" : " (information)", miss ? "  MISS" : "");
            }
            EndStandaloneRun(system);
        }
    }
    std::printf("%d Helmholtz and MBWR models registered, %d refused, %d miss\n", registered, refused, misses);
    return misses == 0 ? 0 : 1;
}
