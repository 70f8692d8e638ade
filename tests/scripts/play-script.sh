#!/bin/sh
# Plays one of the README's scripted sessions headless from a fresh data folder and fails when
# the script stops partway (a widget it taps is no longer on screen, a screenshot is not written):
#   tests/scripts/play-script.sh PATH/TO/pebblewick tools/scripts/NAME.txt
#   tests/scripts/play-script.sh PATH/TO/pebblewick tools/scripts/return.sh
# The screenshots go to a scratch folder (the scripts write to out/ below the working folder),
# and every one the script names must exist when it ends.
set -eu
game=$(realpath "${1:?usage: play-script.sh PATH/TO/pebblewick SCRIPT}")
script=$(realpath "${2:?usage: play-script.sh PATH/TO/pebblewick SCRIPT}")
work=$(mktemp -d /tmp/pw-script-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/out"
case "$script" in
    *.sh)
        PEBBLEWICK="$game" "$script" "$work/data" "$work/out" > "$work/log" 2>&1 || {
            cat "$work/log" >&2
            exit 1
        }
        dir=$(dirname "$script")
        shots=$(awk '$1 == "screenshot" { sub(/^\$\{OUT\}\//, "", $2); print $2 }' "$dir"/return-*.txt)
        ;;
    *)
        (cd "$work" && "$game" --headless --data-dir "$work/data" --script "$script") > "$work/log" 2>&1 || {
            cat "$work/log" >&2
            exit 1
        }
        shots=$(awk '$1 == "screenshot" { sub(/^out\//, "", $2); print $2 }' "$script")
        ;;
esac
for shot in $shots; do
    [ -s "$work/out/$shot" ] || { echo "FAIL: $script wrote no $shot" >&2; exit 1; }
done
echo "$script played to its end"
