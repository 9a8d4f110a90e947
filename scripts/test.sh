#!/usr/bin/env bash
# Installs what is missing, runs each fuzz target briefly, builds everything with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test (last, so that the
# test summary closes the output). Fails when any step fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
jobs=$(nproc)

if [ -d fuzz ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DVEX_TESTS=OFF -DVEX_FUZZ=ON >/dev/null
  ninja -C build-fuzz
  fuzz_seconds=${VEX_FUZZ_SECONDS:-20}
  for target in build-fuzz/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    echo "Fuzzing $(basename "$target") for ${fuzz_seconds}s"
    # The fuzzer adds what it finds to its corpus: it works on a copy under build-fuzz/,
    # seeded from the committed corpus, so that the tree stays clean.
    seeds="fuzz/corpus/$(basename "$target")"
    corpus="build-fuzz/corpus/$(basename "$target")"
    mkdir -p "$corpus"
    if [ -d "$seeds" ]; then cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true; fi
    args=(-max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=0 -artifact_prefix=build-fuzz/)
    "$target" "${args[@]}" "$corpus" 2>&1 | tail -3
    test "${PIPESTATUS[0]}" -eq 0
  done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEX_SANITIZE=ON >/dev/null
ninja -C build-asan
ctest --test-dir build-asan -j "$jobs" --output-on-failure

