#!/usr/bin/env bash
# The whole range from 1 in run mode 0, written by the real program through
# a pipe and hashed with `xxhsum -H3`: once on one lane (the program
# confined to one processor) and once on as many as it may use, each
# against the hash that tests/whole_range_test.cpp pins. For a build that
# runs under an emulator, name the emulator's command before the program.
# Usage: tests/whole_range_hash.sh [EMULATOR] PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pinned=$(sed -n 's/.*EXPECT_STREQ(hash, "\([0-9a-f]\{16\}\)").*/\1/p' "$here/whole_range_test.cpp")
[ ${#pinned} -eq 16 ] || { echo "no pinned hash in whole_range_test.cpp"; exit 1; }
command -v xxhsum >/dev/null || { echo "the hash needs xxhsum (Debian: xxhash)"; exit 1; }
first=$(cut -d, -f1 <<<"$(taskset -pc $$ | sed 's/.*: //')" | cut -d- -f1)

status=0
for lanes in one all; do
  name=$([ $lanes = one ] && echo "one lane" || echo "every lane it may use")
  start=$(date +%s)
  confine=()
  [ $lanes = all ] || confine=(taskset -c "$first")
  if ! hash=$(printf '0\n1\n' | "${confine[@]}" "$@" | xxhsum -H3 | sed 's/.* = //'); then
    echo "whole range on $name: the program or the hash failed"
    status=1
    continue
  fi
  seconds=$(( $(date +%s) - start ))
  if [ "$hash" = "$pinned" ]; then
    echo "whole range on $name: $hash, as pinned ($seconds s)"
  else
    echo "whole range on $name: $hash, not the pinned $pinned ($seconds s)"
    status=1
  fi
done
exit $status
