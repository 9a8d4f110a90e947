#!/usr/bin/python3
"""Writes the built-in tables of the two-phase fluid library from the published-data pack.

    /usr/bin/python3 scripts/tpf_tables.py            writes the tables into fluids/tpf/
    /usr/bin/python3 scripts/tpf_tables.py --check    regenerates them in memory and prints the
                                                      difference to the committed files
    --pack DIR                                        the pack (default: $VEX_TPF_DATA, else the
                                                      first shared/data/tpf above the tree)

Exit status: 0 written or no difference, 1 a difference, 3 the pack is not there.

The pack (fluids/*.json, mbwr/*.json) holds published coefficients with their primary
citations; this script is the only reader. It writes

    fluids/tpf/tpf_database_table.cpp   TpfFluidDatabase[59][11][19]
    fluids/tpf/eos/tpf_ideal_gas_table.cpp  IdealGasTable[81][42]
    fluids/tpf/eos/tpf_helmholtz_table.cpp  HelmholtzParameterTable[69][295], EcsShapeFactorTable[1][33]
    fluids/tpf/eos/tpf_mbwr_table.cpp       TpfMbwrTable[24][43]
    fluids/tpf/transport/tpf_transport_tables.cpp CriticalEnhancementSet[43][9], SurfaceTensionTables
    tests/fluids/tpf/pack_references.h  what the tests take from the pack: its ancillary equations
                                        (from which tests/fluids/tpf/saturation/saturation_tables_gen.cpp
                                        computes the library's built-in saturation tables) and
                                        the results of its self-check

Where every fluid's equations go is decided once, in the assignment tables below (DATABASE,
HELMHOLTZ_ROWS, MBWR_ROWS, IDEAL_ROWS): the database entry of a fluid names, for each model
code, the row of the Helmholtz, MBWR or Peng-Robinson table and the ideal-gas row, and the
writers of those tables fill the rows from the same assignment. Rows without data hold
UNFILLED as their first value; the library refuses a model whose rows are unfilled.
"""
import argparse
import difflib
import json
import math
import os
import sys

import tpf_tables_mixtures

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
DATABASE_FILE = "fluids/tpf/tpf_database_table.cpp"
IDEAL_FILE = "fluids/tpf/eos/tpf_ideal_gas_table.cpp"
HELMHOLTZ_FILE = "fluids/tpf/eos/tpf_helmholtz_table.cpp"
MBWR_FILE = "fluids/tpf/eos/tpf_mbwr_table.cpp"
TRANSPORT_FILE = "fluids/tpf/transport/tpf_transport_tables.cpp"
REFERENCES_FILE = "tests/fluids/tpf/pack_references.h"

UNFILLED = -123456789.0

NAMES = ["PH2", "H2", "N2", "O2", "CO2", "H2O", "H2O2", "NH3", "R22", "R32", "R123", "R125", "R134A",
         "R13B1", "R143A", "R152A", "R236EA", "R236FA", "R245FA", "R1233ZD", "R1234YF", "R1234ZE",
         "NOVEC649", "R404A", "R407C", "R410A", "R507A", "C2H4", "CH4", "C3H8", "C4H10", "C5H10",
         "C7H16", "C8H18", "C12H26", "C2H6O", "HE", "KR", "XE", "AIR", "OH2", "C4H10", "CH4O",
         "R1336MZZ", "NOVEC7000", "R227EA", "R601A", "C2H6", "R601"]

# ---------------------------------------------------------------------------------------------
# Assignment
# ---------------------------------------------------------------------------------------------

# Rows of the 32-term MBWR table, by database code (the table's own order).
MBWR_ROWS = {0: 0, 1: 1, 36: 2, 12: 3, 4: 4, 3: 5, 28: 6, 2: 7, 10: 8, 15: 9, 17: 10, 29: 11, 30: 12, 38: 13}

# Peng-Robinson parameter sets (the library's own table), by database code.
PR_SETS = {13: 0, 1: 1, 36: 2, 12: 3, 3: 4, 5: 5, 2: 6, 35: 7, 9: 8, 11: 9, 33: 10, 34: 11, 6: 12}

# Rows of the Helmholtz parameter table: (database code, source). A source is an equation id
# of the pack, ("mbwr", code) for the 50-term rewrite of the fluid's MBWR set, or None for a
# row without data. Groups that share exponents: the 50-term rewrites {0, 1, 2, 5, 7, 8, 9, 13,
# 18, 21, 22, 25, 26, 35}, the 12-term polar short form {4, 6, 23, 37}, the 12-term nonpolar
# short form {15, 27, 45} and row 56. The table itself is written with the Helmholtz model.
HELMHOLTZ_ROWS = {
    0: (0, ("mbwr", 0)), 1: (1, ("mbwr", 1)), 2: (36, ("mbwr", 36)), 3: (12, "R134A-cp0"),
    4: (12, "R134A-pq-SW2003"), 5: (12, ("mbwr", 12)), 6: (4, "CO2-pq-SW2003"), 7: (4, ("mbwr", 4)),
    8: (3, ("mbwr", 3)), 9: (28, ("mbwr", 28)), 10: (4, "CO2-GERG2008"), 11: (5, "H2O-GERG2008"),
    12: (2, "N2-GERG2008"), 13: (2, ("mbwr", 2)), 14: (35, "C2H6O-cp0"), 15: (37, "KR-cp0"),
    16: (1, "H2-cp0"), 17: (7, "NH3-cp1"), 18: (10, ("mbwr", 10)), 19: (8, "R22-cp0"),
    20: (9, "R32-cp0"), 21: (15, ("mbwr", 15)), 22: (17, ("mbwr", 17)), 23: (7, "NH3-pq-SW2003"),
    24: (14, "R143A-cp0"), 25: (29, ("mbwr", 29)), 26: (30, ("mbwr", 30)), 27: (32, "C7H16-cp0"),
    28: (18, "R245FA-cp0"), 29: (19, "R1233ZD-cp0"), 30: (20, "R1234YF-cp0"), 31: (23, "R404A-cp0"),
    32: (21, "R1234ZE-cp0"), 33: (22, "NOVEC649-cp0"), 34: (24, "R407C-cp0"), 35: (38, ("mbwr", 38)),
    36: (25, "R410A-cp0"), 37: (6, None), 38: (26, "R507A-cp0"), 39: (27, "C2H4-cp0"),
    40: (11, "R125-cp0"), 41: (31, "C5H10-cp0"), 42: (33, "C8H18-cp0"), 43: (16, "R236EA-cp0"),
    44: (2, "N2-cp0"), 45: (46, "R601A-cp0"), 46: (39, "AIR-cp0"), 47: (34, "C12H26-cp0"),
    48: (0, "PH2-cp0"), 49: (40, "OH2-cp0"), 50: (29, "C3H8-cp0"), 51: (41, "C4H10-cp0"),
    52: (42, "CH4O-cp1"), 53: (43, "R1336MZZ-cp0"), 54: (44, "NOVEC7000-pq-eq"), 55: (45, "R227EA-cp0"),
    56: (38, "XE-cp0"), 57: (47, "C2H6-cp0"), 58: (48, "R601-cp0"),
}

# Rows of the ideal-gas table: (database code, equation id, form). Forms: "T1" kind 1 with
# T_red = 1 (every temperature in K), "Tred" kind 1 keeping the reducing temperature of the
# equation's tau powers, "gerg" kind 2 (the GERG-2008 ideal part), "spare" a negative row,
# None a row without data. The MBWR and 35794 rows of a fluid use its reference equation's
# ideal part; a Peng-Robinson set uses its own row, except R134A and HE, whose sets share
# the rows of their Helmholtz and MBWR models.
IDEAL_ROWS = {
    0: (0, "PH2-cp0", "T1"), 1: (1, "H2-cp0", "T1"), 2: (36, "HE-cp0", "T1"), 3: (12, "R134A-cp0", "T1"),
    4: (12, "R134A-cp0", "Tred"), 5: (4, "CO2-cp0", "T1"), 6: (3, "O2-cp0", "T1"), 7: (10, "R123-cp0", "T1"),
    8: (28, "CH4-cp0", "T1"), 9: (7, "NH3-cp1", "Tred"), 10: (5, "H2O-cp0", "T1"), 11: (2, "N2-cp0", "T1"),
    12: (15, "R152A-cp0", "T1"), 13: (17, "R236FA-cp0", "T1"), 14: (29, "C3H8-cp0", "T1"),
    15: (30, "C4H10-cp0", "T1"), 16: (38, "XE-cp0", "T1"), 17: (1, "H2-cp0", "T1"), 18: (13, None, None),
    19: (3, "O2-cp0", "T1"), 20: (9, "R32-cp0", "T1"), 21: (16, "R236EA-cp0", "T1"), 22: (11, "R125-cp0", "T1"),
    23: (33, "C8H18-cp0", "T1"), 24: (34, "C12H26-cp0", "T1"), 25: (35, "C2H6O-cp0", "T1"),
    26: (8, "R22-cp0", "T1"), 27: (32, "C7H16-cp0", "T1"), 28: (9, "R32-cp0", "T1"), 29: (11, "R125-cp0", "T1"),
    30: (14, "R143A-cp0", "T1"), 31: (23, "R404A-cp0", "T1"), 32: (18, "R245FA-cp0", "T1"),
    33: (19, "R1233ZD-cp0", "T1"), 34: (20, "R1234YF-cp0", "T1"), 35: (21, "R1234ZE-cp0", "T1"),
    36: (22, "NOVEC649-cp0", "T1"), 37: (6, None, None), 38: (24, "R407C-cp0", "T1"),
    39: (25, "R410A-cp0", "T1"), 40: (26, "R507A-cp0", "T1"), 41: (None, None, "spare"),
    42: (None, None, "spare"), 43: (None, None, "spare"), 44: (None, None, "spare"),
    45: (27, "C2H4-cp0", "T1"), 46: (31, "C5H10-cp0", "T1"), 47: (33, "C8H18-cp0", "T1"),
    48: (34, "C12H26-cp0", "T1"), 49: (2, "N2-cp0", "T1"), 50: (35, "C2H6O-cp0", "T1"), 51: (37, "KR-cp0", "T1"),
    52: (16, "R236EA-cp0", "T1"), 53: (2, "N2-cp0", "T1"), 54: (41, "C4H10-cp0", "T1"), 55: (39, "AIR-cp0", "T1"),
    56: (42, "CH4O-cp1", "T1"), 57: (0, "PH2-cp0", "T1"), 58: (40, "OH2-cp0", "T1"),
    59: (43, "R1336MZZ-cp0", "T1"), 60: (44, "NOVEC7000-pq-eq", "T1"), 61: (45, "R227EA-cp0", "T1"),
    62: (4, "CO2-GERG2008", "gerg"), 63: (2, "N2-GERG2008", "gerg"), 64: (5, "H2O-GERG2008", "gerg"),
    65: (None, None, "spare"), 66: (None, None, "spare"), 67: (None, None, "spare"), 68: (None, None, "spare"),
    69: (46, "R601A-cp0", "T1"), 70: (47, "C2H6-cp0", "T1"), 71: (48, "R601-cp0", "T1"),
    72: (None, None, None), 73: (None, None, None),
}
IDEAL_TABLE_ROWS = 81

