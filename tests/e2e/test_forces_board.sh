#!/usr/bin/env bash
# The pachinko boards in the real demo under an Xvfb of our own: a body dropped above a board
# falls in at the top, through the obstacles and out at the bottom, and then comes back at the
# top: the peg board lifts it at once, the slicer board rebuilds it once nearly all of it is out.
# Where the body is, is read from the picture: what differs from the empty board in the top and
# in the bottom part of the window.
# Argument: the run folder. Screenshots stay in $E2E_KEEP (if set) for a person to look at.
set -euo pipefail
run_dir="$(cd "$1" && pwd)"
work="$(mktemp -d)"
keep="${E2E_KEEP:-}"
xvfb_pid=""
demo_pid=""

cleanup() {
    [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$keep" ] && mkdir -p "$keep" && cp "$work"/*.png "$keep"/ 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb() {
    # -displayfd picks a free display and writes its number once the server is ready.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$work/display")"
}

# start_demo NAME: runs the demo on $work/NAME.pscene (plus $work/*.MB) in a copy of the run
# folder and waits for its window and its first simulated frames.
start_demo() {
    local dir="$work/$1"
    mkdir -p "$dir"
    cp -r "$run_dir"/. "$dir"/
    cp "$work/$1.pscene" "$dir/media/scenes/ghoulfall.pscene"
    mkdir -p "$dir/media/bodies"
    cp "$work"/*.MB "$dir/media/bodies/"
    (cd "$dir" && exec ./GhoulfallDemo >"$dir/console.txt" 2>&1) &
    demo_pid=$!
    for _ in $(seq 120); do
        grep -q "Start time" "$dir/console.txt" 2>/dev/null && break
        kill -0 "$demo_pid" 2>/dev/null || fail "$1: the demo ended early: $(tail -3 "$dir/console.txt")"
        sleep 0.5
    done
    grep -q "Start time" "$dir/console.txt" || fail "$1: the demo did not start"
    window="$(xdotool search --name "OGRE Render Window" | head -1)"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    win_x=$X win_y=$Y
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

stop_demo() {
    kill "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" 2>/dev/null || true
    demo_pid=""
}

# Moves the pointer to a point given in the window's own pixels.
point_at() { xdotool mousemove $((win_x + $1)) $((win_y + $2)); }

# shot FILE: the window's picture as the X server shows it.
shot() { import -window root -crop "800x600+${win_x}+${win_y}" +repage "$work/$1"; }

# patch_change A B X Y W H: mean absolute difference (0..1) of two pictures in a rectangle.
patch_change() {
    convert "$work/$1" "$work/$2" -crop "$5x$6+$3+$4" +repage -compose difference -composite \
        -colorspace gray -format "%[fx:mean]" info:
}

# count_colour FILE COLOUR FUZZ: pixels of the picture within FUZZ of COLOUR.
count_colour() {
    convert "$work/$1" -fuzz "$3" -fill black +opaque "$2" -fill white -opaque "$2" \
        -colorspace gray -format "%[fx:round(mean*w*h)]" info:
}

# count_red FILE: pixels of torn-flesh red (strong red, little green or blue); fur and skin tones
# have far more green in them.
count_red() {
    convert "$work/$1" -fx "(r > 0.45 && g < 0.22 && b < 0.22) ? 1 : 0" -colorspace gray \
        -format "%[fx:round(mean*w*h)]" info:
}

greater() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# ---- Body and scenes -------------------------------------------------------------------------

cat >"$work/e2e_bunny.MB" <<'EOF'
<meshBody>
    <mesh>bunny.mesh</mesh>
    <terminalSize>10</terminalSize>
    <neighborhoodWidth>1</neighborhoodWidth>
</meshBody>
EOF

# board_scene NAME BOARD: the board seen whole from the front, a soft bunny high above it, so
# that the empty board can be taken before it falls into sight.
board_scene() {
    cat >"$work/$1.pscene" <<EOF
<scene formatVersion="1.0">
  <environment>
    <colorAmbient r="0.7" g="0.7" b="0.7" a="1"/>
    <camera x="0" y="0" z="1100" gx="0" gy="0" gz="0"/>
  </environment>
  <nodes>
    <node name="Lamp">
      <position x="0" y="300" z="800"/>
      <light name="Lamp light" type="point">
        <colourDiffuse r="0.9" g="0.9" b="0.9"/>
        <colourSpecular r="0.2" g="0.2" b="0.2"/>
      </light>
    </node>
  </nodes>
  <meshbodies>
    <meshbody name="Faller" mbFile="e2e_bunny.MB"><position x="62" y="3000" z="0"/></meshbody>
  </meshbodies>
  <extras>
    <gravityForce x="0" y="-0.3" z="0"/>
    <$2 width="500" height="500" depth="120"/>
  </extras>
</scene>
EOF
}

# watch_round_trip NAME: samples the window until the body has been seen at the top, then at
# the bottom with the top empty, then at the top again with the bottom empty.
watch_round_trip() {
    shot "$1_empty.png"
    local phase=0 n=0 top="" bottom=""
    local threshold=0.004
    for n in $(seq 1 150); do
        sleep 0.3
        shot "$1_now.png"
        top="$(patch_change "$1_empty.png" "$1_now.png" 220 40 360 150)"
        bottom="$(patch_change "$1_empty.png" "$1_now.png" 220 430 360 130)"
        case $phase in
            0) if greater "$top" $threshold; then
                   phase=1; cp "$work/$1_now.png" "$work/$1_1_top.png"
               fi ;;
            1) if greater "$bottom" $threshold && ! greater "$top" $threshold; then
                   phase=2; cp "$work/$1_now.png" "$work/$1_2_bottom.png"
               fi ;;
            2) if greater "$top" $threshold && ! greater "$bottom" $threshold; then
                   phase=3; cp "$work/$1_now.png" "$work/$1_3_top_again.png"; break
               fi ;;
        esac
    done
    echo "$1: reached phase $phase of 3 after $n samples (top $top, bottom $bottom)"
    [ $phase -eq 3 ] || fail "$1: the body did not come back at the top (phase $phase)"
}

start_xvfb

board_scene pegs pachinkoPegs
start_demo pegs
point_at 790 590   # keep the cursor out of the measured parts
watch_round_trip pegs
stop_demo

board_scene slicers pachinkoSlicers
start_demo slicers
point_at 790 590
watch_round_trip slicers
stop_demo

echo "PASS"
