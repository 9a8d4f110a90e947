/*
 * Stands in for the submodel entry points: each one logs its call, checks its arguments by role
 * and writes outputs derived from its inputs, so tests can see which arrays the runtime passes and
 * in what order. FakeSetBases registers the system's arrays first, and every argument pointer is
 * then classified as an array and element index. Each call builds one Fake, adds its arguments in
 * signature order and finishes it: reads mix a running hash and report null or poisoned inputs,
 * writes fill outputs from that hash, and the call is logged. Script entries, matched by function
 * and instance, then override outputs or return values, report discontinuities, write the flag or
 * stop the run. All of this lives in one process-wide State that tests clear between cases.
 */
#include "support/fake_submodels/fake_submodels.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>

#include "runtime/params/model_data.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "submodels/electrical/electrical.h"
#include "submodels/signal/signal.h"
#include "submodels/storage/storage.h"
#include "submodels/thermal/thermal.h"

namespace {

// IsFakePoison compares all 64 bits, so only a double carrying exactly this pattern counts as
// poison.
constexpr uint64_t kPoisonBits = 0x7ff8deadbeef0badULL;
// Marks what a call did not set: time, result, the watched value and each argument's value start
// as this, and so does evaluation time when there is no discontinuity state.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One registered array; a pointer lies in it when it falls in [base, base + count * size).
struct Range {
    FakeArray array;
    const char* base;
    long count;
    // Bytes per element, so offsets count elements: with doubles at base 1000, address 1024 is
    // offset 3.
    long size;
};

// Process-wide bookkeeping: FakeSetBases resets ranges and materials, FakeClearLog resets log and
// violations, FakeClearScript resets the script, and watched stays until FakeWatchVariable changes
// it.
struct State {
    std::vector<Range> ranges;
    // Index into variables whose value each new call records; a negative index records NaN.
    int watched = -1;
    // Set by FakeSetBases; while null no watched value is read.
    double* variables = nullptr;
    std::vector<FakeCall> log;
    // Messages from every rule a call broke, in call order; they never stop the run.
    std::vector<std::string> violations;
    std::vector<FakeScriptEntry> script;
    // The energy output of each solid definition, by solid type index, as its first
    // calculation registers it; capacities that store their energy add to it.
    std::map<int, double*> materials;
};

// A function-local static, so the state is built on first use whatever order other statics are
// initialized in.
State& Fakes() {
    static State state;
    return state;
}

// Null or empty arrays are skipped, since no pointer could fall inside them.
template <class T>
void AddRange(FakeArray array, T* base, long count) {
    if (base != nullptr && count > 0)
        Fakes().ranges.push_back({array, reinterpret_cast<const char*>(base), count, static_cast<long>(sizeof(T))});
}

// Classify searches ranges in registration order and takes the first that holds the pointer; null
// gives kNone and any unregistered address kOther, with the offset left at -1 in both.
void Classify(const void* p, FakeArray* array, long* offset) {
    *offset = -1;
    if (p == nullptr) {
        *array = FakeArray::kNone;
        return;
    }
    const char* c = static_cast<const char*>(p);
    for (const Range& r : Fakes().ranges) {
        // Half-open test: one past the last element is outside.
        if (c >= r.base && c < r.base + r.count * r.size) {
            *array = r.array;
            *offset = static_cast<long>((c - r.base) / r.size);
            return;
        }
    }
    *array = FakeArray::kOther;
}

// Every call of one log entry is built from its arguments in order, then finished.
class Fake {
public:
    // Snapshots the call's context before any argument is added: discontinuity flag, status and
    // evaluation time only when a global system with discontinuity state exists (else -1 or NaN),
    // the first-call marker whenever a global system exists, and the watched variable. The
    // instance becomes argument 1.
    Fake(const char* function, int* inst, FakeStage stage = FakeStage::kCalc) {
        call_.function = function;
        call_.stage = stage;
        call_.instance = *inst;
        call_.time = kNaN;
        call_.flag = -1;
        call_.result = kNaN;
        GlobalSystem* s = GetGlobalSystem();
        const bool cells = s != nullptr && s->discontinuityState != nullptr;
        call_.flagCell = cells ? GetDiscontinuityFlag() : -1;
        call_.statusCell = cells ? GetDiscontinuityStatus() : -1;
        call_.evaluationTime = cells ? GetEvaluationTime() : kNaN;
        call_.firstCall = s != nullptr ? IsFirstCall() : -1;
        const State& st = Fakes();
        call_.watched = st.watched >= 0 && st.variables != nullptr ? st.variables[st.watched] : kNaN;
        Add(FakeRole::kInstance, inst);
        // Starting hash: instance 3 with a name whose hash is 40 modulo 97 starts at 0.3 + 0.4 =
        // 0.7, so equal inputs still give different outputs per instance and function.
        hash_ = 0.1 * call_.instance + 0.01 * static_cast<double>(std::hash<std::string>{}(function) % 97);
    }
    // Each builder appends one argument with its role, classified against the registered ranges,
    // and returns the Fake so calls chain in the real signature's order; positions in violations
    // and script entries follow that order.
    Fake& In(double* p) { return Add(FakeRole::kRead, p); }
    // length consecutive doubles are written, as rstat_calc uses for its 12- and 5-element blocks.
    Fake& Out(double* p, int length = 1) { return Add(FakeRole::kWritten, p, length); }
    Fake& StateVar(double* p) { return Add(FakeRole::kState, p); }
    Fake& Deriv(double* p) { return Add(FakeRole::kDerivative, p); }
    Fake& ReadBack(double* p) { return Add(FakeRole::kReadBack, p); }
    Fake& Unread(const void* p) { return Add(FakeRole::kUnread, p); }
    Fake& Null(const void* p) { return Add(FakeRole::kNull, p); }
    Fake& Slice(const void* p) { return Add(FakeRole::kSlice, p); }
    Fake& Cell(int* p) { return Add(FakeRole::kStaticCell, p); }
    Fake& Gather(double* p) { return Add(FakeRole::kGather, p); }
    // Kept so a kWriteFlag script entry can store into the flag after the call; a second Flag
    // would replace it.
    Fake& Flag(int* p) {
        flag_ = p;
        return Add(FakeRole::kFlag, p);
    }
    Fake& Time(double* p) { return Add(FakeRole::kTime, p); }
    Fake& Zero(int* p) { return Add(FakeRole::kZero, p); }
    Fake& Fixed(double* p) { return Add(FakeRole::kFixedVariable, p); }
    Fake& Initial(double* p) { return Add(FakeRole::kInitialState, p); }
    Fake& Constant(double* p) { return Add(FakeRole::kConstantCell, p); }

