#!/usr/bin/env bash
# A scene file that lacks required attributes: the demo does not crash, writes one log line
# naming each incomplete element, skips just those elements and builds the rest.
# The scene is the shipped one with the bears' row's "mbFile" and the floor's "texture" removed.
# Argument: the run folder.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
scene="$E2E_DIR/media/scenes/ghoulfall.pscene"
grep -q '<randomSpawnX name="Teddy" mbFile="teddy.MB"' "$scene" || e2e_fail "the shipped scene has no row of bears"
grep -q '<floorForce y="[^"]*" texture="GroundFloor"/>' "$scene" || e2e_fail "the shipped scene has no floor"
sed -i -e 's|<randomSpawnX name="Teddy" mbFile="teddy.MB"|<randomSpawnX name="Teddy"|' \
    -e 's|\(<floorForce y="[^"]*"\) texture="GroundFloor"/>|\1/>|' "$scene"
teddy_line="$(grep -n '<randomSpawnX name="Teddy"' "$scene" | cut -d: -f1)"
floor_line="$(grep -n '<floorForce' "$scene" | cut -d: -f1)"

e2e_start GhoulfallDemo
e2e_wait_line "Start time" 180
e2e_wait_window
e2e_focus
sleep 3
e2e_running || e2e_fail "the demo ended on its own"

log="$E2E_DIR/log.txt"
e2e_assert_line "[dotSceneLoader] Error: <randomSpawnX> \"Teddy\" at line $teddy_line lacks the required attribute \"mbFile\"" "$log"
e2e_assert_line "[dotSceneLoader] Error: <floorForce> at line $floor_line lacks the required attribute \"texture\"" "$log"
errors="$(grep -cF '[dotSceneLoader]' "$log")"
[ "$errors" -eq 2 ] || e2e_fail "expected 2 loader lines in log.txt, found $errors"
# Only the incomplete elements are skipped: no bear, every other body of the file.
e2e_assert_no_line 'Loading .MB file "teddy.MB"'
# Bodies the file still asks for: one per "meshbody", "number" per row that kept its "mbFile".
singles="$(grep -c '<meshbody ' "$scene")"
in_rows="$(grep '<randomSpawnX' "$scene" | grep 'mbFile=' | grep -o 'number="[0-9]*"' |
    tr -dc '0-9\n' | awk '{ s += $1 } END { print s + 0 }')"
loaded="$(e2e_count_lines 'Loading .MB file')"
[ "$loaded" -eq $((singles + in_rows)) ] || e2e_fail "loaded $loaded bodies, expected $((singles + in_rows))"

e2e_key Escape
e2e_wait_exit
e2e_assert_exit 0
e2e_pass
