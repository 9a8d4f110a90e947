// The liquid hand-over file: a master run writes its transferable liquid definitions once
// per process ("%s.thhdp", or "%s.thhdp.%s" with the run id in a batch run); a slave reads
// them before defining any liquid of its own and rebuilds their laws and splines.
#pragma once

void tfwritethhdp();
void tfreadthhdp(const char* circuit, int batch, const char* run_id);
