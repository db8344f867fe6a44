#!/bin/sh
# Rebuilds gemoji.tsv (GitHub emoji shortcode -> emoji, one "name<TAB>emoji" per line, sorted
# by name) and the licence beside it from the npm package gemoji (MIT).
# Needs npm and node. Usage: sh resources/emoji/regenerate.sh
set -eu
VERSION=8.1.0
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
npm pack --silent "gemoji@$VERSION" >/dev/null
tar xzf "gemoji-$VERSION.tgz"
cp package/license "$HERE/gemoji-MIT.txt"
cat > dump.mjs <<'JS'
import {gemoji} from './package/index.js'
const rows = []
for (const g of gemoji)
  for (const name of g.names)
    if (/^[a-z0-9_+-]+$/.test(name)) rows.push([name, g.emoji])
rows.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0))
process.stdout.write(rows.map(r => r[0] + '\t' + r[1]).join('\n') + '\n')
JS
node dump.mjs > "$HERE/gemoji.tsv"
echo "gemoji.tsv: $(wc -l < "$HERE/gemoji.tsv") shortcodes"