    // Reads, writes, logs and runs the script; returns a per-variable function's value.
    double Finish() {
        // Every read comes before any write, so each output is computed from the hash after all
        // inputs have been mixed, whatever their order among the outputs.
        for (std::size_t n = 0; n < call_.args.size(); ++n) Read(n, call_.args[n]);
        const double value = hash_;
        for (std::size_t n = 0; n < call_.args.size(); ++n) Write(n, call_.args[n]);
        call_.result = value;
        // Position 0 stands for the returned value; a later matching entry overrides an earlier
        // one.
        for (const FakeScriptEntry& e : Fakes().script)
            if (Matches(e) && e.action == FakeAction::kOutput && e.position == 0) call_.result = e.output;
        // Logged before the script runs, so reports and flag writes it makes show in later calls'
        // snapshots, not in this entry.
        Fakes().log.push_back(call_);
        const double result = call_.result;
        RunScript();
        return result;
    }

private:
    Fake& Add(FakeRole role, const void* p, int length = 1) {
        // value and offset start unset; Classify fills array and offset here, Read or Write fill
        // value later for the roles they handle.
        FakeArgument a{role, FakeArray::kNone, -1, p, length, kNaN};
        Classify(p, &a.array, &a.offset);
        call_.args.push_back(a);
        return *this;
    }

    bool Matches(const FakeScriptEntry& e) const {
        // End-stage calls never match, so scripts leave teardown calls alone.
        return call_.stage != FakeStage::kEnd && e.function == call_.function && e.instance == call_.instance;
    }

    // Positions are 1-based with the instance as argument 1, so the first builder's argument is
    // reported as 2.
    void Violation(std::size_t position, const char* what) {
        char text[200];
        std::snprintf(text, sizeof text, "%s instance %d argument %zu: %s", call_.function.c_str(), call_.instance,
                      position + 1, what);
        Fakes().violations.emplace_back(text);
    }

    // Halves the hash and adds a quarter of the input: from 0.7, reading 2.0 gives 0.35 + 0.5 =
    // 0.85; older inputs fade, but any change moves the outputs.
    void Mix(double x) { hash_ = 0.5 * hash_ + 0.25 * x; }

    void Read(std::size_t n, FakeArgument& a) {
        switch (a.role) {
            case FakeRole::kRead:
            case FakeRole::kState:
            case FakeRole::kGather:
            case FakeRole::kFixedVariable: {
                if (a.address == nullptr) {
                    Violation(n, "null where a value is read");
                    return;
                }
                const double* p = static_cast<const double*>(a.address);
                // A gather reads two consecutive doubles and checks both, while value records only
                // the first.
                const int count = a.role == FakeRole::kGather ? 2 : 1;
                a.value = p[0];
                for (int i = 0; i < count; ++i) {
                    if (IsFakePoison(p[i])) Violation(n, "reads the poison");
                    // Fixed variables are checked for poison but leave the hash alone, so no
                    // output depends on them.
                    if (a.role != FakeRole::kFixedVariable) Mix(p[i]);
                }
                return;
            }
            // A read-back holds what the previous call wrote; on the run's first evaluation there
            // is none yet, and Write fills it instead.
            case FakeRole::kReadBack:
                if (call_.firstCall == 1) return;  // written below
                a.value = *static_cast<const double*>(a.address);
                if (IsFakePoison(a.value)) Violation(n, "reads the poison");
                Mix(a.value);
                return;
            // Recorded as is, neither checked nor mixed.
            case FakeRole::kStaticCell: a.value = *static_cast<const int*>(a.address); return;
            case FakeRole::kNull:
                if (a.address != nullptr) Violation(n, "not null");
                return;
            case FakeRole::kZero:
                // The cell must hold 0; its value is recorded either way.
                a.value = *static_cast<const int*>(a.address);
                if (a.value != 0) Violation(n, "does not hold 0");
                return;
            case FakeRole::kFlag:
                // Flag and time go to the log entry only and never enter the hash.
                call_.flag = *static_cast<const int*>(a.address);
                return;
            case FakeRole::kTime:
                call_.time = *static_cast<const double*>(a.address);
                return;
            // Instance, written, derivative, unread, slice, initial-state and constant-cell
            // arguments read nothing.
            default: return;
        }
    }

    // Fills written and derivative arguments, and a read-back on the first evaluation, from the
    // final hash offset by argument index and element: with hash 0.85, index 4, element 1 gets
    // 0.85 + 0.004 + 0.0001 = 0.8541, so swapped pointers show up as wrong values.
    void Write(std::size_t n, FakeArgument& a) {
        const bool readBackFirst = a.role == FakeRole::kReadBack && call_.firstCall == 1;
        if (a.role != FakeRole::kWritten && a.role != FakeRole::kDerivative && !readBackFirst) return;
        double* p = static_cast<double*>(const_cast<void*>(a.address));
        if (p == nullptr) {
            Violation(n, "null where a value is written");
            return;
        }
        for (int i = 0; i < a.length; ++i) p[i] = hash_ + 0.001 * static_cast<double>(n) + 0.0001 * i;
        // Script position n + 1 uses the same 1-based numbering as violations and replaces only
        // the first element.
        for (const FakeScriptEntry& e : Fakes().script)
            if (Matches(e) && e.action == FakeAction::kOutput && e.position == static_cast<int>(n) + 1)
                p[0] = e.output;
        a.value = p[0];
    }

