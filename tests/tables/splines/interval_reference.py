"""Reference intervals for the interval search: numpy.searchsorted(knots, x, 'right') - 1.

Writes one case per line: the knots, a tab, the points, a tab, the intervals. Knots are
ascending, some repeated; points fall below, between, on and above the knots.
"""
import sys

import numpy as np

rng = np.random.default_rng(20261212)
with open(sys.argv[1], "w") as out:
    for case in range(200):
        n = int(rng.integers(1, 15))
        knots = np.sort(rng.uniform(-5.0, 5.0, n))
        if n > 2 and case % 4 == 0:
            k = int(rng.integers(1, n))
            knots[k] = knots[k - 1]
        points = list(rng.uniform(-7.0, 7.0, 12)) + list(knots) + [knots[0] - 1e-300, knots[-1] + 1e-12]
        points = np.array(points)
        intervals = np.searchsorted(knots, points, "right") - 1
        out.write(" ".join(repr(float(v)) for v in knots) + "\t")
        out.write(" ".join(repr(float(v)) for v in points) + "\t")
        out.write(" ".join(str(int(i)) for i in intervals) + "\n")