# Database entries. A model row is (code, set, ideal row) for codes 1 and 5 and (code, set,
# ideal row, mapping, ECS row) for the Helmholtz codes. "documented": the whole entry is the one
# the library documents (its triple point and transport words stay as documented).
# Elsewhere: code 3 is the pack's reference equation where it fits the row layout, else its
# first fitting alternative; MBWR fluids have codes 1 and 35794 (code 3 only where the
# Helmholtz table has a row for their own equation); Peng-Robinson fluids code 5; the blends
# and air the pseudo-pure code 21768. The transport and surface words of the other entries
# are written by the transport tables' owner.
# The Helmholtz table has 59 rows. The 14 MBWR rewrites, the documented rows and one row per
# other fluid leave five: CO2's GERG-2008 equation (for its GERG-form ideal row 62), the own
# equations of H2 and C3H8, XE's in the fourth row of the nonpolar short form, and NH3's polar
# short form in row 23 of that group. So O2, R152A, R236FA and isobutane have codes 1 and
# 35794 only, as CH4, R123 and HE are documented to.
BLEND_VISCOSITY = (6, -11223344)
# Transport words of the entries the library does not document: code -> (viscosity {kind,
# index}, conductivity {kind, index, enhancement kind, enhancement index}). First rule that
# applies: the library's own function of the fluid; kind 1 from the pack's correlation where it
# maps onto the table's forms.
TRANSPORT_SELECTION = {
    1: ((2, 1), (1, 22, 1, 1)), 3: ((1, 2), (1, 2, 1, 3)), 4: (None, (1, 1, 1, 4)), 7: ((1, 5), (1, 4, 2, 1)),
    10: ((1, 9), (1, 6, 2, 3)), 11: ((1, 10), (1, 7, 1, 6)), 15: ((1, 3), (1, 8, 1, 7)), 20: (None, (1, 9, 1, 8)),
    21: (None, (1, 10, 1, 10)), 27: ((2, 5), (6, 2, 2, 5)), 29: ((1, 11), (1, 11, 1, 11)),
    30: ((1, 13), (1, 12, 1, 12)), 31: (None, (1, 13, 1, 14)), 32: ((1, 12), (1, 14, 1, 15)),
    33: ((1, 14), (1, 15, 1, 16)), 34: ((1, 17), (1, 16, 1, 17)), 35: ((1, 7), (1, 17, 1, 18)),
    38: ((1, 15), (6, 1, 2, 4)), 41: (None, (1, 18, 1, 19)), 42: ((2, 4), (1, 20, 1, 21)),
    46: (None, (1, 21, 1, 22)), 48: (None, (1, 24, 1, 23)),
}
# Then the pack's corresponding-states blocks (viscosity kind 5, conductivity kind 4 on a set of
# EcsTransportSet), and for the fluids left the predictive default, one set each (estimates).
TRANSPORT_SELECTION.update({
    8: ((5, 0), (4, 0, 1, 25)), 9: ((5, 1), (4, 1, 1, 26)), 14: ((5, 3), (4, 3, 1, 28)),
    17: ((5, 4), (4, 4, 1, 30)), 18: ((5, 6), (4, 6, 1, 31)), 45: ((5, 7), (4, 7, 1, 32)),
    20: ((5, 8), (1, 9, 1, 8)), 21: ((5, 9), (1, 10, 1, 10)),
    19: ((5, 10), (4, 10, 1, 35)), 22: ((5, 12), (4, 12, 1, 36)), 37: ((5, 13), (4, 13, 1, 37)),
    43: ((5, 14), (4, 14, 1, 38)), 44: ((5, 15), (4, 15, 1, 39)), 47: ((5, 17), (4, 17, 1, 40)),
    4: ((5, 18), (1, 1, 1, 4)), 31: ((5, 19), (1, 13, 1, 14)), 41: ((5, 20), (1, 18, 1, 19)),
    46: ((5, 21), (1, 21, 1, 22)), 48: ((5, 22), (1, 24, 1, 23)),
})
# The other pseudo-pure blends mix their components' conductivities as R404A does, with the
# enhancement constants made from their components' (enhancement kind 3).
TRANSPORT_SELECTION.update({24: (None, (5, 0, 3, 0)), 25: (None, (5, 0, 3, 0)), 26: (None, (5, 0, 3, 0))})
OWN_VISCOSITY = {0: "helium", 1: "hydrogen", 2: "hydrogen", 3: "hydrogen", 4: "methanol", 5: "ethylene"}
OWN_CONDUCTIVITY = {0: "helium", 1: "xenon", 2: "ethylene"}
OWN_ENHANCEMENT = {0: "methane", 1: "ammonia", 2: "helium", 3: "R123", 4: "none", 5: "none"}


def transport_word_comment(what, words):
    kind, index = words
    if (what == "visc" and kind == 5) or (what == "cond" and kind == 4):
        return "corresponding states, set %d%s" % (index, " (estimate)" if ECS_SETS.get(index, (0, ""))[1] == "estimate"
                                                   else "")
    if what == "cond" and kind == 5:
        return "mixture of the components by corresponding states"
    if what == "enh" and kind == 3:
        return "constants made from the components'"
    if what == "visc":
        return "entry %d" % index if kind == 1 else "the %s function" % OWN_VISCOSITY[index]
    if what == "cond":
        return "entry %d" % index if kind == 1 else "the %s function" % OWN_CONDUCTIVITY[index]
    return "row %d" % index if kind == 1 else "the %s function" % OWN_ENHANCEMENT[index]
DATABASE = {
    0: dict(documented=True, default=3, triple=(13.8, 7.042, 38.21),
            models=[(1, 0, 0), (3, 48, 57, 2, -1), (35794, 0, 0, 2, -1)],
            visc=(2, 2), cond=(1, 23, 1, 0), surf=(1, 3)),
    1: dict(default=3, models=[(1, 1, 1), (3, 16, 1, 2, -1), (5, 1, 17), (35794, 1, 1, 2, -1)]),
    2: dict(documented=True, default=3, triple=(63.151, 12.5198, 30.957),
            models=[(1, 7, 11), (3, 12, 63, 2, -1), (19634, 44, 53, 2, -1), (5, 6, 49), (35794, 13, 11, 2, -1)],
            visc=(1, 6), cond=(1, 5, 1, 2), surf=(1, 5)),
    3: dict(default=35794, models=[(1, 5, 6), (5, 4, 19), (35794, 8, 6, 2, -1)]),
    4: dict(default=3, models=[(1, 4, 5), (3, 10, 62, 2, -1), (19634, 6, 5, 2, -1), (35794, 7, 5, 2, -1)]),
    5: dict(documented=True, default=3, triple=(273.16, 0.61166, 55.497), models=[(3, 11, 64, 2, -1), (5, 5, 10)],
            visc=(4, 45), cond=(3, 0, 1, 5), surf=(2, 3)),
    6: dict(documented=True, default=3, triple=(272.740328, 0.04147001453, 60),
            models=[(3, 37, 37, 2, -1), (5, 12, 37)], visc=(5, 11), cond=(4, 11, 2, 5), surf=(1, 4)),
    7: dict(default=3, models=[(3, 17, 9, 2, -1), (19634, 23, 9, 2, -1)]),
    8: dict(default=3, models=[(3, 19, 26, 2, -1)]),
    9: dict(default=3, models=[(3, 20, 28, 2, -1), (5, 8, 20)]),
    10: dict(default=35794, models=[(1, 8, 7), (35794, 18, 7, 2, -1)]),
    11: dict(default=3, models=[(3, 40, 29, 2, -1), (5, 9, 22)]),
    12: dict(documented=True, default=3, triple=(169.85, 0.3896, 15.5942),
             models=[(1, 3, 3), (3, 3, 4, 2, -1), (19634, 4, 4, 2, -1), (5, 3, 4), (35794, 5, 3, 2, -1)],
             visc=(1, 1), cond=(1, 0, 1, 9), surf=(1, 0)),
    13: dict(documented=True, default=5, triple=(105.15, 0.5, 15), models=[(5, 0, 18)],
             visc=(5, 2), cond=(4, 2, 1, 10), surf=(1, 16)),
    14: dict(default=3, models=[(3, 24, 30, 2, -1)]),
    15: dict(default=35794, models=[(1, 9, 12), (35794, 21, 12, 2, -1)]),
    16: dict(documented=True, default=3, triple=(170, 0.02, 11.7), models=[(77777, 3, 21, 4, 0), (3, 43, 52, 2, -1)],
             visc=(5, 5), cond=(4, 5, 1, 13), surf=(2, 4)),
    17: dict(default=35794, models=[(1, 10, 13), (35794, 22, 13, 2, -1)]),
    18: dict(default=3, models=[(3, 28, 32, 2, -1)]),
    19: dict(default=3, models=[(3, 29, 33, 2, -1)]),
    20: dict(default=3, models=[(3, 30, 34, 2, -1)]),
    21: dict(default=3, models=[(3, 32, 35, 2, -1)]),
    22: dict(default=3, models=[(3, 33, 36, 2, -1)]),
    23: dict(documented=True, default=21768, triple=(200, 22.65, 14.21), models=[(21768, 31, 31, 2, -1)],
             visc=BLEND_VISCOSITY, cond=(5, 0, 1, 20), surf=(2, 11)),
    24: dict(default=21768, models=[(21768, 34, 38, 2, -1)], visc=BLEND_VISCOSITY),
    25: dict(default=21768, models=[(21768, 36, 39, 2, -1)], visc=BLEND_VISCOSITY),
    26: dict(default=21768, models=[(21768, 38, 40, 2, -1)], visc=BLEND_VISCOSITY),
    27: dict(default=3, models=[(3, 39, 45, 2, -1)]),
    28: dict(documented=True, default=35794, triple=(90.68, 11.744, 28.147), models=[(1, 6, 8), (35794, 9, 8, 2, -1)],
             visc=(1, 4), cond=(1, 3, 2, 0), surf=(2, 0)),
    29: dict(default=3, models=[(1, 11, 14), (3, 50, 14, 2, -1), (35794, 25, 14, 2, -1)]),
    30: dict(default=35794, models=[(1, 12, 15), (35794, 26, 15, 2, -1)]),
    31: dict(default=3, models=[(3, 41, 46, 2, -1)]),
    32: dict(default=3, models=[(3, 27, 27, 2, -1)]),
    33: dict(default=3, models=[(3, 42, 47, 2, -1), (5, 10, 23)]),
    34: dict(default=3, models=[(3, 47, 48, 2, -1), (5, 11, 24)]),
    35: dict(default=3, models=[(3, 14, 50, 2, -1), (5, 7, 25)]),
    36: dict(documented=True, default=35794, triple=(2.1768, 4.8565, 36.537),
             models=[(1, 2, 2), (5, 2, 2), (35794, 2, 2, 2, -1)], visc=(2, 0), cond=(6, 0, 2, 2), surf=(2, 8)),
    37: dict(default=3, models=[(3, 15, 51, 2, -1)]),
    38: dict(default=3, models=[(1, 13, 16), (3, 56, 16, 2, -1), (35794, 35, 16, 2, -1)]),
    39: dict(documented=True, default=21768, triple=(59.75, 5.2646, 33.067), models=[(21768, 46, 55, 2, -1)],
             visc=(1, 16), cond=(1, 19, 1, 33), surf=(1, 23)),
    40: dict(documented=True, default=0, triple=(14.008, 7.461, 38.2), models=[(3, 49, 58, 2, -1)],
             visc=(2, 3), cond=(1, 22, 1, 34), surf=(1, 15)),
    41: dict(default=3, models=[(3, 51, 54, 2, -1)]),
    42: dict(default=3, models=[(3, 52, 56, 2, -1)]),
    43: dict(default=3, models=[(3, 53, 59, 2, -1)]),
    44: dict(default=3, models=[(3, 54, 60, 2, -1)]),
    45: dict(default=3, models=[(3, 55, 61, 2, -1)]),
    46: dict(default=3, models=[(3, 45, 69, 2, -1)]),
    47: dict(default=3, models=[(3, 57, 70, 2, -1)]),
    48: dict(default=3, models=[(3, 58, 71, 2, -1)]),
}
DATABASE_ENTRIES = 59
HELMHOLTZ_CODES = (3, 19634, 21768, 35794, 44257, 59736, 77777)
PR_CITATION = "constants of the library's Peng-Robinson parameter set"

# Critical-enhancement rows (simplified Olchowy-Sengers): row -> (database code, source). "pack"
# takes the fluid's own block of the pack, ("pack", code) another fluid's block, "typical" the
# library's typical row {0.63, 1.239, 1.03, 1.94e-10, 0.0496, 2e9}; a T_ref that the source does not
# give is 1.5 Tc. Rows 0-4, 24, 27, 29, 33 and 34 carry gamma 1.2415 and R_D 1.01. Rows not
# listed are unfilled.
ENHANCEMENT_ROWS = {
    0: (0, "pack"), 1: (1, "pack"), 2: (2, "pack"), 3: (3, "pack"),
    4: (4, ("documented", "conductivity-1-CO2-Vesovic1990")),
    5: (5, "typical"), 6: (11, "pack"), 7: (15, "pack"), 8: (20, "pack"), 9: (12, "pack"), 10: (21, "pack"),
    11: (29, "pack"), 12: (30, "pack"), 13: (16, "typical"), 14: (31, "pack"), 15: (32, "pack"), 16: (33, "pack"),
    17: (34, "pack"), 18: (35, "pack"), 19: (41, "pack"), 20: (23, "typical"), 21: (42, "pack"), 22: (46, "pack"),
    23: (48, "pack"), 33: (39, "pack"), 34: (40, ("pack", 1)),
    25: (8, "ecs"), 26: (9, "ecs"), 28: (14, "ecs"), 30: (17, "ecs"), 31: (18, "ecs"), 32: (45, "ecs"),
    35: (19, "typical"), 36: (22, "typical"), 37: (37, "typical"), 38: (43, "typical"), 39: (44, "typical"),
    40: (47, "typical"),
}
ENHANCEMENT_TABLE_ROWS = 43
ENHANCEMENT_WIDE_ROWS = {0, 1, 2, 3, 4, 24, 27, 29, 33, 34}
TYPICAL_ENHANCEMENT = dict(nu=0.63, gamma=1.239, R0=1.03, zeta0=1.94e-10, GAMMA=0.0496, qD=2e9)

