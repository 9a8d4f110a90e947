#!/usr/bin/env python3
"""Fails when an include points up the layers of the system.

Each source folder belongs to one layer; a file may include headers of its own layer and
of the layers below it, never of a layer above. platform/ and host/ stand beside the
layers: the block (and only the block, among the layers) is written against the platform's
names, and the host, which loads deliverables, may use only the platform. Tests,
benchmarks and fuzz targets drive everything and are not checked.

Usage: check_layers.py [ROOT]  (the repository's top by default)
"""
import os
import re
import sys

# Bottom to top. A path belongs to the layer of its longest matching prefix.
LAYERS = [
    ("base", ["runtime/system/", "runtime/util/"]),
    ("kernel services", ["runtime/run/", "runtime/results/", "runtime/data/", "runtime/slaves/"]),
    ("numerics", ["tables/", "solvers/", "runtime/support/"]),
    ("model data and parameters", ["runtime/params/"]),
    ("run drivers and construction", ["runtime/drivers/", "runtime/construction/"]),
    ("libraries", ["submodels/", "fluids/"]),
    ("model", ["model/"]),
    ("block", ["interfaces/"]),
]
BESIDE = {
    "platform": ["platform/"],
    "host": ["host/"],
}
# What each layer outside the ordered ones, or beside them, may include besides itself.
BESIDE_MAY_USE = {
    "platform": set(),
    "host": {"platform"},
}
# The only layers that may use the platform.
PLATFORM_USERS = {"block"}

CHECKED = ["runtime", "solvers", "tables", "submodels", "fluids", "model", "interfaces", "platform", "host"]
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(path):
    best, rank, length = None, None, -1
    for index, (name, prefixes) in enumerate(LAYERS):
        for prefix in prefixes:
            if path.startswith(prefix) and len(prefix) > length:
                best, rank, length = name, index, len(prefix)
    for name, prefixes in BESIDE.items():
        for prefix in prefixes:
            if path.startswith(prefix) and len(prefix) > length:
                best, rank, length = name, None, len(prefix)
    return best, rank


def allowed(source, target):
    (sname, srank), (tname, trank) = layer_of(source), layer_of(target)
    if sname is None or tname is None or sname == tname:
        return True
    if tname in BESIDE:
        if sname in BESIDE:
            return tname in BESIDE_MAY_USE[sname]
        return tname == "platform" and sname in PLATFORM_USERS
    if sname in BESIDE:
        return False
    return trank <= srank


def sources(root):
    for top in CHECKED:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    offences = []
    unplaced = []
    for path in sources(root):
        if layer_of(path)[0] is None:
            unplaced.append(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            if not allowed(path, target):
                line = text.count("\n", 0, match.start()) + 1
                offences.append(f"{path}:{line}: includes {target}: "
                                f"{layer_of(path)[0]} may not use {layer_of(target)[0]}")
    for path in unplaced:
        print(f"{path}: in no layer: add its folder to the layer map of {os.path.basename(__file__)}")
    for offence in offences:
        print(offence)
    if offences or unplaced:
        print(f"{len(offences)} include(s) point up the layers, {len(unplaced)} file(s) in no layer")
        return 1
    print("Layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
