#!/bin/sh
# A player leaves and comes back an hour later, played headless in two runs of the game on one
# data folder; the second run's game clock is an hour ahead. Screenshots go to OUT_DIR.
#   tools/scripts/return.sh [DATA_DIR] [OUT_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
game=${PEBBLEWICK:-$root/build/pebblewick}
data=${1:-$(mktemp -d)}
out=${2:-$data/screenshots}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for half in leave come-back; do
    sed "s|\${OUT}|$out|g" "$here/return-$half.txt" > "$tmp/$half.txt"
done
"$game" --headless --seed 11 --data-dir "$data" --script "$tmp/leave.txt"
"$game" --headless --seed 12 --data-dir "$data" --script "$tmp/come-back.txt" --clock-offset 3600
echo "screenshots in $out"
