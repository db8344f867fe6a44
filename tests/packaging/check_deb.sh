#!/usr/bin/env bash
# cpack -G DEB makes tavelle_<version>_<arch>.deb whose dependencies come from the binaries; its
# contents are what the launcher needs, and the unpacked app answers --version.
# Usage: check_deb.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 id=$3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
debs=("$work"/pkg/tavelle_"$version"_*.deb)
[ -f "${debs[0]}" ] || fail "no tavelle_${version}_*.deb in $(ls "$work/pkg")"
deb="${debs[0]}"

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
for f in ./usr/bin/daylume_pc ./usr/bin/tavelle "./usr/share/applications/$id.desktop" \
  "./usr/share/metainfo/$id.metainfo.xml" "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
  "./usr/share/icons/hicolor/48x48/apps/$id.png" ./usr/share/tavelle/app_config.json \
  ./usr/share/tavelle/translations/tavelle_en.qm; do
  grep -qxF "$f" "$work/files" || fail "$f is not in the package"
done
for name in App TavelleCloud TavelleCore TavellePrint tavelle-cli tavelle-cli-backup tavelle-cli-print; do
  grep -q "^./usr/lib/.*tavelle/lib$name\.so$" "$work/files" || fail "the $name library is not in the package"
done
! grep -q '^./usr/include\|\.a$' "$work/files" || fail "the package carries build-only files"

# Computed from the binaries: the Qt, libzip and keychain libraries the programs link.
depends="$(dpkg-deb -f "$deb" Depends)"
for pkg in libqt6widgets6 libqt6sql6 libzip4 libqt6keychain1 libc6 qt6-qpa-plugins; do
  grep -q "\b$pkg\b" <<<"$depends" || fail "Depends lacks $pkg: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = tavelle ] || fail "package name"

dpkg -x "$deb" "$work/root"
[ "$(QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/daylume_pc" --version)" = "Tavelle $version" ] \
  || fail "the unpacked daylume_pc --version"
echo "package OK: $(basename "$deb")"
