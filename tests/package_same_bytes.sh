#!/usr/bin/env bash
# The packaged program, unpacked, against the built one: the same bytes on
# standard output and standard error and the same status for a few runs, and
# the manual page in the package renders without warnings.
# Usage: tests/package_same_bytes.sh build/hladiny_1.0.0-1_amd64.deb build/hladiny
set -uo pipefail
package=$1
built=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$package" "$work/root"
packed="$work/root/usr/bin/hladiny"
failures=0

check() {
  local name=$1 input=$2
  printf '%b' "$input" > "$work/input"
  "$built" < "$work/input" > "$work/built.out" 2> "$work/built.err"; builtStatus=$?
  "$packed" < "$work/input" > "$work/packed.out" 2> "$work/packed.err"; packedStatus=$?
  if cmp -s "$work/built.out" "$work/packed.out" && cmp -s "$work/built.err" "$work/packed.err" &&
     [ "$builtStatus" = "$packedStatus" ]; then
    echo "same: $name ($(wc -c < "$work/built.out") bytes, status $builtStatus)"
  else
    echo "DIFFERENT: $name"
    failures=$((failures + 1))
  fi
}

check "run mode 1, the last million numbers" '1\n1221000000\n\n\n'
check "run mode 2, wanted level 3, near the top" '2\n3\n1221900000\n\n\n'
check "a malformed answer" '1\nabc\n'

if zcat "$work/root/usr/share/man/man1/hladiny.1.gz" | groff -man -ww -z 2>&1 | grep -q .; then
  echo "the manual page renders with warnings"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
