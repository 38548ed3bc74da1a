#!/usr/bin/env bash
# GhoulfallDemo --add drops the user's own models above the board: an OBJ and a PLY made here are
# added with about a thousand terminals each (a box's count moves in steps of whole layers;
# blueprints cached, read back on the next start); a file that is no model and an open surface
# each get one line with the reason, and the demo runs on with the rest of its scene. A bad argument is refused before any window opens.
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
def box(lo, hi):
    points = [(hi[0] if c & 1 else lo[0], hi[1] if c & 2 else lo[1], hi[2] if c & 4 else lo[2]) for c in range(8)]
    quads = [(0, 2, 6, 4), (1, 5, 7, 3), (0, 4, 5, 1), (2, 3, 7, 6), (0, 1, 3, 2), (4, 6, 7, 5)]
    return points, [f for q in quads for f in ((q[0], q[1], q[2]), (q[0], q[2], q[3]))]
def pipe(segments=32):
    points = [(math.cos(2 * math.pi * s / segments), math.sin(2 * math.pi * s / segments), z)
              for s in range(segments) for z in (0.0, 0.5)]
    faces = []
    for s in range(segments):
        a, b = 2 * s, 2 * ((s + 1) % segments)
        faces += [(a, b, b + 1), (a, b + 1, a + 1)]
    return points, faces
def obj(name, model):
    with open(f"{folder}/{name}", "w") as out:
        for p in model[0]: out.write("v %g %g %g\n" % p)
        for f in model[1]: out.write("f %d %d %d\n" % tuple(i + 1 for i in f))
def ply(name, model):
    with open(f"{folder}/{name}", "w") as out:
        out.write("ply\nformat ascii 1.0\nelement vertex %d\nproperty float x\nproperty float y\nproperty float z\n"
                  "element face %d\nproperty list uchar int vertex_indices\nend_header\n" % (len(model[0]), len(model[1])))
        for p in model[0]: out.write("%g %g %g\n" % p)
        for f in model[1]: out.write("3 %d %d %d\n" % f)
obj("ball.obj", sphere())
ply("brick.ply", box((0, 0, 0), (3, 1.5, 1)))
obj("pipe.obj", pipe())
with open(f"{folder}/broken.ply", "w") as out:
    out.write("ply\nthis is not a model\n")
PY

# A bad argument: a clear line and exit code 2, no window.
e2e_start GhoulfallDemo --add-length nothing
e2e_wait_exit 60
e2e_assert_exit 2
e2e_assert_line "--add-length 'nothing' is not a positive number" "$E2E_ERR"

run_with_models() {
    e2e_start GhoulfallDemo --add ball.obj --add broken.ply --add brick.ply --add pipe.obj
    e2e_wait_line "Start time" 180
    e2e_wait_window
    e2e_focus
    eval "$(xdotool getwindowgeometry --shell "$E2E_WIN")"
    E2E_WIN_X=$X E2E_WIN_Y=$Y
}

run_with_models
for model in ball.obj brick.ply; do
    line="$(grep -F "Added $model: " "$E2E_OUT")" || e2e_fail "no line saying $model was added"
    terminals="$(echo "$line" | sed -n 's/.*: \([0-9]*\) terminals$/\1/p')"
    [ -n "$terminals" ] && [ "$terminals" -ge 700 ] && [ "$terminals" -le 1300 ] ||
        e2e_fail "$model: '$line', about 1000 terminals expected"
    ls "$E2E_DIR"/added-"$model"-*_cache.mbc >/dev/null 2>&1 || e2e_fail "no blueprint cache for $model"
done
e2e_assert_line "Could not add broken.ply: it is not a model the importer can read"
e2e_assert_line "Could not add pipe.obj: its surface is not closed (64 of its 128 edges are open)"
[ "$(e2e_count_lines 'Could not add')" -eq 2 ] || e2e_fail "more than the two refusals"
e2e_running || e2e_fail "the demo ended after refusing a model"

# The added models fall into view from above the creatures: the top of the picture changes.
e2e_window_shot start.png
changed=""
for _ in $(seq 1 120); do
    e2e_window_shot now.png
    if e2e_greater "$(e2e_patch_change start.png now.png 150 40 500 200)" 0.02; then changed=1; break; fi
    e2e_running || e2e_fail "the demo ended"
done
[ -n "$changed" ] || e2e_fail "nothing moved at the top of the picture"
e2e_key Print
e2e_wait_file screenshot_1.png
e2e_assert_not_uniform "$E2E_DIR/screenshot_1.png" 0.05
e2e_quit

# Started again, the added models read their blueprints from the caches the first start wrote.
mv "$E2E_OUT" "$E2E_DIR/first.out"
run_with_models
e2e_assert_line "Added ball.obj: "
e2e_assert_line "Added brick.ply: "
e2e_assert_no_line "Generating blueprint"
e2e_quit
e2e_pass
