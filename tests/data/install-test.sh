#!/usr/bin/env bash
# The whole installation as `cmake --install` puts it into a staging folder
# (DESTDIR): the application with the zone's resources, its menu entry and
# icon, its installation file and its private library; then the installed
# application started on Qt's offscreen platform, from its staged copy, with
# an empty environment: nothing but what the installation put there.
# Then the installation again with another prefix given at install time:
# every file under that prefix, and the menu entry starting the program there.
# The helper is setuid where the installation is root's only; as root, a
# user's installation from the tree root built is checked too.
#   install-test.sh CMAKE BINARY_DIR BINDIR DATADIR INSTALL_FILE LIBRARIES_DIR PREFIX HELPER_DIR
#   (all but the first two absolute, as configured)
set -uo pipefail
cmake=$1
binary_dir=$2
bindir=$3
datadir=$4
install_file=$5
libraries_dir=$6
configured_prefix=$7
helper_dir=$8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

root=$work/root
DESTDIR=$root "$cmake" --install "$binary_dir" >"$work/install.out" 2>&1 || { cat "$work/install.out"; exit 1; }
program=$root$bindir/pultaro
resources=$root$datadir/pultaro
[ -x "$program" ] || fail "no application at $bindir/pultaro"
for file in WWANDevices.plist strings/Localizable.strings regional-info/regional-info-latam-mx.xml \
            regional-info/regional-info-latam-ar.xml images/pn.svg images/latam-connect-button-background.png \
            help/index.htm strings/es.lproj/Localizable.strings ayuda/index.htm modem-scripts/PNGPRS; do
  [ -f "$resources/$file" ] || fail "resources: no $file"
done
# The NDIS library is architecture-dependent: among the private libraries, not the shared data.
[ -f "$root$libraries_dir/libndis.so" ] || fail "no libndis.so in $libraries_dir"
[ -e "$resources/libndis.so" ] && fail "libndis.so among the resources"
# The zone's installation file, naming Mexico unless the build chose another country.
grep -qs "<string>mx</string>" "$root$install_file" || fail "no installation file naming Mexico at $install_file"

# The menu entry: valid, starting the installed program, with an icon the theme has.
entry=$root$datadir/applications/pultaro.desktop
if [ -f "$entry" ]; then
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "menu entry: not valid"
  else
    echo "desktop-file-validate is not installed: the entry's validation is skipped"
  fi
  grep -qx "Exec=$bindir/pultaro %F" "$entry" || fail "menu entry: does not start $bindir/pultaro"
  grep -qx "TryExec=$bindir/pultaro" "$entry" || fail "menu entry: does not try $bindir/pultaro"
  grep -qx "Name=Pultaro Norvane Latam" "$entry" || fail "menu entry: no name from the strings table"
  grep -q "desktop\.entry" "$entry" && fail "menu entry: a raw key"
  grep -qx "MimeType=application/x-pultaro-kova;" "$entry" || fail "menu entry: no type for the .kova files"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ "$icon" = pultaro ] || fail "menu entry: icon $icon"
else
  fail "no menu entry"
fi
# The .kova files' type, as the desktop's type database reads it.
mime=$root$datadir/mime/packages/pultaro.xml
if [ ! -f "$mime" ]; then
  fail "no type description for the .kova files"
elif command -v update-mime-database >/dev/null; then
  mkdir -p "$work/mime/packages" && cp "$mime" "$work/mime/packages/"
  update-mime-database "$work/mime" || fail "type description: not read"
  grep -qs "application/x-pultaro-kova:\*\.kova" "$work/mime/globs2" || fail "type description: no *.kova"
  grep -q "desktop\.entry" "$mime" && fail "type description: a raw key"
else
  echo "update-mime-database is not installed: the type description's check is skipped"
fi
# The package's documentation.
[ -f "$root$datadir/doc/pultaro/copyright" ] || fail "no copyright"
gzip -t "$root$datadir/doc/pultaro/changelog.gz" 2>/dev/null || fail "no changelog"
for page in man1/pultaro.1 man1/sorvik-dial.1 man8/tessup-switch.8; do
  gzip -t "$root$datadir/man/$page.gz" 2>/dev/null || fail "no manual page $page"
