/*
 * Opens Octave's liboctave.so.9 with its symbols kept local and looks names up in it. The loader's
 * own search is tried first, then each versioned folder a glob matches. A missing symbol comes
 * back as null with a reason string.
 */
#include "support/octave_library.h"

#include <dlfcn.h>
#include <glob.h>

void* OpenOctave() {
    void* library = dlopen("liboctave.so.9", RTLD_LAZY | RTLD_LOCAL);
    if (library != nullptr) return library;
    // Debian keeps it in a versioned folder of its own, off the loader's path.
    glob_t found{};
    if (glob("/usr/lib/x86_64-linux-gnu/octave/*/liboctave.so.9", 0, nullptr, &found) == 0) {
        // The loop stops at the first match that opens, so later matches are never tried.
        for (std::size_t i = 0; i < found.gl_pathc && library == nullptr; ++i)
            library = dlopen(found.gl_pathv[i], RTLD_LAZY | RTLD_LOCAL);
    }
    globfree(&found);
    return library;
}

void* OctaveSymbol(void* library, const char* symbol, std::string& reason) {
    void* address = dlsym(library, symbol);
    if (address == nullptr) reason = std::string("liboctave.so.9 has no ") + symbol;
    return address;
}
