// The liquid hand-over file: one value per line, reals as "%25.14e", a fluid block per
// transferable record in increasing index order.
#include "fluids/thh/thh_handover.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fluids/thh/thh_definition.h"
#include "fluids/thh/thh_laws.h"
#include "fluids/thh/thh_registry.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/support/submodel_data.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

// Set only after a complete write, so each later call of tfwritethhdp in the same process returns
// at once and the file is written once.
bool g_written = false;

// The reader refuses larger indices: such fluids (the moist-air water, 203, among them)
// are made by the slave's own set-up or not at all.
constexpr int kHighestTransferable = 100;
// Transferable skips this index without a message, while every other index above the limit prints
// one.
constexpr int kMoistAirWater = 203;

// Lets File close its stream with fclose when it is reset or goes out of scope.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
// The name returned by GetFileNameFromText is released with VexFree when the Text holding it goes
// out of scope.
struct TextFree {
    void operator()(char* p) const { VexFree(p); }
};
using Text = std::unique_ptr<char, TextFree>;

// Example: circuit "pump" gives "pump.thhdp", or "pump.thhdp.7" in a batch run with run id "7". A
// null circuit name gives a name that starts with ".thhdp".
std::string HandOverName(const char* circuit, bool batch, const char* run_id) {
    std::string name = circuit != nullptr ? circuit : "";
    name += ".thhdp";
    // Callers must pass a non-null run_id whenever batch is true: tfwritethhdp stops if it is
    // null, and tfreadthhdp passes batch only together with a non-null run_id.
    if (batch) {
        name += ".";
        name += run_id;
    }
    return name;
}

// True when any callback slot, the user end data or any entry of the two further-slot arrays is
// set. A record like that refers to functions, which one value per line of the file cannot carry.
bool UsesUserFunctions(const th_fluid& f) {
    const void* const slots[] = {
        reinterpret_cast<const void*>(f.user_rho),         reinterpret_cast<const void*>(f.user_reserved1),
        reinterpret_cast<const void*>(f.user_reserved2),   reinterpret_cast<const void*>(f.user_mu),
        reinterpret_cast<const void*>(f.user_cp),          reinterpret_cast<const void*>(f.user_lambda),
        reinterpret_cast<const void*>(f.user_bulk),        reinterpret_cast<const void*>(f.user_alpha),
        reinterpret_cast<const void*>(f.user_h),           reinterpret_cast<const void*>(f.user_s),
        f.user_end_data,                                   reinterpret_cast<const void*>(f.user_end),
        reinterpret_cast<const void*>(f.node_rho),         reinterpret_cast<const void*>(f.node_mu),
        reinterpret_cast<const void*>(f.node_cp),          reinterpret_cast<const void*>(f.node_lambda),
        reinterpret_cast<const void*>(f.node_bulk),        reinterpret_cast<const void*>(f.node_alpha),
        reinterpret_cast<const void*>(f.node_h),           reinterpret_cast<const void*>(f.node_s),
        reinterpret_cast<const void*>(f.node_bulks),       reinterpret_cast<const void*>(f.node_gamma),
        reinterpret_cast<const void*>(f.node_void),        reinterpret_cast<const void*>(f.node_released),
        reinterpret_cast<const void*>(f.node_dreleaseddp), reinterpret_cast<const void*>(f.node_vapfrac),
        reinterpret_cast<const void*>(f.node_dvapfracdp),  reinterpret_cast<const void*>(f.node_xudyn),
        reinterpret_cast<const void*>(f.node_release),     reinterpret_cast<const void*>(f.node_reserved1),
        reinterpret_cast<const void*>(f.node_xueq),        reinterpret_cast<const void*>(f.node_isentropic_t),
        reinterpret_cast<const void*>(f.node_reserved2),   reinterpret_cast<const void*>(f.node_reserved3),
        reinterpret_cast<const void*>(f.node_reserved4),   reinterpret_cast<const void*>(f.node_update),
    };
    // Every slot is cast to const void* above so that a single loop can test callbacks of
    // different types.
    for (const void* slot : slots)
        if (slot != nullptr) return true;
    for (ThhReservedSlot slot : f.user_further)
        if (slot != nullptr) return true;
    for (ThhReservedSlot slot : f.user_further2)
        if (slot != nullptr) return true;
    return false;
}

