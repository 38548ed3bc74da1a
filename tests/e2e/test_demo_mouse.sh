#!/usr/bin/env bash
# The GUI cursor: hidden while the middle button is held and shown again on release; a middle
# drag turns the camera; m stops buffered mouse input, so the cursor stays put, until m again.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start GhoulfallDemo
e2e_wait_line "Start time"
e2e_wait_window
e2e_focus

shots=0
# shot NAME: Print Screen, kept as $E2E_DIR/NAME.png.
shot() {
    shots=$((shots + 1))
    e2e_key Print
    e2e_wait_file "screenshot_$shots.png" 60
    cp "$E2E_DIR/screenshot_$shots.png" "$E2E_DIR/$1.png"
}
# Differences of the region around window pixel (X, Y) and of the whole frame.
near() { e2e_image_difference "$E2E_DIR/$1.png" "$E2E_DIR/$2.png" "40x40+$(($3 - 5))+$(($4 - 5))"; }
whole() { e2e_image_difference "$E2E_DIR/$1.png" "$E2E_DIR/$2.png"; }

# Space pauses the simulation, so that only the cursor and the camera change the picture.
e2e_key space
e2e_mouse_move 700 300
sleep 1
shot shown
xdotool mousedown 2
sleep 1
shot held
xdotool mouseup 2
sleep 1
shot released
e2e_assert_greater "$(near shown held 700 300)" 0.01 "the cursor did not hide while the middle button was held"
e2e_assert_greater 0.005 "$(near shown released 700 300)" "the cursor did not come back where it was"

e2e_drag 2 700 300 560 300 14
sleep 1
shot turned
e2e_assert_greater "$(whole released turned)" 0.02 "a middle drag did not turn the camera"

# m: the mouse stops reaching the GUI, so the cursor stays where it was.
e2e_mouse_move 300 450
sleep 0.5
shot before_m
e2e_key m
e2e_mouse_move 650 120
sleep 1
shot frozen
e2e_assert_greater 0.005 "$(near before_m frozen 300 450)" "the cursor moved although m stopped mouse events"
e2e_key m
e2e_mouse_move 640 110
sleep 1
shot thawed
e2e_assert_greater "$(near frozen thawed 300 450)" 0.01 "after m again the cursor did not leave"

e2e_key Escape
e2e_wait_exit 60
e2e_assert_exit 0
e2e_pass
