#!/usr/bin/env bash
# Configures and builds everything into build/ (one build shared by the app, the CLI and the tests),
# or into $TAVELLE_BUILD_DIR when set (CI's sanitizer build lives beside the plain one).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${TAVELLE_BUILD_DIR:-$root/build}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Let a fresh clone in another folder reuse earlier compiles.
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  # Compiles that use a precompiled header are cached only with these.
  export CCACHE_SLOPPINESS=pch_defines,time_macros
fi
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
cmake --build "$dir" --parallel "$(nproc)"
