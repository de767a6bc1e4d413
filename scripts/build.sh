#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, ccache when present). Used by run.sh and test.sh.
# MIVO_BUILD_TARGET names one target to build (run.sh: mivo_program); all targets otherwise.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
build_type="${BUILD_TYPE:-RelWithDebInfo}"
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
else
  # Folders join the build when they get a CMakeLists.txt, which only a fresh
  # configure sees.
  cmake -S . -B build "$@" > /dev/null
fi
jobs="${JOBS:-$(nproc)}"
if [ -n "${MIVO_BUILD_TARGET:-}" ]; then
  cmake --build build -j"$jobs" --target "$MIVO_BUILD_TARGET"
else
  cmake --build build -j"$jobs"
fi
