#!/usr/bin/env bash
# The manual pages as a reader sees them at common widths: rendered at 60,
# 72 and 80 columns, for Linux and for the Windows zip (the register
# hladiny-windows), no line of the Czech page ends in a one-letter
# preposition or conjunction (k, s, v, z, o, u, a, i), and in either page
# the quoted prompts and the summary's first line read byte for byte as
# the program writes them, neither widened nor broken. The same of the
# Windows texts, as they are written (README-Windows.txt, .cs.txt).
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

for width in 60 72 80; do
  for windows in 0 1; do
    where="at $width columns$([[ $windows == 1 ]] && echo ' (Windows)')"
    czechText=$(render "$czech" "$width" "$windows")
    if ends=$(grep -nE "$oneLetterEnd" <<<"$czechText"); then
      echo "the Czech page $where has lines that end in a one-letter word:"
      echo "$ends" | head -5
      failures=$((failures + 1))
    fi
    englishText=$(render "$english" "$width" "$windows")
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
