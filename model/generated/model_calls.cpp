// Generated from the battery-pack model's description by the model generator; change
// the generator, not this file.

// The calculation calls of the battery-pack model's evaluation, one function each with its
// fixed arguments, and the table of all statements in the evaluation's order.
#include "model/generated/model_statements.h"
#include "model/generated/pack_model.h"

#include "submodels/electrical/electrical.h"
#include "submodels/signal/signal.h"
#include "submodels/storage/storage.h"
#include "submodels/thermal/thermal.h"

namespace {

// k 1: thsd00_calc THSD00 1
void Call001(EvaluationFrame& f) {
    // v aliases the frame's variable array, so an offset such as v + 262 and a row field of
    // ModelStatements holding 262 name the same slot.
    double* v = f.variables;
    // THSD00 1 receives the slot pair v[262], v[263], the realParameters block from index 0 and
    // integerStore slot 0. It is row 0, so it runs first in each pass through ModelStatements, and
    // no other call or row names v[262] or v[263].
    thsd00_calc(&f.instance, v + 262, v + 263, f.realParameters + 0, f.integerParameters + 34, f.textParameters + 0,
                f.realStore + 0, f.integerStore + 0);
}

// k 2: thsd00_calc THSD00 2
void Call002(EvaluationFrame& f) {
    double* v = f.variables;
    // THSD00 2 takes the next pair v[264], v[265] and integerStore slot 1. Its realParameters
    // start at 11, so if the two blocks do not overlap, instance 1's block spans indices 0 to 10.
    thsd00_calc(&f.instance, v + 264, v + 265, f.realParameters + 11, f.integerParameters + 41,
                f.textParameters + 5, f.realStore + 1, f.integerStore + 1);
}

// k 3: thsd00_calc THSD00 3
void Call003(EvaluationFrame& f) {
    double* v = f.variables;
    // THSD00 3 is wired apart from the first two: v[460], v[461], realParameters from 201 and
    // integerStore slot 14. The slots in between, 2 to 13, go one each to THC000 1 to 12 (Call217
    // to Call227 and Call216).
    thsd00_calc(&f.instance, v + 460, v + 461, f.realParameters + 201, f.integerParameters + 146,
                f.textParameters + 10, f.realStore + 2, f.integerStore + 14);
}

// k 4: rstat_calc RSTAT 1
void Call004(EvaluationFrame& f) {
    double* v = f.variables;
    // RSTAT 1 gets sixteen consecutive slots, v[500] to v[515], then v[527], skipping 516 to 526,
    // plus realStore from 19. It takes no parameter arrays, flag or time.
    rstat_calc(&f.instance, v + 500, v + 501, v + 502, v + 503, v + 504, v + 505, v + 506, v + 507, v + 508,
               v + 509, v + 510, v + 511, v + 512, v + 513, v + 514, v + 515, v + 527, f.realStore + 19);
}

// k 5: ebzc01_calc EBZC01 1
void Call005(EvaluationFrame& f) {
    // EBZC01 1 is passed only the frame's instance, so no argument tells it apart from EBZC01 2.
    // Rows 4 and 5 of ModelStatements differ only in their function and stored instance number.
    ebzc01_calc(&f.instance);
}

// k 6: ebzc01_calc EBZC01 2
void Call006(EvaluationFrame& f) {
    // Takes the same single argument as Call005. The two rows run back to back, just before the
    // sum rows 6 to 12.
    ebzc01_calc(&f.instance);
}

// k 7: sigtrans0_calc SIGTRANS0 2
void Call007(EvaluationFrame& f) {
    // Rows 6 to 12 (sums into v[194] to v[206]) run between Call006 and this call, which is why
    // ModelCallStatement maps k 7 to row 13.
    double* v = f.variables;
    // SIGTRANS0 2 pairs StaticCell(0) and StaticCell(1) with v[211] and v[254]; each StaticCell
    // index from 0 to 74 is passed exactly once among these calls. v[211] is also the second slot
    // of SIGRECEI0 1 (Call055, row 76). That row comes after this one, so any value Call055 leaves
    // in v[211] reaches this call on the next pass.
    sigtrans0_calc(&f.instance, StaticCell(0), StaticCell(1), v + 211, v + 254,
                   f.integerParameters + 18);
}

// k 8: sigtrans0_calc SIGTRANS0 3
void Call008(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGTRANS0 3 shares v[213] with SIGRECEI0 2 (Call056, row 77) in the same way, one pass
    // behind; v[255] is its own second slot. The integerParameters offsets of SIGTRANS0 2 to 9
    // step by 2, from 18 to 32.
    sigtrans0_calc(&f.instance, StaticCell(2), StaticCell(3), v + 213, v + 255,
                   f.integerParameters + 20);
}

// k 9: sigtrans0_calc SIGTRANS0 4
void Call009(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGTRANS0 4: v[215] is SIGRECEI0 3's second slot (Call057, row 78, later in the pass), and
    // v[256] is this call's own slot.
    sigtrans0_calc(&f.instance, StaticCell(4), StaticCell(5), v + 215, v + 256,
                   f.integerParameters + 22);
}

// k 10: sigtrans0_calc SIGTRANS0 5
void Call010(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGTRANS0 5: v[217] pairs with SIGRECEI0 4 (Call058, row 79). v[257] is the next slot in the
    // run v[254] to v[261], of which SIGTRANS0 2 to 9 each own one.
    sigtrans0_calc(&f.instance, StaticCell(6), StaticCell(7), v + 217, v + 257,
                   f.integerParameters + 24);
}

// k 11: sigtrans0_calc SIGTRANS0 6
void Call011(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGTRANS0 6: v[219] pairs with SIGRECEI0 5 (Call059, row 80), and v[258] is its second slot.
    sigtrans0_calc(&f.instance, StaticCell(8), StaticCell(9), v + 219, v + 258,
                   f.integerParameters + 26);
}

// k 12: sigtrans0_calc SIGTRANS0 7
void Call012(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGTRANS0 7: v[221] pairs with SIGRECEI0 6 (Call060, row 81), and v[259] is its second slot.
    sigtrans0_calc(&f.instance, StaticCell(10), StaticCell(11), v + 221, v + 259,
                   f.integerParameters + 28);
}

// k 13: sigtrans0_calc SIGTRANS0 8
void Call013(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGTRANS0 8: v[223] pairs with SIGRECEI0 7 (Call061, row 82), and v[260] is its second slot.
    sigtrans0_calc(&f.instance, StaticCell(12), StaticCell(13), v + 223, v + 260,
                   f.integerParameters + 30);
}

// k 14: sigtrans0_calc SIGTRANS0 9
void Call014(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGTRANS0 9: v[225] pairs with SIGRECEI0 8 (Call062, row 83), and v[261] is its second slot.
    // StaticCell(14) and StaticCell(15) end this family's run; the SIGRECEI0 calls continue from
    // 16.
    sigtrans0_calc(&f.instance, StaticCell(14), StaticCell(15), v + 225, v + 261,
                   f.integerParameters + 32);
}

// k 15: sigrand0_calc SIGRAND0 1
void Call015(EvaluationFrame& f) {
    double* v = f.variables;
    // Every SIGRAND0, UD00, ZOH00, QUAN0 and ESSBATCA01 call gets the frame's flag and time by
    // address. The CONS00, SW00, RIN00, EBPS03 and ESCSDCDCI06 calls get the same flag without the
    // time. Row 429 adds v[532] to v[534] to form v[533], which rows 430 and 431 copy into v[545]
    // and v[546].
    sigrand0_calc(&f.instance, v + 532, f.realParameters + 292, f.integerParameters + 163, f.realStore + 46,
                  f.integerStore + 35, &f.flag, &f.time);
}

// k 16: sigrand0_calc SIGRAND0 2
void Call016(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 2: v[535] is the last term of row 438, v[536] = v[537] + v[535], which QUAN0 1
    // (Call186, row 439) receives as its second slot. With v[537] = 2.0 and v[535] = 0.25, QUAN0 1
    // sees 2.25.
    sigrand0_calc(&f.instance, v + 535, f.realParameters + 297, f.integerParameters + 165, f.realStore + 48,
                  f.integerStore + 36, &f.flag, &f.time);
}

// k 17: sigrand0_calc SIGRAND0 3
void Call017(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 3: v[542] is also FXY0 1's third slot (Call185, row 432). Row 434 multiplies FXY0
    // 1's second slot, v[544], by v[545] to give v[537].
    sigrand0_calc(&f.instance, v + 542, f.realParameters + 305, f.integerParameters + 168, f.realStore + 51,
                  f.integerStore + 38, &f.flag, &f.time);
}

// k 18: ud00_calc UD00 1
void Call018(EvaluationFrame& f) {
    double* v = f.variables;
    // UD00 1: rows 27 and 28 copy v[560] into v[566] and v[573]. RIN00 1 (Call072) receives v[566]
    // and SW00 1 (Call063) receives v[573], both later in the pass.
    ud00_calc(&f.instance, v + 560, f.realParameters + 337, f.integerParameters + 186, f.realStore + 58,
              f.integerStore + 46, &f.flag, &f.time);
}

// k 19: ud00_calc UD00 2
void Call019(EvaluationFrame& f) {
    double* v = f.variables;
    // UD00 2: row 87 multiplies v[564] by v[584] into v[563], and row 125 multiplies that by
    // v[561] into v[562]. v[562] is the first value Call082 gathers for GENSUM1.
    ud00_calc(&f.instance, v + 564, f.realParameters + 362, f.integerParameters + 188, f.realStore + 69,
              f.integerStore + 49, &f.flag, &f.time);
}

// k 20: ud00_calc UD00 3
void Call020(EvaluationFrame& f) {
    double* v = f.variables;
    // UD00 3: row 127 multiplies v[578] by v[583] into v[582], and row 154 multiplies that by
    // v[579] into v[581], Call082's second gathered value. With v[578] = 4, v[583] = 0.5 and
    // v[579] = 3, v[582] = 2 and v[581] = 6.
    ud00_calc(&f.instance, v + 578, f.realParameters + 393, f.integerParameters + 193, f.realStore + 82,
              f.integerStore + 55, &f.flag, &f.time);
}

// k 21: cons00_calc CONS00 1
void Call021(EvaluationFrame& f) {
    double* v = f.variables;
    // CONS00 1 gets the flag but not the time. v[579] is the factor row 154 applies to v[582].
    // Each of the nine CONS00 calls passes a consecutive slot pair.
    cons00_calc(&f.instance, v + 579, v + 580, f.realParameters + 418, &f.flag);
}

// k 22: ud00_calc UD00 4
void Call022(EvaluationFrame& f) {
    double* v = f.variables;
    // UD00 4 runs at row 30. Rows 85 and 86 later copy its v[585] into v[584] and v[583], so
    // through rows 87 and 127 the same value scales both of Call082's gathered products.
    ud00_calc(&f.instance, v + 585, f.realParameters + 419, f.integerParameters + 195, f.realStore + 93,
              f.integerStore + 58, &f.flag, &f.time);
}

// k 23: sigrand0_calc SIGRAND0 4
void Call023(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 4 opens the group that feeds QUAN0 2: row 314 adds v[690] to ZOH00 2's v[692],
    // giving v[691]. Groups 2 to 9 have the same shape, with every realParameters offset 21 higher
    // per group (497, 518, ..., 644 at this position).
    sigrand0_calc(&f.instance, v + 690, f.realParameters + 497, f.integerParameters + 202, f.realStore + 104,
                  f.integerStore + 80, &f.flag, &f.time);
}

// k 24: sigrand0_calc SIGRAND0 5
void Call024(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 5: row 342 adds v[693] to v[695] to form v[694], QUAN0 2's second slot (Call151,
    // row 343).
    sigrand0_calc(&f.instance, v + 693, f.realParameters + 502, f.integerParameters + 204, f.realStore + 106,
                  f.integerStore + 81, &f.flag, &f.time);
}

// k 25: sigrand0_calc SIGRAND0 6
void Call025(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 6: v[698] plus CONS00 2's v[701] is v[700] (row 112), the factor in row 315, v[695]
    // = v[691] * v[700].
    sigrand0_calc(&f.instance, v + 698, f.realParameters + 508, f.integerParameters + 206, f.realStore + 108,
                  f.integerStore + 83, &f.flag, &f.time);
}

// k 26: cons00_calc CONS00 2
void Call026(EvaluationFrame& f) {
    double* v = f.variables;
    // CONS00 2 closes group 2. Traced through rows 112, 314, 315 and 342: v[692] = 1.0 and v[690]
    // = 0.1 give v[691] = 1.1; v[698] = 0.02 and v[701] = 1.0 give v[700] = 1.02; then v[695] =
    // 1.122, and with v[693] = 0.05 QUAN0 2 sees v[694] = 1.172.
    cons00_calc(&f.instance, v + 701, v + 702, f.realParameters + 515, &f.flag);
}

// k 27: sigrand0_calc SIGRAND0 7
void Call027(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 7, group 3: row 281 adds v[706] to ZOH00 3's v[708], giving v[707].
    sigrand0_calc(&f.instance, v + 706, f.realParameters + 518, f.integerParameters + 209, f.realStore + 110,
                  f.integerStore + 84, &f.flag, &f.time);
}

// k 28: sigrand0_calc SIGRAND0 8
void Call028(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 8: v[709] is the last term of row 291, v[710] = v[711] + v[709], which is QUAN0 3's
    // second slot (Call124).
    sigrand0_calc(&f.instance, v + 709, f.realParameters + 523, f.integerParameters + 211, f.realStore + 112,
                  f.integerStore + 85, &f.flag, &f.time);
}

// k 29: sigrand0_calc SIGRAND0 9
void Call029(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 9: v[714] plus CONS00 3's v[717] is v[716] (row 113), and row 282 forms v[711] =
    // v[707] * v[716].
    sigrand0_calc(&f.instance, v + 714, f.realParameters + 529, f.integerParameters + 213, f.realStore + 114,
                  f.integerStore + 87, &f.flag, &f.time);
}

// k 30: cons00_calc CONS00 3
void Call030(EvaluationFrame& f) {
    double* v = f.variables;
    // CONS00 3 supplies v[717] to row 113. Its realParameters start at 536, 21 above CONS00 2's
    // 515, and each later CONS00 keeps that step up to 662.
    cons00_calc(&f.instance, v + 717, v + 718, f.realParameters + 536, &f.flag);
}

// k 31: sigrand0_calc SIGRAND0 10
void Call031(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 10, group 4: v[722] is the second term of row 263, v[723] = v[724] + v[722], where
    // v[724] comes from ZOH00 4.
    sigrand0_calc(&f.instance, v + 722, f.realParameters + 539, f.integerParameters + 216, f.realStore + 116,
                  f.integerStore + 88, &f.flag, &f.time);
}

// k 32: sigrand0_calc SIGRAND0 11
void Call032(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 11: row 274 adds v[725] to v[727] to form v[726], QUAN0 4's second slot (Call118).
    sigrand0_calc(&f.instance, v + 725, f.realParameters + 544, f.integerParameters + 218, f.realStore + 118,
                  f.integerStore + 89, &f.flag, &f.time);
}

// k 33: sigrand0_calc SIGRAND0 12
void Call033(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 12: v[730] plus CONS00 4's v[733] is v[732] (row 114), the factor in row 264,
    // v[727] = v[723] * v[732].
    sigrand0_calc(&f.instance, v + 730, f.realParameters + 550, f.integerParameters + 220, f.realStore + 120,
                  f.integerStore + 91, &f.flag, &f.time);
}

// k 34: cons00_calc CONS00 4
void Call034(EvaluationFrame& f) {
    double* v = f.variables;
    // CONS00 4 supplies v[733] to row 114, which runs early in the pass, while the product that
    // uses it waits until row 264.
    cons00_calc(&f.instance, v + 733, v + 734, f.realParameters + 557, &f.flag);
}

// k 35: sigrand0_calc SIGRAND0 13
void Call035(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 13, group 5: row 245 adds v[738] to ZOH00 5's v[740], giving v[739].
    sigrand0_calc(&f.instance, v + 738, f.realParameters + 560, f.integerParameters + 223, f.realStore + 122,
                  f.integerStore + 92, &f.flag, &f.time);
}

// k 36: sigrand0_calc SIGRAND0 14
void Call036(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 14: v[741] is the last term of row 256, v[742] = v[743] + v[741], which is QUAN0
    // 5's second slot (Call112).
    sigrand0_calc(&f.instance, v + 741, f.realParameters + 565, f.integerParameters + 225, f.realStore + 124,
                  f.integerStore + 93, &f.flag, &f.time);
}

// k 37: sigrand0_calc SIGRAND0 15
void Call037(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 15: v[746] plus CONS00 5's v[749] is v[748] (row 115), which row 246 uses in v[743]
    // = v[739] * v[748].
    sigrand0_calc(&f.instance, v + 746, f.realParameters + 571, f.integerParameters + 227, f.realStore + 126,
                  f.integerStore + 95, &f.flag, &f.time);
}

// k 38: cons00_calc CONS00 5
void Call038(EvaluationFrame& f) {
    double* v = f.variables;
    // CONS00 5 feeds v[749] into row 115 for group 5.
    cons00_calc(&f.instance, v + 749, v + 750, f.realParameters + 578, &f.flag);
}

// k 39: sigrand0_calc SIGRAND0 16
void Call039(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 16, group 6: row 227 adds v[754] to ZOH00 6's v[756], giving v[755].
    sigrand0_calc(&f.instance, v + 754, f.realParameters + 581, f.integerParameters + 230, f.realStore + 128,
                  f.integerStore + 96, &f.flag, &f.time);
}

// k 40: sigrand0_calc SIGRAND0 17
void Call040(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 17: v[757] ends row 238, v[758] = v[759] + v[757], which is QUAN0 6's second slot
    // (Call106).
    sigrand0_calc(&f.instance, v + 757, f.realParameters + 586, f.integerParameters + 232, f.realStore + 130,
                  f.integerStore + 97, &f.flag, &f.time);
}

// k 41: sigrand0_calc SIGRAND0 18
void Call041(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 18: v[762] plus CONS00 6's v[765] is v[764] (row 116), the factor in row 228,
    // v[759] = v[755] * v[764].
    sigrand0_calc(&f.instance, v + 762, f.realParameters + 592, f.integerParameters + 234, f.realStore + 132,
                  f.integerStore + 99, &f.flag, &f.time);
}

// k 42: cons00_calc CONS00 6
void Call042(EvaluationFrame& f) {
    double* v = f.variables;
    // CONS00 6 feeds v[765] into row 116 for group 6.
    cons00_calc(&f.instance, v + 765, v + 766, f.realParameters + 599, &f.flag);
}

// k 43: sigrand0_calc SIGRAND0 19
void Call043(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 19, group 7: row 209 adds v[770] to ZOH00 7's v[772], giving v[771].
    sigrand0_calc(&f.instance, v + 770, f.realParameters + 602, f.integerParameters + 237, f.realStore + 134,
                  f.integerStore + 100, &f.flag, &f.time);
}

// k 44: sigrand0_calc SIGRAND0 20
void Call044(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 20: v[773] ends row 220, v[774] = v[775] + v[773], which is QUAN0 7's second slot
    // (Call100).
    sigrand0_calc(&f.instance, v + 773, f.realParameters + 607, f.integerParameters + 239, f.realStore + 136,
                  f.integerStore + 101, &f.flag, &f.time);
}

// k 45: sigrand0_calc SIGRAND0 21
void Call045(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 21: v[778] plus CONS00 7's v[781] is v[780] (row 117), the factor in row 210,
    // v[775] = v[771] * v[780].
    sigrand0_calc(&f.instance, v + 778, f.realParameters + 613, f.integerParameters + 241, f.realStore + 138,
                  f.integerStore + 103, &f.flag, &f.time);
}

// k 46: cons00_calc CONS00 7
void Call046(EvaluationFrame& f) {
    double* v = f.variables;
    // CONS00 7 feeds v[781] into row 117 for group 7.
    cons00_calc(&f.instance, v + 781, v + 782, f.realParameters + 620, &f.flag);
}

// k 47: sigrand0_calc SIGRAND0 22
void Call047(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 22, group 8: row 189 adds v[786] to ZOH00 8's v[788], giving v[787].
    sigrand0_calc(&f.instance, v + 786, f.realParameters + 623, f.integerParameters + 244, f.realStore + 140,
                  f.integerStore + 104, &f.flag, &f.time);
}

// k 48: sigrand0_calc SIGRAND0 23
void Call048(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 23: v[789] ends row 202, v[790] = v[791] + v[789], which is QUAN0 8's second slot
    // (Call094).
    sigrand0_calc(&f.instance, v + 789, f.realParameters + 628, f.integerParameters + 246, f.realStore + 142,
                  f.integerStore + 105, &f.flag, &f.time);
}

// k 49: sigrand0_calc SIGRAND0 24
void Call049(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 24: v[794] plus CONS00 8's v[797] is v[796] (row 118), the factor in row 190,
    // v[791] = v[787] * v[796].
    sigrand0_calc(&f.instance, v + 794, f.realParameters + 634, f.integerParameters + 248, f.realStore + 144,
                  f.integerStore + 107, &f.flag, &f.time);
}

// k 50: cons00_calc CONS00 8
void Call050(EvaluationFrame& f) {
    double* v = f.variables;
    // CONS00 8 feeds v[797] into row 118 for group 8.
    cons00_calc(&f.instance, v + 797, v + 798, f.realParameters + 641, &f.flag);
}

// k 51: sigrand0_calc SIGRAND0 25
void Call051(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 25, group 9: row 167 adds v[802] to ZOH00 9's v[804], giving v[803]. Its
    // integerParameters offset, 265, does not follow the earlier groups' spacing; only the
    // realParameters keep the step of 21.
    sigrand0_calc(&f.instance, v + 802, f.realParameters + 644, f.integerParameters + 265, f.realStore + 146,
                  f.integerStore + 108, &f.flag, &f.time);
}

// k 52: sigrand0_calc SIGRAND0 26
void Call052(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 26: v[805] ends row 180, v[806] = v[807] + v[805], which is QUAN0 9's second slot
    // (Call088, row 181).
    sigrand0_calc(&f.instance, v + 805, f.realParameters + 649, f.integerParameters + 267, f.realStore + 148,
                  f.integerStore + 109, &f.flag, &f.time);
}

// k 53: sigrand0_calc SIGRAND0 27
void Call053(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRAND0 27: v[810] plus CONS00 9's v[813] is v[812] (row 119), the factor in row 168,
    // v[807] = v[803] * v[812].
    sigrand0_calc(&f.instance, v + 810, f.realParameters + 655, f.integerParameters + 269, f.realStore + 150,
                  f.integerStore + 111, &f.flag, &f.time);
}

// k 54: cons00_calc CONS00 9
void Call054(EvaluationFrame& f) {
    double* v = f.variables;
    // CONS00 9 is the last call before copy rows 63 to 75, which fan v[822] and v[834] out into
    // the slots that later calls read.
    cons00_calc(&f.instance, v + 813, v + 814, f.realParameters + 662, &f.flag);
}

// k 55: sigrecei0_calc SIGRECEI0 1
void Call055(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRECEI0 1: rows 102 and 103 copy v[210] into v[643] and v[647], the second slots of SW00 9
    // and SW00 10, so both switches see the same value. v[211] is SIGTRANS0 2's first slot
    // (Call007, earlier at row 13).
    sigrecei0_calc(&f.instance, StaticCell(16), StaticCell(17), v + 210, v + 211,
                   f.integerParameters + 2);
}

// k 56: sigrecei0_calc SIGRECEI0 2
void Call056(EvaluationFrame& f) {
    double* v = f.variables;
    // SIGRECEI0 2: rows 88 and 89 copy v[212] into v[587] and v[591], the second slots of SW00 2
    // and SW00 11. Row 129 sums that pair's first slots for ESCSDCDCI06 2, and v[213] is SIGTRANS0
    // 3's slot.
    sigrecei0_calc(&f.instance, StaticCell(18), StaticCell(19), v + 212, v + 213,
                   f.integerParameters + 4);
}

// k 57: sigrecei0_calc SIGRECEI0 3
void Call057(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(20), StaticCell(21), v + 214, v + 215,
                   f.integerParameters + 6);
}

