#!/usr/bin/env bash
# R while paused, after the weapon ray has parted a creature, draws it whole at once where the
# scene placed it: no step is taken in between, yet the picture is that of the creature before
# the stroke, not its parted halves nor triangles stretched from where they were to where it is.
# Argument: the run folder. E2E_KEEP=1 keeps the pictures for a person to look at.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
mkdir -p "$E2E_DIR/media/bodies"
cat >"$E2E_DIR/media/bodies/e2e_teddy.MB" <<'XML'
<meshBody>
    <mesh>teddy.mesh</mesh>
    <terminalSize>7</terminalSize>
    <neighborhoodWidth>2</neighborhoodWidth>
    <fractureSettings restLengthMultMin="0.1" restLengthMultMax="3.0" angleDifMax="5.0"/>
</meshBody>
XML
# Weightless, so that the bear keeps still where the scene placed it until the weapon reaches it,
# and a drop puts it back there.
e2e_one_body_scene "$E2E_DIR/drop.pscene" e2e_teddy.MB -15 "<weaponRay/>"
e2e_run_scene "$E2E_DIR/drop.pscene"
cx=400 cy=300
e2e_point_at $cx $((cy - 200))
# The whole window but the on-screen labels at the top ("Paused", the weapon's cut summary) and
# the statistics line at the bottom.
view="800x460+0+80"
e2e_steady_shot before "$view" 0.003 60 0.02

# One stroke down through the bear, then wait until the halves have moved apart.
xdotool mousedown 1
for step in $(seq 0 20); do e2e_point_at $cx $((cy - 200 + 20 * step)); sleep 0.05; done
xdotool mouseup 1
e2e_point_at $cx $((cy - 200))
e2e_wait_line "Weapon cut:" 60
parted() { change="$(e2e_image_difference "$E2E_DIR/before_2.png" "$E2E_DIR/now.png" "$view")"; e2e_greater "$change" 0.01; }
e2e_wait_picture 60 'the bear never parted after the stroke (change $change)' parted
cp "$E2E_DIR/now.png" "$E2E_DIR/parted.png"

# Paused, and dropped: the next frames draw without a step.
e2e_key space
e2e_key r
e2e_wait_line "Dropped 1 creatures" 60
e2e_steady_shot dropped "$view" 0.003 60 0.02
e2e_key Print
e2e_wait_file screenshot_1.png
again="$(e2e_image_difference "$E2E_DIR/before_2.png" "$E2E_DIR/dropped_2.png" "$view")"
echo "drop after the cut: the picture differs from the bear before the stroke by $change while parted, $again after R"
e2e_greater 0.003 "$again" ||
    e2e_fail "after R the picture is not the bear before the stroke: it differs by $again (parted: $change)"
[ "$(e2e_count_lines "Dropped 1 creatures")" -eq 1 ] || e2e_fail "one R press dropped more than once"
e2e_quit
e2e_pass
