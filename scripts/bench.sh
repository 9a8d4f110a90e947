#!/usr/bin/env bash
# Builds the optimised benchmarks and runs each one; every program prints its own
# figures against a reference measured in the same run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEX_TESTS=OFF >/dev/null
ninja -C build-release
# The benchmark programs, as the build lists them: the folder also holds libraries that
# the programs load. Each gets an empty standard input, so that neither it nor a child it
# starts can read the rest of the list and end the loop early.
while IFS= read -r program; do
  [ -n "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" </dev/null
done < build-release/bench/bench_programs.txt
