#!/usr/bin/env bash
# cmake --install into a fresh prefix gives a tree that runs on its own: every file in its usual
# place, the programs finding their libraries inside the prefix, and the entries valid there.
# Usage: check_install.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 id=$3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
expect=(bin/daylume_pc bin/tavelle "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg" share/tavelle/app_config.json share/tavelle/translations/tavelle_en.qm)
for size in 16 22 24 32 48 64 128 256 512; do
  expect+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${expect[@]}"; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 48 256; do
  file "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "$size x $size" \
    || fail "the ${size}x${size} icon has another size"
done

# The libraries come from the prefix, not from the build tree: the app loads all four, the
# command line's module only the core, its backup module the cloud library too, its print module
# the print library.
private="lib/tavelle"
for pair in bin/daylume_pc:App bin/daylume_pc:TavelleCloud bin/daylume_pc:TavelleCore \
  "$private/libtavelle-cli.so:TavelleCore" "$private/libtavelle-cli-backup.so:TavelleCloud" \
  "$private/libtavelle-cli-backup.so:tavelle-cli" bin/daylume_pc:TavellePrint \
  "$private/libtavelle-cli-print.so:TavellePrint" "$private/libtavelle-cli-print.so:tavelle-cli-backup"; do
  program=${pair%%:*} name=${pair#*:}
  lib="$(ldd "$prefix/$program" | awk -v n="lib$name.so" '$1 == n {print $3}')"
  case "$lib" in
    "$prefix"/*) ;;
    *) fail "$program loads the $name library from '${lib:-nowhere}'" ;;
  esac
done
! ldd "$prefix/$private/libtavelle-cli.so" | grep -q 'libApp\.so\|libTavelleCloud\.so' \
  || fail "the command line's module loads the widget or the cloud library"
! ldd "$prefix/bin/tavelle" | grep -q 'libQt6' || fail "the tavelle program loads Qt"
[ "$("$prefix/bin/tavelle" --version)" = "tavelle $version" ] || fail "tavelle --version"

[ "$("$prefix/bin/daylume_pc" --version)" = "Tavelle $version" ] || fail "daylume_pc --version"
env -u TAVELLE_HOME HOME="$work/home" "$prefix/bin/tavelle" --home "$work/diary" list >/dev/null \
  || fail "the installed tavelle cannot open a diary"
mkdir "$work/backups"
env -u TAVELLE_HOME HOME="$work/home" "$prefix/bin/tavelle" --home "$work/diary" backup "$work/backups" >/dev/null \
  || fail "the installed tavelle cannot load its backup commands"

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null
echo "install tree OK"
