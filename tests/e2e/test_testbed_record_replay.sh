#!/usr/bin/env bash
# MoofallDemo records a session played with real X input (the push ray through the falling cows,
# a right-button drag, a pause with single steps, a turn of the camera, the panel's changes of
# gravity and of the cows' filter width) and replays it in a fresh
# copy of the run folder on another number of threads to the same "State hash:" line, ending by
# itself. A recording with one byte changed is refused before the window opens.
# Argument: the run folder. E2E_KEEP=1 keeps the folders and the recording.
source "$(dirname "$0")/lib.sh"
run_dir="$1"
e2e_setup "$run_dir"

hash_of() { sed -n -E 's/^State hash: ([0-9a-f]{16})$/\1/p' "$1" | tail -n1; }

e2e_start MoofallDemo --record session.rec --threads 2
e2e_wait_line "Start time" 120
e2e_wait_window
e2e_focus
# The push ray swept across the top of the board, where the cows fall in.
e2e_drag 1 250 120 650 160 12
e2e_drag 3 420 200 380 60 10
e2e_key space q q space
e2e_drag 2 600 500 560 520 5
e2e_drag 1 300 300 600 260 10
# A change made in the settings panel: the recording holds it, and the replay's panel must not
# take the recorded click a second time.
e2e_key Tab
e2e_click 731 158
e2e_wait_line "Setting Gravity = 0.11 for every body"
# Every cow rebuilt at width 3 while they fall: the replay must rebuild them in the same frame.
e2e_click 731 111
e2e_wait_line "Setting NeighborhoodWidth = 3 for every body"
e2e_drag 1 250 160 650 200 8
e2e_key Tab
e2e_quit
e2e_assert_line "Recorded "
recorded="$(hash_of "$E2E_OUT")"
[ -n "$recorded" ] || e2e_fail "the session printed no 'State hash:' line of 16 hexadecimal digits"
frames="$(sed -n -E 's/^end ([0-9]+) .*/\1/p' "$E2E_DIR/session.rec")"
echo "recorded $frames frames, state hash $recorded"
grep -q '^buttons 100 100$' "$E2E_DIR/session.rec" || e2e_fail "the push was not recorded"
grep -q '^buttons 010 010$' "$E2E_DIR/session.rec" || e2e_fail "the drag was not recorded"
grep -q '^frame [0-9]* 0$' "$E2E_DIR/session.rec" || e2e_fail "no frame without a step: the pause was not recorded"
grep -q '^setting Gravity ' "$E2E_DIR/session.rec" || e2e_fail "the panel's change of gravity was not recorded"
grep -q '^setting NeighborhoodWidth ' "$E2E_DIR/session.rec" || e2e_fail "the panel's change of the width was not recorded"
grep -q '^setting Paused ' "$E2E_DIR/session.rec" && e2e_fail "the pause key's change was recorded beside the key that makes it"

# replay NAME RECORDING [ARGUMENT...]: the testbed replaying RECORDING in a fresh copy of the run
# folder, $E2E_DIR/NAME; output in NAME/stdout.txt.
replay() {
    local dir="$E2E_DIR/$1" recording="$2"
    shift 2
    mkdir -p "$dir"
    cp -a "$run_dir/." "$dir/"
    rm -f "$dir"/*.log "$dir"/log.txt
    cp "$recording" "$dir/session.rec"
    E2E_OUT="$dir/stdout.txt" E2E_ERR="$dir/stderr.txt"
    (cd "$dir" && exec ./MoofallDemo --replay session.rec "$@" >"$E2E_OUT" 2>"$E2E_ERR" </dev/null) &
    E2E_PID=$!
}

replay replay "$E2E_DIR/session.rec" --threads 1
e2e_wait_line "State hash:" 300
e2e_wait_exit 60
e2e_assert_exit 0
replayed="$(hash_of "$E2E_OUT")"
echo "replay with 1 thread: state hash $replayed"
[ "$replayed" = "$recorded" ] || e2e_fail "the replay ended at $replayed, the session at $recorded"
e2e_assert_line "Replayed $frames frames: the state is the recorded one"
# Each change once, as in the session: the pause key's, and the panel's click.
[ "$(e2e_count_lines "Setting Gravity = ")" -eq 1 ] || e2e_fail "the replay did not change gravity exactly once"
[ "$(e2e_count_lines "Setting NeighborhoodWidth = 3 for every body")" -eq 1 ] ||
    e2e_fail "the replay did not change the width exactly once"
[ "$(e2e_count_lines "Setting Paused = 1")" -eq 1 ] || e2e_fail "the replay did not pause exactly once"

# One step more in the first frame: the checksum no longer matches.
sed '0,/^frame 1 1$/s//frame 1 2/' "$E2E_DIR/session.rec" >"$E2E_DIR/damaged.rec"
cmp -s "$E2E_DIR/session.rec" "$E2E_DIR/damaged.rec" && e2e_fail "the recording's first frame did not take one step"
replay damaged "$E2E_DIR/damaged.rec"
e2e_wait_exit 60
e2e_assert_exit 2
e2e_assert_line "Cannot replay session.rec: its checksum does not match its contents (the file is damaged)" "$E2E_ERR"
e2e_assert_no_line "Start time"
e2e_pass
