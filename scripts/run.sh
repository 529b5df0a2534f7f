#!/usr/bin/env bash
# Builds the main program and plays a game with it.
#
#   scripts/run.sh [OPTION VALUE]...           an offline game against the bots, from the
#                                              launch to the result screen, with no input
#   scripts/run.sh --background-at trick:N     the same, sent to the background after
#                                              trick N; the next plain run.sh resumes it
#   scripts/run.sh --online [OPTION VALUE]...  the loopback game server is started on
#                                              127.0.0.1 with a table scenario; a new guest
#                                              signs in through the screens, joins "classic"
#                                              from the lobby, plays the whole game by touches
#                                              to the result and signs out
#   scripts/run.sh --online --drop-at trick:N  the same, and the server cuts the connection
#                                              after the first card of trick N, keeping the
#                                              seat: the app signs in again and rejoins it
#   scripts/run.sh --help                      this text, and the options
#
# The options go to the host (tivoka --help lists them: --seed, --snapshot-at,
# --trick-log, --limit-seconds, ...); it checks them before anything is moved
# or written, and a refused one ends the run with status 2. The writable
# folder is $TIVOKA_HOME when set, else a fresh build/home/: the previous
# run's build/home/ is kept as build/home.last/ (the one before that is
# removed), unless it holds a table sent to the background, which an offline
# run resumes there, its trick log and snapshots going on. An online run ends
# at its own time limit (--limit-seconds, default 600 s); the server stops by
# itself a minute after that, should the host not have ended it.
#
# JOBS=N builds with N jobs (default: every core) in build/release/; the
# compiler's lines go to build/logs/release.log. TIVOKA_WERROR=ON fails the
# build on a warning; that build is a tree of its own, build/release-werror/
# (the one scripts/test.sh plays its games with), so that switching between
# them rebuilds neither.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/common.sh"
build="$(release_tree)"
tivoka="${TIVOKA_HOST:-$build/host/tivoka}"

