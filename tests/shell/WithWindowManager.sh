#!/usr/bin/env bash
# Runs a command on the X display of the caller (xvfb-run) with a window
# manager that places, frames and maximises the windows as a desktop does.
# Usage: tests/shell/WithWindowManager.sh COMMAND [ARGS...]   (needs openbox)
openbox > /dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT
# The manager takes the screen before the first window maps.
sleep 1
"$@"
