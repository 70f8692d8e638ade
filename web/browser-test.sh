#!/usr/bin/env bash
# CTest's browser test: builds the web game from the cached web libraries and plays it in
# headless Chromium (web/browser-test.mjs), beside the desktop game and the dev server given
# as the arguments.
#
#   web/browser-test.sh PATH/TO/pebblewick PATH/TO/playfab-devserver
#
# Exit 0 passed, 1 failed, 77 skipped: the web libraries are not cached (scripts/web-deps.sh
# builds them, a few minutes), or emscripten, Chromium, node or playwright-core is missing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:?usage: browser-test.sh PATH/TO/pebblewick PATH/TO/playfab-devserver}"
devserver="${2:?usage: browser-test.sh PATH/TO/pebblewick PATH/TO/playfab-devserver}"
out="${PEBBLEWICK_WEB_DIR:-$root/build-web}"
skip() { echo "SKIP: $*"; exit 77; }

"$root/scripts/web-deps.sh" --check || skip "no cached web libraries in $out/deps (run scripts/web-deps.sh)"
command -v emcc >/dev/null || skip "emscripten is not installed (scripts/web-packages.txt)"
[ -x /usr/bin/chromium ] || skip "chromium is not installed (scripts/web-packages.txt)"
command -v node >/dev/null || skip "node is not installed"

node_dir="$out/node"
if [ ! -d "$node_dir/node_modules/playwright-core" ]; then
  mkdir -p "$node_dir"
  (cd "$node_dir" && npm install --no-audit --no-fund --silent playwright-core@1 >/dev/null 2>&1) ||
    skip "playwright-core could not be installed from npm"
fi

"$root/scripts/web.sh" --build-only --offline
NODE_PATH="$node_dir/node_modules" node "$root/web/browser-test.mjs" "$out/dist" "$game" "$devserver" "$out/browser-test"
