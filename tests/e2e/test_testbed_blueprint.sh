#!/usr/bin/env bash
# MoofallDemo and its body file:
#  - the run folder's "cow_old.mb" holds no blueprint; the first run loads it 25 times, generates
#    the blueprint once and writes it into that file; the picture shows the cows and the pegs;
#  - the second run reads the blueprint and leaves the file byte-identical;
#  - Escape ends the program with the timing lines and exit code 0.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

grep -q "<Blueprint>" "$E2E_DIR/cow_old.mb" && e2e_fail "the run folder's cow_old.mb already holds a blueprint"

run_once() {
    rm -f "$E2E_DIR"/screenshot_*.png
    e2e_start MoofallDemo
    e2e_wait_line "Start time" 120
    e2e_wait_window
    e2e_focus
}

# ---- First run ------------------------------------------------------------------------------
run_once
loads="$(e2e_count_lines 'TESTBED: Loading .MB file "cow_old.mb"')"
[ "$loads" -eq 25 ] || e2e_fail "expected 25 loads of cow_old.mb, got $loads"
grep -q "<Blueprint>" "$E2E_DIR/cow_old.mb" || e2e_fail "the first run wrote no blueprint into cow_old.mb"
grep -q "<TerminalGrid>[01]*1[01]*</TerminalGrid>" "$E2E_DIR/cow_old.mb" ||
    e2e_fail "the blueprint has no terminal grid of 0 and 1"
grep -q "<Weights>1,1</Weights>" "$E2E_DIR/cow_old.mb" || e2e_fail "the filter weights were not kept"
grep -q "<Mesh>cow_old.mesh</Mesh>" "$E2E_DIR/cow_old.mb" || e2e_fail "the mesh name was not kept"
[ ! -e "$E2E_DIR/cow_old.mb.tmp" ] || e2e_fail "a temporary file was left beside cow_old.mb"
# Let the cows fall into view, then look at them: until the board, once drawn, has changed from
# its first picture, as the X server shows it.
eval "$(xdotool getwindowgeometry --shell "$E2E_WIN")"
E2E_WIN_X=$X E2E_WIN_Y=$Y
board_drawn() { e2e_greater "$(e2e_image_stddev "$E2E_DIR/now.png" 400x500+380+50)" 0.02; }
e2e_wait_picture 120 'the board was never drawn' board_drawn
cp "$E2E_DIR/now.png" "$E2E_DIR/first.png"
board_changed() {
    board_change="$(e2e_patch_change first.png now.png 380 50 400 500)"
    e2e_greater "$board_change" 0.01
}
e2e_wait_picture 120 'the cows never moved on the board (change $board_change)' board_changed
e2e_key Print
e2e_wait_file screenshot_1.png
e2e_key Escape
e2e_wait_exit 60
e2e_assert_exit 0
e2e_assert_lines_in_order "Start time" "End time" "Elapsed"
# The instructions panel top left, and a board with cows on the right-hand side of it.
e2e_assert_not_uniform "$E2E_DIR/screenshot_1.png" 0.05 300x200+10+10
e2e_assert_not_uniform "$E2E_DIR/screenshot_1.png" 0.03 400x500+380+50
md5sum "$E2E_DIR/cow_old.mb" >"$E2E_DIR/cow.md5"

# ---- Second run -----------------------------------------------------------------------------
run_once
loads="$(e2e_count_lines 'TESTBED: Loading .MB file "cow_old.mb"')"
[ "$loads" -eq 25 ] || e2e_fail "expected 25 loads of cow_old.mb on the second run, got $loads"
e2e_key Escape
e2e_wait_exit 60
e2e_assert_exit 0
md5sum -c --quiet "$E2E_DIR/cow.md5" || e2e_fail "the second run changed cow_old.mb"
e2e_pass