# --online and --help wherever an option's name stands; the rest goes to the
# host as it is.
online=0
help=0
args=()
for ((i = 1; i <= $#; i++)); do
  case "${!i}" in
    --online) online=1 ;;
    --help | -h) help=1 ;;
    *)
      args+=("${!i}")
      if ((i < $#)); then
        i=$((i + 1))
        args+=("${!i}")
      fi
      ;;
  esac
done
if [ "$help" = 1 ]; then
  sed -n '2,/^[^#]/{/^#/s/^# \{0,1\}//p}' "${BASH_SOURCE[0]}"
  if [ -x "$tivoka" ]; then
    echo
    echo "The host's options:"
    "$tivoka" --help | sed '1,/^$/d'
  else
    echo
    echo "The host's options are listed here once a first run.sh has built it (README.md lists them too)."
  fi
  exit 0
fi

# The folder the run writes in, and whether it holds an offline table sent
# to the background that this run resumes.
home="${TIVOKA_HOME:-$root/build/home}"
resume=0
if [ -z "${TIVOKA_HOME:-}" ] && [ "$online" = 0 ] && [ -f "$home/gamedata.json" ]; then resume=1; fi
if [ "$online" = 1 ]; then
  game="an online game against a loopback server"
elif [ "$resume" = 1 ]; then
  game="the table sent to the background in build/home/"
else
  game="an offline game"
fi
if [ -x "$build/host/tivoka" ]; then
  say "run.sh: brings the build in ${build#"$root/"} up to date ($jobs jobs), then plays $game"
else
  say "run.sh: installs what is missing, builds the game in ${build#"$root/"} ($jobs jobs; a first build takes" \
    "about 4 to 8 minutes, and the packages about 3 more on a fresh machine), then plays $game"
fi
"$root/scripts/deps.sh"
configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVOKA_TESTS=OFF "$(werror_flag)"
build "$build" tivoka

# The host checks the options and the folders the run will write in before
# anything is moved: a typo costs no earlier run. A fresh build/home/ is made
# in build/, so that is the folder checked then.
mode=(--play offline)
[ "$online" = 1 ] && mode=(--play online --server-host 127.0.0.1)
checked_home="$home"
[ -z "${TIVOKA_HOME:-}" ] && [ "$resume" = 0 ] && checked_home="$root/build"
set +e
checked="$(TIVOKA_HOME="$checked_home" "$tivoka" --check-options "${mode[@]}" "${args[@]}" 2>&1)"
status=$?
set -e
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$checked" >&2
  exit "$status"
fi

if [ -z "${TIVOKA_HOME:-}" ]; then
  if [ "$resume" = 1 ]; then
    echo "build/home/ holds a table sent to the background: this run resumes it there"
  elif [ -e "$home" ]; then
    # The last run's snapshots and logs stay to be looked at.
    rm -rf "$root/build/home.last"
    mv "$home" "$root/build/home.last"
    echo "the previous run's writable folder is now build/home.last/"
    if [ -f "$root/build/home.last/gamedata.json" ]; then
      echo "it holds a table sent to the background, which an online run does not resume; to resume it:" \
        "TIVOKA_HOME=build/home.last scripts/run.sh"
    fi
  fi
fi
if ! mkdir -p "$home" 2>/dev/null; then
  echo "run.sh: cannot make the writable folder $home" >&2
  exit 1
fi
export TIVOKA_HOME="$home"

if [ "$online" = 0 ]; then
  exec "$tivoka" --play offline "${args[@]}"
fi

# --drop-at goes to the server too: it makes the drop, the host expects it.
# So does the seed: it deals the server's game. Without one, one seed from the
# clock serves both and the host prints it. The host has checked both.
server_args=()
seed=""
for ((i = 0; i + 1 < ${#args[@]}; i += 2)); do
  case "${args[i]}" in
    --drop-at) server_args+=(--drop-at "${args[i + 1]}") ;;
    --seed) seed="${args[i + 1]}" ;;
  esac
done
if [ -z "$seed" ]; then
  seed=$(( $(date +%s) % 1000000 ))
  args+=(--seed "$seed")
fi
server_args+=(--seed "$seed")
# The host's own limit ends the run; the server outlasts it by a minute.
limit="$(sed -n 's/^ *time limit *: \([0-9]*\) s.*/\1/p' <<<"$checked")"
server_args+=(--time-limit "$((${limit:-600} + 60))")

certs="$(mktemp -d)"
trap 'rm -rf "$certs"' EXIT
coproc SERVER {
  python3 "$root/tools/gameserver/gameserver.py" --host 127.0.0.1 --cert-dir "$certs" \
    --scenario "${TIVOKA_SCENARIO:-$root/host/table-scenario.json}" --log "$home/gameserver.log" \
    "${server_args[@]}" 2>>"$home/gameserver.err"
}
server_pid=$SERVER_PID
if ! IFS= read -r -t 60 listen <&"${SERVER[0]}"; then
  set +e
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  status=$?
  set -e
  tail -n 20 "$home/gameserver.err" >&2
  echo "the loopback game server did not start (its errors above, and in $home/gameserver.err)" >&2
  # Its own refusal of a value keeps its status (2); anything else is 1.
  [ "$status" -eq 2 ] || status=1
  exit "$status"
fi
# Its one start-up line: the ports it bound and its test CA.
eval "$(python3 -c '
import json, shlex, sys
d = json.loads(sys.argv[1])
print("host=%s tls_port=%d plain_port=%d ca=%s" % (shlex.quote(d["host"]), d["tls_port"],
      d["plain_port"], shlex.quote(d["ca"])))' "$listen")"
echo "loopback game server: $host, TLS port $tls_port, plain port $plain_port (log $home/gameserver.log)"

set +e
"$tivoka" --play online --server-host "$host" --tls-port "$tls_port" \
  --plain-port "$plain_port" --trusted-root "$ca" "${args[@]}"
status=$?
set -e
# Closing its stdin stops the server.
eval "exec ${SERVER[1]}>&-"
wait "$server_pid" 2>/dev/null || true
exit "$status"