// Decides which records go to the file; prints why a defined one does not.
bool Transferable(const th_fluid& f, int index) {
    // Undefined records are skipped without a message.
    if (!f.defined) return false;
    if (UsesUserFunctions(f)) {
        // The copy/paste advice is printed only when user_kind is positive. A record whose slots
        // are set but whose user_kind is 0 is dropped silently.
        if (f.user_kind > 0) {
            VexFprintf(stderr, "The Thermal-Hydraulic fluid %d uses user-defined functions.\n", index);
            VexFprintf(stderr, "This property CANNOT be transferred to a slave automatically.\n");
            VexFprintf(stderr, "If you want to use these fluid properties, copy/paste it from\n");
            VexFprintf(stderr, "the master to the slave.\n");
        }
        return false;
    }
    // This test comes after the user-function test, so a fluid above the limit that uses user
    // functions gets the user-function message instead.
    if (index > kHighestTransferable) {
        if (index != kMoistAirWater)
            VexFprintf(stderr, "The Thermal-Hydraulic fluid %d cannot be transferred to a slave: its index is above %d.\n",
                       index, kHighestTransferable);
        return false;
    }
    return true;
}

// Each value goes on its own line with 14 digits after the point. Reader::Reals takes them back
// one per value, in the same order.
void Reals(std::FILE* out, const double* values, int count) {
    for (int i = 0; i < count; ++i) std::fprintf(out, "%25.14e\n", values[i]);
}

// The field order here must match ReadBlock line for line. A text line is written only under the
// same law codes that make ReadBlock read one.
void WriteBlock(std::FILE* out, const th_fluid& f, int index) {
    std::fprintf(out, "# THH fluid index %d.\n%d\n%s\n", index, index, f.name);
    const double row4[14] = {f.ambt,     f.gas_content,       f.polytropic_index,   f.inv_polytropic_index,
                             f.gas_viscosity, f.psat,         f.pvaph,              f.pvapl,
                             f.vapour_viscosity, f.vapour_molar_mass, f.gas_density_ref, f.vapour_density_ref,
                             f.liquid_density_ref, f.char_kind};
    Reals(out, row4, 14);
    std::fprintf(out, "%d\n%d\n%d\n%d\n", f.user_kind, f.cavitation_model, f.thh_mode, f.inittemp);
    const double row6[7] = {f.cp_gas, f.cp_vapour, f.lambda_gas, f.lambda_vapour, f.gas_mass_fraction_ref,
                            f.tau_aeration, f.tau_dissolution};
    Reals(out, row6, 7);
    std::fprintf(out, "%d\n", f.aeration);
    const double row8[13] = {f.pref_rho, f.tref_rho, f.pref_cp,  f.tref_cp,   f.pref_energy, f.tref_energy, f.href,
                             f.sref,     f.h_offset, f.s_offset, f.walther_a, f.walther_b,   f.walther_c};
    Reals(out, row8, 13);
    std::fprintf(out, "%d\n%25.14e\n%d\n", f.solubility_law, f.solubility, f.aerdyn_law);
    const double row10[8] = {f.vol0, f.visc0, f.cp0, f.lambda0, f.pmin, f.pmax, f.tmin, f.tmax};
    Reals(out, row10, 8);
    Reals(out, f.v_coef, 11);
    Reals(out, f.h_coef, 15);
    Reals(out, f.visc_coef, 15);
    Reals(out, f.cp_coef, 10);
    Reals(out, f.cond_coef, 11);
    std::fprintf(out, "%d\n", f.tait_kind);
    const double row12[3] = {f.tait_rho0, f.tait_alpha, f.tait_c};
    Reals(out, row12, 3);
    Reals(out, f.tait_b, 4);
    Reals(out, f.tait_cp, 3);
    std::fprintf(out, "%d\n%d\n%d\n%d\n", f.cp_law, f.visc_unit, f.visc_law, f.lambda_law);
    // A null text is written as an empty line, so the reader still finds a line in that position.
    auto text = [out](const char* t) { std::fprintf(out, "%s\n", t != nullptr ? t : ""); };
    if (f.visc_law == 2) text(f.visc_text);
    if (f.lambda_law == 2) text(f.lambda_text);
    // The vapour-pressure laws come after the viscosity and conductivity texts and before the
    // aeration texts; ReadBlock reads them in that same order.
    if (f.cavitation_model == 3) {
        text(f.pvaph_text);
        text(f.pvapl_text);
    }
    if (f.aerdyn_law == 2) {
        text(f.xu_aeration_text);
        text(f.xu_dissolution_text);
    }
}

