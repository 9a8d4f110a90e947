/*
 * Runs automatic linearization during a simulation. It decides at which steps and periodic times a
 * job is taken. For each job it builds the explicit or implicit system matrix at that point,
 * computes the eigenvalues and right eigenvectors with LAPACK dgeevx, and keeps the jobs that
 * succeed in a linked list. The state lives in the ALAState held by the global system, and the
 * functions that reach it through Current do nothing, or return a neutral value, when it is
 * absent. ALA_Init clears the list and sets the periodic grid and trigger cap; ALA_StepTrigger and
 * ALA_PeriodicDue tell the caller when to call ALA_DoJob; ALA_LogJobs writes the dominant modes;
 * ALA_End sorts the jobs by time and writes the eigen file before freeing them. A job's status
 * goes from 1 (matrix built) to 2 (eigenvalues computed) to 3 (logged).
 */
#include "solvers/analysis/auto_linear_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/results/run_logs.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/analysis/implicit_linearization.h"
#include "solvers/analysis/implicit_reduction.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/analysis/linear_model.h"
#include "solvers/linear/sparse_matrix.h"

// Fortran binding: every argument is passed by pointer, and the four trailing sizes are the
// lengths of the four character arguments.
extern "C" void dgeevx_(const char* balanc, const char* jobvl, const char* jobvr, const char* sense, const int* n,
                        double* a, const int* lda, double* wr, double* wi, double* vl, const int* ldvl, double* vr,
                        const int* ldvr, int* ilo, int* ihi, double* scale, double* abnrm, double* rconde,
                        double* rcondv, double* work, const int* lwork, int* iwork, int* info, std::size_t, std::size_t,
                        std::size_t, std::size_t);

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Kind codes accepted by ALA_DoJob; any other kind is ignored.
constexpr int kExplicitJob = 2;
constexpr int kImplicitJob = 1;

ALAState* Current() {
    GlobalSystem* system = GetGlobalSystem();
    return system != nullptr ? system->linearAnalysis : nullptr;
}

// An allocation of the analysis that fails ends the run (not the process, which would take
// the host program with it).
[[noreturn]] void MallocFailed(const char* where) {
    VexPrintf("Malloc failed in %s\n", where);
    SystemExit(1);
    VexUnwind(GetGlobalSystem(), 1);  // reached only when a stop callback returns
}

template <class T>
T* AllocOrStop(std::size_t count, const char* where) {
    // At least one element is always requested, so a zero count does not give a null pointer that
    // would look like a failure. The memory is zeroed.
    T* p = static_cast<T*>(VexCalloc(count > 0 ? count : 1, sizeof(T)));
    if (p == nullptr) MallocFailed(where);
    return p;
}

// next is read before the job is freed.
void FreeJobs(ALAJob* job) {
    while (job != nullptr) {
        ALAJob* next = job->next;
        ALA_FreeJob(job);
        job = next;
    }
}

// The running flag stays set for the lifetime of the object and is cleared when it leaves scope,
// early returns included.
struct RunningAnalysis {
    RunningAnalysis() { SetLinearAnalysisRunning(1); }
    ~RunningAnalysis() { SetLinearAnalysisRunning(0); }
    RunningAnalysis(const RunningAnalysis&) = delete;
    RunningAnalysis& operator=(const RunningAnalysis&) = delete;
};

// A matrix freed unless released, so that a stop inside a builder loses nothing.
struct OwnedMatrix {
    SparseMatrix* m = nullptr;
    ~OwnedMatrix() { FreeSparseMatrix(m); }
    SparseMatrix* Release() {
        SparseMatrix* out = m;
        m = nullptr;
        return out;
    }
};

}  // namespace

// The zeroed state starts inactive, with no jobs and a period of 0.
ALAState* ALA_CreateState() {
    // The performance log, below the analysis, starts and ends it.
    SetRunLogAnalysisHooks({ALA_Init, ALA_IsActive, ALA_End});
    return static_cast<ALAState*>(VexCalloc(1, sizeof(ALAState)));
}

// Remaining jobs are freed together with their matrices and result arrays.
void FreeALAState(ALAState* state) {
    if (state == nullptr) return;
    FreeJobs(state->jobs);
    VexFree(state);
}

