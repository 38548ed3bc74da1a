#!/usr/bin/env bash
# Hostile input files that once crashed or hung the demo inside the renderer: numbers that are not
# finite, a peg board of billions of pegs and a second floor in the scene each cost one log line
# and their element, and the demo runs; a "plugins.cfg" without any render system ends the demo
# with a message instead of an empty configuration dialog. No input file is changed.
# Argument: the run folder.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# ---- The scene: the shipped one with five hostile elements ---------------------------------
scene="$E2E_DIR/media/scenes/ghoulfall.pscene"
grep -q '<skybox material="SkyBox" distance="[^"]*"/>' "$scene" || e2e_fail "the shipped scene has no sky box"
grep -q '<camera x="[^"]*"' "$scene" || e2e_fail "the shipped scene has no camera"
# The room node's position, whatever its height.
room_position="$(grep -A1 '<node name="RoomNode">' "$scene" | grep -o '<position x="0" y="[^"]*" z="0"/>')"
[ -n "$room_position" ] || e2e_fail "the shipped scene has no room node"
grep -q '<pachinkoPegs width="[^"]*"' "$scene" || e2e_fail "the shipped scene has no peg board"
grep -q '<floorForce y="[^"]*" texture="GroundFloor"/>' "$scene" || e2e_fail "the shipped scene has no floor"
sed -i -e 's|<skybox material="SkyBox" distance="[^"]*"/>|<skybox material="SkyBox" distance="nan"/>|' \
    -e 's|<camera x="[^"]*"|<camera x="inf"|' \
    -e "s|$room_position|<position x=\"0\" y=\"NaN\" z=\"0\"/>|" \
    -e 's|<pachinkoPegs width="[^"]*"|<pachinkoPegs width="3e9"|' \
    -e 's|\(<floorForce y="[^"]*" texture="GroundFloor"/>\)|\1<floorForce y="0" texture="GroundFloor"/>|' "$scene"
cp "$scene" "$E2E_DIR/.scene.before"
line_of() { grep -n -- "$1" "$scene" | head -n 1 | cut -d: -f1; }
sky_line="$(line_of '<skybox')"
camera_line="$(line_of '<camera')"
room_line="$(line_of 'y="NaN"')"
pegs_line="$(line_of '<pachinkoPegs')"
floor_line="$(line_of '<floorForce')"

e2e_start GhoulfallDemo
e2e_wait_line "Start time" 180
e2e_wait_window
e2e_focus
# A screenshot is written by the frame loop: the scene is built and frames are being drawn.
e2e_key Print
e2e_wait_file screenshot_1.png
e2e_running || e2e_fail "the demo ended on its own"
e2e_assert_not_uniform "$E2E_DIR/screenshot_1.png" 0.02

log="$E2E_DIR/log.txt"
e2e_assert_line "[dotSceneLoader] Error: <skybox> at line $sky_line has distance=\"nan\", which is not a finite number; the element is skipped" "$log"
e2e_assert_line "[dotSceneLoader] Error: <camera> at line $camera_line has x=\"inf\", which is not a finite number; the element is skipped" "$log"
e2e_assert_line "[dotSceneLoader] Error: <position> at line $room_line has y=\"NaN\", which is not a finite number; the element is skipped" "$log"
e2e_assert_line "[dotSceneLoader] Error: <pachinkoPegs> at line $pegs_line asks for a board of " "$log"
e2e_assert_line "[dotSceneLoader] Error: <floorForce> at line $floor_line repeats an extra that a scene holds only once; the element is skipped" "$log"
errors="$(grep -cF '[dotSceneLoader]' "$log")"
[ "$errors" -eq 5 ] || e2e_fail "expected 5 loader lines in log.txt, found $errors"
cmp -s "$scene" "$E2E_DIR/.scene.before" || e2e_fail "the scene file was changed"

e2e_key Escape
e2e_wait_exit
e2e_assert_exit 0

# ---- No render system ----------------------------------------------------------------------
: >"$E2E_DIR/plugins.cfg"
e2e_start GhoulfallDemo
e2e_wait_exit 60
e2e_assert_exit nonzero
e2e_assert_line 'No render system was found: "plugins.cfg" in the working directory loads none' "$E2E_ERR"
e2e_assert_no_line "Start time"
[ ! -s "$E2E_DIR/plugins.cfg" ] || e2e_fail "plugins.cfg was changed"
e2e_pass