// ---- reading ---------------------------------------------------------------------------------

struct Reader {
    // The caller owns this stream; Reader never closes it.
    std::FILE* file;
    const char* path;
    // Reals have no bound, while each Int call gives the range of valid codes for its field.
    double Real() { return ReadCheckedReal(file, -HUGE_VAL, HUGE_VAL, path); }
    int Int(int low, int high) { return ReadCheckedInt(file, low, high, path); }
    void Reals(double* values, int count) {
        for (int i = 0; i < count; ++i) values[i] = Real();
    }
    // The next line without its end; a missing line is invalid data.
    std::string Line() {
        // A last line without a newline is still accepted. Only end of file before any character
        // counts as invalid. Trailing carriage returns are dropped, so "cP\r\n" gives "cP".
        std::string line;
        int c;
        bool any = false;
        while ((c = std::getc(file)) != EOF) {
            any = true;
            if (c == '\n') break;
            line.push_back(static_cast<char>(c));
        }
        if (!any) InvalidLine();
        while (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }
    // Reports the file path and stops through thh_stop; it never returns to Line.
    [[noreturn]] void InvalidLine() {
        VexFprintf(stderr, "Invalid data in file %s.\n", path);
        thh_stop();
    }
};

// The format has one %d, which is filled with the fluid index.
[[noreturn]] void Fail(const char* format, int index) {
    VexFprintf(stderr, format, index);
    VexFprintf(stderr, "Terminating the program.\n");
    thh_stop();
}

// Looks the record up again on each call rather than holding a pointer across calls that may
// create or rebuild fluids.
th_fluid* Record(int index) { return thh_fluid_for_call(&index); }

// A nonzero result from tfstorestring is reported as an allocation failure under the reader's
// name.
void StoreText(char** slot, const std::string& text) {
    if (tfstorestring(slot, text.c_str()) != 0) thh_alloc_failure("tfreadthhdp");
}

void ReadBlock(Reader& in) {
    SkipCommentLines(in.file);
    // The range 0 to 100 matches the limit the writer applies, so an index the writer would never
    // emit counts as invalid data.
    int index = in.Int(0, kHighestTransferable);
    // The record must exist before Record and the name copy below use it.
    thCreateFluidProp(index);
    {
        Text name(GetFileNameFromText(in.file));
        th_fluid* f = Record(index);
        // strncpy leaves the buffer unterminated when the name fills it, so the last byte is set
        // to zero by hand. Longer names are cut to the field size minus one.
        std::strncpy(f->name, name.get(), sizeof f->name - 1);
        f->name[sizeof f->name - 1] = '\0';
    }
    // No fluid is created while the numbers are read, so the record stays where it is; the
    // law builders below are followed by a fresh look-up.
    double row4[14];
    in.Reals(row4, 14);
    th_fluid* f = Record(index);
    double* fields4[14] = {&f->ambt,     &f->gas_content,       &f->polytropic_index,   &f->inv_polytropic_index,
                           &f->gas_viscosity, &f->psat,         &f->pvaph,              &f->pvapl,
                           &f->vapour_viscosity, &f->vapour_molar_mass, &f->gas_density_ref, &f->vapour_density_ref,
                           &f->liquid_density_ref, &f->char_kind};
    for (int i = 0; i < 14; ++i) *fields4[i] = row4[i];
    f->user_kind = in.Int(0, 3);
    f->cavitation_model = in.Int(0, 3);
    f->thh_mode = in.Int(0, 5);
    f->inittemp = in.Int(0, 2);
    double* fields6[7] = {&f->cp_gas, &f->cp_vapour, &f->lambda_gas, &f->lambda_vapour, &f->gas_mass_fraction_ref,
                          &f->tau_aeration, &f->tau_dissolution};
    for (double* field : fields6) *field = in.Real();
    f->aeration = in.Int(0, 3);
    double* fields8[13] = {&f->pref_rho, &f->tref_rho, &f->pref_cp,  &f->tref_cp,   &f->pref_energy,
                           &f->tref_energy, &f->href, &f->sref,     &f->h_offset,  &f->s_offset,
                           &f->walther_a, &f->walther_b, &f->walther_c};
    for (double* field : fields8) *field = in.Real();
    // pref and tref are not in the file; they are rebuilt from the density reference point.
    f->pref = f->pref_rho;
    f->tref = f->tref_rho;
    f->solubility_law = in.Int(1, 2);
    f->solubility = in.Real();
    f->aerdyn_law = in.Int(1, 2);
    double* fields10[8] = {&f->vol0, &f->visc0, &f->cp0, &f->lambda0, &f->pmin, &f->pmax, &f->tmin, &f->tmax};
    for (double* field : fields10) *field = in.Real();
    in.Reals(f->v_coef, 11);
    in.Reals(f->h_coef, 15);
    in.Reals(f->visc_coef, 15);
    in.Reals(f->cp_coef, 10);
    in.Reals(f->cond_coef, 11);
    f->tait_kind = in.Int(0, 3);
    f->tait_rho0 = in.Real();
    f->tait_alpha = in.Real();
    f->tait_c = in.Real();
    in.Reals(f->tait_b, 4);
    in.Reals(f->tait_cp, 3);
    f->cp_law = in.Int(0, 1);
    f->visc_unit = in.Int(0, 2);
    f->visc_law = in.Int(0, 3);
    f->lambda_law = in.Int(0, 2);

    // Laws and splines, in this order.
    f->defining = 0;
    f->accumulator1 = f->accumulator2 = nullptr;
    f->visc_handle = -1;
    if (f->visc_law == 2) {
        StoreText(&Record(index)->visc_text, in.Line());
        // A visc_unit of 1 selects the cP unit set; 0 and 2 both select cSt.
        static const char* const kCp[] = {"cP", "degC", "barA"};
        static const char* const kCst[] = {"cSt", "degC", "barA"};
        const int handle = tfinitlawtext(Record(index)->visc_text,
                                         const_cast<const char**>(Record(index)->visc_unit == 1 ? kCp : kCst));
        if (handle == -1) Fail("\nCannot create viscosity file/expression for fluid %d.\n", index);
        Record(index)->visc_handle = handle;
    }
    Record(index)->lambda_handle = -1;
    if (Record(index)->lambda_law == 2) {
        StoreText(&Record(index)->lambda_text, in.Line());
        static const char* const kUnits[] = {"W/m/degC", "degC", "barA"};
        const int handle = tfinitlawtext(Record(index)->lambda_text, const_cast<const char**>(kUnits));
        if (handle == -1) Fail("\nCannot create lambda file/expression for fluid %d.\n", index);
        Record(index)->lambda_handle = handle;
    }
    const int model = Record(index)->cavitation_model;
    // Models 0 and 1 overwrite the psat value that was read with a fixed one.
    if (model == 0 || model == 1) Record(index)->psat = 2.5e8;
    if (model == 3) {
        std::string high = in.Line(), low = in.Line();
        // The law builders take mutable char pointers, so the texts are read into non-const
        // strings and passed with data().
        if (thh_set_pvap_laws_(high.data(), low.data(), &index) == 2)
            Fail("\nCannot create pvaph / pvaph laws for fluid %d.\n", index);
    }
    Record(index)->xu_aeration_handle = Record(index)->xu_dissolution_handle = -1;
    if (Record(index)->aerdyn_law == 2) {
        std::string aeration = in.Line(), dissolution = in.Line();
        int law = 2;
        if (tfsetdynaeradiss_(&law, aeration.data(), dissolution.data(), &index) == 2)
            Fail("\nCannot create aeration/dissolution dynamics laws for fluid %d.\n", index);
    }
    // Both splines are built last, after every law above is in place. A failure result of 2 from
    // either one stops the program.
    if (tfcreate_gamma_spline_(&index) == 2) Fail("\nCannot create gamma spline for fluid %d.\n", index);
    if (tfcreate_isentropic_temp_spline_(&index) == 2)
        Fail("\nCannot create isentropic temperature spline for fluid %d.\n", index);
}

}  // namespace