# Surface-tension records: (table, entry) -> database code whose pack record fills it, or a
# documented record (Tc, pairs, citation). Table 2 entries 7 and 19 are absent (19 has seven
# exponents and no coefficients); table 3 entry 0 is table 2 entry 18. OH2 and H2 share the
# normal-hydrogen record. H2O2 and R13B1 have none.
WATER_SURFACE = (647.096, [(0.2358, 1.256), (-0.147375, 2.256)],
                 "IAPWS, \"Revised Release on Surface Tension of Ordinary Water Substance\" (2014)")
SURFACE_TABLE_SIZES = (28, 25, 1)
SURFACE_DOCUMENTED = {(1, 0): 12, (1, 3): 0, (1, 5): 2, (1, 15): 1, (1, 23): 39, (2, 0): 28,
                      (2, 3): WATER_SURFACE, (2, 4): 16, (2, 8): 36, (2, 11): 23}
SURFACE_ABSENT = {(2, 7), (2, 19)}
# Words of the two fluids without a record, kept free of any other record.
SURFACE_RESERVED = {(1, 4), (1, 16)}
SURFACE_SHARED = {(3, 0): (2, 18)}
SURFACE_NONE = {6, 13}


def surface_assignment():
    """(table, entry) -> source, and database code -> (table, entry)."""
    records = dict(SURFACE_DOCUMENTED)
    words = {code: key for key, code in SURFACE_DOCUMENTED.items() if isinstance(code, int)}
    words[5] = (2, 3)
    words[40] = (1, 15)
    free = [(t, e) for t in (1, 2) for e in range(SURFACE_TABLE_SIZES[t - 1])
            if (t, e) not in records and (t, e) not in SURFACE_ABSENT and (t, e) not in SURFACE_RESERVED]
    for code in range(len(NAMES)):
        if code in words or code in SURFACE_NONE:
            continue
        key = free.pop(0)
        records[key] = code
        words[code] = key
    return records, words


# ---------------------------------------------------------------------------------------------
# Pack
# ---------------------------------------------------------------------------------------------


class Pack:
    def __init__(self, root):
        self.root = root
        self.fluids = {}
        for code, name in enumerate(NAMES):
            path = os.path.join(root, "fluids", "%02d-%s.json" % (code, name))
            with open(path, encoding="utf-8") as f:
                self.fluids[code] = json.load(f)
        self.mbwr = {}
        for code in MBWR_ROWS:
            with open(os.path.join(root, "mbwr", NAMES[code] + ".json"), encoding="utf-8") as f:
                self.mbwr[code] = json.load(f)
        with open(os.path.join(root, "transport", "told_entries.json"), encoding="utf-8") as f:
            self.documented = json.load(f)

    def equation(self, code, eq_id):
        for eq in self.fluids[code]["helmholtz"]:
            if eq["id"] == eq_id:
                return eq
        raise KeyError("%s has no equation %s" % (NAMES[code], eq_id))

    def reference(self, code):
        return self.fluids[code]["helmholtz"][0]


def find_pack(given):
    if given:
        return given
    env = os.environ.get("VEX_TPF_DATA")
    if env:
        return env
    d = TOP
    while True:
        candidate = os.path.join(d, "shared", "data", "tpf")
        if os.path.isdir(os.path.join(candidate, "fluids")):
            return candidate
        parent = os.path.dirname(d)
        if parent == d:
            return None
        d = parent


# ---------------------------------------------------------------------------------------------
# Ideal-gas rows
# ---------------------------------------------------------------------------------------------


def fit_generalized_pe(term, rest):
    """One Planck-Einstein term v u^2 e^-u / (1 - e^-u)^2, u = theta/T, in place of the
    generalized term -n c d x^2 e^x / (c + d e^x)^2, x = theta_g/T: Gauss-Newton on the
    relative error of the whole cp0/R at 60-2000 K; the result is rounded to 10 digits and
    must hold cp0 within 1e-5."""
    n, c, d, th_g = term["n"], term["c"], term["d"], term["theta_K"]

    def gen(T):
        x = th_g / T
        if x > 600:
            return 0.0
        ex = math.exp(x)
        return -n * c * d * x * x * ex / (c + d * ex) ** 2

    def pe(v, th, T):
        u = th / T
        if u > 600:
            return 0.0
        e = math.exp(-u)
        return v * u * u * e / (1.0 - e) ** 2

    temps = [60.0 + i * 1940.0 / 200 for i in range(201)]
    total = [rest(T) + gen(T) for T in temps]
    v, th = -n * c, th_g
    for _ in range(40):
        jtj = [[0.0, 0.0], [0.0, 0.0]]
        jtr = [0.0, 0.0]
        for T, tot in zip(temps, total):
            r = (pe(v, th, T) - gen(T)) / tot
            dv = pe(1.0, th, T) / tot
            h = th * 1e-7
            dth = (pe(v, th + h, T) - pe(v, th - h, T)) / (2 * h) / tot
            jtj[0][0] += dv * dv
            jtj[0][1] += dv * dth
            jtj[1][1] += dth * dth
            jtr[0] += dv * r
            jtr[1] += dth * r
        det = jtj[0][0] * jtj[1][1] - jtj[0][1] ** 2
        sv = -(jtj[1][1] * jtr[0] - jtj[0][1] * jtr[1]) / det
        sth = -(jtj[0][0] * jtr[1] - jtj[0][1] * jtr[0]) / det
        v += sv
        th += sth
    v, th = float("%.10g" % v), float("%.10g" % th)
    worst = max(abs(pe(v, th, T) - gen(T)) / tot for T, tot in zip(temps, total))
    if worst > 1e-5:
        raise SystemExit("the fitted Planck-Einstein term misses cp0 by %.3g" % worst)
    return v, th


def cp0_terms(eq):
    """The terms of cp0/R as (kind, ...) with the generalized term of air replaced."""
    terms = eq["ideal_gas"]["cp0_over_R"]
    plain = [t for t in terms if t["kind"] != "generalized_pe"]
    out = []
    for t in terms:
        if t["kind"] == "generalized_pe":
            def rest(T, plain=plain):
                return cp0_value(plain, T)
            v, th = fit_generalized_pe(t, rest)
            out.append({"kind": "planck_einstein", "v": v, "theta_K": th, "fitted": True})
        else:
            out.append(t)
    return out


def cp0_value(terms, T):
    s = 0.0
    for t in terms:
        k = t["kind"]
        if k == "power":
            s += t["c"] * (T / t["T_scale_K"]) ** t["t"]
        elif k == "planck_einstein":
            u = t["theta_K"] / T
            e = math.exp(-u)
            s += t["v"] * u * u * e / (1.0 - e) ** 2
        elif k == "sinh":
            u = t["theta_K"] / T
            s += t["c"] * (u / math.sinh(u)) ** 2
        elif k == "cosh":
            u = t["theta_K"] / T
            s += t["c"] * (u / math.cosh(u)) ** 2
        else:
            raise ValueError(k)
    return s


def kind1_row(eq, form):
    terms = cp0_terms(eq)
    scales = sorted({t["T_scale_K"] for t in terms if t["kind"] == "power" and t["T_scale_K"] != 1.0})
    if form == "Tred":
        if len(scales) != 1:
            raise SystemExit("%s: no single reducing temperature for its tau powers" % eq["id"])
        t_red = scales[0]
    else:
        t_red = 1.0
    pw = [t for t in terms if t["kind"] == "power"]
    pe = [t for t in terms if t["kind"] == "planck_einstein"]
    ch = [t for t in terms if t["kind"] == "cosh"]
    sh = [t for t in terms if t["kind"] == "sinh"]
    coef, expo = [], []
    for t in pw:  # c (T/Ts)^t = c (T_red/Ts)^t (T/T_red)^t
        coef.append(t["c"] if t["t"] == 0 or t["T_scale_K"] == t_red else t["c"] * (t_red / t["T_scale_K"]) ** t["t"])
        expo.append(t["t"])
    for t in pe:
        coef.append(t["v"])
        expo.append(t["theta_K"] if t_red == 1.0 else t["theta_K"] / t_red)
    if t_red != 1.0 and (ch or sh):
        raise SystemExit("%s: hyperbolic terms need T_red = 1" % eq["id"])
    for t in ch + sh:  # c (u/cosh u)^2 = (c theta^2) T^-2 cosh(theta/T)^-2
        coef += [t["c"] * t["theta_K"] ** 2, t["theta_K"]]
    for t in ch + sh:
        expo += [-2.0, -1.0, -2.0]
    row = [1.0, t_red, eq["R_J_per_mol_K"], len(pw), len(pe), len(ch), len(sh), 0.0]
    # hyperbolic coefficients: cosh pairs first, then sinh pairs, after the Planck-Einstein ones
    row += coef + expo
    return row, terms


def gerg_row(eq):
    ig = eq["ideal_gas"]
    n3, n4, n5, n6, n7 = ig["n3_to_n7"]
    th4, th5, th6, th7 = ig["theta_K"]
    t_red = eq["T_red_K"]
    cosh = [(-n, th / t_red) for n, th in ((n5, th5), (n7, th7)) if th != 0.0]
    sinh = [(n, th / t_red) for n, th in ((n4, th4), (n6, th6)) if th != 0.0]
    # log: a t ln(tau) with a t = the published n3 (the pack keeps n3 + 1, the cp0/R constant);
    # power: n1 + n2 tau, which only fix a reference state (0 here)
    coef = [n3 - 1.0, 0.0, 0.0] + [c for c, _ in cosh] + [c for c, _ in sinh]
    expo = [1.0, 0.0, 1.0] + [t for _, t in cosh] + [t for _, t in sinh]
    return [2.0, t_red, 1.0, 1, 2, 0, len(cosh), len(sinh)] + coef + expo


def ideal_rows(pack):
    rows = []
    for r in range(IDEAL_TABLE_ROWS):
        if r not in IDEAL_ROWS:
            rows.append(([], "not used"))
            continue
        code, eq_id, form = IDEAL_ROWS[r]
        if form == "spare":
            rows.append(([-1.0, 0.0, 0.0, 0.0, 0.0], "not used by the database"))
        elif form is None:
            rows.append(([UNFILLED], "%s: no published ideal-gas part" % NAMES[code] if code is not None else "no data"))
        else:
            eq = pack.equation(code, eq_id)
            citation = eq["ideal_gas"]["citation"]
            if form == "gerg":
                row = gerg_row(eq)
                what = "GERG-2008 form"
            else:
                row, terms = kind1_row(eq, form)
                what = "cp0 form, T_red %s" % fmt(row[1])
                if any(t.get("fitted") for t in terms):
                    what += ", its generalized term as one fitted Planck-Einstein term"
            if len(row) > 42:
                raise SystemExit("ideal row %d has %d values" % (r, len(row)))
            rows.append((row, "%s, %s (%s); %s" % (NAMES[code], eq_id, what, citation)))
    return rows


# ---------------------------------------------------------------------------------------------
# Triple point of an equation whose source gives only the temperature
# ---------------------------------------------------------------------------------------------


def alpha_r(eq, delta, tau):
    """alpha_r and its first delta derivative for power and Gaussian terms."""
    a = ad = 0.0
    for t in eq["terms"]:
        if t["kind"] == "power":
            g = t.get("g", 1.0)
            l = t["l"]
            e = math.exp(-g * delta ** l) if l else 1.0
            v = t["n"] * delta ** t["d"] * tau ** t["t"] * e
            a += v
            ad += v * (t["d"] / delta - (g * l * delta ** (l - 1) if l else 0.0))
        elif t["kind"] == "gaussian":
            de = delta - t["epsilon"]
            v = t["n"] * delta ** t["d"] * tau ** t["t"] * math.exp(-t["eta"] * de * de - t["beta"] * (tau - t["gamma"]) ** 2)
            a += v
            ad += v * (t["d"] / delta - 2 * t["eta"] * de)
        else:
            raise ValueError(t["kind"])
    return a, ad


