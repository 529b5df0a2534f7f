#!/usr/bin/env bash
# Installs the Debian packages in scripts/packages.txt that are missing.
# Fast when everything is there; when something is missing it refreshes the
# package lists first (apt-get update), since those a machine came with may be
# old or absent.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  # "WANT ERROR STATE": only a package wholly installed with no error flag is
  # there (a half-installed or unpacked one is not; a held one is).
  state="$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)"
  read -r _ flag status <<<"$state" || true
  if [[ "${flag:-}" != ok || "${status:-}" != installed ]]; then
    missing+=("$pkg")
  fi
done < "$here/packages.txt"
[[ ${#missing[@]} -eq 0 ]] && exit 0
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  # Installing needs root: through sudo, or by hand.
  if ! command -v sudo >/dev/null 2>&1; then
    echo "these Debian packages are missing: ${missing[*]}" >&2
    echo "installing them needs root and there is no sudo here; as root, run:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    echo "or, as root, $here/deps.sh; then run this again" >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "installing (needs root${sudo:+, through sudo}): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
