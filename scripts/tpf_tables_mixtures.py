"""The mixture tables of the two-phase library, written for scripts/tpf_tables.py:

    fluids/tpf/mixtures/tpf_pair_tables.cpp   TpfBinaryPairTable[227][29], TpfDepartureTable[23][142]

from the pack's mixtures/binary_pairs.json (one entry per key, in table order) and
mixtures/departure_functions.json. tpf_tables.py calls outputs(pack, its globals) and checks or
writes the result with its other tables.

Decisions:
- The five rows the library documents (CH4-N2 with its critical-line polynomials, CH4-CO2,
  CH4-HE, R32-R1234YF, PH2-OH2) bind as documented, also where the pack's model differs.
- Code 27 is ethylene and 37 krypton, as their fluid files are: the pack's main values. Keys
  without a published value (the pack's unresolved list, and 35-5, whose only source is a data
  file of another program) keep their place with set -1 and no parameters; the library treats
  such a row as missing.
- The Lemmon-Jacobsen pairs are published in linear form (zeta, xi); they are converted here
  with the reducing values of the components' own rows in the library, which for R152A (the
  50-term form of its MBWR set) are not those of its reference equation, and rounded to seven
  decimals: the library's R32/R125 spinodal self-test densities belong to the rounded values
  (with the unrounded ones its true-spinodal checks fail by a part in 1e8).
- c_T and c_v are zero except in the documented CH4-N2 row; the seven transport parameters 0.
- Departure sets: 8-15 the GERG-2008 functions; 1, 2, 3, 19, 20, 21 the functions whose term
  counts match; the spare sets (4, 5, 6, 7, 16, 17, 18, 22) hold the five published refrigerant
  functions whose counts match no set, each in the first spare with room, padded with n = 0
  terms; the other spares stay zero.
"""
import json
import os

PAIR_FILE = "fluids/tpf/mixtures/tpf_pair_tables.cpp"
PAIR_ROWS = 227
PAIR_WORDS = 29
DEPARTURE_SETS = 23
DEPARTURE_WORDS = 142
MAX_TERMS = 20

KEYS = ("28-36 28-1 28-2 28-3 28-37 28-27 28-4 28-29 28-8 28-7 28-30 28-41 28-46 28-42 28-35 28-32 28-5 28-34 "
        "36-1 36-2 36-3 36-37 36-4 36-29 36-30 36-41 36-46 36-32 36-5 0-40 1-2 1-3 1-4 1-29 1-30 1-41 1-46 "
        "1-32 1-5 2-3 2-27 2-4 2-29 2-8 2-7 2-45 2-30 2-41 2-46 2-22 2-31 2-42 2-35 2-32 2-33 2-5 2-34 3-37 "
        "3-4 3-29 3-30 3-41 3-46 3-42 3-35 3-32 3-5 37-38 37-4 37-7 38-27 38-29 38-31 38-42 27-4 27-29 27-30 "
        "27-41 27-46 27-42 27-35 27-32 4-9 4-11 4-14 4-29 4-8 4-20 4-12 4-15 4-21 4-45 4-30 4-41 4-10 4-46 "
        "4-22 4-31 4-42 4-32 4-5 4-34 9-11 9-14 9-29 9-8 9-20 9-12 9-15 9-21 9-45 9-30 9-17 9-41 9-16 9-10 "
        "9-46 9-42 9-35 11-14 11-29 11-8 11-7 11-20 11-12 11-15 11-21 11-45 11-30 11-17 11-41 11-16 11-18 "
        "11-46 11-35 14-29 14-8 14-20 14-12 14-15 14-30 14-17 14-41 29-8 29-7 29-12 29-15 29-45 29-30 29-17 "
        "29-41 29-16 29-18 29-46 29-42 29-35 29-32 29-5 29-34 8-12 8-15 8-10 8-42 8-35 7-12 7-30 7-41 7-46 "
        "7-42 7-35 7-32 20-12 20-15 20-21 20-45 20-30 12-15 12-21 12-45 12-30 12-17 12-41 12-18 12-10 12-46 "
        "12-42 12-35 15-45 15-30 15-41 15-42 15-35 45-30 45-41 30-41 30-18 30-46 30-42 30-35 30-32 30-5 "
        "30-34 41-18 41-46 41-42 41-35 41-32 41-5 41-34 18-46 10-5 46-42 46-35 46-32 46-5 46-34 31-35 42-35 "
        "42-32 42-5 42-34 35-32 35-33 35-5 32-5 32-34 5-34").split()

SET_COUNTS = [(0, 0), (8, 0), (4, 0), (4, 0), (2, 4), (2, 4), (3, 5), (3, 5), (10, 0), (2, 10), (5, 4), (2, 7),
              (3, 3), (2, 4), (3, 3), (4, 0), (6, 0), (7, 0), (2, 4), (5, 0), (8, 0), (4, 0), (2, 4)]

