// Generated from the battery-pack model's description by the model generator; change
// the generator, not this file.

// Initialisation of the battery-pack model's submodel instances: one call per instance in the
// evaluation's sorted order, each with its slices, static cells, fixed variables, initial
// states and constant cells; and the per-instance static cells themselves.
#include "model/api/model_symbols.h"
#include "model/generated/model_statements.h"
#include "runtime/params/model_data.h"
#include "runtime/system/global_system.h"

#include "submodels/electrical/electrical.h"
#include "submodels/signal/signal.h"
#include "submodels/storage/storage.h"
#include "submodels/thermal/thermal.h"

// {rows, columns} of each transmitter and receiver, the table function's column count,
// and the signed sum's input count and vector width.
const int ModelStaticCells[kModelStaticCellCount] = {
    1,  // 0: SIGTRANS0 2 rows
    1,  // 1: SIGTRANS0 2 columns
    1,  // 2: SIGTRANS0 3 rows
    1,  // 3: SIGTRANS0 3 columns
    1,  // 4: SIGTRANS0 4 rows
    1,  // 5: SIGTRANS0 4 columns
    1,  // 6: SIGTRANS0 5 rows
    1,  // 7: SIGTRANS0 5 columns
    1,  // 8: SIGTRANS0 6 rows
    1,  // 9: SIGTRANS0 6 columns
    1,  // 10: SIGTRANS0 7 rows
    1,  // 11: SIGTRANS0 7 columns
    1,  // 12: SIGTRANS0 8 rows
    1,  // 13: SIGTRANS0 8 columns
    1,  // 14: SIGTRANS0 9 rows
    1,  // 15: SIGTRANS0 9 columns
    1,  // 16: SIGRECEI0 1 rows
    1,  // 17: SIGRECEI0 1 columns
    1,  // 18: SIGRECEI0 2 rows
    1,  // 19: SIGRECEI0 2 columns
    1,  // 20: SIGRECEI0 3 rows
    1,  // 21: SIGRECEI0 3 columns
    1,  // 22: SIGRECEI0 4 rows
    1,  // 23: SIGRECEI0 4 columns
    1,  // 24: SIGRECEI0 5 rows
    1,  // 25: SIGRECEI0 5 columns
    1,  // 26: SIGRECEI0 6 rows
    1,  // 27: SIGRECEI0 6 columns
    1,  // 28: SIGRECEI0 7 rows
    1,  // 29: SIGRECEI0 7 columns
    1,  // 30: SIGRECEI0 8 rows
    1,  // 31: SIGRECEI0 8 columns
    1,  // 32: SIGFXA01 1
    2,  // 33: GENSUM1 1
    1,  // 34: GENSUM1 1
    1,  // 35: SIGTRANS0 18 rows
    1,  // 36: SIGTRANS0 18 columns
    1,  // 37: SIGRECEI0 17 rows
    1,  // 38: SIGRECEI0 17 columns
    1,  // 39: SIGTRANS0 17 rows
    1,  // 40: SIGTRANS0 17 columns
    1,  // 41: SIGRECEI0 16 rows
    1,  // 42: SIGRECEI0 16 columns
    1,  // 43: SIGTRANS0 16 rows
    1,  // 44: SIGTRANS0 16 columns
    1,  // 45: SIGRECEI0 15 rows
    1,  // 46: SIGRECEI0 15 columns
    1,  // 47: SIGTRANS0 15 rows
    1,  // 48: SIGTRANS0 15 columns
    1,  // 49: SIGRECEI0 14 rows
    1,  // 50: SIGRECEI0 14 columns
    1,  // 51: SIGTRANS0 14 rows
    1,  // 52: SIGTRANS0 14 columns
    1,  // 53: SIGRECEI0 13 rows
    1,  // 54: SIGRECEI0 13 columns
    1,  // 55: SIGTRANS0 13 rows
    1,  // 56: SIGTRANS0 13 columns
    1,  // 57: SIGRECEI0 12 rows
    1,  // 58: SIGRECEI0 12 columns
    1,  // 59: SIGTRANS0 12 rows
    1,  // 60: SIGTRANS0 12 columns
    1,  // 61: SIGRECEI0 11 rows
    1,  // 62: SIGRECEI0 11 columns
    1,  // 63: SIGTRANS0 11 rows
    1,  // 64: SIGTRANS0 11 columns
    1,  // 65: SIGRECEI0 10 rows
    1,  // 66: SIGRECEI0 10 columns
    1,  // 67: SIGTRANS0 1 rows
    1,  // 68: SIGTRANS0 1 columns
    1,  // 69: SIGRECEI0 9 rows
    1,  // 70: SIGRECEI0 9 columns
    1,  // 71: SIGTRANS0 10 rows
    1,  // 72: SIGTRANS0 10 columns
    1,  // 73: SIGRECEI0 18 rows
    1,  // 74: SIGRECEI0 18 columns
};

// The model has nothing to do before its submodels are initialised.
void ModelPreInitialize(GlobalSystem*, double*) {}

