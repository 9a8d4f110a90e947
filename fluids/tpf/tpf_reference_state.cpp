// Reference states and predefined blends. The offsets are found by evaluating h and s without
// offset at the reference state; the property functions add them to every energy and entropy.
#include "fluids/tpf/tpf_reference_state.h"

#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"

namespace {

// One predefined blend: its code, how many of the three component slots it uses, and the component
// codes with their mass fractions in matching order.
struct Blend {
    int code;
    int n;
    int components[3];
    double fractions[3];
};

// tpf_blend_composition_ scans this table linearly, and any code not found here is treated as a
// pure fluid.
constexpr Blend kBlends[] = {
    {23, 3, {11, 12, 14}, {0.44, 0.04, 0.52}},   // R404A
    {24, 3, {9, 11, 12}, {0.23, 0.25, 0.52}},    // R407C
    {25, 2, {9, 11}, {0.5, 0.5}},                // R410A
    {26, 2, {11, 14}, {0.5, 0.5}},               // R507A
    {476, 2, {9, 20}, {0.215, 0.785}},           // R454C
    {548, 2, {12, 21}, {0.42, 0.58}},            // R450A
    {552, 3, {9, 11, 20}, {0.67, 0.07, 0.26}},   // R452B
    {802, 3, {4, 9, 20}, {0.03, 0.215, 0.755}},  // R455A
};

// Mode picks which case of AtReference SetOffsets evaluates; the target h and s are the values the
// offsets make the fluid reproduce there.
struct Reference {
    int mode;
    double T, p, h, s;  // degC, Pa, J/kg, J/(kg K)
};

// Used for a code with no matching row: saturated liquid at 0 degC, with h 200000 J/kg and s 1000
// J/(kg K).
constexpr Reference kDefault = {2, 0, 100000, 200000, 1000};

// The row of a code and model code; model -1 in the table stands for "any other".
struct Row {
    int code;
    int model;
    Reference r;
};

constexpr int kAny = -1;
// The first row whose code matches and whose model is equal or kAny wins, so a code's
// specific-model rows must precede its kAny row. For example, code 1 with model 5 takes the second
// code-1 row, while model 2 falls to the kAny row. Code 5 has no kAny row, because other models
// return before the search.
constexpr Row kRows[] = {
    {0, 1, {1, 20, 1000, 4354207.97132, 75508.2352489}},
    {0, kAny, {1, 20, 1000, 4353518.93182, 75498.0621783}},
    {1, 1, {1, 20, 1000, 3857612.0699, 72188.3274913}},
    {1, 5, {1, 20, 1000, 3880639.21868, 73223.3790951}},
    {1, kAny, {1, 20, 1000, 3859906.91245, 72183.4653683}},
    {2, 5, {1, 20, 1000, 304292.919014, 8189.13666411}},
    {2, kAny, {1, 20, 1000, 304302.23139, 8189.23086884}},
    {3, kAny, {1, 20, 1000, 266669.171925, 7592.26843212}},
    {5, 3, {1, 20, 1000, 2538199.57583, 9060.47089882}},
    {5, 5, {1, 20, 1000, 2538243.39916, 9060.61904251}},
    {6, 3, {2, 20, 208, -379910, -1073.4}},
    {6, kAny, {2, 151.059516137, 50689.1996142, -65176.7239121, -149.868027496}},
    {7, kAny, {1, 20, 1000, 1685338.33712, 9307.78671}},
    {13, kAny, {1, 20, 1000, 151497.722572, 936.905311726}},
    {27, kAny, {1, 20, 1000, 653274.161269, 4964.71869057}},
    {28, kAny, {1, 20, 1000, 899431.915574, 9030.45229111}},
    {31, kAny, {1, 20, 34640, -54521, -176.87}},
    {32, kAny, {1, 20, 1000, 181809.637212, 823.166098181}},
    {33, 3, {1, 20, 1000, 131730.489426, 640.650124041}},
    {33, kAny, {1, 20, 1000, 131097.22876, 639.295316476}},
    {34, 3, {1, 20, 1000, -503620.860574, -1297.89357726}},
    {34, kAny, {1, 20, 1000, -482228.854119, -1240.14877611}},
    {35, 3, {1, 0, 1000, 744785.340234, 2904.64014264}},
    {35, kAny, {1, 0, 1000, 741160.557181, 2903.18542695}},
    {36, 1, {1, 20, 1000, 1527591.37305, 37472.9201148}},
    {36, kAny, {1, 25, 1000, 1552219.33138, 37330.1303554}},
    {37, kAny, {1, 0, 100000, 146084.433612, 1106.29502976}},
    {38, kAny, {1, 20, 1000000, 114560, 527.04}},
    {39, kAny, {1, 20, 1000, 419643.5694, 5189.866363}},
    {40, kAny, {1, 20, 1000, 3694459.71394, 71088.1324721}},
    {42, kAny, {1, 20, 1000, 1067958.24, 4342.25858}},
    {46, kAny, {1, 20, 1000, 335670.7, 1642.013}},
    {47, kAny, {1, 20, 1000, 661013.7466, 4650.576478}},
    {48, kAny, {1, 20, 1000, 336024.9, 1611.704}},
};

// h and s without offset at the reference state; false for a mode that has none.
bool AtReference(double T, double p, int mode, int* idx, double* h, double* s) {
    switch (mode) {
        case 1: {
            // The volume at (p, T) is found first because tpf_enthalpy_ and tpf_entropy_ take v
            // and T.
            int side = -1, crossed = 0;
            double v = tpf_volume_pt_(&p, &T, &side, &crossed, idx);
            *h = tpf_enthalpy_(&v, &T, idx);
            *s = tpf_entropy_(&v, &T, idx);
            return true;
        }
        case 2: {
            // Quality 0 asks for saturation at T. Only the liquid density feeds h and s, and p is
            // not used in this mode.
            double x = 0.0, rhoV = 0.0, rhoL = 0.0, pSat = 0.0;
            tpf_saturation_tx_(&T, &x, &rhoV, &rhoL, &pSat, idx);
            *h = tpf_enthalpy_rt_(&rhoL, &T, idx);
            *s = tpf_entropy_rt_(&rhoL, &T, idx);
            return true;
        }
        case 3: {
            // A specific volume of 1e20 m3/kg makes the state effectively ideal gas. T and p are
            // ignored and 298 K is used.
            double v = 1e20, T0 = 298.0;
            *h = tpf_enthalpy_(&v, &T0, idx);
            *s = tpf_entropy_(&v, &T0, idx);
            return true;
        }
        default:
            return false;
    }
}

// The offsets are zeroed first so AtReference reads unshifted h and s; each offset is then the
// target minus that raw value. For example, a raw h of 150000 with hRef 200000 gives energy_offset
// 50000. An unknown mode leaves the zeroed offsets, and entropy false leaves entropy_offset
// untouched.
void SetOffsets(double T, double p, double hRef, double sRef, double hIdeal, double sIdeal, int mode, int* idx,
                bool entropy) {
    TpfFluid* f = tpf_checked_fluid(*idx);
    // An invalid index leaves the offsets as they were.
    if (f == nullptr) return;
    f->energy_offset = 0.0;
    if (entropy) f->entropy_offset = 0.0;
    double h = 0.0, s = 0.0;
    if (!AtReference(T, p, mode, idx, &h, &s)) return;
    // tpf_set_reference_state_ and tpf_set_energy_reference_ pass 0 here, so mode 3 through them
    // makes the ideal-gas h (and s) zero.
    if (mode == 3) {
        hRef = hIdeal;
        sRef = sIdeal;
    }
    f->energy_offset = hRef - h;
    if (entropy) f->entropy_offset = sRef - s;
}

}  // namespace