# The sets whose function is decided by its identity (GERG-2008) or its matching counts.
SET_FUNCTIONS = {1: "R32-R125", 2: "R32-R134a", 3: "GeneralizedHFC", 8: "GeneralizedAlkane", 9: "Methane-Ethane",
                 10: "Methane-Propane", 11: "Methane-Nitrogen", 12: "Methane-CarbonDioxide",
                 13: "Nitrogen-CarbonDioxide", 14: "Nitrogen-Ethane", 15: "Methane-Hydrogen",
                 19: "GeneralizedAirWater", 20: "CarbonDioxide-Water", 21: "R32-R1234ze(E)"}
SPARE_SETS = [4, 5, 6, 7, 16, 17, 18, 22]
SPARE_FUNCTIONS = ["R125-R1234yf", "R1234yf-R134a", "R1234yf-R152a", "R1234yf-R1234ze(E)", "R134a-R1234ze(E)"]
SPARE_WHY = {4: "unidentified", 5: "unidentified", 7: "unidentified", 17: "unidentified", 18: "unidentified",
             6: "its only candidate reads code 37 as argon", 22: "its only candidate reads code 37 as argon",
             16: "its only candidate has no publication"}

# The documented rows: set, beta_T, gamma_T, beta_v, gamma_v, F, c_T0..5, c_v0..5.
DOCUMENTED_ROWS = {
    "28-2": (11, 0.99809883, 0.979273013, 0.998721377, 1.013950311, 1.0,
             [8.2656641, 8.4386197, -72.010236, 295.68631, -432.5271, 214.03443],
             [0.030785658, -0.40640575, 1.165118, -1.4324897, 0.71471081, -0.060260427]),
    "28-4": (12, 1.02262449, 0.975665369, 0.999518072, 1.002806594, 1.0, None, None),
    "28-36": (8, 1.0, 3.159776855, 1.0, 0.881405683, 0.0, None, None),
    "9-20": (12, 1.00052, 0.948538, 0.993346, 1.02211, -0.277708, None, None),
    "0-40": (0, 1.0, 1.0, 1.0, 1.0, 0.0, None, None),
}
# A key whose only source is another program's data file, not a publication.
NOT_PUBLISHED = {"35-5"}

HELMHOLTZ_CODES = (3, 19634, 21768, 35794, 44257, 59736, 77777)


def load(root, name):
    with open(os.path.join(root, "mixtures", name), encoding="utf-8") as f:
        return json.load(f)


def default_model(entry):
    """The model code the library gives a database fluid that joins a mixture."""
    models = entry["models"]
    if len(models) == 1:
        return models[0][0]
    if len(models) == 2 and any(m[0] == 1 for m in models):
        return 35794
    return entry["default"]


def reducing_values(g, pack):
    """T_red, rho_red of each database fluid's own Helmholtz row, by code."""
    rows = g["helmholtz_rows"](pack)
    out = {}
    for code, entry in g["DATABASE"].items():
        model = default_model(entry)
        if model not in HELMHOLTZ_CODES:
            continue
        for m in entry["models"]:
            if m[0] == model:
                row = rows[m[1]][0]
                if len(row) > 9:
                    out[code] = (row[8], row[9])
    return out


def function_sets(functions):
    """Set number -> (function name or None, comment), and name -> set number."""
    by_name = {f["name"]: f for f in functions}
    sets = {}
    for s, name in SET_FUNCTIONS.items():
        f = by_name[name]
        if (f["K_pol"], f["K_exp"]) != SET_COUNTS[s]:
            raise SystemExit("departure set %d: %s has other term counts" % (s, name))
        sets[s] = (name, "%s; %s" % (name, f["citation"]))
    free = list(SPARE_SETS)
    for name in SPARE_FUNCTIONS:
        f = by_name[name]
        if f["K_exp"] != 0:
            raise SystemExit("%s is not a polynomial function" % name)
        room = [s for s in free if SET_COUNTS[s][0] >= f["K_pol"]]
        if not room:
            raise SystemExit("no spare set has room for %s" % name)
        s = room[0]
        free.remove(s)
        sets[s] = (name, "spare (%s), holds %s padded with n = 0 terms; %s" % (SPARE_WHY[s], name, f["citation"]))
    for s in free:
        sets[s] = (None, "spare (%s), zero" % SPARE_WHY[s])
    sets[0] = (None, "empty")
    return sets, {name: s for s, (name, _) in sets.items() if name is not None}


def departure_row(s, function):
    kp, ke = SET_COUNTS[s]
    k = kp + ke
    n, t, d, c = [0.0] * k, [0.0] * k, [0.0] * k, [0.0] * k
    eps, beta, gamma = [0.0] * ke, [0.0] * ke, [0.0] * ke
    if function is not None:
        poly = [x for x in function["terms"] if x["kind"] == "polynomial"]
        expo = [x for x in function["terms"] if x["kind"] == "gerg_exponential"]
        if len(poly) + len(expo) != len(function["terms"]) or len(poly) > kp or len(expo) > ke:
            raise SystemExit("set %d cannot hold %s" % (s, function["name"]))
        for i, x in enumerate(poly):
            n[i], t[i], d[i], c[i] = x["n"], x["t"], x["d"], x["c"]
        for j, x in enumerate(expo):
            i = kp + j
            n[i], t[i], d[i], c[i] = x["n"], x["t"], x["d"], x["eta"]
            eps[j], beta[j], gamma[j] = x["epsilon"], x["beta"], x["gamma"]
    row = [kp, ke] + n + t + d + c + eps + beta + gamma
    return row + [0.0] * (DEPARTURE_WORDS - len(row))


