#!/usr/bin/env bash
# Builds every test under AddressSanitizer, LeakSanitizer and UBSan and runs
# them all, then the other builds' tests, the fuzzers and the main job. Every
# step runs even after one failed; the last line sums them all as
# "N passed, N failed, N skipped" (a test that skips itself, as one that
# cannot hold for root does, is no pass) and the exit status is non-zero on
# any failure or sanitizer report.
#
# JOBS=N builds and runs tests with N jobs (default: every core). The
# compilers' lines go to build/logs/; warnings fail the builds unless
# TIVOKA_WERROR=OFF.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export TIVOKA_WERROR="${TIVOKA_WERROR:-ON}"
source "$root/scripts/common.sh"

say "test.sh: builds five trees under build/ (tests with sanitizers, the production build, ThreadSanitizer," \
  "the fuzzers with clang, the release game) with $jobs jobs and runs their tests, the fuzzers and three games."
say "A first run takes about 20 minutes at 6 jobs on an idle machine (far longer on a busy one) and leaves about 8 GiB under build/;" \
  "later runs rebuild only what changed."
"$root/scripts/deps.sh"

passed=0
failed=0
skipped=0
failed_steps=()
# pass STEP / fail STEP [COUNT]: the sums of the last line.
pass() { passed=$((passed + ${2:-1})); }
fail() {
  failed=$((failed + ${2:-1}))
  failed_steps+=("$1")
}

# No file includes a header of a layer above its own. Every build runs the
# same check before it compiles anything; here it comes first, as a step of
# its own, before the long builds.
say "the include check (scripts/check-includes.sh)"
if "$root/scripts/check-includes.sh"; then pass "include check"; else fail "include check"; fi