    // Reports and flag writes run in script order; every stop waits until they are all done, so
    // one call can report and then stop.
    void RunScript() {
        std::vector<FakeScriptEntry> mine;
        for (const FakeScriptEntry& e : Fakes().script)
            if (Matches(e)) mine.push_back(e);
        for (const FakeScriptEntry& e : mine) {
            // The report functions take int pointers, so the 1 is passed through a local.
            int one = 1;
            switch (e.action) {
                case FakeAction::kReport:
                    // The reserved values pick a runtime report; any other value is stored
                    // straight into the status cell, which needs a global system.
                    if (e.value == kDiscHard) {
                        ReportDiscontinuity(&one);
                    } else if (e.value == kDiscSoft) {
                        ReportSoftDiscontinuity(&one, &one);
                    } else if (e.value == kDiscTimeEvent) {
                        // A time event is set at the current evaluation time.
                        double now = GetEvaluationTime();
                        SetTimeDiscon(&now);
                    } else {
                        *GetGlobalSystem()->discontinuityStatusCell = e.value;
                    }
                    break;
                case FakeAction::kWriteFlag:
                    // Only a fake that added a Flag argument can take a flag write; otherwise the
                    // entry becomes a violation.
                    if (flag_ == nullptr)
                        Fakes().violations.push_back("script: " + call_.function + " takes no flag");
                    else
                        *flag_ = e.value;
                    break;
                default: break;
            }
        }
        // The entry's value is passed to SystemExit.
        for (const FakeScriptEntry& e : mine)
            if (e.action == FakeAction::kStop) SystemExit(e.value);
    }

    FakeCall call_;
    // Null unless Flag was added.
    int* flag_ = nullptr;
    double hash_ = 0.0;
};

// The two blocks a thermal capacity or conduction keeps in its pointer-store slice.
void Allocate(void** ps, std::size_t first, std::size_t second) {
    // Only the addresses matter to the fakes: end calls log them and FreeBlocks releases them;
    // nothing here reads the content.
    ps[0] = VexMalloc(first);
    ps[1] = VexMalloc(second);
}

// Null slots are skipped.
void FreeBlocks(void** ps) {
    // The slots are left as they are: clearing them is the stores' business.
    if (ps[0] != nullptr) VexFree(ps[0]);
    if (ps[1] != nullptr) VexFree(ps[1]);
}

}  // namespace

// ---- control ------------------------------------------------------------------------------

void FakeSetBases(GlobalSystem* system, double* yp, int* staticCells, int staticCellCount) {
    // Starts a new system: every range is registered again and energy totals are forgotten, while
    // log, violations, script and watched index are kept.
    State& st = Fakes();
    st.ranges.clear();
    st.materials.clear();
    ModelDataBlock* b = system->modelData;
    // Element counts of the model-data arrays, indexed by the kDesc constants.
    const int32_t* d = b->description->field;
    st.variables = system->variables;
    // Registration order decides overlaps, since Classify takes the first range that matches.
    AddRange(FakeArray::kVariables, system->variables, system->variableCount);
    // yp is the solver's derivative vector; derivatives and states both span unknownCount
    // elements.
    AddRange(FakeArray::kDerivatives, yp, system->unknownCount);
    AddRange(FakeArray::kStates, system->states, system->unknownCount);
    AddRange(FakeArray::kConstants, system->constantValues, system->constantCount);
    AddRange(FakeArray::kRealParameters, b->realParameters, d[kDescRealParameters]);
    AddRange(FakeArray::kIntegerParameters, b->integerParameters, d[kDescIntegerParameters]);
    AddRange(FakeArray::kTextParameters, b->textParameters, d[kDescTextParameters]);
    AddRange(FakeArray::kRealStore, b->realStore, d[kDescRealStore]);
    AddRange(FakeArray::kIntegerStore, b->integerStore, d[kDescIntegerStore]);
    AddRange(FakeArray::kPointerStore, b->pointerStore, d[kDescPointerStore]);
    AddRange(FakeArray::kGatherBuffer, b->gatherBuffer, d[kDescGatherBuffer]);
    // Static cells let Cell and Zero arguments be traced to their element.
    AddRange(FakeArray::kStaticCells, staticCells, staticCellCount);
}

// Takes effect from the next Fake built.
void FakeWatchVariable(int variable) { Fakes().watched = variable; }

std::vector<FakeCall>& FakeLog() { return Fakes().log; }
std::vector<std::string>& FakeViolations() { return Fakes().violations; }
// The script stays; only log and violations are cleared.
void FakeClearLog() {
    Fakes().log.clear();
    Fakes().violations.clear();
}

// Arrays filled with this are reported by any fake that reads them before a write.
double FakePoison() { return std::bit_cast<double>(kPoisonBits); }
// Compares bits, not doubles, so it does not rest on floating-point equality.
bool IsFakePoison(double x) { return std::bit_cast<uint64_t>(x) == kPoisonBits; }

// Entries accumulate until FakeClearScript, and every call checks all of them.
void FakeScript(const FakeScriptEntry& entry) { Fakes().script.push_back(entry); }
void FakeClearScript() { Fakes().script.clear(); }

// ---- signal -------------------------------------------------------------------------------

void jun3p_init(int* inst) { Fake("jun3p_init", inst, FakeStage::kInit).Finish(); }
// These inits log only the instance.
void mul00_init(int* inst) { Fake("mul00_init", inst, FakeStage::kInit).Finish(); }
void splt0_init(int* inst) { Fake("splt0_init", inst, FakeStage::kInit).Finish(); }
void sgn10_init(int* inst) { Fake("sgn10_init", inst, FakeStage::kInit).Finish(); }
void emptysubmodel_init(int* inst) { Fake("emptysubmodel_init", inst, FakeStage::kInit).Finish(); }

// rows and columns are static cells: their integers are recorded, unchecked.
void sigtrans0_init(int* inst, int* rows, int* columns, int* ip) {
    Fake("sigtrans0_init", inst, FakeStage::kInit).Cell(rows).Cell(columns).Slice(ip).Finish();
}
void sigtrans0_calc(int* inst, int* rows, int* columns, double* transout, double* input, int* ip) {
    Fake("sigtrans0_calc", inst).Cell(rows).Cell(columns).Out(transout).In(input).Slice(ip).Finish();
}
void sigrecei0_init(int* inst, int* rows, int* columns, int* ip) {
    Fake("sigrecei0_init", inst, FakeStage::kInit).Cell(rows).Cell(columns).Slice(ip).Finish();
}
void sigrecei0_calc(int* inst, int* rows, int* columns, double* output, double* input, int* ip) {
    Fake("sigrecei0_calc", inst).Cell(rows).Cell(columns).Out(output).In(input).Slice(ip).Finish();
}

