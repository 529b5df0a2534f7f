#!/usr/bin/env bash
# Builds the main program and plays a game with it.
#
#   scripts/run.sh [OPTION VALUE]...           an offline game against the bots, from the
#                                              launch to the result screen, with no input
#   scripts/run.sh --online [OPTION VALUE]...  the loopback game server is started on
#                                              127.0.0.1 with a table scenario; a new guest
#                                              signs in through the screens, joins "classic"
#                                              from the lobby, plays the whole game by touches
#                                              to the result and signs out
#   scripts/run.sh --online --drop-at trick:N  the same, and the server cuts the connection
#                                              after the first card of trick N, keeping the
#                                              seat: the app signs in again and rejoins it
#
# The options go to the host (tivoka --help lists them: --seed, --snapshot-at,
# --trick-log, --limit-seconds, ...). The writable folder is $TIVOKA_HOME when
# set, else a fresh build/home/; the previous run's build/home/ is kept as
# build/home.last/ (the one before that is removed).
#
# JOBS=N builds with N jobs (default: every core) in build/release/; the
# compiler's lines go to build/logs/release.log. TIVOKA_WERROR=ON fails the
# build on a warning; that build is a tree of its own, build/release-werror/
# (the one scripts/test.sh plays its games with), so that switching between
# them rebuilds neither.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/common.sh"
online=0
if [ "${1:-}" = --online ]; then
  online=1
  shift
fi
build="$(release_tree)"
if [ -x "$build/host/tivoka" ]; then
  say "run.sh: brings the build in ${build#"$root/"} up to date ($jobs jobs), then plays $([ $online = 1 ] && echo "an online game against a loopback server" || echo "an offline game")"
else
  say "run.sh: installs what is missing, builds the game in ${build#"$root/"} ($jobs jobs; a first build takes about 4 to 8 minutes), then plays $([ $online = 1 ] && echo "an online game against a loopback server" || echo "an offline game")"
fi
"$root/scripts/deps.sh"
configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVOKA_TESTS=OFF "$(werror_flag)"
build "$build" tivoka
if [ -z "${TIVOKA_HOME:-}" ]; then
  export TIVOKA_HOME="$root/build/home"
  # The last run's snapshots and logs stay to be looked at.
  if [ -e "$TIVOKA_HOME" ]; then
    rm -rf "$root/build/home.last"
    mv "$TIVOKA_HOME" "$root/build/home.last"
    echo "the previous run's writable folder is now build/home.last/"
  fi
fi
mkdir -p "$TIVOKA_HOME"

if [ "$online" = 0 ]; then
  exec "$build/host/tivoka" --play offline "$@"
fi

# --drop-at goes to the server too: it makes the drop, the host expects it.
# So does the seed: it deals the server's game. Without one, one seed from the
# clock serves both and the host prints it.
server_args=()
args=("$@")
seed=""
for ((i = 0; i < ${#args[@]}; i++)); do
  if [ "${args[i]}" = --drop-at ] && [ $((i + 1)) -lt ${#args[@]} ]; then
    server_args+=(--drop-at "${args[i + 1]}")
  fi
  if [ "${args[i]}" = --seed ] && [ $((i + 1)) -lt ${#args[@]} ]; then
    seed="${args[i + 1]}"
  fi
done
if [ -z "$seed" ]; then
  seed=$(( $(date +%s) % 1000000 ))
  args+=(--seed "$seed")
fi
case "$seed" in
  ''|*[!0-9]*) ;;  # the host refuses it with its usage
  *) server_args+=(--seed "$seed") ;;
esac

certs="$(mktemp -d)"
trap 'rm -rf "$certs"' EXIT
coproc SERVER {
  python3 "$root/tools/gameserver/gameserver.py" --host 127.0.0.1 --cert-dir "$certs" \
    --scenario "${TIVOKA_SCENARIO:-$root/host/table-scenario.json}" --log "$TIVOKA_HOME/gameserver.log" \
    --time-limit 300 "${server_args[@]}" 2>>"$TIVOKA_HOME/gameserver.err"
}
server_pid=$SERVER_PID
if ! IFS= read -r -t 60 listen <&"${SERVER[0]}"; then
  echo "the loopback game server did not start (see $TIVOKA_HOME/gameserver.err)" >&2
  exit 1
fi
# Its one start-up line: the ports it bound and its test CA.
eval "$(python3 -c '
import json, shlex, sys
d = json.loads(sys.argv[1])
print("host=%s tls_port=%d plain_port=%d ca=%s" % (shlex.quote(d["host"]), d["tls_port"],
      d["plain_port"], shlex.quote(d["ca"])))' "$listen")"
echo "loopback game server: $host, TLS port $tls_port, plain port $plain_port (log $TIVOKA_HOME/gameserver.log)"

set +e
"${TIVOKA_HOST:-$build/host/tivoka}" --play online --server-host "$host" --tls-port "$tls_port" \
  --plain-port "$plain_port" --trusted-root "$ca" "${args[@]}"
status=$?
set -e
# Closing its stdin stops the server.
eval "exec ${SERVER[1]}>&-"
wait "$server_pid" 2>/dev/null || true
exit "$status"
