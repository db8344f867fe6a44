#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer + UndefinedBehaviorSanitizer
# (build-check/; a leak, overflow or undefined behaviour fails its test), runs every test there
# (offscreen, with a throw-away HOME), then runs each fuzz target for FUZZ_SECONDS (default 20)
# over its seeds (clang, its own build folder). TAVELLE_SANITIZE=0 runs the suite in the plain
# build/ instead. docs/RELIABILITY.md has the details.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="$root/build"
if [ "${TAVELLE_SANITIZE:-1}" = 1 ]; then
  build="$root/build-check"
  TAVELLE_BUILD_DIR="$build" bash "$root/scripts/build.sh" -DTAVELLE_BENCH=ON -DTAVELLE_SANITIZE=ON
else
  bash "$root/scripts/build.sh" -DTAVELLE_BENCH=ON
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cd "$build"
HOME="$home" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 600

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root/fuzz" -B "$root/build-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DFUZZ_SECONDS="${FUZZ_SECONDS:-20}" "${launcher[@]}"
cmake --build "$root/build-fuzz" --parallel "$(nproc)"
HOME="$home" ctest --test-dir "$root/build-fuzz" --output-on-failure --parallel "$(nproc)" --timeout 600
