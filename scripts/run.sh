#!/usr/bin/env bash
# Builds the main program and runs it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVOKA_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tivoka
export TIVOKA_HOME="${TIVOKA_HOME:-$root/build/home}"
exec "$build/platform/host/tivoka" "$@"
