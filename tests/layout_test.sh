#!/usr/bin/env bash
# The rooms of the program as the build states them: each folder of src/
# includes only from the rooms its library links (the arrows), and the
# built program holds nothing of the reference facts, which only the tests
# and the benchmarks link.
# Usage: tests/layout_test.sh <source dir> <built program> [nm of its build]
set -u
src=$1/src
program=$2
nm=${3:-nm}
status=0

# folder: the rooms its includes may name besides its own
allowed() {
  case $1 in
    console) echo "" ;;
    classify) echo "" ;;
    candidates) echo "classify" ;;
    scan) echo "classify console" ;;
    fast_scan) echo "scan candidates classify console" ;;
    dialogue) echo "scan classify console" ;;
    reference) echo "fast_scan scan candidates classify console" ;;
  esac
}

for dir in "$src"/*/; do
  room=$(basename "$dir")
  ok=" $room $(allowed "$room") "
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
    case $ok in
      *" $included "*) ;;
      *) echo "${file#"$1"/}: includes $included/, which $room/ does not link"; status=1 ;;
    esac
  done < <(grep -HE '^#include "[^/"]+/' "$dir"* 2>/dev/null)
done

# The reference facts' classes and functions, by name.
if hits=$("$nm" -C "$program" | grep -E 'BlockSieve|SievedFacts|TrialDivider|classifyByFactors|buildDivisorListFromFactors'); then
  echo "the program holds the reference facts:"
  echo "$hits" | head -5
  status=1
fi
exit $status
