#!/usr/bin/env bash
# Pictures of MivoDesk as a user starts it (through scripts/run.sh), under a
# virtual X server: the main frame with its menus and bars, then a chart
# opened through Charts > Price Chart on a price folder the new-chart test
# writes.
# Usage: tests/shell/MainFramePicture.sh BUILD_DIR OUT_DIR   (needs xvfb-run and xdotool)
# MIVO_SKIP_INSTALL=1 is passed to run.sh unless set otherwise; JOBS as for the build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
out="$(mkdir -p "$2" && cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/cfg/MIVO"
MIVO_PICTURE_PRICES="$work/prices" MIVO_BINARY_DIR="$build" QT_QPA_PLATFORM=offscreen \
  "$build/tests/test_shell_commands_chart" > /dev/null
# The New Chart dialog accepts listed codes only: the symbols database of the
# price folder (the default database's Symbols folder) lists the fixture securities.
rm -rf "$work/prices/Symbols"
MIVO_PICTURE_SYMBOLS="$work/prices/Symbols" MIVO_BINARY_DIR="$build" QT_QPA_PLATFORM=offscreen \
  "$build/tests/test_chartwindows_commands" --gtest_filter='*TheNewChartRoadOpensReplaces*' > /dev/null
# One database of the prices; no update reminder on this first start.
cat > "$work/cfg/MIVO/registry.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\MIVO\\Mivo Desk\\Databases\\Database1]
"DatabaseFormat"="MIVO Int"
"DatabaseLocation"="$work/prices/"
"Include"="Stock,"

[HKEY_CURRENT_USER\\Software\\MIVO\\Mivo Desk\\General]
"RunUpdateManagerEvery"=dword:00000000
REG
cat > "$work/session.sh" <<RUN
#!/usr/bin/env bash
export QT_QPA_PLATFORM=xcb MIVO_DATA_DIR="$work/data" XDG_CONFIG_HOME="$work/cfg"
export MIVO_SKIP_INSTALL="\${MIVO_SKIP_INSTALL:-1}" JOBS="\${JOBS:-3}"
"$root/scripts/run.sh" > "$work/out.txt" 2>&1 &
program=\$!
# The build is up to date when the test above has run; the start takes a while.
for i in \$(seq 1 120); do
  xdotool search --onlyvisible --name "^MivoDesk" > /dev/null 2>&1 && break
  sleep 1
done
sleep 8
"$build/tests/mivo_screen_grab" "$out/main-frame.png"
windows() { xdotool search --onlyvisible --pid "\$program" 2>/dev/null | wc -l; }
# Charts > Price Chart; the symbol goes into the field that has the focus.
new_chart() {
  xdotool mousemove 162 33 click 1
  sleep 1.5
  xdotool mousemove 195 54 click 1
  xdotool search --sync --onlyvisible --name "^New Chart\$" windowactivate --sync > /dev/null 2>&1 || true
  sleep 0.5
  xdotool type --delay 80 "\$1"
  xdotool key Return
  sleep 3
}
before=\$(windows)
new_chart BHP
# The plain prompt wants the exchange too: its "no data" box is answered and
# the symbol given again with its exchange.
if [ "\$(windows)" -gt "\$before" ]; then
  xdotool key Return
  sleep 1
  new_chart 'BHP;ASX'
fi
sleep 2
"$build/tests/mivo_screen_grab" "$out/main-frame-chart.png"
kill \$program 2>/dev/null || true
wait \$program || true
RUN
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1280x900x24" "$work/session.sh"
