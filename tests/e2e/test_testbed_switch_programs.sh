#!/usr/bin/env bash
# The two programs hand over to each other from the run folder: F1 in GhoulfallDemo starts the
# real ./MoofallDemo, which ends the demo; F2 in MoofallDemo starts ./GhoulfallDemo and ends the
# testbed. Siblings inherit the standard streams, so every program's lines land in one output.
# On the way:
#  - F3 in the testbed, with no ./StrollDemo in the run folder, says so in one line and the
#    testbed runs on;
#  - each program's Print Screen takes the next free number in the shared run folder: the
#    testbed's picture does not overwrite the demo's.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
trap 'e2e_stop_all_in_dir; e2e_cleanup' EXIT
[ ! -e "$E2E_DIR/StrollDemo" ] || e2e_fail "the run folder holds a StrollDemo"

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
e2e_key Print
e2e_wait_file screenshot_1.png
md5sum "$E2E_DIR/screenshot_1.png" >"$E2E_DIR/demo_shot.md5"
e2e_key F1
e2e_wait_exit 60
e2e_assert_exit 0
# The demo has exited; the testbed is not the program this test started, so its lines are waited
# for without asking whether the demo still runs.
e2e_wait_count 'TESTBED: Loading .MB file "cow_old.mb"' 1 120
e2e_wait_count "Start time" 2 120
focus_only_window

e2e_key F3
e2e_wait_count "Could not start ./StrollDemo: No such file or directory" 1 60
# The testbed runs on: it writes its picture, under the next number.
e2e_key Print
e2e_wait_file screenshot_2.png 30
md5sum -c --quiet "$E2E_DIR/demo_shot.md5" || e2e_fail "the testbed's screenshot overwrote the demo's"
[ "$(e2e_count_lines "Elapsed")" -eq 1 ] || e2e_fail "F3 ended the testbed although nothing was started"

e2e_key F2
e2e_wait_count "Elapsed" 2 60
e2e_wait_count "Start time" 3 120
focus_only_window
e2e_key Escape
e2e_wait_count "Elapsed" 3 60
e2e_assert_lines_in_order "Start time" "Elapsed" "TESTBED: Loading" "Start time" \
    "Could not start ./StrollDemo" "Elapsed" "Start time" "Elapsed"
[ ! -e "$E2E_DIR/screenshot_3.png" ] || e2e_fail "two presses wrote a third screenshot"
e2e_pass
