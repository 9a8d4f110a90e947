#!/usr/bin/python3
"""Generates random expressions in the conventional part of the expression grammar and
writes, for each, points where it is well defined together with reference values of the
expression and of one first and one second partial derivative, computed by sympy and
evaluated at high precision.

Usage: sympy_reference.py OUTPUT [COUNT [SEED]]

One case per line, tab-separated:
  text  names  point  value  i  d/dv_i  j  k  d2/dv_j dv_k
where names are comma-separated, the point is blank-separated and indices are 1-based.

A point is kept only where every subexpression is inside its domain with a margin, away
from the kinks of abs, max and min, and where evaluating the reference forms in double
precision agrees with the high-precision values, so that the reference is a fair target
for a double-precision evaluator.
"""
import fractions
import multiprocessing
import os
import random
import sys

import mpmath
import sympy

VARIABLES = ["x", "y", "z"]
SYMBOLS = {name: sympy.Symbol(name) for name in VARIABLES}
HIGH_DPS = 40
MARGIN = 1e-2
LARGE = 1e40

# Numbers as the text shows them; the reference uses the exact decimal.
NUMBER_TEXTS = ["2", "3", "0.5", "1.5", "2.5", "0.25", "4", "10", "1e-1", "2.5E-1", "1.2e1", ".75", "7.",
                "0.125", "3.25"]
EXPONENT_TEXTS = ["2", "3", "0.5", "1.5", "-1", "-2", "2.5", "-0.5"]
UNARY_FUNCTIONS = ["sin", "cos", "tan", "exp", "log", "log10", "sqrt", "atan", "sinh", "cosh", "tanh",
                   "asinh", "acosh", "atanh", "asin", "acos", "abs", "fabs"]
BINARY_FUNCTIONS = ["atan2", "max", "min"]


class Domain(Exception):
    pass


# ---------------------------------------------------------------------------------------
# Random trees: ("num", text) ("var", name) ("neg", a) (op, a, b) ("fn", name, [args])

def random_tree(rng, depth):
    if depth <= 0 or rng.random() < 0.2:
        if rng.random() < 0.6:
            return ("var", rng.choice(VARIABLES))
        return ("num", rng.choice(NUMBER_TEXTS))
    roll = rng.random()
    if roll < 0.45:
        op = rng.choice(["+", "-", "*", "/", "*", "+"])
        return (op, random_tree(rng, depth - 1), random_tree(rng, depth - 1))
    if roll < 0.55:
        exponent = ("num", rng.choice(EXPONENT_TEXTS)) if rng.random() < 0.6 else random_tree(rng, depth - 2)
        return ("^", random_tree(rng, depth - 1), exponent)
    if roll < 0.62:
        return ("neg", random_tree(rng, depth - 1))
    if roll < 0.9:
        return ("fn", rng.choice(UNARY_FUNCTIONS), [random_tree(rng, depth - 1)])
    name = rng.choice(BINARY_FUNCTIONS)
    count = 2 if name == "atan2" else rng.choice([2, 2, 3])
    return ("fn", name, [random_tree(rng, depth - 1) for _ in range(count)])


# ---------------------------------------------------------------------------------------
# Text in the expression grammar, with brackets only where conventional precedence needs
# them. A unary minus stands only at the start of a (sub)expression, where the grammar
# reads it conventionally; elsewhere it is bracketed.

PRECEDENCE = {"+": 1, "-": 1, "*": 2, "/": 2, "neg": 2, "^": 3}


def precedence(tree):
    return PRECEDENCE.get(tree[0], 4)


def spell(word, rng):
    if rng.random() < 0.15:
        return word.upper()
    if rng.random() < 0.1:
        return word.capitalize()
    return word


def bracketed(tree, rng):
    return "(" + render(tree, rng, True) + ")"


