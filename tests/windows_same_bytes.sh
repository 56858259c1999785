#!/usr/bin/env bash
# The Windows build under Wine against the Linux build, on the same inputs:
# standard output byte for byte, standard error the same report but for the
# module's name (hladiny.exe), the same exit status.
# Usage: tests/windows_same_bytes.sh build/hladiny build-windows/hladiny.exe
set -uo pipefail
native=$1
exe=$2
export WINEPREFIX="$(dirname "$(realpath "$exe")")/wineprefix"
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {
  local name=$1 input=$2 limit=${3:-}
  printf '%b' "$input" > "$work/input"
  if [ "$limit" = "no output" ]; then
    "$native" < "$work/input" >&- 2> "$work/linux.err"; linuxStatus=$?
    wine "$exe" < "$work/input" >&- 2> "$work/windows.err"; windowsStatus=$?
    : > "$work/linux.out"; : > "$work/windows.out"
  elif [ "$limit" = "no input" ]; then
    "$native" <&- > "$work/linux.out" 2> "$work/linux.err"; linuxStatus=$?
    wine "$exe" <&- > "$work/windows.out" 2> "$work/windows.err"; windowsStatus=$?
  elif [ -n "$limit" ]; then
    "$native" < "$work/input" 2>/dev/null | head -c "$limit" > "$work/linux.out"
    wine "$exe" < "$work/input" 2>/dev/null | head -c "$limit" > "$work/windows.out"
    linuxStatus=0; windowsStatus=0
    : > "$work/linux.err"; : > "$work/windows.err"
  else
    "$native" < "$work/input" > "$work/linux.out" 2> "$work/linux.err"; linuxStatus=$?
    wine "$exe" < "$work/input" > "$work/windows.out" 2> "$work/windows.err"; windowsStatus=$?
  fi
  sed -i 's/in module hladiny\.exe at/in module hladiny at/' "$work/windows.err"
  if cmp -s "$work/linux.out" "$work/windows.out" && cmp -s "$work/linux.err" "$work/windows.err" &&
     [ "$linuxStatus" = "$windowsStatus" ]; then
    echo "same: $name ($(wc -c < "$work/linux.out") bytes, status $linuxStatus)"
  else
    echo "DIFFERENT: $name (status $linuxStatus / $windowsStatus)"
    cmp "$work/linux.out" "$work/windows.out" | head -1
    diff <(od -c "$work/linux.err") <(od -c "$work/windows.err") | head -5
    failures=$((failures + 1))
  fi
}

check "run mode 1, the last million numbers, a pause at every level" '1\r\n1221000000\r\n\r\n\r\n'
check "run mode 2, wanted level 3, near the top" '2\r\n3\r\n1221900000\r\n\r\n'
check "start value above the bound, in hexadecimal" '2\r\n$FFFFFFFF\r\n$7FFFFFFF\r\n'
check "a negative start value" '0\r\n-6\r\n'
check "a malformed answer" '1\r\n12abc\r\n'
check "Ctrl+Z ends the input" '0\r\n1221999990\x1a\r\n5\r\n'
check "standard output closed" '1\r\n1\r\n' "no output"
check "standard input closed" '' "no input"
check "the first 30 MB from 1" '1\r\n1\r\n' 30000000
check "the first 30 MB above 10^9, run mode 0" '0\r\n1000000000\r\n' 30000000

if [ "$failures" -ne 0 ]; then
  echo "$failures input(s) gave different bytes"
  exit 1
fi
