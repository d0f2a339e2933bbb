#!/usr/bin/env bash
# The whole installation as `cmake --install` puts it into a staging folder
# (DESTDIR): the application with the zone's resources, its menu entry and
# icon; then the installed application started on Qt's offscreen platform,
# from its staged copy, with no source tree to fall back on.
#   install-test.sh CMAKE BINARY_DIR BINDIR DATADIR   (the last two absolute, as configured)
set -uo pipefail
cmake=$1
binary_dir=$2
bindir=$3
datadir=$4
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

root=$work/root
DESTDIR=$root "$cmake" --install "$binary_dir" >"$work/install.out" 2>&1 || { cat "$work/install.out"; exit 1; }
program=$root$bindir/pultaro
resources=$root$datadir/pultaro
[ -x "$program" ] || fail "no application at $bindir/pultaro"
for file in WWANDevices.plist strings/Localizable.strings regional-info/regional-info-latam-mx.xml \
            regional-info/regional-info-latam-ar.xml images/pn.svg images/latam-connect-button-background.png \
            help/index.htm strings/es.lproj/Localizable.strings ayuda/index.htm modem-scripts/PNGPRS libndis.so; do
  [ -f "$resources/$file" ] || fail "resources: no $file"
done

# The menu entry: valid, starting the installed program, with an icon the theme has.
entry=$root$datadir/applications/pultaro.desktop
if [ -f "$entry" ]; then
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "menu entry: not valid"
  else
    echo "desktop-file-validate is not installed: the entry's validation is skipped"
  fi
  grep -qx "Exec=$bindir/pultaro %F" "$entry" || fail "menu entry: does not start $bindir/pultaro"
  grep -qx "Name=Pultaro Norvane Latam" "$entry" || fail "menu entry: no name from the strings table"
  grep -q "desktop\.entry" "$entry" && fail "menu entry: a raw key"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ "$icon" = pultaro ] || fail "menu entry: icon $icon"
else
  fail "no menu entry"
fi
# PNG width and height from the header, as "W H".
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
for size in 16 22 24 32 48 64 128 256; do
  png=$root$datadir/icons/hicolor/${size}x${size}/apps/pultaro.png
  if [ -f "$png" ]; then
    [ "$(png_size "$png")" = "$size $size" ] || fail "icon ${size}x${size}: $(png_size "$png")"
  else
    fail "no icon ${size}x${size}"
  fi
done
grep -qs "<svg" "$root$datadir/icons/hicolor/scalable/apps/pultaro.svg" || fail "no scalable icon"

# The installed application, started from somewhere else than the build.
if [ -x "$program" ]; then
  export QT_QPA_PLATFORM=offscreen TMPDIR=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  unset PULTARO_RESOURCES PULTARO_SIMULATED_MODEM DISPLAY WAYLAND_DISPLAY
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>install.country.code</key><string>mx</string></dict></plist>\n' >"$work/install.plist"
  export PULTARO_INSTALL_PREFERENCES=$work/install.plist
  (cd "$work" && exec "$program") >"$work/app.out" 2>&1 &
  pid=$!
  log="$XDG_DATA_HOME/Pultaro Norvane Latam/Logs"
  for _ in $(seq 1 100); do
    grep -qs "Idle: waiting for devices" "$log"/kovalog-*.txt && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qs "Idle: waiting for devices" "$log"/kovalog-*.txt || { fail "installed application: not idle"; cat "$work/app.out"; }
  grep -qsF "Resources: $resources" "$log"/kovalog-*.txt || fail "installed application: not its own resources: $(grep -hs 'Resources: ' "$log"/kovalog-*.txt)"
  grep -qs "Launch finished" "$log"/kovalog-*.txt || fail "installed application: no launch line"
  grep -qs "Dock window shown" "$log"/kovalog-*.txt || fail "installed application: the dock did not open"
  grep -qs "v0.1.0" "$log"/kovalog.txt || fail "installed application: no connection log"
fi

[ $failures -eq 0 ] && echo "installation checks passed"
exit $((failures > 0))