// Mode 0 switches the analysis off and clears printFlag but keeps the period. Mode 1 also sets the
// period.
void LASetParam(unsigned mode, int printFlag, double period) {
    if (mode > 1) {
        VexFprintf(stderr, "Invalid value for Automatic Linear analysis mode in LASetParam\n");
        SystemExit(1);
        return;
    }
    ALAState* state = Current();
    if (state == nullptr) return;
    state->active = static_cast<int>(mode);
    state->printFlag = mode == 1 ? printFlag : 0;
    if (mode == 1) state->period = period;
}

int ALA_IsActive() {
    const ALAState* state = Current();
    return state != nullptr ? state->active : 0;
}

void ALA_Init(double tStart, double tEnd) {
    ALAState* state = Current();
    if (state == nullptr || !state->active) return;
    VexFprintf(stderr, "Automatic linearization is active and this will slow down the simulation.\n");
    // A period below 1e-10 sets noPeriodicJobs, which turns off both step-triggered and periodic
    // jobs. The step counters are reset only when there is a period.
    if (state->period < 1e-10) {
        state->noPeriodicJobs = 1;
    } else {
        state->noPeriodicJobs = 0;
        state->stepCounter = 0;
        state->triggeredJobs = 0;
        state->triggerCounter = 0;
        state->nextPeriodicTime = tStart + state->period;
        // Twice the number of periods in the run, at least 100; a run far longer than its
        // period is held to the largest int rather than overflowing it.
        const double cap = 2.0 * std::trunc((tEnd - tStart) / state->period);
        // Example: tStart 0, tEnd 10 and period 0.01 give 2000. A period of 1 gives 20, which is
        // raised to 100. A NaN ratio fails the > 99 test and also gives 100.
        if (!(cap > 99.0))
            state->triggerCap = 100;
        else if (cap >= static_cast<double>(std::numeric_limits<int>::max()))
            state->triggerCap = std::numeric_limits<int>::max();
        else
            state->triggerCap = static_cast<int>(cap);
    }
    state->jobCounter = 0;
    state->maximumFrequency = 0.0;
    state->suspended = 0;
    // Jobs left from an earlier run are freed here.
    FreeJobs(state->jobs);
    state->jobs = nullptr;
    state->endTime = tEnd;
}

void ALA_End() {
    ALAState* state = Current();
    if (state == nullptr || !state->active) return;
    // Sorting first makes the file list the jobs in time order.
    ALA_OrderList();
    if (state->printFlag == 1) printNewALAFile(state);
    FreeJobs(state->jobs);
    state->jobs = nullptr;
}

void ALA_Suspend() {
    if (ALAState* state = Current()) state->suspended = 1;
}

void ALA_Resume() {
    if (ALAState* state = Current()) state->suspended = 0;
}

int ALA_IsSuspended() {
    const ALAState* state = Current();
    return state != nullptr ? state->suspended : 0;
}

int ALA_StepTrigger(double t) {
    ALAState* state = Current();
    if (state == nullptr) return 0;
    // The time goes into a ring of the last ten call times even when no job is triggered, so the
    // window below stays current.
    state->stepTimes[state->stepCounter % 10] = t;
    // The test is > rather than >=, so up to triggerCap + 1 jobs are triggered.
    if (state->suspended || state->noPeriodicJobs || state->triggeredJobs > state->triggerCap) {
        ++state->stepCounter;
        return 0;
    }
    const int k = state->stepCounter;
    ++state->stepCounter;
    // During the first eleven calls (k = 0 to 10), every even k triggers a job, which makes six
    // jobs.
    if (k <= 10) {
        if (k % 2 != 0) return 0;
        ++state->triggeredJobs;
        state->triggerCounter = 0;
        return 1;
    }
    // Short steps: the last nine intervals between calls cover less than half of the mean
    // interval of the run so far would.
    const double covered = state->stepTimes[k % 10] - state->stepTimes[(k + 1) % 10];
    if (!(0.5 * t / (k + 1) > covered)) return 0;
    ++state->triggerCounter;
    // Among short-step calls, jobs fire on counts 1 and 6, and the count then returns to 0. The
    // pattern is therefore the 1st, 6th, 7th, 12th and so on. A long step does not reset the
    // count.
    if (state->triggerCounter != 1 && state->triggerCounter != 6) return 0;
    if (state->triggerCounter == 6) state->triggerCounter = 0;
    ++state->triggeredJobs;
    return 1;
}

int ALA_NoPeriodicJobs() {
    const ALAState* state = Current();
    return state != nullptr ? state->noPeriodicJobs : 0;
}

