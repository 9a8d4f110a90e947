#!/usr/bin/python3
"""Reference values for the reduction of implicit linear systems and the eigen-analysis.

Reads whitespace-separated requests from standard input, matrices row-major:
  solve n m E A B     -> "solve" and solve(E, [A B]) row-major
  pencil n E A R      -> "pencil" and the eigenvalues of the pencil (A, E) as re im pairs,
                         ordered by modulus (infinite ones last, as inf), then "reduced"
                         and the eigenvalues of R
  rank n M            -> "rank" and matrix_rank(M)
  eig n M             -> "eig", the eigenvalues (re im pairs), then the eigenvectors
                         column by column (re im pairs), unit length, largest component real
One output line per result.
"""
import sys

import numpy as np
import scipy.linalg


def matrix(tokens, at, rows, cols):
    values = np.array([float(t) for t in tokens[at:at + rows * cols]])
    return values.reshape(rows, cols), at + rows * cols


def pairs(values):
    return " ".join("%r %r" % (complex(v).real, complex(v).imag) for v in values)


def main():
    tokens = sys.stdin.read().split()
    at = 0
    out = []
    while at < len(tokens):
        kind = tokens[at]
        at += 1
        if kind == "solve":
            n, m = int(tokens[at]), int(tokens[at + 1])
            at += 2
            E, at = matrix(tokens, at, n, n)
            A, at = matrix(tokens, at, n, n)
            B, at = matrix(tokens, at, n, m)
            X = np.linalg.solve(E, np.hstack([A, B]) if m > 0 else A)
            out.append("solve " + " ".join(repr(v) for v in X.ravel()))
        elif kind == "pencil":
            n = int(tokens[at])
            at += 1
            E, at = matrix(tokens, at, n, n)
            A, at = matrix(tokens, at, n, n)
            R, at = matrix(tokens, at, n, n)
            alpha, beta = scipy.linalg.eig(A, E, right=False, homogeneous_eigvals=True)
            values = []
            for a, b in zip(alpha, beta):
                values.append(a / b if abs(b) > 0.0 else complex(np.inf, 0.0))
            values.sort(key=lambda v: abs(v) if np.isfinite(abs(v)) else np.inf)
            out.append("pencil " + pairs(values))
            out.append("reduced " + pairs(np.linalg.eigvals(R)))
        elif kind == "rank":
            n = int(tokens[at])
            at += 1
            M, at = matrix(tokens, at, n, n)
            out.append("rank %d" % np.linalg.matrix_rank(M))
        elif kind == "eig":
            n = int(tokens[at])
            at += 1
            M, at = matrix(tokens, at, n, n)
            w, V = np.linalg.eig(M)
            out.append("eig " + pairs(w) + " " + pairs(V.T.ravel()))
        else:
            raise SystemExit("unknown request " + kind)
    print("\n".join(out))


if __name__ == "__main__":
    main()
