"""Plots the outputs of a vexsim run (outputs.csv), one panel per output port, named by
the port labels of the block's mask (commands.m)."""
import csv
import re
import sys


def main(outputs_path, commands_path, image_path):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("no plot: python3-matplotlib is not installed")
        return 0
    with open(outputs_path, newline="") as f:
        rows = list(csv.reader(f))
    header, data = rows[0], [[float(v) for v in row] for row in rows[1:]]
    outputs = [k for k, name in enumerate(header) if name.startswith("y")]
    labels = {}
    with open(commands_path) as f:
        for number, label in re.findall(r"port_label\(''output'',(\d+),''([^']*)''\)", f.read()):
            labels[int(number)] = label
    time = [row[0] for row in data]
    fig, axes = plt.subplots(len(outputs), 1, sharex=True, figsize=(8, 2.2 * len(outputs)), squeeze=False)
    for axis, column in zip(axes[:, 0], outputs):
        axis.plot(time, [row[column] for row in data], linewidth=1)
        axis.set_ylabel(labels.get(int(header[column][1:]), header[column]))
        axis.grid(True, alpha=0.3)
    axes[-1, 0].set_xlabel("time [s]")
    fig.tight_layout()
    fig.savefig(image_path, dpi=100)
    print(f"plot: {image_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
