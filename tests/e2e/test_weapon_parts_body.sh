#!/usr/bin/env bash
# One stroke of the weapon ray down through a fracturing bear floating in mid-air parts it: the
# demo's report after the stroke counts two pieces of some size (groups of terminals no longer
# joined by any link), and the picture shows the two halves apart, with red torn edges.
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
cat >"$E2E_DIR/weapon.pscene" <<'XML'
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
      </light>
    </node>
  </nodes>
  <meshbodies>
    <meshbody name="Subject" mbFile="e2e_teddy.MB"><position x="0" y="-15" z="0"/></meshbody>
  </meshbodies>
  <extras><weaponRay/></extras>
</scene>
XML
e2e_run_scene "$E2E_DIR/weapon.pscene"
# The camera looks at (0, 40, 0), the window's centre; the bear spans about 200 pixels upwards
# and downwards from there. The stroke starts well above it and ends well below.
cx=400 cy=300
e2e_point_at $cx $((cy - 200))
sleep 1
e2e_window_shot before.png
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
sleep 2
e2e_window_shot after.png
e2e_quit
e2e_pass