def render(tree, rng, at_start=True):
    kind = tree[0]
    if kind == "num":
        return tree[1]
    if kind == "var":
        return spell(tree[1], rng)
    if kind == "fn":
        args = ",".join(render(arg, rng) for arg in tree[2])
        return spell(tree[1], rng) + "(" + args + ")"
    if kind == "neg":
        inner = tree[1]
        body = bracketed(inner, rng) if precedence(inner) <= 1 else render(inner, rng, False)
        return "-" + body if at_start else "(-" + body + ")"
    left, right = tree[1], tree[2]
    if kind == "^":
        left_text = bracketed(left, rng) if precedence(left) <= 3 else render(left, rng, False)
        right_text = render(right, rng, False)
        # A negative exponent is bracketed: after an operator a minus takes a whole run of
        # names, numbers, "^" and "/" with it.
        if precedence(right) < 3 or right_text.startswith("-"):
            right_text = bracketed(right, rng)
        return left_text + "^" + right_text
    mine = PRECEDENCE[kind]
    left_text = bracketed(left, rng) if precedence(left) < mine else render(left, rng, at_start)
    right_text = bracketed(right, rng) if precedence(right) <= mine else render(right, rng, False)
    return left_text + kind + right_text


# ---------------------------------------------------------------------------------------
# The sympy form, built from the tree itself.

def to_sympy(tree, point):
    """The sympy form of the tree around a point: abs, max and min, which the point keeps
    away from their kinks, become the branch that is active there."""
    kind = tree[0]
    if kind == "num":
        exact = fractions.Fraction(tree[1])
        return sympy.Rational(exact.numerator, exact.denominator)
    if kind == "var":
        return SYMBOLS[tree[1]]
    if kind == "neg":
        return -to_sympy(tree[1], point)
    if kind == "fn":
        name = tree[1]
        if name in ("abs", "fabs"):
            u = to_sympy(tree[2][0], point)
            return u if check(tree[2][0], point) >= 0 else -u
        if name in ("max", "min"):
            values = [check(arg, point) for arg in tree[2]]
            chosen = values.index(max(values) if name == "max" else min(values))
            return to_sympy(tree[2][chosen], point)
        args = [to_sympy(arg, point) for arg in tree[2]]
        if name == "log10":
            return sympy.log(args[0]) / sympy.log(10)
        if name == "atan2":
            return sympy.atan2(args[0], args[1])
        return getattr(sympy, name)(args[0])
    a, b = to_sympy(tree[1], point), to_sympy(tree[2], point)
    return {"+": lambda: a + b, "-": lambda: a - b, "*": lambda: a * b, "/": lambda: a / b,
            "^": lambda: a ** b}[kind]()


def number_value(text):
    return mpmath.mpf(text.replace("E", "e"))


# ---------------------------------------------------------------------------------------
# Domain walk at high precision: every subexpression must be well inside its domain.

def check(tree, point):
    kind = tree[0]
    if kind == "num":
        return number_value(tree[1])
    if kind == "var":
        return point[tree[1]]
    if kind == "neg":
        return -check(tree[1], point)
    if kind == "fn":
        args = [check(arg, point) for arg in tree[2]]
        u = args[0]
        name = tree[1]
        if name in ("log", "log10", "sqrt") and u <= MARGIN:
            raise Domain
        if name in ("asin", "acos", "atanh") and abs(u) >= 1 - MARGIN:
            raise Domain
        if name == "acosh" and u <= 1 + MARGIN:
            raise Domain
        if name == "tan" and abs(mpmath.cos(u)) <= MARGIN:
            raise Domain
        if name in ("abs", "fabs") and abs(u) <= MARGIN:
            raise Domain
        if name in ("max", "min"):
            ordered = sorted(args)
            if any(ordered[k + 1] - ordered[k] <= MARGIN for k in range(len(ordered) - 1)):
                raise Domain
            return ordered[-1] if name == "max" else ordered[0]
        if name == "atan2":
            if abs(args[0]) + abs(args[1]) <= MARGIN or (args[1] < 0 and abs(args[0]) <= MARGIN):
                raise Domain
            return mpmath.atan2(args[0], args[1])
        value = {"abs": abs, "fabs": abs, "log10": mpmath.log10}.get(name, None)
        value = value(u) if value else getattr(mpmath, name)(u)
        if abs(value) > LARGE:
            raise Domain
        return value
    a, b = check(tree[1], point), check(tree[2], point)
    if kind == "^":
        if a <= MARGIN or abs(b * mpmath.log(a)) > 80:
            raise Domain
        return a ** b
    if kind == "/":
        if abs(b) <= MARGIN:
            raise Domain
        value = a / b
    else:
        value = {"+": a + b, "-": a - b, "*": a * b}[kind]
    if abs(value) > LARGE:
        raise Domain
    return value


