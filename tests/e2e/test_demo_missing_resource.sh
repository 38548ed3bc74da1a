#!/usr/bin/env bash
# A required file missing from the run folder ends the program with a non-zero code and a message
# on standard error that names the file, before any timing line.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
# Each removed file is kept here and put back before the next case.
saved="$(mktemp -d "$E2E_DIR/.saved.XXXXXX")"

# removed file (relative to the run folder) | text the message must contain
cases=(
    "resources.cfg|resources.cfg"
    "media/scenes/ghoulfall.pscene|ghoulfall.pscene"
    "media/fonts/DemoFonts.fontdef|DemoFont"
)
for row in "${cases[@]}"; do
    removed="${row%%|*}"
    expected="${row#*|}"
    cp -a "$E2E_DIR/$removed" "$saved/file" || e2e_fail "no $removed in the run folder"
    rm -f "$E2E_DIR/$removed"
    [ ! -e "$E2E_DIR/$removed" ] || e2e_fail "could not remove $removed"
    e2e_start GhoulfallDemo
    e2e_wait_exit 60
    e2e_assert_exit nonzero
    e2e_assert_line "$expected" "$E2E_ERR"
    e2e_assert_no_line "Start time"
    e2e_log "without $removed: exit $E2E_STATUS, $(grep -m1 -F "$expected" "$E2E_ERR" | cut -c1-160)"
    cp -a "$saved/file" "$E2E_DIR/$removed"
done
e2e_pass
