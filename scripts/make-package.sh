#!/usr/bin/env bash
# Installs what is missing, builds the app and the command line, and makes the Debian package
# build/tavelle_<version>_<arch>.deb (install it with: apt-get install ./build/tavelle_*.deb).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" -DTAVELLE_TESTS=OFF -DTAVELLE_BENCH=OFF
cd "$root/build"
cpack -G DEB
ls "$root"/build/tavelle_*.deb