// k 58: sigrecei0_calc SIGRECEI0 4
void Call058(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(22), StaticCell(23), v + 216, v + 217,
                   f.integerParameters + 8);
}

// k 59: sigrecei0_calc SIGRECEI0 5
void Call059(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(24), StaticCell(25), v + 218, v + 219,
                   f.integerParameters + 10);
}

// k 60: sigrecei0_calc SIGRECEI0 6
void Call060(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(26), StaticCell(27), v + 220, v + 221,
                   f.integerParameters + 12);
}

// k 61: sigrecei0_calc SIGRECEI0 7
void Call061(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(28), StaticCell(29), v + 222, v + 223,
                   f.integerParameters + 14);
}

// k 62: sigrecei0_calc SIGRECEI0 8
void Call062(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(30), StaticCell(31), v + 224, v + 225,
                   f.integerParameters + 16);
}

// k 63: sw00_calc SW00 1
void Call063(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 565, v + 573, v + 574, v + 575, v + 576, f.realParameters + 390, f.integerStore + 54,
              &f.flag);
}

// k 64: sw00_calc SW00 10
void Call064(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 649, v + 647, v + 650, v + 651, v + 652, f.realParameters + 468, f.integerStore + 69,
              &f.flag);
}

// k 65: sw00_calc SW00 11
void Call065(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 593, v + 591, v + 653, v + 654, v + 655, f.realParameters + 471, f.integerStore + 70,
              &f.flag);
}

// k 66: sw00_calc SW00 12
void Call066(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 601, v + 599, v + 656, v + 657, v + 658, f.realParameters + 474, f.integerStore + 71,
              &f.flag);
}

// k 67: sw00_calc SW00 13
void Call067(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 609, v + 607, v + 659, v + 660, v + 661, f.realParameters + 477, f.integerStore + 72,
              &f.flag);
}

// k 68: sw00_calc SW00 14
void Call068(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 617, v + 615, v + 662, v + 663, v + 664, f.realParameters + 480, f.integerStore + 73,
              &f.flag);
}

// k 69: sw00_calc SW00 15
void Call069(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 625, v + 623, v + 665, v + 666, v + 667, f.realParameters + 483, f.integerStore + 74,
              &f.flag);
}

// k 70: sw00_calc SW00 16
void Call070(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 633, v + 631, v + 668, v + 669, v + 670, f.realParameters + 486, f.integerStore + 75,
              &f.flag);
}

// k 71: sw00_calc SW00 17
void Call071(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 641, v + 639, v + 671, v + 672, v + 673, f.realParameters + 489, f.integerStore + 76,
              &f.flag);
}

// k 72: rin00_calc RIN00 1
void Call072(EvaluationFrame& f) {
    double* v = f.variables;
    rin00_calc(&f.instance, v + 559, f.derivatives + 12, v + 565, v + 566, v + 567, v + 568, v + 569, v + 570,
               v + 571, v + 572, f.realParameters + 387, f.integerParameters + 190, f.realStore + 80,
               f.integerStore + 52, &f.flag);
}

// k 73: sw00_calc SW00 2
void Call073(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 586, v + 587, v + 588, v + 589, v + 590, f.realParameters + 444, f.integerStore + 61,
              &f.flag);
}

// k 74: sw00_calc SW00 3
void Call074(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 594, v + 595, v + 596, v + 597, v + 598, f.realParameters + 447, f.integerStore + 62,
              &f.flag);
}

// k 75: sw00_calc SW00 4
void Call075(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 602, v + 603, v + 604, v + 605, v + 606, f.realParameters + 450, f.integerStore + 63,
              &f.flag);
}

// k 76: sw00_calc SW00 5
void Call076(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 610, v + 611, v + 612, v + 613, v + 614, f.realParameters + 453, f.integerStore + 64,
              &f.flag);
}

// k 77: sw00_calc SW00 6
void Call077(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 618, v + 619, v + 620, v + 621, v + 622, f.realParameters + 456, f.integerStore + 65,
              &f.flag);
}

// k 78: sw00_calc SW00 7
void Call078(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 626, v + 627, v + 628, v + 629, v + 630, f.realParameters + 459, f.integerStore + 66,
              &f.flag);
}

// k 79: sw00_calc SW00 8
void Call079(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 634, v + 635, v + 636, v + 637, v + 638, f.realParameters + 462, f.integerStore + 67,
              &f.flag);
}

// k 80: sw00_calc SW00 9
void Call080(EvaluationFrame& f) {
    double* v = f.variables;
    sw00_calc(&f.instance, v + 642, v + 643, v + 644, v + 645, v + 646, f.realParameters + 465, f.integerStore + 68,
              &f.flag);
}

// k 81: sigfxa01_calc SIGFXA01 1
void Call081(EvaluationFrame& f) {
    double* v = f.variables;
    sigfxa01_calc(&f.instance, StaticCell(32), v + 558, v + 559, f.realParameters + 335,
                  f.integerParameters + 176, f.textParameters + 36, f.integerStore + 44);
}

// k 82: gensum1_calc GENSUM1 1
void Call082(EvaluationFrame& f) {
    double* v = f.variables;
    f.gatherBuffer[0] = v[562];
    f.gatherBuffer[1] = v[581];
    gensum1_calc(&f.instance, StaticCell(33), StaticCell(34), v + 678, f.gatherBuffer,
                 f.integerParameters + 197, f.textParameters + 37, f.integerStore + 77);
}

// k 83: ebvt01_calc EBVT01 8
void Call083(EvaluationFrame& f) {
    double* v = f.variables;
    ebvt01_calc(&f.instance, v + 209, v + 799, v + 251, v + 800, f.realParameters + 642, f.integerParameters + 264);
}

// k 84: zoh00_calc ZOH00 9
void Call084(EvaluationFrame& f) {
    double* v = f.variables;
    zoh00_calc(&f.instance, v + 804, v + 799, v + 811, f.realParameters + 660, &f.flag, &f.time);
}

// k 85: escsdcdci06_calc_uout ESCSDCDCI06 8
void Call085(EvaluationFrame& f) {
    double* v = f.variables;
    v[887] = escsdcdci06_calc_uout(&f.instance, v + 173, v + 133, f.realParameters + 686, f.integerParameters + 310,
                                   f.textParameters + 45, f.integerStore + 149, &f.flag);
}

// k 86: ebvt01_calc EBVT01 7
void Call086(EvaluationFrame& f) {
    double* v = f.variables;
    ebvt01_calc(&f.instance, v + 253, v + 783, v + 247, v + 784, f.realParameters + 621, f.integerParameters + 243);
}

// k 87: zoh00_calc ZOH00 8
void Call087(EvaluationFrame& f) {
    double* v = f.variables;
    zoh00_calc(&f.instance, v + 788, v + 783, v + 795, f.realParameters + 639, &f.flag, &f.time);
}

// k 88: quan0_calc QUAN0 9
void Call088(EvaluationFrame& f) {
    double* v = f.variables;
    quan0_calc(&f.instance, v + 808, v + 806, v + 809, f.realParameters + 654, f.integerStore + 110, &f.flag,
               &f.time);
}

// k 89: sigtrans0_calc SIGTRANS0 18
void Call089(EvaluationFrame& f) {
    double* v = f.variables;
    sigtrans0_calc(&f.instance, StaticCell(35), StaticCell(36), v + 459, v + 808,
                   f.integerParameters + 271);
}

// k 90: escsdcdci06_calc_uout ESCSDCDCI06 7
void Call090(EvaluationFrame& f) {
    double* v = f.variables;
    v[880] = escsdcdci06_calc_uout(&f.instance, v + 179, v + 167, f.realParameters + 684, f.integerParameters + 305,
                                   f.textParameters + 44, f.integerStore + 144, &f.flag);
}

// k 91: sigrecei0_calc SIGRECEI0 17
void Call091(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(37), StaticCell(38), v + 458, v + 459,
                   f.integerParameters + 144);
}

// k 92: ebvt01_calc EBVT01 6
void Call092(EvaluationFrame& f) {
    double* v = f.variables;
    ebvt01_calc(&f.instance, v + 249, v + 767, v + 243, v + 768, f.realParameters + 600, f.integerParameters + 236);
}

// k 93: zoh00_calc ZOH00 7
void Call093(EvaluationFrame& f) {
    double* v = f.variables;
    zoh00_calc(&f.instance, v + 772, v + 767, v + 779, f.realParameters + 618, &f.flag, &f.time);
}

// k 94: quan0_calc QUAN0 8
void Call094(EvaluationFrame& f) {
    double* v = f.variables;
    quan0_calc(&f.instance, v + 792, v + 790, v + 793, f.realParameters + 633, f.integerStore + 106, &f.flag,
               &f.time);
}

// k 95: sigtrans0_calc SIGTRANS0 17
void Call095(EvaluationFrame& f) {
    double* v = f.variables;
    sigtrans0_calc(&f.instance, StaticCell(39), StaticCell(40), v + 457, v + 792,
                   f.integerParameters + 262);
}

// k 96: escsdcdci06_calc_uout ESCSDCDCI06 5
void Call096(EvaluationFrame& f) {
    double* v = f.variables;
    v[866] = escsdcdci06_calc_uout(&f.instance, v + 185, v + 161, f.realParameters + 680, f.integerParameters + 295,
                                   f.textParameters + 42, f.integerStore + 134, &f.flag);
}

// k 97: sigrecei0_calc SIGRECEI0 16
void Call097(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(41), StaticCell(42), v + 456, v + 457,
                   f.integerParameters + 142);
}

// k 98: ebvt01_calc EBVT01 5
void Call098(EvaluationFrame& f) {
    double* v = f.variables;
    ebvt01_calc(&f.instance, v + 245, v + 751, v + 239, v + 752, f.realParameters + 579, f.integerParameters + 229);
}

// k 99: zoh00_calc ZOH00 6
void Call099(EvaluationFrame& f) {
    double* v = f.variables;
    zoh00_calc(&f.instance, v + 756, v + 751, v + 763, f.realParameters + 597, &f.flag, &f.time);
}

// k 100: quan0_calc QUAN0 7
void Call100(EvaluationFrame& f) {
    double* v = f.variables;
    quan0_calc(&f.instance, v + 776, v + 774, v + 777, f.realParameters + 612, f.integerStore + 102, &f.flag,
               &f.time);
}

// k 101: sigtrans0_calc SIGTRANS0 16
void Call101(EvaluationFrame& f) {
    double* v = f.variables;
    sigtrans0_calc(&f.instance, StaticCell(43), StaticCell(44), v + 455, v + 776,
                   f.integerParameters + 260);
}

// k 102: escsdcdci06_calc_uout ESCSDCDCI06 6
void Call102(EvaluationFrame& f) {
    double* v = f.variables;
    v[873] = escsdcdci06_calc_uout(&f.instance, v + 127, v + 155, f.realParameters + 682, f.integerParameters + 300,
                                   f.textParameters + 43, f.integerStore + 139, &f.flag);
}

// k 103: sigrecei0_calc SIGRECEI0 15
void Call103(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(45), StaticCell(46), v + 454, v + 455,
                   f.integerParameters + 140);
}

// k 104: ebvt01_calc EBVT01 4
void Call104(EvaluationFrame& f) {
    double* v = f.variables;
    ebvt01_calc(&f.instance, v + 241, v + 735, v + 235, v + 736, f.realParameters + 558, f.integerParameters + 222);
}

// k 105: zoh00_calc ZOH00 5
void Call105(EvaluationFrame& f) {
    double* v = f.variables;
    zoh00_calc(&f.instance, v + 740, v + 735, v + 747, f.realParameters + 576, &f.flag, &f.time);
}

// k 106: quan0_calc QUAN0 6
void Call106(EvaluationFrame& f) {
    double* v = f.variables;
    quan0_calc(&f.instance, v + 760, v + 758, v + 761, f.realParameters + 591, f.integerStore + 98, &f.flag,
               &f.time);
}

// k 107: sigtrans0_calc SIGTRANS0 15
void Call107(EvaluationFrame& f) {
    double* v = f.variables;
    sigtrans0_calc(&f.instance, StaticCell(47), StaticCell(48), v + 453, v + 760,
                   f.integerParameters + 258);
}

// k 108: escsdcdci06_calc_uout ESCSDCDCI06 4
void Call108(EvaluationFrame& f) {
    double* v = f.variables;
    v[859] = escsdcdci06_calc_uout(&f.instance, v + 115, v + 121, f.realParameters + 678, f.integerParameters + 290,
                                   f.textParameters + 41, f.integerStore + 129, &f.flag);
}

// k 109: sigrecei0_calc SIGRECEI0 14
void Call109(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(49), StaticCell(50), v + 452, v + 453,
                   f.integerParameters + 138);
}

// k 110: ebvt01_calc EBVT01 3
void Call110(EvaluationFrame& f) {
    double* v = f.variables;
    ebvt01_calc(&f.instance, v + 237, v + 719, v + 231, v + 720, f.realParameters + 537, f.integerParameters + 215);
}

// k 111: zoh00_calc ZOH00 4
void Call111(EvaluationFrame& f) {
    double* v = f.variables;
    zoh00_calc(&f.instance, v + 724, v + 719, v + 731, f.realParameters + 555, &f.flag, &f.time);
}

// k 112: quan0_calc QUAN0 5
void Call112(EvaluationFrame& f) {
    double* v = f.variables;
    quan0_calc(&f.instance, v + 744, v + 742, v + 745, f.realParameters + 570, f.integerStore + 94, &f.flag,
               &f.time);
}

// k 113: sigtrans0_calc SIGTRANS0 14
void Call113(EvaluationFrame& f) {
    double* v = f.variables;
    sigtrans0_calc(&f.instance, StaticCell(51), StaticCell(52), v + 451, v + 744,
                   f.integerParameters + 256);
}

// k 114: escsdcdci06_calc_uout ESCSDCDCI06 3
void Call114(EvaluationFrame& f) {
    double* v = f.variables;
    v[852] = escsdcdci06_calc_uout(&f.instance, v + 103, v + 109, f.realParameters + 676, f.integerParameters + 285,
                                   f.textParameters + 40, f.integerStore + 124, &f.flag);
}

// k 115: sigrecei0_calc SIGRECEI0 13
void Call115(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(53), StaticCell(54), v + 450, v + 451,
                   f.integerParameters + 136);
}

// k 116: ebvt01_calc EBVT01 2
void Call116(EvaluationFrame& f) {
    double* v = f.variables;
    ebvt01_calc(&f.instance, v + 233, v + 703, v + 227, v + 704, f.realParameters + 516, f.integerParameters + 208);
}

// k 117: zoh00_calc ZOH00 3
void Call117(EvaluationFrame& f) {
    double* v = f.variables;
    zoh00_calc(&f.instance, v + 708, v + 703, v + 715, f.realParameters + 534, &f.flag, &f.time);
}

// k 118: quan0_calc QUAN0 4
void Call118(EvaluationFrame& f) {
    double* v = f.variables;
    quan0_calc(&f.instance, v + 728, v + 726, v + 729, f.realParameters + 549, f.integerStore + 90, &f.flag,
               &f.time);
}

// k 119: sigtrans0_calc SIGTRANS0 13
void Call119(EvaluationFrame& f) {
    double* v = f.variables;
    sigtrans0_calc(&f.instance, StaticCell(55), StaticCell(56), v + 449, v + 728,
                   f.integerParameters + 254);
}

// k 120: escsdcdci06_calc_uout ESCSDCDCI06 2
void Call120(EvaluationFrame& f) {
    double* v = f.variables;
    v[845] = escsdcdci06_calc_uout(&f.instance, v + 91, v + 97, f.realParameters + 674, f.integerParameters + 280,
                                   f.textParameters + 39, f.integerStore + 119, &f.flag);
}

// k 121: sigrecei0_calc SIGRECEI0 12
void Call121(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(57), StaticCell(58), v + 448, v + 449,
                   f.integerParameters + 134);
}

// k 122: ebvt01_calc EBVT01 1
void Call122(EvaluationFrame& f) {
    double* v = f.variables;
    ebvt01_calc(&f.instance, v + 229, v + 687, v + 191, v + 688, f.realParameters + 495, f.integerParameters + 201);
}

// k 123: zoh00_calc ZOH00 2
void Call123(EvaluationFrame& f) {
    double* v = f.variables;
    zoh00_calc(&f.instance, v + 692, v + 687, v + 699, f.realParameters + 513, &f.flag, &f.time);
}

// k 124: quan0_calc QUAN0 3
void Call124(EvaluationFrame& f) {
    double* v = f.variables;
    quan0_calc(&f.instance, v + 712, v + 710, v + 713, f.realParameters + 528, f.integerStore + 86, &f.flag,
               &f.time);
}

// k 125: sigtrans0_calc SIGTRANS0 12
void Call125(EvaluationFrame& f) {
    double* v = f.variables;
    sigtrans0_calc(&f.instance, StaticCell(59), StaticCell(60), v + 447, v + 712,
                   f.integerParameters + 252);
}

// k 126: escsdcdci06_calc_uout ESCSDCDCI06 1
void Call126(EvaluationFrame& f) {
    double* v = f.variables;
    v[838] = escsdcdci06_calc_uout(&f.instance, v + 1, v + 7, f.realParameters + 672, f.integerParameters + 275,
                                   f.textParameters + 38, f.integerStore + 114, &f.flag);
}

// k 127: sigrecei0_calc SIGRECEI0 11
void Call127(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(61), StaticCell(62), v + 446, v + 447,
                   f.integerParameters + 132);
}