# run_ctest STEP DIR CTEST-ARGS...: the tests' lines go to a log; a failure
# prints each failed test's output and the list. Adds every test to the sums,
# a skipped one (GTEST_SKIP, say a test that cannot hold for root) apart.
run_ctest() {
  local step="$1" dir="$2" log status summary total bad skips
  shift 2
  log="$logs/$(basename "$dir")-tests.log"
  echo "   $step: running (log $log)"
  set +e
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" >"$log" 2>&1
  status=$?
  set -e
  summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)"
  if [[ "$summary" =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    bad="${BASH_REMATCH[1]}"
    total="${BASH_REMATCH[2]}"
  else
    # No summary: ctest itself failed.
    bad=1
    total=1
  fi
  if [ "$status" -ne 0 ] && [ "$bad" -eq 0 ]; then bad=1; fi
  # ctest counts them among those that passed and lists them as not run.
  skips="$(sed -n '/^The following tests did not run:/,/^[^[:space:]]/p' "$log" | grep -E '\(Skipped\)$' || true)"
  local skip_count=0
  [ -n "$skips" ] && skip_count="$(wc -l <<<"$skips")"
  skipped=$((skipped + skip_count))
  pass "$step" $((total - bad - skip_count))
  echo "   $step: $((total - bad - skip_count)) passed, $bad failed, $skip_count skipped"
  [ -n "$skips" ] && sed 's/^[[:space:]]*[0-9]* - /   skipped: /' <<<"$skips"
  if [ "$bad" -gt 0 ]; then
    fail "$step" "$bad"
    # Each failed test's block as --output-on-failure wrote it, then the list.
    awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ { show = ($0 ~ /\*\*\*(Failed|Timeout|Exception)|Not Run/) }
         /^ +Start +[0-9]+:/ { show = 0 }
         /^The following tests FAILED:/ { show = 1 }
         show' "$log" | tail -n 400
    echo "   the whole output is in $log"
  fi
}

# The test build: every test under the sanitizers.
build_dir="$root/build/test"
say "tests under AddressSanitizer, LeakSanitizer and UBSan (build/test)"
if configure "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DTIVOKA_SANITIZE=ON -DTIVOKA_TESTING_BUILD=ON -DTIVOKA_BENCH=ON \
  "$(werror_flag)" && build "$build_dir"; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
  # Screen tests write their pictures here, to be looked at.
  export TIVOKA_SNAPSHOT_DIR="$build_dir/snapshots"
  run_ctest "tests" "$build_dir"
else
  fail "test build"
fi

# The build users get, without the test-only switches: only the targets that
# prove its TLS refusals, the login over TLS and the trusted-root rule.
prod="$root/build/production"
say "the TLS and login tests in the production build (build/production)"
if configure "$prod" -DCMAKE_BUILD_TYPE=Debug -DTIVOKA_SANITIZE=ON -DTIVOKA_TESTING_BUILD=OFF "$(werror_flag)" &&
  build "$prod" tls_tests xmpp_login_tests tasks_login_tests; then
  run_ctest "production tests" "$prod" -L production --no-tests=error
else
  fail "production build"
fi

# The threaded base-library tests once more under ThreadSanitizer, the
# analytics front, whose tracker is reached from the attribution thread too,
# the purchases, whose store answers from a thread of its own, the social
# fronts, whose Graph answers cross from the HTTP thread, and the session
# controller and its manager, whose XMPP thread meets the main thread at
# every login and tear-down.
tsan="$root/build/tsan"
say "the threaded tests under ThreadSanitizer (build/tsan)"
if configure "$tsan" -DCMAKE_BUILD_TYPE=Debug -DTIVOKA_TSAN=ON -DTIVOKA_TESTING_BUILD=ON "$(werror_flag)" &&
  build "$tsan" talkbase_tests analytics_tests purchases_tests social_tests xmpp_session_tests tasks_tests; then
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    run_ctest "ThreadSanitizer tests" "$tsan" -L 'talkbase|analytics|purchases|social|xmpp|tasks'
else
  fail "ThreadSanitizer build"
fi

# libFuzzer over the stanza parser and the print/parse round trip, in its own
# clang build; a fixed seed keeps the run repeatable. Any crash fails.
fuzz="$root/build/fuzz"
fuzz_corpora=()
trap 'rm -rf "${fuzz_corpora[@]}"' EXIT
# run_fuzz NAME SECONDS: the target over a copy of its corpus.
run_fuzz() {
  local name="$1" seconds="$2" corpus
  corpus="$(mktemp -d)"
  fuzz_corpora+=("$corpus")
  cp "$root"/tests/fuzz/"$name"/corpus/* "$corpus"/
  echo "   ${name}_fuzz: $seconds s (log $fuzz/${name}_fuzz.log)"
  if "$fuzz/tests/fuzz/$name/${name}_fuzz" -max_total_time="$seconds" -seed=1 \
    -print_final_stats=1 -artifact_prefix="$fuzz/" "$corpus" >"$fuzz/${name}_fuzz.log" 2>&1; then
    pass "${name}_fuzz"
    tail -n 3 "$fuzz/${name}_fuzz.log" | sed "s/^/   ${name}_fuzz: /"
  else
    fail "${name}_fuzz"
    tail -n 60 "$fuzz/${name}_fuzz.log" | sed "s/^/   ${name}_fuzz: /"
    echo "   ${name}_fuzz failed; the input is in $fuzz/" >&2
  fi
}
say "the fuzzers, built with clang (build/fuzz)"
if CC=clang CXX=clang++ configure "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVOKA_FUZZ=ON -DTIVOKA_TESTS=OFF \
  "$(werror_flag)" && build "$fuzz" xml_fuzz tasks_fuzz; then
  run_fuzz xml 60
  # The game protocol's readers over mutated pushes.
  run_fuzz tasks 30
else
  fail "fuzz build"
fi

# The main job as the README gives it, in run.sh's own release build: the
# offline game, the online game and the online game cut off mid-trick.
runs="$root/build/runs"
rm -rf "$runs"
# run_main NAME ARGS...: run.sh with build/runs/NAME as its writable folder.
run_main() {
  local name="$1"
  shift
  mkdir -p "$runs/$name"
  if TIVOKA_HOME="$runs/$name" "$root/scripts/run.sh" "$@" >"$runs/$name.log" 2>&1; then
    pass "run.sh $*"
    echo "   run.sh $*:"
    grep -E '^  (cards|exit|signed out) +:' "$runs/$name.log" | sed 's/^/   /'
  else
    fail "run.sh $*"
    tail -n 40 "$runs/$name.log"
    echo "   run.sh $* failed; its output is in $runs/$name.log" >&2
  fi
}
# run.sh builds the same tree with the same flags: it finds it up to date.
release="$(release_tree)"
say "the main job: three games with run.sh (${release#"$root/"})"
if configure "$release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVOKA_TESTS=OFF "$(werror_flag)" &&
  build "$release" tivoka; then
  run_main offline --seed 7
  run_main online --online --seed 7
  run_main drop --online --seed 7 --drop-at trick:2
else
  fail "release build"
fi

if [ ${#failed_steps[@]} -gt 0 ]; then
  echo "failed steps: $(printf '%s; ' "${failed_steps[@]}" | sed 's/; $//')"
fi
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
