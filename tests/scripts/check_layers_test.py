#!/usr/bin/env python3
"""scripts/check_layers.py on small trees: each offence it must name, and what it must let pass."""
import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

# Loaded once and run in process: a process per case would cost more than the cases do.
CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")
sys.dont_write_bytecode = True  # no cache left beside the check
_spec = importlib.util.spec_from_file_location("check_layers", CHECK)
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)

# A clean tree: each include points down or stays in its layer. The include a case adds
# goes on line 3, after a comment and a blank line.
CLEAN = {
    "CMakeLists.txt": "target_include_directories(vexcore PUBLIC ${PROJECT_SOURCE_DIR})\n"
                      "target_include_directories(standin PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)\n",
    "runtime/util/cipher.h": "#pragma once\n#include <cstdint>\n",
    "runtime/util/cipher.cpp": '#include "runtime/util/cipher.h"\n#include <cstring>\n',
    "runtime/params/model_data.h": '#pragma once\n#include "runtime/util/cipher.h"\n',
    "tables/expressions/y.cpp": '#include "tables/expressions/y.inc"\n',
    "tables/expressions/y.inc": "#include <cmath>\n",
}


def including(include):
    return f"// Why it needs it.\n\n#include {include}\n"


UPWARD = "base may not use model data and parameters"
OFFENCES = [
    ("angle brackets from the top", {"runtime/util/cipher.cpp": including("<runtime/params/model_data.h>")},
     f"runtime/util/cipher.cpp:3: includes <runtime/params/model_data.h>: {UPWARD}"),
    ("relative to the including folder", {"runtime/util/cipher.cpp": including('"../params/model_data.h"')},
     f'runtime/util/cipher.cpp:3: includes "../params/model_data.h" (runtime/params/model_data.h): {UPWARD}'),
    ("through the current folder", {"runtime/util/cipher.cpp": including('"./runtime/params/model_data.h"')},
     f'runtime/util/cipher.cpp:3: includes "./runtime/params/model_data.h" (runtime/params/model_data.h): {UPWARD}'),
    ("with a doubled slash", {"runtime/util/cipher.cpp": including('"runtime//params/model_data.h"')},
     f'runtime/util/cipher.cpp:3: includes "runtime//params/model_data.h" (runtime/params/model_data.h): {UPWARD}'),
    ("from an included fragment", {"tables/expressions/y.inc": including('"runtime/params/model_data.h"')},
     'tables/expressions/y.inc:3: includes "runtime/params/model_data.h": '
     "numerics may not use model data and parameters"),
    ("of a file that is not there", {"runtime/util/cipher.cpp": including('"runtime/util/cypher.h"')},
     'runtime/util/cipher.cpp:3: includes "runtime/util/cypher.h", which names no file of the tree'),
    ("of a test's header", {"runtime/util/cipher.cpp": including('"tests/support/capture.h"'),
                            "tests/support/capture.h": ""},
     'runtime/util/cipher.cpp:3: includes "tests/support/capture.h": '
     "base may not use tests/support/capture.h, which is in no layer"),
    ("from a folder of no layer", {"gadgets/gadget.cpp": '#include "runtime/util/cipher.h"\n'},
     "gadgets/gadget.cpp: in no layer: add its folder to the layer map of check_layers.py"),
    ("through another include root", {"runtime/CMakeLists.txt": "target_include_directories(vex_runtime_objects\n"
                                                                "  PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})\n"},
     "runtime/CMakeLists.txt:2: include root runtime/: the top is the sources' only root in the tree, "
     "the one check_layers.py resolves their includes against"),
]

PASSING = [
    ("clean", {}),
    ("downward, from the top, the own folder and a parent",
     {"runtime/params/model_data.cpp": '#include "model_data.h"\n#include "runtime/util/cipher.h"\n'
                                       '#include "../util/cipher.h"\n#include <runtime/util/cipher.h>\n'}),
    ("standard and system headers", {"runtime/util/cipher.cpp": "#include <vector>\n#include <sys/stat.h>\n"}),
    ("outside the check: tests, benchmarks, fuzz targets, scripts, build outputs, hidden folders",
     {f"{folder}/x.cpp": '#include "runtime/params/model_data.h"\n#include "nowhere.h"\n'
      for folder in ("tests/runtime", "bench", "fuzz", "scripts", "build-asan/gen", "build", "out", ".cache",
                     "runtime/util/.hidden")}),
]


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**CLEAN, **files}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = check_layers.main([CHECK, root])
    return code, out.getvalue().splitlines()


class CheckLayersTest(unittest.TestCase):
    def test_names_each_offence_and_fails(self):
        for name, files, offence in OFFENCES:
            with self.subTest(name):
                code, lines = run_check(files)
                self.assertEqual(code, 1)
                # The offence alone, then the count.
                self.assertEqual(lines[:-1], [offence])
                self.assertRegex(lines[-1], r"^1 ")

    def test_passes_what_points_down_or_is_not_checked(self):
        for name, files in PASSING:
            with self.subTest(name):
                self.assertEqual(run_check(files), (0, ["Layers: every include points down"]))


if __name__ == "__main__":
    unittest.main()
