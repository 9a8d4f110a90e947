#!/usr/bin/python3
"""Reference values of the table-driven viscosity and conductivity entries, each evaluated in
the form of its source (the pack's block or the paper of a documented entry), not through the
table rows.

    viscosity     one line per state: visc ENTRY M T RHO eta eta0 background residual size
                  (size: the sum of the parts' magnitudes, the scale of rounding)
    conductivity  one line per state: cond ENTRY VISCOSITY_ENTRY M T RHO lambda dilute residual
    published     the check values published with the documented entries' papers: ch4-ideal T
                  eta DEC lambda DEC; ch4 T RHO DEC eta DEC lambda DEC (Friend et al. 1989; DEC the
                  printed decimals, -1 none); nh3-tp T P eta DEC and nh3 T RHO DEC eta DEC (Fenghour
                  et al. 1995, P in Pa); co2 T RHO DEC lambda DEC eta TOL (Vesovic et al. 1990, RHO
                  in kg/m3, TOL the relative tolerance or 0); nist ENTRY M T RHO eta TOL (later
                  reference correlations, RHO in kg/m3)
    air T RHO ... one line per state: air T RHO_MOLAR mu k, python3-iapws's air (Lemmon & Jacobsen
                  2004 with its critical term) at RHO [kg/m3], RHO_MOLAR with the correlation's
                  molar mass 28.9586; k is -1 where it makes no state (exit status 3 without
                  python3-iapws)

M is the molar mass [g/mol] the fluid record carries, RHO the molar density [mol/dm3]; Pa s and
W/(m K). Each entry gets a grid from zero density to 0.8 of its limit and from its lower to its upper
temperature. Exits with status 4 when the pack is not there.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "scripts"))
import tpf_tables as tt  # noqa: E402

N_A = tt.AVOGADRO


def neufeld(ts):
    return 1.16145 * ts ** -0.14874 + 0.52487 * math.exp(-0.7732 * ts) + 2.16178 * math.exp(-2.43787 * ts)


def pack_viscosity(v, M, T, rho):
    """(eta, eta0, eta - eta0, residual) of a pack block at T [K], rho [mol/dm3]."""
    dl = v["dilute"]
    sigma = v["sigma_eta"] * 1e9
    ts = T / v["epsilon_over_k"]
    if dl["type"] == "collision_integral":
        omega = math.exp(sum(a * math.log(ts) ** t for a, t in zip(dl["a"], dl["t"])))
        eta0 = dl["C"] * math.sqrt(1000.0 * dl["molar_mass"] * T) / (sigma ** 2 * omega)
    elif dl["type"] == "kinetic_theory":
        eta0 = 2.6693e-8 * math.sqrt(M * T) / (sigma ** 2 * neufeld(ts))
    else:
        eta0 = sum(a * T ** t for a, t in zip(dl["a"], dl["t"]))
    eta1 = 0.0
    idn = v.get("initial_density")
    if idn is not None:
        b = tt.documented_rainwater_friend(idn["b"]) if idn["t"] == tt.RAINWATER_FRIEND_T else idn["b"]
        bstar = sum(bi * ts ** t for bi, t in zip(b, idn["t"]))
        eta1 = eta0 * bstar * N_A * v["sigma_eta"] ** 3 * rho * 1000.0
    ho = v.get("higher_order", {})
    res = 0.0
    if ho.get("type") == "modified_Batschinski_Hildebrand":
        tau, delta = ho["T_reduce"] / T, rho * 1000.0 / ho["rhomolar_reduce"]
        for a, d, t, g, l in zip(ho["a"], ho["d1"], ho["t1"], ho["gamma"], ho["l"]):
            res += a * delta ** d * tau ** t * math.exp(g * delta ** l)
        if any(f != 0 for f in ho["f"]):
            d0 = sum(g * tau ** h for g, h in zip(ho["g"], ho["h"])) / sum(p * tau ** q for p, q in zip(ho["p"], ho["q"]))
            fsum = sum(f * delta ** d * tau ** t for f, d, t in zip(ho["f"], ho["d2"], ho["t2"]))
            res += fsum * (1.0 / (d0 - delta) - 1.0 / d0)
    return eta0 + eta1 + res, eta0, eta1 + res, res, eta0 + abs(eta1) + abs(res)


def documented_viscosity(b, T, rho):
    c = b["coefficients"]
    dl = c["dilute"]
    ts = T / dl["epsilon_over_k_K"]
    if b["form_id"] == "friend_rational":
        C = tt.DOCUMENTED_COLLISION_210
        omega = 1.0 / sum(C[i] * ts ** ((i - 3) / 3.0) for i in range(9))
        eta0 = dl["C0"] * math.sqrt(ts) / omega
        r = c["residual"]
        tau, delta = r["T_c_K"] / T, rho / r["rho_c_mol_per_dm3"]
        num = sum(t["n"] * tau ** t["t"] * delta ** t["d"] for t in r["numerator"])
        den = sum(t["n"] * tau ** t["t"] * delta ** t["d"] for t in r["denominator"])
        res = r["eta_r_uPa_s"] * num / den
        return [x * 1e-6 for x in (eta0 + res, eta0, res, res, eta0 + abs(res))]
    if b["form_id"] == "fenghour_1995":
        a = dl["collision_integral"]["a"]
        S = math.exp(sum(ai * math.log(ts) ** i for i, ai in enumerate(a)))
        eta0 = dl["prefactor_reproducing_tables"] * math.sqrt(c["molar_mass_g_per_mol"] * T) / (dl["sigma_nm"] ** 2 * S)
        idn = c["initial_density"]
        B = idn["N_A_sigma3_prefactor"] * dl["sigma_nm"] ** 3 * sum(bi * ts ** (-i / 2.0) for i, bi in enumerate(idn["b"]))
        res = sum(t["d_ij"] * rho ** t["i"] / ts ** t["j"] for t in c["residual"]["terms"])
        size = eta0 + abs(eta0 * B * rho) + sum(abs(t["d_ij"] * rho ** t["i"] / ts ** t["j"]) for t in c["residual"]["terms"])
        return [x * 1e-6 for x in (eta0 * (1 + B * rho) + res, eta0, eta0 * B * rho + res, res, size)]
    # Younglove-Ely form with the subtracted exp(j0 + j1/T)
    ci = dl["collision_integral"]
    if ci["form"] == "neufeld_1972":
        omega = neufeld(ts)
    else:
        omega = 1.0 / sum(ci["C"][i] * ts ** ((i - 3) / 3.0) for i in range(9))
    eta0 = dl["z"] * T ** dl["T_exponent"] / (dl["sigma_nm"] ** 2 * omega)
    F = c["eta1"]["F"]
    eta1 = F[0] + F[1] * (F[2] - math.log(T / F[3])) ** 2
    j = c["residual"]["j"]
    rc = c["residual"]["rho_c_mol_per_dm3"]
    theta = (rho - rc) / rc
    delta_eta = math.exp(j[0] + j[1] / T) * (math.exp(rho ** 0.1 * (j[2] + j[3] / T ** 1.5) +
                                                      theta * rho ** 0.5 * (j[4] + j[5] / T + j[6] / T ** 2)) - 1.0)
    res = eta1 * rho + delta_eta
    return [x * 1e-6 for x in (eta0 + res, eta0, res, res, eta0 + abs(eta1 * rho) + abs(delta_eta))]


def pack_conductivity(pack, code, cb, M, T, rho, eta0):
    dl, rs = cb["dilute"], cb["residual"]
    ho = {}
    if dl["type"] == "eta0_and_poly" or rs["type"] == "polynomial_and_exponential":
        ho = tt.viscosity_block(pack, code)["higher_order"]
    if dl["type"] == "ratio_of_polynomials":
        x = T / dl["T_reducing"]
        lam0 = sum(a * x ** n for a, n in zip(dl["A"], dl["n"])) / sum(b * x ** m for b, m in zip(dl["B"], dl["m"]))
    else:
        tau = ho["T_reduce"] / T
        lam0 = dl["A"][0] * eta0 * 1e6 + sum(a * tau ** t for a, t in zip(dl["A"][1:], dl["t"][1:]))
    if rs["type"] == "polynomial":
        tau, delta = rs["T_reducing"] / T, rho * M / rs["rhomass_reducing"]
        lamr = sum(n * tau ** t * delta ** d for n, t, d in zip(rs["B"], rs["t"], rs["d"]))
    else:
        tau, delta = ho["T_reduce"] / T, rho * 1000.0 / ho["rhomolar_reduce"]
        lamr = sum(n * tau ** t * delta ** d * math.exp(-g * delta ** l)
                   for n, t, d, g, l in zip(rs["A"], rs["t"], rs["d"], rs["gamma"], rs["l"]))
    return lam0 + lamr, lam0, lamr


def documented_conductivity(b, T, rho, M):
    c = b["coefficients"]
    rho_kg = rho * M
    if b["form_id"] == "vesovic_1990":
        dl = c["dilute"]
        ts = T / dl["epsilon_over_k_K"]
        G = sum(bi / ts ** i for i, bi in enumerate(dl["b"]))
        cint = 1.0 + math.exp(-dl["c_int_theta_K"] / T) * sum(ci * (T / 100.0) ** (1 - i) for i, ci in enumerate(dl["c"]))
        lam0 = dl["prefactor"] * math.sqrt(T) * (1.0 + 0.4 * cint) / G
        lamr = sum(d * rho_kg ** (i + 1) for i, d in enumerate(c["residual"]["d"]))
        return (lam0 + lamr) * 1e-3, lam0 * 1e-3, lamr * 1e-3
    lam0 = sum(a * T ** i for i, a in enumerate(c["dilute"]["a"]))
    lamr = sum(bi * rho_kg ** i for i, bi in zip(c["residual"]["rho_exponents"], c["residual"]["b"]))
    return lam0 + lamr, lam0, lamr


def grid(limits, nt=5, nr=5):
    t0, t1, rmax = limits[0], limits[1], limits[3]
    if rmax <= 0:
        rmax = 10.0
    temps = [t0 + (t1 - t0) * i / (nt - 1) for i in range(nt)]
    rhos = [0.8 * rmax * i / (nr - 1) for i in range(nr)]
    return temps, rhos


def air(values):
    try:
        from iapws.humidAir import Air
    except ImportError:
        sys.exit(3)
    for T, rho in zip(values[0::2], values[1::2]):
        a = Air(T=T, rho=rho)
        k = a.k if getattr(a, "k", None) is not None else -1.0  # no state of its own there
        print("air %r %r %r %r" % (T, rho / 28.9586, Air._visco(rho, T), k))


def published(pack):
    def val(x):
        if x is None or (isinstance(x, dict) and x["value"] is None):
            return (0.0, -1)
        if isinstance(x, dict):
            return (x["value"], x["decimals"])
        return (x, 6)
    ch4 = tt.documented_block(pack, "viscosity-4alt-CH4-FriendElyIngham1989")["check_values"]
    for p in ch4["ideal_gas"]:
        print("ch4-ideal %r %r %d %r %d" % ((p["T_K"],) + val(p["eta_uPa_s"]) + val(p["lambda_mW_per_m_K"])))
    for p in ch4["points"] + ch4["saturated_liquid"]:
        print("ch4 %r %r %d %r %d %r %d" % ((p["T_K"],) + val(p["rho_mol_per_dm3"]) + val(p["eta_uPa_s"]) +
                                            val(p.get("lambda_mW_per_m_K"))))
    nh3 = tt.documented_block(pack, "viscosity-5-NH3-Fenghour1995")["check_values"]
    for p in nh3["points"]:
        print("nh3-tp %r %r %r %d" % ((p["T_K"], p["p_MPa"] * 1e6) + val(p["eta_uPa_s"])))
    for p in nh3["given_density"]:
        rho, dec = val(p["rho_mol_per_m3"])
        print("nh3 %r %r %d %r %d" % ((p["T_K"], rho / 1000.0, dec + 3) + val(p["eta_uPa_s"])))
    for p in nh3["saturation"]:
        for side in ("vapour", "liquid"):
            print("nh3 %r %r %d %r %d" % ((p["T_K"],) + val(p["rho_%s_mol_per_dm3" % side]) +
                                          val(p["eta_%s_uPa_s" % side])))
    # The NIST sets have no check values of their own; the pack compares them with later
    # reference correlations (n-heptane within 3 %, xenon within 1 % in the gas, 7.4 % at 2500 kg/m3).
    for block_id, entry, code in (("viscosity-12-C7H16-NIST14", 12, 32), ("viscosity-15-XE-NIST12", 15, 38)):
        for p in tt.documented_block(pack, block_id)["check_values"]["comparison_points"]["points"]:
            tol = 0.03 if entry == 12 else (0.075 if p["rho"] > 1000 else 0.01)  # the self-check: 7.4 %
            print("nist %d %r %r %r %r %r" % (entry, tt.transport_molar_mass(pack, code), p["T_K"], p["rho"],
                                             p["eta_uPa_s"], tol))
    co2 = tt.documented_block(pack, "conductivity-1-CO2-Vesovic1990")["check_values"]
    for p in co2["points"]:
        print("co2 %r %r %d %r %d %r %r" % ((p["T_K"],) + val(p["rho_kg_per_m3"]) + val(p["lambda_mW_per_m_K"]) +
                                            (val(p["eta_uPa_s"])[0], p.get("tolerance_rel", 0.0))))


def main(argv):
    if argv and argv[0] == "air":
        air([float(x) for x in argv[1:]])
        return
    root = tt.find_pack(None)
    if root is None or not os.path.isdir(os.path.join(root, "fluids")):
        sys.exit(4)
    pack = tt.Pack(root)
    if "published" in argv:
        published(pack)
    visc_of = {}
    for e, (code, source) in sorted(tt.VISCOSITY_ENTRIES.items()):
        if source == "dilute":
            continue
        visc_of.setdefault(code, e)
    if "viscosity" in argv:
        for e, (code, source) in sorted(tt.VISCOSITY_ENTRIES.items()):
            M = tt.transport_molar_mass(pack, code)
            temps, rhos = grid(tt.transport_limits(pack, code))
            for T in temps:
                for rho in rhos:
                    if source == "dilute":
                        eta0 = pack_viscosity(tt.viscosity_block(pack, code), M, T, 0.0)[1]
                        vals = (eta0, eta0, 0.0, 0.0, eta0)
                    elif isinstance(source, tuple):
                        vals = documented_viscosity(tt.documented_block(pack, source[1]), T, rho)
                    else:
                        vals = pack_viscosity(tt.viscosity_block(pack, code), M, T, rho)
                    print("visc %d %r %r %r %r %r %r %r %r" % ((e, M, T, rho) + tuple(vals)))
    if "conductivity" in argv:
        for e, (code, source) in sorted(tt.CONDUCTIVITY_ENTRIES.items()):
            if source == ("documented", "conductivity-3-CH4-FriendElyIngham1989"):
                continue  # needs the ideal-gas part; checked against the paper's values
            M = tt.transport_molar_mass(pack, code)
            ve = visc_of.get(code, -1)
            temps, rhos = grid(tt.transport_limits(pack, code))
            for T in temps:
                for rho in rhos:
                    if isinstance(source, tuple):
                        vals = documented_conductivity(tt.documented_block(pack, source[1]), T, rho, M)
                    else:
                        cb = pack.fluids[code]["transport"]["conductivity"]
                        eta0 = 0.0
                        if ve >= 0 and cb["dilute"]["type"] == "eta0_and_poly":
                            eta0 = pack_viscosity(tt.viscosity_block(pack, code), M, T, 0.0)[1]
                        vals = pack_conductivity(pack, code, cb, M, T, rho, eta0)
                    print("cond %d %d %r %r %r %r %r %r" % ((e, ve, M, T, rho) + tuple(vals)))


if __name__ == "__main__":
    main(sys.argv[1:])
