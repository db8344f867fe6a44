#!/usr/bin/env bash
# Installs what is missing, builds, and starts the app (under a virtual X server when there is no display).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" -DTAVELLE_TESTS=OFF -DTAVELLE_BENCH=OFF
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/runner/daylume_pc" "$@"
fi
exec xvfb-run -a -s "-screen 0 1600x900x24" "$root/build/runner/daylume_pc" "$@"
