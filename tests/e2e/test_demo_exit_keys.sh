#!/usr/bin/env bash
# Escape and F10 each end the program with code 0, after the start, end and elapsed lines.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

for key in Escape F10; do
    e2e_start GhoulfallDemo
    e2e_wait_line "Start time"
    e2e_wait_window
    e2e_focus
    sleep 1
    e2e_key "$key"
    e2e_wait_exit 60
    e2e_assert_exit 0
    e2e_assert_lines_in_order "Start time: " "End time: " "Elapsed: "
    # Elapsed is the wall time between the two lines: at least the second waited above.
    start="$(sed -n 's/^Start time: \([0-9]*\)$/\1/p' "$E2E_OUT")"
    end="$(sed -n 's/^End time: \([0-9]*\)$/\1/p' "$E2E_OUT")"
    elapsed="$(sed -n 's/^Elapsed: \([0-9.]*\)$/\1/p' "$E2E_OUT")"
    [ -n "$start" ] && [ -n "$end" ] && [ -n "$elapsed" ] || e2e_fail "$key: malformed timing lines"
    e2e_assert_greater "$elapsed" 0.9 "$key: elapsed time"
    awk -v s="$start" -v e="$end" -v el="$elapsed" 'BEGIN { exit !(el <= e - s + 1.0 && el >= e - s - 1.0) }' ||
        e2e_fail "$key: elapsed $elapsed does not match start $start and end $end"
    e2e_log "$key: exit 0 after $elapsed s"
done
e2e_pass
