#!/usr/bin/env bash
# A session recorded with real X input replays to the same state: the demo records weapon
# strokes through a fracturing bear, right-button drags, a middle-button turn of the camera and
# flights with the fly keys (whose motion depends on frame time) between them, and prints its
# state hash when Escape ends it. Replayed twice, each time in a fresh copy of the run folder and with another
# thread count, it ends by itself with the same "State hash:" line and the same cuts. A recording
# cut short is refused before the window opens, and one made in another scene once the scene is
# loaded; neither replays anything.
# Argument: the run folder. E2E_KEEP=1 keeps the folders and the recording.
source "$(dirname "$0")/lib.sh"
run_dir="$1"
e2e_setup "$run_dir"

# scene_into FOLDER HEIGHT: the bear scene in FOLDER, the bear floating at HEIGHT.
scene_into() {
    mkdir -p "$1/media/bodies"
    cat >"$1/media/bodies/e2e_teddy.MB" <<'XML'
<meshBody>
    <mesh>teddy.mesh</mesh>
    <terminalSize>7</terminalSize>
    <neighborhoodWidth>2</neighborhoodWidth>
    <fractureSettings restLengthMultMin="0.1" restLengthMultMax="3.0" angleDifMax="5.0"/>
</meshBody>
XML
    e2e_one_body_scene "$1/media/scenes/ghoulfall.pscene" e2e_teddy.MB "$2" \
        '<weaponRay/><dragForce/><flyMovement/>'
}

# hash_of FILE: the 16 digits of the file's "State hash:" line.
hash_of() { sed -n -E 's/^State hash: ([0-9a-f]{16})$/\1/p' "$1" | tail -n1; }

# ---- Record ---------------------------------------------------------------------------------
scene_into "$E2E_DIR" -15
e2e_start GhoulfallDemo --record session.rec --threads 1
e2e_wait_line "Start time" 120
e2e_wait_window
e2e_focus
cx=400 cy=300
# Two weapon strokes down through the bear; the first is reported when its button goes up.
stroke() {
    e2e_point_at "$1" $((cy - 200))
    sleep 0.2
    xdotool mousedown 1
    for step in $(seq 0 20); do e2e_point_at "$1" $((cy - 200 + 20 * step)); sleep 0.05; done
    xdotool mouseup 1
}
stroke $((cx - 40))
e2e_wait_line "Weapon cut:" 180
# A short flight towards the bear, as far as the frames' times make it: the second stroke and
# the drag cast their rays from where it ended.
e2e_key w
stroke $((cx + 30))
# A right-button drag of one half, then a turn of the camera with the middle button and the fly
# keys, and one more drag from the turned camera.
e2e_drag 3 $((cx + 60)) $((cy + 40)) $((cx + 200)) $((cy - 120)) 12
e2e_drag 2 $((cx - 100)) $((cy + 100)) $((cx - 90)) $((cy + 105)) 4
e2e_key a
e2e_drag 3 $((cx - 20)) $((cy + 20)) $((cx - 150)) $((cy + 80)) 8
e2e_quit
e2e_assert_line "Recorded "
recorded="$(hash_of "$E2E_OUT")"
[ -n "$recorded" ] || e2e_fail "the recording session printed no 'State hash:' line of 16 hexadecimal digits"
grep -F "Weapon cut:" "$E2E_OUT" >"$E2E_DIR/cuts_recorded.txt"
frames="$(sed -n -E 's/^end ([0-9]+) .*/\1/p' "$E2E_DIR/session.rec")"
echo "recorded $frames frames, state hash $recorded"
grep -q '^camera ' "$E2E_DIR/session.rec" || e2e_fail "the recording holds no camera pose"
[ "$(grep -c '^camera ' "$E2E_DIR/session.rec")" -ge 2 ] || e2e_fail "the camera's turn and flight were not recorded"

# ---- Replay in fresh copies -----------------------------------------------------------------
# replay NAME HEIGHT RECORDING [ARGUMENT...]: copies the run folder afresh into $E2E_DIR/NAME with
# the bear scene at HEIGHT and starts the demo there replaying RECORDING; output in NAME/stdout.txt.
replay() {
    local name="$1" height="$2" recording="$3" dir="$E2E_DIR/$1"
    shift 3
    mkdir -p "$dir"
    cp -a "$run_dir/." "$dir/"
    rm -f "$dir"/*_cache.mbc "$dir"/*.log "$dir"/log.txt
    scene_into "$dir" "$height"
    cp "$recording" "$dir/session.rec"
    E2E_OUT="$dir/stdout.txt" E2E_ERR="$dir/stderr.txt"
    (cd "$dir" && exec ./GhoulfallDemo --replay session.rec "$@" >"$E2E_OUT" 2>"$E2E_ERR" </dev/null) &
    E2E_PID=$!
}

for threads in 1 2; do
    replay "replay_$threads" -15 "$E2E_DIR/session.rec" --threads "$threads"
    # Nobody touches anything: the replay ends by itself with its hash.
    e2e_wait_line "State hash:" 300
    e2e_wait_exit 60
    e2e_assert_exit 0
    replayed="$(hash_of "$E2E_OUT")"
    echo "replay with $threads thread(s): state hash $replayed"
    [ "$replayed" = "$recorded" ] || e2e_fail "the replay with $threads thread(s) ended at $replayed, the session at $recorded"
    e2e_assert_line "Replayed $frames frames: the state is the recorded one"
    grep -F "Weapon cut:" "$E2E_OUT" | diff "$E2E_DIR/cuts_recorded.txt" - >&2 ||
        e2e_fail "the replay's cuts differ from the session's"
done

# ---- Refused recordings ---------------------------------------------------------------------
head -c "$(($(stat -c %s "$E2E_DIR/session.rec") / 2))" "$E2E_DIR/session.rec" >"$E2E_DIR/cut.rec"
replay "cut_short" -15 "$E2E_DIR/cut.rec"
e2e_wait_exit 60
e2e_assert_exit 2
e2e_assert_line "Cannot replay session.rec: it is cut short (its checksum line is missing)" "$E2E_ERR"
e2e_assert_no_line "Start time"

# The same bear five units lower is another scene: its state at the start differs.
replay "other_scene" -20 "$E2E_DIR/session.rec"
e2e_wait_exit 120
e2e_assert_exit 2
e2e_assert_line "Cannot replay session.rec: it was recorded with another scene or other bodies" "$E2E_ERR"
e2e_assert_no_line "State hash:"
e2e_pass