void sigrand0_init(int* inst, double* rp, int* ip, double* rs, int* is) {
    Fake("sigrand0_init", inst, FakeStage::kInit).Slice(rp).Slice(ip).Slice(rs).Slice(is).Finish();
}
// The random output follows the hash of no inputs, so it depends only on instance and name; flag
// and time go to the log.
void sigrand0_calc(int* inst, double* random, double* rp, int* ip, double* rs, int* is, int* flag, double* t) {
    Fake("sigrand0_calc", inst).Out(random).Slice(rp).Slice(ip).Slice(rs).Slice(is).Flag(flag).Time(t).Finish();
}

// At init the resolution is a constant cell, logged but unread; the calc reads and mixes it.
void quan0_init(int* inst, double* rp, int* is, double* resol0GEN) {
    Fake("quan0_init", inst, FakeStage::kInit).Slice(rp).Slice(is).Constant(resol0GEN).Finish();
}
void quan0_calc(int* inst, double* output, double* input, double* resol0GEN, double* rp, int* is, int* flag,
                double* t) {
    Fake("quan0_calc", inst).Out(output).In(input).In(resol0GEN).Slice(rp).Slice(is).Flag(flag).Time(t).Finish();
}

// At init the output is a constant cell, logged but neither read nor written.
void zoh00_init(int* inst, double* rp, double* output) {
    Fake("zoh00_init", inst, FakeStage::kInit).Slice(rp).Constant(output).Finish();
}
// A hold samples its input in the run's first evaluation and at accepted points (the flag of
// the call in progress 0); in every other evaluation its output keeps the last sample.
void zoh00_calc(int* inst, double* output, double* input, double* tnext, double* rp, int* flag, double* t) {
    // With no global system or discontinuity state it always samples.
    GlobalSystem* s = GetGlobalSystem();
    const bool sample =
        s == nullptr || s->discontinuityState == nullptr || IsFirstCall() == 1 || GetDiscontinuityFlag() == 0;
    // While holding, output is logged as unread and keeps its value; tnext is a read-back, written
    // on the first evaluation and read and mixed afterwards.
    Fake f("zoh00_calc", inst);
    if (sample) {
        f.Out(output);
    } else {
        f.Unread(output);
    }
    f.In(input).ReadBack(tnext).Slice(rp).Flag(flag).Time(t).Finish();
}

void fxy0_init(int* inst, int* ip, char** tp, int* is) {
    Fake("fxy0_init", inst, FakeStage::kInit).Slice(ip).Slice(tp).Slice(is).Finish();
}
// Both y and x are read and mixed; only output is written.
void fxy0_calc(int* inst, double* y, double* output, double* x, int* ip, char** tp, int* is) {
    Fake("fxy0_calc", inst).In(y).Out(output).In(x).Slice(ip).Slice(tp).Slice(is).Finish();
}

void sw00_init(int* inst, double* rp, int* is, double* thold0GEN, double* vbelow0GEN, double* vabove0GEN) {
    Fake("sw00_init", inst, FakeStage::kInit)
        .Slice(rp)
        .Slice(is)
        .Constant(thold0GEN)
        .Constant(vbelow0GEN)
        .Constant(vabove0GEN)
        .Finish();
}
// The threshold and both levels are read and mixed, so changing any of them moves out1.
void sw00_calc(int* inst, double* out1, double* input, double* thold0GEN, double* vbelow0GEN, double* vabove0GEN,
               double* rp, int* is, int* flag) {
    Fake("sw00_calc", inst)
        .Out(out1)
        .In(input)
        .In(thold0GEN)
        .In(vbelow0GEN)
        .In(vabove0GEN)
        .Slice(rp)
        .Slice(is)
        .Flag(flag)
        .Finish();
}

void cons00_init(int* inst, double* rp, double* k0GEN) {
    Fake("cons00_init", inst, FakeStage::kInit).Slice(rp).Constant(k0GEN).Finish();
}
// The constant is read as an input, so out follows it.
void cons00_calc(int* inst, double* out, double* k0GEN, double* rp, int* flag) {
    Fake("cons00_calc", inst).Out(out).In(k0GEN).Slice(rp).Flag(flag).Finish();
}

void gensum1_init(int* inst, int* count, int* width, int* ip, char** tp, int* is) {
    Fake("gensum1_init", inst, FakeStage::kInit).Cell(count).Cell(width).Slice(ip).Slice(tp).Slice(is).Finish();
}
// inputs is a gather: two consecutive values are read and mixed.
void gensum1_calc(int* inst, int* count, int* width, double* output, double* inputs, int* ip, char** tp, int* is) {
    Fake("gensum1_calc", inst).Cell(count).Cell(width).Out(output).Gather(inputs).Slice(ip).Slice(tp).Slice(is).Finish();
}

void sigfxa01_init(int* inst, int* columns, double* rp, int* ip, char** tp, int* is) {
    Fake("sigfxa01_init", inst, FakeStage::kInit).Cell(columns).Slice(rp).Slice(ip).Slice(tp).Slice(is).Finish();
}
void sigfxa01_calc(int* inst, int* columns, double* u, double* input, double* rp, int* ip, char** tp, int* is) {
    Fake("sigfxa01_calc", inst).Cell(columns).Out(u).In(input).Slice(rp).Slice(ip).Slice(tp).Slice(is).Finish();
}

void ud00_init(int* inst, double* rp, int* ip, double* rs, int* is) {
    Fake("ud00_init", inst, FakeStage::kInit).Slice(rp).Slice(ip).Slice(rs).Slice(is).Finish();
}
void ud00_calc(int* inst, double* output, double* rp, int* ip, double* rs, int* is, int* flag, double* t) {
    Fake("ud00_calc", inst).Out(output).Slice(rp).Slice(ip).Slice(rs).Slice(is).Flag(flag).Time(t).Finish();
}