def saturation_at(eq, T, rho_l, rho_v):
    """Equal pressure and equal Gibbs energy at T; densities in mol/dm3; returns (p kPa, rho')."""
    R, Tr, rr = eq["R_J_per_mol_K"], eq["T_red_K"], eq["rho_red_mol_per_dm3"]
    tau = Tr / T

    def pz(rho):
        a, ad = alpha_r(eq, rho / rr, tau)
        return 1.0 + rho / rr * ad, a

    def res(x):
        zl, al = pz(x[0])
        zv, av = pz(x[1])
        return [x[0] * zl - x[1] * zv, (zl - 1 + al + math.log(x[0])) - (zv - 1 + av + math.log(x[1]))]

    x = [rho_l, rho_v]
    for _ in range(100):
        f = res(x)
        J = []
        for j in range(2):
            h = x[j] * 1e-7
            xp = list(x)
            xm = list(x)
            xp[j] += h
            xm[j] -= h
            fp, fm = res(xp), res(xm)
            J.append([(fp[i] - fm[i]) / (2 * h) for i in range(2)])
        det = J[0][0] * J[1][1] - J[1][0] * J[0][1]
        d0 = -(f[0] * J[1][1] - f[1] * J[1][0]) / det
        d1 = -(J[0][0] * f[1] - J[0][1] * f[0]) / det
        x = [x[0] + d0, x[1] + d1]
        if abs(d0) < 1e-13 * x[0] and abs(d1) < 1e-13 * x[1]:
            break
    zl, _ = pz(x[0])
    return x[0] * zl * R * T, x[0]


def triple_point(pack, code):
    entry_def = DATABASE[code]
    if "triple" in entry_def:
        return entry_def["triple"], "as documented"
    ident = pack.fluids[code]["identity"]
    T = ident["T_triple_K"]
    if ident.get("p_triple_kPa") is not None:
        return (T, ident["p_triple_kPa"], ident["rho_triple_liquid_mol_per_dm3"]), "identity of the pack"
    eq = pack.reference(code)
    anc = pack.fluids[code]["ancillaries"]
    Tc, rhoc = anc["liquid_Density"]["Tc_K"], eq["rho_red_mol_per_dm3"]
    th = 1.0 - T / Tc
    liq = anc["liquid_Density"]["as_published"]
    rho_l = rhoc * (1.0 + sum(n * th ** t for n, t in zip(liq["n"], liq["t"])))
    vp = anc["vapor_Pressure"]["as_published"]
    p = anc["vapor_Pressure"]["pc_kPa"] * math.exp(Tc / T * sum(n * th ** t for n, t in zip(vp["n"], vp["t"])))
    rho_v = p * 1000.0 / (eq["R_J_per_mol_K"] * T) / 1000.0
    p, rho_l = saturation_at(eq, T, rho_l, rho_v)
    return (T, float("%.10g" % p), float("%.10g" % rho_l)), "%s at its triple-point temperature" % eq["id"]


# ---------------------------------------------------------------------------------------------
# Database entries
# ---------------------------------------------------------------------------------------------


def check_assignment(pack):
    for code, entry_def in DATABASE.items():
        for m in entry_def["models"]:
            mc, s, ideal = m[0], m[1], m[2]
            if mc == 1:
                if MBWR_ROWS.get(code) != s:
                    raise SystemExit("%s: MBWR row %d" % (NAMES[code], s))
            elif mc == 5:
                if PR_SETS.get(code) != s:
                    raise SystemExit("%s: Peng-Robinson set %d" % (NAMES[code], s))
            elif mc in HELMHOLTZ_CODES:
                fluid = HELMHOLTZ_ROWS[s][0]
                if m[3] == 4:
                    continue  # the reference fluid's equation
                if fluid != code:
                    raise SystemExit("%s: Helmholtz row %d belongs to %s" % (NAMES[code], s, NAMES[fluid]))
            else:
                raise SystemExit("%s: model code %d" % (NAMES[code], mc))
            ideal_fluid = IDEAL_ROWS[ideal][0]
            if ideal_fluid != code:
                raise SystemExit("%s: ideal row %d belongs to %s" % (NAMES[code], ideal, ideal_fluid))
    used = sorted(r for r in HELMHOLTZ_ROWS)
    if used != list(range(59)):
        raise SystemExit("Helmholtz rows 0 to 58 are not all placed")
    for row, (code, source) in HELMHOLTZ_ROWS.items():
        if isinstance(source, str):
            eq = pack.equation(code, source)
            if not eq["fits_spec_row_layout"]:
                raise SystemExit("Helmholtz row %d: %s does not fit the row layout" % (row, source))


def model_comment(pack, code, m):
    mc, s = m[0], m[1]
    if mc == 1:
        mb = pack.mbwr[code]
        return "MBWR row %d; %s" % (s, mb["citation"])
    if mc == 5:
        return "Peng-Robinson set %d; %s" % (s, PR_CITATION)
    row_fluid, source = HELMHOLTZ_ROWS[s]
    if source is None:
        return "Helmholtz row %d (no published equation)" % s
    if isinstance(source, tuple):
        return "Helmholtz row %d, 50-term form of the MBWR set; %s" % (s, pack.mbwr[source[1]]["citation"])
    eq = pack.equation(row_fluid, source)
    extra = ", extended corresponding states on %s" % NAMES[row_fluid] if m[3] == 4 else ""
    if incomplete(eq):
        extra += " (not whole in the pack: the row holds no data)"
    return "Helmholtz row %d, %s%s; %s" % (s, source, extra, eq["citation"])


def database_entries(pack):
    entries = []
    for k in range(DATABASE_ENTRIES):
        if k not in DATABASE:
            entries.append(None)
            continue
        entry_def = DATABASE[k]
        models = entry_def["models"]
        n = len(models)
        rows = []
        rows.append(([n, 1, 1, 1, entry_def["default"]], "model rows %d, default code %d" % (n, entry_def["default"])))
        triple, how = triple_point(pack, k)
        rows.append((list(triple), "triple point (K, kPa, mol/dm3): %s" % how))
        for m in models:
            words = list(m)
            ideal = IDEAL_ROWS[m[2]]
            comment = "code %d: %s; ideal row %d" % (m[0], model_comment(pack, k, m), m[2])
            if ideal[1] is None:
                comment += " (no data)"
            rows.append((words, comment))
        documented = entry_def.get("documented", False)
        later = " (none yet)"
        visc, cond = TRANSPORT_SELECTION.get(k, (None, None))
        if "visc" in entry_def:
            rows.append((list(entry_def["visc"]), "viscosity (as documented)"))
        elif visc is not None:
            rows.append((list(visc), "viscosity: %s" % transport_word_comment("visc", visc)))
        else:
            rows.append(([], "viscosity" + later))
        if "cond" in entry_def:
            rows.append((list(entry_def["cond"]), "conductivity, critical enhancement (as documented)"))
        elif cond is not None:
            rows.append((list(cond), "conductivity: %s; critical enhancement: %s" % (
                transport_word_comment("cond", cond[:2]), transport_word_comment("enh", cond[2:]))))
        else:
            rows.append(([], "conductivity, critical enhancement" + later))
        if "surf" in entry_def:
            rows.append((list(entry_def["surf"]), "surface tension (as documented)"))
        else:
            t, e = surface_assignment()[1][k]
            rows.append(([t, e], "surface tension: table %d entry %d" % (t, e)))
        rows.append(([], "not used"))
        entries.append((rows, "%d %s%s" % (k, NAMES[k], " (documented entry)" if documented else "")))
    return entries


# ---------------------------------------------------------------------------------------------
# Helmholtz rows
# ---------------------------------------------------------------------------------------------

HELMHOLTZ_TABLE_ROWS = 69
HELMHOLTZ_WORDS = 295
# Rows whose power tables the library builds from shared powers; the others it evaluates by the
# general formula.
SPECIALISED_ROWS = set(range(0, 44)) | set(range(45, 54))
# Rows that must share every exponent with the first of their group.
EXPONENT_GROUPS = [[0, 1, 2, 5, 7, 8, 9, 13, 18, 21, 22, 25, 26, 35], [4, 6, 23], [15, 27, 45, 56]]
# Equations that give no limits of their own: the extended range of GERG-2008.
GERG_RANGE = {"T_max_K": 700.0, "p_max_kPa": 70000.0}


class RowTerms:
    """A residual part in the row's form: ordinary terms N d^d t^t exp(-d^e) and extended
    terms N d^d t^t exp(-eta (d - eps)^e - beta (t - gamma)^f)."""

    def __init__(self):
        self.ordinary = []  # (N, t, d, e)
        self.extended = []  # (N, t, d, e, f, eta, beta, gamma, eps)

    def derivatives(self, delta, tau):
        """alpha_r and its first and second delta derivatives."""
        a = a1 = a2 = 0.0
        for N, t, d, e in self.ordinary:
            v = N * delta ** d * tau ** t * (math.exp(-delta ** e) if e else 1.0)
            l1 = d / delta - (e * delta ** (e - 1) if e else 0.0)
            l2 = -d / delta ** 2 - (e * (e - 1) * delta ** (e - 2) if e else 0.0)
            a += v
            a1 += v * l1
            a2 += v * (l1 * l1 + l2)
        for N, t, d, e, f, eta, beta, gamma, eps in self.extended:
            x = delta - eps
            v = N * delta ** d * tau ** t * math.exp(-eta * x ** e - beta * (tau - gamma) ** f)
            l1 = d / delta - eta * e * x ** (e - 1)
            l2 = -d / delta ** 2 - (eta * e * (e - 1) * x ** (e - 2) if e != 1 else 0.0)
            a += v
            a1 += v * l1
            a2 += v * (l1 * l1 + l2)
        return a, a1, a2


def equation_terms(eq):
    terms = RowTerms()
    for t in eq["terms"]:
        if t["kind"] == "power":
            if t.get("g", 1.0) != 1.0 and t["l"] != 0:
                raise SystemExit("%s: a power term with g = %g" % (eq["id"], t["g"]))
            terms.ordinary.append((t["n"], t["t"], t["d"], t["l"]))
        elif t["kind"] == "gaussian":
            terms.extended.append((t["n"], t["t"], t["d"], 2, 2, t["eta"], t["beta"], t["gamma"], t["epsilon"]))
        elif t["kind"] == "exp_delta_tau":
            if t.get("gd", 1.0) != 1.0 or t.get("gt", 1.0) != 1.0:
                raise SystemExit("%s: an exp(-delta^l - tau^m) term with factors" % eq["id"])
            terms.extended.append((t["n"], t["t"], t["d"], t["l"], t["m"], 1, 1, 0, 0))
        else:
            raise SystemExit("%s: a %s term does not fit the row" % (eq["id"], t["kind"]))
    if len(terms.ordinary) > 50 or len(terms.extended) > 10:
        raise SystemExit("%s: too many terms for a row" % eq["id"])
    return terms


MBWR_POLY = {2: [(1, 1), (2, 0.5), (3, 0), (4, -1), (5, -2)], 3: [(6, 1), (7, 0), (8, -1), (9, -2)],
             4: [(10, 1), (11, 0), (12, -1)], 5: [(13, 0)], 6: [(14, -1), (15, -2)], 7: [(16, -1)],
             8: [(17, -1), (18, -2)], 9: [(19, -2)]}
MBWR_EXP = {1: [(20, 0), (21, -1)], 2: [(22, 0), (23, -2)], 3: [(24, 0), (25, -1)], 4: [(26, 0), (27, -2)],
            5: [(28, 0), (29, -1)], 6: [(30, 0), (31, -1), (32, -2)]}


def mbwr_terms(mb):
    """The MBWR set as alpha_r(delta, tau) with delta = rho/rho_gamma, tau = T_c/T: A^r =
    sum_n a_n rho^(n-1)/(n-1) + sum_k g_k/T^2 J_k, J_k = (k-1)!/(2 gamma^k) (1 - E sum_{j<k}
    delta^2j/j!), E = exp(-delta^2), divided by R T/100. 19 polynomial terms, then 18 terms with
    exp(-delta^2) (one per power of delta and of tau), then the 13 constant parts of J_k."""
    c = mb["spec_columns"]
    b = [None] + [mb["b"]["b%d" % i] for i in range(1, 33)]
    R, Tc, rg = c["R_J_per_mol_K"], c["T_crit_K"], c["rho_gamma_mol_per_dm3"]
    gamma = 1.0 / (rg * rg)
    terms = RowTerms()
    for n in range(2, 10):
        for bi, s in MBWR_POLY[n]:
            terms.ordinary.append((100.0 * b[bi] * Tc ** (s - 1) * rg ** (n - 1) / ((n - 1) * R), 1 - s, n - 1, 0))
    constant, exponential = [], {}
    for k in range(1, 7):
        for bi, s in MBWR_EXP[k]:
            coef = 100.0 * b[bi] * Tc ** (s - 3) * math.factorial(k - 1) / (2.0 * gamma ** k * R)
            constant.append((coef, 3 - s, 0, 0))
            for j in range(k):
                key = (2 * j, 3 - s)
                exponential[key] = exponential.get(key, 0.0) - coef / math.factorial(j)
    terms.ordinary += [(exponential[key], key[1], key[0], 2) for key in sorted(exponential)]
    terms.ordinary += constant
    if len(terms.ordinary) != 50:
        raise SystemExit("%s: %d terms in the 50-term form" % (mb["name"], len(terms.ordinary)))
    return terms


