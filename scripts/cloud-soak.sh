#!/bin/bash
# The long run of the model-based cloud test: COUNT seeded sequences (default 200) from seed
# FIRST (default 1), STEPS steps each (default 8), in JOBS parallel shards (default 4). Each
# shard plays two or three game processes against its own dev server. Prints the seed of every
# failing sequence; the details are in build/cloud-soak/shard-N.log.
#   scripts/cloud-soak.sh [COUNT] [FIRST] [JOBS] [STEPS]
set -euo pipefail
cd "$(dirname "$0")/.."
COUNT=${1:-200}
FIRST=${2:-1}
JOBS=${3:-4}
STEPS=${4:-8}
cmake --build build -j"${JOBS}" --target online_tests pebblewick playfab-devserver >/dev/null
OUT=build/cloud-soak
rm -rf "$OUT"
mkdir -p "$OUT"
per=$(( (COUNT + JOBS - 1) / JOBS ))
pids=()
for ((j = 0; j < JOBS; ++j)); do
  start=$(( FIRST + j * per ))
  n=$(( COUNT - j * per < per ? COUNT - j * per : per ))
  (( n > 0 )) || break
  PW_CLOUD_SOAK="$start $n $STEPS" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
    build/online_tests --gtest_also_run_disabled_tests --gtest_filter='CloudModelTest.DISABLED_Soak' \
    >"$OUT/shard-$j.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
ok=$(cat "$OUT"/shard-*.log | grep -c '^seed [0-9]*: ok ' || true)
failed=$(cat "$OUT"/shard-*.log | grep '^seed [0-9]*: FAILED ' | awk '{print $2}' | tr -d ':' | sort -n | tr '\n' ' ' || true)
logins=$(cat "$OUT"/shard-*.log | sed -n 's/^seed [0-9]*: [A-Z]* (e-mail logins: \([0-9]*\))$/\1/ip' | awk '{s += $1} END {print s + 0}')
echo "cloud soak: $ok of $COUNT sequences passed (seeds $FIRST..$(( FIRST + COUNT - 1 )), $STEPS steps each; $logins e-mail logins onto another device's account)"
if [[ -n "$failed" ]]; then
  echo "failed seeds: $failed(details in $OUT/shard-*.log)"
  exit 1
fi
