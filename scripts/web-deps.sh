#!/usr/bin/env bash
# Builds every library the browser build links from its Debian 12 source package with
# Debian's emscripten (emcmake / emconfigure). Emscripten's own ports, which download, are
# never used. Each library is installed into its own prefix,
#   build-web/deps/<source package>-<Debian version>/
# with a ".done" stamp; a prefix whose stamp exists is reused, so a new Debian version
# rebuilds just that library. At the end build-web/deps/prefixes.cmake lists the prefixes
# for the game's web configure (scripts/web.sh).
#
#   scripts/web-deps.sh            build what is missing
#   scripts/web-deps.sh --check    exit 0 when every library is cached, 1 otherwise
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${PEBBLEWICK_WEB_DIR:-$root/build-web}"
deps="$out/deps"
jobs="${PEBBLEWICK_WEB_JOBS:-$(nproc)}"
((jobs > 8)) && jobs=8

# Build order: each library's dependencies come first.
packages=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf libsdl2-mixer box2d openssl)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

install_packages() {
  mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$root/scripts/web-packages.txt")
  local missing=()
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  if ((${#missing[@]})); then
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Source packages come from the same Debian suites as the binary ones: a deb-src entry
# beside the system's deb entries.
src_list=/etc/apt/sources.list.d/pebblewick-deb-src.sources
ensure_deb_src() {
  if [ ! -f "$src_list" ]; then
    echo "Adding Debian source package entries: $src_list"
    "${sudo_cmd[@]}" tee "$src_list" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    "${sudo_cmd[@]}" apt-get update -qq
  fi
}

# The versions apt offers of a source package, newest first.
src_versions() {
  apt-cache showsrc "$1" 2>/dev/null | awk -v p="$1" '$1=="Package:"{ok=($2==p)} ok&&$1=="Version:"{print $2}' |
    sort -u -V -r
}

prefix_of() {  # package -> prefix folder (the version's epoch colon becomes "_")
  local v="${versions[$1]}"
  echo "$deps/$1-${v//:/_}"
}

# Emscripten's JavaScript tools need acorn from Debian's node module folder, whichever node
# runs them.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export EM_FROZEN_CACHE=1
web_cflags="-O2"

cmake_lib() {  # name prefix srcdir [cmake args...]
  local name="$1" prefix="$2" src="$3"
  shift 3
  local bdir="$deps/work/$name-build"
  rm -rf "$bdir"
  emcmake cmake -S "$src" -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$web_cflags" -DCMAKE_CXX_FLAGS="$web_cflags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_FIND_ROOT_PATH="$all_prefixes" -DCMAKE_PREFIX_PATH="$all_prefixes" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
  cmake --build "$bdir" -j "$jobs"
  cmake --install "$bdir"
}

build_one() {  # package srcdir prefix
  local pkg="$1" src="$2" prefix="$3"
  local z png ft sdl
  z="$(prefix_of zlib)"
  png="$(prefix_of libpng1.6)"
  ft="$(prefix_of freetype)"
  sdl="$(prefix_of libsdl2)"
  case "$pkg" in
    zlib)
      (cd "$src" && CFLAGS="$web_cflags" emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j "$jobs" libz.a && emmake make install-libz-static install-headers 2>/dev/null ||
        { mkdir -p "$prefix/lib" "$prefix/include" && cp libz.a "$prefix/lib/" && cp zlib.h zconf.h "$prefix/include/"; })
      ;;
    libpng1.6)
      cmake_lib "$pkg" "$prefix" "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_INCLUDE_DIR="$z/include" -DZLIB_LIBRARY="$z/lib/libz.a"
      ;;
    freetype)
      # TrueType outlines only (the game ships DejaVu .ttf files); the zlib above, as FreeType
      # would otherwise compile in its own copy and clash with it at link time.
      cmake_lib "$pkg" "$prefix" "$src" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$z/include" -DZLIB_LIBRARY="$z/lib/libz.a"
      ;;
    libsdl2)
      cmake_lib "$pkg" "$prefix" "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
        -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
      ;;
    libsdl2-ttf)
      cmake_lib "$pkg" "$prefix" "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
        -DSDL2TTF_INSTALL=ON -DSDL2_DIR="$sdl/lib/cmake/SDL2" -DFREETYPE_INCLUDE_DIRS="$ft/include/freetype2" \
        -DFREETYPE_LIBRARY="$ft/lib/libfreetype.a" -DFreetype_DIR="$ft/lib/cmake/freetype"
      ;;
    libsdl2-mixer)
      # The game mixes raw sample buffers it synthesises: no decoders are linked.
      cmake_lib "$pkg" "$prefix" "$src" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_INSTALL=ON -DSDL2_DIR="$sdl/lib/cmake/SDL2"
      ;;
    box2d)
      cmake_lib "$pkg" "$prefix" "$src" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
      ;;
    openssl)
      # libcrypto alone, plain C (no assembler, threads, sockets or engines); the game uses
      # AES-GCM, SHA-256, PBKDF2 and the random generator, which reads the browser's
      # crypto.getRandomValues through /dev/urandom.
      (cd "$src" && ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine \
        no-sock no-ui-console no-tests no-afalgeng no-async no-secure-memory --prefix="$prefix" \
        --libdir=lib CC=emcc AR=emar RANLIB=emranlib CFLAGS="$web_cflags" &&
        make -j "$jobs" build_generated libcrypto.a &&
        mkdir -p "$prefix/lib" "$prefix/include" && cp libcrypto.a "$prefix/lib/" && cp -r include/openssl "$prefix/include/")
      ;;
    *) echo "no recipe for $pkg" >&2; return 1 ;;
  esac
}

