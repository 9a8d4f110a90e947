/*
 * Gives bodies to the accessor pairs declared in thh_accessors.h: the four macros are defined here
 * as functions over th_fluid, and THH_ACCESSOR_LIST from that header expands them once per field,
 * so editing the list changes both declarations and definitions.
 */
#include "fluids/thh/thh_accessors.h"

#include "runtime/system/vex_alloc.h"

#define THH_REAL(F)                                             \
    double tfget_##F(th_fluid* fluid) { return fluid->F; }      \
    void tfset_##F(th_fluid* fluid, double value) { fluid->F = value; }
#define THH_INT(F)                                              \
    int tfget_##F(th_fluid* fluid) { return fluid->F; }         \
    void tfset_##F(th_fluid* fluid, int value) { fluid->F = value; }
// The record owns its texts: the one replaced is freed, not leaked.
#define THH_TEXT(F)                                             \
    char* tfget_##F(th_fluid* fluid) { return fluid->F; }       \
    void tfset_##F(th_fluid* fluid, char* value) {              \
        if (fluid->F != value) VexFree(fluid->F);               \
        fluid->F = value;                                       \
    }
// The index is pasted into the name at expansion, so tfget_cp_coef9 reads cp_coef[9].
#define THH_ELEMENT(F, I)                                               \
    double tfget_##F##I(th_fluid* fluid) { return fluid->F[I]; }        \
    void tfset_##F##I(th_fluid* fluid, double value) { fluid->F[I] = value; }
THH_ACCESSOR_LIST
