#!/usr/bin/env bash
# Plays the real game in a window on a virtual X display, the way a player would with a
# mouse: resizes the window to a wide, a tall and a large size and checks from screenshots
# that the frame is scaled and centred between bars; clicks where the picture shows the
# Grinder button and then the damage upgrade, and checks the save holds the bought level;
# moves the focus away (the game saves), plays on and is stopped by SIGTERM while unfocused,
# and checks the save holds the time played after the focus loss; starts again, checks the
# window has its last size, and leaves through Escape and the exit prompt's button.
#
#   tests/windowed/play-in-xvfb.sh PATH/TO/pebblewick
#
# Exit 0: passed; 77: skipped, no virtual display could be started; anything else: failed.
set -euo pipefail

game="${1:?usage: play-in-xvfb.sh PATH/TO/pebblewick}"
work="$(mktemp -d /tmp/pw-windowed-XXXXXX)"
data="$work/data"
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ -z "${PW_KEEP_WINDOWED:-}" ]; then rm -rf "$work"; else echo "kept $work"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

for tool in xdotool xwininfo import convert; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

# ---- the virtual display: any free display number, told by Xvfb once it accepts clients ----
if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed" >&2
    exit 77
fi
Xvfb -displayfd 3 -screen 0 1920x1920x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "SKIP: Xvfb could not start: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')" >&2
    exit 77
fi
export DISPLAY=":$(head -n 1 "$work/display")"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# ---- helpers ----
# The save as JSON text, printed by the game itself.
save_json() { "$game" --print-save --data-dir "$data" 2>/dev/null; }
played() { save_json | sed -n 's/^  "TotalTimePlayed": \([0-9.eE+-]*\),*$/\1/p'; }
# The damage level of the Graphite grinder teeth.
damage_level() {
    save_json | awk '/"GrinderData"/ { g = 1 } g && /"CurrentTeethDamageLevel"/ { gsub(/[^0-9.]/, "", $2); print $2; exit }'
}
# a >= b, as decimals
ge() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

start_game() {  # name, extra arguments...
    local name="$1"
    shift
    "$game" --data-dir "$data" "$@" >"$work/$name.log" 2>&1 &
    game_pid=$!
    pids+=("$game_pid")
    wid=""
    for _ in $(seq 200); do
        wid="$(xdotool search --pid "$game_pid" --name '^Pebblewick$' 2>/dev/null | head -n 1 || true)"
        [ -n "$wid" ] && break
        kill -0 "$game_pid" 2>/dev/null || fail "$name: the game ended before its window appeared"
        sleep 0.1
    done
    [ -n "$wid" ] || fail "$name: no game window"
    xdotool windowmove --sync "$wid" 0 0 2>/dev/null || xdotool windowmove "$wid" 0 0
    xdotool windowfocus --sync "$wid"
}

window_size() { xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

# The frame's rectangle in the window (WxH+X+Y): the screenshot less the bars around it.
frame_rect() {
    import -window "$wid" "$work/$1.png"
    convert "$work/$1.png" -fuzz 3% -trim -format '%w %h %X %Y' info: | tr -d '+'
}

# Whether frame "W H X Y" is within a pixel of the wanted one.
same_rect() {
    awk -v got="$1" -v want="$2" 'BEGIN {
        n = split(got, g, " "); split(want, w, " ")
        if (n != 4) exit 1
        for (i = 1; i <= 4; i++) if (g[i] - w[i] > 1 || w[i] - g[i] > 1) exit 1
    }'
}

# Checks the frame drawn in the window, giving a busy machine a few seconds to redraw.
check_frame() {  # screenshot name, wanted "W H X Y"
    local got=""
    for _ in $(seq 20); do
        sleep 0.25
        got="$(frame_rect "$1")"
        same_rect "$got" "$2" && break
    done
    same_rect "$got" "$2" || fail "window $(window_size): frame at $got (width height x y), wanted $2"
    echo "window $(window_size): frame $got"
    frame="$got"
}

resize_and_check() {  # WxH, wanted frame
    local size="$1"
    xdotool windowsize --sync "$wid" "${size%x*}" "${size#*x}" 2>/dev/null ||
        xdotool windowsize "$wid" "${size%x*}" "${size#*x}"
    [ "$(window_size)" = "$size" ] || fail "the window is $(window_size), not $size"
    check_frame "frame-$size" "$2"
}

# The window point where the picture shows canvas point (x, y) of the 540x960 canvas.
window_point() {
    awk -v f="$frame" -v x="$1" -v y="$2" 'BEGIN {
        split(f, r, " "); printf "%d %d", r[3] + x * r[1] / 540, r[4] + y * r[2] / 960 }'
}

click_canvas() {
    xdotool mousemove --window "$wid" $(window_point "$1" "$2") click 1
    sleep 0.3
}

# Waits until the picture at canvas point (x, y) is mostly red (a close or exit button).
wait_for_red() {
    local px=""
    for _ in $(seq 40); do
        import -window "$wid" "$work/wait.png"
        read -r x y <<<"$(window_point "$1" "$2")"
        px="$(convert "$work/wait.png" -format "%[fx:int(255*p{$x,$y}.r)] %[fx:int(255*p{$x,$y}.g)]" info:)"
        awk -v p="$px" 'BEGIN { split(p, c, " "); exit !(c[1] > 150 && c[2] < 110) }' && return 0
        sleep 0.25
    done
    fail "$3 did not appear (pixel r g: $px)"
}

