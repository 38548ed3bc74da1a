#!/usr/bin/env bash
# MoofallDemo's settings panel, with real keys and clicks under an Xvfb of our own:
# - Tab shows the panel at the right of the window;
# - a click on gravity's "+" sets a stronger pull for every cow;
# - a click on the filter width's "-" takes every cow from the body file's width 2 to width 1, where
#   a region is its terminal alone: nothing holds a cow's shape, and the cows shred on the pegs
#   into sheets of stretched triangles that cover the board left of the panel many times more
#   than whole cows did;
# - one more click asks for width 0, which is refused with the reason, shown in the panel, and
#   leaves the width at 1;
# - three clicks on "+" give every cow width 4: the regions pull the shreds back into cows.
# Argument: the run folder. E2E_KEEP=1 keeps the pictures for a person to look at.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start MoofallDemo
e2e_wait_line "Start time" 120
e2e_wait_window
e2e_focus
eval "$(xdotool getwindowgeometry --shell "$E2E_WIN")"
E2E_WIN_X=$X E2E_WIN_Y=$Y
e2e_point_at 10 400

# Window pixels: the panel, its "-" and "+" buttons of the width and "+" of gravity, and the
# board left of the panel below the controls panel's place.
panel=(470 20 310 390)
width_minus=(641 111)
width_plus=(731 111)
gravity_plus=(731 158)
board=(20 230 440 330)
panel_geometry="${panel[2]}x${panel[3]}+${panel[0]}+${panel[1]}"
board_geometry="${board[2]}x${board[3]}+${board[0]}+${board[1]}"

# cow_cover FILE: the share of the board's pixels that show a cow: pale grey to white, where the
# pegs are yellow (little blue) and the background black.
cow_cover() {
    "$E2E_CONVERT" "$E2E_DIR/$1" -crop "$board_geometry" +repage -separate -evaluate-sequence min \
        -threshold 40% -format '%[fx:mean]' info:
}

e2e_key h
e2e_key space
e2e_wait_line "Setting Paused = 1 for every body"
e2e_steady_shot hidden "$panel_geometry" 0.002 60
e2e_key Tab
panel_shown() { e2e_greater "$(e2e_patch_change hidden_2.png now.png "${panel[@]}")" 0.05; }
e2e_wait_picture 30 'Tab did not show the panel' panel_shown

e2e_click "${gravity_plus[@]}"
e2e_wait_line "Setting Gravity = 0.11 for every body"
e2e_key space
e2e_wait_line "Setting Paused = 0 for every body"

# ---- whole cows at the file's width 2 -----------------------------------------------------------
# The most the falling cows cover in a few pictures of the running board.
whole=0
for n in 1 2 3 4 5; do
    e2e_window_shot "whole_$n.png"
    cover="$(cow_cover "whole_$n.png")"
    e2e_greater "$cover" "$whole" && whole="$cover"
    sleep 0.5
done
e2e_log "whole cows cover at most $whole of the board"
e2e_greater "$whole" 0.002 || e2e_fail "no cow on the board to measure: $whole"

# ---- width 1: the cows shred --------------------------------------------------------------------
e2e_click "${width_minus[@]}"
e2e_wait_line "Setting NeighborhoodWidth = 1 for every body"
grep -qxF "Setting NeighborhoodWidth = 1 for every body" "$E2E_OUT" || e2e_fail "width 1 was refused"
shredded() {
    cover="$(cow_cover now.png)"
    e2e_greater "$cover" "$(awk -v w="$whole" 'BEGIN { print 4 * w }')"
}
e2e_wait_picture 60 'with width 1 the cows covered $cover of the board, against $whole as whole cows' shredded
e2e_log "with width 1 the cows cover $cover"

# ---- width 0 is refused -------------------------------------------------------------------------
e2e_key space
e2e_wait_line "Setting Paused = 1 for every body"
e2e_steady_shot before_refusal "$panel_geometry" 0.002 60
e2e_click "${width_minus[@]}"
e2e_wait_line "Setting NeighborhoodWidth = 0 for every body refused: width 0 is outside 1..11"
refusal_shown() { e2e_greater "$(e2e_patch_change before_refusal_2.png now.png "${panel[@]}")" 0.003; }
e2e_wait_picture 30 'the panel did not show the refusal' refusal_shown
grep -qxF "Setting NeighborhoodWidth = 0 for every body" "$E2E_OUT" && e2e_fail "the refused width was set as well"
e2e_key space
e2e_wait_line "Setting Paused = 0 for every body"

# ---- width 4: the regions pull the cows together again ------------------------------------------
e2e_click "${width_plus[@]}"
e2e_click "${width_plus[@]}"
e2e_click "${width_plus[@]}"
e2e_wait_line "Setting NeighborhoodWidth = 4 for every body"
whole_again() {
    cover="$(cow_cover now.png)"
    e2e_greater "$(awk -v w="$whole" 'BEGIN { print 2 * w }')" "$cover"
}
e2e_wait_picture 60 'with width 4 the cows still covered $cover of the board, against $whole as whole cows' whole_again
e2e_log "with width 4 the cows cover $cover"
[ "$(e2e_count_lines "Setting NeighborhoodWidth = ")" -eq 5 ] || e2e_fail "a width other than the five clicked was asked for"
e2e_key F10
e2e_wait_exit
e2e_assert_exit 0
e2e_pass
