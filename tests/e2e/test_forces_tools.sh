#!/usr/bin/env bash
# The mouse tools in the real demo, driven by real X input under an Xvfb of our own:
#  - holding the left button over a body bores the push ray through it: the picture around the
#    ray changes far more than it does while the body just rests;
#  - a right-button press on a body shows the orange grab knob; dragging upwards pulls the body
#    out of shape after the blue drag knob, which follows the pointer; releasing hides both;
#  - the weapon ray on a fracturing body tears it open: red torn edges and gore appear.
# Each case runs the demo on a small scene of its own, one after the other.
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
    "$E2E_CONVERT" "$E2E_DIR/$1" -fuzz "$3" -fill black +opaque "$2" -fill white -opaque "$2" \
        -colorspace gray -format "%[fx:round(mean*w*h)]" info:
}

# count_red FILE: pixels of torn-flesh red (strong red, little green or blue); fur and skin tones
# have far more green in them.
count_red() {
    "$E2E_CONVERT" "$E2E_DIR/$1" -fx "(r > 0.45 && g < 0.22 && b < 0.22) ? 1 : 0" -colorspace gray \
        -format "%[fx:round(mean*w*h)]" info:
}

# ---- Bodies and scenes --------------------------------------------------------------------

cat >"$E2E_DIR/media/bodies/e2e_cow.MB" <<'EOF'
<meshBody>
    <mesh>cow.mesh</mesh>
    <terminalSize>8</terminalSize>
    <neighborhoodWidth>2</neighborhoodWidth>
</meshBody>
EOF
cat >"$E2E_DIR/media/bodies/e2e_teddy.MB" <<'EOF'
<meshBody>
    <mesh>teddy.mesh</mesh>
    <terminalSize>7</terminalSize>
    <neighborhoodWidth>2</neighborhoodWidth>
    <fractureSettings restLengthMultMin="0.2" restLengthMultMax="2.0" angleDifMax="2.0"/>
</meshBody>
EOF

# scene NAME BODYFILE HEIGHT EXTRAS: one body in front of the camera and the given extras.
scene() {
    cat >"$scenes/$1.pscene" <<EOF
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

# The body's centre in the window: the camera looks at (0, 40, 0), which is the window centre.
cx=400 cy=300

# ---- Push ray -------------------------------------------------------------------------------
on_floor='<gravityForce x="0" y="-0.2" z="0"/><floorForce y="0" texture="GroundFloor"/>'
scene push e2e_cow.MB 0 "$on_floor<pushRay/>"
run_scene push
point_at $cx $((cy + 40))
sleep 6                                   # let the body land and settle
shot push_rest1.png; sleep 1.5; shot push_rest2.png
xdotool mousedown 1; sleep 1.5; shot push_held.png; xdotool mouseup 1
rest="$(patch_change push_rest1.png push_rest2.png 300 220 200 180)"
pushed="$(patch_change push_rest2.png push_held.png 300 220 200 180)"
echo "push ray: change at rest $rest, while held $pushed"
greater "$pushed" 0.02 || e2e_fail "holding the left button over the body changed too little ($pushed)"
greater "$pushed" "$(awk -v r="$rest" 'BEGIN { print 4 * r }')" ||
    e2e_fail "the push changed the picture no more than resting does ($pushed vs $rest)"
end_scene

# ---- Drag tool ------------------------------------------------------------------------------
scene drag e2e_cow.MB 0 "$on_floor<dragForce/>"
run_scene drag
point_at $cx $((cy + 40))
sleep 6
shot drag_before.png
orange_before="$(count_colour drag_before.png 'rgb(255,96,24)' 18%)"
xdotool mousedown 3; sleep 1; shot drag_grabbed.png
# Pull upwards in small steps, as a hand would.
for step in $(seq 1 14); do point_at $cx $((cy + 40 - 12 * step)); sleep 0.1; done
sleep 1.5; shot drag_pulled.png
# Right after the press the drag knob covers the grab knob; pulled apart, both show.
orange_grabbed="$(count_colour drag_pulled.png 'rgb(255,96,24)' 18%)"
xdotool mouseup 3; sleep 1; shot drag_released.png
orange_released="$(count_colour drag_released.png 'rgb(255,96,24)' 18%)"
echo "drag: grab-knob pixels before $orange_before, grabbed $orange_grabbed, released $orange_released"
greater "$orange_grabbed" $((orange_before + 20)) || e2e_fail "no grab knob after the right-button press"
greater $((orange_before + 20)) "$orange_released" || e2e_fail "the grab knob stayed after the release"
# The drag knob follows the pointer up, the spring hangs from it, and the body is pulled out of
# the shape it rested in.
blue_top="$("$E2E_CONVERT" "$E2E_DIR/drag_pulled.png" -crop 80x80+$((cx - 40))+$((cy + 40 - 168 - 40)) +repage \
    -fuzz 22% -fill black +opaque 'rgb(40,180,255)' -fill white -opaque 'rgb(40,180,255)' \
    -colorspace gray -format "%[fx:round(mean*w*h)]" info:)"
reshaped="$(patch_change drag_before.png drag_pulled.png 250 200 300 160)"
echo "drag: drag-knob pixels at the pointer $blue_top, change of the body $reshaped"
greater "$blue_top" 30 || e2e_fail "the drag knob does not follow the pointer ($blue_top)"
greater "$reshaped" 0.05 || e2e_fail "dragging did not move the body ($reshaped)"
end_scene

# ---- Weapon ray -----------------------------------------------------------------------------
# Weightless in mid-air, so that the bear keeps still and whole until the weapon reaches it.
scene weapon e2e_teddy.MB -15 "<weaponRay/>"
run_scene weapon
point_at $cx $((cy - 110))
sleep 4
shot weapon_before.png
red_before="$(count_red weapon_before.png)"
# Sweep down through the bear with the left button held, quickly enough to cut rather than
# push it away.
xdotool mousedown 1
for step in $(seq 0 14); do point_at $cx $((cy - 110 + 15 * step)); sleep 0.05; done
xdotool mouseup 1
sleep 1; shot weapon_after.png
red_after="$(count_red weapon_after.png)"
echo "weapon: red pixels before $red_before, after the sweep $red_after"
greater "$red_after" $((red_before + 150)) || e2e_fail "the weapon left no red torn edges or gore"
end_scene

e2e_pass
