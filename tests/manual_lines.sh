#!/usr/bin/env bash
# The manual pages as a reader sees them at the widths of terminals:
# rendered at 40 to 140 columns, for Linux and for the Windows zip (the
# register hladiny-windows), no line of the Czech page ends in a
# one-letter preposition or conjunction (k, s, v, z, o, u, a, i); in
# either page the quoted prompts and the summary's first line read byte for
# byte as the program writes them, and the names, figures and messages a
# reader searches for or copies stay whole; no word is hyphenated and no
# line of prose is stretched by gaps; from 72 columns on every line fits,
# and below that only an example's line, which is never broken, or a
# text of the program may stand out. The same of the Windows texts, as
# they are written (README-Windows.txt, .cs.txt).
# Usage: tests/manual_lines.sh ENGLISH-PAGE CZECH-PAGE [ENGLISH-TEXT CZECH-TEXT]
#   (the pages may be gzipped)
set -uo pipefail
english=$1
czech=$2
failures=0
oneLetterEnd='(^|[[:space:]])[kKsSvVzZoOuUaAiI]$'

if (($# == 4)); then
  if ends=$(grep -nE "$oneLetterEnd" "$4"); then
    echo "$4 has lines that end in a one-letter word:"
    echo "$ends" | head -5
    failures=$((failures + 1))
  fi
  for text in "$3" "$4"; do
    for quoted in 'Zadej hledanou hladinu :' 'Zadejte hodnotu od : ' 'Invalid numeric input.' '"hladina nalezena"'; do
      if ! grep -qF "$quoted" "$text"; then
        echo "$text does not quote '$quoted' on one line"
        failures=$((failures + 1))
      fi
    done
  done
fi

render() {  # PAGE WIDTH WINDOWS
  local reader=cat
  [[ $1 == *.gz ]] && reader=zcat
  "$reader" "$1" | groff -k -man -Tutf8 -P-cbou -rLL="$2"n -rhladiny-windows="$3" 2>/dev/null
}

# The lines of the pages' examples, as rendered (leading blanks dropped).
samples=$(mktemp)
trap 'rm -f "$samples"' EXIT
for page in "$english" "$czech"; do
  reader=cat
  [[ $page == *.gz ]] && reader=zcat
  "$reader" "$page" | awk '
    /^\.EX$/ { inside = 1; next }
    /^\.EE$/ { inside = 0; next }
    inside && !/^\./ {
      gsub(/\\f[BIPR]/, ""); gsub(/\\-/, "-"); gsub(/\\&/, ""); gsub(/\\e/, "\\"); gsub(/\\ /, " ")
      sub(/^ +/, ""); if ($0 != "") print
    }'
done > "$samples"

declare -A isSample
while IFS= read -r sample; do isSample[$sample]=1; done < "$samples"

# Whole at every width: what a reader searches for or copies.
wholeEnglish=('29.6 GB' '“UTF-8 with BOM”' 'DIAGNOSTICS' '“Unicode”')
wholeCzech=('29,6 GB' '„UTF-8 s BOM“' 'DIAGNOSTIKA' '„Unicode“')
wholeLinux=('/usr/share/doc/hladiny/copyright' '“I/O error 28.”' 'ENAMETOOLONG')
wholeLinuxCzech=('/usr/share/doc/hladiny/copyright' '„I/O error 28.“' 'ENAMETOOLONG')

checkLayout() {  # TEXT WIDTH WHERE
  local line stripped
  while IFS= read -r line; do
    stripped=${line#"${line%%[! ]*}"}
    [[ -z $stripped || $line == *"HLADINY(1)"* ]] && continue
    [[ -n ${isSample[$stripped]+yes} ]] && continue
    if [[ $line =~ [[:alpha:]](-|‐)$ ]]; then
      echo "$3: a word is hyphenated: $line"
      failures=$((failures + 1))
    fi
    # (A list's tag is followed by blanks up to the list's indent.)
    if [[ ${line:16} =~ [^\ ]\ {3,}[^\ ] ]]; then
      echo "$3: a line is stretched: $line"
      failures=$((failures + 1))
    fi
    # Narrower, a program's text in quotes or a name alone on its line
    # cannot be broken.
    if (( ${#line} > $2 )) && { (( $2 >= 72 )) || [[ $line != *“* && $line != *„* && $stripped == *" "* ]]; }; then
      echo "$3: a line is longer than $2 columns: $line"
      failures=$((failures + 1))
    fi
  done <<<"$1"
}

expectWhole() {  # TEXT WHERE STRING...
  local text=$1 where=$2
  shift 2
  for whole in "$@"; do
    if ! grep -qF -- "$whole" <<<"$text"; then
      echo "$where does not show $whole whole"
      failures=$((failures + 1))
    fi
  done
}

export LC_ALL=C.UTF-8
for width in 40 60 72 80 100 140; do
  for windows in 0 1; do
    where="at $width columns$([[ $windows == 1 ]] && echo ' (Windows)')"
    czechText=$(render "$czech" "$width" "$windows")
    if ends=$(grep -nE "$oneLetterEnd" <<<"$czechText"); then
      echo "the Czech page $where has lines that end in a one-letter word:"
      echo "$ends" | head -5
      failures=$((failures + 1))
    fi
    englishText=$(render "$english" "$width" "$windows")
    checkLayout "$englishText" "$width" "the English page $where"
    checkLayout "$czechText" "$width" "the Czech page $where"
    expectWhole "$englishText" "the English page $where" "${wholeEnglish[@]}"
    expectWhole "$czechText" "the Czech page $where" "${wholeCzech[@]}"
    if [[ $windows == 0 ]]; then
      expectWhole "$englishText" "the English page $where" "${wholeLinux[@]}"
      expectWhole "$czechText" "the Czech page $where" "${wholeLinuxCzech[@]}"
    else
      expectWhole "$englishText" "the English page $where" LICENSE.txt '“I/O error 232.”'
      expectWhole "$czechText" "the Czech page $where" LICENSE.txt '„I/O error 232.“'
    fi
    for quoted in '„Zadej hledanou hladinu :“' '„Zadejte hodnotu od : “' '„KONEC ROZSAHU !“'; do
      if ! grep -qF "$quoted" <<<"$czechText"; then
        echo "the Czech page $where does not show $quoted whole"
        failures=$((failures + 1))
      fi
      inEnglish=${quoted/„/“}
      inEnglish=${inEnglish/%“/”}
      if ! grep -qF "$inEnglish" <<<"$englishText"; then
        echo "the English page $where does not show $inEnglish whole"
        failures=$((failures + 1))
      fi
    done
  done
done
[ "$failures" -eq 0 ]
