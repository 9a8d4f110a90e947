#!/usr/bin/env python3
"""Fails when an include points up the layers of the system, or names no file.

Each source folder belongs to one layer; a file may include headers of its own layer and
of the layers below it, never of a layer above. platform/ and host/ stand beside the
layers: the block (and only the block, among the layers) is written against the platform's
names, and the host, which loads deliverables, may use only the platform. Tests,
benchmarks, fuzz targets and scripts drive everything and are not checked; every other
folder holding sources must have its layer.

Each include is resolved as the compiler resolves it, the sources being compiled with the
repository's top as their only include root: a quoted include against the including
file's folder first, then the top; an angle-bracket include against the top, one that is
not in the tree being a standard or system header. A quoted include must name a file of the
tree, and the build's CMake files may give the sources no other root into the tree.

Usage: check_layers.py [ROOT]  (the repository's top by default)
"""
import os
import posixpath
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

# Top-level folders that drive everything and are not checked.
UNCHECKED = {"tests", "bench", "fuzz", "scripts"}
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".inc", ".c", ".cc", ".cpp")
# [ \t], not \s: \s would reach back over blank lines and misplace the line number.
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"\n]+)"|<([^>\n]+)>)', re.MULTILINE)
INCLUDE_ROOTS = re.compile(r"include_directories\s*\(([^)]*)\)", re.IGNORECASE)
# A folder of the tree as the CMake files name it: the variable and what follows it.
TREE_FOLDER = re.compile(r"\$\{(PROJECT_SOURCE_DIR|CMAKE_SOURCE_DIR|CMAKE_CURRENT_SOURCE_DIR|CMAKE_CURRENT_LIST_DIR)\}"
                         r"([^\s)\"'>;]*)")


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
    if sname is None:
        return True  # the source itself is reported as in no layer
    if tname is None:
        return False
    if sname == tname:
        return True
    if tname in BESIDE:
        if sname in BESIDE:
            return tname in BESIDE_MAY_USE[sname]
        return tname == "platform" and sname in PLATFORM_USERS
    if sname in BESIDE:
        return False
    return trank <= srank


def skipped(name, at_top):
    """Hidden folders hold no sources; at the top, neither do build outputs nor what is unchecked."""
    if name.startswith("."):
        return True
    return at_top and (name in UNCHECKED or name == "out" or name == "build" or name.startswith("build-"))


def walk(root):
    """Every file of the checked folders, as a path from the top."""
    for folder, folders, files in os.walk(root):
        at_top = folder == root
        folders[:] = sorted(name for name in folders if not skipped(name, at_top))
        for name in sorted(files):
            yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def resolve(root, source, target, quoted):
    """The path from the top of the file that an include names, or None when it names none in the tree."""
    if os.path.isabs(target):
        return None
    for base in ([posixpath.dirname(source)] if quoted else []) + [""]:
        if os.path.isfile(os.path.join(root, base, target)):
            path = posixpath.normpath(posixpath.join(base, target))
            return None if path == ".." or path.startswith("../") else path
    return None


def include_offences(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    upward, missing = [], []
    for match in INCLUDE.finditer(text):
        quoted = match.group(1) is not None
        target = match.group(1) if quoted else match.group(2)
        written = f'"{target}"' if quoted else f"<{target}>"
        line = text.count("\n", 0, match.start()) + 1
        where = f"{path}:{line}"
        resolved = resolve(root, path, target, quoted)
        if resolved is None:
            if quoted:
                missing.append(f"{where}: includes {written}, which names no file of the tree")
            continue  # a standard or system header
        if not allowed(path, resolved):
            shown = written if resolved == target else f"{written} ({resolved})"
            tname = layer_of(resolved)[0] or f"{resolved}, which is in no layer"
            upward.append(f"{where}: includes {shown}: {layer_of(path)[0]} may not use {tname}")
    return upward, missing


def root_offences(root, path):
    """Include roots into the tree other than the top; the unchecked folders may have their own."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    offences = []
    for call in INCLUDE_ROOTS.finditer(text):
        for folder in TREE_FOLDER.finditer(call.group(1)):
            base = "" if folder.group(1) in ("PROJECT_SOURCE_DIR", "CMAKE_SOURCE_DIR") else posixpath.dirname(path)
            named = posixpath.normpath(posixpath.join(base, folder.group(2).lstrip("/")))
            if named != "." and named.split("/")[0] not in UNCHECKED:
                line = text.count("\n", 0, call.start(1) + folder.start()) + 1
                offences.append(f"{path}:{line}: include root {named}/: the top is the sources' only root in the "
                                f"tree, the one {os.path.basename(__file__)} resolves their includes against")
    return offences


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    unplaced, roots, upward, missing = [], [], [], []
    for path in walk(root):
        name = posixpath.basename(path)
        if name == "CMakeLists.txt" or name.endswith(".cmake"):
            roots += root_offences(root, path)
        if not name.endswith(SOURCE_SUFFIXES):
            continue
        if layer_of(path)[0] is None:
            unplaced.append(path)
        up, miss = include_offences(root, path)
        upward += up
        missing += miss
    for path in unplaced:
        print(f"{path}: in no layer: add its folder to the layer map of {os.path.basename(__file__)}")
    for offence in roots + missing + upward:
        print(offence)
    counts = [(len(upward), "include(s) point up the layers"), (len(missing), "include(s) name no file"),
              (len(unplaced), "file(s) in no layer"), (len(roots), "include root(s) besides the top")]
    if any(count for count, _ in counts):
        print(", ".join(f"{count} {what}" for count, what in counts if count))
        return 1
    print("Layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
