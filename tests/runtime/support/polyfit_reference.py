# Reference fits of the input sample history: for every sample added (one line "t v0 v1
# ..." of the input file), the least-squares polynomial of numpy through the newest
# samples the fit uses, in powers of (t - time of the newest sample). Orders requested per
# input come on the command line; a line of 4 coefficients per input is printed per sample.
import sys

import numpy

samples = [[float(x) for x in line.split()] for line in open(sys.argv[1]) if line.strip()]
orders = [int(x) for x in sys.argv[2:]]
for k in range(len(samples)):
    window = samples[max(0, k - 3):k + 1]
    times = numpy.array([row[0] for row in window])
    newest = times[-1]
    line = []
    for i, order in enumerate(orders):
        values = numpy.array([row[1 + i] for row in window])
        c = min(order, 3, len(window) - 1)
        coefficients = [values[-1], 0.0, 0.0, 0.0]
        if c in (1, 2):
            fit = numpy.polyfit(times[-(c + 1):] - newest, values[-(c + 1):], c)
            coefficients = list(fit[::-1]) + [0.0] * (3 - c)
        line += ["%.17g" % x for x in coefficients]
    print(" ".join(line))
