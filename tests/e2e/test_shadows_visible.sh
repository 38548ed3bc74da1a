#!/usr/bin/env bash
# A shadow really lands on the floor with texture and with stencil shadows, and goes away again
# with None. A one-ball scene replaces the demo's: a spotlight up and to the left of a ball that
# floats high above the floor, and a camera looking straight down, so the ball's shadow falls on
# open floor to the right of the ball. A dim lamp nearer the camera than the spotlight, as in the
# demo's own scene, must not take the spotlight's shadow away; the ball is a mesh file, which
# must still cast a stencil shadow. Each technique is photographed once the picture has settled
# and the floor under the shadow compared with the same floor without shadows; a patch of lit floor
# elsewhere must not get darker, so a picture that merely got darker all over does not pass.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

cat >"$E2E_DIR/ball.pscene" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<scene formatVersion="1.0">
    <environment>
        <colorAmbient r="0.3" g="0.3" b="0.3" a="1"/>
        <camera x="0" y="900" z="10" gx="0" gy="0" gz="0"/>
    </environment>
    <nodes>
        <node name="SpotNode">
            <light name="Spot" type="spot">
                <colourDiffuse r="1" g="1" b="1"/>
                <colourSpecular r="0" g="0" b="0"/>
                <position x="-500" y="1000" z="0"/>
                <direction x="0.6" y="-1" z="0"/>
            </light>
        </node>
        <node name="LampNode">
            <position x="0" y="600" z="300"/>
            <light name="Lamp" type="point">
                <colourDiffuse r="0.25" g="0.25" b="0.25"/>
                <colourSpecular r="0" g="0" b="0"/>
            </light>
        </node>
        <node name="BallNode">
            <position x="0" y="300" z="0"/>
            <scale x="15" y="15" z="15"/>
            <entity name="Ball" meshFile="dragknob.mesh"/>
        </node>
    </nodes>
    <extras>
        <floorForce y="0" texture="GroundFloor"/>
    </extras>
</scene>
XML

e2e_run_scene "$E2E_DIR/ball.pscene"
# The GUI cursor follows the pointer; keep it far from the patches measured below.
e2e_mouse_move 790 590

# The 800 x 600 window shows the floor at about 0.8 pixels per unit around its centre, with +x to
# the right and +z down. The ball's shadow centres on x = 214 (screen 572, 300); the lit patch is
# floor at x = 100, z = 200 (screen 480, 460), in the spot but out of the shadow.
SHADOW="50x50+547+275"
LIT="50x50+455+435"

# Each picture is taken once the floor under the shadow has settled: the frames have caught up
# with the key press.
e2e_steady_shot none "$SHADOW" 0.01 60
e2e_key v
e2e_wait_line "Current: Texture Shadows" 30
e2e_steady_shot texture "$SHADOW" 0.01 60
e2e_key v
e2e_wait_line "Current: Stencil Shadows" 30
e2e_steady_shot stencil "$SHADOW" 0.01 60
e2e_key v
e2e_wait_line "Current: None" 30
e2e_steady_shot none_again "$SHADOW" 0.01 60
e2e_quit

none="$E2E_DIR/none_2.png"
e2e_assert_not_uniform "$none" 0.02 "$SHADOW"
plain="$(e2e_image_mean "$none" "$SHADOW")"
e2e_assert_greater "$plain" 0.15 "floor where the shadow will fall is lit without shadows"

# The shadow takes away the spotlight, which gives most of the floor's light here.
e2e_assert_shadow_cast "Texture Shadows" ball "$none" "$E2E_DIR/texture_2.png" "$SHADOW" "$LIT"
e2e_assert_shadow_cast "Stencil Shadows" ball "$none" "$E2E_DIR/stencil_2.png" "$SHADOW" "$LIT"

# Back to None, the shadow is gone.
again="$(e2e_image_mean "$E2E_DIR/none_again_2.png" "$SHADOW")"
e2e_assert_greater "$(awk -v a="$plain" -v b="$again" 'BEGIN { d = a - b; if (d < 0) d = -d; print 0.05 * a - d }')" 0 \
    "None again: floor under the ball back to $plain, now $again; margin"
e2e_pass