int ALA_PeriodicDue(double t) {
    const ALAState* state = Current();
    if (state == nullptr || state->suspended || state->noPeriodicJobs) return 0;
    // The exact end time is due even when it falls before the next grid time, so the last step
    // always gets a job.
    return t >= state->nextPeriodicTime || t == state->endTime ? 1 : 0;
}

double ALA_NextPeriodicTime() {
    const ALAState* state = Current();
    // 1e30 when there is no state, so no time is ever due.
    return state != nullptr ? state->nextPeriodicTime : 1e30;
}

double ALA_AdvancePeriodicTime() {
    ALAState* state = Current();
    if (state == nullptr) return 1e30;
    state->nextPeriodicTime += state->period;
    return state->nextPeriodicTime;
}

double ALA_GetEndTime() {
    const ALAState* state = Current();
    return state != nullptr ? state->endTime : -1e30;
}

void ALA_SetEndTime(double t) {
    if (ALAState* state = Current()) state->endTime = t;
}

// Steps the grid back to the first time not above t and sets the next time one period later.
// Example: with period 0.5, next 3.0 and t 1.2, next goes back to 1.0, and nextPeriodicTime
// becomes 1.5.
double ALA_SyncPeriodicTime(double t) {
    ALAState* state = Current();
    // Without a period (or one too small to move the time) there is no grid to return to.
    if (state == nullptr || !(state->period > 0.0)) return t;
    double next = state->nextPeriodicTime;
    while (next > t) {
        const double back = next - state->period;
        // A period too small to change next leaves back equal to next, and this check ends the
        // loop.
        if (!(back < next)) break;
        next = back;
    }
    state->nextPeriodicTime = next + state->period;
    return t;
}

void ALA_Rollback(double t) {
    ALAState* state = Current();
    if (state == nullptr || !state->active || state->jobs == nullptr) return;
    ALAJob* kept = state->jobs;
    while (kept->next != nullptr && t > kept->next->time) kept = kept->next;
    FreeJobs(kept->next);
    kept->next = nullptr;
    // The next job takes the sequence number after the kept job's.
    state->jobCounter = kept->sequence + 1;
    ALA_SyncPeriodicTime(kept->time);
}

