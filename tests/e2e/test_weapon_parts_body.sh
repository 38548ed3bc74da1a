#!/usr/bin/env bash
# One stroke of the weapon ray down through a fracturing bear floating in mid-air parts it: the
# demo's report after the stroke counts two pieces of some size (groups of terminals no longer
# joined by any link), and the picture of the bear changes as the halves move apart
# (before_2.png and after.png show them, with red torn edges).
# Argument: the run folder. E2E_KEEP=1 keeps the screenshots for a person to look at.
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
# Weightless, so that the bear keeps still and whole until the weapon reaches it.
e2e_one_body_scene "$E2E_DIR/weapon.pscene" e2e_teddy.MB -15 "<weaponRay/>"
e2e_run_scene "$E2E_DIR/weapon.pscene"
# The camera looks at (0, 40, 0), the window's centre; the bear spans about 200 pixels upwards
# and downwards from there. The stroke starts well above it and ends well below.
cx=400 cy=300
e2e_point_at $cx $((cy - 200))
# The bear as it floats before the stroke, drawn and still.
bear="300x300+250+150"
e2e_steady_shot before "$bear" 0.003 60 0.02
xdotool mousedown 1
for step in $(seq 0 20); do e2e_point_at $cx $((cy - 200 + 20 * step)); sleep 0.05; done
xdotool mouseup 1
e2e_wait_line "Weapon cut:" 60
line="$(grep -F "Weapon cut:" "$E2E_OUT" | head -n1)"
echo "$line"
total="$(echo "$line" | sed -E 's/.*a body of ([0-9]+) terminals.*/\1/')"
pieces="$(echo "$line" | sed -E 's/.* is in ([0-9]+) pieces.*/\1/')"
second="$(echo "$line" | sed -E 's/.*largest: [0-9]+ ([0-9]+).*/\1/')"
[ "$pieces" -ge 2 ] 2>/dev/null || e2e_fail "the stroke left the bear in one piece: $line"
# Two real pieces, not a sliver: the smaller of the two largest holds a fifth of the bear or more.
e2e_greater "$second" "$(awk -v t="$total" 'BEGIN { print t / 5 }')" ||
    e2e_fail "the second piece is a sliver of $second terminals out of $total: $line"
# The halves, pushed apart across the cut, move off: the picture of the bear changes.
parted() { change="$(e2e_image_difference "$E2E_DIR/before_2.png" "$E2E_DIR/now.png" "$bear")"; e2e_greater "$change" 0.02; }
e2e_wait_picture 60 'the picture of the bear never changed after the stroke (change $change)' parted
cp "$E2E_DIR/now.png" "$E2E_DIR/after.png"
echo "weapon: change of the bear's picture after the stroke $change"
e2e_quit
e2e_pass
