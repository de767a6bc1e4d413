#!/usr/bin/env bash
# Fetches Tulip Indicators, the C library the indicator benchmark measures
# ours against, into <build>/third_party/tulind (npm pack of tulind 0.8.20,
# which ships the library as one C file). Only the benchmark uses it; the
# program never links it. Offline or without npm this does nothing and
# succeeds, and the benchmark is simply not built.
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
dest="$build/third_party/tulind"
file="$dest/package/external/tiamalgamation.c"
if [ -f "$file" ]; then exit 0; fi
if ! command -v npm >/dev/null 2>&1; then
  echo "fetch-tulip: npm not found; the indicator benchmark is left out" >&2
  exit 0
fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
if (cd "$tmp" && timeout 120 npm pack tulind@0.8.20 --silent >/dev/null 2>&1) && [ -f "$tmp/tulind-0.8.20.tgz" ]; then
  mkdir -p "$dest"
  if tar -xzf "$tmp/tulind-0.8.20.tgz" -C "$tmp" package/external/tiamalgamation.c package/LICENSE; then
    mkdir -p "$dest/package/external"
    cp "$tmp/package/LICENSE" "$dest/package/LICENSE"
    # Last, so a half-finished fetch never looks complete.
    cp "$tmp/package/external/tiamalgamation.c" "$file"
  fi
else
  echo "fetch-tulip: tulind could not be fetched; the indicator benchmark is left out" >&2
fi
exit 0
