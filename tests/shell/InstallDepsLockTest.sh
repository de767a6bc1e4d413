#!/usr/bin/env bash
# scripts/install-deps.sh while another package manager holds apt's lock: it
# waits, says so once, and gives up with a message at its limit; any other
# apt failure ends it at once. apt-get, dpkg-query and sudo are stand-ins on
# the PATH that answer as the real ones do.
# Usage: InstallDepsLockTest.sh SOURCE_DIR
set -u
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat > "$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
exit 1
FAKE
cat > "$work/bin/sudo" <<'FAKE'
#!/usr/bin/env bash
exec "$@"
FAKE
# Fails with the lock message while $FAKE_LOCKED_CALLS calls are left, or
# with $FAKE_ERROR when set; logs its arguments.
cat > "$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >> "$FAKE_STATE/calls"
if [ -n "${FAKE_ERROR:-}" ]; then echo "$FAKE_ERROR" >&2; exit 100; fi
left=$(cat "$FAKE_STATE/locked" 2>/dev/null || echo 0)
if [ "$left" != forever ] && [ "$left" -le 0 ]; then exit 0; fi
[ "$left" = forever ] || echo $((left - 1)) > "$FAKE_STATE/locked"
echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 812 (unattended-upgr)" >&2
exit 100
FAKE
chmod +x "$work/bin/"*

failures=0
# name | locked calls | other error | wait limit | exit wanted | text wanted in the output | apt-get calls wanted (- any)
while IFS='|' read -r name locked error limit want_exit want_text want_calls; do
  state="$work/$name"
  mkdir -p "$state"
  echo "$locked" > "$state/locked"
  out="$(PATH="$work/bin:$PATH" FAKE_STATE="$state" FAKE_ERROR="$error" MIVO_APT_LOCK_WAIT="$limit" MIVO_APT_LOCK_POLL=1 \
    bash "$source_dir/scripts/install-deps.sh" --program 2>&1)"
  status=$?
  calls=$(wc -l < "$state/calls")
  waits=$(grep -c "waiting up to" <<< "$out")
  before=$failures
  fail() { echo "FAIL $name: $1"; echo "$out" | sed 's/^/  | /'; failures=$((failures + 1)); }
  if [ "$want_exit" = 0 ] && [ "$status" -ne 0 ]; then fail "exit $status"; fi
  if [ "$want_exit" != 0 ] && [ "$status" -eq 0 ]; then fail "exit 0"; fi
  grep -qF "$want_text" <<< "$out" || fail "no \"$want_text\""
  [ "$want_calls" = - ] || [ "$calls" = "$want_calls" ] || fail "$calls apt-get calls, not $want_calls"
  [ "$waits" -le 1 ] || fail "the wait was announced $waits times"
  grep -v -q -- "-o DPkg::Lock::Timeout=" "$state/calls" && fail "a call without the lock time-out"
  [ "$failures" -eq "$before" ] && echo "ok $name"
done <<'CASES'
free|0||60|0|Installing:|2
locked a while|2||60|0|waiting up to 60 s|4
locked past the limit|forever||2|1|still holds apt's lock after 2 s|-
another failure|0|E: Unable to locate package g++|30|1|Unable to locate package|1
CASES
exit "$failures"
