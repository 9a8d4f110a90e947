#!/usr/bin/python3
"""Independent references for the convection correlations and exchanger relations.

Usage: heat_transfer_reference.py INPUT OUTPUT. Each input line is "name numbers..."; each
output line holds the reference values of that line, in order. The forms are the published
ones: laminar and turbulent flat plate, Churchill and Chu's plate and cylinder laws, the
cylinder cross-flow coefficients, Catton's tilted cavities with Hollands' horizontal layer,
Raithby and Hollands' annulus, Manglik and Bergles', Joshi and Webb's and Wieting's offset
strip fins, Davenport's and Chang and Wang's louvered fins, and the effectiveness-NTU
relations of the usual configurations. A view-factor line carries its own table and is
interpolated bilinearly here. A gas-convection line gives the Reynolds, Prandtl and Grashof
numbers, both Nusselt numbers, the coefficient and the heat flow of a plate or cylinder in a
gas of given properties.
"""
import math
import sys

PI = math.pi


def churchill_chu(x, pr):
    return (0.825 + 0.387 * x ** (1 / 6) / (1 + (0.492 / pr) ** (9 / 16)) ** (8 / 27)) ** 2


def plate_free(pr, ra, theta, tfluid, twall, r):
    def upper(x):
        # The upper face of a heated plate, laminar then turbulent (the switch is on Ra).
        return 0.54 * x ** 0.25 if ra < 4738381.34 else 0.15 * x ** (1 / 3)

    def lower(x):
        return 0.27 * x ** 0.25

    rh = r ** 3 * ra
    s = math.sin(theta)
    # Heated face up (fluid colder than the wall, or hotter and flipped): upper law, blended.
    rising = lambda: upper(rh) + (churchill_chu(ra, pr) - upper(rh)) * s

    def sinking(edge):
        c = lower(rh)
        return c + (churchill_chu(math.sin(edge) * ra, pr) - c) * s / math.sin(PI / 6)

    hot = tfluid > twall
    if theta == 0:
        return lower(ra) if hot else upper(ra)
    if theta == PI:
        return upper(ra) if hot else lower(ra)
    if theta == PI / 2:
        return churchill_chu(ra, pr)
    if hot:
        if theta < PI / 6:
            return sinking(PI / 6)
        if theta < PI / 2:
            return churchill_chu(s * ra, pr)
        return rising()
    if theta < PI / 2:
        return rising()
    if theta <= 5 * PI / 6:
        return churchill_chu(s * ra, pr)
    return sinking(5 * PI / 6)


def plate_forced(pr, re):
    if re < 15131.7:
        return 0.664 * re ** 0.5 * pr ** (1 / 3)
    return 0.037 * re ** 0.8 * pr ** (1 / 3)


def cylinder_free(pr, ra):
    return (0.6 + 0.387 * ra ** (1 / 6) / (1 + (0.559 / pr) ** (9 / 16)) ** (8 / 27)) ** 2


CROSS_FLOW = [(4, 0.989, 0.33), (40, 0.911, 0.385), (4000, 0.683, 0.466), (40000, 0.193, 0.618),
              (math.inf, 0.027, 0.805)]


def cylinder_forced(pr, re):
    for bound, c, m in CROSS_FLOW:
        if re < bound:
            return c * re ** m * pr ** (1 / 3)


def horizontal_layer(ra, t, product):
    rc = ra * math.cos(t)
    k = 1.44 * (1 - 1708 / rc) if 1 - 1708 / rc > 0 else 0.0
    tail = 1 - 1708 * math.sin(1.8 * t) ** 1.6 / rc
    y = (rc / 5830) ** (1 / 3)
    return 1 + k * tail * max(y, 0) if product else 1 + k * tail + max(y - 1, 0)


def enclosure(pr, ra, tau, tc, a):
    if a < 2:
        nv = 0.18 * (pr * ra / (0.2 + pr)) ** 0.29
    elif a < 10:
        nv = 0.22 * (pr * ra / (0.2 + pr)) ** 0.28 * a ** -0.25
    else:
        nv = 0.42 * ra ** 0.25 * pr ** 0.012 * a ** -0.3
    if tau > tc:
        nu = nv * math.sin(tau) ** 0.25 if tau <= PI / 2 else 1 + (nv - 1) * math.sin(tau)
    elif a >= 12:
        nu = horizontal_layer(ra, tau, True)
    else:
        n0 = horizontal_layer(ra, 0, not (2 <= a < 10))
        nu = n0 * (nv / n0) ** (tau / tc) * math.sin(tc) ** (tau / (4 * tc))
    return max(nu, 1)


