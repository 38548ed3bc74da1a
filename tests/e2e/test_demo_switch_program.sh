#!/usr/bin/env bash
# F1 starts ./MoofallDemo from the run folder, in the run folder, and ends the demo normally.
# F3 starts ./StrollDemo and nothing else. When StrollDemo is not there, or cannot be executed,
# F3 prints one line saying so and why, and the demo runs on until it is ended.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# Stand-ins for the two siblings that record where and how they were started.
for sibling in MoofallDemo StrollDemo; do
    cat >"$E2E_DIR/$sibling" <<STANDIN
#!/bin/sh
{ echo "cwd=\$(pwd)"; echo "args=\$#"; } >${sibling}_started.tmp
mv ${sibling}_started.tmp ${sibling}_started.txt
STANDIN
    chmod +x "$E2E_DIR/$sibling"
done

# switch KEY: runs the demo, presses KEY and waits for the demo to end normally.
switch() {
    rm -f "$E2E_DIR"/*_started.txt
    e2e_start GhoulfallDemo
    e2e_wait_line "Start time"
    e2e_wait_window
    e2e_focus
    e2e_key "$1"
    e2e_wait_exit 60
    e2e_assert_exit 0
    e2e_assert_lines_in_order "Start time" "End time" "Elapsed"
}

# Each started sibling shows itself by its file; the one that was not to start is looked for only
# once the other has written its own, which is as long as it would have taken itself.
switch F1
e2e_wait_file MoofallDemo_started.txt 10
e2e_assert_line "cwd=$(cd "$E2E_DIR" && pwd -P)" "$E2E_DIR/MoofallDemo_started.txt"
e2e_assert_line "args=0" "$E2E_DIR/MoofallDemo_started.txt"
[ ! -e "$E2E_DIR/StrollDemo_started.txt" ] || e2e_fail "F1 started StrollDemo"

switch F3
e2e_wait_file StrollDemo_started.txt 10
e2e_assert_line "args=0" "$E2E_DIR/StrollDemo_started.txt"
[ ! -e "$E2E_DIR/MoofallDemo_started.txt" ] || e2e_fail "F3 started MoofallDemo"

# fail_to_start REASON: F3 names StrollDemo and REASON in one line and the demo goes on: it still
# answers the keys, and ends normally on Escape.
fail_to_start() {
    local before
    before="$(e2e_count_lines "Could not start")"
    e2e_key F3
    e2e_wait_count "Could not start" $((before + 1)) 60
    e2e_assert_line "Could not start ./StrollDemo: $1"
    e2e_running || e2e_fail "the demo ended although StrollDemo was not started"
}
rm -f "$E2E_DIR/StrollDemo"
e2e_start GhoulfallDemo
e2e_wait_line "Start time"
e2e_wait_window
e2e_focus
fail_to_start "No such file or directory"
# A file that is there but may not be executed gives its own reason.
printf '#!/bin/sh\ntouch unexecutable_ran.txt\n' >"$E2E_DIR/StrollDemo"
chmod 644 "$E2E_DIR/StrollDemo"
fail_to_start "Permission denied"
# Still running: a key that needs the loop is acted on.
e2e_key Print
e2e_wait_file screenshot_1.png
e2e_quit
e2e_assert_lines_in_order "Start time" "Could not start ./StrollDemo: No such file or directory" \
    "Could not start ./StrollDemo: Permission denied" "End time" "Elapsed"
[ "$(e2e_count_lines "Could not start")" -eq 2 ] || e2e_fail "expected one line per F3 press"
[ ! -e "$E2E_DIR/unexecutable_ran.txt" ] || e2e_fail "the unexecutable StrollDemo ran"
e2e_pass
