#!/usr/bin/python3
"""A model of the random generators, written apart from the library, and the
Kolmogorov-Smirnov checks of long sequences.

Usage:
  random_reference.py draw SEED LAW A B COUNT   prints COUNT draws as float.hex(), one a line
                                                (LAW 1: uniform over [A, B]; 2: Gaussian, mean A,
                                                variance B)
  random_reference.py ks FILE LAW A B           prints the p-value of the draws in FILE (one
                                                float.hex() a line) against the law
"""
import math
import sys


class Generator:
    def __init__(self, seed):
        self.state = abs(seed) & 0xFFFFFFFF
        self.table = [float(self.step()) for _ in range(100)]
        self.cached = None

    def step(self):
        self.state = (1103515245 * self.state + 12345) % 2**32
        return (self.state >> 16) & 32767

    def uniform(self, a, b):
        j = int(self.step() * 100.0 / 32767.0)
        while j > 99:
            j = int(self.step() * 100.0 / 32767.0)
        y = self.table[j]
        self.table[j] = float(self.step())
        return a + (b - a) * y / 32767.0

    def gaussian(self, mean, variance):
        if self.cached is not None:
            deviate, self.cached = self.cached, None
        else:
            while True:
                x = 2.0 * self.uniform(0.0, 1.0) - 1.0
                y = 2.0 * self.uniform(0.0, 1.0) - 1.0
                r = x * x + y * y
                if r < 1.0 and -2.0 * math.log(r) / r >= 0.0:
                    break
            f = math.sqrt(-2.0 * math.log(r) / r)
            self.cached = x * f
            deviate = y * f
        return mean + math.sqrt(variance) * deviate


def main():
    if sys.argv[1] == "draw":
        seed, law, a, b, count = int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5]), int(
            sys.argv[6])
        g = Generator(seed)
        draw = g.uniform if law == 1 else g.gaussian
        sys.stdout.write("".join(draw(a, b).hex() + "\n" for _ in range(count)))
    elif sys.argv[1] == "ks":
        from scipy import stats
        with open(sys.argv[2]) as f:
            values = [float.fromhex(line) for line in f if line.strip()]
        law, a, b = int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
        if law == 1:
            result = stats.kstest(values, "uniform", args=(a, b - a))
        else:
            result = stats.kstest(values, "norm", args=(a, math.sqrt(b)))
        print("%.17g" % result.pvalue)


main()
