#!/usr/bin/env bash
# Installs the Debian 12 packages that MivoDesk's build, tests and benchmarks need.
# Only what is missing is installed; nothing is downloaded from outside the package archive.
# --program: only what building and running the program needs (scripts/run.sh).
set -euo pipefail
program_only=0
if [ "${1:-}" = "--program" ]; then program_only=1; fi

PACKAGES=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config
  # Qt 6: widgets, charts, printing (in base), embedded browser, media
  qt6-base-dev qt6-charts-dev qt6-webengine-dev qt6-multimedia-dev libqt6opengl6-dev
  # libraries the program calls
  libsqlite3-dev zlib1g-dev libjpeg-dev libswe-dev libcurl4-openssl-dev libzip-dev
  libpugixml-dev libssl-dev
  # GIF pictures of charts
  libgif-dev
  # the system's time-zone database, behind the Windows zone names of the exchanges
  tzdata
  # tests and benchmarks (the configure step looks for them, so the program needs them too)
  libgtest-dev libgmock-dev libbenchmark-dev
)
TEST_PACKAGES=(
  libcpp-httplib-dev
  # the second compiler the libraries are built with in a test (scripts/clang-check.sh), and the
  # fuzzers' runtime (libFuzzer and the sanitizers)
  clang libclang-rt-14-dev
  # the option-pricing benchmark's peer
  libquantlib0-dev
  # independent dBASE readers/writers for interoperability tests (tables; compound indexes and memos)
  shapelib libdbd-xbase-perl
  # windows under a virtual display, PDF pages to images
  xvfb xauth poppler-utils
  # an independent GIF reader for the chart-picture tests
  netpbm
  # driving the running program under the virtual display for its pictures
  xdotool
  # a window manager on the virtual display: the frame's window tests, the start-up memory bench and the
  # first session given by hand (tests/shell/FirstSessionUnderWindowManager.sh)
  openbox
)

# npm fetches Tulip Indicators, the indicator benchmark's reference C library
# (scripts/fetch-tulip.sh); an npm already on the PATH (Node's own packages) will do.
if ! command -v npm >/dev/null 2>&1; then TEST_PACKAGES+=(npm); fi
if [ "$program_only" != 1 ]; then PACKAGES+=("${TEST_PACKAGES[@]}"); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Another package manager may hold apt's locks a while (unattended upgrades do on a
# fresh machine's first boot): wait for it, up to MIVO_APT_LOCK_WAIT seconds.
lock_wait="${MIVO_APT_LOCK_WAIT:-900}"
lock_poll="${MIVO_APT_LOCK_POLL:-5}"
deadline=$((SECONDS + lock_wait))
told=0
apt_get() {
  local out status
  while :; do
    local left=$((deadline - SECONDS))
    if [ "$left" -lt 1 ]; then left=1; fi
    set +e
    out="$(DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>&1)"
    status=$?
    set -e
    if [ "$status" -eq 0 ]; then
      [ -z "$out" ] || printf '%s\n' "$out"
      return 0
    fi
    if ! grep -q "Could not get lock" <<< "$out"; then
      printf '%s\n' "$out" >&2
      return "$status"
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      printf '%s\n' "$out" >&2
      echo "Another package manager still holds apt's lock after ${lock_wait} s; try again once it has finished." >&2
      return "$status"
    fi
    if [ "$told" = 0 ]; then
      echo "Another package manager is running (as unattended upgrades do after a first boot); waiting up to ${lock_wait} s for it to finish..."
      told=1
    fi
    sleep "$lock_poll"
  done
}

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
