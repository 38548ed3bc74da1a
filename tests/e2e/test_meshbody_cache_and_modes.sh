#!/usr/bin/env bash
# Mesh bodies in the real demo, under an Xvfb of our own:
#  - the first run generates every blueprint (the progress lines) and writes one "_cache.mbc"
#    per definition file, a fractional terminal size included; the second run reads them and
#    generates nothing, leaving the caches as they were;
#  - F cycles the rendering modes mesh -> boxes -> terminal dots -> mesh: three different
#    pictures, and the third press brings back the first picture (the simulation is paused);
#  - a scene naming a missing definition file, and a cache that does not fit its mesh, end the
#    program with a non-zero code and a message naming the file.
# Argument: the run folder. Screenshots stay in $E2E_KEEP (if set) for a person to look at.
set -euo pipefail
run_dir="$(cd "$1" && pwd)"
work="$(mktemp -d)"
keep="${E2E_KEEP:-}"
xvfb_pid=""
demo_pid=""

cleanup() {
    [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$keep" ] && mkdir -p "$keep" && cp "$work"/*.png "$keep"/ 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$work/display")"
}

# write_scene FILE EXTRA_BODIES: three creatures side by side and no forces, so nothing moves
# between pictures.
write_scene() {
    cat >"$1" <<EOF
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
    $2
  </meshbodies>
</scene>
EOF
}

# run_demo DIR: starts the demo in DIR; returns once it simulates or has ended.
run_demo() {
    (cd "$1" && exec ./GhoulfallDemo >"$1/console.txt" 2>"$1/errors.txt") &
    demo_pid=$!
    for _ in $(seq 240); do
        grep -q "Start time" "$1/console.txt" 2>/dev/null && break
        kill -0 "$demo_pid" 2>/dev/null || return 0
        sleep 0.5
    done
    grep -q "Start time" "$1/console.txt" || fail "the demo did not start: $(tail -3 "$1/console.txt")"
    window="$(xdotool search --name "OGRE Render Window" | head -1)"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    win_x=$X win_y=$Y
    xdotool mousemove $((win_x + 400)) $((win_y + 590))
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 1
}

# The input layer samples held keys once per frame: hold each key across a few frames.
press() {
    xdotool keydown "$1"
    sleep 0.4
    xdotool keyup "$1"
    sleep 1.5
}

# wait_exit: the demo's exit code once it has ended by itself.
wait_exit() {
    local code=0
    wait "$demo_pid" || code=$?
    demo_pid=""
    echo "$code"
}

shot() { import -window root -crop "800x600+${win_x}+${win_y}" +repage "$work/$1"; }

# difference A B: mean absolute difference (0..1) of two pictures below the overlay panel.
difference() {
    convert "$work/$1" "$work/$2" -crop "800x300+0+250" +repage -compose difference -composite \
        -colorspace gray -format "%[fx:mean]" info:
}

greater() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

start_xvfb
dir="$work/run"
mkdir -p "$dir"
cp -r "$run_dir"/. "$dir"/
rm -f "$dir"/*_cache.mbc
write_scene "$dir/media/scenes/ghoulfall.pscene" ""

# ---- First run: generation and cache files -------------------------------------------------
run_demo "$dir"
kill -0 "$demo_pid" 2>/dev/null || fail "first run ended early: $(cat "$dir/errors.txt")"
for body in cow armadillo teddy; do
    grep -q "VIZEDADU: Loading .MB file \"$body.MB\"" "$dir/console.txt" || fail "no loading line for $body.MB"
    [ -s "$dir/${body}_cache.mbc" ] || fail "no ${body}_cache.mbc after the first run"
done
generated=$(grep -c "^Generating blueprint from mesh (will be precached in future runs)$" "$dir/console.txt" || true)
[ "$generated" -eq 3 ] || fail "expected 3 generation lines on the first run, got $generated"
grep -q "^Checking index 0 / " "$dir/console.txt" || fail "no progress lines"
grep -q "<terminalSize>5.5</terminalSize>" "$dir/armadillo_cache.mbc" || fail "fractional terminal size not stored exactly"
press Escape
code=$(wait_exit)
[ "$code" -eq 0 ] || fail "first run ended with code $code"
md5sum "$dir"/*_cache.mbc >"$work/caches.md5"

# ---- Second run: caches read, nothing generated; the three modes ---------------------------
run_demo "$dir"
kill -0 "$demo_pid" 2>/dev/null || fail "second run ended early: $(cat "$dir/errors.txt")"
loaded=$(grep -c "VIZEDADU: Loading .MB file" "$dir/console.txt" || true)
[ "$loaded" -eq 3 ] || fail "expected 3 loading lines on the second run, got $loaded"
if grep -q -e "Generating blueprint" -e "Checking index" "$dir/console.txt"; then
    fail "the second run generated a blueprint although the caches match"
fi
md5sum --quiet -c "$work/caches.md5" || fail "the second run changed a cache file"

press space # pause: the pictures differ only by the rendering mode
shot mode_mesh.png
press f
shot mode_boxes.png
press f
shot mode_terminals.png
press f
shot mode_mesh_again.png
press Escape
wait_exit >/dev/null

for pair in "mode_mesh.png mode_boxes.png" "mode_boxes.png mode_terminals.png" "mode_mesh.png mode_terminals.png"; do
    # shellcheck disable=SC2086
    d=$(difference $pair)
    greater "$d" 0.02 || fail "pictures $pair hardly differ ($d): F did not switch the mode"
done
d=$(difference mode_mesh.png mode_mesh_again.png)
greater 0.005 "$d" || fail "the third F did not bring the mesh back ($d)"

# ---- Bad input: missing definition file, cache that does not fit its mesh -----------------
write_scene "$dir/media/scenes/ghoulfall.pscene" \
    '<meshbody name="Ghost" mbFile="nowhere.MB"><position x="0" y="200" z="0"/></meshbody>'
run_demo "$dir"
code=$(wait_exit)
[ "$code" -ne 0 ] || fail "a missing definition file ended the program with code 0"
grep -q "nowhere.MB" "$dir/errors.txt" || fail "the message does not name nowhere.MB: $(cat "$dir/errors.txt")"

write_scene "$dir/media/scenes/ghoulfall.pscene" ""
cat >"$dir/cow_cache.mbc" <<'EOF'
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
run_demo "$dir"
code=$(wait_exit)
[ "$code" -ne 0 ] || fail "a cache that does not fit its mesh ended the program with code 0"
grep -q "Cache file may be corrupt! Try deleting it (it's the _cache.mbc file in your working directory)." \
    "$dir/errors.txt" || fail "no binding message: $(cat "$dir/errors.txt")"
echo "PASS"
