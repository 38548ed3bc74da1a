#!/usr/bin/env bash
# The mouse tools in the real demo, driven by real X input under an Xvfb of our own:
#  - holding the left button over a body bores the push ray through it: the picture around the
#    ray changes far more than it does while the body just rests;
#  - a right-button press on a body shows the orange grab knob, and dragging upwards lifts the
#    body off the floor;
#  - the weapon ray on a fracturing body tears it open: red torn edges and gore appear.
# Each case runs the demo on a small scene of its own in a fresh copy of the run folder.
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

# ---- Bodies and scenes --------------------------------------------------------------------

cat >"$work/e2e_cow.MB" <<'EOF'
<meshBody>
    <mesh>cow.mesh</mesh>
    <terminalSize>8</terminalSize>
    <neighborhoodWidth>2</neighborhoodWidth>
</meshBody>
EOF
cat >"$work/e2e_teddy.MB" <<'EOF'
<meshBody>
    <mesh>teddy.mesh</mesh>
    <terminalSize>7</terminalSize>
    <neighborhoodWidth>2</neighborhoodWidth>
    <fractureSettings restLengthMultMin="0.2" restLengthMultMax="2.0" angleDifMax="2.0"/>
</meshBody>
EOF

# scene NAME BODYFILE HEIGHT EXTRAS: one body in front of the camera and the given extras.
scene() {
    cat >"$work/$1.pscene" <<EOF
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

start_xvfb
# The body's centre in the window: the camera looks at (0, 40, 0), which is the window centre.
cx=400 cy=300

# ---- Push ray -------------------------------------------------------------------------------
on_floor='<gravityForce x="0" y="-0.2" z="0"/><floorForce y="0" texture="GroundFloor"/>'
scene push e2e_cow.MB 0 "$on_floor<pushRay/>"
start_demo push
point_at $cx $((cy + 40))
sleep 6                                   # let the body land and settle
shot push_rest1.png; sleep 1.5; shot push_rest2.png
xdotool mousedown 1; sleep 1.5; shot push_held.png; xdotool mouseup 1
rest="$(patch_change push_rest1.png push_rest2.png 300 220 200 180)"
pushed="$(patch_change push_rest2.png push_held.png 300 220 200 180)"
echo "push ray: change at rest $rest, while held $pushed"
greater "$pushed" 0.02 || fail "holding the left button over the body changed too little ($pushed)"
greater "$pushed" "$(awk -v r="$rest" 'BEGIN { print 4 * r }')" ||
    fail "the push changed the picture no more than resting does ($pushed vs $rest)"
stop_demo

# ---- Drag tool ------------------------------------------------------------------------------
scene drag e2e_cow.MB 0 "$on_floor<dragForce/>"
start_demo drag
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
greater "$orange_grabbed" $((orange_before + 20)) || fail "no grab knob after the right-button press"
greater $((orange_before + 20)) "$orange_released" || fail "the grab knob stayed after the release"
# The drag knob follows the pointer up, the spring hangs from it, and the body is pulled out of
# the shape it rested in.
blue_top="$(convert "$work/drag_pulled.png" -crop 80x80+$((cx - 40))+$((cy + 40 - 168 - 40)) +repage \
    -fuzz 22% -fill black +opaque 'rgb(40,180,255)' -fill white -opaque 'rgb(40,180,255)' \
    -colorspace gray -format "%[fx:round(mean*w*h)]" info:)"
reshaped="$(patch_change drag_before.png drag_pulled.png 250 200 300 160)"
echo "drag: drag-knob pixels at the pointer $blue_top, change of the body $reshaped"
greater "$blue_top" 30 || fail "the drag knob does not follow the pointer ($blue_top)"
greater "$reshaped" 0.05 || fail "dragging did not move the body ($reshaped)"
stop_demo

# ---- Weapon ray -----------------------------------------------------------------------------
# Weightless in mid-air, so that the bear keeps still and whole until the weapon reaches it.
scene weapon e2e_teddy.MB -15 "<weaponRay/>"
start_demo weapon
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
greater "$red_after" $((red_before + 150)) || fail "the weapon left no red torn edges or gore"
stop_demo

echo "PASS"
