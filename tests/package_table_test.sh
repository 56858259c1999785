#!/usr/bin/env bash
# The README's table of commands and their Debian packages against
# tools/packages.txt, which the Makefile installs from: the same commands,
# each with the same packages.
# Usage: tests/package_table_test.sh <source dir>
set -u
list=$1/tools/packages.txt
readme=$1/README.md
# A command for another architecture, COMMAND-ARCH in the list, is
# `make COMMAND ARCH=ARCH` in the README.
fromList=$(awk '/^#/ || NF == 0 || $1 ~ /:$/ { next } {
    c = $1; $1 = ""; sub(/^ /, "")
    if (match(c, /-(i386|armhf|arm64|s390x)$/)) c = substr(c, 1, RSTART - 1) " ARCH=" substr(c, RSTART + 1)
    print "make " c ": " $0 }' "$list" | sort)
fromReadme=$(grep -E '^\| `make [a-z-]+( ARCH=[a-z0-9]+)?` \| `[^`]*` \|' "$readme" |
  sed -E 's/^\| `(make [a-z-]+( ARCH=[a-z0-9]+)?)` \| `([^`]*)` \|.*/\1: \3/' | sort)
if [ "$fromList" != "$fromReadme" ]; then
  echo "README.md's table and tools/packages.txt disagree (< the list, > the README):"
  diff <(echo "$fromList") <(echo "$fromReadme")
  exit 1
fi
# Every package a command needs has its reason in the list.
for package in $(awk '/^#/ || NF == 0 || $1 ~ /:$/ { next } { for (i = 2; i <= NF; ++i) print $i }' "$list" | sort -u); do
  grep -q "^$package: " "$list" || { echo "tools/packages.txt does not say what $package is for"; exit 1; }
done
echo "the README's table is the list"