def pressure_kpa(terms, R, t_red, rho_red, T, rho):
    _, a1, _ = terms.derivatives(rho / rho_red, t_red / T)
    return rho * R * T * (1.0 + rho / rho_red * a1)


def liquid_density(terms, R, t_red, rho_red, T, p, start):
    """Density [mol/dm3] at (T, p [kPa]) on the liquid branch from a liquid start."""
    rho = start
    for _ in range(200):
        delta = rho / rho_red
        _, a1, a2 = terms.derivatives(delta, t_red / T)
        f = rho * R * T * (1.0 + delta * a1) - p
        dp = R * T * (1.0 + 2.0 * delta * a1 + delta * delta * a2)
        if dp <= 0.0:
            raise SystemExit("no liquid branch at %g K from %g mol/dm3" % (T, start))
        step = -f / dp
        step = max(-0.2 * rho, min(0.2 * rho, step))
        rho += step
        if abs(step) < 1e-13 * rho:
            return rho
    raise SystemExit("the liquid density at %g K, %g kPa does not converge" % (T, p))


def incomplete(eq):
    """What the pack says it left out of an equation (a term block not transcribed)."""
    return [x for x in (eq.get("notes") or []) if "not transcribed" in x]


def check_point(pack, code, eq):
    """Where the pack's self-check took the pressure of an equation: the fluid's critical point
    for its reference equation, the reducing point for the others."""
    if eq is pack.reference(code):
        ident = pack.fluids[code]["identity"]
        return ident["T_crit_K"], ident["rho_crit_mol_per_dm3"]
    return eq["T_red_K"], eq["rho_red_mol_per_dm3"]


def helmholtz_equation_row(pack, code, eq):
    ident = pack.fluids[code]["identity"]
    terms = equation_terms(eq)
    R, M = eq["R_J_per_mol_K"], eq["molar_mass_g_per_mol"]
    t_red, rho_red = eq["T_red_K"], eq["rho_red_mol_per_dm3"]
    if eq is pack.reference(code):
        # the reference equation describes the fluid: its critical point is the fluid's
        crit = (ident["T_crit_K"], ident["p_crit_kPa"], ident["rho_crit_mol_per_dm3"])
        where = "critical point of the fluid"
    else:
        crit = (t_red, pressure_kpa(terms, R, t_red, rho_red, t_red, rho_red), rho_red)
        where = "critical point at the reducing point"
    if check_point(pack, code, eq) != (crit[0], crit[2]):
        raise SystemExit("%s: the critical point is not where the self-check took it" % eq["id"])
    limits = dict(eq.get("limits") or {})
    notes = [where]
    if "T_min_K" not in limits:
        limits["T_min_K"] = ident["T_triple_K"]
        notes.append("T_min the triple point")
    if "T_max_K" not in limits or "p_max_kPa" not in limits:
        for k, v in GERG_RANGE.items():
            limits.setdefault(k, v)
        notes.append("T_max, p_max the extended range of GERG-2008")
    if "rho_max_mol_per_dm3" not in limits:
        start = ident.get("rho_triple_liquid_mol_per_dm3") or 3.0 * rho_red
        limits["rho_max_mol_per_dm3"] = float("%.10g" % liquid_density(
            terms, R, t_red, rho_red, limits["T_min_K"], limits["p_max_kPa"], start))
        notes.append("rho_max its density at (T_min, p_max)")
    omega = eq.get("acentric_factor")
    if omega is None:
        omega = ident["acentric_factor"]
        notes.append("acentric factor of the fluid")
    head = [limits["T_min_K"], limits["T_max_K"], limits["p_max_kPa"], limits["rho_max_mol_per_dm3"], M,
            crit[0], crit[1], crit[2], t_red, rho_red, R, omega]
    return head, terms, "; ".join(notes)


def mbwr_helmholtz_row(mb):
    c = mb["spec_columns"]
    head = [c["T_min_K"], c["T_max_K"], c["p_max_kPa"], c["rho_max_mol_per_dm3"], c["molar_mass_g_per_mol"],
            c["T_crit_K"], c["p_crit_kPa"], c["rho_crit_mol_per_dm3"], c["T_crit_K"], c["rho_gamma_mol_per_dm3"],
            c["R_J_per_mol_K"], c["acentric_factor"]]
    return head, mbwr_terms(mb)


def pack_row(head, terms, flag):
    n, m = len(terms.ordinary), len(terms.extended)
    row = list(head) + [n, m]
    both = terms.ordinary + [x[:4] for x in terms.extended]
    for k in range(4):
        row += [x[k] for x in both]
    for k in range(4, 9):
        row += [x[k] for x in terms.extended]
    row.append(flag)
    if len(row) != 15 + 4 * n + 9 * m or len(row) > HELMHOLTZ_WORDS:
        raise SystemExit("a Helmholtz row of %d values" % len(row))
    return row


def exponents(row):
    n, m = int(row[12]), int(row[13])
    return row[14 + (n + m):14 + 4 * (n + m)] + row[14 + 4 * (n + m):14 + 4 * (n + m) + 5 * m]


def helmholtz_rows(pack):
    rows = []
    for r in range(HELMHOLTZ_TABLE_ROWS):
        if r not in HELMHOLTZ_ROWS:
            rows.append(([], "not used"))
            continue
        code, source = HELMHOLTZ_ROWS[r]
        flag = 1 if r in SPECIALISED_ROWS else 0
        if source is None:
            rows.append(([UNFILLED], "%s: no published equation" % NAMES[code]))
        elif isinstance(source, tuple):
            mb = pack.mbwr[source[1]]
            head, terms = mbwr_helmholtz_row(mb)
            rows.append((pack_row(head, terms, flag), "%s, 50-term form of its MBWR set (rho_red = rho_gamma, "
                         "T_red = T_c); %s" % (NAMES[code], mb["citation"])))
        else:
            eq = pack.equation(code, source)
            if incomplete(eq):
                rows.append(([UNFILLED], "%s, %s: %s; the pack does not hold the whole equation" % (
                    NAMES[code], source, "; ".join(incomplete(eq)))))
                continue
            head, terms, notes = helmholtz_equation_row(pack, code, eq)
            rows.append((pack_row(head, terms, flag), "%s, %s (%s; %s); %s" % (NAMES[code], source, eq["role"], notes,
                                                                               eq["citation"])))
    for group in EXPONENT_GROUPS:
        first = exponents(rows[group[0]][0])
        for r in group[1:]:
            if exponents(rows[r][0]) != first:
                raise SystemExit("Helmholtz row %d does not share the exponents of row %d" % (r, group[0]))
    return rows


# The shape factors of R236EA against R134A: what is published, the rest unset.
ECS_ROW = {7: 412.44, 10: 152.0384, 11: 9, 12: 0.0, 13: 0.9073077296091552, 16: 0.0, 18: 1.3335253534183662,
           31: 0.0, 32: 0.0}
ECS_WORDS = 33


def ecs_rows():
    row = [ECS_ROW.get(i, UNFILLED) for i in range(ECS_WORDS)]
    return [(row, "R236EA against R134A (row 3): T_c, molar mass, k = 9 and c0, c1, c4, c6 as published; "
                  "c2, c3, c5, c7, c8, the limits and the critical pressure and density are not, so the row "
                  "is unset")]


# ---------------------------------------------------------------------------------------------
# MBWR rows
# ---------------------------------------------------------------------------------------------

MBWR_TABLE_ROWS = 24
# What the rows of two sets take from elsewhere, by database code.
MBWR_NOTES = {
    1: "normal hydrogen takes the only open set, parahydrogen's, with its own limits and critical constants; "
       "the set's own critical point, where the set-up refines it, is parahydrogen's: 32.938 K, 1283.79 kPa, "
       "15.556 mol/dm3",
    38: "the source states no gamma: rho_gamma is the row's 8.3776661 mol/dm3, at which the pressure at T_c is p_c "
        "within 1.4e-4; the set's own critical point, where the set-up refines it, is 291.617 K, 6045.13 kPa, "
        "8.22401 mol/dm3, not the columns' 289.74 K, 5821 kPa, 11 mol/dm3",
}
MBWR_WORDS = 43
MBWR_COLUMNS = ["T_min_K", "T_max_K", "p_max_kPa", "rho_max_mol_per_dm3", "molar_mass_g_per_mol", "T_crit_K",
                "p_crit_kPa", "rho_crit_mol_per_dm3", "rho_gamma_mol_per_dm3", "R_J_per_mol_K", "acentric_factor"]


def mbwr_rows(pack):
    by_row = {r: code for code, r in MBWR_ROWS.items()}
    rows = []
    for r in range(MBWR_TABLE_ROWS):
        if r not in by_row:
            rows.append(([], "not used"))
            continue
        mb = pack.mbwr[by_row[r]]
        if mb["spec_table_row"] != r:
            raise SystemExit("%s: MBWR row %d, the pack says %d" % (mb["name"], r, mb["spec_table_row"]))
        row = [mb["spec_columns"][k] for k in MBWR_COLUMNS] + [mb["b"]["b%d" % i] for i in range(1, 33)]
        comment = "%s; %s" % (mb["name"], mb["citation"])
        if by_row[r] in MBWR_NOTES:
            comment += " (%s)" % MBWR_NOTES[by_row[r]]
        rows.append((row, comment))
    return rows


# ---------------------------------------------------------------------------------------------
# References for the tests
# ---------------------------------------------------------------------------------------------

PSEUDO_PURE = [23, 24, 25, 26, 39]


def ancillary(a, M, kind):
    """(form, T_r, reducing, using_tau_r, n, t, T_min, T_max) of an ancillary in either layout."""
    if "type" in a:
        form = 2 if a["type"] == "rhoLnoexp" else 1
        return form, a["T_r"], a["reducing_value"], a["using_tau_r"], a["n"], a["t"], a["Tmin"], a["Tmax"]
    pub = a["as_published"]
    if pub["eq"] != 3 or kind != "pS":
        raise SystemExit("an ancillary of form %d" % pub["eq"])
    return 1, a["Tc_K"], 1000.0 * a["pc_kPa"], True, pub["n"], pub["t"], 0.0, a["Tc_K"]


def ancillary_line(code, kind, a, M, citation):
    form, t_r, reducing, tau, n, t, t_min, t_max = ancillary(a, M, kind)
    if len(n) > 6:
        raise SystemExit("%s %s: more than 6 terms" % (NAMES[code], kind))
    return ['    // %s %s: %s' % (NAMES[code], kind, citation),
            '    {%d, "%s", %d, %s, %s, %d, %d, %s, %s, %s, %s, %s},' % (
                code, kind, form, fmt(t_r), fmt(reducing), 1 if tau else 0, len(n), fmt_row(n), fmt_row(t),
                fmt(t_min), fmt(t_max), fmt(M))]


def selfcheck_rows(pack):
    """(row, T, rho, p, T_sat, p_sat) of every filled Helmholtz and MBWR row from the pack's
    self-check; T_sat 0 where it has no saturation pressure."""
    with open(os.path.join(pack.root, "selfcheck.json"), encoding="utf-8") as f:
        check = json.load(f)
    by_eq = {e["eq"]: e for e in check["helmholtz"]}
    by_mbwr = {e["row"]: e for e in check["mbwr"]}

    def mbwr_line(code, row, what):
        mb = pack.mbwr[code]
        e = by_mbwr[mb["spec_table_row"]]
        c = mb["spec_columns"]
        return (row, c["T_crit_K"], c["rho_crit_mol_per_dm3"], e["p_at_spec_critical_point_kPa"], e["T_sat_check_K"],
                e["p_sat_kPa"], "%s, %s" % (NAMES[code], what))

    helm, mbwr = [], []
    for r in range(HELMHOLTZ_TABLE_ROWS):
        if r not in HELMHOLTZ_ROWS or HELMHOLTZ_ROWS[r][1] is None:
            continue
        code, source = HELMHOLTZ_ROWS[r]
        if isinstance(source, tuple):
            helm.append(mbwr_line(code, r, "50-term form of its MBWR set"))
            continue
        eq = pack.equation(code, source)
        if incomplete(eq):
            continue
        e = by_eq[source]
        T, rho = check_point(pack, code, eq)
        helm.append((r, T, rho, e["p_at_reducing_point_kPa"], e.get("T_nbp_K", 0.0) if "p_sat_at_T_nbp_kPa" in e else 0.0,
                     e.get("p_sat_at_T_nbp_kPa", 0.0), source))
    for code, r in sorted(MBWR_ROWS.items(), key=lambda x: x[1]):
        mbwr.append(mbwr_line(code, r, "MBWR"))
    return helm, mbwr


