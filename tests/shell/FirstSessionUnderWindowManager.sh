#!/usr/bin/env bash
# The README's first session as its reader gives it, with the keyboard and
# the mouse only, in a virtual X server under a real window manager
# (openbox): MivoDesk started through scripts/run.sh on fresh data and
# settings folders, each step's result printed in a line ("STEP n: ...") and
# a picture of each step kept in OUT_DIR. Run by hand, not by CTest.
# Usage: tests/shell/FirstSessionUnderWindowManager.sh BUILD_DIR OUT_DIR
#   (needs xvfb-run, openbox and xdotool; MIVO_SKIP_INSTALL=1 is passed to
#   run.sh unless set otherwise)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
out="$(mkdir -p "$2" && cd "$2" && pwd)"
source "$root/tests/support/PictureSession.sh"
command -v openbox > /dev/null || { echo "openbox is not installed (scripts/install-deps.sh)" >&2; exit 2; }
picture_session <<RUN
export MIVO_SKIP_INSTALL="\${MIVO_SKIP_INSTALL:-1}" JOBS="\${JOBS:-3}"
openbox > "$work/openbox.txt" 2>&1 &
sleep 1
"$root/scripts/run.sh" > "$work/out.txt" 2>&1 &
program=\$!
grab() { "$build/tests/mivo_screen_grab" "$out/\$1.png" 2> /dev/null; }
title() { xdotool getactivewindow getwindowname 2> /dev/null || echo "(no active window)"; }
shown() { xdotool search --onlyvisible --name "\$1" > /dev/null 2>&1; }
wait_for() { for i in \$(seq 1 "\${2:-60}"); do shown "\$1" && return 0; sleep 1; done; return 1; }
# A button of the main bar, then an item of its drop-down (the frame fills the screen).
choose() { xdotool mousemove "\$1" 52 click 1; sleep 1; xdotool mousemove "\$2" "\$3" click 1; }
result() { echo "STEP \$1: \$2 -> \$3"; }

# 1. The Startup Wizard: Cancel and confirm; the login box: Cancel.
if wait_for "^Startup Wizard\$" 180; then
  sleep 3
  # Its Cancel button (the wizard stands in the middle of the screen).
  xdotool mousemove 504 596 click 1
  sleep 1.5
  wait_for "^Confirm\$" 10 && xdotool key Return
  wait_for "^MIVO Settings\$" 30 && { sleep 1; xdotool key Escape; }
  sleep 3
  result 1 "Startup Wizard: Cancel, Yes; MIVO Settings: Cancel" "\$(title)"
else
  result 1 "Startup Wizard" "did not open"
fi
grab step1-start-page

# 2. Charts > Price Chart, MSFT typed into what has the focus, Enter.
choose 162 195 74
if wait_for "^New Chart\$" 10; then
  sleep 0.5
  xdotool type --delay 80 MSFT
  xdotool key Return
  sleep 4
  result 2 "Charts > Price Chart, type MSFT, Enter" "\$(title)"
else
  result 2 "Charts > Price Chart" "no New Chart dialog"
fi
grab step2-chart

# 7. Options > Strategy Analysis, MSFT typed at once, Enter; a call clicked and = pressed.
choose 296 343 74
sleep 3
result 7 "Options > Strategy Analysis opens" "\$(title)"
xdotool type --delay 80 MSFT
xdotool key Return
sleep 5
result 7 "type MSFT at once, Enter" "\$(title)"
grab step7-chain
# The January call of strike 27 (its row in the calls grid), then =.
xdotool mousemove 140 301 click 1
sleep 0.5
xdotool key equal
sleep 2
grab step7-bought
result 7 "click a call in the calls grid, press =" "the Strategy Summary's leg in step7-bought.png"
# The Graphs page.
xdotool mousemove 121 111 click 1
sleep 3
grab step7-graphs
result 7 "the Graphs page" "\$(title), picture step7-graphs.png"

kill \$program 2> /dev/null || true
wait \$program || true
RUN
