#!/usr/bin/env bash
# Makes the pictures of the README's first session again: the first-session
# test drives the program through the menus on a fresh, private data folder
# (offline, the sample database) and keeps the frame's picture of each step.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$root/docs/pictures"
test_binary="$root/build/tests/test_shell_firstsession"
cd "$root"
if [ ! -x "$test_binary" ] || [ "${MIVO_REBUILD:-1}" = 1 ]; then
  MIVO_BUILD_TARGET=test_shell_firstsession JOBS="${JOBS:-6}" ./scripts/build.sh
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/config" "$work/share"
names=(chart scan backtest portfolio options)
for n in "${names[@]}"; do rm -f "$out/$n.png"; done

MIVO_DATA_DIR="$work/data" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" \
  MIVO_BINARY_DIR="$root/build" QT_QPA_PLATFORM=offscreen MIVO_GUIDE_PICTURES="$out" \
  "$test_binary" --gtest_filter='FirstSession.*' > "$work/log" 2>&1 || status=$?
grep '^STEP ' "$work/log" || true
if [ "${status:-0}" -ne 0 ]; then tail -40 "$work/log" >&2; fi

fail=0
for n in "${names[@]}"; do
  file="$out/$n.png"
  if [ ! -s "$file" ]; then
    echo "missing: $file" >&2
    fail=1
    continue
  fi
  size=$(stat -c %s "$file")
  if [ "$size" -ge $((200 * 1024)) ]; then
    echo "too large ($size bytes): $file" >&2
    fail=1
  fi
  echo "$n.png: $size bytes"
done
if [ "${status:-0}" -ne 0 ]; then
  echo "the first-session test failed (exit $status)" >&2
  exit "$status"
fi
exit "$fail"
