#!/usr/bin/env bash
# Shared by play.sh and test.sh: installs the missing Debian packages listed in
# debian-packages.txt, then configures and builds into build/: the targets named as
# arguments (play.sh: just the game), or everything (tests and benchmarks) without any.
# Warnings are errors in this build.
# Idempotent: with everything installed and nothing changed it only asks the build
# tool, which finds nothing to do.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${PEBBLEWICK_BUILD_DIR:-$root/build}"

mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$root/scripts/debian-packages.txt")
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_type="${PEBBLEWICK_BUILD_TYPE:-RelWithDebInfo}"
configure=(-DCMAKE_BUILD_TYPE="$build_type" -DPEBBLEWICK_WERROR=ON)
if [ "${PEBBLEWICK_DEBUG_INFO:-1}" = 0 ] && [ "$build_type" = RelWithDebInfo ]; then
  # The same optimised code without debug information: a third less compile time (CI sets it; its
  # crash reports come from the sanitizer build, which keeps line tables).
  configure+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
fi
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja "${configure[@]}"
elif ! grep -q '^PEBBLEWICK_WERROR:BOOL=ON$' "$build_dir/CMakeCache.txt" 2>/dev/null; then
  # A build folder configured before the option existed, or by hand without it.
  cmake "$build_dir" -DPEBBLEWICK_WERROR=ON
fi
if (($#)); then
  cmake --build "$build_dir" -j "$(nproc)" --target "$@"
else
  cmake --build "$build_dir" -j "$(nproc)"
fi