# Canvas points of the widgets used, asked of the game itself (a headless run of the same
# interface), so a moved widget moves the click with it. The red check looks beside the centre,
# off the white caption.
cat >"$work/locate.txt" <<'SCRIPT'
wait 0.5
tap FinishConsentButton
wait 0.5
tap TutorialNoButton
wait 0.5
locate GrinderButton
tap GrinderButton
wait 1
locate BuyDamageButton
locate CloseGrinderPanelButton
tap CloseGrinderPanelButton
wait 1
key escape
wait 1
locate ConfirmExitButton
quit
SCRIPT
"$game" --headless --data-dir "$work/locate-data" --script "$work/locate.txt" >"$work/locate.log" 2>&1 ||
    fail "the headless run could not find the widgets: $(cat "$work/locate.log")"
where() { awk -v n="$1" '$1 == "locate" && $2 == n { print $3, $4 }' "$work/locate.log"; }
beside() { read -r x y <<<"$(where "$1")"; echo "$((x - 18)) $y"; }
read -ra grinder_button <<<"$(where GrinderButton)"
read -ra buy_damage_button <<<"$(where BuyDamageButton)"
read -ra close_grinder_panel <<<"$(beside CloseGrinderPanelButton)"
read -ra exit_game_button <<<"$(beside ConfirmExitButton)"
[ "${#exit_game_button[@]}" = 2 ] || fail "the headless run did not report every widget: $(cat "$work/locate.log")"

# ---- a little cash to buy with: a headless minute of play, the tour declined ----
printf 'wait 0.5\ntap FinishConsentButton\nwait 0.5\ntap TutorialNoButton\nwait 59\nquit\n' >"$work/minute.txt"
"$game" --headless --data-dir "$data" --script "$work/minute.txt" --seed 5 >"$work/headless.log" 2>&1 ||
    fail "the headless start failed"
[ "$(damage_level)" = "0.0" ] || fail "a new game has damage level $(damage_level)"
played0="$(played)"

# ---- first windowed run ----
start_game first
[ "$(window_size)" = "540x960" ] || fail "a first start opened $(window_size), not 540x960"
resize_and_check 1080x960 "540 960 270 0"      # wide: bars left and right
resize_and_check 540x1200 "540 960 0 120"      # tall: bars above and below
resize_and_check 1080x1440 "810 1440 135 0"    # larger: scaled by 1.5, bars left and right

# A click hits what the picture shows: the Grinder panel opens and the damage level is bought.
click_canvas "${grinder_button[@]}"
wait_for_red "${close_grinder_panel[@]}" "the Grinder panel"
click_canvas "${buy_damage_button[@]}"
click_canvas "${close_grinder_panel[@]}"

# The focus goes to another window: the game saves for the departure and plays on.
xmessage -geometry 200x100+1600+1700 "elsewhere" >/dev/null 2>&1 &
pids+=($!)
other=""
for _ in $(seq 50); do
    other="$(xdotool search --name '^xmessage$' 2>/dev/null | head -n 1 || true)"
    [ -n "$other" ] && break
    sleep 0.1
done
[ -n "$other" ] || fail "no second window to move the focus to"
# The game window has the focus when it is taken away: a second focus loss without a gain
# between counts as a return, not as a departure, and saves nothing. The resizes and clicks
# above can leave X's focus elsewhere on a loaded machine.
xdotool windowfocus --sync "$wid"
sleep 0.5
touch "$work/before-focus-loss"
xdotool windowfocus --sync "$other"
focus_lost_at="$(date +%s.%N)"
for _ in $(seq 100); do
    [ "$data/QuillmoorStandardSaveFile.ws" -nt "$work/before-focus-loss" ] && break
    sleep 0.1
done
[ "$data/QuillmoorStandardSaveFile.ws" -nt "$work/before-focus-loss" ] ||
    fail "losing the focus did not save the game"
at_focus_loss="$(played)"
sleep 6

# Stopped while unfocused (a logout, or kill): it must save the time played since.
kill -TERM "$game_pid"
stopped_at="$(date +%s.%N)"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "SIGTERM did not stop the windowed game"
wait "$game_pid" || fail "the windowed game exited with status $? after SIGTERM"
grep -q "Quitting on SIGTERM" "$work/first.log" || fail "the log does not say why the game stopped"

[ "$(damage_level)" = "1.0" ] || fail "the clicks bought damage level $(damage_level), wanted 1.0"
played1="$(played)"
unfocused="$(awk -v a="$focus_lost_at" -v b="$stopped_at" 'BEGIN { print b - a }')"
gained="$(awk -v a="$at_focus_loss" -v b="$played1" 'BEGIN { print b - a }')"
echo "played: $played0 s headless, $at_focus_loss s at the focus loss, $played1 s at the stop" \
     "($gained s of the ${unfocused} s unfocused)"
ge "$gained" "$(awk -v u="$unfocused" 'BEGIN { print u - 1.5 }')" ||
    fail "the save lost the time played after the focus loss"

# ---- second windowed run: the last size, the save, and the player's own way out ----
start_game second
[ "$(window_size)" = "1080x1440" ] || fail "the window opened at $(window_size), not its last size 1080x1440"
check_frame second "810 1440 135 0"
xdotool key Escape
wait_for_red "${exit_game_button[@]}" "the exit prompt"
click_canvas "${exit_game_button[@]}"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the exit prompt's button did not end the game"
wait "$game_pid" || fail "the game exited with status $? through the exit prompt"
[ "$(damage_level)" = "1.0" ] || fail "the second run lost the bought level"
ge "$(played)" "$played1" || fail "the second run's save holds less play time than the first's"
echo "passed"
