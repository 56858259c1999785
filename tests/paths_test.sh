#!/usr/bin/env bash
# Every path of the project that the sources, the tests, the documents and
# the README name exists: a file of the repository, named from its top or,
# within src/, from src/ (as the includes name them). Paths outside the
# repository (/usr/..., share/man/...) and what a build makes are not the
# project's and are left alone: a path counts when it begins with one of the
# project's folders or rooms and ends in a source or document file's ending.
# Usage: tests/paths_test.sh <source dir>
set -u
cd "$1" || exit 1
rooms=$(find src -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | paste -sd'|')
folders="src|tests|docs|bench|fuzz|tools|cmake|packaging|\\.ci|$rooms"
pattern="(^|[^/A-Za-z0-9_.-])(($folders)/[A-Za-z0-9_./-]*[A-Za-z0-9_]\\.(h|cpp|md|sh|txt|in|cmake|py|1)|(README|NEWS)\\.md)\\b"
status=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  path=$(sed -E 's/^[^A-Za-z0-9_.]//' <<<"${rest#*:}")
  [[ -e $path || -e src/$path ]] && continue
  echo "$file:$line: names $path, which does not exist"
  status=1
done < <(git ls-files src tests docs README.md bench fuzz tools cmake packaging Makefile CMakeLists.txt .ci 2>/dev/null |
         xargs grep -onE "$pattern" 2>/dev/null)
exit $status