// k 128: ebpot1_calc_output EBPOT1 1
void Call128(EvaluationFrame& f) {
    double* v = f.variables;
    f.zero = 0;
    v[823] = ebpot1_calc_output(&f.instance, v + 818, v + 675, v + 828, v + 829, nullptr, f.realParameters + 666,
                                f.integerParameters + 273, &f.zero);
}

// k 129: ebas03_calc EBAS03 1
void Call129(EvaluationFrame& f) {
    double* v = f.variables;
    ebas03_calc(&f.instance, v + 830, v + 677, v + 678, v + 832, v + 833);
}

// k 130: escsdcdci06_calc_uin ESCSDCDCI06 1
void Call130(EvaluationFrame& f) {
    double* v = f.variables;
    v[836] = escsdcdci06_calc_uin(&f.instance, v + 27, v + 33, f.realParameters + 672, f.integerParameters + 275,
                                  f.textParameters + 38, f.integerStore + 114, &f.flag);
}

// k 131: escsdcdci06_calc_iout ESCSDCDCI06 1
void Call131(EvaluationFrame& f) {
    double* v = f.variables;
    v[839] = escsdcdci06_calc_iout(&f.instance, v + 648, v + 836, f.realParameters + 672, f.integerParameters + 275,
                                   f.textParameters + 38, f.integerStore + 114, &f.flag);
}

// k 132: escsdcdci06_calc_ku ESCSDCDCI06 1
void Call132(EvaluationFrame& f) {
    double* v = f.variables;
    v[840] = escsdcdci06_calc_ku(&f.instance, v + 836, v + 838, f.realParameters + 672, f.integerParameters + 275,
                                 f.textParameters + 38, f.integerStore + 114, &f.flag);
}

// k 133: escsdcdci06_calc_uin ESCSDCDCI06 2
void Call133(EvaluationFrame& f) {
    double* v = f.variables;
    v[843] = escsdcdci06_calc_uin(&f.instance, v + 39, v + 43, f.realParameters + 674, f.integerParameters + 280,
                                  f.textParameters + 39, f.integerStore + 119, &f.flag);
}

// k 134: escsdcdci06_calc_iout ESCSDCDCI06 2
void Call134(EvaluationFrame& f) {
    double* v = f.variables;
    v[846] = escsdcdci06_calc_iout(&f.instance, v + 592, v + 843, f.realParameters + 674, f.integerParameters + 280,
                                   f.textParameters + 39, f.integerStore + 119, &f.flag);
}

// k 135: escsdcdci06_calc_ku ESCSDCDCI06 2
void Call135(EvaluationFrame& f) {
    double* v = f.variables;
    v[847] = escsdcdci06_calc_ku(&f.instance, v + 843, v + 845, f.realParameters + 674, f.integerParameters + 280,
                                 f.textParameters + 39, f.integerStore + 119, &f.flag);
}

// k 136: escsdcdci06_calc_uin ESCSDCDCI06 3
void Call136(EvaluationFrame& f) {
    double* v = f.variables;
    v[850] = escsdcdci06_calc_uin(&f.instance, v + 49, v + 53, f.realParameters + 676, f.integerParameters + 285,
                                  f.textParameters + 40, f.integerStore + 124, &f.flag);
}

// k 137: escsdcdci06_calc_iout ESCSDCDCI06 3
void Call137(EvaluationFrame& f) {
    double* v = f.variables;
    v[853] = escsdcdci06_calc_iout(&f.instance, v + 600, v + 850, f.realParameters + 676, f.integerParameters + 285,
                                   f.textParameters + 40, f.integerStore + 124, &f.flag);
}

// k 138: escsdcdci06_calc_ku ESCSDCDCI06 3
void Call138(EvaluationFrame& f) {
    double* v = f.variables;
    v[854] = escsdcdci06_calc_ku(&f.instance, v + 850, v + 852, f.realParameters + 676, f.integerParameters + 285,
                                 f.textParameters + 40, f.integerStore + 124, &f.flag);
}

// k 139: escsdcdci06_calc_uin ESCSDCDCI06 4
void Call139(EvaluationFrame& f) {
    double* v = f.variables;
    v[857] = escsdcdci06_calc_uin(&f.instance, v + 59, v + 63, f.realParameters + 678, f.integerParameters + 290,
                                  f.textParameters + 41, f.integerStore + 129, &f.flag);
}

// k 140: escsdcdci06_calc_iout ESCSDCDCI06 4
void Call140(EvaluationFrame& f) {
    double* v = f.variables;
    v[860] = escsdcdci06_calc_iout(&f.instance, v + 608, v + 857, f.realParameters + 678, f.integerParameters + 290,
                                   f.textParameters + 41, f.integerStore + 129, &f.flag);
}

// k 141: escsdcdci06_calc_ku ESCSDCDCI06 4
void Call141(EvaluationFrame& f) {
    double* v = f.variables;
    v[861] = escsdcdci06_calc_ku(&f.instance, v + 857, v + 859, f.realParameters + 678, f.integerParameters + 290,
                                 f.textParameters + 41, f.integerStore + 129, &f.flag);
}

// k 142: escsdcdci06_calc_uin ESCSDCDCI06 5
void Call142(EvaluationFrame& f) {
    double* v = f.variables;
    v[864] = escsdcdci06_calc_uin(&f.instance, v + 141, v + 145, f.realParameters + 680, f.integerParameters + 295,
                                  f.textParameters + 42, f.integerStore + 134, &f.flag);
}

// k 143: escsdcdci06_calc_iout ESCSDCDCI06 5
void Call143(EvaluationFrame& f) {
    double* v = f.variables;
    v[867] = escsdcdci06_calc_iout(&f.instance, v + 624, v + 864, f.realParameters + 680, f.integerParameters + 295,
                                   f.textParameters + 42, f.integerStore + 134, &f.flag);
}

// k 144: escsdcdci06_calc_ku ESCSDCDCI06 5
void Call144(EvaluationFrame& f) {
    double* v = f.variables;
    v[868] = escsdcdci06_calc_ku(&f.instance, v + 864, v + 866, f.realParameters + 680, f.integerParameters + 295,
                                 f.textParameters + 42, f.integerStore + 134, &f.flag);
}

// k 145: escsdcdci06_calc_uin ESCSDCDCI06 6
void Call145(EvaluationFrame& f) {
    double* v = f.variables;
    v[871] = escsdcdci06_calc_uin(&f.instance, v + 69, v + 73, f.realParameters + 682, f.integerParameters + 300,
                                  f.textParameters + 43, f.integerStore + 139, &f.flag);
}

// k 146: escsdcdci06_calc_iout ESCSDCDCI06 6
void Call146(EvaluationFrame& f) {
    double* v = f.variables;
    v[874] = escsdcdci06_calc_iout(&f.instance, v + 616, v + 871, f.realParameters + 682, f.integerParameters + 300,
                                   f.textParameters + 43, f.integerStore + 139, &f.flag);
}

// k 147: escsdcdci06_calc_ku ESCSDCDCI06 6
void Call147(EvaluationFrame& f) {
    double* v = f.variables;
    v[875] = escsdcdci06_calc_ku(&f.instance, v + 871, v + 873, f.realParameters + 682, f.integerParameters + 300,
                                 f.textParameters + 43, f.integerStore + 139, &f.flag);
}

// k 148: escsdcdci06_calc_uin ESCSDCDCI06 7
void Call148(EvaluationFrame& f) {
    double* v = f.variables;
    v[878] = escsdcdci06_calc_uin(&f.instance, v + 151, v + 153, f.realParameters + 684, f.integerParameters + 305,
                                  f.textParameters + 44, f.integerStore + 144, &f.flag);
}

// k 149: escsdcdci06_calc_iout ESCSDCDCI06 7
void Call149(EvaluationFrame& f) {
    double* v = f.variables;
    v[881] = escsdcdci06_calc_iout(&f.instance, v + 632, v + 878, f.realParameters + 684, f.integerParameters + 305,
                                   f.textParameters + 44, f.integerStore + 144, &f.flag);
}

// k 150: escsdcdci06_calc_ku ESCSDCDCI06 7
void Call150(EvaluationFrame& f) {
    double* v = f.variables;
    v[882] = escsdcdci06_calc_ku(&f.instance, v + 878, v + 880, f.realParameters + 684, f.integerParameters + 305,
                                 f.textParameters + 44, f.integerStore + 144, &f.flag);
}

// k 151: quan0_calc QUAN0 2
void Call151(EvaluationFrame& f) {
    double* v = f.variables;
    quan0_calc(&f.instance, v + 696, v + 694, v + 697, f.realParameters + 507, f.integerStore + 82, &f.flag,
               &f.time);
}

// k 152: sigtrans0_calc SIGTRANS0 11
void Call152(EvaluationFrame& f) {
    double* v = f.variables;
    sigtrans0_calc(&f.instance, StaticCell(63), StaticCell(64), v + 445, v + 696,
                   f.integerParameters + 250);
}

// k 153: ebps03_calc EBPS03 1
void Call153(EvaluationFrame& f) {
    double* v = f.variables;
    ebps03_calc(&f.instance, v + 815, v + 817, v + 819, v + 820, v + 821, v + 822, f.derivatives + 14,
                f.realParameters + 663, f.integerStore + 112, &f.flag);
}

// k 154: ebpot1_calc EBPOT1 1
void Call154(EvaluationFrame& f) {
    double* v = f.variables;
    ebpot1_calc(&f.instance, v + 818, v + 823, v + 675, v + 824, v + 825, v + 826, v + 827, v + 828,
                f.derivatives + 15, v + 829, f.derivatives + 16, nullptr, nullptr, f.realParameters + 666,
                f.integerParameters + 273);
}

// k 155: escsdcdci06_calc_dh4 ESCSDCDCI06 1
void Call155(EvaluationFrame& f) {
    double* v = f.variables;
    v[12] = escsdcdci06_calc_dh4(&f.instance, v + 13, v + 836, v + 838, v + 839, v + 840, f.realParameters + 672,
                                 f.integerParameters + 275, f.textParameters + 38, f.integerStore + 114, &f.flag);
}

// k 156: escsdcdci06_calc_iin ESCSDCDCI06 1
void Call156(EvaluationFrame& f) {
    double* v = f.variables;
    v[837] = escsdcdci06_calc_iin(&f.instance, v + 648, v + 12, v + 836, v + 838, v + 839, v + 840,
                                  f.realParameters + 672, f.integerParameters + 275, f.textParameters + 38,
                                  f.integerStore + 114, &f.flag);
}

// k 157: escsdcdci06_calc_dh4 ESCSDCDCI06 2
void Call157(EvaluationFrame& f) {
    double* v = f.variables;
    v[36] = escsdcdci06_calc_dh4(&f.instance, v + 37, v + 843, v + 845, v + 846, v + 847, f.realParameters + 674,
                                 f.integerParameters + 280, f.textParameters + 39, f.integerStore + 119, &f.flag);
}

// k 158: escsdcdci06_calc_iin ESCSDCDCI06 2
void Call158(EvaluationFrame& f) {
    double* v = f.variables;
    v[844] = escsdcdci06_calc_iin(&f.instance, v + 592, v + 36, v + 843, v + 845, v + 846, v + 847,
                                  f.realParameters + 674, f.integerParameters + 280, f.textParameters + 39,
                                  f.integerStore + 119, &f.flag);
}

// k 159: escsdcdci06_calc_dh4 ESCSDCDCI06 3
void Call159(EvaluationFrame& f) {
    double* v = f.variables;
    v[46] = escsdcdci06_calc_dh4(&f.instance, v + 47, v + 850, v + 852, v + 853, v + 854, f.realParameters + 676,
                                 f.integerParameters + 285, f.textParameters + 40, f.integerStore + 124, &f.flag);
}

// k 160: escsdcdci06_calc_iin ESCSDCDCI06 3
void Call160(EvaluationFrame& f) {
    double* v = f.variables;
    v[851] = escsdcdci06_calc_iin(&f.instance, v + 600, v + 46, v + 850, v + 852, v + 853, v + 854,
                                  f.realParameters + 676, f.integerParameters + 285, f.textParameters + 40,
                                  f.integerStore + 124, &f.flag);
}

// k 161: escsdcdci06_calc_dh4 ESCSDCDCI06 4
void Call161(EvaluationFrame& f) {
    double* v = f.variables;
    v[56] = escsdcdci06_calc_dh4(&f.instance, v + 57, v + 857, v + 859, v + 860, v + 861, f.realParameters + 678,
                                 f.integerParameters + 290, f.textParameters + 41, f.integerStore + 129, &f.flag);
}

// k 162: escsdcdci06_calc_iin ESCSDCDCI06 4
void Call162(EvaluationFrame& f) {
    double* v = f.variables;
    v[858] = escsdcdci06_calc_iin(&f.instance, v + 608, v + 56, v + 857, v + 859, v + 860, v + 861,
                                  f.realParameters + 678, f.integerParameters + 290, f.textParameters + 41,
                                  f.integerStore + 129, &f.flag);
}

// k 163: escsdcdci06_calc_dh4 ESCSDCDCI06 5
void Call163(EvaluationFrame& f) {
    double* v = f.variables;
    v[138] = escsdcdci06_calc_dh4(&f.instance, v + 139, v + 864, v + 866, v + 867, v + 868, f.realParameters + 680,
                                  f.integerParameters + 295, f.textParameters + 42, f.integerStore + 134, &f.flag);
}

// k 164: escsdcdci06_calc_iin ESCSDCDCI06 5
void Call164(EvaluationFrame& f) {
    double* v = f.variables;
    v[865] = escsdcdci06_calc_iin(&f.instance, v + 624, v + 138, v + 864, v + 866, v + 867, v + 868,
                                  f.realParameters + 680, f.integerParameters + 295, f.textParameters + 42,
                                  f.integerStore + 134, &f.flag);
}

// k 165: escsdcdci06_calc_dh4 ESCSDCDCI06 6
void Call165(EvaluationFrame& f) {
    double* v = f.variables;
    v[66] = escsdcdci06_calc_dh4(&f.instance, v + 67, v + 871, v + 873, v + 874, v + 875, f.realParameters + 682,
                                 f.integerParameters + 300, f.textParameters + 43, f.integerStore + 139, &f.flag);
}

// k 166: escsdcdci06_calc_iin ESCSDCDCI06 6
void Call166(EvaluationFrame& f) {
    double* v = f.variables;
    v[872] = escsdcdci06_calc_iin(&f.instance, v + 616, v + 66, v + 871, v + 873, v + 874, v + 875,
                                  f.realParameters + 682, f.integerParameters + 300, f.textParameters + 43,
                                  f.integerStore + 139, &f.flag);
}

// k 167: escsdcdci06_calc_dh4 ESCSDCDCI06 7
void Call167(EvaluationFrame& f) {
    double* v = f.variables;
    v[148] = escsdcdci06_calc_dh4(&f.instance, v + 149, v + 878, v + 880, v + 881, v + 882, f.realParameters + 684,
                                  f.integerParameters + 305, f.textParameters + 44, f.integerStore + 144, &f.flag);
}

// k 168: escsdcdci06_calc_iin ESCSDCDCI06 7
void Call168(EvaluationFrame& f) {
    double* v = f.variables;
    v[879] = escsdcdci06_calc_iin(&f.instance, v + 632, v + 148, v + 878, v + 880, v + 881, v + 882,
                                  f.realParameters + 684, f.integerParameters + 305, f.textParameters + 44,
                                  f.integerStore + 144, &f.flag);
}

// k 169: escsdcdci06_calc_uin ESCSDCDCI06 8
void Call169(EvaluationFrame& f) {
    double* v = f.variables;
    v[885] = escsdcdci06_calc_uin(&f.instance, v + 79, v + 83, f.realParameters + 686, f.integerParameters + 310,
                                  f.textParameters + 45, f.integerStore + 149, &f.flag);
}

// k 170: escsdcdci06_calc_iout ESCSDCDCI06 8
void Call170(EvaluationFrame& f) {
    double* v = f.variables;
    v[888] = escsdcdci06_calc_iout(&f.instance, v + 640, v + 885, f.realParameters + 686, f.integerParameters + 310,
                                   f.textParameters + 45, f.integerStore + 149, &f.flag);
}

// k 171: escsdcdci06_calc_ku ESCSDCDCI06 8
void Call171(EvaluationFrame& f) {
    double* v = f.variables;
    v[889] = escsdcdci06_calc_ku(&f.instance, v + 885, v + 887, f.realParameters + 686, f.integerParameters + 310,
                                 f.textParameters + 45, f.integerStore + 149, &f.flag);
}

// k 172: sigrecei0_calc SIGRECEI0 10
void Call172(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(65), StaticCell(66), v + 444, v + 445,
                   f.integerParameters + 130);
}

// k 173: escsdcdci06_calc ESCSDCDCI06 1
void Call173(EvaluationFrame& f) {
    double* v = f.variables;
    escsdcdci06_calc(&f.instance, v + 648, v + 27, v + 33, v + 12, v + 1, v + 7, v + 836, v + 837, v + 838, v + 839,
                     v + 840, v + 841, v + 842, nullptr, nullptr, f.realParameters + 672, f.integerParameters + 275,
                     f.textParameters + 38, f.integerStore + 114, &f.flag);
}

// k 174: escsdcdci06_calc ESCSDCDCI06 2
void Call174(EvaluationFrame& f) {
    double* v = f.variables;
    escsdcdci06_calc(&f.instance, v + 592, v + 39, v + 43, v + 36, v + 91, v + 97, v + 843, v + 844, v + 845,
                     v + 846, v + 847, v + 848, v + 849, nullptr, nullptr, f.realParameters + 674,
                     f.integerParameters + 280, f.textParameters + 39, f.integerStore + 119, &f.flag);
}

// k 175: escsdcdci06_calc ESCSDCDCI06 3
void Call175(EvaluationFrame& f) {
    double* v = f.variables;
    escsdcdci06_calc(&f.instance, v + 600, v + 49, v + 53, v + 46, v + 103, v + 109, v + 850, v + 851, v + 852,
                     v + 853, v + 854, v + 855, v + 856, nullptr, nullptr, f.realParameters + 676,
                     f.integerParameters + 285, f.textParameters + 40, f.integerStore + 124, &f.flag);
}

// k 176: escsdcdci06_calc ESCSDCDCI06 4
void Call176(EvaluationFrame& f) {
    double* v = f.variables;
    escsdcdci06_calc(&f.instance, v + 608, v + 59, v + 63, v + 56, v + 115, v + 121, v + 857, v + 858, v + 859,
                     v + 860, v + 861, v + 862, v + 863, nullptr, nullptr, f.realParameters + 678,
                     f.integerParameters + 290, f.textParameters + 41, f.integerStore + 129, &f.flag);
}

// k 177: escsdcdci06_calc ESCSDCDCI06 5
void Call177(EvaluationFrame& f) {
    double* v = f.variables;
    escsdcdci06_calc(&f.instance, v + 624, v + 141, v + 145, v + 138, v + 185, v + 161, v + 864, v + 865, v + 866,
                     v + 867, v + 868, v + 869, v + 870, nullptr, nullptr, f.realParameters + 680,
                     f.integerParameters + 295, f.textParameters + 42, f.integerStore + 134, &f.flag);
}

// k 178: escsdcdci06_calc ESCSDCDCI06 6
void Call178(EvaluationFrame& f) {
    double* v = f.variables;
    escsdcdci06_calc(&f.instance, v + 616, v + 69, v + 73, v + 66, v + 127, v + 155, v + 871, v + 872, v + 873,
                     v + 874, v + 875, v + 876, v + 877, nullptr, nullptr, f.realParameters + 682,
                     f.integerParameters + 300, f.textParameters + 43, f.integerStore + 139, &f.flag);
}

// k 179: escsdcdci06_calc ESCSDCDCI06 7
void Call179(EvaluationFrame& f) {
    double* v = f.variables;
    escsdcdci06_calc(&f.instance, v + 632, v + 151, v + 153, v + 148, v + 179, v + 167, v + 878, v + 879, v + 880,
                     v + 881, v + 882, v + 883, v + 884, nullptr, nullptr, f.realParameters + 684,
                     f.integerParameters + 305, f.textParameters + 44, f.integerStore + 144, &f.flag);
}

// k 180: escsdcdci06_calc_dh4 ESCSDCDCI06 8
void Call180(EvaluationFrame& f) {
    double* v = f.variables;
    v[76] = escsdcdci06_calc_dh4(&f.instance, v + 77, v + 885, v + 887, v + 888, v + 889, f.realParameters + 686,
                                 f.integerParameters + 310, f.textParameters + 45, f.integerStore + 149, &f.flag);
}