// output has an initial-state role: only its address is logged.
void rin00_init(int* inst, double* rp, int* ip, double* rs, int* is, double* output, double* outlim0GEN,
                double* triggerevent0GEN, double* resetValue0GEN, double* k0GEN, double* smax0GEN,
                double* smin0GEN) {
    Fake("rin00_init", inst, FakeStage::kInit)
        .Slice(rp)
        .Slice(ip)
        .Slice(rs)
        .Slice(is)
        .Initial(output)
        .Constant(outlim0GEN)
        .Constant(triggerevent0GEN)
        .Constant(resetValue0GEN)
        .Constant(k0GEN)
        .Constant(smax0GEN)
        .Constant(smin0GEN)
        .Finish();
}
void rin00_calc(int* inst, double* output, double* doutput, double* trigger, double* input, double* outlim0GEN,
                double* triggerevent0GEN, double* resetValue0GEN, double* k0GEN, double* smax0GEN,
                double* smin0GEN, double* rp, int* ip, double* rs, int* is, int* flag) {
    // output is the state read and mixed; doutput is the derivative written from the hash.
    Fake("rin00_calc", inst)
        .StateVar(output)
        .Deriv(doutput)
        .In(trigger)
        .In(input)
        .In(outlim0GEN)
        .In(triggerevent0GEN)
        .In(resetValue0GEN)
        .In(k0GEN)
        .In(smax0GEN)
        .In(smin0GEN)
        .Slice(rp)
        .Slice(ip)
        .Slice(rs)
        .Slice(is)
        .Flag(flag)
        .Finish();
}

// rs is the only slice logged.
void rstat_init(int* inst, double* rs) { Fake("rstat_init", inst, FakeStage::kInit).Slice(rs).Finish(); }
void rstat_calc(int* inst, double* cpu, double* wallTime, double* step, double* minh, double* maxh,
                double* minhprint, double* maxhprint, double* njacs, double* nfes, double* ndisc, double* nsteps,
                double* fetime, double* stime, double* nadams, double* nbdf, double* adams_1, double* bdf_1,
                double* rs) {
    // Nothing is read, so every output depends only on instance and name; adams_1 and bdf_1 are
    // blocks of 12 and 5 written values.
    Fake("rstat_calc", inst)
        .Out(cpu)
        .Out(wallTime)
        .Out(step)
        .Out(minh)
        .Out(maxh)
        .Out(minhprint)
        .Out(maxhprint)
        .Out(njacs)
        .Out(nfes)
        .Out(ndisc)
        .Out(nsteps)
        .Out(fetime)
        .Out(stime)
        .Out(nadams)
        .Out(nbdf)
        .Out(adams_1, 12)
        .Out(bdf_1, 5)
        .Slice(rs)
        .Finish();
}

// ---- electrical ---------------------------------------------------------------------------

void eb3n01_init(int* inst) { Fake("eb3n01_init", inst, FakeStage::kInit).Finish(); }
// These inits log only the instance.
void eb3n02_init(int* inst) { Fake("eb3n02_init", inst, FakeStage::kInit).Finish(); }
void eb3n03_init(int* inst) { Fake("eb3n03_init", inst, FakeStage::kInit).Finish(); }
void eb4n01_init(int* inst) { Fake("eb4n01_init", inst, FakeStage::kInit).Finish(); }
void ebas03_init(int* inst) { Fake("ebas03_init", inst, FakeStage::kInit).Finish(); }

// A fixed variable is checked for null and poison but not mixed.
void ebzc01_init(int* inst, double* I1) { Fake("ebzc01_init", inst, FakeStage::kInit).Fixed(I1).Finish(); }
// Logs the instance alone.
void ebzc01_calc(int* inst) { Fake("ebzc01_calc", inst).Finish(); }
void ebzv01_init(int* inst, double* V1) { Fake("ebzv01_init", inst, FakeStage::kInit).Fixed(V1).Finish(); }

void ebct10_init(int* inst, double* rp, int* ip, double* rs, double* U) {
    Fake("ebct10_init", inst, FakeStage::kInit).Slice(rp).Slice(ip).Slice(rs).Fixed(U).Finish();
}
void ebct10_calc(int* inst, double* current, double* potential, double* I, double* rp, int* ip, double* rs) {
    // potential is unread: logged and classified, never checked.
    Fake("ebct10_calc", inst).In(current).Unread(potential).Out(I).Slice(rp).Slice(ip).Slice(rs).Finish();
}

void ebvt01_init(int* inst, double* rp, int* ip, double* I1, double* I3, double* I) {
    Fake("ebvt01_init", inst, FakeStage::kInit).Slice(rp).Slice(ip).Fixed(I1).Fixed(I3).Fixed(I).Finish();
}
// Writes vsig and U, at positions 3 and 5 with the instance as 1, which script entries must use.
void ebvt01_calc(int* inst, double* a, double* vsig, double* b, double* U, double* rp, int* ip) {
    Fake("ebvt01_calc", inst).In(a).Out(vsig).In(b).Out(U).Slice(rp).Slice(ip).Finish();
}

void ebps03_init(int* inst, double* rp, int* is, double* I) {
    Fake("ebps03_init", inst, FakeStage::kInit).Slice(rp).Slice(is).Initial(I).Finish();
}
void ebps03_calc(int* inst, double* a, double* b, double* command, double* U, double* P, double* I, double* dI,
                 double* rp, int* is, int* flag) {
    Fake("ebps03_calc", inst)
        .In(a)
        .In(b)
        .In(command)
        .Out(U)
        .Out(P)
        .StateVar(I)
        .Deriv(dI)
        .Slice(rp)
        .Slice(is)
        .Flag(flag)
        .Finish();
}

void ebpot1_init(int* inst, double* rp, int* ip, double* Enpos, double* Enneg, double* activity) {
    // activity must be null, else a violation is recorded.
    Fake("ebpot1_init", inst, FakeStage::kInit).Slice(rp).Slice(ip).Initial(Enpos).Initial(Enneg).Null(activity).Finish();
}
void ebpot1_calc(int* inst, double* current, double* output, double* potential, double* P, double* Ppos,
                 double* Pneg, double* En, double* Enpos, double* dEnpos, double* Enneg, double* dEnneg,
                 double* activity, double* dactivity, double* rp, int* ip) {
    // output is unread; both energies are states with written derivatives, and activity with its
    // derivative must be null.
    Fake("ebpot1_calc", inst)
        .In(current)
        .Unread(output)
        .In(potential)
        .Out(P)
        .Out(Ppos)
        .Out(Pneg)
        .Out(En)
        .StateVar(Enpos)
        .Deriv(dEnpos)
        .StateVar(Enneg)
        .Deriv(dEnneg)
        .Null(activity)
        .Null(dactivity)
        .Slice(rp)
        .Slice(ip)
        .Finish();
}
// A per-variable function: returns the hash after mixing current, potential and both energies
// unless a position-0 script entry replaces it; unused must point at 0.
double ebpot1_calc_output(int* inst, double* current, double* potential, double* Enpos, double* Enneg,
                          double* activity, double* rp, int* ip, int* unused) {
    return Fake("ebpot1_calc_output", inst)
        .In(current)
        .In(potential)
        .StateVar(Enpos)
        .StateVar(Enneg)
        .Null(activity)
        .Slice(rp)
        .Slice(ip)
        .Zero(unused)
        .Finish();
}

