#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's archive. Safe to run again:
# it installs only what is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev
  libexpat1-dev liblapack-dev libblas-dev libf2c2-dev
  python3 python3-sympy python3-scipy python3-numpy python3-matplotlib octave units
  libsuitesparse-dev libsundials-dev libsparskit2.0
  python3-iapws
  libmuparser-dev
)
# The moist-air references run psychrolib under node; Debian's node and npm where there is none.
command -v node >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# psychrolib for the moist-air references, by npm into the untracked build-refs/ of the tree;
# without it (no network) those tests skip, so a failure here only warns.
top=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$top/build-refs/node_modules/psychrolib/package.json" ] ||
    ! grep -q '"version": "1.1.1"' "$top/build-refs/node_modules/psychrolib/package.json"; then
  mkdir -p "$top/build-refs"
  npm install --prefix "$top/build-refs" --no-audit --no-fund --no-save psychrolib@1.1.1 >/dev/null 2>&1 ||
    echo "psychrolib 1.1.1 could not be installed: the moist-air references will skip"
fi
