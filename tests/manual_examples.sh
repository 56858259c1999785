#!/usr/bin/env bash
# Every example of the manual pages run against the built program, as a
# reader would run it: each block marked in the page source ("command",
# "output", "report", "session"; docs/hladiny.1 says how) is taken from
# the page, its roff escapes and the commands' "$ " undone, and run with
# the program on the PATH
# as `hladiny`, in a folder of its own. What it prints must be what the
# page shows, line for line ([...] stands for any lines), and its status
# the one the page gives. A session example is the dialogue from its
# answers: the page's lines without the typed answers, which a terminal
# shows but the program does not write, must begin the program's output.
# With --whole-range only the examples marked whole-range run (they take
# seconds each over the whole range); without it, all the others.
# Usage: tests/manual_examples.sh [--whole-range] PROGRAM PAGE...
set -uo pipefail
wholeRange=0
if [[ ${1:-} == --whole-range ]]; then
  wholeRange=1
  shift
fi
program=$(realpath "$1")
shift
failures=0
ran=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$program" "$work/bin/hladiny"

# The marked blocks of a page, one file each in DIR: NNN.kind holds the
# marker's words, NNN.text the block as the reader sees it (typed answers
# of a session kept in \fB...\fP).
extract() {  # PAGE DIR
  awk -v dir="$2" '
    function unescape(line) {
      gsub(/\\e/, "\001", line)
      gsub(/\\-/, "-", line)
      gsub(/\\&/, "", line)
      gsub(/\\ /, " ", line)
      gsub(/\001/, "\\", line)
      return line
    }
    /^\.\\" (command|output|report|session)( |$)/ {
      marker = substr($0, 5); pending = 1; next
    }
    pending && /^\.EX$/ {
      n++; name = sprintf("%s/%03d", dir, n)
      print marker > (name ".kind"); close(name ".kind")
      printf "" > (name ".text")
      inside = 1; pending = 0; next
    }
    inside && /^\.EE$/ { inside = 0; close(name ".text"); next }
    inside { line = unescape($0); if (marker ~ /^command/) sub(/^\$ /, "", line); print line >> (name ".text"); next }
    { pending = 0 }
  ' "$1"
}

# Whether the lines of ACTUAL are those of EXPECTED, where a line "[...]"
# of EXPECTED stands for any lines (none too); with PREFIX 1, ACTUAL may go
# on after them.
matches() {  # EXPECTED ACTUAL PREFIX
  awk -v prefix="$3" '
    FNR == NR { e[++m] = $0; next }
    { a[++n] = $0 }
    function match_from(i, j,    k) {
      if (i > m) return prefix || j > n
      if (e[i] == "[...]") {
        for (k = j; k <= n + 1; k++) if (match_from(i + 1, k)) return 1
        return 0
      }
      return j <= n && e[i] == a[j] && match_from(i + 1, j + 1)
    }
    END { exit match_from(1, 1) ? 0 : 1 }
  ' "$1" "$2"
}

fail() {
  echo "$page: $*"
  failures=$((failures + 1))
}

for page in "$@"; do
  cases="$work/$(basename "$page").cases"
  mkdir -p "$cases"
  extract "$page" "$cases"
  command=""
  for kind in "$cases"/*.kind; do
    [[ -e $kind ]] || continue
    base=${kind%.kind}
    read -r what words < "$kind"
    text="$base.text"
    case $what in
      command)
        command=""
        if [[ " $words " == *" whole-range "* ]]; then (( wholeRange )) || continue
        else (( wholeRange )) && continue; fi
        status=0
        [[ $words =~ status\ ([0-9]+) ]] && status=${BASH_REMATCH[1]}
        command=$base
        ran=$((ran + 1))
        # The same command on both pages runs once.
        key="$work/$(md5sum < "$text" | cut -c1-32)"
        if [[ -e $key.status ]]; then
          cp "$key.out" "$base.out"
          cp "$key.err" "$base.err"
        else
          (cd "$work" && PATH="$work/bin:$PATH" bash "$text" > "$base.out" 2> "$base.err" < /dev/null)
          echo $? > "$key.status"
          cp "$base.out" "$key.out"
          cp "$base.err" "$key.err"
        fi
        got=$(cat "$key.status")
        if (( got != status )); then
          fail "status $got, not $status, of: $(cat "$text")"
          sed 's/^/    /' "$base.err" | head -5
        fi
        ;;
      output | report)
        [[ -n $command ]] || continue
        actual="$command.out"
        [[ $what == report ]] && actual="$command.err"
        tr -d '\r' < "$actual" > "$actual.lines"
        matches "$text" "$actual.lines" 0 ||
          fail "$(cat "$command.text") gives, not what the page shows:$(echo; head -5 "$actual.lines" | sed 's/^/    /')"
        ;;
      session)
        (( wholeRange )) && continue
        ran=$((ran + 1))
        printf '%s\n' $words > "$base.in"
        # The program's bytes: the typed answers, which only the terminal
        # shows, taken out (a line that ends in one goes on with the next).
        awk '
          /^\\fB[^\\]*\\fP$/ { next }
          /\\fB[^\\]*\\fP$/ { sub(/\\fB[^\\]*\\fP$/, ""); held = held $0; next }
          { print held $0; held = "" }
        ' "$text" > "$base.expected"
        "$program" < "$base.in" 2>/dev/null | head -c 1000000 | tr -d '\r' > "$base.out"
        matches "$base.expected" "$base.out" 1 ||
          fail "the session with the answers $words does not begin as the page shows"
        ;;
    esac
  done
done
echo "$ran examples run"
(( ran > 0 )) || { echo "no example found"; exit 1; }
(( failures == 0 ))
