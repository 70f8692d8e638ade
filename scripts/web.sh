#!/usr/bin/env bash
# The game in a web browser: builds the web libraries when they are not cached
# (scripts/web-deps.sh), builds the WebAssembly game into build-web/game, puts the files a
# web server publishes into build-web/dist (web/make-dist.py) and serves that folder alone on
# loopback (web/serve.py). Open the address it prints in a browser; Ctrl+C stops the server.
# The icons are the desktop build's (tools/icon): the desktop build folder (build/, or
# PEBBLEWICK_BUILD_DIR) gets its icon target built first.
#
#   scripts/web.sh [--build-only] [--offline] [--port N]
# --offline builds on the cached web libraries without asking apt for newer sources.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${PEBBLEWICK_WEB_DIR:-$root/build-web}"
build="$out/game"
port=8017
serve=1
offline=0
while (($#)); do
  case "$1" in
    --build-only) serve=0 ;;
    --offline) offline=1 ;;
    --port)
      [[ "${2:-}" =~ ^[0-9]+$ ]] || { echo "scripts/web.sh: --port needs a number" >&2; exit 2; }
      port="$2"; shift ;;
    *) echo "usage: scripts/web.sh [--build-only] [--offline] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

if ((offline)); then
  "$root/scripts/web-deps.sh" --check || { echo "no cached web libraries: run scripts/web-deps.sh" >&2; exit 1; }
else
  "$root/scripts/web-deps.sh"
fi
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export EM_FROZEN_CACHE=1
if [ ! -f "$build/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEBBLEWICK_WEB=ON \
    -DPEBBLEWICK_WERROR=ON -DPEBBLEWICK_WEB_DEPS="$out/deps" \
    -DPEBBLEWICK_FONT_PATH=/fonts/DejaVuSans.ttf -DPEBBLEWICK_FONT_BOLD_PATH=/fonts/DejaVuSans-Bold.ttf
fi
jobs="${PEBBLEWICK_WEB_JOBS:-$(nproc)}"
((jobs > 8)) && jobs=8
cmake --build "$build" -j "$jobs"

desktop="${PEBBLEWICK_BUILD_DIR:-$root/build}"
icons="$desktop/icons/hicolor"
if [ -f "$desktop/build.ninja" ] || [ -f "$desktop/Makefile" ]; then
  cmake --build "$desktop" -j "$jobs" --target pebblewick_icons
elif [ ! -d "$icons" ]; then
  "$root/scripts/setup.sh" pebblewick_icons
fi
python3 "$root/web/make-dist.py" "$build" "$icons" games.pebblewick.Pebblewick "$out/dist"

if ((serve)); then
  exec python3 "$root/web/serve.py" "$out/dist" --port "$port"
fi