void tfwritethhdp() {
    if (g_written) return;
    // A negative slot means the master defined no fluid, and writing then stops the program.
    if (g_thh_fluid_slot < 0) {
        VexFprintf(stderr, "no THH fluid defined\n");
        thh_stop();
    }
    const bool batch = isbatchrun() != 0;
    const char* run_id = GetRunId();
    if (batch && run_id == nullptr) {
        VexFprintf(stderr, "batch run has invalid extension!\n");
        thh_stop();
    }
    const std::string name = HandOverName(GetFullCircuitName(), batch, run_id);
    File out(std::fopen(name.c_str(), "w"));
    if (!out) {
        VexFprintf(stderr, "Unable to open file %s for writing.\n", name.c_str());
        thh_stop();
    }
    // Without a registry in this run there is nothing to hand over: the count 0.
    ThhFluidRegistry* registry = thh_registry();
    // The records are indexed 0 to highest. A highest of -1 skips both loops.
    const int highest = registry != nullptr && registry->fluids != nullptr ? registry->highest : -1;
    int count = 0;
    // The count uses Transferable so that its messages print once. The writing loop below repeats
    // the same tests without messages, so the count matches the number of blocks.
    for (int i = 0; i <= highest; ++i) count += Transferable(registry->fluids[i], i) ? 1 : 0;
    std::fprintf(out.get(), "# Number of THH general properties.\n%d\n", count);
    for (int i = 0; i <= highest; ++i) {
        const th_fluid& f = registry->fluids[i];
        if (f.defined && !UsesUserFunctions(f) && i <= kHighestTransferable) WriteBlock(out.get(), f, i);
    }
    // Closing the stream before setting the flag means the flag is set only after the file is
    // complete.
    out.reset();
    g_written = true;
}

