#!/usr/bin/env bash
# run.sh's writable folders, in a scratch copy of the scripts with a fake
# host that records what it is asked (and a cmake and deps.sh that do
# nothing): the options are checked before any folder moves, so a typo or
# --help costs no earlier run; a run that plays keeps the previous
# build/home/ as build/home.last/; a table sent to the background stays in
# build/home/ and the next plain run resumes it there.
#
#   tests/scripts/run-test.sh PATH-TO-scripts
set -euo pipefail
scripts="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
root="$scratch/root"
mkdir -p "$root/scripts" "$scratch/bin"
cp "$scripts/run.sh" "$scripts/common.sh" "$root/scripts/"
printf '#!/bin/bash\nexit 0\n' >"$root/scripts/deps.sh"
printf '#!/bin/bash\nexit 0\n' >"$scratch/bin/cmake"
# The host: --check-options refuses --bogus with status 2 and prints its
# limit; a game writes its mark in its folder, leaves a save when sent to the
# background and removes it when it resumes one.
cat >"$scratch/host" <<'EOF'
#!/bin/bash
echo "$TIVOKA_HOME $*" >>"$CALLS"
case " $* " in
  *" --help "*) printf 'usage: tivoka [OPTION VALUE]...\nintro\n\n  --seed N    the seed\n'; exit 0 ;;
  *" --bogus "*) echo "tivoka: unknown option: --bogus" >&2; exit 2 ;;
  *" --check-options "*) echo "  time limit      : 77 s of wall time (--limit-seconds)"; exit 0 ;;
esac
mkdir -p "$TIVOKA_HOME"
if [ -f "$TIVOKA_HOME/gamedata.json" ]; then
  echo "resumed by $MARK" >>"$TIVOKA_HOME/trick-log.txt"
  rm "$TIVOKA_HOME/gamedata.json"
else
  echo "played by $MARK" >"$TIVOKA_HOME/trick-log.txt"
fi
case " $* " in *" --background-at "*) touch "$TIVOKA_HOME/gamedata.json" ;; esac
exit 0
EOF
chmod +x "$root/scripts/deps.sh" "$scratch/bin/cmake" "$scratch/host"

# run NAME ARGS...: run.sh as run NAME; its status, output and the host's
# calls land in $status, $out and $calls.
run() {
  current="$1"
  shift
  : >"$scratch/calls"
  set +e
  out="$(env -u TIVOKA_HOME PATH="$scratch/bin:$PATH" JOBS=1 TIVOKA_HOST="$scratch/host" CALLS="$scratch/calls" \
    MARK="$current" bash "$root/scripts/run.sh" "$@" 2>&1)"
  status=$?
  set -e
  calls="$(cat "$scratch/calls")"
}
check() {
  if ! eval "$1"; then
    echo "FAIL $current: $2"
    echo "  status $status; output:"
    printf '%s\n' "$out" | sed 's/^/    /'
    echo "  host calls:"
    printf '%s\n' "$calls" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}
log() { cat "$root/build/$1/trick-log.txt" 2>/dev/null || echo "(none)"; }

run first --seed 7
check '[ $status -eq 0 ] && [ "$(log home)" = "played by first" ] && [ ! -e "$root/build/home.last" ]' \
  "the first run did not play in build/home/"
# A fresh build/home/ is made in build/: that is the folder checked.
check 'grep -qx "$root/build --check-options --play offline --seed 7" <<<"$calls"' "checked another folder"

run second
check '[ $status -eq 0 ] && [ "$(log home)" = "played by second" ] && [ "$(log home.last)" = "played by first" ]' \
  "the previous run was not kept as build/home.last/"

# Two mistakes in a row, and a look at the help: nothing moves.
for mistake in "--bogus 1" "--seed 7 --bogus 2" "--help" "--online --help" "--seed 3 -h"; do
  # shellcheck disable=SC2086
  run "mistake: $mistake" $mistake
  check '[ "$(log home)" = "played by second" ] && [ "$(log home.last)" = "played by first" ]' "a run was lost"
  check '! grep -q " --play offline$\| --play offline [^-]" <<<"$calls" && ! grep -v -- "--check-options\|--help" <<<"$calls" | grep -q .' \
    "the host played"
done
run "bogus" --bogus 1
check '[ $status -eq 2 ] && grep -q "unknown option: --bogus" <<<"$out"' "the refusal's status or reason was lost"
run "help" --help
check '[ $status -eq 0 ] && grep -q -- "--online --drop-at trick:N" <<<"$out" && grep -q "cuts the connection" <<<"$out"' \
  "the help does not say what --online and --drop-at do"
check 'grep -q -- "--seed N    the seed" <<<"$out" && ! grep -q "^intro" <<<"$out"' "the help lacks the host's options"

# Sent to the background: the next plain run resumes in the same folder.
run background --background-at trick:5
check '[ $status -eq 0 ] && [ -f "$root/build/home/gamedata.json" ] && [ "$(log home.last)" = "played by second" ]' \
  "the run sent to the background did not keep its save in build/home/"
run "a typo before the resume" --bogus 1
check '[ -f "$root/build/home/gamedata.json" ]' "a typo moved the save away"
run resume
check '[ $status -eq 0 ] && [ "$(log home)" = "$(printf "played by background\nresumed by resume")" ]' \
  "the plain run did not resume the save in build/home/"
check '[ "$(log home.last)" = "played by second" ] && grep -q "resumes it there" <<<"$out"' \
  "the resume moved a folder, or did not say so"
check 'grep -qx "$root/build/home --check-options --play offline" <<<"$calls"' "the resume checked another folder"
run "after the resume"
check '[ "$(log home)" = "played by after the resume" ] && [ "$(printf "%s\n" "$(log home.last)" | head -n 1)" = "played by background" ]' \
  "the finished game's folder was not kept after the next run"

# With TIVOKA_HOME set, that folder is used as it is.
: >"$scratch/calls"
set +e
out="$(PATH="$scratch/bin:$PATH" JOBS=1 TIVOKA_HOST="$scratch/host" CALLS="$scratch/calls" MARK=own \
  TIVOKA_HOME="$scratch/own" bash "$root/scripts/run.sh" 2>&1)"
status=$?
set -e
calls="$(cat "$scratch/calls")"
current="TIVOKA_HOME set"
check '[ $status -eq 0 ] && [ "$(cat "$scratch/own/trick-log.txt")" = "played by own" ]' "did not play in TIVOKA_HOME"
check 'grep -qx "$scratch/own --check-options --play offline" <<<"$calls"' "checked another folder"

[ "$failures" -eq 0 ]
