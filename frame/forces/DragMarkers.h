#pragma once
// The drag tool's markers, shared by both programs: a knob on the grabbed terminal, a knob on
// the drag point and a spring stretched between them. The scene manager owns the entities and
// nodes; the names are fixed, so a scene holds one set.

#include <OgreVector.h>

namespace Ogre
{
class Entity;
class SceneManager;
class SceneNode;
}

class DragMarkers
{
public:
    // Creates "Grab knob" and "Drag knob" from "dragknob.mesh" (the grab knob's first
    // sub-entity in "GrabKnobSurface") and "Drag spring" from "spring.mesh", each on its own
    // child node of the root, all hidden. The meshes must exist.
    void Create(Ogre::SceneManager* sceneManager);

    // Hides the three nodes with their children.
    void HideAll();

    // Stretches the spring from the drag point to the terminal along its own y axis and shows
    // it; a spring of no length has no direction and stays hidden.
    void ShowSpring(const Ogre::Vector3& dragPoint, const Ogre::Vector3& terminal);

    Ogre::SceneNode* GrabKnobNode() const { return mGrabKnobNode; }
    Ogre::SceneNode* DragKnobNode() const { return mDragKnobNode; }
    Ogre::SceneNode* SpringNode() const { return mSpringNode; }
    Ogre::Entity* Spring() const { return mSpring; }
    // Height in texels of the spring's texture; 1 when its material has none.
    double SpringTextureHeight() const { return mSpringTextureHeight; }

private:
    Ogre::Entity* mGrabKnob = nullptr;
    Ogre::Entity* mDragKnob = nullptr;
    Ogre::Entity* mSpring = nullptr;
    Ogre::SceneNode* mGrabKnobNode = nullptr;
    Ogre::SceneNode* mDragKnobNode = nullptr;
    Ogre::SceneNode* mSpringNode = nullptr;
    double mSpringTextureHeight = 1.0;
};
