#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang++ (Debian's clang and libclang-rt-dev)
# into build-fuzz/ and runs each for SECONDS (default 60) on a copy of its seed corpus.
#   ./scripts/fuzz.sh [SECONDS]        all targets, one after the other
#   FUZZ_JOBS=4 ./scripts/fuzz.sh 600  up to four targets at once
#   FUZZ_TARGETS="fuzz_save_json" ./scripts/fuzz.sh 30
#   ./scripts/fuzz.sh --build-only    builds the targets and stops (CI builds them early)
# A crash stops that target, leaves the input as build-fuzz/crash-<target>-* and makes the
# script exit non-zero. New inputs found go to build-fuzz/corpus/<target>, never to the seeds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_only=0
if [ "${1:-}" = --build-only ]; then
  build_only=1
  shift
fi
seconds="${1:-60}"
build_dir="${PEBBLEWICK_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${FUZZ_JOBS:-1}"

# Installs what is missing (clang and its fuzzer runtime are in the list) and keeps build/ current.
"$root/scripts/setup.sh"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPEBBLEWICK_FUZZ=ON >/dev/null
fi
cmake --build "$build_dir" --target pebblewick_fuzzers -j "$(nproc)"
if ((build_only)); then exit 0; fi

targets="${FUZZ_TARGETS:-$(cd "$root/tests/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')}"
run_one() {
  local target="$1" name="${1#fuzz_}"
  local corpus="$build_dir/corpus/$target"
  mkdir -p "$corpus"
  cp -n "$root/tests/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null || true
  local log="$build_dir/$target.log"
  if "$build_dir/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build_dir/crash-$target-" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    echo "$target: ok, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs in ${seconds}s"
  else
    echo "$target: FAILED (see $log)"
    tail -n 30 "$log"
    return 1
  fi
}

status=0
pids=()
for target in $targets; do
  run_one "$target" &
  pids+=($!)
  if ((${#pids[@]} >= jobs)); then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit "$status"
