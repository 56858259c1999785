#!/usr/bin/env bash
# The Windows build under Wine against the Linux build, side by side: a
# window of 200 million numbers (from 1022000001 to the end, run mode 0),
# three rounds, the fastest of each. The .exe writes to /dev/null, which is
# what Wine's NUL device is, and also to NUL through cmd.exe (whose own start
# adds about 0.2 s). Usage:
#   bench/windows_vs_native.sh build/hladiny build-windows/hladiny.exe
set -euo pipefail
native=$(realpath "$1")
exe=$(realpath "$2")
export WINEPREFIX="$(dirname "$exe")/wineprefix"
export WINEDEBUG=-all
answers=$(mktemp)
trap 'rm -f "$answers"' EXIT
printf '0\r\n1022000001\r\n\r\n' > "$answers"
wine cmd /c ver >/dev/null 2>&1  # Wine started once before the timing

seconds() { local begin end; begin=$(date +%s.%N); "$@"; end=$(date +%s.%N); echo "$end - $begin" | bc; }
best() { printf '%s\n' "$@" | sort -n | head -1; }

nativeTimes=() wineTimes=() cmdTimes=()
for round in 1 2 3; do
  nativeTimes+=("$(seconds sh -c "'$native' < '$answers' > /dev/null")")
  wineTimes+=("$(seconds sh -c "wine '$exe' < '$answers' > /dev/null")")
  cmdTimes+=("$(seconds sh -c "wine cmd /c \"$(winepath -w "$exe") < $(winepath -w "$answers") > NUL\"")")
done
n=$(best "${nativeTimes[@]}")
w=$(best "${wineTimes[@]}")
c=$(best "${cmdTimes[@]}")
printf '200 million numbers, run mode 0\n'
printf 'Linux build to /dev/null:                  %.2f s\n' "$n"
printf 'Windows build under Wine, to /dev/null:    %.2f s   (Wine / Linux %.2f)\n' "$w" "$(echo "$w / $n" | bc -l)"
printf 'the same through cmd.exe, to NUL:          %.2f s   (Wine / Linux %.2f)\n' "$c" "$(echo "$c / $n" | bc -l)"