def pair_rows(pairs, unresolved, set_of, reducing):
    rows = []
    if [p["key"] for p in pairs] != KEYS:
        raise SystemExit("the pack's pairs are not the table's 227 keys in order")
    for p in pairs:
        key = p["key"]
        a, b = (int(x) for x in key.split("-"))
        row = [a, b] + [0.0] * (PAIR_WORDS - 2)
        if key in DOCUMENTED_ROWS:
            s, bt, gt, bv, gv, F, ct, cv = DOCUMENTED_ROWS[key]
            row[2:8] = [s, bt, gt, bv, gv, F]
            if ct:
                row[9:15] = ct
                row[16:22] = cv
            note = "as documented"
            if p.get("agrees_with_spec_telling_row") is False:
                note += " (the pack's %s model differs)" % p.get("source", "published")
            rows.append((row, "%s %s-%s: %s" % (key, p["A_name"], p["B_name"], note)))
            continue
        if key in unresolved or key in NOT_PUBLISHED or "betaT" not in p:
            row[2] = -1
            why = "only another program's data file" if key in NOT_PUBLISHED else "no published value"
            rows.append((row, "%s %s-%s: unresolved (%s), treated as missing" % (key, p["A_name"], p["B_name"], why)))
            continue
        bt, gt, bv, gv, F = p["betaT"], p["gammaT"], p["betaV"], p["gammaV"], p["F"]
        note = p["source"]
        lin = p.get("original_linear_form")
        if lin is not None:
            (ta, ra), (tb, rb) = reducing[a], reducing[b]
            va, vb = 1.0 / ra, 1.0 / rb
            vab = (ra ** (-1.0 / 3.0) + rb ** (-1.0 / 3.0)) ** 3 / 8.0
            bt, bv = 1.0, 1.0
            gt = round((ta + tb + lin["zeta_T_K"]) / (2.0 * (ta * tb) ** 0.5), 7)
            gv = round((va + vb + lin["xi_v_dm3_per_mol"]) / (2.0 * vab), 7)
            note += " (zeta %r K, xi %r dm3/mol converted with the components' rows, to seven decimals)" % (
                lin["zeta_T_K"], lin["xi_v_dm3_per_mol"])
        s = 0
        if p.get("departure") is not None:
            if p["departure"] not in set_of:
                raise SystemExit("%s: departure function %s has no set" % (key, p["departure"]))
            s = set_of[p["departure"]]
            note += "; departure set %d (%s)" % (s, p["departure"])
        row[2:8] = [s, bt, gt, bv, gv, F]
        rows.append((row, "%s %s-%s: %s" % (key, p["A_name"], p["B_name"], note)))
    return rows


def write_pair_tables(g, pack):
    root = pack.root
    pairs = load(root, "binary_pairs.json")
    functions = load(root, "departure_functions.json")["functions"]
    sets, set_of = function_sets(functions)
    by_name = {f["name"]: f for f in functions}
    rows = pair_rows(pairs["pairs"], set(pairs["unresolved_keys"]), set_of, reducing_values(g, pack))
    fmt_row = g["fmt_row"]
    lines = [g["HEADER"], '#include "fluids/tpf/mixtures/tpf_mixture.h"', "",
             "// Row layout: 0-1 database codes of fluids A and B, 2 departure set (-1: no published value,",
             "// treated as missing), 3 beta_T (order A, B), 4 gamma_T, 5 beta_v (order A, B), 6 gamma_v, 7 F,",
             "// 8 unused, 9-14 c_T0 to c_T5 [K], 15 unused, 16-21 c_v0 to c_v5 [dm3/mol], 22-28 transport",
             "// interaction parameters (0: mixing without binary corrections).",
             "const double TpfBinaryPairTable[kTpfPairRows][kTpfPairWords] = {"]
    for row, comment in rows:
        lines.append("    // %s" % comment)
        lines.append("    %s," % fmt_row(row))
    lines.append("};")
    lines += ["", "// K_pol, K_exp, then n, t, d and c (eta of the exponential terms) of the K = K_pol + K_exp",
              "// terms, then epsilon, beta and gamma of the exponential terms, the rest zero.",
              "const double TpfDepartureTable[kTpfDepartureSets][kTpfDepartureWords] = {"]
    for s in range(DEPARTURE_SETS):
        name, comment = sets[s]
        lines.append("    // %d: %s" % (s, comment))
        lines.append("    %s," % fmt_row(departure_row(s, by_name[name] if name else None)))
    lines.append("};")
    return "\n".join(lines) + "\n"


def outputs(pack, g):
    return {PAIR_FILE: write_pair_tables(g, pack)}
