#!/usr/bin/env bash
# Starts an installed application on Qt's offscreen platform with an empty
# environment (only a home folder of its own, and a sanitizer build's
# options), from outside its build, waits
# until it is idle and stops it; its logs stay in HOME for the caller.
#   start-installed.sh PROGRAM HOME   exit status 0 when it became idle
set -uo pipefail
program=$1
home=$2
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
# The sanitizers' options of a sanitizer build's test run go along: they are
# the test's, not the program's.
sanitizers=()
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [ -n "${!name:-}" ] && sanitizers+=("$name=${!name}")
done
(cd "$home" && exec env -i HOME="$home" QT_QPA_PLATFORM=offscreen TMPDIR="$home" XDG_RUNTIME_DIR="$home/runtime" \
   "${sanitizers[@]}" "$program") >"$home/app.out" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
log="$home/.local/share/Pultaro Norvane Latam/Logs"
for _ in $(seq 1 100); do
  grep -qs "Idle: waiting for devices" "$log"/kovalog-*.txt && exit 0
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
grep -qs "Idle: waiting for devices" "$log"/kovalog-*.txt && exit 0
echo "$program did not become idle:"
cat "$home/app.out"
exit 1