done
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

# The installed application, started from somewhere else than the build
# with nothing but what the installation put there.
if [ -x "$program" ]; then
  "$(dirname "$0")/start-installed.sh" "$program" "$work/home" || fail "installed application: not idle"
  log="$work/home/.local/share/Pultaro Norvane Latam/Logs"
  grep -qsF "Resources: $resources" "$log"/kovalog-*.txt || fail "installed application: not its own resources: $(grep -hs 'Resources: ' "$log"/kovalog-*.txt)"
  grep -qs "Launch finished" "$log"/kovalog-*.txt || fail "installed application: no launch line"
  grep -qsF "Latam subzone mx from $root$install_file" "$log"/kovalog-*.txt ||
    fail "installed application: not its own installation file: $(grep -hs 'Latam subzone' "$log"/kovalog-*.txt)"
  grep -qs "Dock window shown" "$log"/kovalog-*.txt || fail "installed application: the dock did not open"
  grep -qs "v0.1.0" "$log"/kovalog.txt || fail "installed application: no connection log"
fi

# Another prefix, given at install time: nothing of it may land under the
# configured prefix, and the menu entry names the program where it now is.
prefix=$work/elsewhere/usr
if "$cmake" --install "$binary_dir" --prefix "$prefix" >"$work/prefix-install.out" 2>&1; then
  outside=$(grep -v "^$prefix/" "$binary_dir/install_manifest.txt")
  [ -z "$outside" ] || fail "installed outside the prefix $prefix: $outside"
  moved_program=$prefix/${bindir#"$configured_prefix"/}/pultaro
  [ -x "$moved_program" ] || fail "no application at $moved_program"
  moved_entry=$prefix/${datadir#"$configured_prefix"/}/applications/pultaro.desktop
  grep -qx "Exec=$moved_program %F" "$moved_entry" || fail "menu entry with --prefix: $(grep "^Exec=" "$moved_entry")"
  grep -qx "TryExec=$moved_program" "$moved_entry" || fail "menu entry with --prefix: $(grep TryExec "$moved_entry")"
else
  cat "$work/prefix-install.out"
  fail "the install with --prefix $prefix failed"
fi

# The helper's mode: setuid when root installs it (the staged copy above),
# never when a user does: it would run as that user.
helper_mode() { stat -c %a "$1/${helper_dir#"$configured_prefix"/}/vantrel" 2>/dev/null; }
if [ "$(id -u)" -eq 0 ]; then
  [ "$(stat -c %a "$root$helper_dir/vantrel")" = 4555 ] || fail "helper installed by root: mode $(stat -c %a "$root$helper_dir/vantrel")"
  [ "$(helper_mode "$prefix")" = 4555 ] || fail "helper installed by root with --prefix: mode $(helper_mode "$prefix")"
  # A user with a prefix of their own, from this tree root built: the whole
  # installation, without the bit.
  as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
  user_prefix=$work/user/usr
  mkdir -p "$work/user" && chmod 755 "$work" && chmod 777 "$work/user"
  if ! "${as_user[@]}" test -r "$binary_dir/cmake_install.cmake" || "${as_user[@]}" test -w "$binary_dir"; then
    echo "the build tree is not root's alone, or not readable by others: the install by a user is skipped"
  elif "${as_user[@]}" "$cmake" --install "$binary_dir" --prefix "$user_prefix" >"$work/user-install.out" 2>&1; then
    [ -x "$user_prefix/${bindir#"$configured_prefix"/}/pultaro" ] || fail "installed by a user: no application"
    grep -qx "Exec=$user_prefix/${bindir#"$configured_prefix"/}/pultaro %F" \
      "$user_prefix/${datadir#"$configured_prefix"/}/applications/pultaro.desktop" || fail "installed by a user: no menu entry"
    [ "$(helper_mode "$user_prefix")" = 555 ] || fail "helper installed by a user: mode $(helper_mode "$user_prefix")"
  else
    cat "$work/user-install.out"
    fail "the install by a user with --prefix $user_prefix failed"
  fi
fi

[ $failures -eq 0 ] && echo "installation checks passed"
exit $((failures > 0))
