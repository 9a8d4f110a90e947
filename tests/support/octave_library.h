// Octave's liboctave.so.9, opened at run time with its names kept local, for the references
// that take their Fortran routines from it.
#pragma once
#include <string>

// The library, or null when octave is not installed.
void* OpenOctave();

// The address of the symbol, or null with "liboctave.so.9 has no <symbol>" as the reason.
void* OctaveSymbol(void* library, const char* symbol, std::string& reason);

// Points the routine at the symbol; false, with the reason, when the library lacks it.
template <class Routine>
bool BindOctave(void* library, const char* symbol, Routine& routine, std::string& reason) {
    routine = reinterpret_cast<Routine>(OctaveSymbol(library, symbol, reason));
    return routine != nullptr;
}
