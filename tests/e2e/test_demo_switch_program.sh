#!/usr/bin/env bash
# F1 starts ./MoofallDemo from the run folder, in the run folder, and ends the demo normally.
# F3 names ./StrollDemo, which is not installed: the demo still ends normally.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# A stand-in for the testbed that records where and how it was started.
cat >"$E2E_DIR/MoofallDemo" <<'STANDIN'
#!/bin/sh
{ echo "cwd=$(pwd)"; echo "args=$#"; } >moofall_started.txt
STANDIN
chmod +x "$E2E_DIR/MoofallDemo"
rm -f "$E2E_DIR/StrollDemo"

e2e_start GhoulfallDemo
e2e_wait_line "Start time"
e2e_wait_window
e2e_focus
e2e_key F1
e2e_wait_exit 60
e2e_assert_exit 0
e2e_assert_lines_in_order "Start time" "End time" "Elapsed"
e2e_wait_file moofall_started.txt 10
e2e_assert_line "cwd=$(cd "$E2E_DIR" && pwd -P)" "$E2E_DIR/moofall_started.txt"
e2e_assert_line "args=0" "$E2E_DIR/moofall_started.txt"

rm -f "$E2E_DIR/moofall_started.txt"
e2e_start GhoulfallDemo
e2e_wait_line "Start time"
e2e_wait_window
e2e_focus
e2e_key F3
e2e_wait_exit 60
e2e_assert_exit 0
e2e_assert_line "Elapsed"
[ ! -e "$E2E_DIR/moofall_started.txt" ] || e2e_fail "F3 started MoofallDemo"
e2e_pass
