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
scene() { e2e_one_body_scene "$scenes/$1.pscene" "$2" "$3" "$4"; }

# The body's centre in the window: the camera looks at (0, 40, 0), which is the window centre.
cx=400 cy=300

# still NAME: photographs the window until two pictures a second apart agree around the body
# and show it drawn (the body has landed and settled), leaving them as NAME_1.png and
# NAME_2.png; the change between the two goes to $rest.
still() {
    e2e_steady_shot "$1" 300x220+250+200 0.003 180 0.02
    rest="$E2E_CHANGE"
}

# blue_at X Y [FILE]: pixels of the blue drag knob within 40 pixels of window pixel (X, Y).
blue_at() {
    "$E2E_CONVERT" "$E2E_DIR/${3:-now.png}" -crop 80x80+$(($1 - 40))+$(($2 - 40)) +repage \
        -fuzz 22% -fill black +opaque 'rgb(40,180,255)' -fill white -opaque 'rgb(40,180,255)' \
        -colorspace gray -format "%[fx:round(mean*w*h)]" info:
}
orange() { count_colour "${1:-now.png}" 'rgb(255,96,24)' 18%; }

# ---- Push ray -------------------------------------------------------------------------------
on_floor='<gravityForce x="0" y="-0.2" z="0"/><floorForce y="0" texture="GroundFloor"/>'
scene push e2e_cow.MB 0 "$on_floor<pushRay/>"
e2e_run_scene "$scenes/push.pscene"
e2e_point_at $cx $((cy + 40))
still push_rest
# Held over the resting body, the push ray must change the picture around it far more than
# resting does; it is held until it has, however slow the frames.
pushed_enough() {
    pushed="$(e2e_patch_change push_rest_2.png now.png 300 220 200 180)"
    e2e_greater "$pushed" 0.02 && e2e_greater "$pushed" "$(awk -v r="$rest" 'BEGIN { print 4 * r }')"
}
xdotool mousedown 1
e2e_wait_picture 60 'holding the left button over the body changed too little (last $pushed, at rest $rest)' pushed_enough
xdotool mouseup 1
echo "push ray: change at rest $rest, while held $pushed"
e2e_quit

# ---- Drag tool ------------------------------------------------------------------------------
scene drag e2e_cow.MB 0 "$on_floor<dragForce/>"
e2e_run_scene "$scenes/drag.pscene"
e2e_point_at $cx $((cy + 40))
still drag_before
cp "$E2E_DIR/drag_before_2.png" "$E2E_DIR/drag_before.png"
orange_before="$(orange drag_before.png)"
# The press grabs the body where the pointer is: the drag knob shows there before the pull
# starts, or a pull already under way could move the pointer off the body first.
xdotool mousedown 3
grabbed() { e2e_greater "$(blue_at $cx $((cy + 40)))" 30; }
e2e_wait_picture 60 "no drag knob where the right button was pressed" grabbed
# Pull upwards in small steps, as a hand would.
for step in $(seq 1 14); do e2e_point_at $cx $((cy + 40 - 12 * step)); sleep 0.1; done
# The drag knob follows the pointer up, the spring hangs from it, the body is pulled out of the
# shape it rested in, and the grab knob on the body shows apart from the drag knob.
pulled() {
    blue_top="$(blue_at $cx $((cy + 40 - 168)))"
    reshaped="$(e2e_patch_change drag_before.png now.png 250 200 300 160)"
    orange_grabbed="$(orange)"
    e2e_greater "$blue_top" 30 && e2e_greater "$reshaped" 0.05 && e2e_greater "$orange_grabbed" $((orange_before + 20))
}
e2e_wait_picture 60 'no pull: drag-knob pixels at the pointer $blue_top, change of the body $reshaped, grab-knob pixels $orange_grabbed (before $orange_before)' pulled
cp "$E2E_DIR/now.png" "$E2E_DIR/drag_pulled.png"
xdotool mouseup 3
released() { orange_released="$(orange)"; e2e_greater $((orange_before + 20)) "$orange_released"; }
e2e_wait_picture 60 'the grab knob stayed after the release ($orange_released pixels, before $orange_before)' released
cp "$E2E_DIR/now.png" "$E2E_DIR/drag_released.png"
echo "drag: grab-knob pixels before $orange_before, grabbed $orange_grabbed, released $orange_released;" \
    "drag-knob pixels at the pointer $blue_top, change of the body $reshaped"
e2e_quit

# ---- Weapon ray -----------------------------------------------------------------------------
# Weightless in mid-air, so that the bear keeps still and whole until the weapon reaches it.
scene weapon e2e_teddy.MB -15 "<weaponRay/>"
e2e_run_scene "$scenes/weapon.pscene"
e2e_point_at $cx $((cy - 110))
still weapon_before
red_before="$(count_red weapon_before_2.png)"
# Sweep down through the bear with the left button held, quickly enough to cut rather than
# push it away.
xdotool mousedown 1
for step in $(seq 0 14); do e2e_point_at $cx $((cy - 110 + 15 * step)); sleep 0.05; done
xdotool mouseup 1
torn() { red_after="$(count_red now.png)"; e2e_greater "$red_after" $((red_before + 150)); }
e2e_wait_picture 30 'the weapon left no red torn edges or gore (red pixels before $red_before, after $red_after)' torn
echo "weapon: red pixels before $red_before, after the sweep $red_after"
e2e_quit

e2e_pass