declare -A versions
check_only=0
[ "${1:-}" = "--check" ] && check_only=1

if ((check_only)); then
  # Offline answer from the cache alone: the test's skip decision must not touch the network.
  [ -f "$deps/prefixes.cmake" ] || exit 1
  while read -r p; do [ -f "$p/.done" ] || exit 1; done < <(sed -n 's/^  "\(.*\)"$/\1/p' "$deps/prefixes.cmake")
  exit 0
fi

install_packages
ensure_deb_src
mkdir -p "$deps/work"
# Picks each package's version: the newest one already built, or else the newest whose
# source downloads (a suite's index can name a version its pool does not serve yet). A newer
# version than the cached one is tried first, so an update rebuilds that library.
declare -A fetched
for pkg in "${packages[@]}"; do
  mapfile -t offered < <(src_versions "$pkg")
  ((${#offered[@]})) || { echo "no Debian source package $pkg (is the deb-src entry in $src_list?)" >&2; exit 1; }
  for v in "${offered[@]}"; do
    versions[$pkg]="$v"
    [ -f "$(prefix_of "$pkg")/.done" ] && break
    rm -rf "$deps/work/$pkg"
    mkdir -p "$deps/work/$pkg"
    chmod 777 "$deps/work/$pkg"  # apt's download user writes there
    if (cd "$deps/work/$pkg" && apt-get source -qq "$pkg=$v" >/dev/null 2>"$deps/work/$pkg.fetch"); then
      fetched[$pkg]=1
      break
    fi
    echo "   $pkg $v: source not downloadable, trying an older version" >&2
    versions[$pkg]=""
  done
  [ -n "${versions[$pkg]}" ] || { echo "no version of $pkg could be fetched:" >&2; cat "$deps/work/$pkg.fetch" >&2; exit 1; }
done

all_prefixes=""
for pkg in "${packages[@]}"; do all_prefixes+="${all_prefixes:+;}$(prefix_of "$pkg")"; done

start_all=$SECONDS
for pkg in "${packages[@]}"; do
  prefix="$(prefix_of "$pkg")"
  if [ -z "${fetched[$pkg]:-}" ]; then
    echo "== $pkg ${versions[$pkg]}: cached"
    continue
  fi
  echo "== $pkg ${versions[$pkg]}: building"
  start=$SECONDS
  rm -rf "$prefix"
  src="$(find "$deps/work/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)"
  build_one "$pkg" "$src" "$prefix" > "$deps/work/$pkg.log" 2>&1 || {
    echo "$pkg failed; the log is $deps/work/$pkg.log:" >&2
    tail -n 30 "$deps/work/$pkg.log" >&2
    exit 1
  }
  echo "${versions[$pkg]}" > "$prefix/.done"
  echo "   $pkg built in $((SECONDS - start)) s"
  rm -rf "$deps/work/$pkg" "$deps/work/$pkg-build"
done
echo "Web libraries ready in $((SECONDS - start_all)) s"

{
  echo "# Written by scripts/web-deps.sh: the web libraries' install prefixes."
  echo "set(PEBBLEWICK_WEB_PREFIXES"
  for pkg in "${packages[@]}"; do echo "  \"$(prefix_of "$pkg")\""; done
  echo ")"
} > "$deps/prefixes.cmake"
