# Sourced by run.sh and test.sh: the job count, the warnings switch and a
# build whose own lines go to a log file under build/logs/.

# JOBS: parallel build and test jobs (default: every core).
jobs="${JOBS:-$(nproc)}"
case "$jobs" in
  '' | *[!0-9]* | 0)
    echo "JOBS must be a whole number of at least 1 (got '$jobs')" >&2
    exit 2
    ;;
esac
export JOBS="$jobs"

logs="$root/build/logs"
mkdir -p "$logs"

# say TEXT: a line of the script's own, told apart from what it runs.
say() { echo "== $*"; }

# configure DIR CMAKE-ARGS...: cmake's own lines go to the build's log.
configure() {
  local dir="$1" name
  shift
  name="$(basename "$dir")"
  if ! cmake -S "$root" -B "$dir" -G Ninja "$@" >"$logs/$name-configure.log" 2>&1; then
    tail -n 30 "$logs/$name-configure.log" >&2
    echo "configuring $dir failed; its output is in $logs/$name-configure.log" >&2
    return 1
  fi
}

# build DIR [TARGET]...: the compiler's lines go to build/logs/NAME.log; a
# terminal sees one progress line, a log one line at the start and the end.
# A failure prints the log's last lines.
build() {
  local dir="$1" name log started status
  shift
  name="$(basename "$dir")"
  log="$logs/$name.log"
  started=$SECONDS
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  [ -t 1 ] || echo "   building $name ($jobs jobs; log $log)"
  set +e
  cmake --build "$dir" -j "$jobs" "${targets[@]}" 2>&1 | tee "$log" | {
    while IFS= read -r line; do
      if [ -t 1 ] && [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
        printf '\r   building %s: %s of %s steps' "$name" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
      fi
    done
  }
  status=${PIPESTATUS[0]}
  set -e
  [ -t 1 ] && printf '\r\033[K'
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "building $name failed; its whole output is in $log" >&2
    return 1
  fi
  echo "   built $name in $((SECONDS - started)) s"
}

# The compiler's warnings fail the build when TIVOKA_WERROR is ON.
werror_flag() {
  case "${TIVOKA_WERROR:-OFF}" in
    ON | on | 1 | yes) echo "-DTIVOKA_WERROR=ON" ;;
    *) echo "-DTIVOKA_WERROR=OFF" ;;
  esac
}

# The release game's build tree: one for each setting of the warnings switch
# (run.sh leaves it off by default, test.sh turns it on), so that running one
# script after the other does not rebuild the whole tree with other flags.
release_tree() {
  if [ "$(werror_flag)" = "-DTIVOKA_WERROR=ON" ]; then
    echo "$root/build/release-werror"
  else
    echo "$root/build/release"
  fi
}
