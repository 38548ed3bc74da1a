#!/usr/bin/env bash
# The settings panel of the demo, with real keys and clicks under an Xvfb of our own:
# - Tab shows the panel over the right of the window, and the scene beside it stays as it was;
# - two clicks on the neighbourhood width's "-" make a cow resting on the floor sag further: its
#   height, as the demo's "Drop:" line reads it from the terminals when R is pressed, is lower
#   with regions one node wide than with the body file's three;
# - a width the engine refuses (-1) is named in the demo's output with the reason, the panel
#   shows it, and the width stays as it was.
# Argument: the run folder. E2E_KEEP=1 keeps the pictures for a person to look at.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

e2e_one_body_scene "$E2E_DIR/sag.pscene" cow.MB 60 '
    <gravityForce x="0" y="-0.3" z="0"/>
    <floorForce y="0" texture="GroundFloor"/>'
e2e_run_scene "$E2E_DIR/sag.pscene"
e2e_point_at 10 300

# Window pixels: the panel (right), the scene left of it, and the panel's row of the width's
# buttons.
panel=(470 20 310 480)
beside=(20 150 420 300)
width_minus=(641 111)
beside_geometry="${beside[2]}x${beside[3]}+${beside[0]}+${beside[1]}"

# click X Y: one press and release of the left button at window pixel (X, Y).
# rest_height N: the height of the cow at rest as the N-th "Drop:" line reports it (the range it
# had before R).
rest_height() {
    grep -F 'Drop: Subject from y' "$E2E_OUT" | sed -n "${1}p" |
        sed -E 's/.*from y (-?[0-9.]+)\.\.(-?[0-9.]+) to .*/\1 \2/' | awk '{ printf "%.2f", $2 - $1 }'
}

# ---- Tab ----------------------------------------------------------------------------------------
e2e_steady_shot rest1 "$beside_geometry" 0.01 120 0.02
cp "$E2E_DIR/rest1_2.png" "$E2E_DIR/hidden.png"
e2e_key Tab
panel_shown() { e2e_greater "$(e2e_patch_change hidden.png now.png "${panel[@]}")" 0.05; }
e2e_wait_picture 30 'Tab did not show the panel' panel_shown
cp "$E2E_DIR/now.png" "$E2E_DIR/shown.png"
rest="$(e2e_patch_change hidden.png shown.png "${beside[@]}")"
e2e_greater "$rest" 0.01 && e2e_fail "showing the panel changed the scene beside it as well: $rest"
e2e_assert_no_line "Setting "

# ---- width 3, then 1 ----------------------------------------------------------------------------
e2e_key r
e2e_wait_count "Drop: Subject" 1
wide="$(rest_height 1)"
e2e_click "${width_minus[@]}"
e2e_wait_line "Setting NeighborhoodWidth = 2 for every body"
e2e_click "${width_minus[@]}"
e2e_wait_line "Setting NeighborhoodWidth = 1 for every body"
e2e_point_at 10 300
# A cow one node wide creeps down slowly; on a busy machine a second between two pictures may
# hold few steps, so a still picture can come before it has finished sagging. Each R drops it
# again and reads it once it looks still; a few drops give it time to come to rest.
limit="$(awk -v w="$wide" 'BEGIN { print 0.85 * w }')"
drops=1
for attempt in 1 2 3; do
    e2e_steady_shot rest2 "$beside_geometry" 0.01 120 0.02
    e2e_key r
    drops=$((drops + 1))
    e2e_wait_count "Drop: Subject" "$drops"
    narrow="$(rest_height "$drops")"
    e2e_log "cow at rest: $wide high with width 3, $narrow with width 1 (drop $attempt)"
    e2e_greater "$limit" "$narrow" && break
done
e2e_greater "$limit" "$narrow" ||
    e2e_fail "the cow did not sag further with width 1: $narrow high, against $wide with width 3"

# ---- a width refused ----------------------------------------------------------------------------
e2e_click "${width_minus[@]}"
e2e_wait_line "Setting NeighborhoodWidth = 0 for every body"
e2e_key space
e2e_wait_line "Setting Paused = 1 for every body"
e2e_steady_shot before_refusal "${panel[2]}x${panel[3]}+${panel[0]}+${panel[1]}" 0.002 60
e2e_click "${width_minus[@]}"
e2e_wait_line "Setting NeighborhoodWidth = -1 for every body refused: width -1 is outside 0..11"
refusal_shown() { e2e_greater "$(e2e_patch_change before_refusal_2.png now.png "${panel[@]}")" 0.003; }
e2e_wait_picture 30 'the panel did not show the refusal' refusal_shown
[ "$(e2e_count_lines "Setting NeighborhoodWidth = ")" -eq 4 ] || e2e_fail "a width other than the four clicked was set"
e2e_quit
e2e_pass
