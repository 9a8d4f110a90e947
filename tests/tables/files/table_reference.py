#!/usr/bin/python3
"""Writes random valid data-table files of every kind, linear-model files and state-space
files, with the arrays a reader must return from each.

Usage: table_reference.py DIRECTORY [SEED]

The files go into DIRECTORY; DIRECTORY/manifest.txt lists them, one block per file:
    FILE <kind> <name> <asked dimension or 0>
    <array name> <count> <values as float.hex(), "nan" for an empty XY cell>
    END
Headers get random comments, blank lines, leading blanks, unit and token lines, and CR LF
line ends; numbers are spread over lines at random.
"""
import os
import sys

import numpy as np

COMMENTS = ["# written by the reference", "#", "# measured at 25 C", "#  --- data ---", "# source: bench 4"]


class Writer:
    def __init__(self, rng):
        self.rng = rng
        self.lines = []

    def line(self, text):
        if self.rng.random() < 0.3:
            text = " " * int(self.rng.integers(1, 4)) + text
        self.lines.append(text)
        if self.rng.random() < 0.15:
            self.lines.append("" if self.rng.random() < 0.5 else "   ")

    def comments(self):
        for _ in range(int(self.rng.integers(0, 3))):
            self.line(COMMENTS[int(self.rng.integers(len(COMMENTS)))])

    def numbers(self, texts):
        """Free format: a random number of values per line, blanks or tabs between."""
        i = 0
        while i < len(texts):
            n = int(self.rng.integers(1, 6))
            separator = "\t" if self.rng.random() < 0.2 else " " * int(self.rng.integers(1, 3))
            self.line(separator.join(texts[i:i + n]))
            i += n

    def save(self, path):
        end = "\r\n" if self.rng.random() < 0.3 else "\n"
        with open(path, "w", newline="") as f:
            f.write(end.join(self.lines) + end)


def values(rng, n):
    """Values of every magnitude and sign, some of them integers."""
    out = rng.standard_normal(n) * 10.0 ** rng.integers(-8, 9, n)
    whole = rng.random(n) < 0.2
    out[whole] = np.round(out[whole])
    return out


def text(x):
    return repr(float(x)) if np.random.random() < 0.7 else "%.17e" % x


def hexes(array):
    return " ".join("nan" if np.isnan(x) else float(x).hex() for x in array)


class Manifest:
    def __init__(self, directory):
        self.directory = directory
        self.blocks = []

    def add(self, kind, name, asked, arrays):
        block = ["FILE %s %s %d" % (kind, name, asked)]
        for key, array in arrays:
            array = np.asarray(array, dtype=float).ravel()
            block.append("%s %d %s" % (key, len(array), hexes(array)))
        block.append("END")
        self.blocks.append("\n".join(block))

    def save(self):
        with open(os.path.join(self.directory, "manifest.txt"), "w") as f:
            f.write("\n".join(self.blocks) + "\n")


def header(w, rng, kind, axes, units=True, tokens=True):
    w.comments()
    if kind is not None:
        w.line("# Table format: %s" % kind if rng.random() < 0.8 else "#Table format: %s" % kind)
    w.comments()
    if kind is not None and units and rng.random() < 0.5:
        w.line("# table_unit = V")
        for k in range(1, axes + 1):
            if rng.random() < 0.7:
                w.line("# axis%d_unit = s" % k)
    if kind is not None and tokens and rng.random() < 0.5:
        for k in range(1, axes + 1):
            w.line("# axis%d_token = x%d" % (k, k))


def zero_d(directory, manifest, rng, index):
    w = Writer(rng)
    header(w, rng, "0D" if rng.random() < 0.5 else None, 0, units=False, tokens=False)
    v = values(rng, int(rng.integers(1, 12)))
    for x in v:
        w.line(text(x) + (" trailing words" if rng.random() < 0.2 else ""))
    if rng.random() < 0.5:
        w.line("end of values")
        w.line("1.0")
    name = "zero_%d.data" % index
    w.save(os.path.join(directory, name))
    manifest.add("0D", name, 0, [("values", v)])


def one_d(directory, manifest, rng, index):
    w = Writer(rng)
    header(w, rng, "1D" if rng.random() < 0.5 else None, 1)
    if rng.random() < 0.3:
        w.line("# 2 columns")
    n = int(rng.integers(1, 40))
    x = np.sort(values(rng, n))
    y = values(rng, n)
    texts = []
    for a, b in zip(x, y):
        texts += [text(a), text(b)]
    if rng.random() < 0.5:
        for a, b in zip(x, y):
            w.line(text(a) + "  " + text(b))
    else:
        w.numbers(texts)
    name = "one_%d.data" % index
    w.save(os.path.join(directory, name))
    manifest.add("1D", name, 0, [("x", x), ("y", y)])


def grid(directory, manifest, rng, index):
    d = int(rng.integers(2, 5))
    counts = [int(c) for c in rng.integers(1, 6, d)]
    with_format = rng.random() < 0.7
    w = Writer(rng)
    header(w, rng, "%dD" % d if with_format else None, d)
    axes = [np.sort(values(rng, c)) for c in counts]
    table = values(rng, int(np.prod(counts)))
    w.numbers([str(c) for c in counts])
    for a in axes:
        w.numbers([text(x) for x in a])
    w.numbers([text(x) for x in table])
    name = "grid_%d.data" % index
    w.save(os.path.join(directory, name))
    asked = 0 if with_format and rng.random() < 0.5 else d
    manifest.add("ND", name, asked,
                 [("dimension", [d]), ("points", counts), ("axes", np.concatenate(axes)), ("values", table)])


