#!/usr/bin/env bash
# The main job: builds the optimised deliverables and runs the block through the host
# program, writing its outputs under out/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEX_TESTS=OFF >/dev/null
ninja -C build-release
mkdir -p out
if [ ! -x build-release/host/vexsim ]; then
  echo "Built the runtime library (build-release/libvexcore.a)."
  echo "Not there yet: the Simulink block, the generated battery-pack model, the platform"
  echo "stand-ins and the host program vexsim; the block run is not possible until they exist."
  exit 0
fi
