// Closed-form convection correlations of the thermal library (flat plate, horizontal
// cylinder, tilted cavity, annulus), the view factor of a radial enclosure and the
// process-wide gravity that every Grashof number reads.
//
// Every argument is passed by address. Angles are in radians, lengths in metres; the two
// temperatures of thplatefreenu_ are only compared, so any one unit does.
#pragma once

// Gravity magnitude, 9.80665 m/s**2 at load; never reset between runs (a caller that
// changes it for a while sets it back).
double thgravity();
void thsetgravity_(double* g);
// Mode 1 (at load): (0, 0, -g) with the current magnitude; any other mode: the stored
// vector, (0, 0, -9.80665) at load.
void thgravityvector_(double* vector);
void thsetgravityvector_(double* vector);
void thsetgravityvectormode_(int* mode);
// The same in two dimensions: (0, -g) or the stored vector, (0, -9.80665) at load.
void thgravityvector2d_(double* vector);
void thsetgravityvector2d_(double* vector);
void thsetgravityvector2dmode_(int* mode);

// Free convection along a plate inclined by theta from horizontal (0: the fluid above the
// wall), theta in [0, pi]; outside it the run stops. r is the ratio of the horizontal
// characteristic length to the one of Ra.
void thplatefreenu_(double* Pr, double* Ra, double* theta, double* Tfluid, double* Twall, double* r, double* Nu);
void thplateforcednu_(double* Pr, double* Re, double* Nu);
// Horizontal cylinder, free convection and cross flow; both also return Nu.
double thcylfreenu_(double* Pr, double* Ra, double* Nu);
double thcylforcednu_(double* Pr, double* Re, double* Nu);
// Rectangular cavity tilted by tau from horizontal (Ra on the gap, A = height / gap); at
// least 1.
double thenclosurenu_(double* Pr, double* Ra, double* tau, double* taucrit, double* A);
// Critical tilt of a cavity of aspect ratio A [rad], at most 70 degrees.
double thcriticaltilt_(double* A);
// Effective over molecular conductivity of the annulus between concentric cylinders of
// inner diameter Di and gap L (Ra on L); returns 0.
int thannuluskeff_(double* Pr, double* Ra, double* Di, double* L, double* keff);
// View factor of a radial enclosure from the table
// "$VEX/libth/data/viewFactor_radial_enclosure_M1D.data" (inputs D1/D2 and L/(D2/2)),
// clamped into [0, 1]: returns 0, or 2 with F untouched when the table cannot be read.
int thradialviewfactor_(double* D1, double* D2, double* L, double* F);
// End-of-run callback: the next run reads the view-factor table again.
void thviewfactorreset(int code, int argument);
