#!/usr/bin/env bash
# Pictures of MivoDesk's split screen as a user builds it, under a virtual X
# server: Charts > Price Chart, "Split Screen" in the New Chart dialog, the
# layout question (two rows of three), two panels filled by clicking them
# (BHP as bars, then as candles), and the Action menu over the first chart.
# Usage: tests/chartwindows/SplitScreenUserPicture.sh BUILD_DIR OUT_DIR   (needs xvfb-run and xdotool)
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$(mkdir -p "$2" && cd "$2" && pwd)"
source "$(dirname "${BASH_SOURCE[0]}")/../support/PictureSession.sh"
picture_prices test_shell_commands_chart > /dev/null
picture_symbols
# No update reminder over the first start's menus.
picture_registry
picture_session <<RUN
"$build/MivoDesk/MivoDesk" > "$work/out.txt" 2>&1 &
program=\$!
picture_wait_for_main_window
sleep 8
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
