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
    corpus="fuzz/corpus/$(basename "$target")"
    args=(-max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=0 -artifact_prefix=build-fuzz/)
    if [ -d "$corpus" ]; then "$target" "${args[@]}" "$corpus" 2>&1 | tail -3; else "$target" "${args[@]}" 2>&1 | tail -3; fi
    test "${PIPESTATUS[0]}" -eq 0
  done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEX_SANITIZE=ON >/dev/null
ninja -C build-asan
ctest --test-dir build-asan -j "$jobs" --output-on-failure

