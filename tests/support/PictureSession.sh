# Set-up the picture scripts share; source it with build and out set. It
# makes a temporary folder (work, removed on exit) with empty data and
# settings folders, and gives the steps below.
picture_support="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/cfg/MIVO"

# Runs a test binary of the build that writes the fixture price folder
# ($work/prices): picture_prices TEST [ARGS...]
picture_prices() {
  MIVO_PICTURE_PRICES="$work/prices" MIVO_BINARY_DIR="$build" QT_QPA_PLATFORM=offscreen "$build/tests/$1" "${@:2}"
}

# The New Chart dialog accepts listed codes only: the symbols database of the
# price folder (the default database's Symbols folder) lists the fixture securities.
picture_symbols() {
  rm -rf "$work/prices/Symbols"
  MIVO_PICTURE_SYMBOLS="$work/prices/Symbols" MIVO_BINARY_DIR="$build" QT_QPA_PLATFORM=offscreen \
    "$build/tests/test_chartwindows_commands" --gtest_filter='*TheNewChartRoadOpensReplaces*' > /dev/null
}

# The settings: the price folder as the one database and no update reminder
# on this first start, then any further registry text given.
picture_registry() {
  cat > "$work/cfg/MIVO/registry.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\MIVO\\Mivo Desk\\Databases\\Database1]
"DatabaseFormat"="MIVO Int"
"DatabaseLocation"="$work/prices/"
"Include"="Stock,"

[HKEY_CURRENT_USER\\Software\\MIVO\\Mivo Desk\\General]
"RunUpdateManagerEvery"=dword:00000000
REG
  if [ $# -gt 0 ]; then printf '%s\n' "$@" >> "$work/cfg/MIVO/registry.reg"; fi
}

# Waits (up to the seconds given, 120 unless told) for the main window to show.
picture_wait_for_main_window() {
  for i in $(seq 1 "${1:-120}"); do
    xdotool search --onlyvisible --name "^MivoDesk" > /dev/null 2>&1 && return 0
    sleep 1
  done
}

# Runs the session's own steps (read from standard input) in a virtual X
# server, with the temporary data and settings folders and the wait above.
picture_session() {
  {
    echo '#!/usr/bin/env bash'
    printf 'export QT_QPA_PLATFORM=xcb MIVO_DATA_DIR=%q XDG_CONFIG_HOME=%q\n' "$work/data" "$work/cfg"
    declare -f picture_wait_for_main_window
    cat
  } > "$work/session.sh"
  chmod +x "$work/session.sh"
  xvfb-run -a -s "-screen 0 1280x900x24" "$work/session.sh"
}
