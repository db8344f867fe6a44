#!/usr/bin/env bash
# The built core library and the programs that use only it load no GUI module of Qt: neither
# named in their own ELF NEEDED entries nor pulled in by any library they load (ldd). With
# --forbid, the libraries matching REGEX instead.
# Usage: check_linked_modules.sh [--forbid REGEX] FILE...
set -euo pipefail
forbidden='libQt6(Gui|Widgets|Charts|Svg|SvgWidgets|OpenGL|OpenGLWidgets)\.so'
what='a GUI module'
if [ "${1:-}" = --forbid ]; then
  forbidden="($2)[^ ]*\.so"
  what="a library matching $2"
  shift 2
fi
status=0
for file in "$@"; do
  [ -f "$file" ] || { echo "FAIL: $file was not built"; status=1; continue; }
  needed="$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
  [ -n "$needed" ] || { echo "FAIL: no NEEDED entries read from $file"; status=1; continue; }
  if grep -E "$forbidden" <<<"$needed"; then
    echo "FAIL: $(basename "$file") names $what above"
    status=1
  fi
  loaded="$(ldd "$file")"
  grep -q 'libQt6Core\.so' <<<"$loaded" || { echo "FAIL: ldd did not list $file's libraries"; status=1; continue; }
  if grep -E "$forbidden" <<<"$loaded"; then
    echo "FAIL: $(basename "$file") loads $what above"
    status=1
  fi
done
[ "$status" = 0 ] && echo "no $what in: $*"
exit "$status"
