#!/usr/bin/env bash
# Shows every page of the app under a virtual display and saves a picture of each, in Chinese light,
# English light and Chinese dark: OUT/<page>-<language>-<look>.png.
# Usage: scripts/screenshots.sh BUILD_DIR OUT_DIR   (needs xvfb-run, xdotool, imagemagick, dbus)
set -euo pipefail
build=$(cd "$1" && pwd); out=$(mkdir -p "$2" && cd "$2" && pwd)
pages=(timeline categories statistics cloud trash settings feedback calendar) # in the order of Ctrl+1 … Ctrl+8

shoot() { # language look
  local lang=$1 look=$2 home
  home=$(mktemp -d)
  local cli=("$build/cli/tavelle" --home "$home")
  "${cli[@]}" settings set language "$lang" >/dev/null
  "${cli[@]}" settings set appearance "$look" >/dev/null
  "${cli[@]}" settings set first false >/dev/null
  if [ "$lang" = en ]; then
    "${cli[@]}" add --title "A walk by the river" --mood MOOD_HAPPY --weather 1 --location "Riverside park" \
      $'Spring came early this year.\n\n> The river was loud with snowmelt.\n\n- [x] walk\n- [ ] call mum\n\n`code` and a [link](https://example.org)' >/dev/null
    "${cli[@]}" add --title "Rainy Sunday" --mood MOOD_GLOOMY --weather 4 $'Stayed in and read.\n\n| book | pages |\n|---|---|\n| Dune | 120 |' >/dev/null
  else
    "${cli[@]}" add --title "河边散步" --mood MOOD_HAPPY --weather 1 --location "滨江公园" \
      $'今年的春天来得早。\n\n> 河水因为融雪而喧闹。\n\n- [x] 散步\n- [ ] 给妈妈打电话\n\n`代码` 和一个[链接](https://example.org)' >/dev/null
    "${cli[@]}" add --title "下雨的周日" --mood MOOD_GLOOMY --weather 4 $'在家读书。\n\n| 书 | 页数 |\n|---|---|\n| 沙丘 | 120 |' >/dev/null
  fi
  # Earlier days for the calendar's marks, and this day a year ago for "那年今日".
  ms() { echo $(( $(date -d "$1" +%s) * 1000 )); }
  if [ "$lang" = en ]; then
    "${cli[@]}" add --time "$(ms '1 year ago')" --title "First day at the new desk" --mood MOOD_HAPPY "New job, new desk." >/dev/null
    "${cli[@]}" add --time "$(ms '2 days ago 20:00')" --title "Late train" --mood MOOD_ANGRY "Forty minutes late again." >/dev/null
    "${cli[@]}" add --time "$(ms '5 days ago 21:00')" --title "Quiet evening" --mood MOOD_SAD "Missed the concert." >/dev/null
    "${cli[@]}" add --time "$(ms '5 days ago 08:00')" --title "Morning run" --mood MOOD_HAPPY "5 km by the river." >/dev/null
  else
    "${cli[@]}" add --time "$(ms '1 year ago')" --title "新工位的第一天" --mood MOOD_HAPPY "新工作,新工位。" >/dev/null
    "${cli[@]}" add --time "$(ms '2 days ago 20:00')" --title "晚点的火车" --mood MOOD_ANGRY "又晚了四十分钟。" >/dev/null
    "${cli[@]}" add --time "$(ms '5 days ago 21:00')" --title "安静的晚上" --mood MOOD_SAD "错过了音乐会。" >/dev/null
    "${cli[@]}" add --time "$(ms '5 days ago 08:00')" --title "晨跑" --mood MOOD_HAPPY "沿河跑了五公里。" >/dev/null
  fi
  # Earlier days, so the heatmap, the streaks and the word card have something to show.
  local now day
  now=$(date +%s)
  for day in 1 2 3 5 6 9 12 13 14 20 27 33 41 60 75 90 120 150 200 260 300 340; do
    if [ "$lang" = en ]; then
      "${cli[@]}" add --time $(( (now - day * 86400) * 1000 )) --title "Day $day" \
        $'Morning walk in the park, then coffee with Anna.\nThe garden needs water; reading Dune again.' >/dev/null
    else
      "${cli[@]}" add --time $(( (now - day * 86400) * 1000 )) --title "第 $day 天" \
        $'早上在公园散步, 然后和朋友喝咖啡。\n花园需要浇水; 晚上继续读书, 写日记。' >/dev/null
    fi
  done
  HOME="$home" dbus-run-session -- xvfb-run -a -s '-screen 0 1500x900x24' bash -c '
    set -e
    "$0" --home "$1" & app=$!
    sleep 12
    win=$(xdotool search --name "^Tavelle$" | head -1)
    n=1
    for page in $3; do
      xdotool windowfocus --sync "$win" key "ctrl+$n"; sleep 2
      import -window root "$2/$page-$4.png"
      n=$((n + 1))
    done
    kill $app; wait $app || true
  ' "$build/runner/daylume_pc" "$home" "$out" "${pages[*]}" "$lang-$look"
  rm -rf "$home"
}

shoot zh light
shoot en light
shoot zh dark
