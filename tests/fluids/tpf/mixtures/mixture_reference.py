#!/usr/bin/python3
"""Independent reference for the multi-fluid mixture sums.

    mixture_reference.py gerg
        the GERG-2008 verification state of the pack's reference-only full set, computed here
        from its equations: "gerg D cp w" (mol/dm3, J/(mol K), m/s)
    mixture_reference.py sums CODES X DELTA,TAU ...
        CODES and X comma-separated (database codes, mole fractions); one line per state:
        "sums" then T_r v_r, dT_r/dx_i, dv_r/dx_i, the Hessians of T_r and v_r (row by row),
        alpha_r and its derivatives d dd ddd t tt ttt dt dtt ddt, then d alpha_r/dx_i,
        d alpha_r_d/dx_i, d alpha_r_t/dx_i; and one line "crit T_c rho_c" (critical estimate)
    mixture_reference.py gergsets
        the eight departure functions of the full set: "gergset NAME K_pol K_exp" then per term
        n t d eta epsilon beta gamma (0 for the polynomial terms)

The pure-fluid parts are the library's rows as scripts/tpf_tables.py writes them from the pack,
the binary parameters and departure functions the rows scripts/tpf_tables_mixtures.py chooses;
everything is evaluated here from those numbers. Derivatives are exact: every quantity is
computed in truncated Taylor arithmetic (forward differentiation to third order), so no
difference quotient enters. Exits with status 3 when the pack is not there.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(HERE))))
sys.path.insert(0, os.path.join(TOP, "scripts"))

import tpf_tables  # noqa: E402
import tpf_tables_mixtures  # noqa: E402

ORDER = 3


class Jet:
    """A truncated multivariate Taylor polynomial: {exponents: coefficient}, total order <= ORDER."""

    def __init__(self, nvar, terms):
        self.nvar = nvar
        self.t = terms

    @staticmethod
    def const(nvar, c):
        return Jet(nvar, {(0,) * nvar: float(c)})

    @staticmethod
    def var(nvar, k, value):
        e = [0] * nvar
        e[k] = 1
        return Jet(nvar, {(0,) * nvar: float(value), tuple(e): 1.0})

    def c0(self):
        return self.t.get((0,) * self.nvar, 0.0)

    def _lift(self, o):
        return o if isinstance(o, Jet) else Jet.const(self.nvar, o)

    def __add__(self, o):
        o = self._lift(o)
        r = dict(self.t)
        for k, v in o.t.items():
            r[k] = r.get(k, 0.0) + v
        return Jet(self.nvar, r)

    __radd__ = __add__

    def __neg__(self):
        return Jet(self.nvar, {k: -v for k, v in self.t.items()})

    def __sub__(self, o):
        return self + (-self._lift(o))

    def __rsub__(self, o):
        return self._lift(o) - self

    def __mul__(self, o):
        if not isinstance(o, Jet):
            return Jet(self.nvar, {k: v * o for k, v in self.t.items()})
        r = {}
        for k1, v1 in self.t.items():
            s1 = sum(k1)
            for k2, v2 in o.t.items():
                if s1 + sum(k2) > ORDER:
                    continue
                k = tuple(a + b for a, b in zip(k1, k2))
                r[k] = r.get(k, 0.0) + v1 * v2
        return Jet(self.nvar, r)

    __rmul__ = __mul__

    def _series(self, coefs):
        """sum_k coefs[k] h^k with h the jet without its constant."""
        h = self - self.c0()
        result = Jet.const(self.nvar, coefs[0])
        power = Jet.const(self.nvar, 1.0)
        for k in range(1, ORDER + 1):
            power = power * h
            result = result + power * coefs[k]
        return result

    def exp(self):
        e = math.exp(self.c0())
        return self._series([e / math.factorial(k) for k in range(ORDER + 1)])

    def log(self):
        a = self.c0()
        return self._series([math.log(a)] + [(-1) ** (k + 1) / (k * a ** k) for k in range(1, ORDER + 1)])

    def inv(self):
        a = self.c0()
        return self._series([(-1) ** k / a ** (k + 1) for k in range(ORDER + 1)])

    def __truediv__(self, o):
        return self * (self._lift(o).inv() if isinstance(o, Jet) else 1.0 / o)

    def __rtruediv__(self, o):
        return self.inv() * o

    def pow(self, p):
        if p == int(p) and 0 <= p <= 8:
            r = Jet.const(self.nvar, 1.0)
            for _ in range(int(p)):
                r = r * self
            return r
        return (self.log() * p).exp()

    def d(self, *orders):
        """The partial derivative with the given order per variable."""
        return self.t.get(tuple(orders), 0.0) * math.prod(math.factorial(k) for k in orders)


def row_alpha(row, delta, tau):
    """alpha_r of a Helmholtz table row: ordinary terms N d^d t^t exp(-d^e), extended terms
    N d^d t^t exp(-eta (d - eps)^e - beta (t - gamma)^f)."""
    n, m = int(row[12]), int(row[13])
    k = n + m
    N, T, D, E = (row[14 + j * k:14 + (j + 1) * k] for j in range(4))
    F, ETA, BETA, GAMMA, EPS = (row[14 + 4 * k + j * m:14 + 4 * k + (j + 1) * m] for j in range(5))
    a = Jet.const(delta.nvar, 0.0)
    for i in range(k):
        v = delta.pow(D[i]) * tau.pow(T[i]) * N[i]
        if i < n:
            if E[i] != 0:
                v = v * (-delta.pow(E[i])).exp()
        else:
            j = i - n
            v = v * ((delta - EPS[j]).pow(E[i]) * (-ETA[j]) - (tau - GAMMA[j]).pow(F[j]) * BETA[j]).exp()
        a = a + v
    return a


def departure_alpha(dep, delta, tau):
    kp, ke = int(dep[0]), int(dep[1])
    k = kp + ke
    p = dep[2:]
    n, t, d, c = p[0:k], p[k:2 * k], p[2 * k:3 * k], p[3 * k:4 * k]
    eps, beta, gamma = p[4 * k:4 * k + ke], p[4 * k + ke:4 * k + 2 * ke], p[4 * k + 2 * ke:4 * k + 3 * ke]
    a = Jet.const(delta.nvar, 0.0)
    for i in range(k):
        v = delta.pow(d[i]) * tau.pow(t[i]) * n[i]
        if i < kp:
            if c[i] != 0:
                v = v * (-delta.pow(c[i])).exp()
        else:
            j = i - kp
            v = v * ((delta - eps[j]).pow(2) * (-c[i]) - (delta - gamma[j]) * beta[j]).exp()
        a = a + v
    return a


class Library:
    """The rows the library holds, from the converters."""

    def __init__(self, root):
        pack = tpf_tables.Pack(root)
        g = vars(tpf_tables)
        rows = tpf_tables.helmholtz_rows(pack)
        self.rows = {}
        for code, entry in tpf_tables.DATABASE.items():
            model = tpf_tables_mixtures.default_model(entry)
            for mm in entry["models"]:
                if mm[0] == model and model in tpf_tables_mixtures.HELMHOLTZ_CODES:
                    self.rows[code] = rows[mm[1]][0]
        pairs = tpf_tables_mixtures.load(root, "binary_pairs.json")
        functions = tpf_tables_mixtures.load(root, "departure_functions.json")["functions"]
        sets, set_of = tpf_tables_mixtures.function_sets(functions)
        by_name = {f["name"]: f for f in functions}
        self.pairs = [r for r, _ in tpf_tables_mixtures.pair_rows(
            pairs["pairs"], set(pairs["unresolved_keys"]), set_of, tpf_tables_mixtures.reducing_values(g, pack))]
        self.departures = [tpf_tables_mixtures.departure_row(s, by_name[sets[s][0]] if sets[s][0] else None)
                           for s in range(tpf_tables_mixtures.DEPARTURE_SETS)]

    def mixture(self, codes):
        """Per component (T_red, rho_red, T_c, rho_c, alpha function); per pair the parameters
        in the order of the components (beta reciprocal for a row listed the other way)."""
        comps = []
        for c in codes:
            row = self.rows[c]
            comps.append((row[8], row[9], row[5], row[7], lambda d, t, row=row: row_alpha(row, d, t)))
        pairs = {}
        for i in range(len(codes)):
            for j in range(i + 1, len(codes)):
                a, b = codes[i], codes[j]
                row = next(r for r in self.pairs if (r[0], r[1]) in ((a, b), (b, a)))
                fwd = row[0] == a
                bt, bv = (row[3], row[5]) if fwd else (1.0 / row[3], 1.0 / row[5])
                dep = self.departures[int(row[2])]
                pairs[(i, j)] = dict(bt=bt, gt=row[4], bv=bv, gv=row[6], F=row[7],
                                     dep=lambda d, t, dep=dep: departure_alpha(dep, d, t),
                                     first=0 if fwd else 1, cT=row[9:15], cv=row[16:22])
        return comps, pairs


def reducing(comps, pairs, x, which):
    """T_r (which 0) or v_r (which 1) as a jet in the mole fractions."""
    n = len(comps)
    y = Jet.const(x[0].nvar, 0.0)
    for i in range(n):
        yc = comps[i][0] if which == 0 else 1.0 / comps[i][1]
        y = y + x[i] * x[i] * yc
    for (i, j), p in pairs.items():
        if which == 0:
            beta, gamma, ycij = p["bt"], p["gt"], math.sqrt(comps[i][0] * comps[j][0])
        else:
            beta, gamma = p["bv"], p["gv"]
            ycij = (comps[i][1] ** (-1.0 / 3.0) + comps[j][1] ** (-1.0 / 3.0)) ** 3 / 8.0
        y = y + x[i] * x[j] * (x[i] + x[j]) / (x[i] * beta * beta + x[j]) * (2.0 * beta * gamma * ycij)
    return y


def sums_line(comps, pairs, xs, delta, tau):
    n = len(comps)
    out = []
    xj = [Jet.var(n, k, xs[k]) for k in range(n)]
    for which in (0, 1):
        y = reducing(comps, pairs, xj, which)
        out.append(y.c0())
    for which in (0, 1):
        y = reducing(comps, pairs, xj, which)
        e = [0] * n
        for i in range(n):
            e[i] = 1
            out.append(y.d(*e))
            e[i] = 0
    for which in (0, 1):
        y = reducing(comps, pairs, xj, which)
        for i in range(n):
            for j in range(n):
                e = [0] * n
                e[i] += 1
                e[j] += 1
                out.append(y.d(*e))
    d, t = Jet.var(2, 0, delta), Jet.var(2, 1, tau)
    pure = [c[4](d, t) for c in comps]
    dep = {k: p["dep"](d, t) * p["F"] for k, p in pairs.items()}
    a = Jet.const(2, 0.0)
    for i in range(n):
        a = a + pure[i] * xs[i]
    for (i, j), v in dep.items():
        a = a + v * (xs[i] * xs[j])
    kinds = [(0, 0), (1, 0), (2, 0), (3, 0), (0, 1), (0, 2), (0, 3), (1, 1), (1, 2), (2, 1)]
    out += [a.d(*k) for k in kinds]
    for k in ((0, 0), (1, 0), (0, 1)):
        for i in range(n):
            s = pure[i].d(*k)
            for (p, q), v in dep.items():
                if i == p:
                    s += xs[q] * v.d(*k)
                elif i == q:
                    s += xs[p] * v.d(*k)
            out.append(s)
    return out


def critical_estimate(comps, pairs, xs):
    W = sT = sV = 0.0
    for (i, j), p in pairs.items():
        P, Q = (i, j) if p["first"] == 0 else (j, i)
        m, o = (1 - xs[Q] + xs[P]) / 2, (1 - xs[P] + xs[Q]) / 2
        pt = sum(c * m ** k for k, c in enumerate(p["cT"]))
        pv = sum(c * m ** k for k, c in enumerate(p["cv"]))
        tc = comps[P][2] * m + comps[Q][2] * o + m * o * pt
        vc = m / comps[P][3] + o / comps[Q][3] + m * o * pv
        W += xs[i] * xs[j]
        sT += xs[i] * xs[j] * tc
        sV += xs[i] * xs[j] * vc
    return sT / W, W / sV


# ---- the published GERG-2008 model from the reference-only full set ----

def gerg_model(root):
    with open(os.path.join(root, "mixtures", "gerg2008_full.json"), encoding="utf-8") as f:
        return json.load(f)


def gerg_terms(terms):
    """alpha_r of a GERG-2008 component: power terms n d^d t^t exp(-g d^l)."""
    def alpha(d, t):
        a = Jet.const(d.nvar, 0.0)
        for x in terms:
            v = d.pow(x["d"]) * t.pow(x["t"]) * x["n"]
            if x.get("l", 0):
                v = v * (-(d.pow(x["l"])) * x.get("g", 1.0)).exp()
            a = a + v
        return a
    return alpha


def gerg_departure(fn):
    def alpha(d, t):
        a = Jet.const(d.nvar, 0.0)
        for x in fn["terms"]:
            v = d.pow(x["d"]) * t.pow(x["t"]) * x["n"]
            if x["kind"] == "gerg_exponential":
                v = v * ((d - x["epsilon"]).pow(2) * (-x["eta"]) - (d - x["gamma"]) * x["beta"]).exp()
            elif x.get("c", 0):
                v = v * (-d.pow(x["c"])).exp()
            a = a + v
        return a
    return alpha


def gerg_mixture(model, indices):
    comps = []
    for k in indices:
        c = model["components"][k]
        comps.append((c["T_crit_K"], c["rho_crit_mol_per_dm3"], c["T_crit_K"], c["rho_crit_mol_per_dm3"],
                      gerg_terms(c["residual"]["terms"])))
    deps = {f["model"]: gerg_departure(f) for f in model["departure_functions"]}
    pairs = {}
    for a in range(len(indices)):
        for b in range(a + 1, len(indices)):
            i, j = (model["components"][k]["gerg_index"] for k in (indices[a], indices[b]))
            lo, hi = min(i, j), max(i, j)
            bp = next(p for p in model["binary_parameters"] if (p["i"], p["j"]) == (lo, hi))
            fwd = lo == i
            bt, bv = (bp["betaT"], bp["betaV"]) if fwd else (1.0 / bp["betaT"], 1.0 / bp["betaV"])
            dep = deps.get(bp.get("departure_model"))
            F = bp["F"] if dep is not None else 0.0
            pairs[(a, b)] = dict(bt=bt, gt=bp["gammaT"], bv=bv, gv=bp["gammaV"], F=F,
                                 dep=dep if dep is not None else (lambda d, t: Jet.const(d.nvar, 0.0)),
                                 first=0, cT=[0] * 6, cv=[0] * 6)
    return comps, pairs


def gerg_ideal_cv(model, xs, T):
    """cv0/R of the mixture: sum x_i cv0_i/R with the GERG-2008 ideal part (R*/R factor)."""
    factor = model["R_star_J_per_mol_K"] / model["R_J_per_mol_K"]
    s = 0.0
    for x, c in zip(xs, model["components"]):
        if x == 0.0:
            continue
        ig = c["ideal_gas"]
        n = ig["n3_to_n7"]
        th = ig["theta_K"]
        cv = n[0] - 1.0
        for k, (nk, tk) in enumerate(zip(n[1:], th)):
            if tk == 0:
                continue
            u = tk / T
            if k % 2 == 0:  # sinh terms
                cv += nk * (u / math.sinh(u)) ** 2
            else:           # cosh terms
                cv += nk * (u / math.cosh(u)) ** 2
        s += x * factor * cv
    return s


def gerg_state(root):
    model = gerg_model(root)
    ver = model["verification"]
    xs = ver["mole_fractions"]
    T, p = ver["T_K"], ver["p_kPa"]
    R = model["R_J_per_mol_K"]
    comps, pairs = gerg_mixture(model, list(range(len(xs))))
    xj = [Jet.const(1, x) for x in xs]
    Tr = reducing(comps, pairs, xj, 0).c0()
    vr = reducing(comps, pairs, xj, 1).c0()

    def alpha(delta, tau):
        d, t = Jet.var(2, 0, delta), Jet.var(2, 1, tau)
        a = Jet.const(2, 0.0)
        for x, c in zip(xs, comps):
            if x:
                a = a + c[4](d, t) * x
        for (i, j), q in pairs.items():
            if q["F"] and xs[i] and xs[j]:
                a = a + q["dep"](d, t) * (q["F"] * xs[i] * xs[j])
        return a

    tau = Tr / T
    rho = p / (R * T)
    for _ in range(100):
        a = alpha(rho * vr, tau)
        dl = rho * vr
        P = rho * R * T * (1 + dl * a.d(1, 0))
        dP = R * T * (1 + 2 * dl * a.d(1, 0) + dl * dl * a.d(2, 0))
        step = (p - P) / dP
        rho += step
        if abs(step) < 1e-15 * rho:
            break
    a = alpha(rho * vr, tau)
    dl = rho * vr
    ad, add, att, adt = a.d(1, 0), a.d(2, 0), a.d(0, 2), a.d(1, 1)
    cv = R * (gerg_ideal_cv(model, xs, T) - tau * tau * att)
    num = (1 + dl * ad - dl * tau * adt) ** 2
    cp = cv + R * num / (1 + 2 * dl * ad + dl * dl * add)
    M = sum(x * c["molar_mass_g_per_mol"] for x, c in zip(xs, model["components"]))
    w2 = 1000.0 * R * T / M * (1 + 2 * dl * ad + dl * dl * add + num / (cv / R))
    print("gerg", repr(rho), repr(cp), repr(math.sqrt(w2)))


def main(argv):
    root = tpf_tables.find_pack(None)
    if root is None or not os.path.isdir(os.path.join(root, "mixtures")):
        sys.exit(3)
    if argv[0] == "gerg":
        gerg_state(root)
        return
    if argv[0] == "gergsets":
        for fn in gerg_model(root)["departure_functions"]:
            words = [fn["name"], fn["K_pol"], fn["K_exp"]]
            for x in fn["terms"]:
                e = x["kind"] == "gerg_exponential"
                words += [x["n"], x["t"], x["d"], x["eta"] if e else 0.0, x["epsilon"] if e else 0.0,
                          x["beta"] if e else 0.0, x["gamma"] if e else 0.0]
            print("gergset", " ".join(w if isinstance(w, str) else repr(float(w)) for w in words))
        return
    lib = Library(root)
    comps, pairs = lib.mixture([int(c) for c in argv[1].split(",")])
    rest = argv[2:]
    xs = [float(v) for v in rest[0].split(",")]
    for state in rest[1:]:
        delta, tau = (float(v) for v in state.split(","))
        print("sums", " ".join(repr(v) for v in sums_line(comps, pairs, xs, delta, tau)))
    tc, rc = critical_estimate(comps, pairs, xs)
    print("crit", repr(tc), repr(rc))


if __name__ == "__main__":
    main(sys.argv[1:])
