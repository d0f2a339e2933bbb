#!/usr/bin/env bash
# The application's launch as a user meets it, on Qt's offscreen platform:
# a missing or unusable regional document ends it with the error of code
# 100; a good one leaves it idle with the start-up options' first-run values
# stored; a second instance hands its document to the first and exits; a
# favourites file handed over is imported.
#   launch-test.sh PULTARO_BINARY SOURCE_DIR
set -uo pipefail
binary=$1
source_dir=$2
work=$(mktemp -d)
first_pid=
cleanup() {
  [ -n "$first_pid" ] && kill "$first_pid" 2>/dev/null && wait "$first_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen TMPDIR=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime PULTARO_RESOURCES=$source_dir/operators/latam
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset PULTARO_SIMULATED_MODEM DISPLAY WAYLAND_DISPLAY
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

install_file() {  # country code
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>install.country.code</key><string>%s</string></dict></plist>\n' "$1" >"$work/install-$1.plist"
  echo "$work/install-$1.plist"
}

# No installation file: no subzone, no document.
PULTARO_INSTALL_PREFERENCES=$work/missing.plist timeout 30 "$binary" >"$work/missing.out" 2>&1
status=$?
[ $status -eq 1 ] || fail "missing document: exit $status"
grep -q "KOVAErrorDomain 100" "$work/missing.out" || fail "missing document: no error 100 shown"

# A country without a regional document.
PULTARO_INSTALL_PREFERENCES=$(install_file zz) timeout 30 "$binary" >"$work/zz.out" 2>&1
status=$?
[ $status -eq 1 ] || fail "unknown country: exit $status"
grep -q "KOVAErrorDomain 100" "$work/zz.out" || fail "unknown country: no error 100 shown"

# An invalid document.
mkdir -p "$work/resources"
cp -r "$PULTARO_RESOURCES"/. "$work/resources/"
echo "<regional-info><broken>" >"$work/resources/regional-info/regional-info-latam-mx.xml"
PULTARO_RESOURCES=$work/resources PULTARO_INSTALL_PREFERENCES=$(install_file mx) timeout 30 "$binary" >"$work/invalid.out" 2>&1
status=$?
[ $status -eq 1 ] || fail "invalid document: exit $status"
grep -q "KOVAErrorDomain 100" "$work/invalid.out" || fail "invalid document: no error 100 shown"

# A good launch idles; a second instance forwards its document and exits.
# Under the usual umask, what it keeps is still the user's alone.
export PULTARO_INSTALL_PREFERENCES=$(install_file mx)
(umask 022 && exec "$binary") >"$work/first.out" 2>&1 &
first_pid=$!
log="$XDG_DATA_HOME/Pultaro Norvane Latam/Logs"
for _ in $(seq 1 100); do
  grep -qs "Idle: waiting for devices" "$log"/kovalog-*.txt && break
  sleep 0.1
done
grep -qs "Idle: waiting for devices" "$log"/kovalog-*.txt || fail "first instance: not idle"
grep -qs "Launch finished" "$log"/kovalog-*.txt || fail "first instance: no launch line"
# The document's SMS service is made over the messaging and takes its place in the dock.
grep -qs 'Creating "sms"' "$log"/kovalog-*.txt || fail "first instance: the dock did not place the SMS item"
grep -qs 'Unsupported dockable "sms"' "$log"/kovalog-*.txt && fail "first instance: no SMS service in the dock"
grep -qs "v0.1.0" "$log"/kovalog.txt || fail "first instance: no start-up lines in the connection log"
# Though the preferences window is never opened, the first start stores
# Mexico's first-run values of the start-up options with their markers.
first_run_values() {
  python3 - "$XDG_CONFIG_HOME/pultaro/com.pultaro.norvane.plist" <<'PY' 2>/dev/null
import plistlib, sys
with open(sys.argv[1], "rb") as f:
    settings = plistlib.load(f)
print(" ".join(f"{k}={settings.get(k)}" for k in ("checkForNews", "connectAtLaunch", "autoReconect",
      "YaIniciadoNewsUpdates", "YaIniciadoConnectAtLaunch", "YaIniciadoMustReConnect", "YaIniciadoMustStartUp")))
PY
}
first_run="checkForNews=True connectAtLaunch=False autoReconect=True YaIniciadoNewsUpdates=Yes"
first_run="$first_run YaIniciadoConnectAtLaunch=Yes YaIniciadoMustReConnect=Yes YaIniciadoMustStartUp=None"
for _ in $(seq 1 50); do
  [ "$(first_run_values)" = "$first_run" ] && break
  sleep 0.1
done
[ "$(first_run_values)" = "$first_run" ] || fail "first instance: first-run values: $(first_run_values)"
support="$XDG_DATA_HOME/Pultaro Norvane Latam"
[ -f "$support/UserDefinedProfiles.db-wal" ] || fail "first instance: no profile store in the support folder"
open_to_others=$(find "$support" \( -type d ! -perm 0700 \) -o \( -type f ! -perm 0600 \) | sed "s|^$support|.|")
[ -z "$open_to_others" ] || fail "first instance: open to others: $(echo $open_to_others)"
echo "<html/>" >"$work/page.xml"
timeout 30 "$binary" "$work/page.xml" >"$work/second.out" 2>&1
status=$?
[ $status -eq 0 ] || fail "second instance: exit $status"
grep -q "already running" "$work/second.out" || fail "second instance: did not hand over"
for _ in $(seq 1 50); do
  grep -qs "Not a document of ours" "$log"/kovalog-*.txt && break
  sleep 0.1
done
grep -qs "Not a document of ours: $work/page.xml" "$log"/kovalog-*.txt || fail "first instance: the forwarded document was not refused"
# A favourites file handed over becomes a stored user favourite.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<kova country="mx"><favorite readonly="0" userdata="0"><name>Traído</name><type>0</type><url>https://traido.example/</url><file/><use-connection>0</use-connection><show-as-service>0</show-as-service><connection-name/></favorite></kova>\n' >"$work/favourite.kova"
timeout 30 "$binary" "$work/favourite.kova" >"$work/third.out" 2>&1 || fail "favourites hand-over: exit $?"
for _ in $(seq 1 50); do
  grep -qs "Imported a favourite from $work/favourite.kova" "$log"/kovalog-*.txt && break
  sleep 0.1
done
grep -qs "Imported a favourite from $work/favourite.kova" "$log"/kovalog-*.txt || fail "first instance: the forwarded favourite was not imported"
# What counts is the row in the store, which only a successful save writes.
stored_favourites() {
  [ -f "$support/UserDefinedFavourites.db" ] || return 0
  python3 -c 'import sqlite3, sys; print("\n".join(r[0] for r in sqlite3.connect(sys.argv[1]).execute("SELECT name FROM Favourite")))' \
    "$support/UserDefinedFavourites.db"
}
stored_favourites | grep -qx "Traído" || fail "first instance: the forwarded favourite is not in the store"
kill -0 "$first_pid" 2>/dev/null || fail "first instance: ended"

[ $failures -eq 0 ] && echo "launch checks passed"
exit $((failures > 0))
