"""Plots the outputs of a vexsim run (outputs.csv), one panel per output, named by the
table's header (the port labels of the block's mask, or y1, y2, ... where it gives none).

Outputs named by one stem and a number (the cell voltages U1 to U8) are one quantity of
numbered parts, in one unit: they share a panel with a legend, and a second panel shows
each one's difference from their mean, averaged over a sliding window, where a spread
between them and its closing (the balancing) can be read. State columns (x1, x2, ...) are
not plotted.

    plot_outputs.py outputs.csv image.png
"""
import csv
import re
import sys


def read_outputs(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    header = rows[0]
    columns = list(zip(*[[float(v) for v in row] for row in rows[1:]])) or [[] for _ in header]
    return header, columns


def first_state_column(header):
    """Where the state columns x1, x2, ... that end the table begin (the header's length
    when it has none)."""
    for k in range(1, len(header)):
        if header[k] == "x1" and all(header[j] == f"x{j - k + 1}" for j in range(k, len(header))):
            return k
    return len(header)


def panels(header, outputs):
    """The outputs in panels: a list of (title, [column, ...]) in the order of the first
    column of each; outputs of one stem numbered 1, 2, ... form one panel."""
    stems = {}
    for column in outputs:
        match = re.fullmatch(r"(.*?[^\d])(\d+)", header[column])
        if match and not re.fullmatch(r"[yx]", match.group(1)):
            stems.setdefault(match.group(1), []).append(column)
    grouped = {}
    for stem, columns in stems.items():
        if len(columns) > 1:
            for column in columns:
                grouped[column] = stem
    result = []
    seen = set()
    for column in outputs:
        stem = grouped.get(column)
        if stem is None:
            result.append((header[column], [column]))
        elif stem not in seen:
            seen.add(stem)
            result.append((stem, stems[stem]))
    return result


def sliding_mean(np, time, values, window):
    """Mean of a held (piecewise constant) signal over [t - window/2, t + window/2] at each
    time of the table, the window cut at the ends of the run."""
    steps = np.diff(time)
    integral = np.concatenate(([0.0], np.cumsum(values[:-1] * steps)))

    def at(t):
        k = np.clip(np.searchsorted(time, t, side="right") - 1, 0, len(time) - 1)
        return integral[k] + values[k] * (t - time[k])

    lo = np.maximum(time - window / 2, time[0])
    hi = np.minimum(time + window / 2, time[-1])
    width = np.where(hi > lo, hi - lo, 1.0)
    return np.where(hi > lo, (at(hi) - at(lo)) / width, values)


def main(outputs_path, image_path):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        import numpy as np
    except ImportError:
        print("no plot: python3-matplotlib is not installed")
        return 0
    header, columns = read_outputs(outputs_path)
    outputs = list(range(1, first_state_column(header)))
    layout = panels(header, outputs)
    time = np.asarray(columns[0])
    span = time[-1] - time[0] if len(time) > 1 else 0.0

    # Full-run panels: each output or group, and under a group its spread; then, on an axis
    # of its own, the spread of each group over the run's first tenth, where a start-up
    # transient such as the balancing shows in detail.
    rows = []
    for title, group in layout:
        rows.append(("values", title, group))
        if len(group) > 1 and span > 0:
            rows.append(("spread", title, group))
    opening = [("opening", title, group) for title, group in layout if len(group) > 1 and span > 0]
    heights = [2.2 if kind == "values" and len(group) == 1 else 3.2 for kind, _, group in rows + opening]
    fig = plt.figure(figsize=(11, sum(heights) + 1.0))
    grid = fig.add_gridspec(len(heights), 1, height_ratios=heights)
    axes = []
    for k, (kind, title, group) in enumerate(rows + opening):
        shared = axes[0] if axes and kind != "opening" else None
        axis = fig.add_subplot(grid[k, 0], sharex=shared)
        axes.append(axis)
        names = [header[c] for c in group]
        if kind == "values":
            for column in group:
                axis.plot(time, columns[column], linewidth=0.7 if len(group) > 1 else 1, label=header[column])
            axis.set_ylabel(title if len(group) == 1 else f"{names[0]} to {names[-1]}")
        else:
            first = time <= time[0] + span / 10 if kind == "opening" else np.ones(len(time), dtype=bool)
            window = span / (1000 if kind == "opening" else 100)
            values = np.asarray([columns[c] for c in group])
            deviation = values - values.mean(axis=0)
            curves = [sliding_mean(np, time, row, window)[first] for row in deviation]
            # In thousandths (or thousands, ...) of the outputs' unit where they are small.
            largest = max(float(np.max(np.abs(curve))) for curve in curves)
            power = 3 * int(np.floor(np.log10(largest) / 3)) if largest > 0 else 0
            for column, curve in zip(group, curves):
                axis.plot(time[first], curve / 10.0**power, linewidth=1, label=header[column])
            axis.axhline(0.0, color="black", linewidth=0.5)
            axis.set_ylabel(f"{title}j - mean" + (f" [1e{power}]" if power else ""))
            where = "in the first tenth of the run" if kind == "opening" else "over the run"
            axis.set_title(f"each of {names[0]} to {names[-1]} less their mean, averaged over {window:g} s, {where}",
                           fontsize=9, loc="left")
            if kind == "opening":
                axis.set_xlabel("time [s]")
        if len(group) > 1:
            axis.legend(ncol=min(len(group), 8), fontsize=8, loc="upper right", framealpha=0.85)
        axis.grid(True, alpha=0.3)
    full = axes[: len(rows)]
    for axis in full[:-1]:
        axis.tick_params(labelbottom=False)
    full[-1].set_xlabel("time [s]")
    fig.tight_layout()
    fig.savefig(image_path, dpi=100)
    print(f"plot: {image_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
