#!/usr/bin/env bash
# Builds the libraries the model rests on (base, platform, core and the
# indicator kinds) with clang in a build folder of its own: the program
# has to build with GCC and with clang alike. Without clang++ there is nothing
# to check and the script ends with 77, which CTest counts as skipped.
# Arguments: the build folder for the clang build (default build/clang-check).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/build/clang-check}"
clangxx="${CLANGXX:-$(command -v clang++ || true)}"
if [ -z "$clangxx" ]; then
  echo "no clang++; nothing to check"
  exit 77
fi
clangcc="$(dirname "$clangxx")/$(basename "$clangxx" | sed 's/clang++/clang/')"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
if [ ! -f "$out/build.ninja" ]; then
  cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$clangcc" -DCMAKE_CXX_COMPILER="$clangxx" > "$out.configure.log" 2>&1 ||
    { cat "$out.configure.log"; exit 1; }
fi
cmake --build "$out" -j"${JOBS:-4}" --target mivo_base mivo_platform mivo_core mivo_indicators
echo "built with $("$clangxx" --version | head -1)"