// Hands each submodel instance its slices of the shared arrays. It adds a literal offset to a base
// pointer taken once at the top, so the slice a call gets depends only on its own arguments, not
// on where the call sits in the list. The caller's y is only sliced here, never read. Every index
// from y+0 to y+40 goes to exactly one call, and so does every index from c+0 to c+83. system and
// its modelData must be valid before the call, since both are dereferenced at once.
void ModelInitializeSubmodels(GlobalSystem* system, double* y) {
    // Base pointers for every call below. v and c come straight from system, and the parameter and
    // store arrays come from its ModelDataBlock. Moving a slice means changing only the literal
    // offset in the one call that uses it.
    ModelDataBlock* block = system->modelData;
    double* v = system->variables;
    double* c = system->constantValues;
    double* rp = block->realParameters;
    int* ip = block->integerParameters;
    char** tp = block->textParameters;
    double* rs = block->realStore;
    int* is = block->integerStore;
    void** ps = block->pointerStore;
    // instance is passed by address to every init call and is reassigned just before each one. The
    // number a call sees therefore never depends on the call before it, even if a callee writes
    // through the pointer. Numbers count per submodel kind, so THSD00 1, RSTAT 1 and THTS1 1 all
    // use 1. The 0 set here is overwritten before its first use.
    int instance = 0;
    instance = 1;  // THSD00
    // THSD00 1 and 2 start 11 reals apart (rp+0, rp+11) and 7 ints apart (ip+34, ip+41), and take
    // tp 0 and 5 and rs 0 and 1. Instance 3 jumps to rp+201, ip+146 and is+14, but keeps the tp
    // stride of 5 (tp+10) and the rs stride of 1 (rs+2).
    thsd00_init(&instance, rp + 0, ip + 34, tp + 0, rs + 0, is + 0);
    instance = 2;  // THSD00
    thsd00_init(&instance, rp + 11, ip + 41, tp + 5, rs + 1, is + 1);
    instance = 3;  // THSD00
    thsd00_init(&instance, rp + 201, ip + 146, tp + 10, rs + 2, is + 14);
    instance = 1;  // RSTAT
    // RSTAT gets the single cell rs+19. That is the cell right after the four THGCV2 blocks near
    // the end, rs 3..6, 7..10, 11..14 and 15..18. So rs 0 to 19 are handed out with no gap between
    // THSD00, THGCV2 and RSTAT.
    rstat_init(&instance, rs + 19);
    instance = 1;  // THTS1
    // THTS1 and EBZC01 receive only a pointer into system->variables. THTS1 2 to 6 step by 10
    // (v+37, 47, 57, 67, 77), and instances 7 and 8 sit at v+139 and v+149.
    thts1_init(&instance, v + 13);
    instance = 1;  // EBZC01
    ebzc01_init(&instance, v + 30);
    instance = 2;  // THTS1
    thts1_init(&instance, v + 37);
    instance = 3;  // THTS1
    thts1_init(&instance, v + 47);
    instance = 4;  // THTS1
    thts1_init(&instance, v + 57);
    instance = 5;  // THTS1
    thts1_init(&instance, v + 67);
    instance = 6;  // THTS1
    thts1_init(&instance, v + 77);
    instance = 2;  // EBZC01
    ebzc01_init(&instance, v + 84);
    instance = 7;  // THTS1
    thts1_init(&instance, v + 139);
    instance = 8;  // THTS1
    thts1_init(&instance, v + 149);
    instance = 2;  // SIGTRANS0
    // Each SIGTRANS0 gets two static cells plus an ip slice. Instances 2 to 9 take cells 0..15 in
    // pairs and ip 18..32 in steps of 2. For example, instance 5 gets cells 6 and 7 and ip+24. The
    // table marks each pair as rows and columns, and every such pair holds 1.
    sigtrans0_init(&instance, StaticCell(0), StaticCell(1), ip + 18);
    instance = 3;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(2), StaticCell(3), ip + 20);
    instance = 4;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(4), StaticCell(5), ip + 22);
    instance = 5;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(6), StaticCell(7), ip + 24);
    instance = 6;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(8), StaticCell(9), ip + 26);
    instance = 7;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(10), StaticCell(11), ip + 28);
    instance = 8;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(12), StaticCell(13), ip + 30);
    instance = 9;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(14), StaticCell(15), ip + 32);
    instance = 1;  // THHF0
    // THHF0 offsets do not follow instance order: instance 6 is at v+270, 13 at v+272 and 1 at
    // v+285, while instance 15 is much further down at v+680. Any change to one slice has to be
    // checked against its neighbours by address, not by instance number.
    thhf0_init(&instance, v + 285);
    instance = 2;  // THHF0
    thhf0_init(&instance, v + 330);
    instance = 3;  // THHF0
    thhf0_init(&instance, v + 375);
    instance = 4;  // THHF0
    thhf0_init(&instance, v + 420);
    instance = 5;  // THHF0
    thhf0_init(&instance, v + 433);
    instance = 6;  // THHF0
    thhf0_init(&instance, v + 270);
    instance = 7;  // THHF0
    thhf0_init(&instance, v + 407);
    instance = 8;  // THHF0
    thhf0_init(&instance, v + 437);
    instance = 9;  // THHF0
    thhf0_init(&instance, v + 392);
    instance = 10;  // THHF0
    thhf0_init(&instance, v + 347);
    instance = 11;  // THHF0
    thhf0_init(&instance, v + 317);
    instance = 12;  // THHF0
    thhf0_init(&instance, v + 302);
    instance = 13;  // THHF0
    thhf0_init(&instance, v + 272);
    instance = 14;  // THHF0
    thhf0_init(&instance, v + 362);
    instance = 1;  // SIGRAND0
    // SIGRAND0 instances come in trios. Within this first trio, rp advances by 5 then 8 (292, 297,
    // 305), ip by 2 then 3 (163, 165, 168), rs by 2 then 3 (46, 48, 51) and is by 1 then 2 (35,
    // 36, 38).
    sigrand0_init(&instance, rp + 292, ip + 163, rs + 46, is + 35);
    instance = 2;  // SIGRAND0
    sigrand0_init(&instance, rp + 297, ip + 165, rs + 48, is + 36);
    instance = 3;  // SIGRAND0
    sigrand0_init(&instance, rp + 305, ip + 168, rs + 51, is + 38);
    instance = 1;  // UD00
    // UD00 slices start at rp 337, 362, 393 and 419 (gaps of 25, 31 and 26), with rs 58, 69, 82,
    // 93 and is 46, 49, 55, 58. The empty submodel and SPLT0 2 between them take no slices, so
    // they do not shift these offsets.
    ud00_init(&instance, rp + 337, ip + 186, rs + 58, is + 46);
    instance = 2;  // UD00
    ud00_init(&instance, rp + 362, ip + 188, rs + 69, is + 49);
    instance = 1;  // empty submodel
    emptysubmodel_init(&instance);
    instance = 3;  // UD00
    ud00_init(&instance, rp + 393, ip + 193, rs + 82, is + 55);
    instance = 2;  // SPLT0
    splt0_init(&instance);
    instance = 1;  // CONS00
    // CONS00 1 takes one real parameter and c+11. That is the single constant cell between SW00
    // 1's c+8..10 and SW00 2's c+12..14.
    cons00_init(&instance, rp + 418, c + 11);
    instance = 4;  // UD00
    ud00_init(&instance, rp + 419, ip + 195, rs + 93, is + 58);
    instance = 15;  // THHF0
    thhf0_init(&instance, v + 680);
    instance = 4;  // SIGRAND0
    // From here rp follows a repeating 21-real group for k = 1 to 8. EBVT01 k sits at the group
    // base, SIGRAND0 3k+1 to 3k+3 at +2, +7 and +13, QUAN0 k+1 at +12, ZOH00 k+1 at +18 and CONS00
    // k+1 at +20. For k = 1: EBVT01 1 at rp+495, SIGRAND0 4, 5, 6 at 497, 502, 508, QUAN0 2 at
    // 507, ZOH00 2 at 513, CONS00 2 at 515, and the next base is 516.
    sigrand0_init(&instance, rp + 497, ip + 202, rs + 104, is + 80);
    instance = 5;  // SIGRAND0
    sigrand0_init(&instance, rp + 502, ip + 204, rs + 106, is + 81);
    instance = 6;  // SIGRAND0
    sigrand0_init(&instance, rp + 508, ip + 206, rs + 108, is + 83);
    instance = 2;  // CONS00
    // Constant cells 60 to 83 go out in triples for k = 2 to 9: ZOH00 k, QUAN0 k and CONS00 k take
    // c+60+3(k-2), the next cell and the one after. For k = 2 that is 60, 61, 62; for k = 9 it is
    // 81, 82, 83.
    cons00_init(&instance, rp + 515, c + 62);
    instance = 7;  // SIGRAND0
    // ip within a group: EBVT01 k is at 201+7(k-1) and its three SIGRAND0 at +1, +3 and +5. For
    // group 2 that is 208, then 209, 211, 213. rs for SIGRAND0 runs in steps of 2 from 104 to 150.
    // is runs in trios at +0, +1, +3 with a stride of 4: 80, 81, 83, then 84, 85, 87.
    sigrand0_init(&instance, rp + 518, ip + 209, rs + 110, is + 84);
    instance = 8;  // SIGRAND0
    sigrand0_init(&instance, rp + 523, ip + 211, rs + 112, is + 85);
    instance = 9;  // SIGRAND0
    sigrand0_init(&instance, rp + 529, ip + 213, rs + 114, is + 87);
    instance = 3;  // CONS00
    cons00_init(&instance, rp + 536, c + 65);
    instance = 10;  // SIGRAND0
    sigrand0_init(&instance, rp + 539, ip + 216, rs + 116, is + 88);
    instance = 11;  // SIGRAND0
    sigrand0_init(&instance, rp + 544, ip + 218, rs + 118, is + 89);
    instance = 12;  // SIGRAND0
    sigrand0_init(&instance, rp + 550, ip + 220, rs + 120, is + 91);
    instance = 4;  // CONS00
    cons00_init(&instance, rp + 557, c + 68);
    instance = 13;  // SIGRAND0
    sigrand0_init(&instance, rp + 560, ip + 223, rs + 122, is + 92);
    instance = 14;  // SIGRAND0
    sigrand0_init(&instance, rp + 565, ip + 225, rs + 124, is + 93);
    instance = 15;  // SIGRAND0
    sigrand0_init(&instance, rp + 571, ip + 227, rs + 126, is + 95);
    instance = 5;  // CONS00
    cons00_init(&instance, rp + 578, c + 71);
    instance = 16;  // SIGRAND0
    sigrand0_init(&instance, rp + 581, ip + 230, rs + 128, is + 96);
    instance = 17;  // SIGRAND0
    sigrand0_init(&instance, rp + 586, ip + 232, rs + 130, is + 97);
    instance = 18;  // SIGRAND0
    sigrand0_init(&instance, rp + 592, ip + 234, rs + 132, is + 99);
    instance = 6;  // CONS00
    cons00_init(&instance, rp + 599, c + 74);
    instance = 19;  // SIGRAND0
    sigrand0_init(&instance, rp + 602, ip + 237, rs + 134, is + 100);
    instance = 20;  // SIGRAND0
    sigrand0_init(&instance, rp + 607, ip + 239, rs + 136, is + 101);
    instance = 21;  // SIGRAND0
    sigrand0_init(&instance, rp + 613, ip + 241, rs + 138, is + 103);
    instance = 7;  // CONS00
    cons00_init(&instance, rp + 620, c + 77);
    instance = 22;  // SIGRAND0
    sigrand0_init(&instance, rp + 623, ip + 244, rs + 140, is + 104);
    instance = 23;  // SIGRAND0
    sigrand0_init(&instance, rp + 628, ip + 246, rs + 142, is + 105);
    instance = 24;  // SIGRAND0
    sigrand0_init(&instance, rp + 634, ip + 248, rs + 144, is + 107);
    instance = 8;  // CONS00
    cons00_init(&instance, rp + 641, c + 80);
    instance = 25;  // SIGRAND0
    // Group 8 keeps the rp stride (EBVT01 8 at rp+642, SIGRAND0 25 at rp+644). Its ip, however,
    // jumps from the expected 250 to 264 (SIGRAND0 at 265, 267, 269). That leaves ip 250..262 to
    // SIGTRANS0 11 to 17 and ip 271 to SIGTRANS0 18.
    sigrand0_init(&instance, rp + 644, ip + 265, rs + 146, is + 108);
    instance = 26;  // SIGRAND0
    sigrand0_init(&instance, rp + 649, ip + 267, rs + 148, is + 109);
    instance = 27;  // SIGRAND0
    sigrand0_init(&instance, rp + 655, ip + 269, rs + 150, is + 111);
    instance = 9;  // CONS00
    cons00_init(&instance, rp + 662, c + 83);
    instance = 1;  // EBZV01
    ebzv01_init(&instance, v + 834);
    instance = 1;  // SIGRECEI0
    // SIGRECEI0 1 to 8 take static cells 16..31 and ip 2..16 in steps of 2. Together with
    // SIGTRANS0 1 at ip+0 further down and SIGTRANS0 2 to 9 at ip 18..32, these pairs fill ip
    // 0..33, and THSD00 1 starts at ip+34.
    sigrecei0_init(&instance, StaticCell(16), StaticCell(17), ip + 2);
    instance = 2;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(18), StaticCell(19), ip + 4);
    instance = 3;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(20), StaticCell(21), ip + 6);
    instance = 4;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(22), StaticCell(23), ip + 8);
    instance = 5;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(24), StaticCell(25), ip + 10);
    instance = 6;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(26), StaticCell(27), ip + 12);
    instance = 7;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(28), StaticCell(29), ip + 14);
    instance = 8;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(30), StaticCell(31), ip + 16);
    instance = 1;  // SW00
    // SW00 1 sits apart at rp+390, is+54 and c+8..10, three real parameters after RIN00's rp+387.
    // SW00 2 to 17 follow one rule: rp 444+3(k-2), is 61+(k-2) and constant cells starting at
    // 12+3(k-2). For example, SW00 10 gets rp+468, is+69 and c+36..38.
    sw00_init(&instance, rp + 390, is + 54, c + 8, c + 9, c + 10);
    instance = 3;  // SPLT0
    // SPLT0, MUL00, JUN3P, EB3N0x and similar calls pass only the instance number, so their
    // position affects the call sequence but no slice.
    splt0_init(&instance);
    instance = 5;  // MUL00
    mul00_init(&instance);
    instance = 4;  // SPLT0
    splt0_init(&instance);
    instance = 5;  // SPLT0
    splt0_init(&instance);
    instance = 6;  // SPLT0
    splt0_init(&instance);
    instance = 7;  // SPLT0
    splt0_init(&instance);
    instance = 8;  // SPLT0
    splt0_init(&instance);
    instance = 9;  // SPLT0
    splt0_init(&instance);
    instance = 10;  // SPLT0
    splt0_init(&instance);
    instance = 11;  // SPLT0
    splt0_init(&instance);
    instance = 10;  // SW00
    // SW00 10 to 17 are called before SW00 2 to 9. Their offsets are literals, so this order
    // changes only when each init runs, not which cells it gets.
    sw00_init(&instance, rp + 468, is + 69, c + 36, c + 37, c + 38);
    instance = 11;  // SW00
    sw00_init(&instance, rp + 471, is + 70, c + 39, c + 40, c + 41);
    instance = 12;  // SW00
    sw00_init(&instance, rp + 474, is + 71, c + 42, c + 43, c + 44);
    instance = 13;  // SW00
    sw00_init(&instance, rp + 477, is + 72, c + 45, c + 46, c + 47);
    instance = 14;  // SW00
    sw00_init(&instance, rp + 480, is + 73, c + 48, c + 49, c + 50);
    instance = 15;  // SW00
    sw00_init(&instance, rp + 483, is + 74, c + 51, c + 52, c + 53);
    instance = 16;  // SW00
    sw00_init(&instance, rp + 486, is + 75, c + 54, c + 55, c + 56);
    instance = 17;  // SW00
    sw00_init(&instance, rp + 489, is + 76, c + 57, c + 58, c + 59);
    instance = 13;  // JUN3P
    // JUN3P numbers here step by 3 (13, 16, … 34). The other JUN3P instances are spread through
    // the rest of the sequence.
    jun3p_init(&instance);
    instance = 16;  // JUN3P
    jun3p_init(&instance);
    instance = 19;  // JUN3P
    jun3p_init(&instance);
    instance = 22;  // JUN3P
    jun3p_init(&instance);
    instance = 25;  // JUN3P
    jun3p_init(&instance);
    instance = 28;  // JUN3P
    jun3p_init(&instance);
    instance = 31;  // JUN3P
    jun3p_init(&instance);
    instance = 34;  // JUN3P
    jun3p_init(&instance);
    instance = 2;  // MUL00
    mul00_init(&instance);
    instance = 1;  // RIN00
    // RIN00 gets six consecutive constant cells, c+2..7, which sit between QUAN0 1's c+1 and SW00
    // 1's c+8. It also gets y+12, between THC000 12's y+11 and THC000 13's y+13.
    rin00_init(&instance, rp + 387, ip + 190, rs + 80, is + 52, y + 12, c + 2, c + 3, c + 4, c + 5, c + 6, c + 7);
    instance = 4;  // MUL00
    mul00_init(&instance);
    instance = 2;  // SW00
    // SW00 2 to 9 alternate with JUN3P 3 to 10. Each SW00 k is followed by JUN3P k+1, and both
    // numbers climb together.
    sw00_init(&instance, rp + 444, is + 61, c + 12, c + 13, c + 14);
    instance = 3;  // JUN3P
    jun3p_init(&instance);
    instance = 3;  // SW00
    sw00_init(&instance, rp + 447, is + 62, c + 15, c + 16, c + 17);
    instance = 4;  // JUN3P
    jun3p_init(&instance);
    instance = 4;  // SW00
    sw00_init(&instance, rp + 450, is + 63, c + 18, c + 19, c + 20);
    instance = 5;  // JUN3P
    jun3p_init(&instance);
    instance = 5;  // SW00
    sw00_init(&instance, rp + 453, is + 64, c + 21, c + 22, c + 23);
    instance = 6;  // JUN3P
    jun3p_init(&instance);
    instance = 6;  // SW00
    sw00_init(&instance, rp + 456, is + 65, c + 24, c + 25, c + 26);
    instance = 7;  // JUN3P
    jun3p_init(&instance);
    instance = 7;  // SW00
    sw00_init(&instance, rp + 459, is + 66, c + 27, c + 28, c + 29);
    instance = 8;  // JUN3P
    jun3p_init(&instance);
    instance = 8;  // SW00
    sw00_init(&instance, rp + 462, is + 67, c + 30, c + 31, c + 32);
    instance = 9;  // JUN3P
    jun3p_init(&instance);
    instance = 9;  // SW00
    sw00_init(&instance, rp + 465, is + 68, c + 33, c + 34, c + 35);
    instance = 10;  // JUN3P
    jun3p_init(&instance);
    // From here down to SIGRECEI0 11, calls repeat a pattern in descending numbers. EB3N01 runs 7
    // to 1, EBVT01 8 to 1, ZOH00 and QUAN0 9 to 2, SIGTRANS0 18 to 12 and SIGRECEI0 17 to 11.
    instance = 7;  // EB3N01
    eb3n01_init(&instance);
    instance = 1;  // SIGFXA01
    // SIGFXA01 takes static cell 32, and GENSUM1 below takes cells 33 and 34. Cell 33 holds 2;
    // every other entry in the table holds 1.
    sigfxa01_init(&instance, StaticCell(32), rp + 335, ip + 176, tp + 36, is + 44);
    instance = 3;  // MUL00
    mul00_init(&instance);
    instance = 1;  // GENSUM1
    gensum1_init(&instance, StaticCell(33), StaticCell(34), ip + 197, tp + 37, is + 77);
    instance = 8;  // EBVT01
    // EBVT01 gets three variable pointers. The third follows 689+16(k-1): 689, 705, … 801. The
    // second pointer of instance k is two below the first pointer of instance k-1; for instance 2,
    // v+226 sits against instance 1's v+228. The ends of this chain are instance 1's second
    // pointer at v+190 and instance 8's first at v+208.
    ebvt01_init(&instance, rp + 642, ip + 264, v + 208, v + 250, v + 801);
    instance = 9;  // ZOH00
    zoh00_init(&instance, rp + 660, c + 81);
    instance = 1;  // SGN10
    sgn10_init(&instance);
    instance = 32;  // JUN3P
    jun3p_init(&instance);
    instance = 13;  // MUL00
    mul00_init(&instance);
    instance = 6;  // EB3N01
    eb3n01_init(&instance);
    instance = 7;  // EBVT01
    ebvt01_init(&instance, rp + 621, ip + 243, v + 252, v + 246, v + 785);
    instance = 8;  // ZOH00
    zoh00_init(&instance, rp + 639, c + 78);
    instance = 33;  // JUN3P
    jun3p_init(&instance);
    instance = 9;  // QUAN0
    // QUAN0 2 to 9 take is 82 to 110 in steps of 4. Each one falls inside the gap in a SIGRAND0
    // trio; QUAN0 2's is+82 lies between SIGRAND0 5's 81 and 6's 83.
    quan0_init(&instance, rp + 654, is + 110, c + 82);
    instance = 18;  // SIGTRANS0
    // From cell 35 on, static cell pairs alternate transmitter and receiver in call order. Cells
    // 35..36 go to SIGTRANS0 18, 37..38 to SIGRECEI0 17, and so on down to 65..66 for SIGRECEI0
    // 10. Then come 67..68 for SIGTRANS0 1, 69..70 for SIGRECEI0 9, 71..72 for SIGTRANS0 10 and
    // 73..74 for SIGRECEI0 18.
    sigtrans0_init(&instance, StaticCell(35), StaticCell(36), ip + 271);
    instance = 17;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(37), StaticCell(38), ip + 144);
    instance = 29;  // JUN3P
    jun3p_init(&instance);
    instance = 12;  // MUL00
    mul00_init(&instance);
    instance = 5;  // EB3N01
    eb3n01_init(&instance);
    instance = 6;  // EBVT01
    ebvt01_init(&instance, rp + 600, ip + 236, v + 248, v + 242, v + 769);
    instance = 7;  // ZOH00
    zoh00_init(&instance, rp + 618, c + 75);
    instance = 30;  // JUN3P
    jun3p_init(&instance);
    instance = 8;  // QUAN0
    quan0_init(&instance, rp + 633, is + 106, c + 79);
    instance = 17;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(39), StaticCell(40), ip + 262);
    instance = 16;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(41), StaticCell(42), ip + 142);
    instance = 26;  // JUN3P
    jun3p_init(&instance);
    instance = 11;  // MUL00
    mul00_init(&instance);
    instance = 4;  // EB3N01
    eb3n01_init(&instance);
    instance = 5;  // EBVT01
    ebvt01_init(&instance, rp + 579, ip + 229, v + 244, v + 238, v + 753);
    instance = 6;  // ZOH00
    zoh00_init(&instance, rp + 597, c + 72);
    instance = 27;  // JUN3P
    jun3p_init(&instance);
    instance = 7;  // QUAN0
    quan0_init(&instance, rp + 612, is + 102, c + 76);
    instance = 16;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(43), StaticCell(44), ip + 260);
    instance = 15;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(45), StaticCell(46), ip + 140);
    instance = 23;  // JUN3P
    jun3p_init(&instance);
    instance = 10;  // MUL00
    mul00_init(&instance);
    instance = 3;  // EB3N01
    eb3n01_init(&instance);
    instance = 4;  // EBVT01
    ebvt01_init(&instance, rp + 558, ip + 222, v + 240, v + 234, v + 737);
    instance = 5;  // ZOH00
    zoh00_init(&instance, rp + 576, c + 69);
    instance = 24;  // JUN3P
    jun3p_init(&instance);
    instance = 6;  // QUAN0
    quan0_init(&instance, rp + 591, is + 98, c + 73);
    instance = 15;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(47), StaticCell(48), ip + 258);
    instance = 14;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(49), StaticCell(50), ip + 138);
    instance = 20;  // JUN3P
    jun3p_init(&instance);
    instance = 9;  // MUL00
    mul00_init(&instance);
    instance = 2;  // EB3N01
    eb3n01_init(&instance);
    instance = 3;  // EBVT01
    ebvt01_init(&instance, rp + 537, ip + 215, v + 236, v + 230, v + 721);
    instance = 4;  // ZOH00
    zoh00_init(&instance, rp + 555, c + 66);
    instance = 21;  // JUN3P
    jun3p_init(&instance);
    instance = 5;  // QUAN0
    quan0_init(&instance, rp + 570, is + 94, c + 70);
    instance = 14;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(51), StaticCell(52), ip + 256);
    instance = 13;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(53), StaticCell(54), ip + 136);
    instance = 17;  // JUN3P
    jun3p_init(&instance);
    instance = 8;  // MUL00
    mul00_init(&instance);
    instance = 1;  // EB3N01
    eb3n01_init(&instance);
    instance = 2;  // EBVT01
    ebvt01_init(&instance, rp + 516, ip + 208, v + 232, v + 226, v + 705);
    instance = 3;  // ZOH00
    zoh00_init(&instance, rp + 534, c + 63);
    instance = 18;  // JUN3P
    jun3p_init(&instance);
    instance = 4;  // QUAN0
    quan0_init(&instance, rp + 549, is + 90, c + 67);
    instance = 13;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(55), StaticCell(56), ip + 254);
    instance = 12;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(57), StaticCell(58), ip + 134);
    instance = 14;  // JUN3P
    jun3p_init(&instance);
    instance = 7;  // MUL00
    mul00_init(&instance);
    instance = 1;  // EBVT01
    ebvt01_init(&instance, rp + 495, ip + 201, v + 228, v + 190, v + 689);
    instance = 2;  // ZOH00
    zoh00_init(&instance, rp + 513, c + 60);
    instance = 15;  // JUN3P
    jun3p_init(&instance);
    instance = 3;  // QUAN0
    quan0_init(&instance, rp + 528, is + 86, c + 64);
    instance = 12;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(59), StaticCell(60), ip + 252);
    instance = 11;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(61), StaticCell(62), ip + 132);
    instance = 27;  // EB3N03
    // EB3N03 instances are called out of numeric order, starting here with 27. Each number from 1
    // to 27 appears exactly once in the sequence.
    eb3n03_init(&instance);
    instance = 11;  // JUN3P
    jun3p_init(&instance);
    instance = 6;  // MUL00
    mul00_init(&instance);
    instance = 2;  // empty submodel
    emptysubmodel_init(&instance);
    instance = 1;  // EBAS03
    ebas03_init(&instance);
    instance = 12;  // JUN3P
    jun3p_init(&instance);
    instance = 2;  // QUAN0
    quan0_init(&instance, rp + 507, is + 82, c + 61);
    instance = 11;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(63), StaticCell(64), ip + 250);
    instance = 1;  // EBPS03
    // EBPS03 and EBPOT1 are the two calls between QUAN0 2 and ESCSDCDCI06 1 that take y slices
    // (y+14, and y+15 and y+16). EBPOT1's last argument is nullptr.
    ebps03_init(&instance, rp + 663, is + 112, y + 14);
    instance = 1;  // EBPOT1
    ebpot1_init(&instance, rp + 666, ip + 273, y + 15, y + 16, nullptr);
    instance = 10;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(65), StaticCell(66), ip + 130);
    instance = 1;  // ESCSDCDCI06
    // ESCSDCDCI06 k uses rp 672+2(k-1), ip 275+5(k-1), tp 38+(k-1) and is 114+5(k-1), and passes
    // nullptr as its last argument. Instance 1 starts 6 reals and 2 ints after EBPOT1's rp+666 and
    // ip+273.
    escsdcdci06_init(&instance, rp + 672, ip + 275, tp + 38, is + 114, nullptr);
    instance = 2;  // ESCSDCDCI06
    escsdcdci06_init(&instance, rp + 674, ip + 280, tp + 39, is + 119, nullptr);
    instance = 3;  // ESCSDCDCI06
    escsdcdci06_init(&instance, rp + 676, ip + 285, tp + 40, is + 124, nullptr);
    instance = 4;  // ESCSDCDCI06
    escsdcdci06_init(&instance, rp + 678, ip + 290, tp + 41, is + 129, nullptr);
    instance = 5;  // ESCSDCDCI06
    escsdcdci06_init(&instance, rp + 680, ip + 295, tp + 42, is + 134, nullptr);
    instance = 6;  // ESCSDCDCI06
    escsdcdci06_init(&instance, rp + 682, ip + 300, tp + 43, is + 139, nullptr);
    instance = 7;  // ESCSDCDCI06
    escsdcdci06_init(&instance, rp + 684, ip + 305, tp + 44, is + 144, nullptr);
    instance = 1;  // EB3N02
    // The EB3N02 calls pass only their number and run in the order 1 to 5, 7, 8, then 6, with 9 to
    // 17 later. ESCSDCDCI06 8, placed among them, still follows the same strides (rp+686, ip+310,
    // tp+45, is+149).
    eb3n02_init(&instance);
    instance = 2;  // EB3N02
    eb3n02_init(&instance);
    instance = 3;  // EB3N02
    eb3n02_init(&instance);
    instance = 4;  // EB3N02
    eb3n02_init(&instance);
    instance = 5;  // EB3N02
    eb3n02_init(&instance);
    instance = 7;  // EB3N02
    eb3n02_init(&instance);
    instance = 8;  // EB3N02
    eb3n02_init(&instance);
    instance = 8;  // ESCSDCDCI06
    escsdcdci06_init(&instance, rp + 686, ip + 310, tp + 45, is + 149, nullptr);
    instance = 6;  // EB3N02
    eb3n02_init(&instance);
    instance = 10;  // EB3N03
    eb3n03_init(&instance);
    instance = 20;  // EB3N03
    eb3n03_init(&instance);
    instance = 19;  // EB3N03
    eb3n03_init(&instance);
    instance = 9;  // EB3N03
    eb3n03_init(&instance);
    instance = 8;  // EB3N03
    eb3n03_init(&instance);
    instance = 7;  // EB3N03
    eb3n03_init(&instance);
    instance = 6;  // EB3N03
    eb3n03_init(&instance);
    instance = 5;  // EB3N03
    eb3n03_init(&instance);
    instance = 3;  // EB3N03
    eb3n03_init(&instance);
    instance = 1;  // EBCT10
    // EBCT10 takes rp+303, ip+167 and rs+50. These sit between SIGRAND0 2 (rp 297, ip 165, rs 48)
    // and SIGRAND0 3 (rp 305, ip 168, rs 51). QUAN0 1's rp+302 is the cell just before EBCT10's.
    // ZOH00 1 takes c+0 and rp+310.
    ebct10_init(&instance, rp + 303, ip + 167, rs + 50, v + 540);
    instance = 1;  // ZOH00
    zoh00_init(&instance, rp + 310, c + 0);
    instance = 9;  // EB3N02
    eb3n02_init(&instance);
    instance = 1;  // JUN3P
    jun3p_init(&instance);
    instance = 1;  // SPLT0
    splt0_init(&instance);
    instance = 1;  // FXY0
    // FXY0 takes is+39, just after SIGRAND0 3's is+38. QUAN0 1 below takes is+37, inside that
    // trio's gap.
    fxy0_init(&instance, ip + 170, tp + 31, is + 39);
    instance = 1;  // EB3N03
    eb3n03_init(&instance);
    instance = 1;  // MUL00
    mul00_init(&instance);
    instance = 2;  // EB3N03
    eb3n03_init(&instance);
    instance = 10;  // EB3N02
    eb3n02_init(&instance);
    instance = 2;  // JUN3P
    jun3p_init(&instance);
    instance = 1;  // QUAN0
    quan0_init(&instance, rp + 302, is + 37, c + 1);
    instance = 1;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(67), StaticCell(68), ip + 0);
    instance = 11;  // EB3N03
    eb3n03_init(&instance);
    instance = 9;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(69), StaticCell(70), ip + 128);
    instance = 12;  // EB3N03
    eb3n03_init(&instance);
    instance = 11;  // EB3N02
    eb3n02_init(&instance);
    instance = 13;  // EB3N03
    eb3n03_init(&instance);
    instance = 14;  // EB3N03
    eb3n03_init(&instance);
    instance = 12;  // EB3N02
    eb3n02_init(&instance);
    instance = 15;  // EB3N03
    eb3n03_init(&instance);
    instance = 16;  // EB3N03
    eb3n03_init(&instance);
    instance = 13;  // EB3N02
    eb3n02_init(&instance);
    instance = 17;  // EB3N03
    eb3n03_init(&instance);
    instance = 21;  // EB3N03
    eb3n03_init(&instance);
    instance = 14;  // EB3N02
    eb3n02_init(&instance);
    instance = 26;  // EB3N03
    eb3n03_init(&instance);
    instance = 22;  // EB3N03
    eb3n03_init(&instance);
    instance = 15;  // EB3N02
    eb3n02_init(&instance);
    instance = 25;  // EB3N03
    eb3n03_init(&instance);
    instance = 23;  // EB3N03
    eb3n03_init(&instance);
    instance = 16;  // EB3N02
    eb3n02_init(&instance);
    instance = 24;  // EB3N03
    eb3n03_init(&instance);
    instance = 18;  // EB3N03
    eb3n03_init(&instance);
    instance = 17;  // EB3N02
    eb3n02_init(&instance);
    instance = 4;  // EB3N03
    eb3n03_init(&instance);
    instance = 1;  // EB4N01
    eb4n01_init(&instance);
    instance = 1;  // ESSBATCA01
    // ESSBATCA01 k steps rp by 66, ip by 27, tp by 38, is by 51 and y by 3 (17, 18, 19 for k = 1).
    // Instance 1 picks up 2, 5, 1 and 5 past ESCSDCDCI06 8's rp, ip, tp and is. Of the 25 trailing
    // pointer arguments, only the 1st, 2nd and 21st get y slices; the rest are nullptr.
    essbatca01_init(&instance, rp + 688, ip + 315, tp + 46, is + 154, y + 17, y + 18, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, y + 19, nullptr, nullptr, nullptr, nullptr);
    instance = 2;  // ESSBATCA01
    essbatca01_init(&instance, rp + 754, ip + 342, tp + 84, is + 205, y + 20, y + 21, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, y + 22, nullptr, nullptr, nullptr, nullptr);
    instance = 3;  // ESSBATCA01
    essbatca01_init(&instance, rp + 820, ip + 369, tp + 122, is + 256, y + 23, y + 24, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, y + 25, nullptr, nullptr, nullptr, nullptr);
    instance = 4;  // ESSBATCA01
    essbatca01_init(&instance, rp + 886, ip + 396, tp + 160, is + 307, y + 26, y + 27, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, y + 28, nullptr, nullptr, nullptr, nullptr);
    instance = 5;  // ESSBATCA01
    essbatca01_init(&instance, rp + 952, ip + 423, tp + 198, is + 358, y + 29, y + 30, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, y + 31, nullptr, nullptr, nullptr, nullptr);
    instance = 6;  // ESSBATCA01
    essbatca01_init(&instance, rp + 1018, ip + 450, tp + 236, is + 409, y + 32, y + 33, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, y + 34, nullptr, nullptr, nullptr, nullptr);
    instance = 7;  // ESSBATCA01
    essbatca01_init(&instance, rp + 1084, ip + 477, tp + 274, is + 460, y + 35, y + 36, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, y + 37, nullptr, nullptr, nullptr, nullptr);
    instance = 8;  // ESSBATCA01
    essbatca01_init(&instance, rp + 1150, ip + 504, tp + 312, is + 511, y + 38, y + 39, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, y + 40, nullptr, nullptr, nullptr, nullptr);
    instance = 1;  // THGCV2
    // THGCV2 k uses rp 212+20(k-1), ip 153+2(k-1), tp 15+4(k-1), rs 3+4(k-1) and is 15+5(k-1).
    // Instance 1 starts right after THSD00 3's blocks: rp 201+11, ip 146+7, tp 10+5, is 14+1.
    thgcv2_init(&instance, rp + 212, ip + 153, tp + 15, rs + 3, is + 15);
    instance = 1;  // THTS0
    // THTS0 takes rp+312 and v+548. THGCV0 next to it takes rp+314, ip+174, tp+32, rs+53 and
    // is+40, continuing after FXY0's ip+170, tp+31 and is+39.
    thts0_init(&instance, rp + 312, v + 548);
    instance = 10;  // SIGTRANS0
    sigtrans0_init(&instance, StaticCell(71), StaticCell(72), ip + 172);
    instance = 1;  // THGCV0
    thgcv0_init(&instance, rp + 314, ip + 174, tp + 32, rs + 53, is + 40);
    instance = 2;  // THGCV2
    thgcv2_init(&instance, rp + 232, ip + 155, tp + 19, rs + 7, is + 20);
    instance = 3;  // THGCV2
    thgcv2_init(&instance, rp + 252, ip + 157, tp + 23, rs + 11, is + 25);
    instance = 4;  // THGCV2
    thgcv2_init(&instance, rp + 272, ip + 159, tp + 27, rs + 15, is + 30);
    instance = 2;  // THN02
    thn02_init(&instance);
    instance = 18;  // SIGRECEI0
    sigrecei0_init(&instance, StaticCell(73), StaticCell(74), ip + 161);
    instance = 1;  // THN02
    thn02_init(&instance);
    instance = 13;  // THC000
    // THC000 13 takes rp+492, ip+198, is+79, ps+46 and y+13. Its is+79 and ps+46 come right after
    // GENSUM1's is+77 and THC000 12's ps+44 and ps+45.
    thc000_init(&instance, rp + 492, ip + 198, is + 79, ps + 46, y + 13, nullptr, nullptr);
    instance = 3;  // THN02
    thn02_init(&instance);
    instance = 1;  // THCD00
    // THCD00 k uses rp 25+16(k-1), ip 51+7(k-1) and ps 2+4(k-1), so each lands 3 reals, 3 ints and
    // 2 pointers past THC000 k. For k = 11, THC000 has rp 182, ip 118, ps 40 and THCD00 has 185,
    // 121, 42.
    thcd00_init(&instance, rp + 25, ip + 51, ps + 2);
    instance = 2;  // THCD00
    thcd00_init(&instance, rp + 41, ip + 58, ps + 6);
    instance = 3;  // THCD00
    thcd00_init(&instance, rp + 57, ip + 65, ps + 10);
    instance = 4;  // THCD00
    thcd00_init(&instance, rp + 73, ip + 72, ps + 14);
    instance = 5;  // THCD00
    thcd00_init(&instance, rp + 89, ip + 79, ps + 18);
    instance = 6;  // THCD00
    thcd00_init(&instance, rp + 105, ip + 86, ps + 22);
    instance = 7;  // THCD00
    thcd00_init(&instance, rp + 121, ip + 93, ps + 26);
    instance = 8;  // THCD00
    thcd00_init(&instance, rp + 137, ip + 100, ps + 30);
    instance = 9;  // THCD00
    thcd00_init(&instance, rp + 153, ip + 107, ps + 34);
    instance = 10;  // THCD00
    thcd00_init(&instance, rp + 169, ip + 114, ps + 38);
    instance = 11;  // THCD00
    thcd00_init(&instance, rp + 185, ip + 121, ps + 42);
    instance = 12;  // THC000
    // THC000 12 runs before THC000 1 to 11. Its is+13 and y+11 still follow THC000 11's is+12 and
    // y+10, and its ps+44 follows THCD00 11's ps 42..43.
    thc000_init(&instance, rp + 198, ip + 125, is + 13, ps + 44, y + 11, nullptr, nullptr);
    instance = 1;  // THC000
    // THC000 k for k = 1 to 11 takes rp 22+16(k-1), ip 48+7(k-1), is k+1, ps 4(k-1) and y k-1, and
    // ends with two nullptr arguments. For k = 6 that is rp+102, ip+83, is+7, ps+20, y+5.
    thc000_init(&instance, rp + 22, ip + 48, is + 2, ps + 0, y + 0, nullptr, nullptr);
    instance = 2;  // THC000
    thc000_init(&instance, rp + 38, ip + 55, is + 3, ps + 4, y + 1, nullptr, nullptr);
    instance = 3;  // THC000
    thc000_init(&instance, rp + 54, ip + 62, is + 4, ps + 8, y + 2, nullptr, nullptr);
    instance = 4;  // THC000
    thc000_init(&instance, rp + 70, ip + 69, is + 5, ps + 12, y + 3, nullptr, nullptr);
    instance = 5;  // THC000
    thc000_init(&instance, rp + 86, ip + 76, is + 6, ps + 16, y + 4, nullptr, nullptr);
    instance = 6;  // THC000
    thc000_init(&instance, rp + 102, ip + 83, is + 7, ps + 20, y + 5, nullptr, nullptr);
    instance = 7;  // THC000
    thc000_init(&instance, rp + 118, ip + 90, is + 8, ps + 24, y + 6, nullptr, nullptr);
    instance = 8;  // THC000
    thc000_init(&instance, rp + 134, ip + 97, is + 9, ps + 28, y + 7, nullptr, nullptr);
    instance = 9;  // THC000
    thc000_init(&instance, rp + 150, ip + 104, is + 10, ps + 32, y + 8, nullptr, nullptr);
    instance = 10;  // THC000
    thc000_init(&instance, rp + 166, ip + 111, is + 11, ps + 36, y + 9, nullptr, nullptr);
    instance = 11;  // THC000
    // This last call hands out y+10. After it returns, every y index from 0 to 40 has been passed
    // to exactly one instance.
    thc000_init(&instance, rp + 182, ip + 118, is + 12, ps + 40, y + 10, nullptr, nullptr);
}
