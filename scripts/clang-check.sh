#!/usr/bin/env bash
# Builds everything once more with clang in a build folder of its own:
# MivoDesk, every plug-in, every test executable (with the test plug-ins) and
# the benchmarks, that is every executable and loadable module the build
# names, so a target that forgot to join some umbrella target is built as
# well. The program and its tests have to build with GCC and with clang
# alike. The build goes on past the first failure, so one run shows every
# error. Without clang++ there is nothing to check and the script ends with
# 77, which CTest counts as skipped.
# Each source is compiled once, unoptimised: a sanitizer variant of a test is
# built (without its sanitizer) only where it compiles a test source that no
# plain test compiles, since its library sources are the libraries' own.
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
# Configured every time, so a folder an older check left takes today's settings.
mkdir -p "$out"
# Unoptimised and without debug information: the check is that everything compiles and links.
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DCMAKE_C_FLAGS_DEBUG=-O0 -DMIVO_COMPILE_CHECK=ON \
  -DCMAKE_C_COMPILER="$clangcc" -DCMAKE_CXX_COMPILER="$clangxx" > "$out.configure.log" 2>&1 ||
  { cat "$out.configure.log"; exit 1; }
targets="$(ninja -C "$out" -t targets all)"
# Every module library built into the program folder: the plug-ins.
mapfile -t plugins < <(awk -F': ' '$2 ~ /MODULE_LIBRARY_LINKER/ && $1 ~ /^MivoDesk\/[^\/]*\.so$/ { print $1 }' <<< "$targets")
if [ "${#plugins[@]}" -eq 0 ]; then
  echo "the clang build names no plug-in in the program folder"
  exit 1
fi
# Every test executable and the test plug-ins they load, but the sanitizer variants whose sources the
# plain tests compile already (the build lists them).
mapfile -t tests < <(awk -F': ' '$2 ~ /(EXECUTABLE|MODULE_LIBRARY)_LINKER/ && $1 ~ /^tests\// { print $1 }' <<< "$targets" |
  grep -vxF -f "$out/mivo-check-skips.txt")
if [ "${#tests[@]}" -eq 0 ]; then
  echo "the clang build names no test executable"
  exit 1
fi
# The benchmarks and the build's other tools.
mapfile -t others < <(awk -F': ' '$2 ~ /(EXECUTABLE|MODULE_LIBRARY)_LINKER/ && $1 !~ /^tests\// && $1 !~ /^MivoDesk\// { print $1 }' <<< "$targets")
cmake --build "$out" -j"${JOBS:-3}" --target mivo_program -- -k 0 "${plugins[@]}" "${tests[@]}" "${others[@]}"
for built in MivoDesk/MivoDesk "${plugins[@]}" "${tests[@]}" "${others[@]}"; do
  if [ ! -f "$out/$built" ]; then
    echo "missing after the clang build: $built"
    exit 1
  fi
done
echo "built MivoDesk, ${#plugins[@]} plug-ins (${plugins[*]#MivoDesk/}), ${#tests[@]} test executables and test plug-ins ($(grep -c . "$out/mivo-check-skips.txt" || true) sanitizer variants left out) and ${#others[@]} benchmarks and tools with $("$clangxx" --version | head -1)"
