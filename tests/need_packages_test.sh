#!/usr/bin/env bash
# tools/need-packages against a made-up system: dpkg-query, apt-get, id and
# sudo are scripts of this test, on a PATH that holds them and the few
# tools the script uses, so that every way through it is taken without
# installing anything.
# Usage: tests/need_packages_test.sh <source dir>
set -u
script=$1/tools/need-packages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

bin=$work/bin
mkdir -p "$bin" "$work/lists"
for tool in awk bash cat dirname env find grep head mktemp paste rm sed tail; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
cat > "$work/list" <<'LIST'
# commands
first   alpha beta
second  beta gamma
alpha: the first letter
beta: the second letter
gamma: the third letter
LIST
# dpkg-query: what $work/installed lists is installed.
cat > "$bin/dpkg-query" <<FAKE
#!/usr/bin/env bash
grep -qx "\${@: -1}" "$work/installed" && printf installed
exit 0
FAKE
# apt-get: logs its arguments; an install fails while $work/apt-fails holds a number above 0.
cat > "$bin/apt-get" <<FAKE
#!/usr/bin/env bash
echo "apt-get \$* [\${DEBIAN_FRONTEND:-}]" >> "$work/log"
if [ "\$1" = install ] && [ "\$(cat "$work/apt-fails" 2>/dev/null || echo 0)" -gt 0 ]; then
  echo \$(( \$(cat "$work/apt-fails") - 1 )) > "$work/apt-fails"; exit 100
fi
exit 0
FAKE
cat > "$bin/id" <<FAKE
#!/usr/bin/env bash
cat "$work/uid"
FAKE
# sudo: works without a password when $work/sudo says yes.
cat > "$bin/sudo" <<FAKE
#!/usr/bin/env bash
[ "\$(cat "$work/sudo")" = yes ] || exit 1
echo "sudo \$*" >> "$work/log"
shift
[ "\$1" = true ] && exit 0
exec "\$@"
FAKE
chmod +x "$bin"/*

# run CASE INSTALLED UID SUDO FRESH-LISTS [ENV...] -- COMMANDS: runs the
# script, keeping its status, standard output, standard error and the log.
run() {
  name=$1 installed=$2 uid=$3 sudo=$4 fresh=$5
  shift 5
  envs=()
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  printf '%s\n' $installed > "$work/installed"
  echo "$uid" > "$work/uid"
  echo "$sudo" > "$work/sudo"
  rm -f "$work/log" "$work/lists"/*
  touch "$work/log"
  if [ "$fresh" = fresh ]; then touch "$work/lists/deb_Packages"; fi
  out=$(env -i PATH="$bin" HLADINY_PACKAGE_LIST="$work/list" HLADINY_APT_LISTS="$work/lists" \
        "${envs[@]}" /bin/bash "$script" "$@" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
  log=$(cat "$work/log")
}

expect() {  # expect WHAT ACTUAL EXPECTED
  if [ "$2" != "$3" ]; then
    echo "FAIL $name: $1"
    echo "  got:      $2"
    echo "  expected: $3"
    failures=$((failures + 1))
  fi
}

run "all there" "alpha beta gamma" 0 no fresh -- first second
expect status "$status" 0; expect output "$out" ""; expect apt-get "$log" ""; expect message "$err" ""

run "root installs what is missing" "alpha" 0 no fresh -- first second
expect status "$status" 0; expect output "$out" ""
expect apt-get "$log" "apt-get install -y -qq --no-install-recommends beta gamma [noninteractive]"
expect message "$err" "make first second: installing beta gamma (the second letter; the third letter)"

run "empty lists are fetched first" "beta" 0 no stale -- first
expect status "$status" 0
expect apt-get "$log" "apt-get update -qq [noninteractive]
apt-get install -y -qq --no-install-recommends alpha [noninteractive]"

echo 1 > "$work/apt-fails"
run "lists that no longer match: an update and once more" "beta" 0 no fresh -- first
expect status "$status" 0
expect apt-get "$log" "apt-get install -y -qq --no-install-recommends alpha [noninteractive]
apt-get update -qq [noninteractive]
apt-get install -y -qq --no-install-recommends alpha [noninteractive]"

echo 2 > "$work/apt-fails"
run "apt-get fails twice: the command, status 2" "beta" 0 no fresh -- first
expect status "$status" 2
expect output "$out" "make first needs alpha, which apt-get could not install: apt-get install -y --no-install-recommends alpha"
echo 0 > "$work/apt-fails"

run "not root, sudo without a password" "alpha beta" 1000 yes fresh -- second
expect status "$status" 0
expect apt-get "$log" "sudo -n true
sudo -n env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends gamma
apt-get install -y -qq --no-install-recommends gamma [noninteractive]"

run "not root and no sudo: the command, status 2" "alpha" 1000 no fresh -- second
expect status "$status" 2; expect apt-get "$log" ""
expect output "$out" "make second needs beta gamma, which only root can install: sudo apt-get install -y --no-install-recommends beta gamma"

run "HLADINY_NO_INSTALL=1: the command, status 2" "" 0 no fresh HLADINY_NO_INSTALL=1 -- first
expect status "$status" 2; expect apt-get "$log" ""
expect output "$out" "make first needs alpha beta, which HLADINY_NO_INSTALL=1 leaves to you: apt-get install -y --no-install-recommends alpha beta"

rm "$bin/dpkg-query"
run "no dpkg-query: nothing to tell, the build says" "" 0 no fresh -- first
expect status "$status" 0; expect output "$out" ""; expect apt-get "$log" ""

[ $failures -eq 0 ] && echo "all ways through tools/need-packages as expected"
exit $((failures > 0))
