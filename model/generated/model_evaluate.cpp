// Generated from the battery-pack model's description by the model generator; change
// the generator, not this file.

// The full evaluation of the battery-pack model: from the time, the states and the inputs
// it computes every variable, the derivatives and the outputs, running the statement table
// under the discontinuity protocol, and reports in flag what the submodels found.
#include "model/api/model_symbols.h"
#include "model/generated/model_statements.h"
#include "model/generated/pack_model.h"
#include "runtime/params/model_data.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/sim_options.h"
#include "runtime/run/state_copy.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/global_system.h"
#include "solvers/analysis/linear_model.h"

void InitEvaluationFrame(EvaluationFrame* frame, GlobalSystem* system, double* yp) {
    ModelDataBlock* block = system->modelData;
    frame->variables = system->variables;
    frame->derivatives = yp;
    frame->realParameters = block->realParameters;
    frame->integerParameters = block->integerParameters;
    frame->textParameters = block->textParameters;
    frame->realStore = block->realStore;
    frame->integerStore = block->integerStore;
    frame->pointerStore = block->pointerStore;
    frame->gatherBuffer = block->gatherBuffer;
    frame->instance = 0;
    frame->flag = 0;
    frame->time = 0.0;
    frame->zero = 0;
}

void ModelEvaluate(GlobalSystem* system, double t, double* y, double* yp, double*, int* flag) {
    SetGlobalSystem(system);
    EvaluationFrame frame;
    InitEvaluationFrame(&frame, system, yp);
    double* v = frame.variables;
    int entry = *flag;
    frame.flag = entry;
    // The cells stay where they are while the system lives; a system that has never made a
    // first evaluation has none cached yet.
    if (system->firstCall || system->discontinuityFlagCell == nullptr || system->discontinuityStatusCell == nullptr)
        GetDiscontinuityCells(&system->discontinuityFlagCell, &system->discontinuityStatusCell);
    int* flagCell = system->discontinuityFlagCell;
    int* statusCell = system->discontinuityStatusCell;
    const DiscontinuityState* discontinuity = system->discontinuityState;
    int logged = 0;
    TakePanicRequest();
    if (isstabrun()) {
        frame.time = system->runOptions->stabilizingRunTime;
    } else {
        frame.time = t;
        if (*flag == kEvalCheck) TrimDiscontinuityMessages(t);
    }
    SetEvaluationTime(frame.time);
    // With held inputs the submodels see the start time; the discontinuity services keep
    // the time set above.
    if (holdinputs()) frame.time = GetStartTime();

    for (int k = 0; k < kModelStateCount; ++k) v[StateVariableList[k]] = y[k];
    for (int k = 0; k < kModelConstantCount; ++k) v[ConstantVariableList[k]] = system->constantValues[k];
    for (int k = 0; k < kModelInputCount; ++k) v[InputVariableList[k]] = system->inputs[k];
    // At an accepted point the linked parameters take effect, over the constants scattered
    // above.
    if (*flag == kEvalAccepted) {
        for (int j = 0; j < kLinkedRealParameterCount; ++j)
            v[LinkedParameterTable[j].variable] = frame.realParameters[LinkedParameterTable[j].parameter];
        for (int j = kLinkedRealParameterCount; j < kLinkedParameterCount; ++j)
            v[LinkedParameterTable[j].variable] = frame.integerParameters[LinkedParameterTable[j].parameter];
    }

    for (const ModelStatement& s : ModelStatements) {
        if (s.kind != kStatementCall) {
            RunModelEquation(s, v, frame.realParameters, frame.realStore);
            if (*flag == kEvalLinearisation) LAPerturbInput(system, flag);
            continue;
        }
        frame.instance = s.instance;
        *statusCell = frame.flag;
        *flagCell = *statusCell;
        s.call(frame);
        // A submodel reports through the status cell; a value above 2 written into the
        // working flag itself stays.
        if (frame.flag <= kEvalCheck) frame.flag = *statusCell;
        if (*flag == kEvalLinearisation)
            LAPerturbInput(system, flag);
        // Most calls report nothing: the check runs only for a report, a flag out of range
        // or a pending panic, and has nothing left to do once it has logged.
        else if (entry != kEvalLinearisation && logged == 0 &&
                 (frame.flag < entry || frame.flag > kEvalCheck || discontinuity->panicRequest != 0))
            CheckSubmodelDiscFlag(system, flag, &frame.flag, &entry, s.submodel, frame.instance, &logged);
    }

    for (int k = 0; k < kModelOutputCount; ++k) system->outputs[k] = v[OutputVariableList[k]];
    MaskDisabledDerivatives(yp, kModelStateCount);
    if (*flag == kEvalAccepted) CopyVariablesToStates(system, y, kCopyStates | kCopyConstants);
    if (IsLocatingDiscontinuity()) CopyVariablesToStates(system, y, kCopyConstants);
    CountModelEvaluation(system);
    system->firstCall = 0;
}
