"""Response-surface files with random coefficients and their values, gradients and Hessians
from sympy polynomials.

Usage: response_surface_reference.py DIRECTORY

Writes surf_<k>.rsm files into DIRECTORY and DIRECTORY/reference.txt, records of
"key numbers..." lines ended by "end":
  case <k> <order> <factors> <responses>
  point <x_1 .. x_n>            (several)
  value <one per response>      (after each point)
  gradient <n per response>
  hessian <n(n+1)/2 per response, (k, l) with k <= l, k-major>
Orders 0 to 2 are quadratic forms of z = (1, x_1, ..., x_n); orders of 3 or more sums over
the monomials of degree 0 to p in the lexicographic order of their index sequences.
"""
import itertools
import os
import sys

import numpy as np
import sympy

rng = np.random.default_rng(20261215)

HEADS = {0: "Type of RSM: First Order Response Surface",
         1: "Type of RSM: First Order Mix response Surface",
         2: "Type of RSM: Second Order Response Surface"}


def numbers(values):
    return " ".join(repr(float(v)) for v in values)


def surface(order, n, responses, xs):
    """The sympy polynomial of each response, with the exact values of the coefficients as
    written, and the file's matrix lines."""
    polys, blocks = [], []
    for _ in range(responses):
        terms = {}

        def add(exponents, coefficient):
            key = tuple(exponents)
            terms[key] = terms.get(key, 0) + sympy.Rational(float(coefficient))

        if order <= 2:
            q = rng.uniform(-2, 2, (n + 1, n + 1))
            q[rng.random((n + 1, n + 1)) < 0.3] = 0.0
            for i in range(n + 1):
                for j in range(n + 1):
                    e = [0] * n
                    for k in (i, j):
                        if k > 0:
                            e[k - 1] += 1
                    add(e, q[i, j])
            lines = [" ".join("%r;" % float(v) for v in row) for row in q]
            if rng.random() < 0.5:
                lines = [line[:-1] for line in lines]  # the last ';' may be left out
        else:
            sequences = list(itertools.combinations_with_replacement(range(n + 1), order))
            c = rng.uniform(-2, 2, len(sequences))
            for coefficient, sequence in zip(c, sequences):
                add([sequence.count(k + 1) for k in range(n)], coefficient)
            lines = ["%r" % float(v) + (";" if rng.random() < 0.5 else "") for v in c]
        polys.append(sympy.Poly.from_dict(terms, *xs, domain="QQ"))
        blocks.append(lines)
    return polys, blocks


def write_file(path, order, n, responses, blocks):
    lines = ["# response surface written by the reference", ""]
    lines.append(HEADS[order] if order <= 2 and rng.random() < 0.7 else "Type of RSM: order : %d" % order)
    lines.append("%d factor(s):" % n)
    lines += ["x%d some description" % (k + 1) for k in range(n)]
    lines.append("")
    lines.append("%d response variable(s):" % responses)
    lines += ["y%d" % (k + 1) for k in range(responses)]
    if rng.random() < 0.5:
        lines.append("1 unused input(s):")
        lines.append("u1 = 3.5")
    for block in blocks:
        lines.append("START of a matrix")
        lines += block
        lines.append("END")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    directory = sys.argv[1]
    with open(os.path.join(directory, "reference.txt"), "w") as out:
        k = 0
        for order in range(6):
            for n in range(1, 5):
                responses = 1 + (k % 2)
                xs = sympy.symbols("x1:%d" % (n + 1))
                polys, blocks = surface(order, n, responses, xs)
                write_file(os.path.join(directory, "surf_%d.rsm" % k), order, n, responses, blocks)
                out.write("case %d %d %d %d\n" % (k, order, n, responses))
                grads = [p.diff(x) for p in polys for x in xs]
                hessians = [p.diff(xs[a]).diff(xs[b]) for p in polys for a in range(n) for b in range(a, n)]
                for _ in range(4):
                    point = rng.uniform(-1.5, 1.5, n)
                    # Exact rational arithmetic at the point as written, rounded once.
                    at = [sympy.Rational(float(v)) for v in point]
                    out.write("point %s\n" % numbers(point))
                    for key, fs in (("value", polys), ("gradient", grads), ("hessian", hessians)):
                        out.write("%s %s\n" % (key, numbers([f.eval(dict(zip(xs, at))) for f in fs])))
                out.write("end\n")
                k += 1


if __name__ == "__main__":
    main()
