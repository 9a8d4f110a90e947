#!/usr/bin/env bash
# The main job: builds the optimised deliverables and runs the block through the host
# program, writing its outputs under out/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEX_TESTS=OFF >/dev/null
ninja -C build-release

# Until the generated battery-pack model lands, the block carries the stand-in model of
# the tests (a heated mass with a thermostat): the test deliverable vexdemo.mexa64.
block=build-release/interfaces/vexdemo.mexa64
rm -rf out
mkdir -p out
build-release/host/vexsim --tfinal 40 --max-step 0.1 --reltol 1e-8 --abstol 1e-10 --states --no-progress --out out "$block"

echo "== out/console.txt (the command window)"
cat out/console.txt
echo "== out/commands.m (the MATLAB commands the block issued)"
cat out/commands.m
echo "== out/outputs.csv: $(($(wc -l < out/outputs.csv) - 1)) major steps; the first and the last"
sed -n '1,2p' out/outputs.csv
tail -n 1 out/outputs.csv
/usr/bin/python3 scripts/plot_outputs.py out/outputs.csv out/commands.m out/outputs.png