def used_variables(tree, found):
    if tree[0] == "var":
        found.add(tree[1])
    for part in tree[1:]:
        if isinstance(part, tuple):
            used_variables(part, found)
        elif isinstance(part, list):
            for arg in part:
                used_variables(arg, found)
    return found


def well_conditioned(function, values):
    """High-precision values of the forms, refused where double precision does not reach
    them closely (cancellation) or where they are too large or too close to zero."""
    with mpmath.workdps(HIGH_DPS):
        high = function(*[mpmath.mpf(v) for v in values])
    with mpmath.workprec(53):
        double = function(*[mpmath.mpf(v) for v in values])
    for h, d in zip(high, double):
        if isinstance(h, mpmath.mpc) or not mpmath.isfinite(h) or abs(h) > LARGE or (h != 0 and abs(h) < 1e-8):
            raise Domain
        if abs(d - h) > 1e-14 * abs(h):
            raise Domain
    return high


def tree_size(tree):
    size = 1
    for part in tree[1:]:
        if isinstance(part, tuple):
            size += tree_size(part)
        elif isinstance(part, list):
            size += sum(tree_size(arg) for arg in part)
    return size


def candidate(seed):
    """The case lines of one random expression (none when it is refused)."""
    rng = random.Random(seed)
    tree = random_tree(rng, rng.choice([2, 3, 3, 4]))
    used = sorted(used_variables(tree, set()))
    if not used or tree_size(tree) < 4:
        return []
    points = []
    for _ in range(8):
        # Doubles, so that the printed point is exactly the point of the reference.
        point = {n: mpmath.mpf(rng.choice([rng.uniform(0.2, 3.0), rng.uniform(-3.0, 3.0)])) for n in VARIABLES}
        try:
            check(tree, point)
            points.append(point)
        except (Domain, ZeroDivisionError, ValueError, OverflowError):
            pass
        if len(points) == 2:
            break
    if not points:
        return []
    i, k = rng.choice(used), rng.choice(used)
    symbols = [SYMBOLS[n] for n in VARIABLES]
    text = render(tree, rng)
    lines = []
    forms = {}
    for point in points:
        try:
            expression = to_sympy(tree, point)
            if expression not in forms:
                first = sympy.diff(expression, SYMBOLS[i])
                second = sympy.diff(first, SYMBOLS[k])
                forms[expression] = sympy.lambdify(symbols, [expression, first, second], modules="mpmath")
            values = [point[n] for n in VARIABLES]
            refs = well_conditioned(forms[expression], values)
        except Exception:  # refused points, and forms sympy cannot differentiate or print
            continue
        lines.append("\t".join([
            text, ",".join(VARIABLES), " ".join(repr(float(v)) for v in values), mpmath.nstr(refs[0], 25),
            str(VARIABLES.index(i) + 1), mpmath.nstr(refs[1], 25),
            str(VARIABLES.index(i) + 1), str(VARIABLES.index(k) + 1), mpmath.nstr(refs[2], 25)]))
    return lines


def main():
    output = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20240601
    seeds = random.Random(seed)
    expressions = 0
    lines = []
    try:
        pool = multiprocessing.Pool(min(8, os.cpu_count() or 1))
        work = lambda batch: pool.map(candidate, batch, chunksize=8)
    except OSError:  # no process pool here (no shared memory): one process does it all
        pool = None
        work = lambda batch: map(candidate, batch)
    # Each candidate draws from its own seed, so the corpus does not depend on the workers.
    while expressions < count:
        batch = [seeds.getrandbits(48) for _ in range(256)]
        for result in work(batch):
            if result and expressions < count:
                expressions += 1
                lines.extend(result)
    if pool is not None:
        pool.close()
        pool.join()
    with open(output, "w") as handle:
        handle.write("\n".join(lines) + "\n")
    print("%d expressions, %d cases" % (expressions, len(lines)))


if __name__ == "__main__":
    main()
