# An independent reader of the binary results file: int32 row count R and field N (n when
# every variable is saved, else -k), the k saved variable numbers, R rows of time and the
# saved values, and (when k < n) a trailer of time and all n variables. Prints the layout,
# the rows and the trailer; fails when the length does not match the layout.
import sys

import numpy

path, n = sys.argv[1], int(sys.argv[2])
raw = open(path, "rb").read()
rows_written, field = (int(x) for x in numpy.frombuffer(raw, dtype="<i4", count=2))
if field > 0 or (field == 0 and n == 0):
    k, saved, offset = n, list(range(n)), 8
else:
    k = -field
    saved = [int(x) for x in numpy.frombuffer(raw, dtype="<i4", count=k, offset=8)]
    offset = 8 + 4 * k
table = numpy.frombuffer(raw, dtype="<f8", count=rows_written * (k + 1), offset=offset).reshape(rows_written, k + 1)
end = offset + 8 * rows_written * (k + 1)
trailer = None
if k < n:
    trailer = numpy.frombuffer(raw, dtype="<f8", count=n + 1, offset=end)
    end += 8 * (n + 1)
if end != len(raw):
    sys.exit("length %d, the layout needs %d" % (len(raw), end))
print("rows", rows_written, "field", field, "header", offset, "length", len(raw))
print("saved", " ".join(str(i) for i in saved))
for row in table:
    print(" ".join("%.17g" % x for x in row))
if trailer is not None:
    print("trailer " + " ".join("%.17g" % x for x in trailer))
