#!/usr/bin/env bash
# Runs one fuzz target for SECONDS over its seed folder; a crash leaves its input in ARTIFACTS
# (default: a scratch folder, named in the output) and fails.
#   run_fuzz.sh TARGET SECONDS SEEDS [ARTIFACTS]
set -euo pipefail
target="$1" seconds="$2" seeds="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
artifacts="${4:-$scratch/artifacts}"
mkdir -p "$scratch/corpus" "$artifacts"
# Leaks are checked by the sanitizer build of the test suite; here a leak in Qt's caches would be noise.
set +e
ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" \
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "$scratch/corpus" "$seeds" 2>&1 | tail -n 25
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "fuzz target failed; the input is in $artifacts:" >&2
  ls -l "$artifacts" >&2
  [ -z "${4:-}" ] && cp -r "$artifacts" "/tmp/$(basename "$target")-artifacts-$$" && echo "kept in /tmp/$(basename "$target")-artifacts-$$" >&2
fi
exit "$status"
