#!/usr/bin/env bash
# What the demo shows where the user looks, with real keys and mouse under an Xvfb of our own,
# on a still, weightless fracturing bear:
# - C puts the camera back where the scene placed it after a middle-button drag turned it: the
#   picture of the bear comes back as it was;
# - "Paused" shows at the top of the window while paused and goes with the pause;
# - the weapon's summary of a stroke that cut the bear shows at the top of the window as the
#   "Weapon cut:" line is printed, and goes again after a few seconds.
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
e2e_one_body_scene "$E2E_DIR/weapon.pscene" e2e_teddy.MB -15 "<weaponRay/>"
e2e_run_scene "$E2E_DIR/weapon.pscene"
cx=400 cy=300
e2e_point_at 795 300
# Window pixels: the bear, and the band at the top where the messages show.
bear=(250 150 300 300)
band=(250 12 300 50)
bear_geometry="${bear[2]}x${bear[3]}+${bear[0]}+${bear[1]}"
e2e_steady_shot before "$bear_geometry" 0.003 60 0.02
cp "$E2E_DIR/before_2.png" "$E2E_DIR/start.png"

# band_shows: now.png differs clearly from the start in the band; band_clear: it does not.
band_shows() { e2e_greater "$(e2e_patch_change start.png now.png "${band[@]}")" 0.01; }
band_clear() { ! e2e_greater "$(e2e_patch_change start.png now.png "${band[@]}")" 0.002; }

# ---- C ------------------------------------------------------------------------------------------
e2e_drag 2 $cx $cy $((cx + 120)) $((cy + 40)) 6
turned() { e2e_greater "$(e2e_patch_change start.png now.png "${bear[@]}")" 0.02; }
e2e_wait_picture 30 'the middle-button drag did not turn the camera' turned
e2e_point_at 795 300
e2e_key c
back() { ! e2e_greater "$(e2e_patch_change start.png now.png "${bear[@]}")" 0.003; }
e2e_wait_picture 30 'C did not put the camera back (change $(e2e_patch_change start.png now.png "${bear[@]}"))' back

# ---- Paused -------------------------------------------------------------------------------------
e2e_key space
e2e_wait_line "Setting Paused = 1 for every body"
e2e_wait_picture 30 'no "Paused" at the top while paused' band_shows
cp "$E2E_DIR/now.png" "$E2E_DIR/paused.png"
e2e_key space
e2e_wait_line "Setting Paused = 0 for every body"
e2e_wait_picture 30 'the "Paused" label stayed after the pause' band_clear

# ---- the weapon's summary -----------------------------------------------------------------------
e2e_point_at $cx $((cy - 200))
xdotool mousedown 1
for step in $(seq 0 20); do e2e_point_at $cx $((cy - 200 + 20 * step)); sleep 0.05; done
xdotool mouseup 1
e2e_wait_line "Weapon cut:" 60
e2e_point_at 795 300
e2e_wait_picture 30 'the summary of the cut did not show at the top' band_shows
cp "$E2E_DIR/now.png" "$E2E_DIR/summary.png"
e2e_wait_picture 30 'the summary of the cut did not go after a few seconds' band_clear
e2e_quit
e2e_pass