// Reads a, b and command; writes U and I.
void ebas03_calc(int* inst, double* a, double* b, double* command, double* U, double* I) {
    Fake("ebas03_calc", inst).In(a).In(b).In(command).Out(U).Out(I).Finish();
}

void escsdcdci06_init(int* inst, double* rp, int* ip, char** tp, int* is, double* unused) {
    // The trailing double must be null.
    Fake("escsdcdci06_init", inst, FakeStage::kInit).Slice(rp).Slice(ip).Slice(tp).Slice(is).Null(unused).Finish();
}
void escsdcdci06_calc(int* inst, double* command, double* inA, double* inB, double* dh4, double* outA,
                      double* outB, double* Uin, double* Iin, double* Uout, double* Iout, double* Ku,
                      double* actRSlosses, double* powerRSlosses, double* lossMarker, double* loss, double* rp,
                      int* ip, char** tp, int* is, int* flag) {
    // All eleven inputs are read, outA and outB included; only the two loss powers are written,
    // and the loss marker and loss must be null.
    Fake("escsdcdci06_calc", inst)
        .In(command)
        .In(inA)
        .In(inB)
        .In(dh4)
        .In(outA)
        .In(outB)
        .In(Uin)
        .In(Iin)
        .In(Uout)
        .In(Iout)
        .In(Ku)
        .Out(actRSlosses)
        .Out(powerRSlosses)
        .Null(lossMarker)
        .Null(loss)
        .Slice(rp)
        .Slice(ip)
        .Slice(tp)
        .Slice(is)
        .Flag(flag)
        .Finish();
}
double escsdcdci06_calc_dh4(int* inst, double* temperature, double* Uin, double* Uout, double* Iout, double* Ku,
                            double* rp, int* ip, char** tp, int* is, int* flag) {
    // Each per-variable function here returns the hash of its own inputs, or a position-0 script
    // value.
    return Fake("escsdcdci06_calc_dh4", inst)
        .In(temperature)
        .In(Uin)
        .In(Uout)
        .In(Iout)
        .In(Ku)
        .Slice(rp)
        .Slice(ip)
        .Slice(tp)
        .Slice(is)
        .Flag(flag)
        .Finish();
}
double escsdcdci06_calc_uin(int* inst, double* a, double* b, double* rp, int* ip, char** tp, int* is, int* flag) {
    // Reads only the two terminals a and b.
    return Fake("escsdcdci06_calc_uin", inst).In(a).In(b).Slice(rp).Slice(ip).Slice(tp).Slice(is).Flag(flag).Finish();
}
double escsdcdci06_calc_iin(int* inst, double* command, double* dh4, double* Uin, double* Uout, double* Iout,
                            double* Ku, double* rp, int* ip, char** tp, int* is, int* flag) {
    // Reads six inputs, dh4 among them.
    return Fake("escsdcdci06_calc_iin", inst)
        .In(command)
        .In(dh4)
        .In(Uin)
        .In(Uout)
        .In(Iout)
        .In(Ku)
        .Slice(rp)
        .Slice(ip)
        .Slice(tp)
        .Slice(is)
        .Flag(flag)
        .Finish();
}
double escsdcdci06_calc_uout(int* inst, double* a, double* b, double* rp, int* ip, char** tp, int* is, int* flag) {
    // Same inputs as calc_uin, but a different name gives a different starting hash and value.
    return Fake("escsdcdci06_calc_uout", inst).In(a).In(b).Slice(rp).Slice(ip).Slice(tp).Slice(is).Flag(flag).Finish();
}
double escsdcdci06_calc_iout(int* inst, double* command, double* Uin, double* rp, int* ip, char** tp, int* is,
                             int* flag) {
    // Reads command and Uin only.
    return Fake("escsdcdci06_calc_iout", inst)
        .In(command)
        .In(Uin)
        .Slice(rp)
        .Slice(ip)
        .Slice(tp)
        .Slice(is)
        .Flag(flag)
        .Finish();
}
double escsdcdci06_calc_ku(int* inst, double* Uin, double* Uout, double* rp, int* ip, char** tp, int* is, int* flag) {
    // Reads Uin and Uout only.
    return Fake("escsdcdci06_calc_ku", inst).In(Uin).In(Uout).Slice(rp).Slice(ip).Slice(tp).Slice(is).Flag(flag).Finish();
}

// ---- thermal ------------------------------------------------------------------------------

void thts1_init(int* inst, double* t1) { Fake("thts1_init", inst, FakeStage::kInit).Fixed(t1).Finish(); }
// These inits check a fixed variable, or log only the instance.
void thhf0_init(int* inst, double* dh1) { Fake("thhf0_init", inst, FakeStage::kInit).Fixed(dh1).Finish(); }
void thn02_init(int* inst) { Fake("thn02_init", inst, FakeStage::kInit).Finish(); }
// dh1 is fixed: checked, not mixed.
void thts0_init(int* inst, double* rp, double* dh1) {
    Fake("thts0_init", inst, FakeStage::kInit).Slice(rp).Fixed(dh1).Finish();
}

// All five arguments after the instance are slices.
void thsd00_init(int* inst, double* rp, int* ip, char** tp, double* rs, int* is) {
    Fake("thsd00_init", inst, FakeStage::kInit).Slice(rp).Slice(ip).Slice(tp).Slice(rs).Slice(is).Finish();
}
// The solid definition restarts its material's energy total at every evaluation; in the run's
// first evaluation it registers where that total lives, under its solid type index (its
// first integer parameter).
void thsd00_calc(int* inst, double* mtot, double* se, double* rp, int* ip, char** tp, double* rs, int* is) {
    // mtot and se are written from the hash, so se restarts the total at every evaluation.
    Fake("thsd00_calc", inst).Out(mtot).Out(se).Slice(rp).Slice(ip).Slice(tp).Slice(rs).Slice(is).Finish();
    // Only on a global system's first evaluation; another definition with the same type index
    // replaces the pointer.
    if (GetGlobalSystem() != nullptr && IsFirstCall() == 1) Fakes().materials[ip[0]] = se;
}

