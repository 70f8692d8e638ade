#!/usr/bin/env bash
# The game in a web browser: builds the web libraries when they are not cached
# (scripts/web-deps.sh), builds the WebAssembly game into build-web/ and serves it on
# loopback. Open the address it prints in a browser; Ctrl+C stops the server.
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
    --port) port="$2"; shift ;;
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

# What a browser downloads, compressed as a web server would send it.
total=0
for f in pebblewick.js pebblewick.wasm pebblewick.data index.html pebblewick-page.js; do
  size=$(gzip -9 -c "$build/$f" | wc -c)
  total=$((total + size))
done
echo "Download (gzip -9): $((total / 1024)) KiB in $build"

if ((serve)); then
  echo "Serving the game on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build"
fi
