/*
 * Builds the drag tool's three markers once and then only moves, scales and hides them. Create
 * must run before the other methods, which use its nodes unchecked. It also reads the height of
 * the spring's texture, which ShowSpring passes on so that the texture scale can follow the
 * spring's length. The nodes hang directly under the root, so positions given to them are world
 * positions.
 */
#include "frame/forces/DragMarkers.h"

#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "frame/forces/ForceGeometry.h"

namespace
{

// Walks from the first sub-entity's material to its first technique, pass and texture unit, and
// returns null as soon as a level is empty, so callers must test the result. The unit belongs to
// the material, so a change to it shows wherever that material is used.
Ogre::TextureUnitState* FirstTextureUnit(Ogre::Entity* entity)
{
    const Ogre::MaterialPtr& material = entity->getSubEntity(0)->getMaterial();
    if (!material || material->getNumTechniques() == 0)
        return nullptr;
    Ogre::Technique* technique = material->getTechnique(0);
    if (technique->getNumPasses() == 0)
        return nullptr;
    Ogre::Pass* pass = technique->getPass(0);
    if (pass->getNumTextureUnitStates() == 0)
        return nullptr;
    return pass->getTextureUnitState(0);
}

}  // namespace

void DragMarkers::Create(Ogre::SceneManager* sceneManager)
{
    Ogre::SceneNode* root = sceneManager->getRootSceneNode();
    mGrabKnob = sceneManager->createEntity("Grab knob", "dragknob.mesh");
    mGrabKnob->getSubEntity(0)->setMaterialName("GrabKnobSurface");
    mGrabKnobNode = root->createChildSceneNode();
    mGrabKnobNode->attachObject(mGrabKnob);

    mDragKnob = sceneManager->createEntity("Drag knob", "dragknob.mesh");
    mDragKnobNode = root->createChildSceneNode();
    mDragKnobNode->attachObject(mDragKnob);

    mSpring = sceneManager->createEntity("Drag spring", "spring.mesh");
    // The spring is scaled along its length; the renderer renormalises the normals of scaled
    // entities by itself, so nothing needs switching on here.
    mSpringNode = root->createChildSceneNode();
    mSpringNode->attachObject(mSpring);

    if (Ogre::TextureUnitState* unit = FirstTextureUnit(mSpring))
    {
        const std::pair<size_t, size_t> size = unit->getTextureDimensions();
        // The second of the pair is the height. A height of zero keeps the default of 1.
        if (size.second > 0)
            mSpringTextureHeight = static_cast<double>(size.second);
    }
    // Attached entities are visible from the start, so they are hidden until a grab shows them.
    HideAll();
}

void DragMarkers::HideAll()
{
    mGrabKnobNode->setVisible(false, true);
    mDragKnobNode->setVisible(false, true);
    mSpringNode->setVisible(false, true);
}

void DragMarkers::ShowSpring(const Ogre::Vector3& dragPoint, const Ogre::Vector3& terminal)
{
    const ForceGeometry::SpringStretch stretch = ForceGeometry::StretchSpring(
        Physics::Vector3(dragPoint.x, dragPoint.y, dragPoint.z),
        Physics::Vector3(terminal.x, terminal.y, terminal.z), mSpringTextureHeight);
    // Leaving here keeps a direction of no length away from getRotationTo below.
    if (!stretch.visible)
    {
        mSpringNode->setVisible(false, true);
        return;
    }
    const float length = static_cast<float>(stretch.length);
    // Only the scale along the texture's height follows the stretch; the one across stays 1.
    if (Ogre::TextureUnitState* unit = FirstTextureUnit(mSpring))
        unit->setTextureScale(1.0f, static_cast<float>(stretch.textureScale));
    mSpringNode->setPosition(dragPoint);
    // A node applies scale before orientation, so the stretch runs along the mesh's own y axis and
    // the rotation then turns that axis towards the terminal.
    mSpringNode->setScale(1.0f, length, 1.0f);
    mSpringNode->setOrientation(Ogre::Vector3::UNIT_Y.getRotationTo(terminal - dragPoint));
    mSpringNode->setVisible(true, true);
}
