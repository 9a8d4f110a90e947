#!/usr/bin/env bash
# Installs what is missing, tests the layer check (tests/scripts/) and checks that includes
# point down the layers of the system (scripts/check_layers.py), runs each fuzz target
# briefly, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test (last, so that the test summary closes the output). Fails when any step fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
jobs=$(nproc)
# Includes must point down the layers of the system; the check names any that point up or
# name no file. Its own tests run first: a check that no longer bites would pass any tree.
/usr/bin/python3 tests/scripts/check_layers_test.py
/usr/bin/python3 scripts/check_layers.py
# Each phase says how long it took, so that the time the whole command takes can be followed.
phase_start=$SECONDS
phase_done() {
  echo "Phase $1: $((SECONDS - phase_start)) s"
  phase_start=$SECONDS
}

if [ -d fuzz ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
    -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DVEX_TESTS=OFF -DVEX_FUZZ=ON >/dev/null
  ninja -C build-fuzz vex_fuzz_targets
  phase_done "fuzz build"
  fuzz_seconds=${VEX_FUZZ_SECONDS:-10}
  # One fuzzer per core at a time. Each works on a copy of its committed seeds under
  # build-fuzz/, since the fuzzer adds what it finds to its corpus and the tree stays clean.
  run_fuzzer() {
    local target=$1 name seeds corpus log
    name=$(basename "$target")
    seeds="fuzz/corpus/$name"
    # Absolute paths: a target may work in a directory of its own.
    corpus="$PWD/build-fuzz/corpus/$name"
    log="build-fuzz/$name.log"
    mkdir -p "$corpus"
    if [ -d "$seeds" ]; then cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true; fi
    if "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$PWD/build-fuzz/" "$corpus" >"$log" 2>&1; then
      echo "Fuzzed $name for ${fuzz_seconds}s: $(grep -E '^Done' "$log" | tail -1)"
    else
      echo "Fuzzing $name failed:"; tail -40 "$log"; return 1
    fi
  }
  export -f run_fuzzer
  export fuzz_seconds
  find build-fuzz/fuzz -maxdepth 1 -name '*_fuzz' -type f -executable | sort |
    xargs -r -n 1 -P "$jobs" bash -c 'run_fuzzer "$0"'
  phase_done "fuzzing"
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Line tables are all the sanitizers need for their reports; full debug information only
# slows compiling, linking and the start of every test process.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=-g1" "-DCMAKE_CXX_FLAGS_DEBUG=-g1" \
  -DVEX_SANITIZE=ON >/dev/null
ninja -C build-asan
phase_done "sanitizer build"
ctest --test-dir build-asan -j "$jobs" --output-on-failure

