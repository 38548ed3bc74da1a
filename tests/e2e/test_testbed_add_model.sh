#!/usr/bin/env bash
# MoofallDemo --add: a ball made here (an OBJ) falls through the pegs in the cows' place, 25
# times, scaled to the cow and with about as many terminals as the cow's lattice holds; its
# lattice is cached in a body file of its own, which the next start reads; a PLY brick added
# beside it takes turns with it. A file that is no model and an open surface each get one line
# with the reason; with no usable model the cows fall as always. A bad argument is refused
# before any window opens.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

python3 - "$E2E_DIR" <<'PY'
import math, sys
folder = sys.argv[1]
def sphere(bands=24):
    points, faces = [], []
    for i in range(bands + 1):
        t = math.pi * i / bands
        ring = 0.0 if i in (0, bands) else math.sin(t)
        for j in range(2 * bands):
            p = math.pi * j / bands
            points.append((ring * math.cos(p), math.cos(t), ring * math.sin(p)))
    at = lambda i, j: i * 2 * bands + j % (2 * bands)
    for i in range(bands):
        for j in range(2 * bands):
            faces += [(at(i, j), at(i + 1, j), at(i + 1, j + 1)), (at(i, j), at(i + 1, j + 1), at(i, j + 1))]
    return points, faces
def pipe(segments=32):
    points = [(math.cos(2 * math.pi * s / segments), math.sin(2 * math.pi * s / segments), z)
              for s in range(segments) for z in (0.0, 0.5)]
    faces = []
    for s in range(segments):
        a, b = 2 * s, 2 * ((s + 1) % segments)
        faces += [(a, b, b + 1), (a, b + 1, a + 1)]
    return points, faces
def box(lo, hi):
    points = [(hi[0] if c & 1 else lo[0], hi[1] if c & 2 else lo[1], hi[2] if c & 4 else lo[2]) for c in range(8)]
    quads = [(0, 2, 6, 4), (1, 5, 7, 3), (0, 4, 5, 1), (2, 3, 7, 6), (0, 1, 3, 2), (4, 6, 7, 5)]
    return points, [f for q in quads for f in ((q[0], q[1], q[2]), (q[0], q[2], q[3]))]
def ply(name, model):
    with open(f"{folder}/{name}", "w") as out:
        out.write("ply\nformat ascii 1.0\nelement vertex %d\nproperty float x\nproperty float y\nproperty float z\n"
                  "element face %d\nproperty list uchar int vertex_indices\nend_header\n" % (len(model[0]), len(model[1])))
        for p in model[0]: out.write("%g %g %g\n" % p)
        for f in model[1]: out.write("3 %d %d %d\n" % f)
def obj(name, model):
    with open(f"{folder}/{name}", "w") as out:
        for p in model[0]: out.write("v %g %g %g\n" % p)
        for f in model[1]: out.write("f %d %d %d\n" % tuple(i + 1 for i in f))
obj("ball.obj", sphere())
obj("pipe.obj", pipe())
ply("brick.ply", box((0, 0, 0), (3, 1.5, 1)))
with open(f"{folder}/broken.ply", "w") as out:
    out.write("ply\nthis is not a model\n")
PY

# A bad argument: a clear line and exit code 2, no window.
e2e_start MoofallDemo --add-terminal-size nothing
e2e_wait_exit 60
e2e_assert_exit 2
e2e_assert_line "MoofallDemo: --add-terminal-size 'nothing' is not a positive number" "$E2E_ERR"

start_testbed() {
    rm -f "$E2E_DIR"/screenshot_*.png
    e2e_start MoofallDemo "$@"
    e2e_wait_line "Start time" 180
    e2e_wait_window
    e2e_focus
    eval "$(xdotool getwindowgeometry --shell "$E2E_WIN")"
    E2E_WIN_X=$X E2E_WIN_Y=$Y
}
board_drawn() { e2e_greater "$(e2e_image_stddev "$E2E_DIR/now.png" 400x500+380+50)" 0.02; }
board_changed() {
    board_change="$(e2e_patch_change first.png now.png 380 50 400 500)"
    e2e_greater "$board_change" 0.01
}

