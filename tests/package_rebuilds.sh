#!/usr/bin/env bash
# The binary packages of two builds of the same source package, each .deb
# of the first folder against the one of the same name in the second, byte
# for byte: what Debian's reproducible builds check.
# Usage: tests/package_rebuilds.sh FIRST-FOLDER SECOND-FOLDER
set -euo pipefail
first=$1
second=$2
count=0
for package in "$first"/*.deb; do
  name=$(basename "$package")
  if cmp -s "$package" "$second/$name"; then
    echo "built again: the same bytes ($name)"
  else
    echo "built again: $name differs; the first differing bytes:"
    cmp -l "$package" "$second/$name" | head -n 5 || true
    exit 1
  fi
  count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "no package in $first"; exit 1; }
