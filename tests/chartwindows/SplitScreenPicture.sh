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
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for target in test_chartwindows_printing test_chartwindows_commands mivo_screen_grab; do
  MIVO_BUILD_TARGET=$target "$root/scripts/build.sh" > "$work/build-$target.txt"
done
mkdir -p "$work/data" "$work/cfg/MIVO"
page="$work/Four Charts.mcs"
MIVO_PICTURE_PRICES="$work/prices" MIVO_PICTURE_PAGE="$page" MIVO_BINARY_DIR="$build" QT_QPA_PLATFORM=offscreen \
  "$build/tests/test_chartwindows_printing" --gtest_filter='*FourChartPage*' > "$work/fixture.txt"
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
export QT_QPA_PLATFORM=xcb MIVO_DATA_DIR="$work/data" XDG_CONFIG_HOME="$work/cfg" MIVO_SKIP_INSTALL=1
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
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1280x900x24" "$work/run.sh"
echo "$out/split-screen-four-charts.png"
