#!/usr/bin/env bash
# Mesh bodies in the real demo:
#  - the first run generates every blueprint (the progress lines) and writes one "_cache.mbc"
#    per definition file, a fractional terminal size included; the second run reads them,
#    generates nothing and leaves the caches as they were;
#  - F cycles the rendering modes mesh -> boxes -> terminal dots -> mesh: three different
#    pictures, and the third press brings back the first picture (the simulation is paused);
#  - a scene naming a missing definition file, and a cache that does not fit its mesh, end the
#    program with a non-zero code and a message naming the file.
# Argument: the run folder. E2E_KEEP=1 keeps the folder with the screenshots.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# write_scene EXTRA_BODIES: three creatures side by side and no forces, so nothing moves between
# pictures.
write_scene() {
    cat >"$E2E_DIR/media/scenes/ghoulfall.pscene" <<EOF
<scene formatVersion="1.0">
  <environment>
    <colorAmbient r="0.5" g="0.5" b="0.5" a="1"/>
    <camera x="0" y="120" z="420" gx="0" gy="40" gz="0"/>
  </environment>
  <nodes>
    <node name="Lamp">
      <position x="200" y="500" z="400"/>
      <light name="Lamp light" type="point"/>
    </node>
  </nodes>
  <meshbodies>
    <meshbody name="Cow" mbFile="cow.MB"><position x="-160" y="0" z="0"/></meshbody>
    <meshbody name="Ghoul" mbFile="armadillo.MB"><position x="0" y="0" z="0"/></meshbody>
    <meshbody name="Bear" mbFile="teddy.MB"><position x="150" y="0" z="0"/></meshbody>
    $1
  </meshbodies>
</scene>
EOF
}

# start_demo: runs the demo and waits until it simulates, with the keyboard focused on it.
start_demo() {
    rm -f "$E2E_DIR"/screenshot_*.png
    e2e_start GhoulfallDemo
    e2e_wait_line "Start time" 120
    e2e_wait_window
    e2e_mouse_move 400 590
    e2e_focus
    sleep 1
}

# screenshot N: the demo's own screenshot, the Nth of this run.
screenshot() {
    e2e_key Print
    e2e_wait_file "screenshot_$1.png"
    cp "$E2E_DIR/screenshot_$1.png" "$E2E_DIR/$2"
}

# Below the instructions panel and above the frame-rate display: only the bodies.
BODIES="800x300+0+250"

rm -f "$E2E_DIR"/*_cache.mbc
write_scene ""

# ---- First run: generation and cache files -------------------------------------------------
start_demo
for body in cow armadillo teddy; do
    e2e_assert_line "VIZEDADU: Loading .MB file \"$body.MB\""
    [ -s "$E2E_DIR/${body}_cache.mbc" ] || e2e_fail "no ${body}_cache.mbc after the first run"
done
generated="$(e2e_count_lines "Generating blueprint from mesh (will be precached in future runs)")"
[ "$generated" -eq 3 ] || e2e_fail "expected 3 generation lines on the first run, got $generated"
e2e_assert_line "Checking index 0 / "
e2e_assert_line "<terminalSize>5.5</terminalSize>" "$E2E_DIR/armadillo_cache.mbc"
e2e_key Escape
e2e_wait_exit
e2e_assert_exit 0
md5sum "$E2E_DIR"/*_cache.mbc >"$E2E_DIR/caches.md5"

# ---- Second run: caches read, nothing generated; the three modes ---------------------------
start_demo
loaded="$(e2e_count_lines "VIZEDADU: Loading .MB file")"
[ "$loaded" -eq 3 ] || e2e_fail "expected 3 loading lines on the second run, got $loaded"
e2e_assert_no_line "Generating blueprint"
e2e_assert_no_line "Checking index"
md5sum --quiet -c "$E2E_DIR/caches.md5" || e2e_fail "the second run changed a cache file"

e2e_key space # paused: the pictures differ only by the rendering mode
sleep 0.5
screenshot 1 mode_mesh.png
e2e_key f
screenshot 2 mode_boxes.png
e2e_key f
screenshot 3 mode_terminals.png
e2e_key f
screenshot 4 mode_mesh_again.png
e2e_key Escape
e2e_wait_exit
e2e_assert_exit 0

for shot in mode_mesh mode_boxes mode_terminals; do
    e2e_assert_not_uniform "$E2E_DIR/$shot.png" 0.05 "$BODIES"
done
for pair in "mode_mesh mode_boxes" "mode_boxes mode_terminals" "mode_mesh mode_terminals"; do
    set -- $pair
    d="$(e2e_image_difference "$E2E_DIR/$1.png" "$E2E_DIR/$2.png" "$BODIES")"
    e2e_assert_greater "$d" 0.02 "$1 and $2 hardly differ: F did not switch the mode"
done
d="$(e2e_image_difference "$E2E_DIR/mode_mesh.png" "$E2E_DIR/mode_mesh_again.png" "$BODIES")"
e2e_assert_greater 0.005 "$d" "the third F did not bring the mesh back"

# ---- Bad input: missing definition file, cache that does not fit its mesh -----------------
write_scene '<meshbody name="Ghost" mbFile="nowhere.MB"><position x="0" y="200" z="0"/></meshbody>'
e2e_start GhoulfallDemo
e2e_wait_exit 120
e2e_assert_exit nonzero
e2e_assert_line "nowhere.MB" "$E2E_ERR"

write_scene ""
cat >"$E2E_DIR/cow_cache.mbc" <<'EOF'
<meshBodyCache>
    <terminalSize>6</terminalSize>
    <blueprint>
        <width>3</width>
        <height>3</height>
        <depth>3</depth>
        <terminalGrid>000000000000010000000000000</terminalGrid>
    </blueprint>
</meshBodyCache>
EOF
e2e_start GhoulfallDemo
e2e_wait_exit 120
e2e_assert_exit nonzero
e2e_assert_line "Cache file may be corrupt! Try deleting it (it's the _cache.mbc file in your working directory)." "$E2E_ERR"
e2e_pass
