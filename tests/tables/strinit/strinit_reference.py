"""Random T1D, T3D, 2D and 3D tables and a response surface for the strinit objects, each
table written twice: once with its axis tokens in order and once with the same data under
the tokens reversed. Files go through the table writer of tests/tables/files (comments,
blank lines, leading blanks, numbers spread over lines, CR LF ends).

Usage: strinit_reference.py DIRECTORY

DIRECTORY/manifest.txt lists one line per table: "<kind> <file> <reversed file> <tokens...>".
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "files"))
from table_reference import Writer  # noqa: E402

rng = np.random.default_rng(20261216)


def text(x):
    return repr(float(x))


def header(w, kind, tokens):
    w.comments()
    w.line("# Table format: %s" % kind)
    for k, token in enumerate(tokens):
        w.line("# axis%d_token = %s" % (k + 1, token))
    w.comments()


def t1d_lines(levels):
    """The blocks of a T1D table, one line each."""
    lines = []
    for level in levels:
        n = int(rng.integers(3, 7))
        x = np.sort(rng.uniform(0, 10, n))
        while np.min(np.diff(x)) < 0.1:
            x = np.sort(rng.uniform(0, 10, n))
        lines.append("%s %d" % (text(level), n))
        lines += [text(a) + " " + text(b) for a, b in zip(x, rng.uniform(-2, 2, n))]
    return lines


def save_twice(directory, name, kind, tokens, write):
    """The same data, laid out alike, under the tokens and under the tokens reversed."""
    paths = []
    for order, suffix in ((tokens, ""), (tokens[::-1], "_reversed")):
        w = Writer(np.random.default_rng(7))
        header(w, kind, order)
        write(w)
        paths.append(name + suffix + ".data")
        w.save(os.path.join(directory, paths[-1]))
    return [kind] + paths + tokens


def main():
    directory = sys.argv[1]
    manifest = []
    for index in range(4):
        levels = rng.permutation(np.linspace(0, 40, int(rng.integers(2, 5))) + rng.uniform(0, 1))
        lines = t1d_lines(levels)
        manifest.append(save_twice(directory, "t1d_%d" % index, "T1D", ["x", "level"],
                                   lambda w, lines=lines: [w.line(t) for t in lines]))
    for index in range(3):
        parts = int(rng.integers(2, 4))
        z = np.sort(rng.uniform(-1, 1, parts))[::-1 if index % 2 else 1]
        lines = []
        for zk in z:
            m = int(rng.integers(2, 4))
            lines.append("%s %d" % (text(zk), m))
            lines += t1d_lines(np.sort(rng.uniform(0, 40, m)) + np.arange(m))
        manifest.append(save_twice(directory, "t3d_%d" % index, "T3D", ["x", "level", "depth"],
                                   lambda w, lines=lines: [w.line(t) for t in lines]))
    for index, d in enumerate((2, 3, 2)):
        counts = [int(c) for c in rng.integers(3, 6, d)]
        numbers = [[str(c) for c in counts]]
        for c in counts:
            axis = np.sort(rng.uniform(-5, 5, c))
            numbers.append([text(v) for v in (axis if rng.random() < 0.7 else axis[::-1])])
        numbers.append([text(v) for v in rng.uniform(-3, 3, int(np.prod(counts)))])
        manifest.append(save_twice(directory, "grid_%d" % index, "%dD" % d, ["soc", "Temp", "I"][:d],
                                   lambda w, numbers=numbers: [w.numbers(n) for n in numbers]))
    with open(os.path.join(directory, "surface.rsm"), "w") as f:
        f.write("Type of RSM: order : 4\n2 factor(s):\nfirst\nsecond\n1 response variable(s):\nz\nSTART\n")
        f.write("".join("%r;\n" % float(c) for c in rng.uniform(-2, 2, 15)))
    with open(os.path.join(directory, "manifest.txt"), "w") as f:
        f.write("".join(" ".join(line) + "\n" for line in manifest))


if __name__ == "__main__":
    main()
