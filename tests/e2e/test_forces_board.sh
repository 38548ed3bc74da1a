#!/usr/bin/env bash
# The pachinko boards in the real demo under an Xvfb of our own: a body dropped above a board
# falls in at the top, through the obstacles and out at the bottom, and then comes back at the
# top: the peg board lifts it at once, the slicer board rebuilds it once nearly all of it is out.
# Where the body is, is read from the picture: what differs from the empty board in the top and
# in the bottom part of the window.
# Argument: the run folder. E2E_KEEP=1 keeps the screenshots for a person to look at.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
scenes="$E2E_DIR/e2e_scenes"
mkdir -p "$scenes" "$E2E_DIR/media/bodies"

# run_scene NAME: runs the demo on $scenes/NAME.pscene and waits for its window and its first
# simulated frames; the window's place on the screen goes to $win_x, $win_y.
run_scene() {
    cp "$scenes/$1.pscene" "$E2E_DIR/media/scenes/ghoulfall.pscene"
    e2e_start GhoulfallDemo
    e2e_wait_line "Start time"
    e2e_wait_window
    e2e_focus
    eval "$(xdotool getwindowgeometry --shell "$E2E_WIN")"
    win_x=$X win_y=$Y
    current="$1"
}

# end_scene: Escape ends the demo cleanly.
end_scene() {
    e2e_key Escape
    e2e_wait_exit
    e2e_assert_exit 0
}

# Moves the pointer to a point given in the window's own pixels.
point_at() { xdotool mousemove --window "$E2E_WIN" "$1" "$2"; }

# shot FILE: the window's picture as the X server shows it, into $E2E_DIR.
shot() { import -window root -crop "800x600+${win_x}+${win_y}" +repage "$E2E_DIR/$1"; }

# patch_change A B X Y W H: mean absolute difference (0..1) of two shots in a rectangle.
patch_change() { e2e_image_difference "$E2E_DIR/$1" "$E2E_DIR/$2" "$5x$6+$3+$4"; }

greater() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# count_colour FILE COLOUR FUZZ: pixels of the picture within FUZZ of COLOUR.
count_colour() {
    convert "$E2E_DIR/$1" -fuzz "$3" -fill black +opaque "$2" -fill white -opaque "$2" \
        -colorspace gray -format "%[fx:round(mean*w*h)]" info:
}

# count_red FILE: pixels of torn-flesh red (strong red, little green or blue); fur and skin tones
# have far more green in them.
count_red() {
    convert "$E2E_DIR/$1" -fx "(r > 0.45 && g < 0.22 && b < 0.22) ? 1 : 0" -colorspace gray \
        -format "%[fx:round(mean*w*h)]" info:
}

# ---- Body and scenes -------------------------------------------------------------------------

cat >"$E2E_DIR/media/bodies/e2e_bunny.MB" <<'EOF'
<meshBody>
    <mesh>bunny.mesh</mesh>
    <terminalSize>10</terminalSize>
    <neighborhoodWidth>1</neighborhoodWidth>
</meshBody>
EOF

# board_scene NAME BOARD [BODY]: the board seen whole from the front, and with BODY "bunny" a
# soft bunny dropped from high above it.
board_scene() {
    cat >"$scenes/$1.pscene" <<EOF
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
    $( [ "${3:-}" = bunny ] && echo '<meshbody name="Faller" mbFile="e2e_bunny.MB"><position x="62" y="1000" z="0"/></meshbody>' )
  </meshbodies>
  <extras>
    <gravityForce x="0" y="-0.3" z="0"/>
    <$2 width="500" height="500" depth="120"/>
  </extras>
</scene>
EOF
}

# steady_shot FILE: a shot of the settled picture of the empty board: drawn, and two shots in a
# row alike.
steady_shot() {
    local i
    for i in $(seq 1 40); do
        shot "$1"; sleep 0.3; shot steady_check.png
        if greater "$(e2e_image_stddev "$E2E_DIR/$1" 360x500+220+40)" 0.02 &&
            ! greater "$(patch_change "$1" steady_check.png 0 0 800 600)" 0.0005; then
            return 0
        fi
    done
    e2e_fail "$current: the picture never settled"
}

# watch_round_trip NAME: samples the window until the body has been seen at the top, then at
# the bottom with the top empty, then at the top again with the bottom empty.
watch_round_trip() {
    local phase=0 n=0 top="" bottom="" trace=""
    local threshold=0.01
    for n in $(seq 1 150); do
        sleep 0.2
        shot "$1_now.png"
        top="$(patch_change "$1_empty.png" "$1_now.png" 240 40 340 150)"
        bottom="$(patch_change "$1_empty.png" "$1_now.png" 240 430 340 130)"
        case $phase in
            0) if greater "$top" $threshold; then
                   phase=1; cp "$E2E_DIR/$1_now.png" "$E2E_DIR/$1_1_top.png"
               fi ;;
            1) if greater "$bottom" $threshold && ! greater "$top" $threshold; then
                   phase=2; cp "$E2E_DIR/$1_now.png" "$E2E_DIR/$1_2_bottom.png"
               fi ;;
            2) if greater "$top" $threshold && ! greater "$bottom" $threshold; then
                   phase=3; cp "$E2E_DIR/$1_now.png" "$E2E_DIR/$1_3_top_again.png"
               fi ;;
        esac
        trace="$trace $phase"
        [ $phase -eq 3 ] && break
    done
    echo "$1: phases over $n samples:$trace"
    [ $phase -eq 3 ] || e2e_fail "$1: the body did not come back at the top (phase $phase)"
}

for board in pegs slicers; do
    element=pachinkoPegs
    [ $board = slicers ] && element=pachinkoSlicers
    # The empty board first, as the reference the body is found against.
    board_scene ${board}_empty $element
    run_scene ${board}_empty
    point_at 790 590   # keep the cursor out of the measured parts
    steady_shot ${board}_empty.png
    end_scene

    board_scene $board $element bunny
    run_scene $board
    point_at 790 590
    watch_round_trip $board
    end_scene
done

e2e_pass