void tfreadthhdp(const char* circuit, int batch, const char* run_id) {
    InitGlobalThhPropsIfNecessary();
    ThhFluidRegistry* registry = thh_registry();
    // The read must happen before the slave defines any fluid, because ReadBlock creates records
    // at the indices in the file.
    if (registry != nullptr && registry->highest >= 0) {
        VexFprintf(stderr, "Slave is trying to install THH fluid properties too late.\n");
        VexFprintf(stdout, "Slave is trying to install THH fluid properties too late.\n");
        thh_stop();
    }
    // A batch run without a run id falls back to the plain name.
    const std::string name = HandOverName(circuit, batch != 0 && run_id != nullptr, run_id);
    // A missing file is not an error. The slave simply continues with no handed-over fluids.
    if (access(name.c_str(), F_OK) != 0) {
        VexFprintf(stdout, "File %s does not exist.\n", name.c_str());
        VexFprintf(stdout, "Assuming there are no THH fluid properties.\n");
        return;
    }
    File in(std::fopen(name.c_str(), "r"));
    if (!in) {
        VexFprintf(stderr, "Unable to open file %s for reading.\n", name.c_str());
        thh_stop();
    }
    // Peeks at one character to tell an empty file from a short one, then pushes it back so the
    // parsing below sees the whole file.
    const int first = std::getc(in.get());
    if (first == EOF) {
        VexFprintf(stderr, "\nFile %s is empty.\n", name.c_str());
        thh_stop();
    }
    std::ungetc(first, in.get());
    Reader reader{in.get(), name.c_str()};
    SkipCommentLines(in.get());
    // Up to 101 blocks, one for each index from 0 to 100.
    const int count = reader.Int(0, kHighestTransferable + 1);
    // Each block creates and fills its own fluid, in file order.
    for (int n = 0; n < count; ++n) ReadBlock(reader);
}
