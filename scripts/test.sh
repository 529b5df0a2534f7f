#!/usr/bin/env bash
# Builds every test under AddressSanitizer, LeakSanitizer and UBSan and runs
# them all. Exits non-zero on any failure or sanitizer report.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/check-includes.sh"
"$root/scripts/deps.sh"
jobs="$(nproc)"

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTIVOKA_SANITIZE=ON -DTIVOKA_TESTING_BUILD=ON -DTIVOKA_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
# Screen tests write their pictures here, to be looked at.
export TIVOKA_SNAPSHOT_DIR="$build/snapshots"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The build users get, without the test-only switches: only the targets that
# prove its TLS refusals, the login over TLS and the trusted-root rule.
prod="$root/build/production"
cmake -S "$root" -B "$prod" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTIVOKA_SANITIZE=ON -DTIVOKA_TESTING_BUILD=OFF >/dev/null
cmake --build "$prod" -j "$jobs" --target tls_tests xmpp_login_tests tasks_login_tests
ctest --test-dir "$prod" --output-on-failure -j "$jobs" -L production --no-tests=error

# The threaded base-library tests once more under ThreadSanitizer, the
# analytics front, whose tracker is reached from the attribution thread too,
# the purchases, whose store answers from a thread of its own, the social
# fronts, whose Graph answers cross from the HTTP thread, and the session
# controller and its manager, whose XMPP thread meets the main thread at
# every login and tear-down.
tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTIVOKA_TSAN=ON -DTIVOKA_TESTING_BUILD=ON >/dev/null
cmake --build "$tsan" -j "$jobs" --target talkbase_tests analytics_tests purchases_tests social_tests \
  xmpp_session_tests tasks_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
  ctest --test-dir "$tsan" --output-on-failure -j "$jobs" -L 'talkbase|analytics|purchases|social|xmpp|tasks'

# libFuzzer over the stanza parser and the print/parse round trip, in its own
# clang build; a fixed seed keeps the run repeatable. Any crash fails.
fuzz="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTIVOKA_FUZZ=ON -DTIVOKA_TESTS=OFF >/dev/null
cmake --build "$fuzz" -j "$jobs" --target xml_fuzz tasks_fuzz

# run_fuzz NAME SECONDS: the target over a copy of its corpus; any crash fails.
fuzz_corpora=()
trap 'rm -rf "${fuzz_corpora[@]}"' EXIT
run_fuzz() {
  local name="$1" seconds="$2" corpus
  corpus="$(mktemp -d)"
  fuzz_corpora+=("$corpus")
  cp "$root"/tests/fuzz/"$name"/corpus/* "$corpus"/
  if ! "$fuzz/tests/fuzz/$name/${name}_fuzz" -max_total_time="$seconds" -seed=1 \
      -print_final_stats=1 -artifact_prefix="$fuzz/" "$corpus" >"$fuzz/${name}_fuzz.log" 2>&1; then
    tail -n 60 "$fuzz/${name}_fuzz.log"
    echo "${name}_fuzz failed; the input is in $fuzz/" >&2
    exit 1
  fi
  tail -n 3 "$fuzz/${name}_fuzz.log"
}
run_fuzz xml 60
# The game protocol's readers over mutated pushes.
run_fuzz tasks 30

# The main job as the README gives it, in run.sh's own release build: the
# offline game, the online game and the online game cut off mid-trick.
runs="$root/build/runs"
rm -rf "$runs"
# run_main NAME ARGS...: run.sh with build/runs/NAME as its writable folder.
run_main() {
  local name="$1"
  shift
  mkdir -p "$runs/$name"
  if ! TIVOKA_HOME="$runs/$name" "$root/scripts/run.sh" "$@" >"$runs/$name.log" 2>&1; then
    tail -n 40 "$runs/$name.log"
    echo "run.sh $* failed; its output is in $runs/$name.log" >&2
    exit 1
  fi
  echo "run.sh $*:"
  grep -E '^  (cards|exit|signed out) +:' "$runs/$name.log"
}
run_main offline --seed 7
run_main online --online --seed 7
run_main drop --online --seed 7 --drop-at trick:2