// k 181: escsdcdci06_calc_iin ESCSDCDCI06 8
void Call181(EvaluationFrame& f) {
    double* v = f.variables;
    v[886] = escsdcdci06_calc_iin(&f.instance, v + 640, v + 76, v + 885, v + 887, v + 888, v + 889,
                                  f.realParameters + 686, f.integerParameters + 310, f.textParameters + 45,
                                  f.integerStore + 149, &f.flag);
}

// k 182: escsdcdci06_calc ESCSDCDCI06 8
void Call182(EvaluationFrame& f) {
    double* v = f.variables;
    escsdcdci06_calc(&f.instance, v + 640, v + 79, v + 83, v + 76, v + 173, v + 133, v + 885, v + 886, v + 887,
                     v + 888, v + 889, v + 890, v + 891, nullptr, nullptr, f.realParameters + 686,
                     f.integerParameters + 310, f.textParameters + 45, f.integerStore + 149, &f.flag);
}

// k 183: ebct10_calc EBCT10 1
void Call183(EvaluationFrame& f) {
    double* v = f.variables;
    ebct10_calc(&f.instance, v + 19, v + 193, v + 541, f.realParameters + 303, f.integerParameters + 167,
                f.realStore + 50);
}

// k 184: zoh00_calc ZOH00 1
void Call184(EvaluationFrame& f) {
    double* v = f.variables;
    zoh00_calc(&f.instance, v + 534, v + 539, v + 543, f.realParameters + 310, &f.flag, &f.time);
}

// k 185: fxy0_calc FXY0 1
void Call185(EvaluationFrame& f) {
    double* v = f.variables;
    fxy0_calc(&f.instance, v + 546, v + 544, v + 542, f.integerParameters + 170, f.textParameters + 31,
              f.integerStore + 39);
}

// k 186: quan0_calc QUAN0 1
void Call186(EvaluationFrame& f) {
    double* v = f.variables;
    quan0_calc(&f.instance, v + 89, v + 536, v + 538, f.realParameters + 302, f.integerStore + 37, &f.flag,
               &f.time);
}

// k 187: sigtrans0_calc SIGTRANS0 1
void Call187(EvaluationFrame& f) {
    double* v = f.variables;
    sigtrans0_calc(&f.instance, StaticCell(67), StaticCell(68), v + 88, v + 89,
                   f.integerParameters + 0);
}

// k 188: sigrecei0_calc SIGRECEI0 9
void Call188(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(69), StaticCell(70), v + 443, v + 88,
                   f.integerParameters + 128);
}

// k 189: essbatca01_calc ESSBATCA01 1
void Call189(EvaluationFrame& f) {
    double* v = f.variables;
    essbatca01_calc(&f.instance, v + 9, v + 5, v + 268, v + 269, v + 892, f.derivatives + 17, v + 893,
                    f.derivatives + 18, v + 894, v + 895, nullptr, nullptr, v + 896, v + 897, nullptr, nullptr,
                    v + 898, v + 899, v + 900, v + 901, v + 902, v + 903, v + 904, v + 905, v + 906, v + 907,
                    v + 908, v + 909, v + 910, v + 911, v + 912, v + 913, v + 914, v + 915, v + 916, v + 917,
                    v + 918, v + 919, v + 920, v + 921, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, v + 922, nullptr, v + 923, v + 924, v + 925, v + 926,
                    v + 927, nullptr, nullptr, nullptr, nullptr, v + 928, v + 929, v + 930, v + 931, v + 932,
                    v + 933, v + 934, v + 935, v + 936, v + 937, v + 938, v + 939, v + 940, v + 941, v + 942,
                    v + 943, nullptr, nullptr, nullptr, nullptr, v + 944, v + 945, nullptr, nullptr, v + 946,
                    v + 947, f.derivatives + 19, v + 948, v + 949, v + 950, v + 951, v + 952, v + 953, v + 954,
                    v + 955, v + 956, v + 957, v + 958, v + 959, v + 960, v + 961, v + 962, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, f.realParameters + 688,
                    f.integerParameters + 315, f.textParameters + 46, f.integerStore + 154, &f.flag, &f.time);
}

// k 190: essbatca01_calc ESSBATCA01 2
void Call190(EvaluationFrame& f) {
    double* v = f.variables;
    essbatca01_calc(&f.instance, v + 99, v + 95, v + 300, v + 301, v + 963, f.derivatives + 20, v + 964,
                    f.derivatives + 21, v + 965, v + 966, nullptr, nullptr, v + 967, v + 968, nullptr, nullptr,
                    v + 969, v + 970, v + 971, v + 972, v + 973, v + 974, v + 975, v + 976, v + 977, v + 978,
                    v + 979, v + 980, v + 981, v + 982, v + 983, v + 984, v + 985, v + 986, v + 987, v + 988,
                    v + 989, v + 990, v + 991, v + 992, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, v + 993, nullptr, v + 994, v + 995, v + 996, v + 997,
                    v + 998, nullptr, nullptr, nullptr, nullptr, v + 999, v + 1000, v + 1001, v + 1002, v + 1003,
                    v + 1004, v + 1005, v + 1006, v + 1007, v + 1008, v + 1009, v + 1010, v + 1011, v + 1012,
                    v + 1013, v + 1014, nullptr, nullptr, nullptr, nullptr, v + 1015, v + 1016, nullptr, nullptr,
                    v + 1017, v + 1018, f.derivatives + 22, v + 1019, v + 1020, v + 1021, v + 1022, v + 1023,
                    v + 1024, v + 1025, v + 1026, v + 1027, v + 1028, v + 1029, v + 1030, v + 1031, v + 1032,
                    v + 1033, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    f.realParameters + 754, f.integerParameters + 342, f.textParameters + 84, f.integerStore + 205,
                    &f.flag, &f.time);
}

// k 191: essbatca01_calc ESSBATCA01 3
void Call191(EvaluationFrame& f) {
    double* v = f.variables;
    essbatca01_calc(&f.instance, v + 111, v + 107, v + 315, v + 316, v + 1034, f.derivatives + 23, v + 1035,
                    f.derivatives + 24, v + 1036, v + 1037, nullptr, nullptr, v + 1038, v + 1039, nullptr, nullptr,
                    v + 1040, v + 1041, v + 1042, v + 1043, v + 1044, v + 1045, v + 1046, v + 1047, v + 1048,
                    v + 1049, v + 1050, v + 1051, v + 1052, v + 1053, v + 1054, v + 1055, v + 1056, v + 1057,
                    v + 1058, v + 1059, v + 1060, v + 1061, v + 1062, v + 1063, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, v + 1064, nullptr, v + 1065, v + 1066,
                    v + 1067, v + 1068, v + 1069, nullptr, nullptr, nullptr, nullptr, v + 1070, v + 1071, v + 1072,
                    v + 1073, v + 1074, v + 1075, v + 1076, v + 1077, v + 1078, v + 1079, v + 1080, v + 1081,
                    v + 1082, v + 1083, v + 1084, v + 1085, nullptr, nullptr, nullptr, nullptr, v + 1086, v + 1087,
                    nullptr, nullptr, v + 1088, v + 1089, f.derivatives + 25, v + 1090, v + 1091, v + 1092,
                    v + 1093, v + 1094, v + 1095, v + 1096, v + 1097, v + 1098, v + 1099, v + 1100, v + 1101,
                    v + 1102, v + 1103, v + 1104, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, f.realParameters + 820, f.integerParameters + 369, f.textParameters + 122,
                    f.integerStore + 256, &f.flag, &f.time);
}

// k 192: essbatca01_calc ESSBATCA01 4
void Call192(EvaluationFrame& f) {
    double* v = f.variables;
    essbatca01_calc(&f.instance, v + 123, v + 119, v + 345, v + 346, v + 1105, f.derivatives + 26, v + 1106,
                    f.derivatives + 27, v + 1107, v + 1108, nullptr, nullptr, v + 1109, v + 1110, nullptr, nullptr,
                    v + 1111, v + 1112, v + 1113, v + 1114, v + 1115, v + 1116, v + 1117, v + 1118, v + 1119,
                    v + 1120, v + 1121, v + 1122, v + 1123, v + 1124, v + 1125, v + 1126, v + 1127, v + 1128,
                    v + 1129, v + 1130, v + 1131, v + 1132, v + 1133, v + 1134, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, v + 1135, nullptr, v + 1136, v + 1137,
                    v + 1138, v + 1139, v + 1140, nullptr, nullptr, nullptr, nullptr, v + 1141, v + 1142, v + 1143,
                    v + 1144, v + 1145, v + 1146, v + 1147, v + 1148, v + 1149, v + 1150, v + 1151, v + 1152,
                    v + 1153, v + 1154, v + 1155, v + 1156, nullptr, nullptr, nullptr, nullptr, v + 1157, v + 1158,
                    nullptr, nullptr, v + 1159, v + 1160, f.derivatives + 28, v + 1161, v + 1162, v + 1163,
                    v + 1164, v + 1165, v + 1166, v + 1167, v + 1168, v + 1169, v + 1170, v + 1171, v + 1172,
                    v + 1173, v + 1174, v + 1175, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, f.realParameters + 886, f.integerParameters + 396, f.textParameters + 160,
                    f.integerStore + 307, &f.flag, &f.time);
}

// k 193: essbatca01_calc ESSBATCA01 5
void Call193(EvaluationFrame& f) {
    double* v = f.variables;
    essbatca01_calc(&f.instance, v + 157, v + 131, v + 360, v + 361, v + 1176, f.derivatives + 29, v + 1177,
                    f.derivatives + 30, v + 1178, v + 1179, nullptr, nullptr, v + 1180, v + 1181, nullptr, nullptr,
                    v + 1182, v + 1183, v + 1184, v + 1185, v + 1186, v + 1187, v + 1188, v + 1189, v + 1190,
                    v + 1191, v + 1192, v + 1193, v + 1194, v + 1195, v + 1196, v + 1197, v + 1198, v + 1199,
                    v + 1200, v + 1201, v + 1202, v + 1203, v + 1204, v + 1205, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, v + 1206, nullptr, v + 1207, v + 1208,
                    v + 1209, v + 1210, v + 1211, nullptr, nullptr, nullptr, nullptr, v + 1212, v + 1213, v + 1214,
                    v + 1215, v + 1216, v + 1217, v + 1218, v + 1219, v + 1220, v + 1221, v + 1222, v + 1223,
                    v + 1224, v + 1225, v + 1226, v + 1227, nullptr, nullptr, nullptr, nullptr, v + 1228, v + 1229,
                    nullptr, nullptr, v + 1230, v + 1231, f.derivatives + 31, v + 1232, v + 1233, v + 1234,
                    v + 1235, v + 1236, v + 1237, v + 1238, v + 1239, v + 1240, v + 1241, v + 1242, v + 1243,
                    v + 1244, v + 1245, v + 1246, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, f.realParameters + 952, f.integerParameters + 423, f.textParameters + 198,
                    f.integerStore + 358, &f.flag, &f.time);
}

// k 194: essbatca01_calc ESSBATCA01 6
void Call194(EvaluationFrame& f) {
    double* v = f.variables;
    essbatca01_calc(&f.instance, v + 163, v + 189, v + 390, v + 391, v + 1247, f.derivatives + 32, v + 1248,
                    f.derivatives + 33, v + 1249, v + 1250, nullptr, nullptr, v + 1251, v + 1252, nullptr, nullptr,
                    v + 1253, v + 1254, v + 1255, v + 1256, v + 1257, v + 1258, v + 1259, v + 1260, v + 1261,
                    v + 1262, v + 1263, v + 1264, v + 1265, v + 1266, v + 1267, v + 1268, v + 1269, v + 1270,
                    v + 1271, v + 1272, v + 1273, v + 1274, v + 1275, v + 1276, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, v + 1277, nullptr, v + 1278, v + 1279,
                    v + 1280, v + 1281, v + 1282, nullptr, nullptr, nullptr, nullptr, v + 1283, v + 1284, v + 1285,
                    v + 1286, v + 1287, v + 1288, v + 1289, v + 1290, v + 1291, v + 1292, v + 1293, v + 1294,
                    v + 1295, v + 1296, v + 1297, v + 1298, nullptr, nullptr, nullptr, nullptr, v + 1299, v + 1300,
                    nullptr, nullptr, v + 1301, v + 1302, f.derivatives + 34, v + 1303, v + 1304, v + 1305,
                    v + 1306, v + 1307, v + 1308, v + 1309, v + 1310, v + 1311, v + 1312, v + 1313, v + 1314,
                    v + 1315, v + 1316, v + 1317, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, f.realParameters + 1018, f.integerParameters + 450, f.textParameters + 236,
                    f.integerStore + 409, &f.flag, &f.time);
}

// k 195: essbatca01_calc ESSBATCA01 7
void Call195(EvaluationFrame& f) {
    double* v = f.variables;
    essbatca01_calc(&f.instance, v + 169, v + 183, v + 405, v + 406, v + 1318, f.derivatives + 35, v + 1319,
                    f.derivatives + 36, v + 1320, v + 1321, nullptr, nullptr, v + 1322, v + 1323, nullptr, nullptr,
                    v + 1324, v + 1325, v + 1326, v + 1327, v + 1328, v + 1329, v + 1330, v + 1331, v + 1332,
                    v + 1333, v + 1334, v + 1335, v + 1336, v + 1337, v + 1338, v + 1339, v + 1340, v + 1341,
                    v + 1342, v + 1343, v + 1344, v + 1345, v + 1346, v + 1347, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, v + 1348, nullptr, v + 1349, v + 1350,
                    v + 1351, v + 1352, v + 1353, nullptr, nullptr, nullptr, nullptr, v + 1354, v + 1355, v + 1356,
                    v + 1357, v + 1358, v + 1359, v + 1360, v + 1361, v + 1362, v + 1363, v + 1364, v + 1365,
                    v + 1366, v + 1367, v + 1368, v + 1369, nullptr, nullptr, nullptr, nullptr, v + 1370, v + 1371,
                    nullptr, nullptr, v + 1372, v + 1373, f.derivatives + 37, v + 1374, v + 1375, v + 1376,
                    v + 1377, v + 1378, v + 1379, v + 1380, v + 1381, v + 1382, v + 1383, v + 1384, v + 1385,
                    v + 1386, v + 1387, v + 1388, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, f.realParameters + 1084, f.integerParameters + 477, f.textParameters + 274,
                    f.integerStore + 460, &f.flag, &f.time);
}

// k 196: essbatca01_calc ESSBATCA01 8
void Call196(EvaluationFrame& f) {
    double* v = f.variables;
    essbatca01_calc(&f.instance, v + 135, v + 177, v + 435, v + 436, v + 1389, f.derivatives + 38, v + 1390,
                    f.derivatives + 39, v + 1391, v + 1392, nullptr, nullptr, v + 1393, v + 1394, nullptr, nullptr,
                    v + 1395, v + 1396, v + 1397, v + 1398, v + 1399, v + 1400, v + 1401, v + 1402, v + 1403,
                    v + 1404, v + 1405, v + 1406, v + 1407, v + 1408, v + 1409, v + 1410, v + 1411, v + 1412,
                    v + 1413, v + 1414, v + 1415, v + 1416, v + 1417, v + 1418, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, v + 1419, nullptr, v + 1420, v + 1421,
                    v + 1422, v + 1423, v + 1424, nullptr, nullptr, nullptr, nullptr, v + 1425, v + 1426, v + 1427,
                    v + 1428, v + 1429, v + 1430, v + 1431, v + 1432, v + 1433, v + 1434, v + 1435, v + 1436,
                    v + 1437, v + 1438, v + 1439, v + 1440, nullptr, nullptr, nullptr, nullptr, v + 1441, v + 1442,
                    nullptr, nullptr, v + 1443, v + 1444, f.derivatives + 40, v + 1445, v + 1446, v + 1447,
                    v + 1448, v + 1449, v + 1450, v + 1451, v + 1452, v + 1453, v + 1454, v + 1455, v + 1456,
                    v + 1457, v + 1458, v + 1459, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, f.realParameters + 1150, f.integerParameters + 504, f.textParameters + 312,
                    f.integerStore + 511, &f.flag, &f.time);
}

// k 197: thgcv2_calc THGCV2 1
void Call197(EvaluationFrame& f) {
    double* v = f.variables;
    thgcv2_calc(&f.instance, v + 287, v + 288, v + 462, v + 464, v + 465, v + 466, v + 467, v + 468, v + 469,
                f.realParameters + 212, f.integerParameters + 153, f.textParameters + 15, f.realStore + 3,
                f.integerStore + 15);
}

// k 198: sigtrans0_calc SIGTRANS0 10
void Call198(EvaluationFrame& f) {
    double* v = f.variables;
    sigtrans0_calc(&f.instance, StaticCell(71), StaticCell(72), v + 499, v + 549,
                   f.integerParameters + 172);
}

// k 199: thgcv0_calc THGCV0 1
void Call199(EvaluationFrame& f) {
    double* v = f.variables;
    thgcv0_calc(&f.instance, v + 551, v + 550, v + 552, v + 553, v + 554, v + 555, v + 556, v + 557,
                f.realParameters + 314, f.integerParameters + 174, f.textParameters + 32, f.realStore + 53,
                f.integerStore + 40);
}

// k 200: thgcv2_calc THGCV2 2
void Call200(EvaluationFrame& f) {
    double* v = f.variables;
    thgcv2_calc(&f.instance, v + 332, v + 333, v + 470, v + 472, v + 473, v + 474, v + 475, v + 476, v + 477,
                f.realParameters + 232, f.integerParameters + 155, f.textParameters + 19, f.realStore + 7,
                f.integerStore + 20);
}

// k 201: thgcv2_calc THGCV2 3
void Call201(EvaluationFrame& f) {
    double* v = f.variables;
    thgcv2_calc(&f.instance, v + 377, v + 378, v + 478, v + 480, v + 481, v + 482, v + 483, v + 484, v + 485,
                f.realParameters + 252, f.integerParameters + 157, f.textParameters + 23, f.realStore + 11,
                f.integerStore + 25);
}

// k 202: thgcv2_calc THGCV2 4
void Call202(EvaluationFrame& f) {
    double* v = f.variables;
    thgcv2_calc(&f.instance, v + 422, v + 423, v + 486, v + 488, v + 489, v + 490, v + 491, v + 492, v + 493,
                f.realParameters + 272, f.integerParameters + 159, f.textParameters + 27, f.realStore + 15,
                f.integerStore + 30);
}

// k 203: sigrecei0_calc SIGRECEI0 18
void Call203(EvaluationFrame& f) {
    double* v = f.variables;
    sigrecei0_calc(&f.instance, StaticCell(73), StaticCell(74), v + 498, v + 499,
                   f.integerParameters + 161);
}

// k 204: thc000_calc THC000 13
void Call204(EvaluationFrame& f) {
    double* v = f.variables;
    thc000_calc(&f.instance, v + 681, f.derivatives + 13, v + 682, v + 548, v + 680, v + 551, v + 683, nullptr,
                nullptr, v + 684, nullptr, nullptr, v + 685, v + 686, f.realParameters + 492,
                f.integerParameters + 198, f.integerStore + 79, f.pointerStore + 46);
}

// k 205: thcd00_calc THCD00 1
void Call205(EvaluationFrame& f) {
    double* v = f.variables;
    thcd00_calc(&f.instance, v + 266, v + 267, v + 278, v + 280, v + 281, v + 282, f.realParameters + 25,
                f.integerParameters + 51, f.pointerStore + 2);
}

// k 206: thcd00_calc THCD00 2
void Call206(EvaluationFrame& f) {
    double* v = f.variables;
    thcd00_calc(&f.instance, v + 294, v + 293, v + 284, v + 295, v + 296, v + 297, f.realParameters + 41,
                f.integerParameters + 58, f.pointerStore + 6);
}

// k 207: thcd00_calc THCD00 3
void Call207(EvaluationFrame& f) {
    double* v = f.variables;
    thcd00_calc(&f.instance, v + 298, v + 299, v + 308, v + 310, v + 311, v + 312, f.realParameters + 57,
                f.integerParameters + 65, f.pointerStore + 10);
}

// k 208: thcd00_calc THCD00 4
void Call208(EvaluationFrame& f) {
    double* v = f.variables;
    thcd00_calc(&f.instance, v + 313, v + 314, v + 323, v + 325, v + 326, v + 327, f.realParameters + 73,
                f.integerParameters + 72, f.pointerStore + 14);
}

// k 209: thcd00_calc THCD00 5
void Call209(EvaluationFrame& f) {
    double* v = f.variables;
    thcd00_calc(&f.instance, v + 339, v + 338, v + 329, v + 340, v + 341, v + 342, f.realParameters + 89,
                f.integerParameters + 79, f.pointerStore + 18);
}

// k 210: thcd00_calc THCD00 6
void Call210(EvaluationFrame& f) {
    double* v = f.variables;
    thcd00_calc(&f.instance, v + 343, v + 344, v + 353, v + 355, v + 356, v + 357, f.realParameters + 105,
                f.integerParameters + 86, f.pointerStore + 22);
}