// The caller's arrays must hold at least three entries, since a blend may have three components.
void tpf_blend_composition_(int code, int* n, int* codes, double* fractions) {
    for (const Blend& b : kBlends) {
        if (b.code != code) continue;
        *n = b.n;
        for (int i = 0; i < b.n; ++i) {
            codes[i] = b.components[i];
            fractions[i] = b.fractions[i];
        }
        return;
    }
    *n = 1;
    // This is the pure-fluid answer: one component with code 0 and fraction 0.
    codes[0] = 0;
    fractions[0] = 0.0;
}

// The code-5 exception returns before T, p, h and s are written, so the caller's values stay as
// they were.
void tpf_reference_state_(int code, int model, int* mode, double* T, double* p, double* h, double* s) {
    Reference r = kDefault;
    if (code == 5 && model != 3 && model != 5) {
        *mode = 1;
        return;
    }
    for (const Row& row : kRows) {
        if (row.code == code && (row.model == model || row.model == kAny)) {
            r = row.r;
            break;
        }
    }
    *mode = r.mode;
    *T = r.T;
    *p = r.p;
    *h = r.h;
    *s = r.s;
}

void tpf_set_reference_(double* T, double* p, double* h, double* s, double* hIdeal, double* sIdeal, int* mode,
                        int* idx) {
    // The three public setters differ only in which targets they forward and whether the entropy
    // offset is set.
    SetOffsets(*T, *p, *h, *s, *hIdeal, *sIdeal, *mode, idx, true);
}

void tpf_set_reference_state_(double* T, double* p, double* h, double* s, int* mode, int* idx) {
    SetOffsets(*T, *p, *h, *s, 0.0, 0.0, *mode, idx, true);
}

void tpf_set_energy_reference_(double* T, double* p, double* h, int* mode, int* idx) {
    SetOffsets(*T, *p, *h, 0.0, 0.0, 0.0, *mode, idx, false);
}
