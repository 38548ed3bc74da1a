#!/usr/bin/env bash
# Bodies dropped into the room come to rest on its floor, inside its walls, in the real demo
# under an Xvfb of our own. One bunny starts outside the room's box and must be brought in.
# The proof is read from pictures: the same scene without bodies gives the empty room; after
# the fall the upper part of the picture must look like the empty room again (nothing floats
# or sticks to a wall), the floor must not (the bodies lie there), and two pictures a few
# seconds apart must hardly differ (they rest).
# Argument: the run folder. E2E_KEEP=1 keeps the pictures for a person to look at.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
scenes="$E2E_DIR/e2e_scenes"
mkdir -p "$scenes" "$E2E_DIR/media/bodies"

# A bunny of its own, with regions one node wide, so that the test does not depend on how the
# shipped creatures are tuned: a stiffer body squeezed flat against the wall springs back off
# it and may come to rest anywhere on the floor.
cat >"$E2E_DIR/media/bodies/e2e_rest_bunny.MB" <<'MB'
<meshBody>
    <mesh>bunny.mesh</mesh>
    <terminalSize>10</terminalSize>
    <neighborhoodWidth>1</neighborhoodWidth>
</meshBody>
MB

# write_scene NAME BODIES: the room seen from its open front, lit, with gravity, the room box and
# the floor, and the given mesh-body markup.
write_scene() {
    cat >"$scenes/$1.pscene" <<EOF
<scene formatVersion="1.0">
  <environment>
    <colorAmbient r="0.6" g="0.6" b="0.6" a="1"/>
    <camera x="0" y="300" z="1400" gx="0" gy="200" gz="0"/>
  </environment>
  <nodes>
    <node name="Lamp">
      <position x="0" y="600" z="900"/>
      <light name="Lamp light" type="point">
        <colourDiffuse r="0.8" g="0.8" b="0.8"/>
        <colourSpecular r="0.1" g="0.1" b="0.1"/>
      </light>
    </node>
  </nodes>
  <meshbodies>$2</meshbodies>
  <extras>
    <gravityForce x="0" y="-0.3" z="0"/>
    <roomForce x="0" y="0" z="0" width="1500" height="800" depth="1500" mesh="room.mesh"/>
    <floorForce y="0" texture="GroundFloor"/>
  </extras>
</scene>
EOF
}
write_scene empty ""
write_scene bodies '
    <meshbody name="Left" mbFile="e2e_rest_bunny.MB"><position x="-220" y="450" z="0"/></meshbody>
    <meshbody name="Middle" mbFile="e2e_rest_bunny.MB"><position x="40" y="600" z="100"/></meshbody>
    <meshbody name="Outside" mbFile="e2e_rest_bunny.MB"><position x="900" y="350" z="0"/></meshbody>'

# Window pixels: the upper part right of the instructions overlay, and the floor in front of the
# back wall above the frame-rate overlay. The pointer is parked in the bottom-right corner.
upper="470x300+320+20"
floor="600x150+100+330"
# Where the bunny that started outside lands: against the inside of the right wall. Outside the
# box it would fall beside the room, out of the picture.
right_wall="160x100+620+350"

run_scene() {
    cp "$scenes/$1.pscene" "$E2E_DIR/media/scenes/ghoulfall.pscene"
    e2e_start GhoulfallDemo
    e2e_wait_line "Start time" 120
    e2e_wait_window
    e2e_focus
    eval "$(xdotool getwindowgeometry --shell "$E2E_WIN")"
    win_x=$X win_y=$Y
    xdotool mousemove --window "$E2E_WIN" 795 595
}
end_scene() {
    e2e_key Escape
    e2e_wait_exit
    e2e_assert_exit 0
}
shot() { sleep 0.5; import -window root -crop "800x600+${win_x}+${win_y}" +repage "$E2E_DIR/$1"; }
difference() { e2e_image_difference "$E2E_DIR/$1" "$E2E_DIR/$2" "$3"; }
less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# The empty room, once it has been drawn a few times.
run_scene empty
sleep 3
shot empty.png
end_scene
e2e_assert_not_uniform "$E2E_DIR/empty.png" 0.05 "$floor"

run_scene bodies
e2e_assert_lines_in_order 'Loading .MB file "e2e_rest_bunny.MB"' \
    'Loading .MB file "e2e_rest_bunny.MB"' 'Loading .MB file "e2e_rest_bunny.MB"'
# Wait until two pictures two seconds apart agree on the floor: the bodies are down and still.
shot rest_a.png
settled=""
for n in $(seq 1 45); do
    sleep 2
    shot rest_b.png
    change="$(difference rest_a.png rest_b.png "$floor")"
    if less "$change" 0.002; then
        settled=yes
        break
    fi
    mv "$E2E_DIR/rest_b.png" "$E2E_DIR/rest_a.png"
done
[ -n "$settled" ] || e2e_fail "the bodies did not come to rest: floor still changing by $change"
e2e_log "at rest after about $((2 * n)) s of waiting (last change $change)"

# Nothing is left up in the air or against the walls: the upper part looks like the empty room.
upper_change="$(difference empty.png rest_b.png "$upper")"
less "$upper_change" 0.004 || e2e_fail "the upper part differs from the empty room by $upper_change"
# The bodies lie on the floor: it differs clearly from the empty floor.
floor_change="$(difference empty.png rest_b.png "$floor")"
e2e_assert_greater "$floor_change" 0.004 "the floor looks empty"
wall_change="$(difference empty.png rest_b.png "$right_wall")"
e2e_assert_greater "$wall_change" 0.01 "no body lies inside the right wall"
e2e_log "upper part vs empty room $upper_change, floor vs empty floor $floor_change," \
    "inside the right wall $wall_change"
end_scene
e2e_pass
