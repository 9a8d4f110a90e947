"""Reference outputs of the staged duty cycle, from numpy.piecewise.

Usage: ud00_reference.py OUT. Each line of OUT is one case, fields separated by tabs,
numbers by blanks:
  cyclic start-of-run t0  stages (A B D per stage)  times  outputs  stage-ends
Every stage starts at its start value A and ramps linearly to B over its duration D; a
single sequence holds A_1 before t0 and B_n after the last stage, a cyclic one holds A_1
until t0 and repeats the stages after it. The times are sorted and hold every stage end
within the horizon (the stage ends field), so that a driver stepping through them accepts
every stage change. Durations and start times are binary fractions: stage ends are exact.
"""
import sys

import numpy as np

CASES = [
    # cyclic, start of run, t0, [(A, B, D)...], horizon
    (1, 0.0, 1.0, [(0.0, 2.0, 1.5), (2.0, 2.0, 0.5), (5.0, -1.0, 2.0)], 8.0),
    (1, 2.0, 0.0, [(1.0, 3.0, 1.0), (3.0, 0.0, 2.5)], 6.0),
    (1, 0.0, 0.25, [(k, k + 0.5, 0.75) for k in range(8)], 9.0),
    (2, 0.0, 0.5, [(0.0, 4.0, 1.0), (4.0, 4.0, 0.75), (4.0, -2.0, 1.25)], 12.0),
    (2, 0.0, 0.0, [(1.0, 0.0, 0.5), (-1.0, 1.0, 1.5)], 7.0),
    (2, 3.0, -7.25, [(0.0, 1.0, 1.0), (1.0, 0.0, 1.5), (-3.0, 3.0, 0.25)], 14.0),
    (2, 1.5, -4.0, [(2.0, 6.0, 2.0)], 9.0),
]


def reference(cyclic, t0, stages, t):
    ends = t0 + np.cumsum([d for _, _, d in stages])
    starts = np.concatenate(([t0], ends[:-1]))
    if cyclic == 2:
        period = ends[-1] - t0
        # Within the cycle that holds t (before t0 the first start value holds).
        u = np.where(t > t0, t0 + np.mod(t - t0, period), t0 - 1.0)
    else:
        u = t
    conditions = [u < t0] + [(u >= a) & (u < b) for a, b in zip(starts, ends)] + [u >= ends[-1]]
    functions = [stages[0][0]]
    for (a_value, b_value, d), a in zip(stages, starts):
        functions.append(lambda x, a=a, av=a_value, bv=b_value, d=d: av + (x - a) / d * (bv - av))
    functions.append(stages[-1][1])
    return np.piecewise(u, conditions, functions)


def stage_ends(cyclic, t0, stages, start, horizon):
    ends = list(t0 + np.cumsum([d for _, _, d in stages]))
    if cyclic == 2:
        period = ends[-1] - t0
        every = [t0] + ends
        out = []
        k = 0
        while t0 + k * period <= horizon:
            out += [e + k * period for e in every]
            k += 1
        ends = out
    else:
        ends = [t0] + ends
    return sorted(e for e in set(ends) if start < e <= horizon)


with open(sys.argv[1], "w") as out:
    for cyclic, start, t0, stages, horizon in CASES:
        ends = stage_ends(cyclic, t0, stages, start, horizon)
        samples = list(np.arange(start, horizon, 0.3125))
        times = np.array(sorted(set(samples) | set(ends)))
        values = reference(cyclic, t0, stages, times)
        flat = [v for stage in stages for v in stage]
        fields = [
            repr(float(cyclic)),
            repr(float(start)),
            repr(float(t0)),
            " ".join(repr(float(v)) for v in flat),
            " ".join(repr(float(v)) for v in times),
            " ".join(repr(float(v)) for v in values),
            " ".join(repr(float(v)) for v in ends),
        ]
        out.write("\t".join(fields) + "\n")
