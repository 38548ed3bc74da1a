#!/usr/bin/env bash
# MoofallDemo's keys, with real key presses:
#  - Space pauses: two pictures taken while paused are the same; Q steps once and the cows move;
#  - F cycles meshes -> lattice boxes -> terminal dots -> meshes: three different pictures, and the
#    third press brings back the first;
#  - H hides the controls panel and shows it again, changing nothing beside it;
#  - V prints the shadow techniques in their cycle order;
#  - F10 ends the program with the timing lines.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start MoofallDemo
e2e_wait_line "Start time" 120
e2e_wait_window
# The cursor off the board, so it hides nothing that is compared.
e2e_mouse_move 790 590
e2e_focus

# The board right of the instructions panel and above the frame-rate panel.
BOARD="440x520+350+40"
n=0
shot() {
    n=$((n + 1))
    e2e_key Print
    e2e_wait_file "screenshot_$n.png"
    cp "$E2E_DIR/screenshot_$n.png" "$E2E_DIR/$1.png"
}
# A key and the Print after it can arrive in one frame, which then saves the picture drawn before
# the key acted: a first picture after a key is taken and dropped, so the kept one is drawn later.
shot_after_keys() {
    shot discarded
    shot "$1"
}
differs() { e2e_image_difference "$E2E_DIR/$1.png" "$E2E_DIR/$2.png" "$BOARD"; }

# Let the cows fall onto the board first: until the board looks different from the first picture.
shot start
shot now
until e2e_greater "$(differs start now)" 0.005; do
    [ "$n" -lt 60 ] || e2e_fail "the cows never came down onto the board"
    sleep 0.5
    shot now
done
e2e_key space
shot paused_a
sleep 1
shot paused_b
e2e_assert_greater 0.0005 "$(differs paused_a paused_b)" "the picture changed while paused"

# The panel's corner, top left.
PANEL="200x180+8+8"
panel_change() { e2e_image_difference "$E2E_DIR/$1.png" "$E2E_DIR/$2.png" "$PANEL"; }
e2e_assert_not_uniform "$E2E_DIR/paused_b.png" 0.05 "$PANEL"
e2e_key h
shot_after_keys hidden
e2e_assert_greater "$(panel_change paused_b hidden)" 0.02 "H did not hide the panel"
e2e_assert_greater 0.0005 "$(differs paused_b hidden)" "hiding the panel changed the board as well"
e2e_key h
shot_after_keys shown
e2e_assert_greater 0.005 "$(panel_change paused_b shown)" "a second H did not bring the panel back"
for i in 1 2 3 4 5 6 7 8 9 10; do e2e_key q; done
shot_after_keys stepped
e2e_assert_greater "$(differs paused_b stepped)" 0.0005 "ten single steps moved nothing"

e2e_key f
shot_after_keys boxes
e2e_key f
shot_after_keys dots
e2e_key f
shot_after_keys meshes_again
e2e_assert_greater "$(differs stepped boxes)" 0.002 "F did not switch the meshes to boxes"
e2e_assert_greater "$(differs boxes dots)" 0.002 "F did not switch the boxes to dots"
e2e_assert_greater 0.0005 "$(differs stepped meshes_again)" "the third F did not bring the meshes back"

# Three presses in a row, whatever the frames take with texture shadows on: three lines.
e2e_key v v v
e2e_wait_count "Current: " 3 60
e2e_assert_lines_in_order "Current: Texture Shadows (Additive)" "Current: Texture Shadows (Modulative)" "Current: None"
e2e_key F10
e2e_wait_exit 60
e2e_assert_exit 0
e2e_assert_lines_in_order "Start time" "End time" "Elapsed"
e2e_pass
