"""Reference timings for spline_bench: one vectorised scipy or numpy call per workload.

Usage: spline_bench_reference.py DIR
DIR holds raw float64 files written by spline_bench: knots.bin, values.bin, sorted.bin,
random.bin (the 1-D column and its queries), grid_x.bin, grid_y.bin, grid_values.bin
(values with the first axis fastest) and grid_points.bin (pairs). Prints one line per
workload: its name and the best seconds of one whole call, and the results' checksum.
"""
import sys
import time

import numpy as np
from scipy.interpolate import CubicSpline, RegularGridInterpolator


def best(work, repeats=15):
    seconds = 1e300
    result = None
    for _ in range(repeats):
        start = time.perf_counter()
        result = work()
        seconds = min(seconds, time.perf_counter() - start)
    return seconds, float(np.sum(result))


def main():
    folder = sys.argv[1]

    def load(name):
        return np.fromfile(f"{folder}/{name}.bin", dtype=np.float64)

    x, y = load("knots"), load("values")
    spline = CubicSpline(x, y, bc_type="natural")
    gx, gy = load("grid_x"), load("grid_y")
    grid = load("grid_values").reshape(len(gy), len(gx)).T
    rgi = RegularGridInterpolator((gx, gy), grid, method="linear", bounds_error=False, fill_value=None)
    points = load("grid_points").reshape(-1, 2)
    for order in ("sorted", "random"):
        q = load(order)
        print(f"interp_{order} %.9g %.17g" % best(lambda: np.interp(q, x, y)))
        print(f"cubic_{order} %.9g %.17g" % best(lambda: spline(q)))
    print("grid %.9g %.17g" % best(lambda: rgi(points)))


if __name__ == "__main__":
    main()
