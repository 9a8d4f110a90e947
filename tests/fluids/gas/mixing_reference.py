# The transport mixing rules of gas mixtures, evaluated apart: Wilke's rule for viscosity,
# and for conductivity the same form with the quarter power of the molar-mass ratio
# multiplying (as the library and the moist-air functions do) instead of dividing.
# Arguments: cases of "n M_1 x_1 mu_1 lambda_1 ... M_n x_n mu_n lambda_n"; one line
# "mu lambda" per case. Species with x <= 0 take no part.
import math
import sys

values = [float(x) for x in sys.argv[1:]]
k = 0
while k < len(values):
    n = int(values[k])
    species = [values[k + 1 + 4 * i:k + 5 + 4 * i] for i in range(n)]
    k += 1 + 4 * n
    out = []
    for which, power in ((2, -1.0), (3, 1.0)):
        total = 0.0
        for i, (Mi, xi, *pi) in enumerate(species):
            if xi <= 0:
                continue
            vi = species[i][which]
            denominator = 0.0
            for j, (Mj, xj, *pj) in enumerate(species):
                if xj <= 0:
                    continue
                if i == j:
                    phi = 1.0
                else:
                    vj = species[j][which]
                    ratio = (Mi / Mj) ** 0.25
                    phi = (1.0 + math.sqrt(abs(vi / vj)) * ratio ** power) ** 2 / math.sqrt(8.0 * (1.0 + Mi / Mj))
                denominator += xj * phi
            total += xi * vi / denominator
        out.append(total)
    print("%.17g %.17g" % tuple(out))