// k 211: thcd00_calc THCD00 7
void Call211(EvaluationFrame& f) {
    double* v = f.variables;
    thcd00_calc(&f.instance, v + 358, v + 359, v + 368, v + 370, v + 371, v + 372, f.realParameters + 121,
                f.integerParameters + 93, f.pointerStore + 26);
}

// k 212: thcd00_calc THCD00 8
void Call212(EvaluationFrame& f) {
    double* v = f.variables;
    thcd00_calc(&f.instance, v + 384, v + 383, v + 374, v + 385, v + 386, v + 387, f.realParameters + 137,
                f.integerParameters + 100, f.pointerStore + 30);
}

// k 213: thcd00_calc THCD00 9
void Call213(EvaluationFrame& f) {
    double* v = f.variables;
    thcd00_calc(&f.instance, v + 388, v + 389, v + 398, v + 400, v + 401, v + 402, f.realParameters + 153,
                f.integerParameters + 107, f.pointerStore + 34);
}

// k 214: thcd00_calc THCD00 10
void Call214(EvaluationFrame& f) {
    double* v = f.variables;
    thcd00_calc(&f.instance, v + 403, v + 404, v + 413, v + 415, v + 416, v + 417, f.realParameters + 169,
                f.integerParameters + 114, f.pointerStore + 38);
}

// k 215: thcd00_calc THCD00 11
void Call215(EvaluationFrame& f) {
    double* v = f.variables;
    thcd00_calc(&f.instance, v + 429, v + 428, v + 419, v + 430, v + 431, v + 432, f.realParameters + 185,
                f.integerParameters + 121, f.pointerStore + 42);
}

// k 216: thc000_calc THC000 12
void Call216(EvaluationFrame& f) {
    double* v = f.variables;
    thc000_calc(&f.instance, v + 434, f.derivatives + 11, v + 433, v + 435, v + 429, v + 437, v + 439, nullptr,
                nullptr, v + 440, nullptr, nullptr, v + 441, v + 442, f.realParameters + 198,
                f.integerParameters + 125, f.integerStore + 13, f.pointerStore + 44);
}

// k 217: thc000_calc THC000 1
void Call217(EvaluationFrame& f) {
    double* v = f.variables;
    thc000_calc(&f.instance, v + 267, f.derivatives + 0, v + 266, v + 268, v + 270, v + 272, v + 274, nullptr,
                nullptr, v + 275, nullptr, nullptr, v + 276, v + 277, f.realParameters + 22,
                f.integerParameters + 48, f.integerStore + 2, f.pointerStore + 0);
}

// k 218: thc000_calc THC000 2
void Call218(EvaluationFrame& f) {
    double* v = f.variables;
    thc000_calc(&f.instance, v + 284, f.derivatives + 1, v + 283, v + 285, v + 279, v + 287, v + 289, nullptr,
                nullptr, v + 290, nullptr, nullptr, v + 291, v + 292, f.realParameters + 38,
                f.integerParameters + 55, f.integerStore + 3, f.pointerStore + 4);
}

// k 219: thc000_calc THC000 3
void Call219(EvaluationFrame& f) {
    double* v = f.variables;
    thc000_calc(&f.instance, v + 299, f.derivatives + 2, v + 298, v + 300, v + 294, v + 302, v + 304, nullptr,
                nullptr, v + 305, nullptr, nullptr, v + 306, v + 307, f.realParameters + 54,
                f.integerParameters + 62, f.integerStore + 4, f.pointerStore + 8);
}

// k 220: thc000_calc THC000 4
void Call220(EvaluationFrame& f) {
    double* v = f.variables;
    thc000_calc(&f.instance, v + 314, f.derivatives + 3, v + 313, v + 315, v + 309, v + 317, v + 319, nullptr,
                nullptr, v + 320, nullptr, nullptr, v + 321, v + 322, f.realParameters + 70,
                f.integerParameters + 69, f.integerStore + 5, f.pointerStore + 12);
}

// k 221: thc000_calc THC000 5
void Call221(EvaluationFrame& f) {
    double* v = f.variables;
    thc000_calc(&f.instance, v + 329, f.derivatives + 4, v + 328, v + 330, v + 324, v + 332, v + 334, nullptr,
                nullptr, v + 335, nullptr, nullptr, v + 336, v + 337, f.realParameters + 86,
                f.integerParameters + 76, f.integerStore + 6, f.pointerStore + 16);
}

// k 222: thc000_calc THC000 6
void Call222(EvaluationFrame& f) {
    double* v = f.variables;
    thc000_calc(&f.instance, v + 344, f.derivatives + 5, v + 343, v + 345, v + 339, v + 347, v + 349, nullptr,
                nullptr, v + 350, nullptr, nullptr, v + 351, v + 352, f.realParameters + 102,
                f.integerParameters + 83, f.integerStore + 7, f.pointerStore + 20);
}

// k 223: thc000_calc THC000 7
void Call223(EvaluationFrame& f) {
    double* v = f.variables;
    thc000_calc(&f.instance, v + 359, f.derivatives + 6, v + 358, v + 360, v + 354, v + 362, v + 364, nullptr,
                nullptr, v + 365, nullptr, nullptr, v + 366, v + 367, f.realParameters + 118,
                f.integerParameters + 90, f.integerStore + 8, f.pointerStore + 24);
}

// k 224: thc000_calc THC000 8
void Call224(EvaluationFrame& f) {
    double* v = f.variables;
    thc000_calc(&f.instance, v + 374, f.derivatives + 7, v + 373, v + 375, v + 369, v + 377, v + 379, nullptr,
                nullptr, v + 380, nullptr, nullptr, v + 381, v + 382, f.realParameters + 134,
                f.integerParameters + 97, f.integerStore + 9, f.pointerStore + 28);
}

// k 225: thc000_calc THC000 9
void Call225(EvaluationFrame& f) {
    double* v = f.variables;
    thc000_calc(&f.instance, v + 389, f.derivatives + 8, v + 388, v + 390, v + 384, v + 392, v + 394, nullptr,
                nullptr, v + 395, nullptr, nullptr, v + 396, v + 397, f.realParameters + 150,
                f.integerParameters + 104, f.integerStore + 10, f.pointerStore + 32);
}

// k 226: thc000_calc THC000 10
void Call226(EvaluationFrame& f) {
    double* v = f.variables;
    thc000_calc(&f.instance, v + 404, f.derivatives + 9, v + 403, v + 405, v + 399, v + 407, v + 409, nullptr,
                nullptr, v + 410, nullptr, nullptr, v + 411, v + 412, f.realParameters + 166,
                f.integerParameters + 111, f.integerStore + 11, f.pointerStore + 36);
}

// k 227: thc000_calc THC000 11
void Call227(EvaluationFrame& f) {
    double* v = f.variables;
    thc000_calc(&f.instance, v + 419, f.derivatives + 10, v + 418, v + 420, v + 414, v + 422, v + 424, nullptr,
                nullptr, v + 425, nullptr, nullptr, v + 426, v + 427, f.realParameters + 182,
                f.integerParameters + 118, f.integerStore + 12, f.pointerStore + 40);
}

}  // namespace

