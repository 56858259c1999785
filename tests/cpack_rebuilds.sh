#!/usr/bin/env bash
# The Windows zip (CPack) built again from the same sources, in another
# folder and at a later time, against the first, byte for byte: what
# Debian's reproducible builds check. The times inside the package come from SOURCE_DATE_EPOCH
# (the Makefile sets it to the last commit's time).
# Usage: tests/cpack_rebuilds.sh PACKAGE FOLDER GENERATOR [CMAKE ARGUMENT...]
set -euo pipefail
first=$1
folder=$2
generator=$3
shift 3
[ -n "${SOURCE_DATE_EPOCH:-}" ] || { echo "SOURCE_DATE_EPOCH is not set"; exit 1; }
sleep 1  # a later time, to the second
rm -rf "$folder"
cmake -S . -B "$folder" "$@" >/dev/null
cmake --build "$folder" -j "$(nproc)" >/dev/null
(cd "$folder" && cpack -G "$generator" >/dev/null)
second="$folder/$(basename "$first")"
if cmp -s "$first" "$second"; then
  echo "built again in $folder: the same bytes ($(basename "$first"))"
  rm -rf "$folder"
else
  echo "built again in $folder: $(basename "$first") differs; the first differing bytes:"
  cmp -l "$first" "$second" | head -n 5 || true
  exit 1
fi
