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
    local end=$((SECONDS + 120))
    while [ "$SECONDS" -lt "$end" ]; do
        e2e_window_shot "$1"; sleep 0.3; e2e_window_shot steady_check.png
        if e2e_greater "$(e2e_image_stddev "$E2E_DIR/$1" 360x500+220+40)" 0.02 &&
            ! e2e_greater "$(e2e_patch_change "$1" steady_check.png 0 0 800 600)" 0.0005; then
            return 0
        fi
    done
    e2e_fail "$current: the picture never settled"
}

# watch_round_trip NAME: samples the window until the body has been seen at the top, then at
# the bottom with the top empty, then at the top again with the bottom empty.
watch_round_trip() {
    local phase=0 n=0 top="" bottom="" trace="" end=$((SECONDS + 240))
    local threshold=0.01
    while [ "$SECONDS" -lt "$end" ]; do
        n=$((n + 1))
        sleep 0.2
        e2e_window_shot "$1_now.png"
        top="$(e2e_patch_change "$1_empty.png" "$1_now.png" 240 40 340 150)"
        bottom="$(e2e_patch_change "$1_empty.png" "$1_now.png" 240 430 340 130)"
        case $phase in
            0) if e2e_greater "$top" $threshold; then
                   phase=1; cp "$E2E_DIR/$1_now.png" "$E2E_DIR/$1_1_top.png"
               fi ;;
            1) if e2e_greater "$bottom" $threshold && ! e2e_greater "$top" $threshold; then
                   phase=2; cp "$E2E_DIR/$1_now.png" "$E2E_DIR/$1_2_bottom.png"
               fi ;;
            2) if e2e_greater "$top" $threshold && ! e2e_greater "$bottom" $threshold; then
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
    current=${board}_empty
    e2e_run_scene "$scenes/$current.pscene"
    e2e_point_at 790 590   # keep the cursor out of the measured parts
    steady_shot ${board}_empty.png
    e2e_quit

    board_scene $board $element bunny
    current=$board
    e2e_run_scene "$scenes/$current.pscene"
    e2e_point_at 790 590
    watch_round_trip $board
    e2e_quit
done

e2e_pass
