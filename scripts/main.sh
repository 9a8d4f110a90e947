#!/usr/bin/env bash
# The main job: builds the optimised deliverables and runs the block through the host
# program, writing its outputs under out/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEX_TESTS=OFF >/dev/null
ninja -C build-release

# The first deliverable runs the pack from 0 to 40000 s with ode45 and the committed inputs,
# VEX unset so that the model reads its compiled-in data; the second must give the same
# outputs byte for byte.
unset VEX
inputs=model/parameters/main_job_inputs.csv
rm -rf out
mkdir -p out
build-release/host/vexsim --tfinal 40000 --inputs "$inputs" --no-progress --out out \
  build-release/interfaces/pack_equalizer_sealed.mexa64
second=$(mktemp -d)
trap 'rm -rf "$second"' EXIT
build-release/host/vexsim --tfinal 40000 --inputs "$inputs" --no-progress --out "$second" \
  build-release/interfaces/pack_equalizer.mexa64
if cmp -s out/outputs.csv "$second/outputs.csv"; then
  echo "pack_equalizer.mexa64 gives the same outputs.csv byte for byte"
else
  echo "pack_equalizer.mexa64 gives other outputs than pack_equalizer_sealed.mexa64" >&2
  exit 1
fi

echo "== out/console.txt (the command window; repeated lines counted)"
awk '$0 == last { n++; next } NR > 1 { print (n > 1 ? last " (" n " times)" : last) } { last = $0; n = 1 }
     END { if (NR) print (n > 1 ? last " (" n " times)" : last) }' out/console.txt
echo "== out/outputs.csv: $(($(wc -l < out/outputs.csv) - 1)) major steps; the first and the last"
sed -n '1,2p' out/outputs.csv
tail -n 1 out/outputs.csv
/usr/bin/python3 scripts/plot_outputs.py out/outputs.csv out/outputs.png