void thc000_init(int* inst, double* rp, int* ip, int* is, void** ps, double* t1, double* unused1,
                 double* unused2) {
    // t1 is an initial state; the two trailing doubles must be null.
    Fake("thc000_init", inst, FakeStage::kInit)
        .Slice(rp)
        .Slice(ip)
        .Slice(is)
        .Slice(ps)
        .Initial(t1)
        .Null(unused1)
        .Null(unused2)
        .Finish();
    // One int and two doubles.
    Allocate(ps, sizeof(int), 2 * sizeof(double));
}
void thc000_calc(int* inst, double* t1, double* dt1, double* dh1, double* dh2, double* dh3, double* dh4,
                 double* se, double* absSumMarker, double* absSum, double* powerCmass, double* sumMarker,
                 double* sum, double* calcmass, double* x, double* rp, int* ip, int* is, void** ps) {
    // se is written from the hash; the sum and absolute-sum markers and values must be null.
    Fake("thc000_calc", inst)
        .StateVar(t1)
        .Deriv(dt1)
        .In(dh1)
        .In(dh2)
        .In(dh3)
        .In(dh4)
        .Out(se)
        .Null(absSumMarker)
        .Null(absSum)
        .Out(powerCmass)
        .Null(sumMarker)
        .Null(sum)
        .Out(calcmass)
        .Out(x)
        .Slice(rp)
        .Slice(ip)
        .Slice(is)
        .Slice(ps)
        .Finish();
    // A capacity that stores its energy (adding-energy option 2, its second integer parameter)
    // adds it to its material's total (solid type index, its first).
    if (ip[1] == 2) {
        // Totals are registered in the first evaluation by thsd00_calc, so its call must come
        // before any storing capacity's; then a total of 0.5 with se 0.3 becomes 0.8.
        const auto material = Fakes().materials.find(ip[0]);
        if (material == Fakes().materials.end())
            Fakes().violations.push_back("thc000_calc: no energy total for its material");
        else
            *material->second += *se;
    }
}
// End stage: no script entry matches it.
void thc000_end(int* inst, double* rp, int* ip, int* is, void** ps, double* t1, double* unused1, double* unused2) {
    Fake call("thc000_end", inst, FakeStage::kEnd);
    // t1 is logged unread.
    call.Slice(rp).Slice(ip).Slice(is).Slice(ps).Unread(t1).Null(unused1).Null(unused2);
    // What the slots held, before they are freed.
    call.Unread(ps[0]).Unread(ps[1]).Finish();
    // Freed after Finish, so the log records the addresses while the blocks are still live.
    FreeBlocks(ps);
}

void thcd00_init(int* inst, double* rp, int* ip, void** ps) {
    Fake("thcd00_init", inst, FakeStage::kInit).Slice(rp).Slice(ip).Slice(ps).Finish();
    // Three ints and three doubles.
    Allocate(ps, 3 * sizeof(int), 3 * sizeof(double));
}
void thcd00_calc(int* inst, double* dh1, double* t1, double* t2, double* lambda, double* lambda1, double* lambda2,
                 double* rp, int* ip, void** ps) {
    // Reads both temperatures; writes the heat flow and all three conductivities.
    Fake("thcd00_calc", inst)
        .Out(dh1)
        .In(t1)
        .In(t2)
        .Out(lambda)
        .Out(lambda1)
        .Out(lambda2)
        .Slice(rp)
        .Slice(ip)
        .Slice(ps)
        .Finish();
}
// Logs both block addresses before freeing them.
void thcd00_end(int* inst, double* rp, int* ip, void** ps) {
    Fake call("thcd00_end", inst, FakeStage::kEnd);
    call.Slice(rp).Slice(ip).Slice(ps).Unread(ps[0]).Unread(ps[1]).Finish();
    FreeBlocks(ps);
}

// All five arguments after the instance are slices.
void thgcv2_init(int* inst, double* rp, int* ip, char** tp, double* rs, int* is) {
    Fake("thgcv2_init", inst, FakeStage::kInit).Slice(rp).Slice(ip).Slice(tp).Slice(rs).Slice(is).Finish();
}
void thgcv2_calc(int* inst, double* dh1, double* wallTemperature, double* gasTemperature, double* Re, double* Pr,
                 double* Gr, double* NuFree, double* NuForced, double* hconv, double* rp, int* ip, char** tp,
                 double* rs, int* is) {
    // Reads the wall and gas temperatures; the heat flow and the five convection figures are
    // written.
    Fake("thgcv2_calc", inst)
        .Out(dh1)
        .In(wallTemperature)
        .In(gasTemperature)
        .Out(Re)
        .Out(Pr)
        .Out(Gr)
        .Out(NuFree)
        .Out(NuForced)
        .Out(hconv)
        .Slice(rp)
        .Slice(ip)
        .Slice(tp)
        .Slice(rs)
        .Slice(is)
        .Finish();
}
// Same slice set as thgcv2_init.
void thgcv0_init(int* inst, double* rp, int* ip, char** tp, double* rs, int* is) {
    Fake("thgcv0_init", inst, FakeStage::kInit).Slice(rp).Slice(ip).Slice(tp).Slice(rs).Slice(is).Finish();
}
void thgcv0_calc(int* inst, double* dh1, double* wallTemperature, double* Re, double* Pr, double* Gr,
                 double* NuFree, double* NuForced, double* hconv, double* rp, int* ip, char** tp, double* rs,
                 int* is) {
    // Reads the wall temperature alone and writes the same six outputs as thgcv2_calc.
    Fake("thgcv0_calc", inst)
        .Out(dh1)
        .In(wallTemperature)
        .Out(Re)
        .Out(Pr)
        .Out(Gr)
        .Out(NuFree)
        .Out(NuForced)
        .Out(hconv)
        .Slice(rp)
        .Slice(ip)
        .Slice(tp)
        .Slice(rs)
        .Slice(is)
        .Finish();
}

// ---- storage ------------------------------------------------------------------------------

