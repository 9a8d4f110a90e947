// End-of-run clean-up of a process-wide table, registered once per run: a table that is
// emptied and filled again within a run (its last record freed, a units file read again)
// must not add its clean-up to the run's list each time.
#pragma once
#include "runtime/system/end_registry.h"

// A table's clean-up and the name under which the current system remembers that it is
// registered for the run. Instances live as long as the process (namespace-scope constants).
struct RunCleanup {
    const char* tag;
    AtEndFunction cleanup;  // called with the run's exit code and argument 0
};

// Registers the clean-up with the current system unless it is registered for this run
// already. The mark goes when the clean-up runs at the end of the run, or with the system.
void InstallRunCleanupOnce(const RunCleanup* cleanup);
