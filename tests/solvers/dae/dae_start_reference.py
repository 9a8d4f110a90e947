#!/usr/bin/python3
"""Reference values for the starting-point tests, from numpy and scipy.

Reads the file named by the first argument, one case a line, blank-separated:
  rank N A11 A21 ... ANN       (the matrix column by column) -> "rank R" (numpy matrix_rank)
  steady N K V A11 ... ANN B1 ... BN
      the linear residual A y + b = 0 with unknown K (0-based) held at V; the row of K is
      dropped -> "steady Y1 ... YN" (scipy fsolve from zeros)
Exits with status 3 when numpy or scipy is not installed.
"""
import sys

try:
    import numpy as np
    from scipy.optimize import fsolve
except ImportError:
    sys.exit(3)


def matrix(values, n):
    return np.array(values[: n * n], dtype=float).reshape((n, n)).T


def main(path):
    with open(path) as cases:
        for line in cases:
            words = line.split()
            if not words:
                continue
            kind, n = words[0], int(words[1])
            numbers = [float(w) for w in words[2:]]
            if kind == "rank":
                print("rank", np.linalg.matrix_rank(matrix(numbers, n)))
            elif kind == "steady":
                held, value = int(numbers[0]), numbers[1]
                a = matrix(numbers[2:], n)
                b = np.array(numbers[2 + n * n : 2 + n * n + n])
                free = [i for i in range(n) if i != held]
                rows = free

                def residual(x):
                    y = np.empty(n)
                    y[free] = x
                    y[held] = value
                    return (a @ y + b)[rows]

                x = fsolve(residual, np.zeros(n - 1), xtol=1e-14)
                y = np.empty(n)
                y[free] = x
                y[held] = value
                print("steady", " ".join("%.17g" % v for v in y))


if __name__ == "__main__":
    main(sys.argv[1])