def critical_tilt(a):
    deg = 45.038 * max(1.614 * a - 1.6, 0) ** 0.138
    return math.radians(min(deg, 70))


def annulus(pr, ra, di, gap):
    do = di + 2 * gap
    shape = (di ** -0.6 + do ** -0.6) ** 5 * gap ** 3
    return 0.386 * (pr / (0.861 + pr)) ** 0.25 * math.log(do / di) * (ra / shape) ** 0.25


def view_factor(args):
    nx, ny = int(args[0]), int(args[1])
    x = args[2:2 + nx]
    y = args[2 + nx:2 + nx + ny]
    f = args[2 + nx + ny:2 + nx + ny + nx * ny]
    d1, d2, length = args[2 + nx + ny + nx * ny:]
    u, v = d1 / d2, length / (0.5 * d2)
    # First input held at both ends; the second held below and continued above.
    u = min(max(u, x[0]), x[-1])
    v = max(v, y[0])

    def cell(axis, value):
        for i in range(len(axis) - 1):
            if value < axis[i + 1]:
                return i
        return len(axis) - 2

    i, k = cell(x, u), cell(y, v)
    a = (u - x[i]) / (x[i + 1] - x[i])
    b = (v - y[k]) / (y[k + 1] - y[k])
    at = lambda p, q: f[p + nx * q]
    value = ((1 - a) * (1 - b) * at(i, k) + a * (1 - b) * at(i + 1, k) + (1 - a) * b * at(i, k + 1) +
             a * b * at(i + 1, k + 1))
    return min(max(value, 0), 1)


def smooth_max(a, b, k):
    z = (b - a) * 0.69314718056 / (a * k)
    if z < -42:
        return a
    if z > 42:
        return b
    return a * (1 + k * math.log1p(math.exp(z)) / 0.69314718056)


def tanh_blend(a, b, x, lo, hi):
    c = math.tanh(8 * (x - lo) / (hi - lo) - 4)
    return ((1 + c) * b + (1 - c) * a) / 2


def finned(family, kind, mass_flux, mu, dh, g):
    """Characteristic length, Reynolds number and Colburn factor of a finned surface."""
    if family == 2:
        s, h, t, l = g[0] - g[3], g[10] - g[3], g[3], g[1]
        alpha, delta, gamma = s / h, t / l, t / s
        if kind == 1:  # Manglik and Bergles
            d = 4 * s * h * l / (2 * (s * l + h * l + t * h) + t * s)
            re = mass_flux * d / mu
            j = (0.6522 * re ** -0.5403 * alpha ** -0.1541 * delta ** 0.1499 * gamma ** -0.0678 *
                 (1 + 5.269e-5 * re ** 1.34 * alpha ** 0.504 * delta ** 0.456 * gamma ** -1.055) ** 0.1)
        elif kind == 2:  # Joshi and Webb
            d = 2 * (s - t) * h / (h + s + t * h / l)
            re = mass_flux * d / mu
            jl = 0.53 * re ** -0.5 * (l / d) ** -0.15 * alpha ** -0.14
            jt = 0.21 * re ** -0.4 * (l / d) ** -0.24 * (t / d) ** 0.02
            rc = 257 * (l / s) ** 1.23 * (t / l) ** 0.58 * d / (t + 1.328 * (re / (l * d)) ** -0.5)
            j = jl if re < rc else jt if re > rc + 1000 else tanh_blend(jl, jt, re, rc, rc + 1000)
        else:  # Wieting
            d = 2 * s * h / (h + s)
            re = mass_flux * d / mu
            lam = lambda r: 0.483 * r ** -0.536 * (l / d) ** -0.162 * alpha ** -0.184
            tur = lambda r: 0.242 * r ** -0.368 * (l / d) ** -0.322 * (t / d) ** 0.089
            j = lam(re) if re < 1000 else tur(re) if re > 2000 else tanh_blend(lam(1000), tur(2000), re, 1000, 2000)
        return d, re, j
    if family == 3:
        lp = g[4]
        re = mass_flux * lp / mu
        if kind == 1:  # Davenport
            j = 0.249 * re ** -0.42 * (1000 * g[8]) ** 0.33 * (g[5] / g[2]) ** 1.1 * (1000 * g[2]) ** 0.26
        else:  # Chang and Wang
            j = (re ** -0.49 * (g[7] / 90) ** 0.27 * (g[0] / lp) ** -0.14 * (g[2] / lp) ** -0.29 *
                 (g[9] / lp) ** -0.23 * (g[5] / lp) ** 0.68 * (g[10] / lp) ** -0.28 * (g[3] / lp) ** -0.05)
        return lp, re, j
    re = mass_flux * dh / mu
    c = 0.22 if g[0] == -1 else 0.38
    return dh, re, c * re ** -0.4 * (g[1] / g[2]) ** -0.15


