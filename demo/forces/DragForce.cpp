#include "DragForce.h"

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgreMatrix3.h>
#include <OgrePass.h>
#include <OgreRay.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "Body.h"
#include "ForceGeometry.h"
#include "PrecisionConversions.h"
#include "PushRay.h"
#include "Terminal.h"
#include "World.h"
#include "input/GuiCursor.h"
#include "input/InputHandler.h"

namespace
{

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

void DragForce::Initialize(Physics::World* world, Ogre::Camera* camera,
                           Ogre::SceneManager* sceneManager, InputHandler* inputHandler)
{
    mWorld = world;
    mCamera = camera;
    mInputHandler = inputHandler;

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
        if (size.second > 0)
            mSpringTextureHeight = static_cast<double>(size.second);
    }
    HideMarkers();
}

void DragForce::HideMarkers()
{
    mGrabKnobNode->setVisible(false, true);
    mDragKnobNode->setVisible(false, true);
    mSpringNode->setVisible(false, true);
}

void DragForce::Update()
{
    if (!mInputHandler->mMouseDown[1])
        mGrabbedTerminal = nullptr;

    if (mInputHandler->mMousePressed[1])
    {
        Physics::Vector3 a, b;
        MouseRaySegment(mCamera, *mInputHandler, &a, &b);
        const Ogre::Vector3 c = mCamera->getDerivedPosition();
        const ForceGeometry::Grab grab =
            ForceGeometry::PickTerminal(mWorld->bodies, a, b, Physics::Vector3(c.x, c.y, c.z));
        mGrabbedTerminal = grab.terminal;
        if (grab.terminal)
        {
            mGrabbedBody = grab.body;
            mGrabDistance = grab.distance;
            mGrabKnobNode->setVisible(true, true);
            SetGuiCursorVisible(false);
        }
    }

    if (mGrabbedTerminal)
    {
        MoveAndFaceCamera(mGrabKnobNode, PhysToOgreVector(mGrabbedTerminal->position));
        mGrabKnobNode->setVisible(true, true);
    }
    else
    {
        HideMarkers();
        SetGuiCursorVisible(true);
    }
}

void DragForce::Apply(Physics::Body* body)
{
    if (body != mGrabbedBody || !mGrabbedTerminal)
        return;

    const Ogre::Ray ray = mCamera->getCameraToViewportRay(mInputHandler->mMousePosition.x,
                                                          mInputHandler->mMousePosition.y);
    const Ogre::Vector3 dragPoint = ray.getOrigin() + ray.getDirection().normalisedCopy() *
                                                          static_cast<float>(mGrabDistance);
    const Ogre::Vector3 before = PhysToOgreVector(mGrabbedTerminal->position);
    mGrabbedTerminal->displacement +=
        Physics::Vector3(dragPoint.x, dragPoint.y, dragPoint.z) - mGrabbedTerminal->position;

    MoveAndFaceCamera(mDragKnobNode, dragPoint);
    mDragKnobNode->setVisible(true, true);
    ShowSpring(dragPoint, before);
}

void DragForce::ShowSpring(const Ogre::Vector3& dragPoint, const Ogre::Vector3& terminal)
{
    const ForceGeometry::SpringStretch stretch = ForceGeometry::StretchSpring(
        Physics::Vector3(dragPoint.x, dragPoint.y, dragPoint.z),
        Physics::Vector3(terminal.x, terminal.y, terminal.z), mSpringTextureHeight);
    if (!stretch.visible)
    {
        mSpringNode->setVisible(false, true);
        return;
    }
    const float length = static_cast<float>(stretch.length);
    if (Ogre::TextureUnitState* unit = FirstTextureUnit(mSpring))
        unit->setTextureScale(1.0f, static_cast<float>(stretch.textureScale));
    mSpringNode->setPosition(dragPoint);
    mSpringNode->setScale(1.0f, length, 1.0f);
    mSpringNode->setOrientation(Ogre::Vector3::UNIT_Y.getRotationTo(terminal - dragPoint));
    mSpringNode->setVisible(true, true);
}

void DragForce::MoveAndFaceCamera(Ogre::SceneNode* node, const Ogre::Vector3& p)
{
    node->setPosition(p);
    node->setOrientation(FacingCamera(mCamera->getDerivedOrientation().yAxis(),
                                      mCamera->getDerivedPosition(), p));
}

Ogre::Quaternion DragForce::FacingCamera(const Ogre::Vector3& cameraUp,
                                         const Ogre::Vector3& cameraPosition,
                                         const Ogre::Vector3& p)
{
    const Ogre::Vector3 d = (cameraPosition - p).normalisedCopy();
    // Neither product is normalised again: with the camera's up axis square to the view
    // direction both already have unit length.
    const Ogre::Vector3 r = cameraUp.crossProduct(d);
    const Ogre::Vector3 u = d.crossProduct(r);
    Ogre::Matrix3 m;
    m.FromAxes(r, u, d);
    return Ogre::Quaternion(m);
}
