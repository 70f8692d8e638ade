#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
# No sound card or display is needed: SDL falls back to its dummy drivers.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
ctest --test-dir "${PEBBLEWICK_BUILD_DIR:-$root/build}" -j "$(nproc)" --output-on-failure "$@"
