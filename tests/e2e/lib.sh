#!/usr/bin/env bash
# End-to-end test helpers: a private X server, a fresh copy of the run folder, a program started
# in it with its output captured, real X input through xdotool, and assertions on output lines,
# exit codes and screenshots.
#
# A test sources this file and calls, in order:
#   e2e_setup "$1"                 # $1 = the run folder; makes $E2E_DIR and starts Xvfb
#   e2e_start GhoulfallDemo        # starts ./GhoulfallDemo in $E2E_DIR
#   e2e_wait_line "Start time"     # waits for an output line
#   e2e_wait_window; e2e_focus     # finds and focuses the render window
#   e2e_key Print ...              # real key presses
#   e2e_wait_exit; e2e_assert_exit 0
#   e2e_pass
# Everything started here is stopped by its process id when the test exits, pass or fail.
# E2E_KEEP=1 keeps the temporary folder for a look afterwards.

set -u

E2E_NAME="$(basename "${0%.sh}")"
E2E_DIR=""
E2E_XVFB_PID=""
E2E_PID=""
E2E_WIN=""
E2E_STATUS=""
E2E_OUT=""
E2E_ERR=""
E2E_TITLE="OGRE Render Window"
# How long a key or button is held, as a person would. The programs keep every press however
# short and however slow their frames, so no check may depend on this.
E2E_HOLD="${E2E_HOLD:-0.25}"

# The real ImageMagick tools, never a stand-in that happens to come first on the PATH.
E2E_IDENTIFY="$(command -v identify-im6.q16 || command -v identify)"
E2E_CONVERT="$(command -v convert-im6.q16 || command -v convert)"
E2E_IMPORT="$(command -v import-im6.q16 || command -v import)"

# Prints a message on standard error.
e2e_log() { echo "[$E2E_NAME] $*" >&2; }

# Fails the test with a message, showing the ends of the program's output.
e2e_fail() {
    e2e_log "FAIL: $*"
    if [ -n "$E2E_OUT" ] && [ -f "$E2E_OUT" ]; then
        e2e_log "--- last lines of standard output"
        tail -n 25 "$E2E_OUT" >&2
    fi
    if [ -n "$E2E_ERR" ] && [ -f "$E2E_ERR" ]; then
        e2e_log "--- last lines of standard error"
        tail -n 15 "$E2E_ERR" >&2
    fi
    exit 1
}

# Reports success; call it last.
e2e_pass() {
    echo "[$E2E_NAME] PASS"
    exit 0
}

