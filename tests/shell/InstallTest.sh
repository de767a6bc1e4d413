#!/bin/sh
# What cmake --install puts in place: the program folder, the command on the
# PATH, the desktop entry naming the installed program and the icon.
# Arguments: the build folder.
set -eu
build="$1"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /opt/mivo-test > /dev/null
root="$dest/opt/mivo-test"
fail() { echo "$1"; exit 1; }
[ -x "$root/lib/MivoDesk/MivoDesk" ] || fail "no program in lib/MivoDesk"
[ -f "$root/lib/MivoDesk/libGravelle.so" ] || fail "no price-data plug-in beside the program"
[ "$(readlink "$root/bin/MivoDesk")" = /opt/mivo-test/lib/MivoDesk/MivoDesk ] || fail "bin/MivoDesk does not name the program"
entry="$root/share/applications/mivodesk.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Exec="/opt/mivo-test/lib/MivoDesk/MivoDesk" %f' "$entry" || fail "the desktop entry's Exec: $(grep Exec "$entry")"
grep -qx 'Icon=mivodesk' "$entry" || fail "the desktop entry names no icon"
for size in 16 32 48 256; do
  [ -s "$root/share/icons/hicolor/${size}x${size}/apps/mivodesk.png" ] || fail "no ${size}x${size} icon"
done
echo "installed: program, command, desktop entry and icons"
