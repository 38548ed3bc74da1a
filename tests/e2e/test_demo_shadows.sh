#!/usr/bin/env bash
# V cycles the shadow technique from None: Texture Shadows, Stencil Shadows, None, one line each.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start GhoulfallDemo
e2e_wait_line "Start time"
e2e_wait_window
e2e_focus

e2e_key v
e2e_wait_line "Current: Texture Shadows" 60
e2e_key v
e2e_wait_line "Current: Stencil Shadows" 60
e2e_key v
e2e_wait_line "Current: None" 60
e2e_key Escape
e2e_wait_exit 60
e2e_assert_exit 0

e2e_assert_lines_in_order "Start time" "Current: Texture Shadows" "Current: Stencil Shadows" "Current: None" "End time"
[ "$(e2e_count_lines "Current: ")" -eq 3 ] || e2e_fail "three presses printed $(e2e_count_lines "Current: ") 'Current: ' lines"
e2e_pass