def write_references(pack):
    lines = [HEADER, "// Test references from the published-data pack.", "#pragma once", "",
             "// An ancillary equation, theta = 1 - T/T_r: form 1 is reducing exp((T_r/T if using_tau_r)",
             "// sum n theta^t), form 2 reducing (1 + sum n theta^t). Pressures in Pa, densities in mol/m3.",
             "struct PackAncillary {",
             "    int code;",
             "    const char* kind;  // pS saturation, pL bubble, pV dew pressure; rhoL, rhoV densities",
             "    int form;",
             "    double t_r;",
             "    double reducing;",
             "    int using_tau_r;",
             "    int count;",
             "    double n[6];",
             "    double t[6];",
             "    double t_min;",
             "    double t_max;",
             "    double molar_mass;  // g/mol, of the fluid's reference equation",
             "};",
             "",
             "// The bubble and dew ancillaries of the pseudo-pure blends and air.",
             "inline constexpr PackAncillary kPseudoPureAncillaries[] = {"]
    for code in PSEUDO_PURE:
        eq = pack.reference(code)
        for kind in ("pL", "pV", "rhoL", "rhoV"):
            a = pack.fluids[code]["ancillaries"][kind]
            lines += ancillary_line(code, kind, a, eq["molar_mass_g_per_mol"], a["citation"])
    lines += ["};", "", "// The saturation pressure and densities of every other fluid that has them.",
              "inline constexpr PackAncillary kSaturationAncillaries[] = {"]
    for code in range(len(NAMES)):
        anc = pack.fluids[code].get("ancillaries") or {}
        M = pack.reference(code)["molar_mass_g_per_mol"] if pack.fluids[code]["helmholtz"] else 0.0
        for kind in ("pS", "rhoL", "rhoV"):
            a = anc.get(kind) or (anc.get("vapor_Pressure") if kind == "pS" else None)
            if a is None or code in PSEUDO_PURE:
                continue
            lines += ancillary_line(code, kind, a, M, a.get("citation", pack.reference(code)["citation"]))
    lines += ["};", "",
              "// The pack's self-check: the pressure p [kPa] of a row's equation at (T [K], rho [mol/dm3])",
              "// and its saturation pressure p_sat [kPa] at T_sat [K] (T_sat 0: none).",
              "struct PackPressureCheck {",
              "    int row;",
              "    double T;",
              "    double rho;",
              "    double p;",
              "    double t_sat;",
              "    double p_sat;",
              "};", ""]
    helm, mbwr = selfcheck_rows(pack)
    for name, checks in (("kHelmholtzRowChecks", helm), ("kMbwrRowChecks", mbwr)):
        lines.append("inline constexpr PackPressureCheck %s[] = {" % name)
        for row, T, rho, p, ts, ps, what in checks:
            lines.append("    {%d, %s, %s, %s, %s, %s},  // %s" % (row, fmt(T), fmt(rho), fmt(p), fmt(ts), fmt(ps), what))
        lines.append("};")
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------------------------
# Writing
# ---------------------------------------------------------------------------------------------


def fmt(x):
    x = float(x)
    if x == int(x) and abs(x) < 1e15:
        return "%d" % int(x)
    return repr(x)


def fmt_row(values):
    return "{" + ", ".join(fmt(v) for v in values) + "}"


HEADER = """// Generated by scripts/tpf_tables.py from the published-data pack; do not edit by hand.
// Regenerate with /usr/bin/python3 scripts/tpf_tables.py; --check shows any difference.
"""


def write_database(pack):
    lines = [HEADER, '#include "fluids/tpf/tpf_fluid.h"', "",
             "// Entry k describes database fluid k: 11 rows of 19 words (model rows, triple point,",
             "// transport and surface-tension selections). Entries 49 to 58 are empty.",
             "const double TpfFluidDatabase[kTpfDatabaseEntries][kTpfDatabaseRows][kTpfDatabaseWords] = {"]
    for k, entry in enumerate(database_entries(pack)):
        if entry is None:
            lines.append("    {},  // %d: empty" % k)
            continue
        rows, title = entry
        lines.append("    // %s" % title)
        lines.append("    {")
        for words, comment in rows:
            lines.append("        // %s" % comment)
            lines.append("        %s," % fmt_row(words))
        lines.append("    },")
    lines.append("};")
    return "\n".join(lines) + "\n"


def write_ideal(pack):
    lines = [HEADER, '#include "fluids/tpf/eos/tpf_ideal_gas.h"', "",
             "// Row layout: kind 1 (cp0 form): 1, T_red, R, n_pow, n_pe, n_cosh, n_sinh, 0, coefficients,",
             "// exponents; kind 2 (GERG-2008 form): 2, T_red, 1, n_log, n_pow, n_pe, n_cosh, n_sinh,",
             "// coefficients, exponents; a negative first value: no ideal-gas part.",
             "const double IdealGasTable[kIdealGasRows][kIdealGasWords] = {"]
    for r, (row, comment) in enumerate(ideal_rows(pack)):
        lines.append("    // %d: %s" % (r, comment))
        lines.append("    %s," % fmt_row(row))
    lines.append("};")
    return "\n".join(lines) + "\n"


def write_helmholtz(pack):
    lines = [HEADER, '#include "fluids/tpf/eos/tpf_helmholtz.h"', "",
             "// Row layout: 0 T_min [K], 1 T_max [K], 2 p_max [kPa], 3 rho_max [mol/dm3], 4 molar mass [g/mol],",
             "// 5 T_c [K], 6 p_c [kPa], 7 rho_c [mol/dm3], 8 T_red [K], 9 rho_red [mol/dm3], 10 R [J/(mol K)],",
             "// 11 acentric factor, 12 n, 13 m, then N, t, d, e (n + m each), f, eta, beta, gamma, epsilon",
             "// (m each) and the specialised flag. Rows 59 to 68 are empty.",
             "const double HelmholtzParameterTable[kHelmholtzRows][kHelmholtzWords] = {"]
    for r, (row, comment) in enumerate(helmholtz_rows(pack)):
        lines.append("    // %d: %s" % (r, comment))
        lines.append("    %s," % fmt_row(row))
    lines.append("};")
    lines += ["", "// 0 T_min [K], 1 T_max [K], 2 p_max [kPa], 3 rho_max [mol/dm3], 4-6 counts, 7 T_c [K],",
              "// 8 p_c [kPa], 9 rho_c [mol/dm3], 10 molar mass [g/mol], 11 k, 12-20 c0 to c8, 21-30 further",
              "// values; an unset value holds the unfilled mark.",
              "const double EcsShapeFactorTable[kEcsRows][kEcsWords] = {"]
    for r, (row, comment) in enumerate(ecs_rows()):
        lines.append("    // %d: %s" % (r, comment))
        lines.append("    %s," % fmt_row(row))
    lines.append("};")
    return "\n".join(lines) + "\n"


def write_mbwr(pack):
    lines = [HEADER, '#include "fluids/tpf/eos/tpf_mbwr.h"', "",
             "// Row layout: 0 T_min [K], 1 T_max [K], 2 p_max [kPa], 3 rho_max [mol/dm3], 4 molar mass [g/mol],",
             "// 5 T_c [K], 6 p_c [kPa], 7 rho_c [mol/dm3], 8 rho_gamma [mol/dm3], 9 R [J/(mol K)], 10 acentric",
             "// factor, 11-42 b1 to b32 (pressure in bar, rho in mol/dm3). Rows 14 to 23 are empty.",
             "const double TpfMbwrTable[kTpfMbwrRows][kTpfMbwrWords] = {"]
    for r, (row, comment) in enumerate(mbwr_rows(pack)):
        lines.append("    // %d: %s" % (r, comment))
        lines.append("    %s," % fmt_row(row))
    lines.append("};")
    return "\n".join(lines) + "\n"


def enhancement_rows(pack):
    rows = []
    for r in range(ENHANCEMENT_TABLE_ROWS):
        if r not in ENHANCEMENT_ROWS:
            rows.append(([UNFILLED] + [0.0] * 8, "unfilled"))
            continue
        code, source = ENHANCEMENT_ROWS[r]
        tc = pack.fluids[code]["identity"]["T_crit_K"]
        if source == "typical":
            block, citation = dict(TYPICAL_ENHANCEMENT), "typical row, T_ref 1.5 Tc (estimate)"
        elif source == "ecs":
            ecs = ecs_block(pack, code, "conductivity")
            block = dict(TYPICAL_ENHANCEMENT, qD=ecs["q_D"])
            citation = "typical row with the q_D of %s, T_ref 1.5 Tc" % ecs["citation"]
        elif source[0] == "documented":
            entry = documented_block(pack, source[1])
            e = entry["coefficients"]["critical_enhancement"]
            block = dict(nu=e["nu"], gamma=e["gamma"], R0=e["R_D"], zeta0=e["xi0_m"], GAMMA=e["Gamma"],
                         qD=e["qD_per_m"], T_ref=e["T_ref_K"])
            citation = entry["citation"]
        else:
            owner = code if source == "pack" else source[1]
            cond = pack.fluids[owner]["transport"]["conductivity"]
            block, citation = cond["critical"], cond["citation"]
            if owner != code:
                citation = "the block of %s; %s" % (NAMES[owner], citation)
        t_ref = block.get("T_ref", 1.5 * tc if "T_ref" not in block else None)
        if code == 5:
            t_ref = 970.644  # 1.5 Tc of IAPWS-95 as the library documents it
        row = [block.get("nu", 0.63), block.get("gamma", 1.239), block.get("R0", 1.03), block["zeta0"], block["GAMMA"],
               block["qD"], t_ref, 0.0, 0.0]
        if r in ENHANCEMENT_WIDE_ROWS and (row[1], row[2]) != (1.2415, 1.01):
            raise ValueError("enhancement row %d must carry gamma 1.2415 and R_D 1.01" % r)
        rows.append((row, "%s: %s" % (NAMES[code], citation)))
    return rows


# ---------------------------------------------------------------------------------------------
# Viscosity and conductivity entries
# ---------------------------------------------------------------------------------------------

TRANSPORT_WORDS = 120
VISCOSITY_TABLE_ROWS = 20
CONDUCTIVITY_TABLE_ROWS = 28
AVOGADRO = 6.02214076e23
# The Rainwater-Friend series of the nine-coefficient block (exponents of T*).
RAINWATER_FRIEND_T = [0, -0.25, -0.5, -0.75, -1.0, -1.25, -1.5, -2.5, -5.5]
# Entries whose dilute part the library writes as a fixed quadratic in T (its pack block must
# be that quadratic): 7 ethanol, 9 R123.
FIXED_DILUTE = {7: [-1.03116e-06, 3.48379e-08, -6.50264e-12], 9: [-2.273638e-06, 5.099859e-08, -2.402786e-11]}

# Viscosity entries: entry -> (database code, source). "pack": the fluid's block; "dilute": only
# the dilute part of its block (form 333, an entry no viscosity row selects); "documented": the
# published block of a documented entry, the block of transport/told_entries.json with that id.
# Entry 19 (collision form 210, fluid not identified) stays unfilled.
VISCOSITY_ENTRIES = {
    0: (1, "dilute"), 1: (12, "pack"), 2: (3, "pack"), 3: (15, "pack"),
    4: (28, ("documented", "viscosity-4alt-CH4-FriendElyIngham1989")),
    5: (7, ("documented", "viscosity-5-NH3-Fenghour1995")),
    6: (2, "pack"), 7: (35, "pack"), 8: (32, "dilute"), 9: (10, "pack"), 10: (11, "pack"), 11: (29, "pack"),
    12: (32, ("documented", "viscosity-12-C7H16-NIST14")), 13: (30, "pack"), 14: (33, "pack"),
    15: (38, ("documented", "viscosity-15-XE-NIST12")), 16: (39, "pack"), 17: (34, "pack"), 18: (0, "dilute"),
}
# Conductivity entries, the same way.
CONDUCTIVITY_ENTRIES = {
    0: (12, "pack"), 1: (4, ("documented", "conductivity-1-CO2-Vesovic1990")), 2: (3, "pack"),
    3: (28, ("documented", "conductivity-3-CH4-FriendElyIngham1989")),
    4: (7, ("documented", "conductivity-NH3-Tufeu1984")),
    5: (2, "pack"), 6: (10, "pack"), 7: (11, "pack"), 8: (15, "pack"), 9: (20, "pack"), 10: (21, "pack"),
    11: (29, "pack"), 12: (30, "pack"), 13: (31, "pack"), 14: (32, "pack"), 15: (33, "pack"), 16: (34, "pack"),
    17: (35, "pack"), 18: (41, "pack"), 19: (39, "pack"), 20: (42, "pack"), 21: (46, "pack"), 22: (1, "pack"),
    23: (0, "pack"), 24: (48, "pack"),
}
# The nine Rainwater-Friend coefficients as the library documents them; the pack's blocks that
# hold this series (one digit more in the fourth) take them.
DOCUMENTED_RAINWATER_FRIEND = [-19.572881, 219.73999, -1015.3226, 2471.0125, -3375.1717, 2491.6597, -787.26086,
                               14.085455, -0.34664158]