def t1d_blocks(w, rng, levels):
    """T1D blocks; returns points per level, x, values."""
    points, xs, fs = [], [], []
    for level in levels:
        n = int(rng.integers(1, 8))
        count = "%d" % n if rng.random() < 0.6 else "%.1f" % (n + rng.integers(0, 10) / 10.0)
        w.line(text(level) + " " + count)
        x = np.sort(values(rng, n))
        f = values(rng, n)
        for a, b in zip(x, f):
            w.line(text(a) + " " + text(b))
        points.append(n)
        xs.append(x)
        fs.append(f)
    return points, np.concatenate(xs), np.concatenate(fs)


def t1d(directory, manifest, rng, index):
    w = Writer(rng)
    header(w, rng, "T1D" if rng.random() < 0.6 else None, 2)
    levels = values(rng, int(rng.integers(1, 6)))
    points, x, f = t1d_blocks(w, rng, levels)
    name = "t1d_%d.data" % index
    w.save(os.path.join(directory, name))
    manifest.add("T1D", name, 0, [("points", points), ("x", x), ("levels", levels), ("values", f)])


def t3d(directory, manifest, rng, index):
    w = Writer(rng)
    header(w, rng, "T3D" if rng.random() < 0.6 else None, 3)
    parts = int(rng.integers(1, 4))
    z = values(rng, parts)
    points, slices, xs, ys, fs = [], [], [], [], []
    for p in range(parts):
        m = int(rng.integers(1, 4))
        w.line(text(z[p]) + " " + str(m))
        y = values(rng, m)
        pts, x, f = t1d_blocks(w, rng, y)
        points += pts
        slices.append(m)
        xs.append(x)
        ys.append(y)
        fs.append(f)
    name = "t3d_%d.data" % index
    w.save(os.path.join(directory, name))
    manifest.add("T3D", name, 0, [("parts", [parts]), ("points", points), ("slices", slices),
                                  ("x", np.concatenate(xs)), ("y", np.concatenate(ys)), ("z", z),
                                  ("values", np.concatenate(fs))])


def xy(directory, manifest, rng, index):
    w = Writer(rng)
    header(w, rng, "XY" if rng.random() < 0.6 else None, 2, units=False)
    columns = int(rng.integers(1, 6))
    rows = int(rng.integers(1, 15))
    lengths = [columns if rng.random() < 0.7 else int(rng.integers(1, columns + 1)) for _ in range(rows)]
    lengths[int(rng.integers(rows))] = columns
    data = np.full((rows, columns), np.nan)
    for r, n in enumerate(lengths):
        data[r, :n] = values(rng, n)
        separator = rng.choice([" ", "\t", ";", " ; "])
        row = separator.join(text(x) for x in data[r, :n])
        if rng.random() < 0.2:
            row += " words 1 2"
        w.line(row)
        if rng.random() < 0.1:
            w.line("a line of words 3 4")
    name = "xy_%d.data" % index
    w.save(os.path.join(directory, name))
    manifest.add("XY", name, 0, [("rows", [rows]), ("columns", [columns]), ("data", data.T.ravel())])


def matrix_lines(matrix):
    return [" ".join("%25.14e" % x for x in row) for row in matrix]


def parsed(matrix):
    return np.array([[float("%25.14e" % x) for x in row] for row in matrix])


def jac(directory, manifest, rng, index):
    n, m, p = (int(k) for k in rng.integers(1, 5, 3))
    A, B, C, D = (values(rng, r * c).reshape(r, c) for r, c in ((n, n), (n, m), (p, n), (p, m)))
    lines = ["%d %d %d %25.14e" % (n, m, p, rng.random())]
    for M in (A, B, C, D):
        lines += matrix_lines(M)
    point = values(rng, n)
    with_point = rng.random() < 0.6
    if with_point:
        lines += ["%25.14e" % x for x in point]
    name = "model_%d.jac" % index
    with open(os.path.join(directory, name), "w") as f:
        f.write("\n".join(lines) + "\n")
    arrays = [("dims", [n, m, p])] + [(k, parsed(M)) for k, M in zip("ABCD", (A, B, C, D))]
    if with_point:
        arrays.append(("point", [float("%25.14e" % x) for x in point]))
    manifest.add("JAC", name, 0, arrays)


def ssp(directory, manifest, rng, index):
    n, m, p = (int(k) for k in rng.integers(1, 4, 3))
    A, B, C, D = (values(rng, r * c).reshape(r, c) for r, c in ((n, n), (n, m), (p, n), (p, m)))
    lines = ["STATSP model"]
    if rng.random() < 0.5:
        lines += ["%d" % n, "%d" % m, "%d" % p]
    else:
        lines += ["%d number of outputs" % p, "%d number of states" % n, "%d number of inputs" % m]
    for M in (A, B, C, D):
        lines += ["%25.14e" % x for x in M.ravel()]
    point = values(rng, n)
    with_point = rng.random() < 0.6
    if with_point:
        lines += ["%25.14e" % x for x in point]
    name = "model_%d.ssp" % index
    with open(os.path.join(directory, name), "w") as f:
        f.write("\n\n".join(lines) + "\n")
    arrays = [("dims", [n, m, p])] + [(k, parsed(M)) for k, M in zip("ABCD", (A, B, C, D))]
    if with_point:
        arrays.append(("point", [float("%25.14e" % x) for x in point]))
    manifest.add("SSP", name, 0, arrays)


def main():
    directory = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    rng = np.random.default_rng(seed)
    np.random.seed(seed)
    manifest = Manifest(directory)
    for maker in (zero_d, one_d, grid, t1d, t3d, xy, jac, ssp):
        for index in range(8):
            maker(directory, manifest, rng, index)
    manifest.save()


if __name__ == "__main__":
    main()
