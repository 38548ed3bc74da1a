#!/usr/bin/env bash
# A creature floating in mid-air casts a shadow on the floor below it, with texture and with stencil
# shadows. A one-creature scene
# without gravity: a spotlight up and to the left, a cow high above the floor and a camera looking
# straight down, so the cow's shadow falls on open floor to the right of the cow. As in the demo's
# own scene, a room encloses the light and a dim fill lamp hangs nearer the camera, both marked
# as casting no shadows: a texture shadow has no depth test, so a casting room would shadow all
# of the floor it encloses, and the lamp's one shadow texture would leave hard-edged dark areas.
# The floor under the shadow is compared with the same floor photographed with shadows off; lit
# floor away from the shadow must keep its light, so a picture that merely got darker all over
# does not pass.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

cat >"$E2E_DIR/creature.pscene" <<'XML'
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
            <light name="Lamp" type="point" castShadows="false">
                <colourDiffuse r="0.25" g="0.25" b="0.25"/>
                <colourSpecular r="0" g="0" b="0"/>
            </light>
        </node>
        <node name="RoomNode">
            <position x="0" y="-3" z="0"/>
            <entity name="Room" meshFile="room.mesh" castShadows="false"/>
        </node>
    </nodes>
    <meshbodies>
        <meshbody name="Cow" mbFile="cow.MB"><position x="-150" y="300" z="-40"/></meshbody>
    </meshbodies>
    <extras>
        <floorForce y="0" texture="GroundFloor"/>
    </extras>
</scene>
XML
e2e_run_scene "$E2E_DIR/creature.pscene"
# The GUI cursor follows the pointer; keep it far from the patches measured below.
e2e_mouse_move 790 590

# The window shows the floor at about 0.8 pixels per unit around its centre, +x to the right and
# +z down. The cow (from x = -150, 300 to 380 high) throws its shadow onto the floor around
# x = 0 to 150, z = -60; the patch SHADOW is floor at x = 30 to 80 in the middle of it. LIT is floor
# at x = 100, z = 200, in the spot but out of the shadow.
SHADOW="40x24+425+238"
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
e2e_quit

none="$E2E_DIR/none_2.png"
e2e_assert_greater "$(e2e_image_mean "$none" "$SHADOW")" 0.15 "floor where the shadow will fall is lit without shadows"
# The shadow takes away the spotlight, which gives most of the floor's light here.
e2e_assert_shadow_cast "Texture Shadows" cow "$none" "$E2E_DIR/texture_2.png" "$SHADOW" "$LIT"
e2e_assert_shadow_cast "Stencil Shadows" cow "$none" "$E2E_DIR/stencil_2.png" "$SHADOW" "$LIT"
e2e_pass