# Stops what this test started, by process id, and removes the temporary folder.
e2e_cleanup() {
    if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
        kill "$E2E_PID" 2>/dev/null
        sleep 0.5
        kill -9 "$E2E_PID" 2>/dev/null
    fi
    if [ -n "$E2E_XVFB_PID" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    if [ -n "$E2E_DIR" ] && [ -z "${E2E_KEEP:-}" ]; then
        rm -rf "$E2E_DIR"
    elif [ -n "$E2E_DIR" ]; then
        e2e_log "kept $E2E_DIR"
    fi
}

# e2e_setup RUN_DIR: copies RUN_DIR into a fresh temporary folder ($E2E_DIR), starts an Xvfb on a
# display number nobody uses and points DISPLAY at it.
e2e_setup() {
    local run_dir="$1"
    [ -d "$run_dir" ] || { echo "[$E2E_NAME] no run folder: $run_dir" >&2; exit 1; }
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null || { echo "[$E2E_NAME] $tool is not installed" >&2; exit 1; }
    done
    trap e2e_cleanup EXIT
    E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/e2e-$E2E_NAME.XXXXXX")"
    cp -a "$run_dir/." "$E2E_DIR/"
    # Files a previous run left in the run folder must not pass for this run's.
    rm -f "$E2E_DIR"/screenshot_*.png "$E2E_DIR"/*.log "$E2E_DIR"/log.txt
    E2E_OUT="$E2E_DIR/stdout.txt"
    E2E_ERR="$E2E_DIR/stderr.txt"

    local displayfile="$E2E_DIR/.display"
    # -displayfd lets the server pick a free display and tell us which.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" 2>"$E2E_DIR/xvfb.log" &
    E2E_XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
        [ -s "$displayfile" ] && break
        kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb did not start: $(cat "$E2E_DIR/xvfb.log")"
        sleep 0.1
    done
    [ -s "$displayfile" ] || e2e_fail "Xvfb named no display"
    export DISPLAY=":$(head -n1 "$displayfile")"
}

# e2e_start PROGRAM [ARGUMENT...]: starts ./PROGRAM in $E2E_DIR with the arguments, standard
# output and error captured.
e2e_start() {
    local program="$1"
    shift
    [ -x "$E2E_DIR/$program" ] || e2e_fail "no program $program in the run folder"
    (cd "$E2E_DIR" && exec "./$program" "$@" >"$E2E_OUT" 2>"$E2E_ERR" </dev/null) &
    E2E_PID=$!
}

# e2e_running: true while the started program has not exited.
e2e_running() { kill -0 "$E2E_PID" 2>/dev/null; }

# e2e_wait_line TEXT [SECONDS]: waits until a line of standard output contains TEXT.
e2e_wait_line() {
    local text="$1" seconds="${2:-60}" i
    for i in $(seq 1 $((seconds * 10))); do
        grep -qF -- "$text" "$E2E_OUT" 2>/dev/null && return 0
        e2e_running || { grep -qF -- "$text" "$E2E_OUT" && return 0; e2e_fail "program exited before printing '$text'"; }
        sleep 0.1
    done
    e2e_fail "no '$text' within $seconds s"
}

# e2e_wait_file_count FILE TEXT COUNT [SECONDS]: waits until COUNT lines of FILE (relative to
# $E2E_DIR, such as the program's log.txt) contain TEXT.
e2e_wait_file_count() {
    local file="$E2E_DIR/$1" text="$2" count="$3" seconds="${4:-60}" i
    for i in $(seq 1 $((seconds * 10))); do
        [ "$(grep -cF -- "$text" "$file" 2>/dev/null)" -ge "$count" ] && return 0
        e2e_running || e2e_fail "program exited before $1 had $count lines containing '$text'"
        sleep 0.1
    done
    e2e_fail "fewer than $count lines containing '$text' in $1 within $seconds s"
}

# e2e_wait_window [SECONDS]: waits for the program's render window and sets $E2E_WIN.
e2e_wait_window() {
    local seconds="${1:-60}" i
    for i in $(seq 1 $((seconds * 5))); do
        E2E_WIN="$(xdotool search --name "$E2E_TITLE" 2>/dev/null | head -n1)"
        [ -n "$E2E_WIN" ] && return 0
        e2e_running || e2e_fail "program exited before its window appeared"
        sleep 0.2
    done
    e2e_fail "no window '$E2E_TITLE' within $seconds s"
}

# e2e_focus: gives the render window the keyboard focus (there is no window manager to do it).
e2e_focus() {
    timeout 10 xdotool windowfocus --sync "$E2E_WIN" || e2e_fail "could not focus the window"
}

# e2e_key KEY...: presses and releases each key (xdotool key names: Print, Escape, F1, v),
# holding it for $E2E_HOLD seconds.
e2e_key() {
    local key
    for key in "$@"; do
        xdotool keydown "$key" || e2e_fail "xdotool keydown $key"
        sleep "$E2E_HOLD"
        xdotool keyup "$key" || e2e_fail "xdotool keyup $key"
        sleep 0.2
    done
}

# e2e_mouse_move X Y: moves the pointer to window pixel (X, Y).
e2e_mouse_move() {
    xdotool mousemove --window "$E2E_WIN" "$1" "$2" || e2e_fail "xdotool mousemove $1 $2"
    sleep 0.1
}

# e2e_click X Y: a left click at window pixel (X, Y), held long enough for a frame to see it.
e2e_click() {
    e2e_mouse_move "$1" "$2"
    xdotool mousedown 1 || e2e_fail "xdotool mousedown"
    sleep "$E2E_HOLD"
    xdotool mouseup 1 || e2e_fail "xdotool mouseup"
    sleep 0.2
}

# e2e_drag BUTTON X1 Y1 X2 Y2 [STEPS]: holds BUTTON (1 left, 2 middle, 3 right) while moving the
# pointer from (X1, Y1) to (X2, Y2) in STEPS moves.
e2e_drag() {
    local button="$1" x1="$2" y1="$3" x2="$4" y2="$5" steps="${6:-10}" s
    e2e_mouse_move "$x1" "$y1"
    xdotool mousedown "$button"
    sleep "$E2E_HOLD"
    for s in $(seq 1 "$steps"); do
        e2e_mouse_move $((x1 + (x2 - x1) * s / steps)) $((y1 + (y2 - y1) * s / steps))
    done
    xdotool mouseup "$button"
    sleep 0.2
}

# e2e_wait_exit [SECONDS]: waits for the program to end and sets $E2E_STATUS; fails (and kills it)
# when it runs longer.
e2e_wait_exit() {
    local seconds="${1:-30}" i
    for i in $(seq 1 $((seconds * 10))); do
        if ! e2e_running; then
            wait "$E2E_PID"
            E2E_STATUS=$?
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "program still running after $seconds s"
}

# e2e_assert_exit CODE: the exit code; "nonzero" accepts any failure code.
e2e_assert_exit() {
    if [ "$1" = "nonzero" ]; then
        [ "$E2E_STATUS" -ne 0 ] || e2e_fail "exit code 0, expected a failure"
    else
        [ "$E2E_STATUS" -eq "$1" ] || e2e_fail "exit code $E2E_STATUS, expected $1"
    fi
}

# e2e_assert_line TEXT [FILE]: some line of standard output (or FILE) contains TEXT.
e2e_assert_line() {
    local file="${2:-$E2E_OUT}"
    grep -qF -- "$1" "$file" || e2e_fail "no line containing '$1' in $(basename "$file")"
}

# e2e_assert_no_line TEXT [FILE]: no line of standard output (or FILE) contains TEXT.
e2e_assert_no_line() {
    local file="${2:-$E2E_OUT}"
    ! grep -qF -- "$1" "$file" || e2e_fail "unexpected line containing '$1' in $(basename "$file")"
}

# e2e_assert_lines_in_order TEXT...: the texts appear on lines of standard output in this order.
e2e_assert_lines_in_order() {
    local last=0 text n
    for text in "$@"; do
        n="$(grep -nF -- "$text" "$E2E_OUT" | awk -F: -v after="$last" '$1 > after { print $1; exit }')"
        [ -n "$n" ] || e2e_fail "no line containing '$text' after line $last"
        last="$n"
    done
}

# e2e_count_lines TEXT: how many lines of standard output contain TEXT.
e2e_count_lines() { grep -cF -- "$1" "$E2E_OUT"; }

# e2e_wait_file PATH [SECONDS]: waits until PATH (relative to $E2E_DIR) exists and stops growing.
e2e_wait_file() {
    local path="$E2E_DIR/$1" seconds="${2:-20}" i size=-1
    for i in $(seq 1 $((seconds * 10))); do
        if [ -s "$path" ]; then
            local now
            now="$(stat -c %s "$path")"
            [ "$now" = "$size" ] && return 0
            size="$now"
        fi
        sleep 0.1
    done
    e2e_fail "no file $1 within $seconds s"
}

# e2e_image_fx EXPR FILE [GEOMETRY]: an ImageMagick fx statistic (e.g. mean, standard_deviation)
# of the image's pixel values (0 to 1), over the whole image or the crop GEOMETRY (WxH+X+Y).
e2e_image_fx() {
    local expr="$1" file="$2" geometry="${3:-}"
    if [ -n "$geometry" ]; then
        "$E2E_CONVERT" "$file" -crop "$geometry" +repage -format "%[fx:$expr]" info:
    else
        "$E2E_IDENTIFY" -format "%[fx:$expr]" "$file"
    fi
}

# e2e_image_stddev FILE [GEOMETRY]: standard deviation of the pixel values of the image or crop.
e2e_image_stddev() { e2e_image_fx standard_deviation "$@"; }

# e2e_image_mean FILE [GEOMETRY]: mean pixel value of the image or the crop.
e2e_image_mean() { e2e_image_fx mean "$@"; }

# e2e_assert_not_uniform FILE [MIN_STDDEV] [GEOMETRY]: the image (or the crop) is a picture, not
# one flat colour: its standard deviation exceeds MIN_STDDEV (default 0.02).
e2e_assert_not_uniform() {
    local file="$1" min="${2:-0.02}" geometry="${3:-}" sd
    [ -s "$file" ] || e2e_fail "no image $file"
    sd="$(e2e_image_stddev "$file" "$geometry")" || e2e_fail "cannot read image $file"
    awk -v sd="$sd" -v min="$min" 'BEGIN { exit !(sd > min) }' ||
        e2e_fail "$(basename "$file") ${geometry:+crop $geometry }is uniform: standard deviation $sd <= $min"
}

# e2e_image_size FILE: prints WIDTHxHEIGHT.
e2e_image_size() { "$E2E_IDENTIFY" -format '%wx%h' "$1"; }

# e2e_image_difference FILE1 FILE2 [GEOMETRY]: mean absolute difference (0 to 1) of two images of
# the same size, over the whole image or the crop GEOMETRY.
e2e_image_difference() {
    local a="$1" b="$2" geometry="${3:-}"
    if [ -n "$geometry" ]; then
        "$E2E_CONVERT" "$a" "$b" -crop "$geometry" +repage -compose difference -composite \
            -colorspace gray -format '%[fx:mean]' info:
    else
        "$E2E_CONVERT" "$a" "$b" -compose difference -composite -colorspace gray -format '%[fx:mean]' info:
    fi
}

# e2e_assert_greater VALUE MIN MESSAGE: VALUE > MIN as numbers.
e2e_assert_greater() {
    awk -v v="$1" -v min="$2" 'BEGIN { exit !(v > min) }' || e2e_fail "$3: $1 <= $2"
}

# e2e_assert_shadow_cast NAME SUBJECT NONE_IMAGE IMAGE SHADOW LIT: IMAGE, taken with shadow
# technique NAME, shows SUBJECT's shadow where NONE_IMAGE (shadows off) shows lit floor: the patch
# SHADOW lost at least 30 % of its light, while the lit patch LIT kept at least 90 % of its own, so
# a picture that merely got darker all over does not pass.
e2e_assert_shadow_cast() {
    local name="$1" subject="$2" none="$3" image="$4" shadow="$5" lit_patch="$6"
    local plain plain_lit shaded lit
    plain="$(e2e_image_mean "$none" "$shadow")"
    plain_lit="$(e2e_image_mean "$none" "$lit_patch")"
    shaded="$(e2e_image_mean "$image" "$shadow")"
    lit="$(e2e_image_mean "$image" "$lit_patch")"
    echo "$name: floor under the $subject $shaded (None $plain), lit floor $lit (None $plain_lit)"
    e2e_assert_greater "$(awk -v a="$plain" -v b="$shaded" 'BEGIN { print a - b }')" \
        "$(awk -v a="$plain" 'BEGIN { print 0.3 * a }')" "$name: floor under the $subject darkened (None $plain, now $shaded) by"
    # Lighting a light at a time may add up a little brighter than lighting all at once; it must
    # not come out darker.
    e2e_assert_greater "$lit" "$(awk -v a="$plain_lit" 'BEGIN { print 0.9 * a }')" \
        "$name: floor out of the shadow kept its light (None $plain_lit)"
}

# e2e_close_window: asks the render window to close, as a window manager's close button does
# (a WM_DELETE_WINDOW message); the helper that sends it is compiled on first use.
e2e_close_window() {
    local helper="$E2E_DIR/.close_window"
    if [ ! -x "$helper" ]; then
        cat >"$helper.c" <<'CSRC'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    Display* display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    Window window = (Window)strtoul(argv[1], NULL, 0);
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
    XCloseDisplay(display);
    return 0;
}
CSRC
        cc -o "$helper" "$helper.c" -lX11 || e2e_fail "cannot build the window-closing helper"
    fi
    "$helper" "$E2E_WIN" || e2e_fail "could not send the close message"
}

# e2e_stop_all_in_dir: stops every process whose working directory is $E2E_DIR: programs that a
# program under test started as siblings, which the test never started itself.
e2e_stop_all_in_dir() {
    [ -n "$E2E_DIR" ] || return 0
    local dir pid
    dir="$(cd "$E2E_DIR" 2>/dev/null && pwd -P)" || return 0
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$dir" ] || continue
        [ "$pid" = "$$" ] && continue
        kill "$pid" 2>/dev/null
    done
}

# e2e_wait_count TEXT COUNT [SECONDS]: waits until COUNT lines of standard output contain TEXT.
e2e_wait_count() {
    local text="$1" count="$2" seconds="${3:-60}" i
    for i in $(seq 1 $((seconds * 10))); do
        [ "$(grep -cF -- "$text" "$E2E_OUT" 2>/dev/null)" -ge "$count" ] && return 0
        sleep 0.1
    done
    e2e_fail "fewer than $count lines containing '$text' within $seconds s"
}

# ---- Scenes of the demo, and the window as the X server shows it ---------------------------

# e2e_run_scene FILE: makes FILE the demo's scene, starts the demo and waits for its timing line
# and its window, focused; the window's place on the screen goes to $E2E_WIN_X, $E2E_WIN_Y.
e2e_run_scene() {
    cp "$1" "$E2E_DIR/media/scenes/ghoulfall.pscene" || e2e_fail "no scene $1"
    e2e_start GhoulfallDemo
    e2e_wait_line "Start time" 120
    e2e_wait_window
    e2e_focus
    eval "$(xdotool getwindowgeometry --shell "$E2E_WIN")"
    E2E_WIN_X=$X E2E_WIN_Y=$Y
}

# e2e_quit: Escape ends the program cleanly, with exit code 0.
e2e_quit() {
    e2e_key Escape
    e2e_wait_exit
    e2e_assert_exit 0
}

# e2e_point_at X Y: moves the pointer to window pixel (X, Y) without waiting.
e2e_point_at() { xdotool mousemove --window "$E2E_WIN" "$1" "$2"; }

# e2e_window_shot FILE: the 800 x 600 window as the X server shows it, into $E2E_DIR/FILE.
e2e_window_shot() {
    "$E2E_IMPORT" -window root -crop "800x600+${E2E_WIN_X}+${E2E_WIN_Y}" +repage "$E2E_DIR/$1" ||
        e2e_fail "could not photograph the window"
}

# e2e_patch_change A B X Y W H: mean absolute difference (0 to 1) of $E2E_DIR/A and $E2E_DIR/B in
# the rectangle of window pixels.
e2e_patch_change() { e2e_image_difference "$E2E_DIR/$1" "$E2E_DIR/$2" "$5x$6+$3+$4"; }

# e2e_greater A B: true when A > B as numbers.
e2e_greater() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# e2e_steady_shot NAME GEOMETRY MAX_CHANGE SECONDS [MIN_STDDEV]: photographs the window a second
# apart until two pictures agree within MAX_CHANGE (mean absolute difference) in the crop GEOMETRY
# and, given MIN_STDDEV, the crop is drawn rather than one flat colour: the frames have caught up
# and what the crop shows has come to rest. Leaves the pair as $E2E_DIR/NAME_1.png and NAME_2.png
# and their difference in $E2E_CHANGE; fails after SECONDS.
e2e_steady_shot() {
    local name="$1" geometry="$2" max_change="$3" seconds="$4" min_stddev="${5:-}" end
    end=$((SECONDS + seconds))
    e2e_window_shot "${name}_1.png"
    while :; do
        sleep 1
        e2e_window_shot "${name}_2.png"
        E2E_CHANGE="$(e2e_image_difference "$E2E_DIR/${name}_1.png" "$E2E_DIR/${name}_2.png" "$geometry")"
        if e2e_greater "$max_change" "$E2E_CHANGE" &&
            { [ -z "$min_stddev" ] || e2e_greater "$(e2e_image_stddev "$E2E_DIR/${name}_2.png" "$geometry")" "$min_stddev"; }; then
            return 0
        fi
        e2e_running || e2e_fail "$name: the program ended before the picture settled"
        [ "$SECONDS" -lt "$end" ] || e2e_fail "$name: the picture never settled (change $E2E_CHANGE)"
        mv "$E2E_DIR/${name}_2.png" "$E2E_DIR/${name}_1.png"
    done
}

# e2e_one_body_scene FILE BODYFILE HEIGHT EXTRAS: writes a scene with one mesh body from BODYFILE
# at the given height in front of the camera, lit by one lamp, with EXTRAS inside "extras".
e2e_one_body_scene() {
    cat >"$1" <<EOF
<scene formatVersion="1.0">
  <environment>
    <colorAmbient r="0.6" g="0.6" b="0.6" a="1"/>
    <camera x="0" y="70" z="300" gx="0" gy="40" gz="0"/>
  </environment>
  <nodes>
    <node name="Lamp">
      <position x="150" y="400" z="300"/>
      <light name="Lamp light" type="point">
        <colourDiffuse r="0.9" g="0.9" b="0.9"/>
        <colourSpecular r="0.2" g="0.2" b="0.2"/>
      </light>
    </node>
  </nodes>
  <meshbodies>
    <meshbody name="Subject" mbFile="$2"><position x="0" y="$3" z="0"/></meshbody>
  </meshbodies>
  <extras>$4</extras>
</scene>
EOF
}

# e2e_wait_picture SECONDS MESSAGE COMMAND...: photographs the window into $E2E_DIR/now.png again
# and again until COMMAND succeeds (it reads now.png), and fails with MESSAGE after SECONDS.
# MESSAGE is expanded only then (pass it in single quotes), so it can show what COMMAND measured
# last. A picture is the program's own signal that its frames have caught up; how long that
# takes varies with the machine's load.
e2e_wait_picture() {
    local seconds="$1" message="$2" end
    shift 2
    end=$((SECONDS + seconds))
    while :; do
        e2e_window_shot now.png
        "$@" && return 0
        e2e_running || e2e_fail "the program ended while waiting: $(eval "echo \"$message\"")"
        [ "$SECONDS" -lt "$end" ] || e2e_fail "$(eval "echo \"$message\"")"
        sleep 0.2
    done
}
