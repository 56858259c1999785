#!/usr/bin/env bash
# Run mode 2 to level 2000 from start value 1 in tmux, against cat of the
# same bytes in tmux: how long until the level line is on tmux's screen.
# Needs tmux; run by hand (make bench does not), figures for
# docs/PERFORMANCE.md. Usage: bench/tmux_run_mode_2.sh path/to/hladiny
set -euo pipefail
binary=$(realpath "${1:-build/hladiny}")
level="2000. hladina nalezena!"
bytes=$(mktemp)
trap 'rm -f "$bytes"; tmux kill-session -t hladiny-bench 2>/dev/null || true' EXIT

# The same bytes as the terminal gets, up to and including the level line.
printf '2\n2000\n1\n' | "$binary" 2>/dev/null | sed "/$level/q" > "$bytes" || true

# Seconds until `text` is on the screen of tmux session hladiny-bench.
wait_for() {
  local text=$1 begin=$2
  until tmux capture-pane -p -t hladiny-bench | grep -q "$text"; do sleep 0.02; done
  echo "$(date +%s.%N) - $begin" | bc
}

tmux new-session -d -s hladiny-bench -x 120 -y 40 "$binary; sleep 1"
sleep 0.5
tmux send-keys -t hladiny-bench 2 Enter 2000 Enter
sleep 0.3
begin=$(date +%s.%N)
tmux send-keys -t hladiny-bench 1 Enter
program=$(wait_for "$level" "$begin")
tmux kill-session -t hladiny-bench

tmux new-session -d -s hladiny-bench -x 120 -y 40 "sleep 0.5; cat '$bytes'; sleep 5"
begin=$(date +%s.%N)
sleep 0.5
cat=$(wait_for "$level" "$begin")
cat=$(echo "$cat - 0.5" | bc)
printf 'tmux, run mode 2 to level 2000 from 1 (%s bytes)\n' "$(wc -c < "$bytes")"
printf 'program: %.2f s   cat of the same bytes: %.2f s\n' "$program" "$cat"
