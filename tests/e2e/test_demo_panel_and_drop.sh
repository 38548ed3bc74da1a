#!/usr/bin/env bash
# Two keys of the shipped scene, pressed for real in the demo under an Xvfb of our own:
# - H hides the controls panel and shows it again: with the simulation paused, the picture
#   changes where the panel was and hardly anywhere else, and comes back.
# - R drops every creature again: once the creatures are down in the board, one press puts every
#   one of them back above the board's top, as the demo's "Drop:" lines report from the
#   terminals themselves.
# Argument: the run folder. E2E_KEEP=1 keeps the pictures for a person to look at.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
scene="$E2E_DIR/media/scenes/ghoulfall.pscene"

# The top of the peg board: its height rounded up to whole row spacings, halved, plus a peg's
# radius. The blades' band lies lower.
pegs_height="$(grep -o '<pachinkoPegs [^>]*' "$scene" | grep -o 'height="[0-9.]*"' | tr -dc '0-9.')"
[ -n "$pegs_height" ] || e2e_fail "the shipped scene has no peg board"
board_top="$(awk -v h="$pegs_height" 'BEGIN { rs = sqrt(11718.75); n = 1 + int((h - 0.1) / rs);
    printf "%.1f", n * rs / 2 + 7 }')"

cp "$scene" "$E2E_DIR/shipped.pscene"
e2e_run_scene "$E2E_DIR/shipped.pscene"
e2e_point_at 795 595
loaded="$(e2e_count_lines 'Loading .MB file')"
[ "$loaded" -gt 0 ] || e2e_fail "the shipped scene loaded no creature"

# ---- H ------------------------------------------------------------------------------------------
# Window pixels: the panel's corner (top left), and the scene beside and below it, above the
# statistics line.
panel=(8 8 200 180)
elsewhere=(300 200 480 330)

# still: the picture now.png is the same as the one before it (a paused scene has settled).
still() {
    local same=1
    if [ -f "$E2E_DIR/before.png" ]; then
        e2e_greater "$(e2e_patch_change before.png now.png 0 0 800 560)" 0.001 || same=0
    fi
    cp "$E2E_DIR/now.png" "$E2E_DIR/before.png"
    [ $same -eq 0 ]
}
# panel_changed FILE: now.png differs clearly from FILE where the panel lies.
panel_changed() { e2e_greater "$(e2e_patch_change "$1" now.png "${panel[@]}")" 0.02; }
panel_back() { ! e2e_greater "$(e2e_patch_change shown.png now.png "${panel[@]}")" 0.005; }

e2e_key space
e2e_wait_picture 60 'the paused picture never settled' still
e2e_window_shot shown.png
e2e_assert_not_uniform "$E2E_DIR/shown.png" 0.05 "$((panel[2]))x$((panel[3]))+${panel[0]}+${panel[1]}"

e2e_key h
e2e_wait_picture 30 'H did not change the panel corner' panel_changed shown.png
cp "$E2E_DIR/now.png" "$E2E_DIR/hidden.png"
rest="$(e2e_patch_change shown.png hidden.png "${elsewhere[@]}")"
e2e_greater "$rest" 0.003 && e2e_fail "hiding the panel changed the scene beside it as well: $rest"

e2e_key h
e2e_wait_picture 30 'a second H did not bring the panel back' panel_back
e2e_log "panel corner: hidden differs by $(e2e_patch_change shown.png hidden.png "${panel[@]}"), beside it $rest"

# ---- R ------------------------------------------------------------------------------------------
e2e_key space

# drop_report N: the Drop: lines of the Nth press, one "name|low before|low after" per line.
drop_report() {
    awk -v n="$1" '/^Dropped / { ++seen; next }
        seen == n - 1 && /^Drop: / {
            name = $0; sub(/^Drop: /, "", name); sub(/ from y .*/, "", name)
            split($0, ranges, " from y | to "); split(ranges[2], b, "\\.\\."); split(ranges[3], a, "\\.\\.")
            print name "|" b[1] "|" a[1] }' "$E2E_OUT"
}

# Press R once a creature shows in the lower half of the board, until a drop finds one below its
# middle (y = 0): the creatures have fallen well in. The band of window pixels lies below y = 0
# for anything near the board's plane; at the start, in shown.png, the creatures were all above
# it, so a picture that differs there shows one that came down.
lower=(100 330 600 100)
came_down() {
    lower_change="$(e2e_patch_change shown.png now.png "${lower[@]}")"
    e2e_greater "$lower_change" 0.005
}
presses=0 fallen=""
end=$((SECONDS + 170))
while [ -z "$fallen" ] && [ "$SECONDS" -lt "$end" ]; do
    e2e_wait_picture $((end - SECONDS)) 'no creature came down into the lower board (change $lower_change)' came_down
    e2e_key r
    presses=$((presses + 1))
    e2e_wait_count "Dropped " "$presses" 30
    fallen="$(drop_report "$presses" | awk -F'|' '$2 < 0 { print $1 }')"
done
[ -n "$fallen" ] || e2e_fail "no creature fell below the middle of the board in $presses drops"
e2e_assert_line "Dropped $loaded creatures from the top"
report="$(drop_report "$presses")"
[ "$(echo "$report" | wc -l)" -eq "$loaded" ] ||
    e2e_fail "the drop reported $(echo "$report" | wc -l) creatures of $loaded"
while IFS='|' read -r name before after; do
    e2e_greater "$after" "$board_top" ||
        e2e_fail "$name is at y $after after the drop, not above the board's top $board_top"
done <<<"$report"
e2e_log "drop $presses found $(echo "$fallen" | tr '\n' ',' ) below y 0; every creature above y $board_top afterwards"

e2e_quit
e2e_pass
