#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (windows under Qt's offscreen platform); the date-sensitive
# tests (label "date") run once more at each of the awkward dates in cmake/Mivo.cmake.
#
# The tests run as a user who names their own folders in the environment would run them, with MIVO_DATA_DIR,
# XDG_DATA_HOME and XDG_CONFIG_HOME pointing at populated stand-ins. Every test process works in folders of its own,
# so the stand-ins must come out of the run byte for byte as they went in; the run fails when they do not.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox"; fi

# The builds among the tests (the clang check) keep the compiler cache and its settings where they are, whatever
# XDG_CONFIG_HOME says below.
if command -v ccache > /dev/null; then
  config="$(ccache -sv 2> /dev/null | sed -n 's/^Config file: *//p')"
  if [ -n "$config" ]; then export CCACHE_CONFIGPATH="${CCACHE_CONFIGPATH:-$config}"; fi
  export CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir)}"
fi

user="$(mktemp -d "${TMPDIR:-/tmp}/mivo-user-folders-XXXXXX")"
trap 'rm -rf "$user"' EXIT
# What a user's folders hold: price tables, settings, logs, documents and the settings hive.
for data in "$user/data" "$user/share/MivoDesk"; do
  mkdir -p "$data/DB" "$data/Settings/AppSettings" "$data/Logs" "$data/Quote Lists" "$data/Chart Pages"
  printf 'user table %s\n' "$data" > "$data/DB/UNIQUENO.DBF"
  printf 'window settings\n' > "$data/FormSettings.dat"
  printf 'downloaded\n' > "$data/Logs/dn$(date +%y%m%d).log"
  printf 'BHP\nCBA\n' > "$data/Quote Lists/Mine.qls"
  printf 'page\n' > "$data/Chart Pages/Mine.mcp"
done
mkdir -p "$user/config/MIVO"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\MIVO\\Mivo Desk\\General]\n"LoadMRUSymbol"=dword:00000001\n' \
  > "$user/config/MIVO/registry.reg"
# Names, kinds, modes, sizes, modification times and contents of everything in the stand-ins.
digest() {
  (cd "$user" && find . -printf '%p %y %m %s %T@\n' | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z |
    xargs -0 sha256sum)
}
before="$(digest)"

cd "$root/build"
status=0
MIVO_DATA_DIR="$user/data" XDG_DATA_HOME="$user/share" XDG_CONFIG_HOME="$user/config" \
  ctest --output-on-failure -j"$(nproc)" --timeout 600 || status=$?

if [ "$(digest)" != "$before" ]; then
  echo "The tests changed the user's folders (MIVO_DATA_DIR, XDG_DATA_HOME, XDG_CONFIG_HOME):"
  diff <(echo "$before") <(digest) || true
  status=1
else
  echo "The user's folders named in the environment are unchanged."
fi
exit $status