def documented_rainwater_friend(b):
    if len(b) != 9 or any(abs(x - y) > 2e-5 for x, y in zip(b, DOCUMENTED_RAINWATER_FRIEND)):
        raise ValueError("not the Rainwater-Friend series: %r" % b)
    return list(DOCUMENTED_RAINWATER_FRIEND)


# The Younglove-Ely collision coefficients as the library documents them (six digits).
DOCUMENTED_COLLISION_210 = [-3.03281, 16.9189, -37.1894, 41.2889, -24.6159, 8.94884, -1.87392, 0.209661, -0.00965704]


def documented_block(pack, block_id):
    for b in pack.documented["entries"]:
        if b["id"] == block_id:
            return b
    raise KeyError(block_id)


def transport_molar_mass(pack, code):
    """The molar mass a set-up fluid carries (its reference equation's)."""
    return pack.reference(code)["molar_mass_g_per_mol"]


def transport_limits(pack, code):
    lim = pack.reference(code)["limits"]
    rho = pack.fluids[code]["identity"].get("rho_triple_liquid_mol_per_dm3")
    return [lim["T_min_K"], lim["T_max_K"], lim["p_max_kPa"], rho if rho is not None else -1.0]


def viscosity_block(pack, code):
    v = pack.fluids[code]["transport"]["viscosity"]
    if isinstance(v, list):
        v = [b for b in v if "dilute" in b][0]
    return v


def mbh_terms(ho):
    """The modified Batschinski-Hildebrand residual as form-111 words: (k, pairs, num1, num2, den).
    The Part's tau is T/T_red, so the pack's exponents of T_red/T change sign; delta0 becomes X,
    and f delta^d (1/(delta0 - delta) - 1/delta0) the terms -f delta^d X^-1 (num1) and
    f delta^d / (X - delta)."""
    num1 = []
    for a, t, d, g, l in zip(ho["a"], ho["t1"], ho["d1"], ho["gamma"], ho["l"]):
        if g not in (0, -1):
            raise ValueError("exponential factor %r is not exp(-delta^l)" % g)
        num1.append([a, -t, d, 0, l if g == -1 else 0])
    fs = [(f, t, d) for f, t, d in zip(ho["f"], ho["t2"], ho["d2"]) if f != 0]
    if not fs:
        return 0, [], num1, [], []
    if ho["p"] == [1] and ho["q"] == [0]:
        pairs = [[g, -h] for g, h in zip(ho["g"], ho["h"])]
        k = len(pairs)
    elif len(ho["g"]) == 1 and ho["p"][0] == 1 and ho["q"][0] == 0:
        pairs = [[ho["g"][0], -ho["h"][0]]] + [[p, -q] for p, q in zip(ho["p"][1:], ho["q"][1:])]
        k = -len(pairs)
    else:
        raise ValueError("delta0 has no rational form of the table")
    num2 = []
    for f, t, d in fs:
        num1.append([-f, -t, d, -1, 0])
        num2.append([f, -t, d, 0, 0])
    return k, pairs, num1, num2, [[1, 0, 0, 1, 0], [-1, 0, 1, 0, 0]]


def collision_words(dl, M):
    """(z, collision words) of a pack dilute block."""
    if dl["type"] == "collision_integral":
        b = [0.0] * 5
        for a, t in zip(dl["a"], dl["t"]):
            if t != int(t) or not 0 <= t <= 4:
                raise ValueError("collision exponent %r" % t)
            b[int(t)] = a
        return dl["C"] * math.sqrt(1000.0 * dl["molar_mass"]), [120] + b
    if dl["type"] == "kinetic_theory":
        return 2.6693e-8 * math.sqrt(M), [121]
    raise ValueError("dilute form %s" % dl["type"])


def pack_viscosity_row(pack, code, entry, dilute_only):
    v = viscosity_block(pack, code)
    M = transport_molar_mass(pack, code)
    sigma, eps = v["sigma_eta"] * 1e9, v["epsilon_over_k"]
    dl = v["dilute"]
    if dl["type"] == "powers_of_T":
        if FIXED_DILUTE.get(entry) != dl["a"] or dl["t"] != [0, 1, 2]:
            raise ValueError("entry %d cannot hold the dilute quadratic of %s" % (entry, NAMES[code]))
        z, coll = 0.0, [121]
    else:
        z, coll = collision_words(dl, M)
    row = transport_limits(pack, code) + [sigma, eps, z] + coll
    if dilute_only:
        return row + [333], "%s, dilute part only: %s" % (NAMES[code], v["citation"])
    ho = v["higher_order"]
    if ho.get("type") != "modified_Batschinski_Hildebrand":
        raise ValueError("%s: no residual form of the table" % NAMES[code])
    k, pairs, num1, num2, den = mbh_terms(ho)
    row += [111, k, len(num1), len(num2), len(den), 0, 0, ho["T_reduce"], ho["rhomolar_reduce"] / 1000.0, 1e6]
    for group in (pairs, num1, num2, den):
        for t in group:
            row += t
    idn = v.get("initial_density")
    if idn is None:
        row += [0]
    else:
        if idn["t"] != RAINWATER_FRIEND_T:
            raise ValueError("%s: initial-density exponents %r" % (NAMES[code], idn["t"]))
        row += [9, 555, eps, AVOGADRO * v["sigma_eta"] ** 3 * 1000.0] + documented_rainwater_friend(idn["b"])
    return row, "%s: %s" % (NAMES[code], v["citation"])


def documented_viscosity_row(pack, code, block_id):
    b = documented_block(pack, block_id)
    c = b["coefficients"]
    dl = c["dilute"]
    row = transport_limits(pack, code) + [dl["sigma_nm"], dl["epsilon_over_k_K"]]
    form = dl["collision_integral"]["form"]
    if block_id.startswith("viscosity-4alt"):
        # C0 (T*)^0.5 / Omega = z T^0.5 / (sigma^2 Omega)
        row += [dl["C0"] * dl["epsilon_over_k_K"] ** -0.5 * dl["sigma_nm"] ** 2 * 1e-6, 210]
        row += DOCUMENTED_COLLISION_210
        r = c["residual"]
        num2 = [[t["n"], -t["t"], t["d"], 0, 0] for t in r["numerator"]]
        den = [[t["n"], -t["t"], t["d"], 0, 0] for t in r["denominator"]]
        row += [111, 0, 0, len(num2), len(den), 0, 0, r["T_c_K"], r["rho_c_mol_per_dm3"], r["eta_r_uPa_s"]]
        for t in num2 + den:
            row += t
        row += [0]
    elif block_id.startswith("viscosity-5"):
        a = dl["collision_integral"]["a"]
        row += [dl["prefactor_reproducing_tables"] * math.sqrt(c["molar_mass_g_per_mol"]) * 1e-6, 120] + a
        terms = [[t["d_ij"], -t["j"], t["i"], 0, 0] for t in c["residual"]["terms"]]
        row += [111, 0, len(terms), 0, 0, 0, 0, dl["epsilon_over_k_K"], 1.0, 1.0]
        for t in terms:
            row += t
        idn = c["initial_density"]
        row += [len(idn["b"]), 444, dl["epsilon_over_k_K"], idn["N_A_sigma3_prefactor"] * dl["sigma_nm"] ** 3] + idn["b"]
    else:
        if form == "neufeld_1972":
            coll = [121]
        else:
            coll = [210] + dl["collision_integral"]["C"]
        row += [dl["z"]] + coll
        r = c["residual"]
        row += [222, 4, 8, dl["T_exponent"]] + c["eta1"]["F"] + r["j"] + [r["rho_c_mol_per_dm3"]]
    return row, "%s: %s" % (NAMES[code], b["citation"])


def viscosity_rows(pack):
    rows = []
    for e in range(VISCOSITY_TABLE_ROWS):
        if e not in VISCOSITY_ENTRIES:
            rows.append(([UNFILLED], "unfilled"))
            continue
        code, source = VISCOSITY_ENTRIES[e]
        if isinstance(source, tuple):
            row, comment = documented_viscosity_row(pack, code, source[1])
        else:
            row, comment = pack_viscosity_row(pack, code, e, source == "dilute")
        if len(row) > TRANSPORT_WORDS:
            raise ValueError("viscosity entry %d has %d words" % (e, len(row)))
        rows.append((row, comment))
    return rows


def pack_conductivity_row(pack, code):
    cb = pack.fluids[code]["transport"]["conductivity"]
    M = transport_molar_mass(pack, code)
    row = transport_limits(pack, code)
    dl, rs = cb["dilute"], cb["residual"]
    ho = viscosity_block(pack, code).get("higher_order", {}) if dl["type"] == "eta0_and_poly" or \
        rs["type"] == "polynomial_and_exponential" else {}
    if dl["type"] == "ratio_of_polynomials":
        A, B = dl["A"], dl["B"]
        row += [len(A), len(B), dl["T_reducing"], 1.0]
        for c, x in list(zip(A, dl["n"])) + list(zip(B, dl["m"])):
            row += [c, x]
    elif dl["type"] == "eta0_and_poly":
        A = dl["A"]
        row += [len(A), 0, ho["T_reduce"], 1.0, A[0], -97]
        for c, t in zip(A[1:], dl["t"][1:]):
            row += [c, -t]
    else:
        raise ValueError("%s: dilute form %s" % (NAMES[code], dl["type"]))
    if rs["type"] == "polynomial":
        B = rs["B"]
        row += [len(B), 0, rs["T_reducing"], rs["rhomass_reducing"] / M, 1.0]
        for n, t, d in zip(B, rs["t"], rs["d"]):
            row += [n, -t, d, 0]
    elif rs["type"] == "polynomial_and_exponential":
        A = rs["A"]
        row += [len(A), 0, ho["T_reduce"], ho["rhomolar_reduce"] / 1000.0, 1.0]
        for n, t, d, g, l in zip(A, rs["t"], rs["d"], rs["gamma"], rs["l"]):
            if g not in (0, 1):
                raise ValueError("%s: exponential factor %r" % (NAMES[code], g))
            row += [n, -t, d, l if g == 1 else 0]
    else:
        raise ValueError("%s: residual form %s" % (NAMES[code], rs["type"]))
    return row, "%s: %s" % (NAMES[code], cb["citation"])


def documented_conductivity_row(pack, code, block_id):
    """Densities in kg/m3 in the paper's form: rho_red is 1 kg/m3 over the fluid's molar mass."""
    b = documented_block(pack, block_id)
    c = b["coefficients"]
    row = transport_limits(pack, code)
    if block_id.startswith("conductivity-1"):
        dl = c["dilute"]
        tr = dl["epsilon_over_k_K"]
        den = [[bi, -i] for i, bi in enumerate(dl["b"]) if bi != 0]
        row += [2, len(den), tr, 0.001, 7.53783, 0.5, 0.0481097, -99]
        for p in den:
            row += p
        d = c["residual"]["d"]
        row += [len(d), 0, 1.0, 1.0 / transport_molar_mass(pack, code), 0.001]
        for i, n in enumerate(d):
            row += [n, 0, i + 1, 0]
    elif block_id.startswith("conductivity-3"):
        f = c["dilute"]["f_int"]
        row += [3, 0, f["T_scale_K"], 1.0, 1.45885, 0, -0.437716, -1, 0, -96]
        r = c["residual"]
        sv = r["saturated_vapour_term"]
        terms = [[sv["n"], -sv["t"], sv["d"], 0], [1, 0, 0, -99]] + [[t["n"], -t["t"], t["d"], 0] for t in r["terms"]]
        row += [len(terms), 0, r["T_c_K"], r["rho_c_mol_per_dm3"], r["Lambda_mW_per_m_K"] * 0.001]
        for t in terms:
            row += t
    else:
        a = c["dilute"]["a"]
        row += [len(a), 0, 1.0, 1.0]
        for i, x in enumerate(a):
            row += [x, i]
        bb = c["residual"]["b"]
        row += [len(bb), 0, 1.0, 1.0 / transport_molar_mass(pack, code), 1.0]
        for i, n in zip(c["residual"]["rho_exponents"], bb):
            row += [n, 0, i, 0]
    return row, "%s: %s" % (NAMES[code], b["citation"])