void essbatca01_init(int* inst, double* rp, int* ip, char** tp, int* is, double* soc, double* U,
                     double* optional1, double* optional2, double* runaway1, double* runaway2, double* runaway3,
                     double* runaway4, double* runaway5, double* runaway6, double* runaway7, double* runaway8,
                     double* runaway9, double* runaway10, double* vent, double* optional3, double* optional4,
                     double* optional5, double* optional6, double* deltaUct, double* deltaUdiff,
                     double* optional7, double* optional8, double* optional9, double* optional10) {
    // soc, U and deltaUdiff are initial states; every other optional and runaway slot must be
    // null.
    Fake f("essbatca01_init", inst, FakeStage::kInit);
    f.Slice(rp).Slice(ip).Slice(tp).Slice(is).Initial(soc).Initial(U);
    for (double* p : {optional1, optional2, runaway1, runaway2, runaway3, runaway4, runaway5, runaway6, runaway7,
                      runaway8, runaway9, runaway10, vent, optional3, optional4, optional5, optional6, deltaUct})
        f.Null(p);
    // deltaUdiff sits between the two null runs, so its position follows deltaUct's.
    f.Initial(deltaUdiff);
    for (double* p : {optional7, optional8, optional9, optional10}) f.Null(p);
    f.Finish();
}

void essbatca01_calc(
    int* inst, double* potential, double* current, double* dh, double* temperature, double* soc, double* dsoc,
    double* U, double* dU, double* I, double* Icellref, double* optState1, double* optDeriv1, double* Q,
    double* faradeff, double* optState2, double* optDeriv2, double* ocv, double* ocvc, double* ocvd, double* ocveq,
    double* dUdT, double* Rohm, double* Rohmc, double* Rohmd, double* Rct, double* Cct, double* dssr, double* dtc,
    double* rwlp, double* wlp, double* whp, double* Rdiff, double* Cdiff, double* Phipos, double* Phineg,
    double* Phisei, double* Phie, double* Phivent, double* Phiec, double* Itr, double* tr1, double* dtr1,
    double* tr2, double* dtr2, double* tr3, double* dtr3, double* tr4, double* dtr4, double* tr5, double* dtr5,
    double* tr6, double* dtr6, double* tr7, double* dtr7, double* tr8, double* dtr8, double* tr9, double* dtr9,
    double* tr10, double* dtr10, double* P, double* vent, double* Pvent, double* Tvent, double* Vvent, double* M,
    double* fracQtr, double* optState3, double* optDeriv3, double* optState4, double* optDeriv4, double* dsohcvar,
    double* dsohrvar, double* ratioQ, double* ratioRohm, double* ratioRct, double* ratioRdiff, double* Bcal,
    double* zcal, double* Eacal, double* BcycA, double* BcycSR, double* alphacycSR, double* betacycSR,
    double* zcycSR, double* dQlossvar, double* drgainvar, double* optState5, double* optDeriv5, double* optState6,
    double* optDeriv6, double* deltaUhyst, double* deltaUohm, double* deltaUct, double* ddeltaUct,
    double* deltaUct2, double* deltaUdiff, double* ddeltaUdiff, double* deltaUdifftotal, double* deltaUtotal,
    double* Phifaradeff, double* PhidUdT, double* Phihyst, double* Phiohm, double* Phict, double* Phidiff,
    double* Phitr, double* imin, double* imax, double* umin, double* umax, double* powerRSelec, double* powerCelec,
    double* lossMarker, double* loss, double* storedMarker, double* stored, double* absLossMarker,
    double* absLoss, double* absStoredMarker, double* absStored, double* rp, int* ip, char** tp, int* is,
    int* flag, double* t) {
    // Arguments are added in the real signature's order, so positions match it; potential is
    // unread, each state is read and mixed, and each derivative is written.
    Fake f("essbatca01_calc", inst);
    f.Unread(potential).In(current).Out(dh).In(temperature).StateVar(soc).Deriv(dsoc).StateVar(U).Deriv(dU);
    f.Out(I).Out(Icellref).Null(optState1).Null(optDeriv1).Out(Q).Out(faradeff).Null(optState2).Null(optDeriv2);
    for (double* p : {ocv, ocvc, ocvd, ocveq, dUdT, Rohm, Rohmc, Rohmd, Rct, Cct, dssr, dtc, rwlp, wlp, whp, Rdiff,
                      Cdiff, Phipos, Phineg, Phisei, Phie, Phivent, Phiec, Itr})
        f.Out(p);
    // The ten tr states and their derivatives must all be null.
    for (double* p : {tr1, dtr1, tr2, dtr2, tr3, dtr3, tr4, dtr4, tr5, dtr5, tr6, dtr6, tr7, dtr7, tr8, dtr8, tr9,
                      dtr9, tr10, dtr10})
        f.Null(p);
    f.Out(P).Null(vent);
    for (double* p : {Pvent, Tvent, Vvent, M, fracQtr}) f.Out(p);
    for (double* p : {optState3, optDeriv3, optState4, optDeriv4}) f.Null(p);
    for (double* p : {dsohcvar, dsohrvar, ratioQ, ratioRohm, ratioRct, ratioRdiff, Bcal, zcal, Eacal, BcycA, BcycSR,
                      alphacycSR, betacycSR, zcycSR, dQlossvar, drgainvar})
        f.Out(p);
    for (double* p : {optState5, optDeriv5, optState6, optDeriv6}) f.Null(p);
    // deltaUct and its derivative must be null, while deltaUdiff is a live state with a written
    // derivative.
    f.Out(deltaUhyst).Out(deltaUohm).Null(deltaUct).Null(ddeltaUct).Out(deltaUct2).StateVar(deltaUdiff);
    f.Deriv(ddeltaUdiff);
    for (double* p : {deltaUdifftotal, deltaUtotal, Phifaradeff, PhidUdT, Phihyst, Phiohm, Phict, Phidiff, Phitr,
                      imin, imax, umin, umax, powerRSelec, powerCelec})
        f.Out(p);
    // All loss and storage markers and values must be null.
    for (double* p : {lossMarker, loss, storedMarker, stored, absLossMarker, absLoss, absStoredMarker, absStored})
        f.Null(p);
    // flag and time go to the log entry.
    f.Slice(rp).Slice(ip).Slice(tp).Slice(is).Flag(flag).Time(t).Finish();
}