# ---- The ball in the cows' place ------------------------------------------------------------
start_testbed --add broken.ply --add ball.obj
e2e_assert_line "Could not add broken.ply: it is not a model the importer can read"
line="$(grep -F "Added ball.obj: " "$E2E_OUT")" || e2e_fail "no line saying ball.obj was added"
terminals="$(echo "$line" | sed -n 's/^Added ball.obj: \([0-9]*\) terminals$/\1/p')"
# The cow was loaded once, to measure it (its generated blueprint written back as always), and
# not dropped: the ball falls in its place.
[ "$(e2e_count_lines 'TESTBED: Loading .MB file "cow_old.mb"')" -eq 1 ] || e2e_fail "the cows were loaded as well"
cow="$(sed -n 's/.*<TerminalGrid>\([01]*\)<\/TerminalGrid>.*/\1/p' "$E2E_DIR/cow_old.mb" | tr -d 0 | tr -d '\n' | wc -c)"
[ "$cow" -gt 0 ] || e2e_fail "cow_old.mb holds no blueprint after the measuring load"
[ -n "$terminals" ] && [ $((terminals * 10)) -ge $((cow * 6)) ] && [ $((terminals * 10)) -le $((cow * 14)) ] ||
    e2e_fail "ball.obj: '$line', about the cow's $cow terminals expected"
caches=("$E2E_DIR"/added-ball.obj-*.mb)
[ -f "${caches[0]}" ] || e2e_fail "no lattice cache for ball.obj"
grep -q "<Mesh>ball.obj</Mesh>" "${caches[0]}" || e2e_fail "the cache does not name the model"
grep -q "<TerminalGrid>[01]*1[01]*</TerminalGrid>" "${caches[0]}" || e2e_fail "the cache holds no lattice"
md5sum "${caches[0]}" >"$E2E_DIR/cache.md5"
e2e_running || e2e_fail "the testbed ended after refusing a model"

# The balls fall into view and through the pegs: the board is drawn and then changes.
e2e_wait_picture 120 'the board was never drawn' board_drawn
cp "$E2E_DIR/now.png" "$E2E_DIR/first.png"
e2e_wait_picture 120 'the balls never moved on the board (change $board_change)' board_changed
e2e_key Print
e2e_wait_file screenshot_1.png
e2e_assert_not_uniform "$E2E_DIR/screenshot_1.png" 0.03 400x500+380+50
cp "$E2E_DIR/screenshot_1.png" "$E2E_DIR/balls.png"
e2e_quit

# ---- Started again: the ball's lattice is read from its cache; an open surface is refused; a --
# ---- second model takes turns with the ball -------------------------------------------------
mv "$E2E_OUT" "$E2E_DIR/first.out"
start_testbed --add ball.obj --add pipe.obj --add brick.ply
e2e_assert_line "Added ball.obj: $terminals terminals"
e2e_assert_line "Could not add pipe.obj: its surface is not closed (64 of its 128 edges are open)"
e2e_assert_line "Added brick.ply: "
ls "$E2E_DIR"/added-brick.ply-*.mb >/dev/null 2>&1 || e2e_fail "no lattice cache for brick.ply"
md5sum -c --quiet "$E2E_DIR/cache.md5" || e2e_fail "the second start wrote the ball's cache again"
e2e_quit

# ---- No usable model: the cows fall as always -------------------------------------------------
mv "$E2E_OUT" "$E2E_DIR/second.out"
start_testbed --add pipe.obj
e2e_assert_line "Could not add pipe.obj: its surface is not closed"
e2e_assert_no_line "Added "
[ "$(e2e_count_lines 'TESTBED: Loading .MB file "cow_old.mb"')" -eq 26 ] ||
    e2e_fail "expected the measuring load and 25 cows"
e2e_quit
e2e_pass
