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
source "$root/tests/support/PictureSession.sh"
picture_prices test_shell_commands_chart > /dev/null
picture_symbols
# No update reminder on this first start.
picture_registry
picture_session <<RUN
export MIVO_SKIP_INSTALL="\${MIVO_SKIP_INSTALL:-1}" JOBS="\${JOBS:-3}"
"$root/scripts/run.sh" > "$work/out.txt" 2>&1 &
program=\$!
# The build is up to date when the test above has run; the start takes a while.
picture_wait_for_main_window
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
