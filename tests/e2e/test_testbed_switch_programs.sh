#!/usr/bin/env bash
# The two programs hand over to each other from the run folder: F1 in GhoulfallDemo starts the
# real ./MoofallDemo, which ends the demo; F2 in MoofallDemo starts ./GhoulfallDemo and ends the
# testbed. Siblings inherit the standard streams, so every program's lines land in one output.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
trap 'e2e_stop_all_in_dir; e2e_cleanup' EXIT

# focus_only_window: waits until exactly one render window exists (the program that handed over
# has closed its own; window ids may be reused, so they cannot tell the two apart) and focuses it.
focus_only_window() {
    local i ws
    for i in $(seq 1 600); do
        ws="$(xdotool search --name "$E2E_TITLE" 2>/dev/null)"
        if [ -n "$ws" ] && [ "$(echo "$ws" | wc -l)" -eq 1 ]; then
            E2E_WIN="$ws"
            timeout 10 xdotool windowfocus --sync "$E2E_WIN" || e2e_fail "could not focus the new window"
            return 0
        fi
        sleep 0.2
    done
    e2e_fail "no single render window appeared"
}

e2e_start GhoulfallDemo
e2e_wait_line "Start time" 120
e2e_wait_window
e2e_focus
e2e_key F1
e2e_wait_exit 60
e2e_assert_exit 0
# The demo has exited; the testbed is not the program this test started, so its lines are waited
# for without asking whether the demo still runs.
e2e_wait_count 'TESTBED: Loading .MB file "cow_old.mb"' 1 120
e2e_wait_count "Start time" 2 120
focus_only_window
sleep 1
e2e_key F2
e2e_wait_count "Elapsed" 2 60
e2e_wait_count "Start time" 3 120
focus_only_window
sleep 1
e2e_key Escape
e2e_wait_count "Elapsed" 3 60
e2e_assert_lines_in_order "Start time" "Elapsed" "TESTBED: Loading" "Start time" "Elapsed" "Start time" "Elapsed"
e2e_pass
