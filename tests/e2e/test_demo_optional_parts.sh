#!/usr/bin/env bash
# What the demo can do without: a scene with no mesh bodies prints no terminal count and runs
# normally; without the overlay scripts neither panel shows and the demo still runs.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
cat >"$E2E_DIR/media/scenes/ghoulfall.pscene" <<'SCENE'
<?xml version="1.0" encoding="UTF-8"?>
<scene formatVersion="1.0">
    <environment>
        <colorAmbient r="0.5" g="0.5" b="0.5" a="1"/>
    </environment>
</scene>
SCENE

# run_once NAME: runs the demo, takes one screenshot (kept as NAME.png) and ends it with Escape.
run_once() {
    rm -f "$E2E_DIR/screenshot_1.png"
    e2e_start GhoulfallDemo
    e2e_wait_line "Start time"
    e2e_wait_window
    e2e_focus
    e2e_mouse_move 500 300
    sleep 1
    e2e_key Print
    e2e_wait_file screenshot_1.png 30
    cp "$E2E_DIR/screenshot_1.png" "$E2E_DIR/$1.png"
    e2e_key Escape
    e2e_wait_exit 30
    e2e_assert_exit 0
    e2e_assert_lines_in_order "Start time" "End time" "Elapsed"
    e2e_assert_no_line "# of terminals"
}

run_once with_overlays
e2e_assert_not_uniform "$E2E_DIR/with_overlays.png" 0.05 300x200+10+10
e2e_assert_not_uniform "$E2E_DIR/with_overlays.png" 0.05 130x26+10+566

rm "$E2E_DIR/media/overlays/DemoStats.overlay" "$E2E_DIR/media/overlays/GhoulfallInstructions.overlay"
run_once without_overlays
# The empty scene is black where the panels were.
for region in 300x200+10+10 130x26+10+566; do
    mean="$(e2e_image_mean "$E2E_DIR/without_overlays.png" "$region")"
    e2e_assert_greater 0.01 "$mean" "a panel shows without its overlay script ($region)"
done
e2e_pass
