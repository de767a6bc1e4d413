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

# 3. The chart's Indicators: Relative Strength Index (its list scrolled to the
# end); Drawing Tools: TrendLine, then the line's start and end clicked.
xdotool mousemove 442 103 click 1
sleep 1.5
xdotool mousemove 1010 460
for i in \$(seq 1 10); do xdotool click 5; sleep 0.1; done
sleep 0.5
xdotool mousemove 938 413 click 1
sleep 2
grab step3-indicator
result 3 "Indicators > Relative Strength Index" "a new pane under the chart in step3-indicator.png"
xdotool mousemove 353 103 click 1
sleep 1.5
xdotool mousemove 1019 192 click 1
sleep 1
xdotool mousemove 240 400 click 1
sleep 0.7
xdotool mousemove 760 330 click 1
sleep 1.5
grab step3-trendline
result 3 "Drawing Tools > TrendLine, two clicks on the chart" "the line in step3-trendline.png"

# 4. Scanners > New Market Scanner, Yes; Price from the Chart group, Close Is
# Greater Than 25, Start; saved as "Close above 25", then Is Less Than saved
# as "Close below 25".
scans="$work/data/Market Scans"
choose 227 280 73
if wait_for "^Confirm\$" 10; then xdotool key Return; fi
sleep 3
result 4 "Scanners > New Market Scanner, Yes" "\$(title)"
xdotool mousemove 78 330 click 1
sleep 0.3
xdotool mousemove 82 847 click 1
sleep 1.5
xdotool mousemove 820 517 click 1
xdotool key ctrl+a
xdotool type 25
xdotool key Tab
sleep 0.5
xdotool mousemove 128 103 click 1
sleep 5
grab step4-results
result 4 "criterion Price: Close Is Greater Than 25, Start" "the Search Results in step4-results.png"
# Action > Save Search Criteria, the name typed into the file box.
xdotool mousemove 32 103 click 1
sleep 1
xdotool mousemove 92 168 click 1
if wait_for "^Save Market Scanner As" 10; then
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 40 "Close above 25"
  xdotool key Return
  sleep 2
fi
result 4 "Action > Save Search Criteria: Close above 25" "\$(title); \$(ls "\$scans" 2> /dev/null | tr '\\n' ' ')"
# The criterion again (its row), Is Less Than from the operator list.
xdotool mousemove 56 137 click 1
sleep 1
xdotool mousemove 500 269 click 1
sleep 1
xdotool mousemove 405 488 click 1
sleep 1
xdotool mousemove 352 533 click 1
sleep 1
xdotool mousemove 32 103 click 1
sleep 1
xdotool mousemove 88 190 click 1
if wait_for "^Save Market Scanner As" 10; then
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 40 "Close below 25"
  xdotool key Return
  sleep 2
fi
grab step4-saved
if [ -f "\$scans/Close above 25.mks" ] && [ -f "\$scans/Close below 25.mks" ] &&
  ! cmp -s "\$scans/Close above 25.mks" "\$scans/Close below 25.mks"; then
  saved="both files in Market Scans, with different criteria"
else
  saved="saved scans: \$(ls "\$scans" 2> /dev/null | tr '\\n' ' ')"
fi
result 4 "Is Less Than, Action > Save Scanner As: Close below 25" "\$(title); \$saved"

# 5. Systems > New Trading System: the two scans chosen with Select (a double
# click on the file: typing the name lets the file box's completion add to
# it), MSFT, balance 10000, Trade Sizing 10, Start, saved when asked.
choose 514 568 73
sleep 3
result 5 "Systems > New Trading System" "\$(title)"
xdotool mousemove 901 198 click 1
if wait_for "^Select a file" 10; then sleep 1; xdotool mousemove 411 249 click --repeat 2 --delay 100 1; sleep 1.5; fi
xdotool mousemove 901 226 click 1
if wait_for "^Select a file" 10; then sleep 1; xdotool mousemove 411 267 click --repeat 2 --delay 100 1; sleep 1.5; fi
xdotool mousemove 397 448 click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 80 MSFT
xdotool key Tab
sleep 1
xdotool mousemove 650 532 click 1
xdotool key ctrl+a
xdotool type 10000
xdotool key Tab
xdotool mousemove 365 644 click 1
xdotool key ctrl+a
xdotool type 10
xdotool key Tab
sleep 1
grab step5-criteria
result 5 "Select Close above 25 / Close below 25, MSFT, 10000, Trade Sizing 10" "picture step5-criteria.png"
xdotool mousemove 128 103 click 1
if wait_for "^Warning\$" 10; then xdotool key Return; fi
if wait_for "^Save Trading System As" 10; then sleep 0.5; xdotool key Return; fi
sleep 8
grab step5-trades
systems="$work/data/Trading Systems"
result 5 "Start, Yes, Save" "\$(title); saved: \$(ls "\$systems" 2> /dev/null | tr '\\n' ' '); the Trade Listing in step5-trades.png"

# 6. Portfolio > Portfolio Manager: the sample portfolio, Open; Action >
# Buy/Sell > Equities, INTC, Quantity 100, OK; the Positions tab.
choose 447 493 73
sleep 3
result 6 "Portfolio > Portfolio Manager" "\$(title)"
xdotool mousemove 120 152 click 1
sleep 0.3
xdotool mousemove 215 81 click 1
sleep 4
grab step6-trades
result 6 "the Sample Portfolio, Open" "\$(title), picture step6-trades.png"
xdotool mousemove 104 82 click 1
sleep 1
xdotool mousemove 128 103 click 1
sleep 1
xdotool mousemove 200 103 mousemove 310 103 click 1
if wait_for "^Enter Transaction\$" 10; then
  sleep 0.5
  xdotool type --delay 80 INTC
  xdotool key Tab
  sleep 1
  xdotool mousemove 525 308 click 1
  xdotool key ctrl+a
  xdotool type 100
  xdotool key Tab
  sleep 1
  grab step6-entry
  touch "$work/before-buy"
  xdotool mousemove 726 405 click 1
  sleep 2
  written="\$(find "$work/data/DB" -newer "$work/before-buy" -type f -printf '%f ' 2> /dev/null)"
  result 6 "Buy/Sell > Equities, INTC, Quantity 100, OK" "files written in DB: \$written; the entry in step6-entry.png"
else
  result 6 "Action > Buy/Sell > Equities" "no Enter Transaction box"
fi
xdotool mousemove 42 111 click 1
sleep 2
grab step6-positions
result 6 "the Positions tab" "\$(title); INTC's holding in step6-positions.png"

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
