#!/usr/bin/env bash
# Crash trials of the real app: under Xvfb, xdotool types a new note into the running app, which is
# killed with SIGKILL at a random moment. After each kill note.db must pass PRAGMA integrity_check,
# the app must start again on the same diary, and the text typed more than LAG seconds before the
# kill must be in the database (the editor saves every change at once; LAG covers keys still in
# flight). Not part of CTest (it needs a few seconds per trial); run by hand:
#   tests/crash/app_crash_trials.sh build [TRIALS] [LAG]
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
trials="${2:-20}"
lag="${3:-1.0}"
app="$build/runner/daylume_pc"
work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1600x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display" HOME="$work/home" XDG_RUNTIME_DIR="$work/home" TAVELLE_HOME="$work/diary"
mkdir -p "$HOME" && chmod 700 "$HOME"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
db="$TAVELLE_HOME/databases/note.db"

lost_total=0
typed_total=0
for trial in $(seq "$trials"); do
  "$app" >"$work/app.log" 2>&1 &
  app_pid=$!
  if ! xdotool search --sync --onlyvisible --pid "$app_pid" >/dev/null 2>&1; then
    echo "trial $trial: the app showed no window" >&2; cat "$work/app.log" >&2; exit 1
  fi
  sleep 1
  window="$(xdotool search --onlyvisible --pid "$app_pid" | head -n1)"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window"
  # A new note (Ctrl+N puts the cursor in its title), then its body.
  marker="k${trial}x$RANDOM"
  xdotool key --window "$window" ctrl+n
  sleep 0.5
  xdotool type --delay 30 "$marker"
  xdotool key Return
  # Type words, remembering when each was sent; kill at a random moment.
  deadline_us=$((500000 + RANDOM * 3500000 / 32767))
  start_us="${EPOCHREALTIME/./}"
  : >"$work/sent"
  n=0
  while (( ${EPOCHREALTIME/./} - start_us < deadline_us )); do
    n=$((n + 1))
    xdotool type --delay 15 "w$n "
    echo "$EPOCHREALTIME w$n" >>"$work/sent"
  done
  killed_at="$EPOCHREALTIME"
  kill -9 "$app_pid"; wait "$app_pid" 2>/dev/null || true
  app_pid=""
  # Checks: integrity, and every word sent LAG seconds before the kill is in the note.
  result="$(python3 - "$db" "$marker" "$work/sent" "$killed_at" "$lag" <<'PY'
import sqlite3, sys
db, marker, sent, killed, lag = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5])
con = sqlite3.connect(db)
check = [r[0] for r in con.execute("PRAGMA integrity_check")]
if check != ["ok"]:
    print("integrity", "; ".join(check)); sys.exit(0)
rows = con.execute("SELECT title, content FROM note WHERE title LIKE ? OR content LIKE ?",
                   ("%" + marker + "%", "%" + marker + "%")).fetchall()
text = " ".join((t or "") + " " + (c or "") for t, c in rows)
words = [l.split() for l in open(sent)]
due = [w for t, w in words if float(t) < killed - lag]
lost = [w for w in due if w not in text.split()]
print("ok", len(words), len(due), len(lost), "found" if rows else "no-note")
if lost:
    print("lost:", lost, "stored:", [r for r in rows], file=sys.stderr)
PY
)"
  set -- $result
  if [ "$1" != ok ]; then echo "trial $trial: $result" >&2; exit 1; fi
  typed_total=$((typed_total + $3)); lost_total=$((lost_total + $4))
  echo "trial $trial: $2 words typed, $3 due before the kill, $4 lost ($5)"
done
echo "app crash trials: $trials kills, $typed_total words due, $lost_total lost, lag ${lag}s"
[ "$lost_total" -eq 0 ]
