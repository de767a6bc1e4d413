#!/usr/bin/env bash
# Builds the whole program with clang in a build folder of its own: MivoDesk
# and every plug-in (the mivo_program target, and besides it every loadable
# module the build places in the program folder, so a plug-in that forgot to
# join mivo_program is built as well). The program has to build with GCC and
# with clang alike. The build goes on past the first failure, so one run
# shows every error. Without clang++ there is nothing to check and the
# script ends with 77, which CTest counts as skipped.
# Arguments: the build folder for the clang build (default build/clang-check).
# JOBS: parallel compile jobs (default 3). The compiler cache is used as in
# the main build (a cold run compiles everything once, later runs are quick).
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
  mkdir -p "$out"
  cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$clangcc" -DCMAKE_CXX_COMPILER="$clangxx" > "$out.configure.log" 2>&1 ||
    { cat "$out.configure.log"; exit 1; }
fi
# Every module library built into the program folder: the plug-ins.
mapfile -t plugins < <(ninja -C "$out" -t targets all |
  awk -F': ' '$2 ~ /MODULE_LIBRARY_LINKER/ && $1 ~ /^MivoDesk\/[^\/]*\.so$/ { print $1 }')
if [ "${#plugins[@]}" -eq 0 ]; then
  echo "the clang build names no plug-in in the program folder"
  exit 1
fi
cmake --build "$out" -j"${JOBS:-3}" --target mivo_program -- -k 0 "${plugins[@]}"
for built in MivoDesk/MivoDesk "${plugins[@]}"; do
  if [ ! -f "$out/$built" ]; then
    echo "missing after the clang build: $built"
    exit 1
  fi
done
echo "built MivoDesk and ${#plugins[@]} plug-ins (${plugins[*]#MivoDesk/}) with $("$clangxx" --version | head -1)"
