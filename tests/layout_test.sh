#!/usr/bin/env bash
# The rooms of the program as the build states them: each folder of src/
# includes only from the rooms its library links, directly or through them
# (the arrows of src/CMakeLists.txt, read from its target_link_libraries
# lines), and from another room only the headers that the room's README
# names in its line "Other rooms include ..."; the rooms that find facts,
# write lines and run the lanes, and the rules, reach nothing of the
# console, and their libraries call nothing that reads or writes (their
# undefined symbols), the lanes' engine nothing that starts a thread or
# waits; each test program includes only from the rooms it links; and the
# built program holds nothing of the reference facts, which only the tests
# and the benchmarks link.
# Usage: tests/layout_test.sh <source dir> <built program> <build dir> [nm of its build]
set -u
src=$1/src
program=$2
build=$3
nm=${4:-nm}
status=0

# room: the rooms its library links directly, from every
# target_link_libraries call of src/CMakeLists.txt (indented, over several
# lines, in an if() or not; PUBLIC, INTERFACE or PRIVATE), comments left out.
declare -A links
while read -r room linked; do
  links[$room]+=" $linked"
done < <(sed -E 's/#.*//' "$src/CMakeLists.txt" | tr '\n' ' ' |
         grep -oE 'target_link_libraries\( *hladiny_[a-z_]+ +[^)]*\)' |
         sed -E 's/^target_link_libraries\( *hladiny_([a-z_]+) +(.*)\)$/\1 \2/; s/\b(PUBLIC|INTERFACE|PRIVATE)\b//g' |
         sed -E 's/hladiny_([a-z_]+)/\1/g')

# room: every room it reaches through its links.
reach() {
  local seen=" $1 " queue=($1) room next
  while ((${#queue[@]})); do
    room=${queue[0]}
    queue=("${queue[@]:1}")
    for next in ${links[$room]:-}; do
      case $seen in *" $next "*) ;; *) seen+="$next "; queue+=("$next") ;; esac
    done
  done
  echo "$seen"
}

# room: the headers other rooms may include, from its README.
interface() {
  grep -m1 '^Other rooms include' "$src/$1/README.md" 2>/dev/null | grep -oE '`[^`]+`' | tr -d '`' | tr '\n' ' '
}

for dir in "$src"/*/; do
  room=$(basename "$dir")
  if [[ -z ${links[$room]+set} ]]; then
    echo "src/$room/: no library links of it in src/CMakeLists.txt"
    status=1
    continue
  fi
  ok=$(reach "$room")
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
    other=${included%%/*}
    [[ $other == "$room" ]] && continue
    case $ok in
      *" $other "*) ;;
      *) echo "${file#"$1"/}: includes $other/, which $room/ does not link"; status=1; continue ;;
    esac
    case " $(interface "$other") " in
      *" ${included#*/} "*) ;;
      *) echo "${file#"$1"/}: includes $included, which $other/README.md does not name for other rooms"; status=1 ;;
    esac
  done < <(grep -HE '^#include "[^/"]+/' "$dir"* 2>/dev/null)
done

# The rooms that find facts, write lines and run the lanes, and the rules
# they follow, do no I/O: none of them reaches the console, by an include
# or by a link, nor calls the system or the C and C++ libraries to read or
# write by itself. The rules are headers only: what of them is called is
# compiled into the libraries of the others.
# The C library's calls also in their fortified (__printf_chk, __read_chk),
# unlocked (fwrite_unlocked) and ISO C99 (__isoc99_scanf) forms.
no_io='^(__)?(isoc99_|isoc23_)?(write|read|pwrite|pread|writev|readv|fwrite|fread|fputs|fputc|fgets|fgetc|getc|getchar|putc|putchar|puts|printf|fprintf|vprintf|vfprintf|dprintf|vdprintf|scanf|fscanf|vscanf|vfscanf|open|open64|fopen|fopen64|send|recv|syscall|isatty|ioctl|WriteFile|ReadFile|WriteConsole[AW]?|ReadConsole[AW]?|GetStdHandle)(_chk|_unlocked|64)?(@.*)?$|^(std::cout|std::cerr|std::clog|std::cin)$|basic_ostream|basic_istream|(^| )std::__ostream_insert'
# ... and the engine neither starts a thread nor waits.
no_threads='^pthread_create|^pthread_cond_(wait|timedwait|clockwait)|std::thread::_M_start_thread|std::condition_variable::wait|std::this_thread|^(usleep|nanosleep|sleep|Sleep)$'
for room in rules block_facts block_lines candidates classify lanes; do
  case $(reach "$room") in
    *" console "*) echo "src/$room/: reaches console/ through its links"; status=1 ;;
  esac
  library=$build/src/libhladiny_$room.a
  [[ $room == rules ]] && continue
  if [[ ! -f $library ]]; then
    echo "$library: not built"
    status=1
    continue
  fi
  undefined=$("$nm" -C -u "$library" | sed -nE 's/^ +U //p' | sort -u)
  if hits=$(grep -E "$no_io" <<<"$undefined"); then
    echo "src/$room/: its library reads or writes by itself:"
    echo "$hits" | head -5
    status=1
  fi
  if [[ $room == lanes ]] && hits=$(grep -E "$no_threads" <<<"$undefined"); then
    echo "src/lanes/: the engine starts a thread or waits:"
    echo "$hits" | head -5
    status=1
  fi
done

# Each test program includes only from the rooms it links (its line
# hladiny_test(<name> <libraries>) in tests/CMakeLists.txt), through the
# test's own headers too: a room's test program that reached another room
# by a header alone would not show that the room stands alone.
tests=$1/tests
# A test file and the test headers it includes, each once.
test_files() {
  local queue=("$1") seen=" " file header
  while ((${#queue[@]})); do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    case $seen in *" $file "*) continue ;; esac
    seen+="$file "
    echo "$file"
    for header in $(sed -nE 's/^#include "([^/"]+)"$/\1/p' "$tests/$file"); do
      [[ -f $tests/$header ]] && queue+=("$header")
    done
  done
}
while read -r name libraries; do
  ok=" "
  for library in $libraries; do ok+="$(reach "$library") "; done
  ok=${ok//reference_numbers/reference}
  for file in $(test_files "$name.cpp"); do
    while IFS= read -r included; do
      room=${included%%/*}
      case $ok in
        *" $room "*) ;;
        *) echo "tests/$file: includes $included, which $name does not link"; status=1 ;;
      esac
    done < <(sed -nE 's/^#include "([a-z_]+\/[^"]+)"$/\1/p' "$tests/$file")
  done
done < <(sed -nE 's/^ *hladiny_test\(([a-z_]+) ([a-z_ ]+)\)$/\1 \2/p' "$tests/CMakeLists.txt")

# The reference facts' classes and functions, by name.
if hits=$("$nm" -C "$program" | grep -E 'BlockSieve|SievedFacts|TrialDivider|classifyByFactors|buildDivisorListFromFactors|SearchCounts'); then
  echo "the program holds the reference facts:"
  echo "$hits" | head -5
  status=1
fi
exit $status