SparseMatrix* ALA_ExplicitJobMatrix(GlobalSystem* system, int nu, double t, double* y, int* ok) {
    *ok = 1;
    int fixed = 0;
    LAGetSelections(&fixed, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Fixed states leave the matrix, so n = nu - fixed. Sparse storage is used above 50.
    const int n = nu - fixed;
    OwnedMatrix m;
    m.m = GetSparseMatrixPtr(n, n, n > 50 ? 1 : 0);
    RunningAnalysis running;
    // When n is 0 or less, nothing is built, and the empty matrix is returned with ok = 1.
    if (n > 0 && !LABuildStateMatrix(system, nu, n, t, y, m.m)) {
        *ok = 0;
        return nullptr;
    }
    return m.Release();
}

SparseMatrix* ALA_ImplicitJobMatrix(GlobalSystem* system, int nu, double t, double* y, double* yp, int* ok) {
    *ok = 1;
    if (nu <= 0) return nullptr;
    const int sparse = nu > 50 ? 1 : 0;
    struct Reduction {
        SparseMatrix* E = nullptr;
        SparseMatrix* extra[6] = {};
        ~Reduction() {
            FreeSparseMatrix(E);
            for (SparseMatrix* x : extra) FreeSparseMatrix(x);
        }
    } r;
    OwnedMatrix A;
    r.E = GetSparseMatrixPtr(nu, nu, sparse);
    A.m = GetSparseMatrixPtr(nu, nu, sparse);
    RunningAnalysis running;
    // Every unknown takes part: the job has no fixed states, controls or observers.
    if (!LABuildImplicitDerivativeMatrix(system, nu, nu, t, y, yp, 1, r.E) ||
        !LABuildImplicitStateMatrix(system, nu, nu, t, y, yp, 1, A.m)) {
        *ok = 0;
        return nullptr;
    }
    // A is returned after the row operations. E, the index and the six matrices they produce are
    // freed by r. When the row operations fail, *ok is 0 and A is still returned, and ALA_DoJob
    // frees it.
    int index = 0;
    SparseMatrix** x = r.extra;
    *ok = sparse ? DoSparseRowOps(&index, r.E, A.m, nullptr, nullptr, nullptr, nullptr, &x[0], &x[1], &x[2], &x[3],
                                  &x[4], &x[5])
                 : DoFullPivoting(&index, r.E, A.m, nullptr, nullptr, nullptr, nullptr, &x[0], &x[1], &x[2], &x[3],
                                  &x[4], &x[5]);
    return A.Release();
}

ALAJob* LAPrepareJob(double t, SparseMatrix* m, int ok) {
    // This function takes ownership of m. When the job cannot be allocated, owned frees m. When a
    // result array cannot be allocated, the job is freed together with m before the stop.
    OwnedMatrix owned;
    owned.m = m;
    auto* job = static_cast<ALAJob*>(VexCalloc(1, sizeof(ALAJob)));
    if (job == nullptr) {
        AllocFailure("LAPrepareJob");
        return nullptr;
    }
    job->matrix = owned.Release();
    job->n = m != nullptr ? m->dim1 : 0;
    job->time = t;
    if (job->n > 0) {
        const std::size_t n = static_cast<std::size_t>(job->n);
        job->re = static_cast<double*>(VexCalloc(n, sizeof(double)));
        job->im = static_cast<double*>(VexCalloc(n, sizeof(double)));
        job->vectors = static_cast<double*>(VexCalloc(n * n, sizeof(double)));
        if (job->re == nullptr || job->im == nullptr || job->vectors == nullptr) {
            ALA_FreeJob(job);
            MallocFailed("ALA_SetJob");
        }
    }
    // ok maps to status 1 (matrix built) or 0.
    job->status = ok ? 1 : 0;
    ALAState* state = Current();
    // Each job prepared while a state exists takes the next sequence number.
    job->sequence = state != nullptr ? state->jobCounter++ : 0;
    return job;
}

void ALA_ExecJob(ALAJob* job) {
    if (job == nullptr || job->n <= 0 || job->matrix == nullptr || job->re == nullptr) return;
    const int n = job->n;
    SparseMatrix* m = job->matrix;
    // Only a square matrix is analysed. Otherwise the status stays as it was.
    if (m->dim2 != n) return;
    struct Work {
        double* scale = nullptr;
        double* rconde = nullptr;
        double* rcondv = nullptr;
        double* work = nullptr;
        int* iwork = nullptr;
        double* copy = nullptr;
        ~Work() {
            VexFree(scale);
            VexFree(rconde);
            VexFree(rcondv);
            VexFree(work);
            VexFree(iwork);
            VexFree(copy);
        }
    } w;
    const std::size_t size = static_cast<std::size_t>(n);
    w.scale = AllocOrStop<double>(size, "ALA_ExecJob");
    w.rconde = AllocOrStop<double>(size, "ALA_ExecJob");
    w.rcondv = AllocOrStop<double>(size, "ALA_ExecJob");
    // n·(n + 6) doubles and 2n ints meet the workspace that dgeevx needs when sense is "V".
    w.work = AllocOrStop<double>(size * (size + 6), "ALA_ExecJob");
    w.iwork = AllocOrStop<int>(2 * size, "ALA_ExecJob");
    double* a = m->denseValues;
    // Dense storage is passed to LAPACK directly and is overwritten there. Sparse storage is
    // analysed in a dense copy.
    if (m->storage != 0) {
        w.copy = AllocOrStop<double>(size * size, "ALA_ExecJob");
        CopySparseMatrixToDense(m, w.copy);
        a = w.copy;
    }
    // A model that broke down gives a matrix LAPACK would turn into NaN eigenvalues.
    for (std::size_t k = 0; k < size * size; ++k) {
        if (!std::isfinite(a[k])) {
            VexFprintf(stderr, "Eigenvalue analysis at time %e unsuccessful (the system matrix is not finite)\n",
                       job->time);
            return;
        }
    }
    const int lwork = n * (n + 6);
    int ilo = 0, ihi = 0, info = 0;
    double abnrm = 0.0;
    // Because jobvl is "N", the left-vector argument is not referenced. Right eigenvectors go into
    // job->vectors column by column, and a complex pair takes two columns: the real part, then the
    // imaginary part. The condition numbers land in scratch arrays that are thrown away.
    dgeevx_("N", "N", "V", "V", &n, a, &n, job->re, job->im, job->vectors, &n, job->vectors, &n, &ilo, &ihi, w.scale,
            &abnrm, w.rconde, w.rcondv, w.work, &lwork, w.iwork, &info, 1, 1, 1, 1);
    if (info != 0) {
        // The QR iteration did not converge: what the arrays hold is no eigen-analysis.
        VexFprintf(stderr, "Eigenvalue analysis at time %e unsuccessful (LAPACK info %d)\n", job->time, info);
        return;
    }
    // When the analysis fails, the status stays 1, and ALA_DoJob frees the job.
    job->status = 2;
}

// Picks the eigenvalue with the largest modulus. Example: λ = -3 + 4i has modulus 5, giving a
// frequency of 5/2π ≈ 0.796 and a damping of 0.6. When n is 0 or less, the frequency is 0 and the
// damping is -1.
void ALA_DominantMode(int n, const double* re, const double* im, double* frequency, double* damping) {
    *frequency = 0.0;
    *damping = -1.0;
    int mode = -1;
    double best = 0.0;
    for (int i = 0; i < n; ++i) {
        const double f = std::sqrt(re[i] * re[i] + im[i] * im[i]) / kTwoPi;
        if (mode < 0 || f > best) {
            best = f;
            mode = i;
        }
    }
    if (mode < 0) return;
    *frequency = best;
    const double modulus = std::sqrt(re[mode] * re[mode] + im[mode] * im[mode]);
    *damping = re[mode] == 0.0 && im[mode] == 0.0 ? -1.0 : -re[mode] / modulus;
}

void ALA_LogJob(ALAJob* job) {
    ALAState* state = Current();
    if (job == nullptr || state == nullptr) return;
    ALA_DominantMode(job->n, job->re, job->im, &job->frequency, &job->damping);
    // The maximum runs over every job logged since ALA_Init.
    state->maximumFrequency = std::max(state->maximumFrequency, job->frequency);
    GlobalSystem* system = GetGlobalSystem();
    if (std::FILE* log = system->performanceLog; log != nullptr) {
        std::fprintf(log, "LA;%025.14e;%025.14e;%025.14e;%025.14e\n", job->time, job->frequency,
                     state->maximumFrequency, job->damping);
        std::fflush(log);
    }
    // Status 3 keeps ALA_LogJobs from logging this job again.
    job->status = 3;
}

void ALA_LogJobs() {
    ALAState* state = Current();
    if (state == nullptr) return;
    for (ALAJob* job = state->jobs; job != nullptr; job = job->next)
        if (job->status == 2) ALA_LogJob(job);
}

void ALA_DoJob(int kind, GlobalSystem* system, int nu, double t, double* y, double* yp) {
    ALAState* state = Current();
    if (state == nullptr || (kind != kExplicitJob && kind != kImplicitJob)) return;
    int ok = 0;
    OwnedMatrix m;
    if (kind == kExplicitJob) {
        m.m = ALA_ExplicitJobMatrix(system, nu, t, y, &ok);
        // lastJobKind is recorded before the build, even when the build fails. It uses 1 for
        // explicit and 2 for implicit, the reverse of the kind codes.
        state->lastJobKind = 1;
    } else {
        m.m = ALA_ImplicitJobMatrix(system, nu, t, y, yp, &ok);
        state->lastJobKind = 2;
    }
    // A job without a matrix would have nothing to analyse, log or write.
    if (m.m == nullptr || !ok) return;
    struct OwnedJob {
        ALAJob* job = nullptr;
        ~OwnedJob() { ALA_FreeJob(job); }
    } job;
    // The OwnedJob guard frees the job unless it reaches the list. Its pointer is cleared only
    // after ALA_AppendJob.
    job.job = LAPrepareJob(t, m.Release(), ok);
    ALA_ExecJob(job.job);
    if (job.job == nullptr || job.job->status != 2) return;
    ALA_AppendJob(job.job);
    job.job = nullptr;
}

void ALA_OrderList() {
    ALAState* state = Current();
    if (state == nullptr || state->jobs == nullptr) return;
    const int count = ALA_CountJobs(state->jobs);
    struct Array {
        ALAJob** jobs = nullptr;
        ~Array() { VexFree(jobs); }
    } array;
    array.jobs = AllocOrStop<ALAJob*>(static_cast<std::size_t>(count), "ALA_OrderList");
    int k = 0;
    for (ALAJob* job = state->jobs; job != nullptr; job = job->next) array.jobs[k++] = job;
    // stable_sort keeps jobs with equal times in the order they were added. The links are then
    // rebuilt from the array.
    std::stable_sort(array.jobs, array.jobs + count,
                     [](const ALAJob* a, const ALAJob* b) { return a->time < b->time; });
    for (int i = 0; i + 1 < count; ++i) array.jobs[i]->next = array.jobs[i + 1];
    array.jobs[count - 1]->next = nullptr;
    state->jobs = array.jobs[0];
}

// Layout in host byte order: a 1-byte marker, an int32 kind, the version and the first job's size.
// Then, for each job: its time, n real parts, n imaginary parts, and for each eigenvalue one real
// and one imaginary vector column.
void printNewALAFile(ALAState* state) {
    if (state == nullptr) return;
    const char* name = GetEigenFileName();
    if (name == nullptr) return;
    struct File {
        std::FILE* f = nullptr;
        double* scratch = nullptr;
        ~File() {
            if (f != nullptr) std::fclose(f);
            VexFree(scratch);
        }
    } out;
    out.f = std::fopen(name, "wb");
    if (out.f == nullptr) return;
    std::FILE* f = out.f;
    const GlobalSystem* system = GetGlobalSystem();
    const unsigned char marker = 1;
    const int32_t kind = 100;
    const int32_t version = system != nullptr ? system->versionCode : 0;
    const int32_t first = state->jobs != nullptr ? state->jobs->n : 0;
    std::fwrite(&marker, 1, 1, f);
    std::fwrite(&kind, sizeof kind, 1, f);
    std::fwrite(&version, sizeof version, 1, f);
    std::fwrite(&first, sizeof first, 1, f);
    // With no jobs, or a first job of size 0, only the header is written.
    if (first <= 0) return;
    // One scratch column for the largest job: a job may be larger than the first.
    int largest = 0;
    for (const ALAJob* job = state->jobs; job != nullptr; job = job->next) largest = std::max(largest, job->n);
    out.scratch = AllocOrStop<double>(static_cast<std::size_t>(largest), "printNewALAFile");
    double* scratch = out.scratch;
    for (const ALAJob* job = state->jobs; job != nullptr; job = job->next) {
        const int n = job->n;
        const std::size_t size = static_cast<std::size_t>(n);
        std::fwrite(&job->time, sizeof(double), 1, f);
        // A job of size 0 writes only its time.
        if (n <= 0) continue;
        std::fwrite(job->re, sizeof(double), size, f);
        std::fwrite(job->im, sizeof(double), size, f);
        for (int k = 0; k < n; ++k) {
            const double* column = job->vectors + static_cast<std::size_t>(k) * size;
            std::fwrite(column, sizeof(double), size, f);
            // For a real eigenvalue, or the last column, the real vector is followed by a zero
            // imaginary part.
            if (job->im[k] == 0.0 || k + 1 >= n) {
                std::fill(scratch, scratch + n, 0.0);
                std::fwrite(scratch, sizeof(double), size, f);
                continue;
            }
            // A complex pair: column k +- i column k + 1.
            const double* imaginary = column + size;
            std::fwrite(imaginary, sizeof(double), size, f);
            std::fwrite(column, sizeof(double), size, f);
            for (int i = 0; i < n; ++i) scratch[i] = -imaginary[i];
            std::fwrite(scratch, sizeof(double), size, f);
            // Column k + 1 belongs to the pair just written, so it is skipped.
            ++k;
        }
    }
}

void ALA_FreeJob(ALAJob* job) {
    if (job == nullptr) return;
    FreeSparseMatrix(job->matrix);
    VexFree(job->re);
    VexFree(job->im);
    VexFree(job->vectors);
    VexFree(job);
}

int ALA_GetJobCounter() {
    const ALAState* state = Current();
    return state != nullptr ? state->jobCounter : 0;
}

void ALA_SetJobCounter(int counter) {
    if (ALAState* state = Current()) state->jobCounter = counter;
}

void ALA_IncrementJobCounter() {
    if (ALAState* state = Current()) ++state->jobCounter;
}

void ALA_AppendJob(ALAJob* job) {
    ALAState* state = Current();
    if (state == nullptr || job == nullptr) return;
    job->next = nullptr;
    // Walks to the tail, so each append costs the length of the list.
    ALAJob** tail = &state->jobs;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = job;
}

int ALA_CountJobs(const ALAJob* job) {
    int count = 0;
    for (; job != nullptr; job = job->next) ++count;
    return count;
}

// Only eigenvalues with real part below -1e-12 count. Each gives -2·re/|λ|²: -2 gives 1, and -3 +
// 4i gives 6/25 = 0.24. Returns 1e30 when no eigenvalue counts.
double ALA_SmallestTimeConstant(int n, const double* re, const double* im) {
    double smallest = 1e30;
    for (int i = 0; i < n; ++i) {
        if (!(re[i] < -1e-12)) continue;
        smallest = std::min(smallest, -2.0 * re[i] / (re[i] * re[i] + im[i] * im[i]));
    }
    return smallest;
}
