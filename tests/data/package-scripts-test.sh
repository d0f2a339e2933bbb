#!/usr/bin/env bash
# The package's removal scripts, configured for a helper folder of the
# test's own. prerm signals the helper's PPP daemons only: not a process of
# another user that took a recorded pid and the daemon's command line, and
# not while a run of the helper that starts or stops daemons holds its lock.
# postrm's purge does not follow the helper folder as a symbolic link,
# however the folder's path is written.
#   package-scripts-test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
chmod 755 "$work"
daemons=()
trap 'for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null; done; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The script `name` of data/package with the helper folder `root`.
configure() {
  sed -e "s|@PN_VANTREL_SYSTEM_ROOT@|$2|" -e "s|@PN_VANTREL_LINK_DOWN_HOOK@|$work/no-hook|" \
    -e "s|@PN_VANTREL_RESOLV_CONF@|$work/no-resolv.conf|" "$source_dir/data/package/$1.in" >"$work/$1"
  chmod +x "$work/$1"
}

if [ "$(id -u)" -eq 0 ]; then
  root=$work/helper
  run=$root/run
  mkdir -p "$run"
  configure prerm "$root"
  # A process with the command line the helper starts its daemon with,
  # recorded as the helper records it, run by `as` (a command that runs
  # the rest of the line as some user). On SIGTERM it notes in `noted`
  # whether the helper's run had given its lock back.
  daemon_like() {
    local id=$1 noted=$2
    shift 2
    "$@" env RELEASED="$work/released" NOTED="$noted" sh -c \
      'trap '\''[ -e "$RELEASED" ] && echo after >"$NOTED" || echo before >"$NOTED"; exit 0'\'' TERM
       while :; do sleep 0.05; done' \
      file "$root/ppp/peers/pultaro-$id" linkname "pultaro-$id" &
    daemons+=($!)
    printf '%s\nppp0\n' "$!" >"$run/pultaro-$id.pid"
  }
  mkdir -m 1777 "$work/open"
  daemon_like Ours "$work/ours-signalled"
  daemon_like Reused "$work/open/reused-signalled" setpriv --reuid=65534 --regid=65534 --clear-groups
  # A run of the helper holding its lock a moment.
  flock "$run/.lock" sh -c "touch '$work/held'; sleep 0.3; touch '$work/released'" &
  daemons+=($!)
  for _ in $(seq 50); do [ -e "$work/held" ] && break; sleep 0.02; done
  "$work/prerm" remove >"$work/prerm.out" 2>&1 || { cat "$work/prerm.out"; fail "prerm failed"; }
  [ "$(cat "$work/ours-signalled" 2>/dev/null)" = after ] ||
    fail "the helper's daemon was signalled $(cat "$work/ours-signalled" 2>/dev/null || echo never) the helper's run gave its lock back"
  [ ! -e "$work/open/reused-signalled" ] && [ -n "$(tr -d '\0' <"/proc/${daemons[1]}/cmdline" 2>/dev/null)" ] ||
    fail "prerm signalled another user's process that holds a recorded pid"
else
  echo "not root: prerm's daemons of another user are not checked"
fi

# A purge of a helper folder that is a symbolic link, written with and
# without a trailing slash: what lies where it leads stays.
mkdir "$work/elsewhere"
ln -s "$work/elsewhere" "$work/link"
for written in "$work/link" "$work/link/" "$work/link//"; do
  configure postrm "$written"
  mkdir -p "$work/elsewhere/ppp"
  echo ours >"$work/elsewhere/preferences.plist"
  "$work/postrm" purge 2>/dev/null
  [ -f "$work/elsewhere/preferences.plist" ] && [ -d "$work/elsewhere/ppp" ] && [ -L "$work/link" ] ||
    fail "the purge of $written followed the symbolic link"
done

[ $failures -eq 0 ] && echo "package script checks passed"
exit $((failures > 0))
