#!/usr/bin/env bash
# Pictures of a chart window as a user drives it (through scripts/run.sh),
# under a virtual X server without a printer: a chart opened through Charts >
# Price Chart, its right-click menu, the chart properties opened by a double
# click, the print dialog's PDF writer, and the PDF it wrote rendered back.
# Usage: tests/chartwindows/ChartWindowPicture.sh BUILD_DIR OUT_DIR   (needs xvfb-run, xdotool, pdftoppm)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
out="$(mkdir -p "$2" && cd "$2" && pwd)"
source "$root/tests/support/PictureSession.sh"
picture_prices test_shell_commands_chart > /dev/null
picture_symbols
picture_registry
picture_session <<RUN
export MIVO_SKIP_INSTALL="\${MIVO_SKIP_INSTALL:-1}" JOBS="\${JOBS:-3}"
"$root/scripts/run.sh" > "$work/out.txt" 2>&1 &
program=\$!
picture_wait_for_main_window
sleep 8
grab() { "$build/tests/mivo_screen_grab" "$out/\$1"; }
# Charts > Price Chart, the symbol with its exchange.
xdotool mousemove 162 33 click 1
sleep 1.5
xdotool mousemove 195 54 click 1
xdotool search --sync --onlyvisible --name "^New Chart\$" windowactivate --sync > /dev/null 2>&1 || true
sleep 0.5
xdotool type --delay 80 'BHP'
xdotool key Return
sleep 4
grab xvfb-chart-window.png
# The right-click menu over the chart.
xdotool mousemove 500 300 click 3
sleep 1.5
grab xvfb-chart-menu.png
xdotool key Escape
sleep 0.5
# A double click on the chart's empty top: the chart's properties.
xdotool mousemove 700 78 click --repeat 2 --delay 80 1
sleep 2
grab xvfb-chart-properties.png
xdotool key Escape
sleep 1
# Print from the menu: the system's dialog offers the PDF writer.
xdotool mousemove 500 300 click 3
sleep 1
xdotool key t
sleep 3
grab xvfb-print-dialog.png
xdotool key Return
sleep 4
kill \$program 2>/dev/null || true
wait \$program || true
find "$work/data" -name '*.pdf' -exec cp {} "$out/xvfb-chart.pdf" \; -quit
RUN
if [ -f "$out/xvfb-chart.pdf" ]; then pdftoppm -r 60 -png -f 1 -l 1 "$out/xvfb-chart.pdf" "$out/xvfb-chart-pdf"; fi
