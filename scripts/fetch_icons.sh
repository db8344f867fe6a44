#!/usr/bin/env bash
# Regenerates resources/assets/images, resources/LICENSES and resources/resources.qrc.
# The results are committed; the build never runs this. Needs npm (registry access), and
# rsvg-convert (Debian: librsvg2-bin) for the few bitmaps.
#   Tabler Icons (MIT)  -> line icons, recoloured per use
#   Twemoji (CC-BY 4.0) -> mood and weather pictures
set -euo pipefail

TABLER_VERSION=3.31.0
TWEMOJI_SVG_VERSION=15.0.0   # the SVG files
TWEMOJI_VERSION=14.0.2       # only for its LICENSE-GRAPHICS (the full CC-BY 4.0 text)

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/resources/assets/images"
LIC="$ROOT/resources/LICENSES"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

GREY="#70787F"     # plain icons
ACCENT="#7948EA"   # the selected navigation item
BLACK="#000000"
WHITE="#FFFFFF"

command -v rsvg-convert >/dev/null || { echo "rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }

(cd "$WORK" && npm pack --silent "@tabler/icons@$TABLER_VERSION" "@twemoji/svg@$TWEMOJI_SVG_VERSION" \
  "twemoji@$TWEMOJI_VERSION" >/dev/null)
for pkg in tabler-icons-$TABLER_VERSION twemoji-svg-$TWEMOJI_SVG_VERSION twemoji-$TWEMOJI_VERSION; do
  mkdir -p "$WORK/$pkg" && tar xzf "$WORK/$pkg.tgz" -C "$WORK/$pkg"
done
TABLER="$WORK/tabler-icons-$TABLER_VERSION/package/icons"
TWEMOJI="$WORK/twemoji-svg-$TWEMOJI_SVG_VERSION/package"

rm -rf "$OUT" "$LIC"
mkdir -p "$OUT" "$LIC"

# tabler NAME STYLE(outline|filled) SOURCE COLOUR
tabler() {
  sed "s/currentColor/$4/g" "$TABLER/$2/$3.svg" >"$OUT/$1.svg"
}
# Navigation items also get an accent "_select" twin.
nav() {
  tabler "$1" outline "$2" "$GREY"
  tabler "${1}_select" outline "$2" "$ACCENT"
}
# twemoji NAME CODEPOINT
twemoji() {
  cp "$TWEMOJI/$2.svg" "$OUT/$1.svg"
}

# Navigation panel
nav ic_timeline timeline
nav ic_category category
nav ic_statistics chart-bar
nav ic_cloud cloud
nav ic_trash trash
nav ic_calendar calendar
tabler ic_login_setting outline settings "$GREY"
tabler ic_earn outline message-2 "$GREY"
tabler ic_enter outline login "$WHITE"          # sits on the coloured sign-in button
tabler ic_sign_in outline user-circle "$GREY"

# Shared controls, title bars, editor
tabler ic_arrow_down outline chevron-down "$GREY"
tabler ic_arrow_left outline chevron-left "$GREY"
tabler ic_arrow_right outline chevron-right "$GREY"
tabler ic_about_tips outline info-circle "$GREY"
tabler ic_search outline search "$GREY"
tabler ic_home_left_search outline search "$GREY"
tabler ic_add outline square-rounded-plus "$GREY"
tabler ic_trash_close outline trash-x "$GREY"
tabler ic_preview outline eye "$BLACK"
tabler ic_edit outline edit "$BLACK"
tabler ic_sheet outline table "$BLACK"
tabler ic_edit_more outline dots "$BLACK"
tabler ic_edit_time outline clock-edit "$GREY"
tabler ic_location outline map-pin "$GREY"

# Statistics, cloud, login, settings, about
tabler ic_exchange outline arrows-exchange "$GREY"
tabler ic_folder outline folder "$GREY"
tabler ic_webdav outline server "$GREY"
tabler ic_lock outline lock "$GREY"
tabler ic_wechat outline brand-wechat "#07C160"
tabler ic_qq outline brand-qq "#12B7F5"
tabler ic_designer outline vector-bezier "$GREY"
tabler ic_artist outline palette "$GREY"
tabler ic_operator outline speakerphone "$GREY"
tabler ic_developer outline code "$GREY"

# Moods (high / mid / low)
twemoji ic_emoji_happy_high 1f606
twemoji ic_emoji_happy_mid 1f60a
twemoji ic_emoji_happy_low 1f642
twemoji ic_emoji_angry_high 1f92c
twemoji ic_emoji_angry_mid 1f621
twemoji ic_emoji_angry_low 1f620
twemoji ic_emoji_gloomy_high 1f629
twemoji ic_emoji_gloomy_mid 1f61e
twemoji ic_emoji_gloomy_low 1f614
twemoji ic_emoji_sad_high 1f62d
twemoji ic_emoji_sad_mid 1f622
twemoji ic_emoji_sad_low 1f641
# Statistics page mood pictures
twemoji ic_emoji_angry 1f620
twemoji ic_emoji_smile 1f604
twemoji ic_emoji_amazing 1f929
twemoji emojiSad 1f622

# Weather
twemoji ic_weather_sunny_low 2600
twemoji ic_weather_rain_high 1f327
twemoji ic_weather_rain_mid 2614
twemoji ic_weather_rain_low 1f326
twemoji ic_weather_snow_high 1f328
twemoji ic_weather_snow_low 2744
twemoji ic_weather_windy_high 1f32a
twemoji ic_weather_windy_mid 1f32c
twemoji ic_weather_lightning_high 26c8
twemoji ic_weather_lightning_low 1f329

# Bitmaps: a Tabler glyph in white on a coloured tile, rendered to PNG.
# badge OUTNAME ICON W H BACKGROUND-FILL [DEFS] [CORNER-RADIUS]
badge() {
  local name=$1 icon=$2 w=$3 h=$4 fill=$5 defs=${6:-} corner=${7:-}
  local side=$(( w < h ? w : h ))
  local glyph=$(( side * 55 / 100 ))
  local gx=$(( (w - glyph) / 2 )) gy=$(( (h - glyph) / 2 ))
  local radius=${corner:-$(( side * 22 / 100 ))}
  {
    echo "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"$w\" height=\"$h\" viewBox=\"0 0 $w $h\">"
    echo "$defs"
    echo "<rect width=\"$w\" height=\"$h\" rx=\"$radius\" fill=\"$fill\"/>"
    echo "<svg x=\"$gx\" y=\"$gy\" width=\"$glyph\" height=\"$glyph\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"$WHITE\""
    echo " stroke-width=\"1.8\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
    grep '^  <' "$TABLER/outline/$icon.svg" | sed "s/currentColor/$WHITE/g"
    echo "</svg></svg>"
  } >"$WORK/$name.svg"
  rsvg-convert -w "$w" -h "$h" "$WORK/$name.svg" -o "$OUT/$name.png"
}
badge ic_logo notebook 128 128 "$ACCENT"
# The launcher icon is the same tile: scalable, and rendered at the usual hicolor sizes.
ICONS="$ROOT/docs/packaging/icons"
mkdir -p "$ICONS"
cp "$WORK/ic_logo.svg" "$ICONS/org.tavelle.Tavelle.svg"
for size in 16 22 24 32 48 64 128 256 512; do
  rsvg-convert -w "$size" -h "$size" "$WORK/ic_logo.svg" -o "$ICONS/org.tavelle.Tavelle-$size.png"
done
badge ic_coolapk brand-android 96 96 "#11AB60"
badge category_cover book 308 412 "url(#g)" \
  '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#B9A3F2"/><stop offset="1" stop-color="#7948EA"/></linearGradient></defs>' \
  0 # square: the category grid rounds every cover, this one included, with the same radius

# Licences
cp "$WORK/tabler-icons-$TABLER_VERSION/package/LICENSE" "$LIC/tabler-icons-MIT.txt"
cp "$WORK/twemoji-$TWEMOJI_VERSION/package/LICENSE-GRAPHICS" "$LIC/twemoji-graphics-CC-BY-4.0.txt"
cp "$WORK/twemoji-svg-$TWEMOJI_SVG_VERSION/package/license" "$LIC/twemoji-svg-package-MIT.txt"
cat >"$LIC/README.md" <<EOF
# Picture sources

- \`assets/images/ic_emoji_*\`, \`emojiSad.svg\`, \`ic_weather_*\`: Twemoji graphics
  (Copyright Twitter, Inc and other contributors; jdecked/twemoji), licensed CC-BY 4.0
  (twemoji-graphics-CC-BY-4.0.txt), taken unchanged from the npm package
  @twemoji/svg $TWEMOJI_SVG_VERSION (packaging MIT, twemoji-svg-package-MIT.txt).
- Every other \`assets/images/*.svg\`: Tabler Icons $TABLER_VERSION (MIT, tabler-icons-MIT.txt),
  recoloured.
- \`ic_logo.png\`, \`ic_coolapk.png\`, \`category_cover.png\`: a Tabler glyph on a coloured tile,
  rendered by scripts/fetch_icons.sh. The launcher icon (`docs/packaging/icons/`) is the same
  tile as `ic_logo.png`.

Regenerate everything with scripts/fetch_icons.sh.
EOF

# Qt resource file: ":/assets/images/<name>"
{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  echo '<qresource prefix="/">'
  (cd "$ROOT/resources" && find assets/images -type f | LC_ALL=C sort | sed 's|.*|    <file>&</file>|')
  echo '</qresource>'
  echo '</RCC>'
} >"$ROOT/resources/resources.qrc"

echo "wrote $(find "$OUT" -type f | wc -l) pictures to $OUT"
