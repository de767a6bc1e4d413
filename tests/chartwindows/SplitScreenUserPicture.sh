#!/usr/bin/env bash
# Pictures of MivoDesk's split screen as a user builds it, under a virtual X
# server: Charts > Price Chart, "Split Screen" in the New Chart dialog, the
# layout question (two rows of three), two panels filled by clicking them
# (BHP as bars, then as candles), and the Action menu over the first chart.
# Usage: tests/chartwindows/SplitScreenUserPicture.sh BUILD_DIR OUT_DIR   (needs xvfb-run and xdotool)
set -euo pipefail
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
cat > "$work/cfg/MIVO/registry.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\MIVO\\Mivo Desk\\Databases\\Database1]
"DatabaseFormat"="MIVO Int"
"DatabaseLocation"="$work/prices/"
"Include"="Stock,"
REG
cat > "$work/run.sh" <<RUN
#!/usr/bin/env bash
export QT_QPA_PLATFORM=xcb MIVO_DATA_DIR="$work/data" XDG_CONFIG_HOME="$work/cfg"
"$build/MivoDesk/MivoDesk" > "$work/out.txt" 2>&1 &
program=\$!
sleep 14
xdotool mousemove 162 33 click 1
sleep 1.5
xdotool mousemove 195 54 click 1
sleep 2
"$build/tests/mivo_screen_grab" "$out/new-chart-dialog.png"
xdotool mousemove 753 409 click 1
sleep 1.5
xdotool key Return
sleep 2
"$build/tests/mivo_screen_grab" "$out/split-screen-empty.png"
xdotool mousemove 435 277 click 1
sleep 1.5
xdotool type --delay 80 'BHP'; xdotool key Return
sleep 2
xdotool mousemove 775 678 click 1
sleep 1.5
xdotool type --delay 80 'BHP'; xdotool key Tab; xdotool key Tab; xdotool key Down
sleep 0.3
"$build/tests/mivo_screen_grab" "$out/split-screen-fill-dialog.png"
xdotool key Return
sleep 2
xdotool mousemove 435 277 click 1
sleep 0.5
xdotool mousemove 466 62 click 1
sleep 1
"$build/tests/mivo_screen_grab" "$out/split-screen-action-menu.png"
xdotool key Escape
kill \$program
wait \$program || true
RUN
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1280x900x24" "$work/run.sh"