const ModelStatement ModelStatements[kModelStatementCount] = {
    {kStatementCall, -1, 0, 0, 0, 0, Call001, ModelTypeName_THSD00, 1},  // 0: k 1 thsd00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call002, ModelTypeName_THSD00, 2},  // 1: k 2 thsd00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call003, ModelTypeName_THSD00, 3},  // 2: k 3 thsd00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call004, ModelTypeName_RSTAT, 1},  // 3: k 4 rstat_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call005, ModelTypeName_EBZC01, 1},  // 4: k 5 ebzc01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call006, ModelTypeName_EBZC01, 2},  // 5: k 6 ebzc01_calc
    {kStatementSum, 194, 228, 226, 0, 0, nullptr, nullptr, 0},  // 6: v[194] = v[228] + v[226]
    {kStatementSum, 196, 232, 230, 0, 0, nullptr, nullptr, 0},  // 7: v[196] = v[232] + v[230]
    {kStatementSum, 198, 236, 234, 0, 0, nullptr, nullptr, 0},  // 8: v[198] = v[236] + v[234]
    {kStatementSum, 200, 240, 238, 0, 0, nullptr, nullptr, 0},  // 9: v[200] = v[240] + v[238]
    {kStatementSum, 202, 244, 242, 0, 0, nullptr, nullptr, 0},  // 10: v[202] = v[244] + v[242]
    {kStatementSum, 204, 248, 246, 0, 0, nullptr, nullptr, 0},  // 11: v[204] = v[248] + v[246]
    {kStatementSum, 206, 252, 250, 0, 0, nullptr, nullptr, 0},  // 12: v[206] = v[252] + v[250]
    {kStatementCall, -1, 0, 0, 0, 0, Call007, ModelTypeName_SIGTRANS0, 2},  // 13: k 7 sigtrans0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call008, ModelTypeName_SIGTRANS0, 3},  // 14: k 8 sigtrans0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call009, ModelTypeName_SIGTRANS0, 4},  // 15: k 9 sigtrans0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call010, ModelTypeName_SIGTRANS0, 5},  // 16: k 10 sigtrans0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call011, ModelTypeName_SIGTRANS0, 6},  // 17: k 11 sigtrans0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call012, ModelTypeName_SIGTRANS0, 7},  // 18: k 12 sigtrans0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call013, ModelTypeName_SIGTRANS0, 8},  // 19: k 13 sigtrans0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call014, ModelTypeName_SIGTRANS0, 9},  // 20: k 14 sigtrans0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call015, ModelTypeName_SIGRAND0, 1},  // 21: k 15 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call016, ModelTypeName_SIGRAND0, 2},  // 22: k 16 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call017, ModelTypeName_SIGRAND0, 3},  // 23: k 17 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call018, ModelTypeName_UD00, 1},  // 24: k 18 ud00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call019, ModelTypeName_UD00, 2},  // 25: k 19 ud00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call020, ModelTypeName_UD00, 3},  // 26: k 20 ud00_calc
    {kStatementCopy, 566, 560, 0, 0, 0, nullptr, nullptr, 0},  // 27: v[566] = v[560]
    {kStatementCopy, 573, 560, 0, 0, 0, nullptr, nullptr, 0},  // 28: v[573] = v[560]
    {kStatementCall, -1, 0, 0, 0, 0, Call021, ModelTypeName_CONS00, 1},  // 29: k 21 cons00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call022, ModelTypeName_UD00, 4},  // 30: k 22 ud00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call023, ModelTypeName_SIGRAND0, 4},  // 31: k 23 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call024, ModelTypeName_SIGRAND0, 5},  // 32: k 24 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call025, ModelTypeName_SIGRAND0, 6},  // 33: k 25 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call026, ModelTypeName_CONS00, 2},  // 34: k 26 cons00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call027, ModelTypeName_SIGRAND0, 7},  // 35: k 27 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call028, ModelTypeName_SIGRAND0, 8},  // 36: k 28 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call029, ModelTypeName_SIGRAND0, 9},  // 37: k 29 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call030, ModelTypeName_CONS00, 3},  // 38: k 30 cons00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call031, ModelTypeName_SIGRAND0, 10},  // 39: k 31 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call032, ModelTypeName_SIGRAND0, 11},  // 40: k 32 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call033, ModelTypeName_SIGRAND0, 12},  // 41: k 33 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call034, ModelTypeName_CONS00, 4},  // 42: k 34 cons00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call035, ModelTypeName_SIGRAND0, 13},  // 43: k 35 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call036, ModelTypeName_SIGRAND0, 14},  // 44: k 36 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call037, ModelTypeName_SIGRAND0, 15},  // 45: k 37 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call038, ModelTypeName_CONS00, 5},  // 46: k 38 cons00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call039, ModelTypeName_SIGRAND0, 16},  // 47: k 39 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call040, ModelTypeName_SIGRAND0, 17},  // 48: k 40 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call041, ModelTypeName_SIGRAND0, 18},  // 49: k 41 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call042, ModelTypeName_CONS00, 6},  // 50: k 42 cons00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call043, ModelTypeName_SIGRAND0, 19},  // 51: k 43 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call044, ModelTypeName_SIGRAND0, 20},  // 52: k 44 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call045, ModelTypeName_SIGRAND0, 21},  // 53: k 45 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call046, ModelTypeName_CONS00, 7},  // 54: k 46 cons00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call047, ModelTypeName_SIGRAND0, 22},  // 55: k 47 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call048, ModelTypeName_SIGRAND0, 23},  // 56: k 48 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call049, ModelTypeName_SIGRAND0, 24},  // 57: k 49 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call050, ModelTypeName_CONS00, 8},  // 58: k 50 cons00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call051, ModelTypeName_SIGRAND0, 25},  // 59: k 51 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call052, ModelTypeName_SIGRAND0, 26},  // 60: k 52 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call053, ModelTypeName_SIGRAND0, 27},  // 61: k 53 sigrand0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call054, ModelTypeName_CONS00, 9},  // 62: k 54 cons00_calc
    {kStatementCopy, 818, 822, 0, 0, 0, nullptr, nullptr, 0},  // 63: v[818] = v[822]
    {kStatementCopy, 674, 818, 0, 0, 0, nullptr, nullptr, 0},  // 64: v[674] = v[818]
    {kStatementCopy, 830, 834, 0, 0, 0, nullptr, nullptr, 0},  // 65: v[830] = v[834]
    {kStatementCopy, 815, 834, 0, 0, 0, nullptr, nullptr, 0},  // 66: v[815] = v[834]
    {kStatementCopy, 24, 834, 0, 0, 0, nullptr, nullptr, 0},  // 67: v[24] = v[834]
    {kStatementCopy, 21, 24, 0, 0, 0, nullptr, nullptr, 0},  // 68: v[21] = v[24]
    {kStatementCopy, 23, 24, 0, 0, 0, nullptr, nullptr, 0},  // 69: v[23] = v[24]
    {kStatementCopy, 79, 21, 0, 0, 0, nullptr, nullptr, 0},  // 70: v[79] = v[21]
    {kStatementCopy, 81, 21, 0, 0, 0, nullptr, nullptr, 0},  // 71: v[81] = v[21]
    {kStatementCopy, 151, 81, 0, 0, 0, nullptr, nullptr, 0},  // 72: v[151] = v[81]
    {kStatementCopy, 142, 81, 0, 0, 0, nullptr, nullptr, 0},  // 73: v[142] = v[81]
    {kStatementCopy, 209, 23, 0, 0, 0, nullptr, nullptr, 0},  // 74: v[209] = v[23]
    {kStatementCopy, 136, 23, 0, 0, 0, nullptr, nullptr, 0},  // 75: v[136] = v[23]
    {kStatementCall, -1, 0, 0, 0, 0, Call055, ModelTypeName_SIGRECEI0, 1},  // 76: k 55 sigrecei0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call056, ModelTypeName_SIGRECEI0, 2},  // 77: k 56 sigrecei0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call057, ModelTypeName_SIGRECEI0, 3},  // 78: k 57 sigrecei0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call058, ModelTypeName_SIGRECEI0, 4},  // 79: k 58 sigrecei0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call059, ModelTypeName_SIGRECEI0, 5},  // 80: k 59 sigrecei0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call060, ModelTypeName_SIGRECEI0, 6},  // 81: k 60 sigrecei0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call061, ModelTypeName_SIGRECEI0, 7},  // 82: k 61 sigrecei0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call062, ModelTypeName_SIGRECEI0, 8},  // 83: k 62 sigrecei0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call063, ModelTypeName_SW00, 1},  // 84: k 63 sw00_calc
    {kStatementCopy, 584, 585, 0, 0, 0, nullptr, nullptr, 0},  // 85: v[584] = v[585]
    {kStatementCopy, 583, 585, 0, 0, 0, nullptr, nullptr, 0},  // 86: v[583] = v[585]
    {kStatementProduct, 563, 564, 584, 0, 0, nullptr, nullptr, 0},  // 87: v[563] = v[564] * v[584]
    {kStatementCopy, 587, 212, 0, 0, 0, nullptr, nullptr, 0},  // 88: v[587] = v[212]
    {kStatementCopy, 591, 212, 0, 0, 0, nullptr, nullptr, 0},  // 89: v[591] = v[212]
    {kStatementCopy, 595, 214, 0, 0, 0, nullptr, nullptr, 0},  // 90: v[595] = v[214]
    {kStatementCopy, 599, 214, 0, 0, 0, nullptr, nullptr, 0},  // 91: v[599] = v[214]
    {kStatementCopy, 603, 216, 0, 0, 0, nullptr, nullptr, 0},  // 92: v[603] = v[216]
    {kStatementCopy, 607, 216, 0, 0, 0, nullptr, nullptr, 0},  // 93: v[607] = v[216]
    {kStatementCopy, 611, 218, 0, 0, 0, nullptr, nullptr, 0},  // 94: v[611] = v[218]
    {kStatementCopy, 615, 218, 0, 0, 0, nullptr, nullptr, 0},  // 95: v[615] = v[218]
    {kStatementCopy, 619, 220, 0, 0, 0, nullptr, nullptr, 0},  // 96: v[619] = v[220]
    {kStatementCopy, 623, 220, 0, 0, 0, nullptr, nullptr, 0},  // 97: v[623] = v[220]
    {kStatementCopy, 627, 222, 0, 0, 0, nullptr, nullptr, 0},  // 98: v[627] = v[222]
    {kStatementCopy, 631, 222, 0, 0, 0, nullptr, nullptr, 0},  // 99: v[631] = v[222]
    {kStatementCopy, 635, 224, 0, 0, 0, nullptr, nullptr, 0},  // 100: v[635] = v[224]
    {kStatementCopy, 639, 224, 0, 0, 0, nullptr, nullptr, 0},  // 101: v[639] = v[224]
    {kStatementCopy, 643, 210, 0, 0, 0, nullptr, nullptr, 0},  // 102: v[643] = v[210]
    {kStatementCopy, 647, 210, 0, 0, 0, nullptr, nullptr, 0},  // 103: v[647] = v[210]
    {kStatementCall, -1, 0, 0, 0, 0, Call064, ModelTypeName_SW00, 10},  // 104: k 64 sw00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call065, ModelTypeName_SW00, 11},  // 105: k 65 sw00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call066, ModelTypeName_SW00, 12},  // 106: k 66 sw00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call067, ModelTypeName_SW00, 13},  // 107: k 67 sw00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call068, ModelTypeName_SW00, 14},  // 108: k 68 sw00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call069, ModelTypeName_SW00, 15},  // 109: k 69 sw00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call070, ModelTypeName_SW00, 16},  // 110: k 70 sw00_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call071, ModelTypeName_SW00, 17},  // 111: k 71 sw00_calc
    {kStatementSum, 700, 698, 701, 0, 0, nullptr, nullptr, 0},  // 112: v[700] = v[698] + v[701]
    {kStatementSum, 716, 714, 717, 0, 0, nullptr, nullptr, 0},  // 113: v[716] = v[714] + v[717]
    {kStatementSum, 732, 730, 733, 0, 0, nullptr, nullptr, 0},  // 114: v[732] = v[730] + v[733]
    {kStatementSum, 748, 746, 749, 0, 0, nullptr, nullptr, 0},  // 115: v[748] = v[746] + v[749]
    {kStatementSum, 764, 762, 765, 0, 0, nullptr, nullptr, 0},  // 116: v[764] = v[762] + v[765]
    {kStatementSum, 780, 778, 781, 0, 0, nullptr, nullptr, 0},  // 117: v[780] = v[778] + v[781]
    {kStatementSum, 796, 794, 797, 0, 0, nullptr, nullptr, 0},  // 118: v[796] = v[794] + v[797]
    {kStatementSum, 812, 810, 813, 0, 0, nullptr, nullptr, 0},  // 119: v[812] = v[810] + v[813]
    {kStatementNegate, 816, 818, 0, 0, 0, nullptr, nullptr, 0},  // 120: v[816] = -v[818]
    {kStatementCopy, 133, 136, 0, 0, 0, nullptr, nullptr, 0},  // 121: v[133] = v[136]
    {kStatementCopy, 135, 136, 0, 0, 0, nullptr, nullptr, 0},  // 122: v[135] = v[136]
    {kStatementCopy, 141, 142, 0, 0, 0, nullptr, nullptr, 0},  // 123: v[141] = v[142]
    {kStatementCopy, 70, 142, 0, 0, 0, nullptr, nullptr, 0},  // 124: v[70] = v[142]
    {kStatementProduct, 562, 563, 561, 0, 0, nullptr, nullptr, 0},  // 125: v[562] = v[563] * v[561]
    {kStatementCall, -1, 0, 0, 0, 0, Call072, ModelTypeName_RIN00, 1},  // 126: k 72 rin00_calc
    {kStatementProduct, 582, 578, 583, 0, 0, nullptr, nullptr, 0},  // 127: v[582] = v[578] * v[583]
    {kStatementCall, -1, 0, 0, 0, 0, Call073, ModelTypeName_SW00, 2},  // 128: k 73 sw00_calc
    {kStatementSum, 592, 593, 586, 0, 0, nullptr, nullptr, 0},  // 129: v[592] = v[593] + v[586]
    {kStatementCall, -1, 0, 0, 0, 0, Call074, ModelTypeName_SW00, 3},  // 130: k 74 sw00_calc
    {kStatementSum, 600, 601, 594, 0, 0, nullptr, nullptr, 0},  // 131: v[600] = v[601] + v[594]
    {kStatementCall, -1, 0, 0, 0, 0, Call075, ModelTypeName_SW00, 4},  // 132: k 75 sw00_calc
    {kStatementSum, 608, 609, 602, 0, 0, nullptr, nullptr, 0},  // 133: v[608] = v[609] + v[602]
    {kStatementCall, -1, 0, 0, 0, 0, Call076, ModelTypeName_SW00, 5},  // 134: k 76 sw00_calc
    {kStatementSum, 616, 617, 610, 0, 0, nullptr, nullptr, 0},  // 135: v[616] = v[617] + v[610]
    {kStatementCall, -1, 0, 0, 0, 0, Call077, ModelTypeName_SW00, 6},  // 136: k 77 sw00_calc
    {kStatementSum, 624, 625, 618, 0, 0, nullptr, nullptr, 0},  // 137: v[624] = v[625] + v[618]
    {kStatementCall, -1, 0, 0, 0, 0, Call078, ModelTypeName_SW00, 7},  // 138: k 78 sw00_calc
    {kStatementSum, 632, 633, 626, 0, 0, nullptr, nullptr, 0},  // 139: v[632] = v[633] + v[626]
    {kStatementCall, -1, 0, 0, 0, 0, Call079, ModelTypeName_SW00, 8},  // 140: k 79 sw00_calc
    {kStatementSum, 640, 641, 634, 0, 0, nullptr, nullptr, 0},  // 141: v[640] = v[641] + v[634]
    {kStatementCall, -1, 0, 0, 0, 0, Call080, ModelTypeName_SW00, 9},  // 142: k 80 sw00_calc
    {kStatementSum, 648, 649, 642, 0, 0, nullptr, nullptr, 0},  // 143: v[648] = v[649] + v[642]
    {kStatementSum, 176, 1390, 135, 0, 0, nullptr, nullptr, 0},  // 144: v[176] = v[1390] + v[135]
    {kStatementCopy, 69, 70, 0, 0, 0, nullptr, nullptr, 0},  // 145: v[69] = v[70]
    {kStatementCopy, 60, 70, 0, 0, 0, nullptr, nullptr, 0},  // 146: v[60] = v[70]
    {kStatementCopy, 173, 176, 0, 0, 0, nullptr, nullptr, 0},  // 147: v[173] = v[176]
    {kStatementCopy, 175, 176, 0, 0, 0, nullptr, nullptr, 0},  // 148: v[175] = v[176]
    {kStatementCopy, 207, 175, 0, 0, 0, nullptr, nullptr, 0},  // 149: v[207] = v[175]
    {kStatementCopy, 170, 175, 0, 0, 0, nullptr, nullptr, 0},  // 150: v[170] = v[175]
    {kStatementCopy, 251, 207, 0, 0, 0, nullptr, nullptr, 0},  // 151: v[251] = v[207]
    {kStatementCopy, 253, 207, 0, 0, 0, nullptr, nullptr, 0},  // 152: v[253] = v[207]
    {kStatementCall, -1, 0, 0, 0, 0, Call081, ModelTypeName_SIGFXA01, 1},  // 153: k 81 sigfxa01_calc
    {kStatementProduct, 581, 582, 579, 0, 0, nullptr, nullptr, 0},  // 154: v[581] = v[582] * v[579]
    {kStatementCall, -1, 0, 0, 0, 0, Call082, ModelTypeName_GENSUM1, 1},  // 155: k 82 gensum1_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call083, ModelTypeName_EBVT01, 8},  // 156: k 83 ebvt01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call084, ModelTypeName_ZOH00, 9},  // 157: k 84 zoh00_calc
    {kStatementNegate, 819, 558, 0, 0, 0, nullptr, nullptr, 0},  // 158: v[819] = -v[558]
    {kStatementNegate, 831, 678, 0, 0, 0, nullptr, nullptr, 0},  // 159: v[831] = -v[678]
    {kStatementCopy, 676, 678, 0, 0, 0, nullptr, nullptr, 0},  // 160: v[676] = v[678]
    {kStatementCall, 887, 0, 0, 0, 0, Call085, ModelTypeName_ESCSDCDCI06, 8},  // 161: k 85 escsdcdci06_calc_uout
    {kStatementCopy, 59, 60, 0, 0, 0, nullptr, nullptr, 0},  // 162: v[59] = v[60]
    {kStatementCopy, 50, 60, 0, 0, 0, nullptr, nullptr, 0},  // 163: v[50] = v[60]
    {kStatementCopy, 167, 170, 0, 0, 0, nullptr, nullptr, 0},  // 164: v[167] = v[170]
    {kStatementCopy, 169, 170, 0, 0, 0, nullptr, nullptr, 0},  // 165: v[169] = v[170]
    {kStatementSum, 16, 676, 674, 0, 0, nullptr, nullptr, 0},  // 166: v[16] = v[676] + v[674]
    {kStatementSum, 803, 804, 802, 0, 0, nullptr, nullptr, 0},  // 167: v[803] = v[804] + v[802]
    {kStatementProduct, 807, 803, 812, 0, 0, nullptr, nullptr, 0},  // 168: v[807] = v[803] * v[812]
    {kStatementSum, 182, 1319, 169, 0, 0, nullptr, nullptr, 0},  // 169: v[182] = v[1319] + v[169]
    {kStatementCopy, 49, 50, 0, 0, 0, nullptr, nullptr, 0},  // 170: v[49] = v[50]
    {kStatementCopy, 40, 50, 0, 0, 0, nullptr, nullptr, 0},  // 171: v[40] = v[50]
    {kStatementCopy, 179, 182, 0, 0, 0, nullptr, nullptr, 0},  // 172: v[179] = v[182]
    {kStatementCopy, 181, 182, 0, 0, 0, nullptr, nullptr, 0},  // 173: v[181] = v[182]
    {kStatementCopy, 205, 181, 0, 0, 0, nullptr, nullptr, 0},  // 174: v[205] = v[181]
    {kStatementCopy, 164, 181, 0, 0, 0, nullptr, nullptr, 0},  // 175: v[164] = v[181]
    {kStatementCopy, 247, 205, 0, 0, 0, nullptr, nullptr, 0},  // 176: v[247] = v[205]
    {kStatementCopy, 249, 205, 0, 0, 0, nullptr, nullptr, 0},  // 177: v[249] = v[205]
    {kStatementCall, -1, 0, 0, 0, 0, Call086, ModelTypeName_EBVT01, 7},  // 178: k 86 ebvt01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call087, ModelTypeName_ZOH00, 8},  // 179: k 87 zoh00_calc
    {kStatementSum, 806, 807, 805, 0, 0, nullptr, nullptr, 0},  // 180: v[806] = v[807] + v[805]
    {kStatementCall, -1, 0, 0, 0, 0, Call088, ModelTypeName_QUAN0, 9},  // 181: k 88 quan0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call089, ModelTypeName_SIGTRANS0, 18},  // 182: k 89 sigtrans0_calc
    {kStatementCall, 880, 0, 0, 0, 0, Call090, ModelTypeName_ESCSDCDCI06, 7},  // 183: k 90 escsdcdci06_calc_uout
    {kStatementCopy, 39, 40, 0, 0, 0, nullptr, nullptr, 0},  // 184: v[39] = v[40]
    {kStatementCopy, 28, 40, 0, 0, 0, nullptr, nullptr, 0},  // 185: v[28] = v[40]
    {kStatementCopy, 161, 164, 0, 0, 0, nullptr, nullptr, 0},  // 186: v[161] = v[164]
    {kStatementCopy, 163, 164, 0, 0, 0, nullptr, nullptr, 0},  // 187: v[163] = v[164]
    {kStatementCall, -1, 0, 0, 0, 0, Call091, ModelTypeName_SIGRECEI0, 17},  // 188: k 91 sigrecei0_calc
    {kStatementSum, 787, 788, 786, 0, 0, nullptr, nullptr, 0},  // 189: v[787] = v[788] + v[786]
    {kStatementProduct, 791, 787, 796, 0, 0, nullptr, nullptr, 0},  // 190: v[791] = v[787] * v[796]
    {kStatementSum, 188, 1248, 163, 0, 0, nullptr, nullptr, 0},  // 191: v[188] = v[1248] + v[163]
    {kStatementCopy, 27, 28, 0, 0, 0, nullptr, nullptr, 0},  // 192: v[27] = v[28]
    {kStatementCopy, 31, 28, 0, 0, 0, nullptr, nullptr, 0},  // 193: v[31] = v[28]
    {kStatementCopy, 185, 188, 0, 0, 0, nullptr, nullptr, 0},  // 194: v[185] = v[188]
    {kStatementCopy, 187, 188, 0, 0, 0, nullptr, nullptr, 0},  // 195: v[187] = v[188]
    {kStatementCopy, 203, 187, 0, 0, 0, nullptr, nullptr, 0},  // 196: v[203] = v[187]
    {kStatementCopy, 158, 187, 0, 0, 0, nullptr, nullptr, 0},  // 197: v[158] = v[187]
    {kStatementCopy, 243, 203, 0, 0, 0, nullptr, nullptr, 0},  // 198: v[243] = v[203]
    {kStatementCopy, 245, 203, 0, 0, 0, nullptr, nullptr, 0},  // 199: v[245] = v[203]
    {kStatementCall, -1, 0, 0, 0, 0, Call092, ModelTypeName_EBVT01, 6},  // 200: k 92 ebvt01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call093, ModelTypeName_ZOH00, 7},  // 201: k 93 zoh00_calc
    {kStatementSum, 790, 791, 789, 0, 0, nullptr, nullptr, 0},  // 202: v[790] = v[791] + v[789]
    {kStatementCall, -1, 0, 0, 0, 0, Call094, ModelTypeName_QUAN0, 8},  // 203: k 94 quan0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call095, ModelTypeName_SIGTRANS0, 17},  // 204: k 95 sigtrans0_calc
    {kStatementCall, 866, 0, 0, 0, 0, Call096, ModelTypeName_ESCSDCDCI06, 5},  // 205: k 96 escsdcdci06_calc_uout
    {kStatementCopy, 155, 158, 0, 0, 0, nullptr, nullptr, 0},  // 206: v[155] = v[158]
    {kStatementCopy, 157, 158, 0, 0, 0, nullptr, nullptr, 0},  // 207: v[157] = v[158]
    {kStatementCall, -1, 0, 0, 0, 0, Call097, ModelTypeName_SIGRECEI0, 16},  // 208: k 97 sigrecei0_calc
    {kStatementSum, 771, 772, 770, 0, 0, nullptr, nullptr, 0},  // 209: v[771] = v[772] + v[770]
    {kStatementProduct, 775, 771, 780, 0, 0, nullptr, nullptr, 0},  // 210: v[775] = v[771] * v[780]
    {kStatementSum, 130, 1177, 157, 0, 0, nullptr, nullptr, 0},  // 211: v[130] = v[1177] + v[157]
    {kStatementCopy, 127, 130, 0, 0, 0, nullptr, nullptr, 0},  // 212: v[127] = v[130]
    {kStatementCopy, 129, 130, 0, 0, 0, nullptr, nullptr, 0},  // 213: v[129] = v[130]
    {kStatementCopy, 201, 129, 0, 0, 0, nullptr, nullptr, 0},  // 214: v[201] = v[129]
    {kStatementCopy, 124, 129, 0, 0, 0, nullptr, nullptr, 0},  // 215: v[124] = v[129]
    {kStatementCopy, 239, 201, 0, 0, 0, nullptr, nullptr, 0},  // 216: v[239] = v[201]
    {kStatementCopy, 241, 201, 0, 0, 0, nullptr, nullptr, 0},  // 217: v[241] = v[201]
    {kStatementCall, -1, 0, 0, 0, 0, Call098, ModelTypeName_EBVT01, 5},  // 218: k 98 ebvt01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call099, ModelTypeName_ZOH00, 6},  // 219: k 99 zoh00_calc
    {kStatementSum, 774, 775, 773, 0, 0, nullptr, nullptr, 0},  // 220: v[774] = v[775] + v[773]
    {kStatementCall, -1, 0, 0, 0, 0, Call100, ModelTypeName_QUAN0, 7},  // 221: k 100 quan0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call101, ModelTypeName_SIGTRANS0, 16},  // 222: k 101 sigtrans0_calc
    {kStatementCall, 873, 0, 0, 0, 0, Call102, ModelTypeName_ESCSDCDCI06, 6},  // 223: k 102 escsdcdci06_calc_uout
    {kStatementCopy, 121, 124, 0, 0, 0, nullptr, nullptr, 0},  // 224: v[121] = v[124]
    {kStatementCopy, 123, 124, 0, 0, 0, nullptr, nullptr, 0},  // 225: v[123] = v[124]
    {kStatementCall, -1, 0, 0, 0, 0, Call103, ModelTypeName_SIGRECEI0, 15},  // 226: k 103 sigrecei0_calc
    {kStatementSum, 755, 756, 754, 0, 0, nullptr, nullptr, 0},  // 227: v[755] = v[756] + v[754]
    {kStatementProduct, 759, 755, 764, 0, 0, nullptr, nullptr, 0},  // 228: v[759] = v[755] * v[764]
    {kStatementSum, 118, 1106, 123, 0, 0, nullptr, nullptr, 0},  // 229: v[118] = v[1106] + v[123]
    {kStatementCopy, 115, 118, 0, 0, 0, nullptr, nullptr, 0},  // 230: v[115] = v[118]
    {kStatementCopy, 117, 118, 0, 0, 0, nullptr, nullptr, 0},  // 231: v[117] = v[118]
    {kStatementCopy, 199, 117, 0, 0, 0, nullptr, nullptr, 0},  // 232: v[199] = v[117]
    {kStatementCopy, 112, 117, 0, 0, 0, nullptr, nullptr, 0},  // 233: v[112] = v[117]
    {kStatementCopy, 235, 199, 0, 0, 0, nullptr, nullptr, 0},  // 234: v[235] = v[199]
    {kStatementCopy, 237, 199, 0, 0, 0, nullptr, nullptr, 0},  // 235: v[237] = v[199]
    {kStatementCall, -1, 0, 0, 0, 0, Call104, ModelTypeName_EBVT01, 4},  // 236: k 104 ebvt01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call105, ModelTypeName_ZOH00, 5},  // 237: k 105 zoh00_calc
    {kStatementSum, 758, 759, 757, 0, 0, nullptr, nullptr, 0},  // 238: v[758] = v[759] + v[757]
    {kStatementCall, -1, 0, 0, 0, 0, Call106, ModelTypeName_QUAN0, 6},  // 239: k 106 quan0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call107, ModelTypeName_SIGTRANS0, 15},  // 240: k 107 sigtrans0_calc
    {kStatementCall, 859, 0, 0, 0, 0, Call108, ModelTypeName_ESCSDCDCI06, 4},  // 241: k 108 escsdcdci06_calc_uout
    {kStatementCopy, 109, 112, 0, 0, 0, nullptr, nullptr, 0},  // 242: v[109] = v[112]
    {kStatementCopy, 111, 112, 0, 0, 0, nullptr, nullptr, 0},  // 243: v[111] = v[112]
    {kStatementCall, -1, 0, 0, 0, 0, Call109, ModelTypeName_SIGRECEI0, 14},  // 244: k 109 sigrecei0_calc
    {kStatementSum, 739, 740, 738, 0, 0, nullptr, nullptr, 0},  // 245: v[739] = v[740] + v[738]
    {kStatementProduct, 743, 739, 748, 0, 0, nullptr, nullptr, 0},  // 246: v[743] = v[739] * v[748]
    {kStatementSum, 106, 1035, 111, 0, 0, nullptr, nullptr, 0},  // 247: v[106] = v[1035] + v[111]
    {kStatementCopy, 103, 106, 0, 0, 0, nullptr, nullptr, 0},  // 248: v[103] = v[106]
    {kStatementCopy, 105, 106, 0, 0, 0, nullptr, nullptr, 0},  // 249: v[105] = v[106]
    {kStatementCopy, 197, 105, 0, 0, 0, nullptr, nullptr, 0},  // 250: v[197] = v[105]
    {kStatementCopy, 100, 105, 0, 0, 0, nullptr, nullptr, 0},  // 251: v[100] = v[105]
    {kStatementCopy, 231, 197, 0, 0, 0, nullptr, nullptr, 0},  // 252: v[231] = v[197]
    {kStatementCopy, 233, 197, 0, 0, 0, nullptr, nullptr, 0},  // 253: v[233] = v[197]
    {kStatementCall, -1, 0, 0, 0, 0, Call110, ModelTypeName_EBVT01, 3},  // 254: k 110 ebvt01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call111, ModelTypeName_ZOH00, 4},  // 255: k 111 zoh00_calc
    {kStatementSum, 742, 743, 741, 0, 0, nullptr, nullptr, 0},  // 256: v[742] = v[743] + v[741]
    {kStatementCall, -1, 0, 0, 0, 0, Call112, ModelTypeName_QUAN0, 5},  // 257: k 112 quan0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call113, ModelTypeName_SIGTRANS0, 14},  // 258: k 113 sigtrans0_calc
    {kStatementCall, 852, 0, 0, 0, 0, Call114, ModelTypeName_ESCSDCDCI06, 3},  // 259: k 114 escsdcdci06_calc_uout
    {kStatementCopy, 97, 100, 0, 0, 0, nullptr, nullptr, 0},  // 260: v[97] = v[100]
    {kStatementCopy, 99, 100, 0, 0, 0, nullptr, nullptr, 0},  // 261: v[99] = v[100]
    {kStatementCall, -1, 0, 0, 0, 0, Call115, ModelTypeName_SIGRECEI0, 13},  // 262: k 115 sigrecei0_calc
    {kStatementSum, 723, 724, 722, 0, 0, nullptr, nullptr, 0},  // 263: v[723] = v[724] + v[722]
    {kStatementProduct, 727, 723, 732, 0, 0, nullptr, nullptr, 0},  // 264: v[727] = v[723] * v[732]
    {kStatementSum, 94, 964, 99, 0, 0, nullptr, nullptr, 0},  // 265: v[94] = v[964] + v[99]
    {kStatementCopy, 91, 94, 0, 0, 0, nullptr, nullptr, 0},  // 266: v[91] = v[94]
    {kStatementCopy, 93, 94, 0, 0, 0, nullptr, nullptr, 0},  // 267: v[93] = v[94]
    {kStatementCopy, 195, 93, 0, 0, 0, nullptr, nullptr, 0},  // 268: v[195] = v[93]
    {kStatementCopy, 10, 93, 0, 0, 0, nullptr, nullptr, 0},  // 269: v[10] = v[93]
    {kStatementCopy, 227, 195, 0, 0, 0, nullptr, nullptr, 0},  // 270: v[227] = v[195]
    {kStatementCopy, 229, 195, 0, 0, 0, nullptr, nullptr, 0},  // 271: v[229] = v[195]
    {kStatementCall, -1, 0, 0, 0, 0, Call116, ModelTypeName_EBVT01, 2},  // 272: k 116 ebvt01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call117, ModelTypeName_ZOH00, 3},  // 273: k 117 zoh00_calc
    {kStatementSum, 726, 727, 725, 0, 0, nullptr, nullptr, 0},  // 274: v[726] = v[727] + v[725]
    {kStatementCall, -1, 0, 0, 0, 0, Call118, ModelTypeName_QUAN0, 4},  // 275: k 118 quan0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call119, ModelTypeName_SIGTRANS0, 13},  // 276: k 119 sigtrans0_calc
    {kStatementCall, 845, 0, 0, 0, 0, Call120, ModelTypeName_ESCSDCDCI06, 2},  // 277: k 120 escsdcdci06_calc_uout
    {kStatementCopy, 7, 10, 0, 0, 0, nullptr, nullptr, 0},  // 278: v[7] = v[10]
    {kStatementCopy, 9, 10, 0, 0, 0, nullptr, nullptr, 0},  // 279: v[9] = v[10]
    {kStatementCall, -1, 0, 0, 0, 0, Call121, ModelTypeName_SIGRECEI0, 12},  // 280: k 121 sigrecei0_calc
    {kStatementSum, 707, 708, 706, 0, 0, nullptr, nullptr, 0},  // 281: v[707] = v[708] + v[706]
    {kStatementProduct, 711, 707, 716, 0, 0, nullptr, nullptr, 0},  // 282: v[711] = v[707] * v[716]
    {kStatementSum, 4, 893, 9, 0, 0, nullptr, nullptr, 0},  // 283: v[4] = v[893] + v[9]
    {kStatementCopy, 1, 4, 0, 0, 0, nullptr, nullptr, 0},  // 284: v[1] = v[4]
    {kStatementCopy, 3, 4, 0, 0, 0, nullptr, nullptr, 0},  // 285: v[3] = v[4]
    {kStatementCopy, 191, 3, 0, 0, 0, nullptr, nullptr, 0},  // 286: v[191] = v[3]
    {kStatementCopy, 193, 3, 0, 0, 0, nullptr, nullptr, 0},  // 287: v[193] = v[3]
    {kStatementCopy, 18, 193, 0, 0, 0, nullptr, nullptr, 0},  // 288: v[18] = v[193]
    {kStatementCall, -1, 0, 0, 0, 0, Call122, ModelTypeName_EBVT01, 1},  // 289: k 122 ebvt01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call123, ModelTypeName_ZOH00, 2},  // 290: k 123 zoh00_calc
    {kStatementSum, 710, 711, 709, 0, 0, nullptr, nullptr, 0},  // 291: v[710] = v[711] + v[709]
    {kStatementCall, -1, 0, 0, 0, 0, Call124, ModelTypeName_QUAN0, 3},  // 292: k 124 quan0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call125, ModelTypeName_SIGTRANS0, 12},  // 293: k 125 sigtrans0_calc
    {kStatementCall, 838, 0, 0, 0, 0, Call126, ModelTypeName_ESCSDCDCI06, 1},  // 294: k 126 escsdcdci06_calc_uout
    {kStatementCopy, 15, 18, 0, 0, 0, nullptr, nullptr, 0},  // 295: v[15] = v[18]
    {kStatementCopy, 17, 18, 0, 0, 0, nullptr, nullptr, 0},  // 296: v[17] = v[18]
    {kStatementCopy, 33, 15, 0, 0, 0, nullptr, nullptr, 0},  // 297: v[33] = v[15]
    {kStatementCopy, 35, 15, 0, 0, 0, nullptr, nullptr, 0},  // 298: v[35] = v[15]
    {kStatementCopy, 43, 35, 0, 0, 0, nullptr, nullptr, 0},  // 299: v[43] = v[35]
    {kStatementCopy, 45, 35, 0, 0, 0, nullptr, nullptr, 0},  // 300: v[45] = v[35]
    {kStatementCopy, 53, 45, 0, 0, 0, nullptr, nullptr, 0},  // 301: v[53] = v[45]
    {kStatementCopy, 55, 45, 0, 0, 0, nullptr, nullptr, 0},  // 302: v[55] = v[45]
    {kStatementCopy, 63, 55, 0, 0, 0, nullptr, nullptr, 0},  // 303: v[63] = v[55]
    {kStatementCopy, 65, 55, 0, 0, 0, nullptr, nullptr, 0},  // 304: v[65] = v[55]
    {kStatementCopy, 73, 65, 0, 0, 0, nullptr, nullptr, 0},  // 305: v[73] = v[65]
    {kStatementCopy, 75, 65, 0, 0, 0, nullptr, nullptr, 0},  // 306: v[75] = v[65]
    {kStatementCopy, 145, 75, 0, 0, 0, nullptr, nullptr, 0},  // 307: v[145] = v[75]
    {kStatementCopy, 147, 75, 0, 0, 0, nullptr, nullptr, 0},  // 308: v[147] = v[75]
    {kStatementCopy, 153, 147, 0, 0, 0, nullptr, nullptr, 0},  // 309: v[153] = v[147]
    {kStatementCopy, 86, 147, 0, 0, 0, nullptr, nullptr, 0},  // 310: v[86] = v[147]
    {kStatementCall, -1, 0, 0, 0, 0, Call127, ModelTypeName_SIGRECEI0, 11},  // 311: k 127 sigrecei0_calc
    {kStatementCopy, 675, 17, 0, 0, 0, nullptr, nullptr, 0},  // 312: v[675] = v[17]
    {kStatementCopy, 677, 17, 0, 0, 0, nullptr, nullptr, 0},  // 313: v[677] = v[17]
    {kStatementSum, 691, 692, 690, 0, 0, nullptr, nullptr, 0},  // 314: v[691] = v[692] + v[690]
    {kStatementProduct, 695, 691, 700, 0, 0, nullptr, nullptr, 0},  // 315: v[695] = v[691] * v[700]
    {kStatementCopy, 817, 675, 0, 0, 0, nullptr, nullptr, 0},  // 316: v[817] = v[675]
    {kStatementCall, 823, 0, 0, 0, 0, Call128, ModelTypeName_EBPOT1, 1},  // 317: k 128 ebpot1_calc_output
    {kStatementCall, -1, 0, 0, 0, 0, Call129, ModelTypeName_EBAS03, 1},  // 318: k 129 ebas03_calc
    {kStatementCall, 836, 0, 0, 0, 0, Call130, ModelTypeName_ESCSDCDCI06, 1},  // 319: k 130 escsdcdci06_calc_uin
    {kStatementCall, 839, 0, 0, 0, 0, Call131, ModelTypeName_ESCSDCDCI06, 1},  // 320: k 131 escsdcdci06_calc_iout
    {kStatementCall, 840, 0, 0, 0, 0, Call132, ModelTypeName_ESCSDCDCI06, 1},  // 321: k 132 escsdcdci06_calc_ku
    {kStatementCall, 843, 0, 0, 0, 0, Call133, ModelTypeName_ESCSDCDCI06, 2},  // 322: k 133 escsdcdci06_calc_uin
    {kStatementCall, 846, 0, 0, 0, 0, Call134, ModelTypeName_ESCSDCDCI06, 2},  // 323: k 134 escsdcdci06_calc_iout
    {kStatementCall, 847, 0, 0, 0, 0, Call135, ModelTypeName_ESCSDCDCI06, 2},  // 324: k 135 escsdcdci06_calc_ku
    {kStatementCall, 850, 0, 0, 0, 0, Call136, ModelTypeName_ESCSDCDCI06, 3},  // 325: k 136 escsdcdci06_calc_uin
    {kStatementCall, 853, 0, 0, 0, 0, Call137, ModelTypeName_ESCSDCDCI06, 3},  // 326: k 137 escsdcdci06_calc_iout
    {kStatementCall, 854, 0, 0, 0, 0, Call138, ModelTypeName_ESCSDCDCI06, 3},  // 327: k 138 escsdcdci06_calc_ku
    {kStatementCall, 857, 0, 0, 0, 0, Call139, ModelTypeName_ESCSDCDCI06, 4},  // 328: k 139 escsdcdci06_calc_uin
    {kStatementCall, 860, 0, 0, 0, 0, Call140, ModelTypeName_ESCSDCDCI06, 4},  // 329: k 140 escsdcdci06_calc_iout
    {kStatementCall, 861, 0, 0, 0, 0, Call141, ModelTypeName_ESCSDCDCI06, 4},  // 330: k 141 escsdcdci06_calc_ku
    {kStatementCall, 864, 0, 0, 0, 0, Call142, ModelTypeName_ESCSDCDCI06, 5},  // 331: k 142 escsdcdci06_calc_uin
    {kStatementCall, 867, 0, 0, 0, 0, Call143, ModelTypeName_ESCSDCDCI06, 5},  // 332: k 143 escsdcdci06_calc_iout
    {kStatementCall, 868, 0, 0, 0, 0, Call144, ModelTypeName_ESCSDCDCI06, 5},  // 333: k 144 escsdcdci06_calc_ku
    {kStatementCall, 871, 0, 0, 0, 0, Call145, ModelTypeName_ESCSDCDCI06, 6},  // 334: k 145 escsdcdci06_calc_uin
    {kStatementCall, 874, 0, 0, 0, 0, Call146, ModelTypeName_ESCSDCDCI06, 6},  // 335: k 146 escsdcdci06_calc_iout
    {kStatementCall, 875, 0, 0, 0, 0, Call147, ModelTypeName_ESCSDCDCI06, 6},  // 336: k 147 escsdcdci06_calc_ku
    {kStatementCall, 878, 0, 0, 0, 0, Call148, ModelTypeName_ESCSDCDCI06, 7},  // 337: k 148 escsdcdci06_calc_uin
    {kStatementCall, 881, 0, 0, 0, 0, Call149, ModelTypeName_ESCSDCDCI06, 7},  // 338: k 149 escsdcdci06_calc_iout
    {kStatementCall, 882, 0, 0, 0, 0, Call150, ModelTypeName_ESCSDCDCI06, 7},  // 339: k 150 escsdcdci06_calc_ku
    {kStatementCopy, 83, 86, 0, 0, 0, nullptr, nullptr, 0},  // 340: v[83] = v[86]
    {kStatementCopy, 85, 86, 0, 0, 0, nullptr, nullptr, 0},  // 341: v[85] = v[86]
    {kStatementSum, 694, 695, 693, 0, 0, nullptr, nullptr, 0},  // 342: v[694] = v[695] + v[693]
    {kStatementCall, -1, 0, 0, 0, 0, Call151, ModelTypeName_QUAN0, 2},  // 343: k 151 quan0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call152, ModelTypeName_SIGTRANS0, 11},  // 344: k 152 sigtrans0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call153, ModelTypeName_EBPS03, 1},  // 345: k 153 ebps03_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call154, ModelTypeName_EBPOT1, 1},  // 346: k 154 ebpot1_calc
    {kStatementCall, 12, 0, 0, 0, 0, Call155, ModelTypeName_ESCSDCDCI06, 1},  // 347: k 155 escsdcdci06_calc_dh4
    {kStatementCopy, 0, 839, 0, 0, 0, nullptr, nullptr, 0},  // 348: v[0] = v[839]
    {kStatementNegate, 6, 839, 0, 0, 0, nullptr, nullptr, 0},  // 349: v[6] = -v[839]
    {kStatementCall, 837, 0, 0, 0, 0, Call156, ModelTypeName_ESCSDCDCI06, 1},  // 350: k 156 escsdcdci06_calc_iin
    {kStatementCall, 36, 0, 0, 0, 0, Call157, ModelTypeName_ESCSDCDCI06, 2},  // 351: k 157 escsdcdci06_calc_dh4
    {kStatementCopy, 90, 846, 0, 0, 0, nullptr, nullptr, 0},  // 352: v[90] = v[846]
    {kStatementNegate, 96, 846, 0, 0, 0, nullptr, nullptr, 0},  // 353: v[96] = -v[846]
    {kStatementCall, 844, 0, 0, 0, 0, Call158, ModelTypeName_ESCSDCDCI06, 2},  // 354: k 158 escsdcdci06_calc_iin
    {kStatementCall, 46, 0, 0, 0, 0, Call159, ModelTypeName_ESCSDCDCI06, 3},  // 355: k 159 escsdcdci06_calc_dh4
    {kStatementCopy, 102, 853, 0, 0, 0, nullptr, nullptr, 0},  // 356: v[102] = v[853]
    {kStatementNegate, 108, 853, 0, 0, 0, nullptr, nullptr, 0},  // 357: v[108] = -v[853]
    {kStatementCall, 851, 0, 0, 0, 0, Call160, ModelTypeName_ESCSDCDCI06, 3},  // 358: k 160 escsdcdci06_calc_iin
    {kStatementCall, 56, 0, 0, 0, 0, Call161, ModelTypeName_ESCSDCDCI06, 4},  // 359: k 161 escsdcdci06_calc_dh4
    {kStatementCopy, 114, 860, 0, 0, 0, nullptr, nullptr, 0},  // 360: v[114] = v[860]
    {kStatementNegate, 120, 860, 0, 0, 0, nullptr, nullptr, 0},  // 361: v[120] = -v[860]
    {kStatementCall, 858, 0, 0, 0, 0, Call162, ModelTypeName_ESCSDCDCI06, 4},  // 362: k 162 escsdcdci06_calc_iin
    {kStatementCall, 138, 0, 0, 0, 0, Call163, ModelTypeName_ESCSDCDCI06, 5},  // 363: k 163 escsdcdci06_calc_dh4
    {kStatementCopy, 184, 867, 0, 0, 0, nullptr, nullptr, 0},  // 364: v[184] = v[867]
    {kStatementNegate, 160, 867, 0, 0, 0, nullptr, nullptr, 0},  // 365: v[160] = -v[867]
    {kStatementCall, 865, 0, 0, 0, 0, Call164, ModelTypeName_ESCSDCDCI06, 5},  // 366: k 164 escsdcdci06_calc_iin
    {kStatementCall, 66, 0, 0, 0, 0, Call165, ModelTypeName_ESCSDCDCI06, 6},  // 367: k 165 escsdcdci06_calc_dh4
    {kStatementCopy, 126, 874, 0, 0, 0, nullptr, nullptr, 0},  // 368: v[126] = v[874]
    {kStatementNegate, 154, 874, 0, 0, 0, nullptr, nullptr, 0},  // 369: v[154] = -v[874]
    {kStatementCall, 872, 0, 0, 0, 0, Call166, ModelTypeName_ESCSDCDCI06, 6},  // 370: k 166 escsdcdci06_calc_iin
    {kStatementCall, 148, 0, 0, 0, 0, Call167, ModelTypeName_ESCSDCDCI06, 7},  // 371: k 167 escsdcdci06_calc_dh4
    {kStatementCopy, 178, 881, 0, 0, 0, nullptr, nullptr, 0},  // 372: v[178] = v[881]
    {kStatementNegate, 166, 881, 0, 0, 0, nullptr, nullptr, 0},  // 373: v[166] = -v[881]
    {kStatementCall, 879, 0, 0, 0, 0, Call168, ModelTypeName_ESCSDCDCI06, 7},  // 374: k 168 escsdcdci06_calc_iin
    {kStatementCall, 885, 0, 0, 0, 0, Call169, ModelTypeName_ESCSDCDCI06, 8},  // 375: k 169 escsdcdci06_calc_uin
    {kStatementCall, 888, 0, 0, 0, 0, Call170, ModelTypeName_ESCSDCDCI06, 8},  // 376: k 170 escsdcdci06_calc_iout
    {kStatementCall, 889, 0, 0, 0, 0, Call171, ModelTypeName_ESCSDCDCI06, 8},  // 377: k 171 escsdcdci06_calc_ku
    {kStatementCall, -1, 0, 0, 0, 0, Call172, ModelTypeName_SIGRECEI0, 10},  // 378: k 172 sigrecei0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call173, ModelTypeName_ESCSDCDCI06, 1},  // 379: k 173 escsdcdci06_calc
    {kStatementCopy, 26, 837, 0, 0, 0, nullptr, nullptr, 0},  // 380: v[26] = v[837]
    {kStatementNegate, 32, 837, 0, 0, 0, nullptr, nullptr, 0},  // 381: v[32] = -v[837]
    {kStatementCall, -1, 0, 0, 0, 0, Call174, ModelTypeName_ESCSDCDCI06, 2},  // 382: k 174 escsdcdci06_calc
    {kStatementCopy, 38, 844, 0, 0, 0, nullptr, nullptr, 0},  // 383: v[38] = v[844]
    {kStatementNegate, 42, 844, 0, 0, 0, nullptr, nullptr, 0},  // 384: v[42] = -v[844]
    {kStatementCall, -1, 0, 0, 0, 0, Call175, ModelTypeName_ESCSDCDCI06, 3},  // 385: k 175 escsdcdci06_calc
    {kStatementCopy, 48, 851, 0, 0, 0, nullptr, nullptr, 0},  // 386: v[48] = v[851]
    {kStatementNegate, 52, 851, 0, 0, 0, nullptr, nullptr, 0},  // 387: v[52] = -v[851]
    {kStatementCall, -1, 0, 0, 0, 0, Call176, ModelTypeName_ESCSDCDCI06, 4},  // 388: k 176 escsdcdci06_calc
    {kStatementCopy, 58, 858, 0, 0, 0, nullptr, nullptr, 0},  // 389: v[58] = v[858]
    {kStatementNegate, 62, 858, 0, 0, 0, nullptr, nullptr, 0},  // 390: v[62] = -v[858]
    {kStatementCall, -1, 0, 0, 0, 0, Call177, ModelTypeName_ESCSDCDCI06, 5},  // 391: k 177 escsdcdci06_calc
    {kStatementCopy, 140, 865, 0, 0, 0, nullptr, nullptr, 0},  // 392: v[140] = v[865]
    {kStatementNegate, 144, 865, 0, 0, 0, nullptr, nullptr, 0},  // 393: v[144] = -v[865]
    {kStatementCall, -1, 0, 0, 0, 0, Call178, ModelTypeName_ESCSDCDCI06, 6},  // 394: k 178 escsdcdci06_calc
    {kStatementCopy, 68, 872, 0, 0, 0, nullptr, nullptr, 0},  // 395: v[68] = v[872]
    {kStatementNegate, 72, 872, 0, 0, 0, nullptr, nullptr, 0},  // 396: v[72] = -v[872]
    {kStatementCall, -1, 0, 0, 0, 0, Call179, ModelTypeName_ESCSDCDCI06, 7},  // 397: k 179 escsdcdci06_calc
    {kStatementCopy, 150, 879, 0, 0, 0, nullptr, nullptr, 0},  // 398: v[150] = v[879]
    {kStatementNegate, 152, 879, 0, 0, 0, nullptr, nullptr, 0},  // 399: v[152] = -v[879]
    {kStatementCall, 76, 0, 0, 0, 0, Call180, ModelTypeName_ESCSDCDCI06, 8},  // 400: k 180 escsdcdci06_calc_dh4
    {kStatementCopy, 172, 888, 0, 0, 0, nullptr, nullptr, 0},  // 401: v[172] = v[888]
    {kStatementNegate, 132, 888, 0, 0, 0, nullptr, nullptr, 0},  // 402: v[132] = -v[888]
    {kStatementCall, 886, 0, 0, 0, 0, Call181, ModelTypeName_ESCSDCDCI06, 8},  // 403: k 181 escsdcdci06_calc_iin
    {kStatementSum, 29, 30, 26, 0, 0, nullptr, nullptr, 0},  // 404: v[29] = v[30] + v[26]
    {kStatementSum, 41, 29, 38, 0, 0, nullptr, nullptr, 0},  // 405: v[41] = v[29] + v[38]
    {kStatementSum, 51, 41, 48, 0, 0, nullptr, nullptr, 0},  // 406: v[51] = v[41] + v[48]
    {kStatementSum, 61, 51, 58, 0, 0, nullptr, nullptr, 0},  // 407: v[61] = v[51] + v[58]
    {kStatementSum, 71, 61, 68, 0, 0, nullptr, nullptr, 0},  // 408: v[71] = v[61] + v[68]
    {kStatementSum, 143, 71, 140, 0, 0, nullptr, nullptr, 0},  // 409: v[143] = v[71] + v[140]
    {kStatementSum, 80, 143, 150, 0, 0, nullptr, nullptr, 0},  // 410: v[80] = v[143] + v[150]
    {kStatementCall, -1, 0, 0, 0, 0, Call182, ModelTypeName_ESCSDCDCI06, 8},  // 411: k 182 escsdcdci06_calc
    {kStatementCopy, 78, 886, 0, 0, 0, nullptr, nullptr, 0},  // 412: v[78] = v[886]
    {kStatementNegate, 82, 886, 0, 0, 0, nullptr, nullptr, 0},  // 413: v[82] = -v[886]
    {kStatementSum, 20, 80, 78, 0, 0, nullptr, nullptr, 0},  // 414: v[20] = v[80] + v[78]
    {kStatementSum, 87, 84, 82, 0, 0, nullptr, nullptr, 0},  // 415: v[87] = v[84] + v[82]
    {kStatementSum, 146, 87, 152, 0, 0, nullptr, nullptr, 0},  // 416: v[146] = v[87] + v[152]
    {kStatementSum, 74, 146, 144, 0, 0, nullptr, nullptr, 0},  // 417: v[74] = v[146] + v[144]
    {kStatementSum, 64, 74, 72, 0, 0, nullptr, nullptr, 0},  // 418: v[64] = v[74] + v[72]
    {kStatementSum, 54, 64, 62, 0, 0, nullptr, nullptr, 0},  // 419: v[54] = v[64] + v[62]
    {kStatementSum, 44, 54, 52, 0, 0, nullptr, nullptr, 0},  // 420: v[44] = v[54] + v[52]
    {kStatementSum, 34, 44, 42, 0, 0, nullptr, nullptr, 0},  // 421: v[34] = v[44] + v[42]
    {kStatementSum, 14, 34, 32, 0, 0, nullptr, nullptr, 0},  // 422: v[14] = v[34] + v[32]
    {kStatementSum, 19, 16, 14, 0, 0, nullptr, nullptr, 0},  // 423: v[19] = v[16] + v[14]
    {kStatementCall, -1, 0, 0, 0, 0, Call183, ModelTypeName_EBCT10, 1},  // 424: k 183 ebct10_calc
    {kStatementSignedSensor, 539, 19, 50, 303, 304, nullptr, nullptr, 0},  // 425: v[539], sensor signal
    {kStatementCopy, 192, 19, 0, 0, 0, nullptr, nullptr, 0},  // 426: v[192] = v[19]
    {kStatementCall, -1, 0, 0, 0, 0, Call184, ModelTypeName_ZOH00, 1},  // 427: k 184 zoh00_calc
    {kStatementSum, 2, 192, 190, 0, 0, nullptr, nullptr, 0},  // 428: v[2] = v[192] + v[190]
    {kStatementSum, 533, 534, 532, 0, 0, nullptr, nullptr, 0},  // 429: v[533] = v[534] + v[532]
    {kStatementCopy, 545, 533, 0, 0, 0, nullptr, nullptr, 0},  // 430: v[545] = v[533]
    {kStatementCopy, 546, 533, 0, 0, 0, nullptr, nullptr, 0},  // 431: v[546] = v[533]
    {kStatementCall, -1, 0, 0, 0, 0, Call185, ModelTypeName_FXY0, 1},  // 432: k 185 fxy0_calc
    {kStatementSum, 5, 2, 0, 0, 0, nullptr, nullptr, 0},  // 433: v[5] = v[2] + v[0]
    {kStatementProduct, 537, 545, 544, 0, 0, nullptr, nullptr, 0},  // 434: v[537] = v[545] * v[544]
    {kStatementCopy, 8, 5, 0, 0, 0, nullptr, nullptr, 0},  // 435: v[8] = v[5]
    {kStatementSum, 11, 8, 6, 0, 0, nullptr, nullptr, 0},  // 436: v[11] = v[8] + v[6]
    {kStatementSum, 92, 11, 194, 0, 0, nullptr, nullptr, 0},  // 437: v[92] = v[11] + v[194]
    {kStatementSum, 536, 537, 535, 0, 0, nullptr, nullptr, 0},  // 438: v[536] = v[537] + v[535]
    {kStatementCall, -1, 0, 0, 0, 0, Call186, ModelTypeName_QUAN0, 1},  // 439: k 186 quan0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call187, ModelTypeName_SIGTRANS0, 1},  // 440: k 187 sigtrans0_calc
    {kStatementSum, 95, 92, 90, 0, 0, nullptr, nullptr, 0},  // 441: v[95] = v[92] + v[90]
    {kStatementCall, -1, 0, 0, 0, 0, Call188, ModelTypeName_SIGRECEI0, 9},  // 442: k 188 sigrecei0_calc
    {kStatementCopy, 98, 95, 0, 0, 0, nullptr, nullptr, 0},  // 443: v[98] = v[95]
    {kStatementSum, 101, 98, 96, 0, 0, nullptr, nullptr, 0},  // 444: v[101] = v[98] + v[96]
    {kStatementSum, 104, 101, 196, 0, 0, nullptr, nullptr, 0},  // 445: v[104] = v[101] + v[196]
    {kStatementSum, 107, 104, 102, 0, 0, nullptr, nullptr, 0},  // 446: v[107] = v[104] + v[102]
    {kStatementCopy, 110, 107, 0, 0, 0, nullptr, nullptr, 0},  // 447: v[110] = v[107]
    {kStatementSum, 113, 110, 108, 0, 0, nullptr, nullptr, 0},  // 448: v[113] = v[110] + v[108]
    {kStatementSum, 116, 113, 198, 0, 0, nullptr, nullptr, 0},  // 449: v[116] = v[113] + v[198]
    {kStatementSum, 119, 116, 114, 0, 0, nullptr, nullptr, 0},  // 450: v[119] = v[116] + v[114]
    {kStatementCopy, 122, 119, 0, 0, 0, nullptr, nullptr, 0},  // 451: v[122] = v[119]
    {kStatementSum, 125, 122, 120, 0, 0, nullptr, nullptr, 0},  // 452: v[125] = v[122] + v[120]
    {kStatementSum, 128, 125, 200, 0, 0, nullptr, nullptr, 0},  // 453: v[128] = v[125] + v[200]
    {kStatementSum, 131, 128, 126, 0, 0, nullptr, nullptr, 0},  // 454: v[131] = v[128] + v[126]
    {kStatementCopy, 156, 131, 0, 0, 0, nullptr, nullptr, 0},  // 455: v[156] = v[131]
    {kStatementSum, 159, 156, 154, 0, 0, nullptr, nullptr, 0},  // 456: v[159] = v[156] + v[154]
    {kStatementSum, 186, 159, 202, 0, 0, nullptr, nullptr, 0},  // 457: v[186] = v[159] + v[202]
    {kStatementSum, 189, 186, 184, 0, 0, nullptr, nullptr, 0},  // 458: v[189] = v[186] + v[184]
    {kStatementCopy, 162, 189, 0, 0, 0, nullptr, nullptr, 0},  // 459: v[162] = v[189]
    {kStatementSum, 165, 162, 160, 0, 0, nullptr, nullptr, 0},  // 460: v[165] = v[162] + v[160]
    {kStatementSum, 180, 165, 204, 0, 0, nullptr, nullptr, 0},  // 461: v[180] = v[165] + v[204]
    {kStatementSum, 183, 180, 178, 0, 0, nullptr, nullptr, 0},  // 462: v[183] = v[180] + v[178]
    {kStatementCopy, 168, 183, 0, 0, 0, nullptr, nullptr, 0},  // 463: v[168] = v[183]
    {kStatementSum, 171, 168, 166, 0, 0, nullptr, nullptr, 0},  // 464: v[171] = v[168] + v[166]
    {kStatementSum, 174, 171, 206, 0, 0, nullptr, nullptr, 0},  // 465: v[174] = v[171] + v[206]
    {kStatementSum, 177, 174, 172, 0, 0, nullptr, nullptr, 0},  // 466: v[177] = v[174] + v[172]
    {kStatementCopy, 134, 177, 0, 0, 0, nullptr, nullptr, 0},  // 467: v[134] = v[177]
    {kStatementSum, 137, 134, 132, 0, 0, nullptr, nullptr, 0},  // 468: v[137] = v[134] + v[132]
    {kStatementSum, 22, 137, 208, 0, 0, nullptr, nullptr, 0},  // 469: v[22] = v[137] + v[208]
    {kStatementSum, 25, 22, 20, 0, 0, nullptr, nullptr, 0},  // 470: v[25] = v[22] + v[20]
    {kStatementSum3, 835, 816, 831, 25, 0, nullptr, nullptr, 0},  // 471: v[835] = (v[816] + v[831]) + v[25]
    {kStatementCopy, 269, 267, 0, 0, 0, nullptr, nullptr, 0},  // 472: v[269] = v[267]
    {kStatementCopy, 271, 267, 0, 0, 0, nullptr, nullptr, 0},  // 473: v[271] = v[267]
    {kStatementCopy, 273, 267, 0, 0, 0, nullptr, nullptr, 0},  // 474: v[273] = v[267]
    {kStatementCopy, 286, 284, 0, 0, 0, nullptr, nullptr, 0},  // 475: v[286] = v[284]
    {kStatementCopy, 278, 284, 0, 0, 0, nullptr, nullptr, 0},  // 476: v[278] = v[284]
    {kStatementCopy, 288, 284, 0, 0, 0, nullptr, nullptr, 0},  // 477: v[288] = v[284]
    {kStatementCopy, 301, 299, 0, 0, 0, nullptr, nullptr, 0},  // 478: v[301] = v[299]
    {kStatementCopy, 293, 299, 0, 0, 0, nullptr, nullptr, 0},  // 479: v[293] = v[299]
    {kStatementCopy, 303, 299, 0, 0, 0, nullptr, nullptr, 0},  // 480: v[303] = v[299]
    {kStatementCopy, 316, 314, 0, 0, 0, nullptr, nullptr, 0},  // 481: v[316] = v[314]
    {kStatementCopy, 308, 314, 0, 0, 0, nullptr, nullptr, 0},  // 482: v[308] = v[314]
    {kStatementCopy, 318, 314, 0, 0, 0, nullptr, nullptr, 0},  // 483: v[318] = v[314]
    {kStatementCopy, 331, 329, 0, 0, 0, nullptr, nullptr, 0},  // 484: v[331] = v[329]
    {kStatementCopy, 323, 329, 0, 0, 0, nullptr, nullptr, 0},  // 485: v[323] = v[329]
    {kStatementCopy, 333, 329, 0, 0, 0, nullptr, nullptr, 0},  // 486: v[333] = v[329]
    {kStatementCopy, 346, 344, 0, 0, 0, nullptr, nullptr, 0},  // 487: v[346] = v[344]
    {kStatementCopy, 338, 344, 0, 0, 0, nullptr, nullptr, 0},  // 488: v[338] = v[344]
    {kStatementCopy, 348, 344, 0, 0, 0, nullptr, nullptr, 0},  // 489: v[348] = v[344]
    {kStatementCopy, 361, 359, 0, 0, 0, nullptr, nullptr, 0},  // 490: v[361] = v[359]
    {kStatementCopy, 353, 359, 0, 0, 0, nullptr, nullptr, 0},  // 491: v[353] = v[359]
    {kStatementCopy, 363, 359, 0, 0, 0, nullptr, nullptr, 0},  // 492: v[363] = v[359]
    {kStatementCopy, 376, 374, 0, 0, 0, nullptr, nullptr, 0},  // 493: v[376] = v[374]
    {kStatementCopy, 368, 374, 0, 0, 0, nullptr, nullptr, 0},  // 494: v[368] = v[374]
    {kStatementCopy, 378, 374, 0, 0, 0, nullptr, nullptr, 0},  // 495: v[378] = v[374]
    {kStatementCopy, 391, 389, 0, 0, 0, nullptr, nullptr, 0},  // 496: v[391] = v[389]
    {kStatementCopy, 383, 389, 0, 0, 0, nullptr, nullptr, 0},  // 497: v[383] = v[389]
    {kStatementCopy, 393, 389, 0, 0, 0, nullptr, nullptr, 0},  // 498: v[393] = v[389]
    {kStatementCopy, 406, 404, 0, 0, 0, nullptr, nullptr, 0},  // 499: v[406] = v[404]
    {kStatementCopy, 398, 404, 0, 0, 0, nullptr, nullptr, 0},  // 500: v[398] = v[404]
    {kStatementCopy, 408, 404, 0, 0, 0, nullptr, nullptr, 0},  // 501: v[408] = v[404]
    {kStatementCopy, 421, 419, 0, 0, 0, nullptr, nullptr, 0},  // 502: v[421] = v[419]
    {kStatementCopy, 413, 419, 0, 0, 0, nullptr, nullptr, 0},  // 503: v[413] = v[419]
    {kStatementCopy, 423, 419, 0, 0, 0, nullptr, nullptr, 0},  // 504: v[423] = v[419]
    {kStatementCopy, 436, 434, 0, 0, 0, nullptr, nullptr, 0},  // 505: v[436] = v[434]
    {kStatementCopy, 428, 434, 0, 0, 0, nullptr, nullptr, 0},  // 506: v[428] = v[434]
    {kStatementCopy, 438, 434, 0, 0, 0, nullptr, nullptr, 0},  // 507: v[438] = v[434]
    {kStatementCopy, 496, 681, 0, 0, 0, nullptr, nullptr, 0},  // 508: v[496] = v[681]
    {kStatementCopy, 462, 681, 0, 0, 0, nullptr, nullptr, 0},  // 509: v[462] = v[681]
    {kStatementCopy, 547, 681, 0, 0, 0, nullptr, nullptr, 0},  // 510: v[547] = v[681]
    {kStatementCopy, 679, 681, 0, 0, 0, nullptr, nullptr, 0},  // 511: v[679] = v[681]
    {kStatementCopy, 550, 681, 0, 0, 0, nullptr, nullptr, 0},  // 512: v[550] = v[681]
    {kStatementCall, -1, 0, 0, 0, 0, Call189, ModelTypeName_ESSBATCA01, 1},  // 513: k 189 essbatca01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call190, ModelTypeName_ESSBATCA01, 2},  // 514: k 190 essbatca01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call191, ModelTypeName_ESSBATCA01, 3},  // 515: k 191 essbatca01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call192, ModelTypeName_ESSBATCA01, 4},  // 516: k 192 essbatca01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call193, ModelTypeName_ESSBATCA01, 5},  // 517: k 193 essbatca01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call194, ModelTypeName_ESSBATCA01, 6},  // 518: k 194 essbatca01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call195, ModelTypeName_ESSBATCA01, 7},  // 519: k 195 essbatca01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call196, ModelTypeName_ESSBATCA01, 8},  // 520: k 196 essbatca01_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call197, ModelTypeName_THGCV2, 1},  // 521: k 197 thgcv2_calc
    {kStatementNegate, 463, 287, 0, 0, 0, nullptr, nullptr, 0},  // 522: v[463] = -v[287]
    {kStatementCopy, 495, 496, 0, 0, 0, nullptr, nullptr, 0},  // 523: v[495] = v[496]
    {kStatementCopy, 470, 496, 0, 0, 0, nullptr, nullptr, 0},  // 524: v[470] = v[496]
    {kStatementCopy, 486, 495, 0, 0, 0, nullptr, nullptr, 0},  // 525: v[486] = v[495]
    {kStatementCopy, 478, 495, 0, 0, 0, nullptr, nullptr, 0},  // 526: v[478] = v[495]
    {kStatementSensor, 549, 547, 0, 312, 313, nullptr, nullptr, 0},  // 527: v[549], sensor signal
    {kStatementCall, -1, 0, 0, 0, 0, Call198, ModelTypeName_SIGTRANS0, 10},  // 528: k 198 sigtrans0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call199, ModelTypeName_THGCV0, 1},  // 529: k 199 thgcv0_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call200, ModelTypeName_THGCV2, 2},  // 530: k 200 thgcv2_calc
    {kStatementNegate, 471, 332, 0, 0, 0, nullptr, nullptr, 0},  // 531: v[471] = -v[332]
    {kStatementCall, -1, 0, 0, 0, 0, Call201, ModelTypeName_THGCV2, 3},  // 532: k 201 thgcv2_calc
    {kStatementNegate, 479, 377, 0, 0, 0, nullptr, nullptr, 0},  // 533: v[479] = -v[377]
    {kStatementCall, -1, 0, 0, 0, 0, Call202, ModelTypeName_THGCV2, 4},  // 534: k 202 thgcv2_calc
    {kStatementNegate, 487, 422, 0, 0, 0, nullptr, nullptr, 0},  // 535: v[487] = -v[422]
    {kStatementSum, 494, 479, 487, 0, 0, nullptr, nullptr, 0},  // 536: v[494] = v[479] + v[487]
    {kStatementCall, -1, 0, 0, 0, 0, Call203, ModelTypeName_SIGRECEI0, 18},  // 537: k 203 sigrecei0_calc
    {kStatementSum, 497, 471, 494, 0, 0, nullptr, nullptr, 0},  // 538: v[497] = v[471] + v[494]
    {kStatementSum, 682, 463, 497, 0, 0, nullptr, nullptr, 0},  // 539: v[682] = v[463] + v[497]
    {kStatementCall, -1, 0, 0, 0, 0, Call204, ModelTypeName_THC000, 13},  // 540: k 204 thc000_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call205, ModelTypeName_THCD00, 1},  // 541: k 205 thcd00_calc
    {kStatementNegate, 279, 266, 0, 0, 0, nullptr, nullptr, 0},  // 542: v[279] = -v[266]
    {kStatementCall, -1, 0, 0, 0, 0, Call206, ModelTypeName_THCD00, 2},  // 543: k 206 thcd00_calc
    {kStatementNegate, 283, 294, 0, 0, 0, nullptr, nullptr, 0},  // 544: v[283] = -v[294]
    {kStatementCall, -1, 0, 0, 0, 0, Call207, ModelTypeName_THCD00, 3},  // 545: k 207 thcd00_calc
    {kStatementNegate, 309, 298, 0, 0, 0, nullptr, nullptr, 0},  // 546: v[309] = -v[298]
    {kStatementCall, -1, 0, 0, 0, 0, Call208, ModelTypeName_THCD00, 4},  // 547: k 208 thcd00_calc
    {kStatementNegate, 324, 313, 0, 0, 0, nullptr, nullptr, 0},  // 548: v[324] = -v[313]
    {kStatementCall, -1, 0, 0, 0, 0, Call209, ModelTypeName_THCD00, 5},  // 549: k 209 thcd00_calc
    {kStatementNegate, 328, 339, 0, 0, 0, nullptr, nullptr, 0},  // 550: v[328] = -v[339]
    {kStatementCall, -1, 0, 0, 0, 0, Call210, ModelTypeName_THCD00, 6},  // 551: k 210 thcd00_calc
    {kStatementNegate, 354, 343, 0, 0, 0, nullptr, nullptr, 0},  // 552: v[354] = -v[343]
    {kStatementCall, -1, 0, 0, 0, 0, Call211, ModelTypeName_THCD00, 7},  // 553: k 211 thcd00_calc
    {kStatementNegate, 369, 358, 0, 0, 0, nullptr, nullptr, 0},  // 554: v[369] = -v[358]
    {kStatementCall, -1, 0, 0, 0, 0, Call212, ModelTypeName_THCD00, 8},  // 555: k 212 thcd00_calc
    {kStatementNegate, 373, 384, 0, 0, 0, nullptr, nullptr, 0},  // 556: v[373] = -v[384]
    {kStatementCall, -1, 0, 0, 0, 0, Call213, ModelTypeName_THCD00, 9},  // 557: k 213 thcd00_calc
    {kStatementNegate, 399, 388, 0, 0, 0, nullptr, nullptr, 0},  // 558: v[399] = -v[388]
    {kStatementCall, -1, 0, 0, 0, 0, Call214, ModelTypeName_THCD00, 10},  // 559: k 214 thcd00_calc
    {kStatementNegate, 414, 403, 0, 0, 0, nullptr, nullptr, 0},  // 560: v[414] = -v[403]
    {kStatementCall, -1, 0, 0, 0, 0, Call215, ModelTypeName_THCD00, 11},  // 561: k 215 thcd00_calc
    {kStatementNegate, 418, 429, 0, 0, 0, nullptr, nullptr, 0},  // 562: v[418] = -v[429]
    {kStatementCall, -1, 0, 0, 0, 0, Call216, ModelTypeName_THC000, 12},  // 563: k 216 thc000_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call217, ModelTypeName_THC000, 1},  // 564: k 217 thc000_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call218, ModelTypeName_THC000, 2},  // 565: k 218 thc000_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call219, ModelTypeName_THC000, 3},  // 566: k 219 thc000_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call220, ModelTypeName_THC000, 4},  // 567: k 220 thc000_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call221, ModelTypeName_THC000, 5},  // 568: k 221 thc000_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call222, ModelTypeName_THC000, 6},  // 569: k 222 thc000_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call223, ModelTypeName_THC000, 7},  // 570: k 223 thc000_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call224, ModelTypeName_THC000, 8},  // 571: k 224 thc000_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call225, ModelTypeName_THC000, 9},  // 572: k 225 thc000_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call226, ModelTypeName_THC000, 10},  // 573: k 226 thc000_calc
    {kStatementCall, -1, 0, 0, 0, 0, Call227, ModelTypeName_THC000, 11},  // 574: k 227 thc000_calc
};

