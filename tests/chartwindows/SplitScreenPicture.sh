#!/usr/bin/env bash
# A picture of MivoDesk showing a split screen of four charts, under a virtual
# X server: a fixture price folder and a four-chart page (".mcs") are written
# by the printing test, the price folder becomes the default database of a
# temporary data and settings folder, and ./scripts/run.sh starts the program
# with the page on its command line (the post-start routine opens it).
# Usage: tests/chartwindows/SplitScreenPicture.sh OUT_DIR   (needs xvfb-run)
# Builds what it needs into build/ (JOBS as for scripts/build.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$(mkdir -p "${1:-.}" && cd "${1:-.}" && pwd)"
build="$root/build"
source "$root/tests/support/PictureSession.sh"

for target in test_chartwindows_printing test_chartwindows_commands mivo_screen_grab; do
  MIVO_BUILD_TARGET=$target "$root/scripts/build.sh" > "$work/build-$target.txt"
done
page="$work/Four Charts.mcs"
MIVO_PICTURE_PAGE="$page" picture_prices test_chartwindows_printing --gtest_filter='*FourChartPage*' > "$work/fixture.txt"
picture_symbols
picture_registry
picture_session <<RUN
export MIVO_SKIP_INSTALL=1
"$root/scripts/run.sh" "$page" > "$work/out.txt" 2>&1 &
program=\$!
# run.sh builds first (quick when built), then becomes the program, which
# starts and opens the page.
for i in \$(seq 1 600); do
  case "\$(readlink /proc/\$program/exe 2>/dev/null)" in */MivoDesk) break ;; esac
  sleep 0.5
done
sleep 15
"$build/tests/mivo_screen_grab" "$out/split-screen-four-charts.png"
kill \$program
wait \$program || true
RUN
echo "$out/split-screen-four-charts.png"
