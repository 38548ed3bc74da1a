#!/usr/bin/env bash
# The frame's cost made visible: log.txt gets the milliseconds per frame spent in physics, mesh
# bodies and rendering, averaged over a second, once per ten seconds; the statistics panel shows
# the same figures on a second line under the frame rate.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start GhoulfallDemo
e2e_wait_line "Start time" 120
e2e_wait_window
e2e_focus

LINE="Frame cost, average of"
# The first line ten seconds after the loop began (slow frames only delay it).
e2e_wait_file_count log.txt "$LINE" 1 90

# "HH:MM:SS: Frame cost, average of F frames over S s: physics P ms, mesh bodies M ms,
# rendering R ms per frame": every field a number, the creatures falling (so physics and the mesh
# bodies cost something), and the three parts of a frame together no longer than the window.
first="$(grep -F -- "$LINE" "$E2E_DIR/log.txt" | head -n1)"
e2e_log "$first"
read -r frames seconds physics bodies rendering <<<"$(echo "$first" |
    sed -nE 's/.*average of ([0-9]+) frames over ([0-9.]+) s: physics ([0-9.]+) ms, mesh bodies ([0-9.]+) ms, rendering ([0-9.]+) ms per frame$/\1 \2 \3 \4 \5/p')"
[ -n "${rendering:-}" ] || e2e_fail "the frame cost line does not read as expected: $first"
e2e_assert_greater "$frames" 0 "frames in the window"
awk -v s="$seconds" 'BEGIN { exit !(s >= 1.0) }' || e2e_fail "the window is shorter than a second: $seconds s"
e2e_assert_greater "$physics" 0 "physics milliseconds per frame"
e2e_assert_greater "$bodies" 0 "mesh-body milliseconds per frame"
e2e_assert_greater "$rendering" 0 "rendering milliseconds per frame"
awk -v f="$frames" -v s="$seconds" -v p="$physics" -v b="$bodies" -v r="$rendering" \
    'BEGIN { exit !(f * (p + b + r) <= s * 1000 * 1.001) }' ||
    e2e_fail "the parts of a frame add up to more than the window: $frames x ($physics + $bodies + $rendering) ms > $seconds s"

# By now the panel shows figures: text right of the frame rate, bottom left.
e2e_key Print
e2e_wait_file screenshot_1.png
e2e_assert_not_uniform "$E2E_DIR/screenshot_1.png" 0.05 380x15+150+570

# Once per ten seconds, not once per second: the second line comes about ten seconds after the
# first, and no other in between.
e2e_wait_file_count log.txt "$LINE" 2 90
[ "$(grep -cF -- "$LINE" "$E2E_DIR/log.txt")" -eq 2 ] || e2e_fail "more than two frame cost lines"
stamps=($(grep -F -- "$LINE" "$E2E_DIR/log.txt" | cut -d' ' -f1 | tr -d ':' ))
gap="$(awk -v a="${stamps[0]}" -v b="${stamps[1]}" 'function s(t) { return substr(t,1,2)*3600 + substr(t,3,2)*60 + substr(t,5,2) }
    BEGIN { d = s(b) - s(a); if (d < 0) d += 86400; print d }')"
awk -v d="$gap" 'BEGIN { exit !(d >= 9) }' || e2e_fail "two frame cost lines $gap s apart"

e2e_key Escape
e2e_wait_exit 60
e2e_assert_exit 0
e2e_pass
