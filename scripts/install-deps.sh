#!/usr/bin/env bash
# Installs every Debian 12 package the build, the app and the tests need. Safe to rerun.
set -euo pipefail
PKGS=(cmake ninja-build g++ pkgconf qt6-base-dev libqt6opengl6-dev qt6-svg-dev qt6-charts-dev
  libqt6sql6-sqlite libqt6svg6 qt6-qpa-plugins qt6-httpserver-dev qtkeychain-qt6-dev libzip-dev zipcmp zipmerge ziptool
  nlohmann-json3-dev libssl-dev libsqlite3-dev sqlite3 zlib1g-dev unzip zip python3 libbenchmark-dev
  qt6-translations-l10n qt6-l10n-tools qt6-tools-dev qt6-websockets-dev fonts-wqy-microhei fonts-noto-color-emoji
  xvfb xauth xdotool imagemagick desktop-file-utils appstream file dpkg-dev gnome-keyring libsecret-1-0 dbus dbus-x11 apache2 apache2-utils nginx libnginx-mod-http-dav-ext curl ccache
  clang libclang-rt-14-dev libsodium-dev libicu-dev poppler-utils libyaml-cpp-dev libmd4c-html0-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  # Keep apt from starting a system Apache on :80; tests run their own.
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null; $SUDO chmod +x /usr/sbin/policy-rc.d
    trap '$SUDO rm -f /usr/sbin/policy-rc.d' EXIT
  fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
