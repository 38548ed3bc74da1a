#!/usr/bin/env bash
# MoofallDemo's settings panel, with real keys and clicks under an Xvfb of our own:
# - Tab shows the panel at the right of the window;
# - a click on gravity's "+" sets a stronger pull for every cow;
# - a click on the filter width's "+" is refused with the reason (the width is built into a cow),
#   and the panel shows it.
# Argument: the run folder. E2E_KEEP=1 keeps the pictures for a person to look at.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start MoofallDemo
e2e_wait_line "Start time" 120
e2e_wait_window
e2e_focus
eval "$(xdotool getwindowgeometry --shell "$E2E_WIN")"
E2E_WIN_X=$X E2E_WIN_Y=$Y
e2e_point_at 10 400

# Window pixels: the panel, and its "+" buttons of the width and of gravity.
panel=(470 20 310 390)
width_plus=(731 111)
gravity_plus=(731 158)
panel_geometry="${panel[2]}x${panel[3]}+${panel[0]}+${panel[1]}"


e2e_key space
e2e_wait_line "Setting Paused = 1 for every body"
e2e_steady_shot hidden "$panel_geometry" 0.002 60
e2e_key Tab
panel_shown() { e2e_greater "$(e2e_patch_change hidden_2.png now.png "${panel[@]}")" 0.05; }
e2e_wait_picture 30 'Tab did not show the panel' panel_shown

e2e_click "${gravity_plus[@]}"
e2e_wait_line "Setting Gravity = 0.11 for every body"
e2e_steady_shot shown "$panel_geometry" 0.002 60
e2e_click "${width_plus[@]}"
e2e_wait_line "Setting NeighborhoodWidth = 3 for every body refused: the testbed's filter width is fixed when a cow is built"
refusal_shown() { e2e_greater "$(e2e_patch_change shown_2.png now.png "${panel[@]}")" 0.003; }
e2e_wait_picture 30 'the panel did not show the refusal' refusal_shown
grep -qxF "Setting NeighborhoodWidth = 3 for every body" "$E2E_OUT" && e2e_fail "the refused width was set as well"
e2e_key F10
e2e_wait_exit
e2e_assert_exit 0
e2e_pass
