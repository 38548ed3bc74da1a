#!/usr/bin/env bash
# Closing the render window ends the program normally, with its end and elapsed lines. The window
# must ask for the close request, or a window manager would kill the connection instead.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start GhoulfallDemo
e2e_wait_line "Start time"
e2e_wait_window
if command -v xprop >/dev/null; then
    xprop -id "$E2E_WIN" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW ||
        e2e_fail "the window does not accept the close request: $(xprop -id "$E2E_WIN" WM_PROTOCOLS)"
fi
sleep 1
e2e_close_window
e2e_wait_exit 60
e2e_assert_exit 0
e2e_assert_lines_in_order "Start time" "End time" "Elapsed"
e2e_pass
