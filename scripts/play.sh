#!/usr/bin/env bash
# Installs what is missing, builds the game (not its tests and benchmarks), and starts it.
# Extra arguments go to the game (try --help).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" pebblewick
exec "${PEBBLEWICK_BUILD_DIR:-$root/build}/pebblewick" "$@"
