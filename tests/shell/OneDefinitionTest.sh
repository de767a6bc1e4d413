#!/bin/sh
# No global symbol is defined by more than one of the program's libraries.
# Arguments: the libraries.
set -eu
list="$(mktemp)"
trap 'rm -f "$list"' EXIT
for lib in "$@"; do
  nm -D --defined-only "$lib" | awk -v lib="$(basename "$lib")" \
    '$2 ~ /^[TDBR]$/ && $3 !~ /^(_init|_fini|_edata|_end|__bss_start)$/ {print $3 "\t" lib}'
done | sort -u > "$list"
twice="$(cut -f1 "$list" | uniq -d)"
if [ -n "$twice" ]; then
  echo "defined in more than one library:"
  echo "$twice" | while read -r sym; do
    printf '%s:%s\n' "$(echo "$sym" | c++filt)" "$(grep -F "$sym	" "$list" | cut -f2 | tr '\n' ' ')"
  done
  exit 1
fi
echo "$# libraries, each global symbol defined once"
