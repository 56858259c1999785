#!/usr/bin/env bash
# Two builds of the benchmarks side by side, by turns in one run, so that
# this machine's other work weighs on both alike: the whole range against its
# floor (one lane, two lanes, through cat) and a block's facts, ROUNDS rounds
# each, the first build then the second; the terminal benchmark of the
# second build with the first build's program by turns; and the line loop's
# instructions over the last 22000001 numbers on one lane (callgrind, which
# counts instructions, not seconds, so other work does not move them).
# Usage: bench/side_by_side.sh BEFORE-BUILD AFTER-BUILD [ROUNDS]
#   (each a build folder made with -DHLADINY_BENCH=ON, such as build-bench)
set -euo pipefail
before=$1
after=$2
rounds=${3:-3}

for round in $(seq "$rounds"); do
  for build in "$before" "$after"; do
    echo "== round $round: $build"
    for setup in one two cat; do
      "$build/bench/hladiny_bench" --whole "$setup" | grep -E '^(one|two) lane|^(one|two) thread'
    done
    "$build/bench/hladiny_bench" --facts | grep -E '^from'
  done
done

echo "== terminal: $after with $before's program"
"$after/bench/hladiny_terminal_bench" "$before/hladiny"

if command -v valgrind >/dev/null; then
  for build in "$before" "$after"; do
    out=$(mktemp -d)
    printf '0\n1200000001\n' | (cd "$out" && taskset -c 0 valgrind --tool=callgrind \
      --callgrind-out-file=callgrind.out "$build/hladiny" > /dev/null 2>&1)
    echo "== callgrind, $build: instructions over the last 22000001 numbers"
    callgrind_annotate "$out/callgrind.out" 2>/dev/null |
      grep -E 'PROGRAM TOTALS|BlockLines::write|writePassEnd' | sed -E 's/ +/ /g' | head -4 || true
    rm -rf "$out"
  done
fi