def colburn(mass_flux, lam, cp, pr, d, j):
    """h and Nu of a Colburn factor."""
    h = mass_flux * j * cp / pr ** (2 / 3)
    return h, h * d / lam


def effectiveness(config, ntu, cr):
    if config == 6 or cr <= 1e-6:
        return 1 - math.exp(-ntu)
    if config == 1:
        if abs(cr - 1) <= 1e-6:
            return ntu / (1 + ntu)
        e = math.exp(-ntu * (1 - cr))
        return (1 - e) / (1 - cr * e)
    if config == 2:
        return (1 - math.exp(-ntu * (1 + cr))) / (1 + cr)
    if config == 3:
        return 1 - math.exp(ntu ** 0.22 / cr * (math.exp(-cr * ntu ** 0.78) - 1))
    if config == 4:
        return 1 - math.exp(-(1 - math.exp(-cr * ntu)) / cr)
    return (1 - math.exp(-cr * (1 - math.exp(-ntu)))) / cr


def gas_convection(a):
    """Coefficient and heat flow of a wall in a gas: plate (1) or cylinder (2) from their
    entered geometry (mm, degrees) and the gas properties."""
    kind, width, length, radius, theta_deg, rho, beta, cp, mu, lam, v, t1, t2, gain, g = a
    theta = theta_deg * (PI / 180)
    width, length, radius = width * 0.001, length * 0.001, radius * 0.001
    if kind == 1:
        area = width * length
        lh = area / (2 * width + 2 * length)
        lc = lh if theta in (0, PI) else length
    else:
        area = length * (2 * PI) * radius
        lc = 2 * radius
    pr = cp * mu / lam
    re = v * lc * rho / mu
    gr = g * beta * abs(t1 - t2) * lc ** 3 * rho ** 2 / mu ** 2
    ra = pr * gr
    if kind == 1:
        free, forced = plate_free(pr, ra, theta, t2, t1, lh / length), plate_forced(pr, re)
    else:
        free, forced = cylinder_free(pr, ra), cylinder_forced(pr, re)
    h = (free ** 3 + forced ** 3) ** (1 / 3) * lam / lc
    return [re, pr, gr, free, forced, h, h * gain * area * (t2 - t1)]


def evaluate(name, a):
    if name == "platefree":
        return [plate_free(*a)]
    if name == "plateforced":
        return [plate_forced(*a)]
    if name == "cylfree":
        return [cylinder_free(*a)]
    if name == "cylforced":
        return [cylinder_forced(*a)]
    if name == "enclosure":
        return [enclosure(*a)]
    if name == "tilt":
        return [critical_tilt(*a)]
    if name == "annulus":
        return [annulus(*a)]
    if name == "viewfactor":
        return [view_factor(a)]
    if name == "smoothmax":
        return [smooth_max(*a)]
    if name == "finned":
        # family, type, G, mu, lambda, cp, Pr, Dh, geometry[11]
        family, kind, mass_flux, mu, lam, cp, pr, dh = a[:8]
        d, re, j = finned(int(family), int(kind), mass_flux, mu, dh, a[8:])
        h, nu = colburn(mass_flux, lam, cp, pr, d, j)
        return [d, re, j, h, nu]
    if name == "powerlaw":
        # K, m, n, Numin, Re, Pr, lambda, Dh, factor
        k, m, n, numin, re, pr, lam, dh, e = a
        nu = k * re ** m * pr ** n
        if numin > 0:
            nu = smooth_max(numin, nu, 0.01)
        return [nu, nu / (re * pr ** (1 / 3)), nu * lam * e / dh]
    if name == "effectiveness":
        return [effectiveness(int(a[0]), a[1], a[2])]
    if name == "gasconvection":
        return gas_convection(a)
    raise ValueError(name)


def main():
    with open(sys.argv[1]) as source, open(sys.argv[2], "w") as sink:
        for line in source:
            parts = line.split()
            if not parts:
                continue
            values = evaluate(parts[0], [float(v) for v in parts[1:]])
            sink.write(" ".join(repr(float(v)) for v in values) + "\n")


if __name__ == "__main__":
    main()
