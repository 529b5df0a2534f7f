#!/usr/bin/env bash
# deps.sh against fake dpkg-query, apt-get, id and sudo that record what they
# are asked, in a temporary folder: a package counts as installed only when
# dpkg says it is wholly installed; the package lists are refreshed before
# anything is installed; without root it installs through sudo, or names the
# command to run when there is no sudo.
#
#   tests/scripts/deps-test.sh PATH-TO-deps.sh
set -euo pipefail
deps="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# The copy reads its packages.txt beside it.
mkdir -p "$scratch/scripts" "$scratch/bin"
cp "$deps" "$scratch/scripts/deps.sh"
# Only these commands are on the PATH: no real apt-get, dpkg-query or sudo.
for tool in dirname grep cat; do ln -s "$(command -v "$tool")" "$scratch/bin/$tool"; done
# dpkg-query -W -f=FORMAT PKG: the status line $scratch/status/PKG holds; a
# package with none is unknown to dpkg.
cat >"$scratch/bin/dpkg-query" <<'EOF'
#!/bin/bash
pkg="${!#}"
[ -f "$FAKE/status/$pkg" ] || { echo "dpkg-query: no packages found matching $pkg" >&2; exit 1; }
cat "$FAKE/status/$pkg"
EOF
cat >"$scratch/bin/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $*" >>"$FAKE/calls"
EOF
cat >"$scratch/bin/id" <<'EOF'
#!/bin/bash
[ "$1" = -u ] && echo "$FAKE_UID"
EOF
cat >"$scratch/fake-sudo" <<'EOF'
#!/bin/bash
echo "sudo $*" >>"$FAKE/calls"
"$@"
EOF
chmod +x "$scratch"/bin/* "$scratch/fake-sudo"

# run NAME UID SUDO STATUS...: deps.sh with packages.txt listing one package
# a STATUS ("-" for one dpkg does not know), run as UID, with or without sudo
# (yes/no). Its status, output and the fakes' calls land in $status, $out and
# $calls.
run() {
  local name="$1" uid="$2" with_sudo="$3" i=0
  shift 3
  rm -rf "$scratch/status" "$scratch/calls"
  mkdir -p "$scratch/status"
  touch "$scratch/calls"
  printf '# the build\n\n' >"$scratch/scripts/packages.txt"
  for st in "$@"; do
    i=$((i + 1))
    echo "pkg$i" >>"$scratch/scripts/packages.txt"
    [ "$st" = - ] || printf '%s' "$st" >"$scratch/status/pkg$i"
  done
  rm -f "$scratch/bin/sudo"
  [ "$with_sudo" = yes ] && ln -s "$scratch/fake-sudo" "$scratch/bin/sudo"
  set +e
  out="$(FAKE="$scratch" FAKE_UID="$uid" PATH="$scratch/bin" "$BASH" "$scratch/scripts/deps.sh" 2>&1)"
  status=$?
  set -e
  calls="$(cat "$scratch/calls")"
  current="$name"
}

check() {
  if ! eval "$1"; then
    echo "FAIL $current: $2"
    echo "  status $status; output:"
    printf '%s\n' "$out" | sed 's/^/    /'
    echo "  calls:"
    printf '%s\n' "$calls" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

# Wholly installed, held ones too: nothing to do, apt-get not asked.
run "all installed" 0 no "install ok installed" "hold ok installed"
check '[ $status -eq 0 ] && [ -z "$calls" ]' "asked apt-get although everything is installed"

# Each state dpkg has short of installed is missing, and is installed after
# the lists are refreshed.
for st in "install ok half-installed" "install ok unpacked" "install ok half-configured" \
  "install reinstreq installed" "install ok triggers-awaited" "deinstall ok config-files" "unknown ok not-installed" -; do
  run "status '$st'" 0 no "install ok installed" "$st"
  check '[ $status -eq 0 ]' "failed"
  check '[ "$calls" = "$(printf "apt-get update -q\napt-get install -y -q pkg2")" ]' \
    "did not refresh the lists and then install pkg2 alone"
done

# Without root, through sudo: the same two steps.
run "not root, with sudo" 1000 yes "install ok installed" "install ok half-installed" -
check '[ $status -eq 0 ]' "failed"
check '[ "$calls" = "$(printf "sudo apt-get update -q\napt-get update -q\nsudo apt-get install -y -q pkg2 pkg3\napt-get install -y -q pkg2 pkg3")" ]' \
  "did not refresh and install through sudo"

# Without root and without sudo: nothing is tried, and the command is named.
run "not root, no sudo" 1000 no "install ok installed" -
check '[ $status -eq 1 ] && [ -z "$calls" ]' "tried to install, or did not fail"
check 'grep -qF "apt-get update && apt-get install -y pkg2" <<<"$out"' "did not name the command to run as root"

[ "$failures" -eq 0 ]
