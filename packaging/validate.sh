#!/bin/sh
# Validates the menu entry and the AppStream data with the desktop's own checkers.
# Exit 77 (skipped) when neither checker is installed.
set -u
desktop="$1"
metainfo="$2"
ran=0
status=0
if command -v desktop-file-validate >/dev/null 2>&1; then
    ran=1
    desktop-file-validate "$desktop" || status=1
fi
if command -v appstreamcli >/dev/null 2>&1; then
    ran=1
    # --no-net: the addresses are the game's own and need not be reachable from the build machine.
    appstreamcli validate --no-net --explain "$metainfo" || status=1
fi
[ "$ran" -eq 1 ] || exit 77
exit "$status"
