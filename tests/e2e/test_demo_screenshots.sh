#!/usr/bin/env bash
# Print Screen writes screenshot_1.png, then screenshot_2.png: rendered 800 x 600 frames showing
# the instructions panel, the frame-rate panel and the GUI cursor where the mouse is.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start GhoulfallDemo
e2e_wait_line "Start time"
e2e_wait_window
e2e_focus

e2e_mouse_move 600 420
sleep 0.5
e2e_key Print
e2e_wait_file screenshot_1.png

e2e_mouse_move 600 150
sleep 0.5
e2e_key Print
e2e_wait_file screenshot_2.png
e2e_key Escape
e2e_wait_exit 60
e2e_assert_exit 0
# The program has ended, so every screenshot it was going to write is there.
[ ! -e "$E2E_DIR/screenshot_3.png" ] || e2e_fail "two presses wrote a third screenshot"

for shot in screenshot_1.png screenshot_2.png; do
    file="$E2E_DIR/$shot"
    [ "$(e2e_image_size "$file")" = "800x600" ] || e2e_fail "$shot is $(e2e_image_size "$file"), not the window's 800x600"
    e2e_assert_not_uniform "$file" 0.02
    # The instructions panel sits top left, the frame-rate panel bottom left: text on a panel.
    e2e_assert_not_uniform "$file" 0.05 300x200+10+10
    e2e_assert_not_uniform "$file" 0.05 130x26+10+566
done

# The cursor follows the mouse: where it was in the first shot the second shows something else,
# in both places.
e2e_assert_greater "$(e2e_image_difference "$E2E_DIR/screenshot_1.png" "$E2E_DIR/screenshot_2.png" 30x30+598+418)" \
    0.01 "no cursor moved away from (600, 420)"
e2e_assert_greater "$(e2e_image_difference "$E2E_DIR/screenshot_1.png" "$E2E_DIR/screenshot_2.png" 30x30+598+148)" \
    0.01 "no cursor arrived at (600, 150)"
e2e_pass
