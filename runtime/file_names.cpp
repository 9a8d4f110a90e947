/*
 * Allocates a zeroed file-name record; FreeFileNames releases its strings and nulls each one but
 * leaves the record allocated.
 */
#include "runtime/file_names.h"

#include <initializer_list>

#include "runtime/vex_alloc.h"

FileNames* CreateFileNames() { return static_cast<FileNames*>(VexCalloc(1, sizeof(FileNames))); }

void FreeFileNames(FileNames* names) {
    if (names == nullptr) return;
    // Nulling each field after freeing means a second call frees nothing twice.
    for (char** field : {&names->runId, &names->inputDirectory, &names->outputDirectory, &names->circuitName,
                         &names->stateTitlesFile}) {
        VexFree(*field);
        *field = nullptr;
    }
}
