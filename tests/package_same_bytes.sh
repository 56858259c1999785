#!/usr/bin/env bash
# The packaged program, unpacked, against the built one: the same bytes on
# standard output and standard error and the same status for a few runs;
# the manual pages in the package, English and Czech, render without
# warnings (also as the Windows zip renders them), read right at common
# widths (tests/manual_lines.sh), and man finds the Czech one for Czech
# (-L cs) and the English one by default.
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

man="$work/root/usr/share/man"
for page in "$man/man1/hladiny.1.gz" "$man/cs/man1/hladiny.1.gz"; do
  for windows in 0 1; do
    if ! [ -f "$page" ] || zcat "$page" | groff -k -man -ww -z -Tutf8 -rhladiny-windows=$windows 2>&1 | grep -q .; then
      echo "the manual page ${page#"$work/root"} is missing or renders with warnings (hladiny-windows=$windows)"
      failures=$((failures + 1))
    fi
  done
done
source=$(dirname "$0")/..
if ! bash "$source/tests/manual_lines.sh" "$man/man1/hladiny.1.gz" "$man/cs/man1/hladiny.1.gz" \
       "$source/packaging/README-Windows.txt" "$source/packaging/README-Windows.cs.txt"; then
  failures=$((failures + 1))
fi
# What man shows of the installed pages, as it finds them on a system
# (MANPATH): the line after the page's NAME heading. The Czech locale is made
# here, in a folder of the test's own (LOCPATH), from Debian's locales.
mkdir -p "$work/locale"
localedef -i cs_CZ -f UTF-8 "$work/locale/cs_CZ.UTF-8" 2>/dev/null
# expect_page WHAT WANTED LOCALE [MAN-OPTION...]
expect_page() {
  local what=$1 wanted=$2 locale=$3; shift 3
  if ! env MANPATH="$man" MANWIDTH=80 LOCPATH="$work/locale" LC_ALL="$locale" man "$@" -P cat hladiny 2>/dev/null |
       grep -A1 -E '^(NAME|JMÉNO)$' | tail -n 1 | grep -q "$wanted"; then
    echo "$what: man does not show the page that says '$wanted'"
    failures=$((failures + 1))
  fi
}
expect_page "man -L cs" 'hledá podivná čísla' C.UTF-8 -L cs
expect_page "a Czech locale" 'hledá podivná čísla' cs_CZ.UTF-8
expect_page "the default" 'find weird numbers' C.UTF-8
[ "$failures" -eq 0 ]
