#!/usr/bin/env bash
# scripts/run configures the default tree only when it has never been
# configured completely: the build configures it again itself when its CMake
# files change, and a configure stamps a new build date into the
# application, so configuring at every run rebuilt it with nothing changed;
# a configure that failed leaves a cache but no build file, and the next run
# configures again. The script runs
# from a copy of the checkout's layout in which every program it starts is
# a stand-in that notes how it was called.
#   run-test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
calls=$work/calls
mkdir -p "$tree/scripts" "$tree/build/default/PultaroApp" "$work/bin"
cp "$source_dir/scripts/run" "$tree/scripts/run"
stand_in() {
  printf '#!/bin/sh\n%s\n' "$2" >"$1"
  chmod +x "$1"
}
stand_in "$tree/scripts/install-deps" 'exit 0'
stand_in "$tree/scripts/simulated-modem" '[ "${1:-}" = --stop ] || echo "export PULTARO_SIMULATED_MODEM=/nonexistent"'
stand_in "$tree/build/default/PultaroApp/pultaro" "echo 'pultaro started' >>'$calls'"
stand_in "$work/bin/cmake" "echo \"cmake \$*\" >>'$calls'
[ \"\$1\" = --preset ] && touch build/default/CMakeCache.txt build/default/build.ninja
exit 0"

# Each run: what is done to the tree before it, and how often it configures.
failures=0
for case in "first::1" "second::0" "after-a-failed-configure:rm $tree/build/default/build.ninja:1"; do
  IFS=: read -r run before expected <<<"$case"
  $before
  : >"$calls"
  if ! PATH="$work/bin:$PATH" "$tree/scripts/run" >"$work/out" 2>&1; then
    cat "$work/out"
    echo "FAIL: the $run run ended with an error"
    failures=$((failures + 1))
    continue
  fi
  configured=$(grep -c "^cmake --preset default$" "$calls")
  [ "$configured" = "$expected" ] || { echo "FAIL: the $run run configured the tree $configured times"; failures=$((failures + 1)); }
  grep -q "^cmake --build --preset default .*--target pultaro" "$calls" || { echo "FAIL: the $run run built nothing"; failures=$((failures + 1)); }
  grep -qx "pultaro started" "$calls" || { echo "FAIL: the $run run did not start the application"; failures=$((failures + 1)); }
done
[ $failures -eq 0 ] && echo "scripts/run checks passed"
exit $((failures > 0))