def conductivity_rows(pack):
    rows = []
    for e in range(CONDUCTIVITY_TABLE_ROWS):
        if e not in CONDUCTIVITY_ENTRIES:
            rows.append(([UNFILLED], "unfilled"))
            continue
        code, source = CONDUCTIVITY_ENTRIES[e]
        if isinstance(source, tuple):
            row, comment = documented_conductivity_row(pack, code, source[1])
        else:
            row, comment = pack_conductivity_row(pack, code)
        if len(row) > TRANSPORT_WORDS:
            raise ValueError("conductivity entry %d has %d words" % (e, len(row)))
        rows.append((row, comment))
    return rows


def surface_record(pack, source):
    if isinstance(source, tuple):
        tc, pairs, citation = source
        return tc, pairs, citation
    st = pack.fluids[source]["surface_tension"]
    return st["Tc_K"], list(zip(st["a"], st["n"])), st["citation"]


# Corresponding-states sets (EcsTransportSet): set -> (database code, source). "pack": the
# fluid's ECS blocks against their reference (viscosity psi; conductivity f_int and chi), the
# polynomials rewritten in rho/rho_crit and T; "estimate": the predictive default (psi = chi = 1,
# f_int 0.00132, sigma and eps/k of the pack's viscosity block or else from the critical point,
# Chung et al. 1988) with the reference of the fluid's family. Set 0 keeps the documented
# f_int 1.2636e-06 and psi; sets 2 (R13B1, which does not set up) and 16 hold the documented
# words only; set 11 (H2O2) holds none.
ECS_SETS = {
    0: (8, "pack"), 1: (9, "pack"), 3: (14, "pack"), 4: (17, "pack"), 5: (16, "pack"), 6: (18, "pack"),
    7: (45, "pack"), 8: (20, "pack"), 9: (21, "pack"),
    10: (19, "estimate"), 12: (22, "estimate"), 13: (37, "estimate"), 14: (43, "estimate"), 15: (44, "estimate"),
    17: (47, "estimate"), 18: (4, "estimate"), 19: (31, "estimate"), 20: (41, "estimate"), 21: (46, "estimate"),
    22: (48, "estimate"),
}
ECS_TABLE_ROWS = 31
ECS_SET_WORDS = 31
ECS_REFERENCES = {"R134a": 12, "Propane": 29, "n-Dodecane": 34, "Nitrogen": 2}
# Reference of an estimate: R134A for halocarbons, ethers and ketones, C3H8 for hydrocarbons, N2
# for the rest.
ECS_ESTIMATE_REFERENCE = {19: 12, 22: 12, 43: 12, 44: 12, 47: 29, 31: 29, 41: 29, 46: 29, 48: 29, 4: 2, 37: 2}
ECS_DOCUMENTED = {
    0: dict(f_int=[0.00077817, 1.2636e-06], psi=[1.0272423, -0.0198493], chi=[1.075, -0.038574]),
}


def ecs_block(pack, code, what):
    blocks = pack.fluids[code]["transport"][what]
    for b in blocks if isinstance(blocks, list) else [blocks]:
        if b.get("type") == "ECS":
            return b
    raise KeyError("no ECS %s block for %s" % (what, NAMES[code]))


def power_series(a, t, scale):
    """sum a_i (x/scale)^t_i as coefficients of x^0, x^1, ..."""
    c = [0.0] * (max(int(e) for e in t) + 1)
    for ai, ti in zip(a, t):
        if ti != int(ti) or ti < 0:
            raise ValueError("exponent %r is not a power" % ti)
        c[int(ti)] += ai / scale ** int(ti)
    while len(c) > 1 and c[-1] == 0.0:
        c.pop()
    return c


def ecs_set_rows(pack_):
    pack = pack_
    rows = []
    for r in range(ECS_TABLE_ROWS):
        U = UNFILLED
        if r == 2:
            rows.append(([U, U, U, U, U, U, U, U, 0, 1, 0.00132, 1, 1, 1, 1], "R13B1 (as documented)"))
            continue
        if r == 16:
            rows.append(([U, U, U, U, U, 0.94, U, U, 0], "Fc (as documented)"))
            continue
        if r not in ECS_SETS:
            rows.append(([U], "unfilled"))
            continue
        code, source = ECS_SETS[r]
        ident = pack.fluids[code]["identity"]
        rc = ident["rho_crit_mol_per_dm3"]
        limits = transport_limits(pack, code)
        if source == "pack":
            v = ecs_block(pack, code, "viscosity")
            try:
                c = ecs_block(pack, code, "conductivity")
            except KeyError:
                c = None
            ref = ECS_REFERENCES[v["reference_fluid"]]
            psi = power_series(v["psi"]["a"], v["psi"]["t"], v["psi"]["rhomolar_reducing"] / 1000.0 / rc)
            f_int = chi = []
            if c is not None:
                f_int = power_series(c["f_int"]["a"], c["f_int"]["t"], c["f_int"]["T_reducing"])
                chi = power_series(c["psi"]["a"], c["psi"]["t"], c["psi"]["rhomolar_reducing"] / 1000.0 / rc)
            sigma, eps = v["sigma_eta"] * 1e9, v["epsilon_over_k"]
            citation = v["citation"] if c is None or c["citation"] == v["citation"] else "%s; %s" % (
                v["citation"], c["citation"])
            documented = ECS_DOCUMENTED.get(r)
            if documented:
                f_int, psi, chi = documented["f_int"], documented["psi"], documented["chi"]
                citation = "as documented; %s" % citation
        else:
            ref = ECS_ESTIMATE_REFERENCE[code]
            psi, chi, f_int = [1.0], [1.0], [0.00132]
            visc = pack.fluids[code].get("transport", {}).get("viscosity")
            visc = visc[0] if isinstance(visc, list) else visc
            if visc and "sigma_eta" in visc and "epsilon_over_k" in visc:
                sigma, eps = visc["sigma_eta"] * 1e9, visc["epsilon_over_k"]
                citation = "estimate; sigma and eps/k: %s" % visc["citation"]
            else:
                sigma, eps = 0.0809 * (1000.0 / rc) ** (1.0 / 3.0), ident["T_crit_K"] / 1.2593
                citation = "estimate; sigma and eps/k from the critical point (Chung et al. 1988)"
        row = limits + [ref, UNFILLED, sigma, eps, 0.0, len(f_int)] + f_int + [len(psi)] + psi + [len(chi)] + chi
        if len(row) > ECS_SET_WORDS:
            raise ValueError("set %d is too long" % r)
        rows.append((row, "%s onto %s: %s" % (NAMES[code], NAMES[ref], citation)))
    return rows


def write_transport(pack):
    lines = [HEADER, '#include "fluids/tpf/tpf_fluid.h"', '#include "fluids/tpf/transport/tpf_transport.h"',
             '#include "fluids/tpf/transport/tpf_transport_ecs.h"', "",
             "// Row layout: nu, gamma, R_D, xi0 [m], Gamma, q_D [1/m], T_ref [K], 0, 0.",
             "const double CriticalEnhancementSet[kTpfEnhancementRows][kTpfEnhancementWords] = {"]
    for r, (row, comment) in enumerate(enhancement_rows(pack)):
        lines.append("    // %d: %s" % (r, comment))
        lines.append("    %s," % fmt_row(row))
    lines += ["};", ""]
    for name, count, rows, layout in (
            ("ViscosityCoefficientSet", "kTpfViscosityEntries", viscosity_rows(pack),
             ["// Entry layout: t_min [K], t_max [K], p_max [kPa], rho_max [mol/dm3], sigma [nm], eps/k [K], z;",
              "// collision code (120 + b0..b4, 210 + c0..c8, 121 Neufeld); residual code 111 (k, n_num1, n_num2,",
              "// n_den, 0, 0, T_red, rho_red, eta_red, pairs (g, h), terms (N, t, d, e, m), initial-density n, form,",
              "// eps/k, scale, coefficients), 222 (4, 8, c, F1..F4, j0..j7) or 333. tau = T/T_red."]),
            ("ConductivityCoefficientSet", "kTpfConductivityEntries", conductivity_rows(pack),
             ["// Entry layout: t_min, t_max, p_max [kPa], rho_max; dilute n, m, T_red, lambda_red, n + m pairs",
              "// (coefficient, exponent of T/T_red; -97, -96, -99 special); residual n_r, m_r, T_red, rho_red,",
              "// lambda_red, (N, t, d, l) terms. W/(m K) after lambda_red."])):
        lines += layout
        lines.append("const double %s[%s][kTpfTransportWords] = {" % (name, count))
        for e, (row, comment) in enumerate(rows):
            lines.append("    // %d: %s" % (e, comment))
            lines.append("    %s," % fmt_row(row))
        lines += ["};", ""]
    lines += ["// Set layout: t_min, t_max, p_max [kPa], rho_max; reference database index, Fc, sigma [nm], eps/k [K],",
              "// 0; n_f and f_int(T) = sum a_i T^i; n_psi and psi(x); n_chi and chi(x), x = rho/rho_crit.",
              "const double EcsTransportSet[kTpfEcsSets][kTpfEcsWords] = {"]
    for r, (row, comment) in enumerate(ecs_set_rows(pack)):
        lines.append("    // %d: %s" % (r, comment))
        lines.append("    %s," % fmt_row(row))
    lines += ["};", ""]
    lines += ["namespace {", "", "// Pairs (a_i [N/m], n_i) of sigma = sum a_i (1 - T/Tc)^n_i."]
    records, _ = surface_assignment()
    names = {}
    for (t, e) in sorted(records):
        source = records[(t, e)]
        tc, pairs, citation = surface_record(pack, source)
        name = "kSurface%d_%d" % (t, e)
        names[(t, e)] = (name, tc, len(pairs))
        what = NAMES[source] if isinstance(source, int) else "H2O"
        lines.append("// table %d entry %d, %s: %s" % (t, e, what, citation))
        lines.append("constexpr double %sPairs[] = %s;" % (name, fmt_row([x for p in pairs for x in p])))
        lines.append("constexpr SurfaceTensionRecord %s = {%s, %d, %sPairs};" % (name, fmt(tc), len(pairs), name))
    for t in (1, 2, 3):
        size = SURFACE_TABLE_SIZES[t - 1]
        lines.append("const SurfaceTensionRecord* const kSurfaceTable%d[%d] = {" % (t, size))
        for e in range(size):
            key = SURFACE_SHARED.get((t, e), (t, e))
            lines.append("    %s,  // %d" % ("&" + names[key][0] if key in names else "nullptr", e))
        lines.append("};")
    lines += ["", "}  // namespace", "",
              "const SurfaceTensionRecord* const* const SurfaceTensionTables[kTpfSurfaceTables] = {kSurfaceTable1,",
              "                                                                                    kSurfaceTable2,",
              "                                                                                    kSurfaceTable3};",
              "const int SurfaceTensionTableSizes[kTpfSurfaceTables] = {%d, %d, %d};" % SURFACE_TABLE_SIZES]
    return "\n".join(lines) + "\n"


def outputs(pack):
    check_assignment(pack)
    return {DATABASE_FILE: write_database(pack), IDEAL_FILE: write_ideal(pack), HELMHOLTZ_FILE: write_helmholtz(pack),
            MBWR_FILE: write_mbwr(pack), TRANSPORT_FILE: write_transport(pack), REFERENCES_FILE: write_references(pack)}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="print the difference to the committed tables")
    parser.add_argument("--pack", help="directory of the published-data pack")
    args = parser.parse_args(argv)
    root = find_pack(args.pack)
    if root is None or not os.path.isdir(os.path.join(root, "fluids")):
        print("the published-data pack is not there (give --pack or VEX_TPF_DATA)", file=sys.stderr)
        return 3
    pack = Pack(root)
    texts = outputs(pack)
    texts.update(tpf_tables_mixtures.outputs(pack, globals()))
    status = 0
    for name, text in texts.items():
        path = os.path.join(TOP, name)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    old = f.read()
            except OSError:
                old = ""
            if old != text:
                sys.stdout.writelines(difflib.unified_diff(old.splitlines(True), text.splitlines(True),
                                                           name, "regenerated"))
                status = 1
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
