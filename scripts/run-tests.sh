#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (offscreen, with a throw-away HOME).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" -DTAVELLE_BENCH=ON
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cd "$root/build"
HOME="$home" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 600
