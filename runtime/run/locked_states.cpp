/*
 * Keeps the current system's lock flag for each explicit state: filled from a text file, copied
 * from a caller's array, or read one at a time with a range check. All three act on the flags
 * array held by the global system; reading the file and setting the array do nothing unless that
 * array exists and there is at least one explicit state.
 */
#include "runtime/run/locked_states.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/data/data_readers.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"

void ReadLockFile(const char* baseName) {
    GlobalSystem* system = GetGlobalSystem();
    if (system == nullptr || system->explicitStateCount <= 0 || system->lockedStates == nullptr) return;
    // A null base name reads the file named just ".lock".
    const std::string path = std::string(baseName != nullptr ? baseName : "") + ".lock";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        VexFprintf(stderr, "Unable to open file %s\n", path.c_str());
        return;
    }
    const int count = system->explicitStateCount;
    // ReadInts writes straight into the flags, so on a short file the entries read stay and only
    // the rest are zeroed: with 5 states and 3 read, states 4 to 5 are reported and unlocked.
    const int read = ReadInts(file, count, system->lockedStates);
    std::fclose(file);
    if (read >= count) return;
    VexFprintf(stderr, "Cannot read file %s.\n", path.c_str());
    VexFprintf(stderr, "Will assume explicit states %d to %d are unlocked.\n", read + 1, count);
    std::memset(system->lockedStates + read, 0, sizeof(int32_t) * static_cast<std::size_t>(count - read));
}

int IsStateLocked(int index) {
    GlobalSystem* system = GetGlobalSystem();
    const int count = system != nullptr ? system->explicitStateCount : 0;
    if (system != nullptr && system->lockedStates != nullptr && index >= 0 && index < count)
        return system->lockedStates[index];
    VexFprintf(stderr, "Fatal error in IsStateLocked.\n");
    // Messages count states from 1 while index is 0-based.
    VexFprintf(stderr, "Request for status of explicit state number %d", index + 1);
    if (system != nullptr && index >= count) VexFprintf(stderr, " but there are %d explicit states", count);
    VexFprintf(stderr, ".\nTerminating the simulation.\n\n");
    SystemExit(1);
    return 0;
}

int SetLockedStates(GlobalSystem* system, int count, const int flags[]) {
    if (system == nullptr || system->lockedStates == nullptr || system->explicitStateCount <= 0 || flags == nullptr ||
        count < system->explicitStateCount)
        return 1;
    // Only the first explicitStateCount flags are copied; entries beyond them in a longer array
    // are ignored.
    std::memcpy(system->lockedStates, flags, sizeof(int32_t) * static_cast<std::size_t>(system->explicitStateCount));
    return 0;
}