const int16_t ModelCallStatement[kModelCallCount + 1] = {
    -1, 0, 1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
    40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55,
    56, 57, 58, 59, 60, 61, 62, 76, 77, 78, 79, 80, 81, 82, 83, 84,
    104, 105, 106, 107, 108, 109, 110, 111, 126, 128, 130, 132, 134, 136, 138, 140,
    142, 153, 155, 156, 157, 161, 178, 179, 181, 182, 183, 188, 200, 201, 203, 204,
    205, 208, 218, 219, 221, 222, 223, 226, 236, 237, 239, 240, 241, 244, 254, 255,
    257, 258, 259, 262, 272, 273, 275, 276, 277, 280, 289, 290, 292, 293, 294, 311,
    317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327, 328, 329, 330, 331, 332,
    333, 334, 335, 336, 337, 338, 339, 343, 344, 345, 346, 347, 350, 351, 354, 355,
    358, 359, 362, 363, 366, 367, 370, 371, 374, 375, 376, 377, 378, 379, 382, 385,
    388, 391, 394, 397, 400, 403, 411, 424, 427, 432, 439, 440, 442, 513, 514, 515,
    516, 517, 518, 519, 520, 521, 528, 529, 530, 532, 534, 537, 540, 541, 543, 545,
    547, 549, 551, 553, 555, 557, 559, 561, 563, 564, 565, 566, 567, 568, 569, 570,
    571, 572, 573, 574,
};
