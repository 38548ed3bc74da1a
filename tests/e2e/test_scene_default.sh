#!/usr/bin/env bash
# The shipped scene loads whole: every body it names, every material and mesh found, no loader
# complaint; it draws a picture and the demo ends cleanly on Escape.
# Argument: the run folder. E2E_KEEP=1 keeps the picture for a person to look at.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
scene="$E2E_DIR/media/scenes/ghoulfall.pscene"

e2e_start GhoulfallDemo
e2e_wait_line "Start time" 180
e2e_wait_window
e2e_focus
eval "$(xdotool getwindowgeometry --shell "$E2E_WIN")"
xdotool mousemove --window "$E2E_WIN" 795 595
sleep 4
import -window root -crop "800x600+${X}+${Y}" +repage "$E2E_DIR/default.png"
e2e_running || e2e_fail "the demo ended on its own"

singles="$(grep -c '<meshbody ' "$scene")"
in_rows="$(grep -o '<randomSpawnX [^>]*number="[0-9]*"' "$scene" | grep -o 'number="[0-9]*"' |
    tr -dc '0-9\n' | awk '{ s += $1 } END { print s + 0 }')"
loaded="$(e2e_count_lines 'Loading .MB file')"
[ "$loaded" -eq $((singles + in_rows)) ] || e2e_fail "loaded $loaded bodies, expected $((singles + in_rows))"
e2e_assert_no_line "[dotSceneLoader]" "$E2E_DIR/log.txt"
for log in "$E2E_DIR/log.txt" "$E2E_DIR/Ogre.log"; do
    [ -f "$log" ] || continue
    e2e_assert_no_line "this Material does not exist" "$log"
    e2e_assert_no_line "Could not find material" "$log"
done
e2e_assert_not_uniform "$E2E_DIR/default.png" 0.05

e2e_key Escape
e2e_wait_exit
e2e_assert_exit 0
e2e_pass
