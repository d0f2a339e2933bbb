#!/usr/bin/env bash
# The started application, without a modem and with the desktop's address book
# as configured by default, maps none of the desktop stack its address book
# and secret store stand on (they are loaded when first used), at most 65
# libraries of its own, no image-format or icon-engine plugin of Qt's (its
# pictures are PNG and SVG read directly), no TLS backend (the update check's
# request comes later), and at most 65 shared objects in all, five seconds
# after its first paint. A count of libraries, not a timing. Asked to end by
# SIGTERM, it quits as from its menu.
#   started-libraries.sh PULTARO
set -uo pipefail
program=$1
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

export QT_QPA_PLATFORM=offscreen HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/pultaro" && chmod 700 "$XDG_RUNTIME_DIR"
# Leaks at exit are not this test's matter (under the sanitizers they would change the status).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset PULTARO_ADDRESS_BOOK PULTARO_SIMULATED_MODEM PULTARO_PLUGINS DISPLAY WAYLAND_DISPLAY
printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>skipFirstTimeMessage</key><true/></dict></plist>\n' \
  >"$XDG_CONFIG_HOME/pultaro/com.pultaro.norvane.plist"
# The country an installation is made for.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>install.country.code</key><string>mx</string></dict></plist>\n' \
  >"$work/install.plist"
export PULTARO_INSTALL_PREFERENCES=$work/install.plist

PULTARO_REPORT_FIRST_PAINT=1 "$program" >"$work/app.out" 2>"$work/app.err" &
pid=$!
for _ in $(seq 1 300); do
  grep -qs "^first-paint-ns " "$work/app.out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -qs "^first-paint-ns " "$work/app.out"; then
  fail "the dock window was never painted"
  cat "$work/app.err"
  exit 1
fi
# What the start leaves for after the first paint has run by then.
sleep 5
libraries=$(awk '$6 ~ /\.so/ { print $6 }' "/proc/$pid/maps" | sort -u)

# Libraries only the address book over Evolution Data Server and the secret
# service bring (Qt itself maps ICU and libgcrypt, so they are not listed).
stack='libebook|libebook-contacts|libedataserver|libedata-book|libebackend|libcamel|libsoup|libphonenumber|libprotobuf|libabsl_|libxml2|libjson-glib|libsecret|libnss3|libnspr4|libdb-5'
loaded=$(grep -E "/($stack)[^/]*$" <<<"$libraries" || true)
[ -z "$loaded" ] || fail "the desktop stack is mapped at start:"$'\n'"$loaded"
grep -qE '/(addressbook-eds|secrets-libsecret)\.so$' <<<"$libraries" && fail "a plugin is loaded at start"
pictures=$(grep -E '/plugins/(imageformats|iconengines)/' <<<"$libraries" || true)
[ -z "$pictures" ] || fail "Qt's picture plugins are mapped at start:"$'\n'"$pictures"
tls=$(grep -E '/plugins/tls/' <<<"$libraries" || true)
[ -z "$tls" ] || fail "a TLS backend is mapped at start:"$'\n'"$tls"
all=$(grep -c . <<<"$libraries")
[ "$all" -le 65 ] || fail "$all shared objects mapped at start (at most 65):"$'\n'"$libraries"
# The program's own libraries, those it links, all mapped at start: at most
# 65. (Qt adds its platform's plugin, as it does for any Qt program; the start
# bench reports everything mapped.)
linked=$(ldd "$program" | awk '$3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }' | xargs -r realpath | sort -u)
own=$(comm -12 <(sort -u <<<"$libraries") <(sort -u <<<"$linked"))
count=$(grep -c . <<<"$own")
[ "$count" -le 65 ] || fail "$count of the program's libraries mapped at start (at most 65):"$'\n'"$own"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "ended by SIGTERM with status $status, not as from its menu"

[ $failures -eq 0 ] && echo "started application: $count of its libraries mapped ($all with Qt's plugins), none of the desktop stack, of Qt's picture plugins or of its TLS backends"
exit $((failures > 0))
