#pragma once
// Small testbed bodies, and a headless camera and marker meshes for the mouse tools.

#include <OgreCamera.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <memory>
#include <string>
#include <vector>

#include "HeadlessOgre.h"
#include "testbed/engine/Body.h"

namespace testbed_force_test {

using Physics::Vector3;

// A fully occupied w x h x d lattice with cell (0, 0, 0) at origin, built and at rest (its
// previous positions set, so the first prediction keeps it still).
inline std::unique_ptr<Testbed::Body> MakeBlock(int w, int h, int d, double spacing,
                                                const Vector3& origin, int filterWidth = 1) {
    auto body = std::make_unique<Testbed::Body>();
    body->SetDimensions(w, h, d);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            for (int k = 0; k < d; ++k) body->SetOccupied(i, j, k, true);
    body->terminalSpacing = Vector3(spacing, spacing, spacing);
    body->origin = origin;
    body->filterWidth = filterWidth;
    body->Build();
    for (Testbed::Terminal& t : body->terminals) {
        t.previousPosition = t.position;
        t.hasPreviousPosition = true;
    }
    return body;
}

// A row of single-terminal regions moved to the given positions, at rest.
inline std::unique_ptr<Testbed::Body> MakeLooseTerminals(const std::vector<Vector3>& at, double spacing) {
    auto body = MakeBlock(static_cast<int>(at.size()), 1, 1, spacing, Vector3());
    for (size_t n = 0; n < at.size(); ++n) {
        body->terminals[n].position = at[n];
        body->terminals[n].previousPosition = at[n];
    }
    return body;
}

// The marker and peg meshes the forces load by name, and the grab knob's material; created
// once per test process.
inline void EnsureForceMeshes() {
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    for (const char* name : {"dragknob.mesh", "spring.mesh", "peg.mesh"})
        if (!meshes.resourceExists(name, "General"))
            BuildTestMesh(name, {BoxSubMesh(Ogre::Vector3(-0.5f), Ogre::Vector3(0.5f))});
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (!materials.resourceExists("GrabKnobSurface", "General")) materials.create("GrabKnobSurface", "General");
}

// A camera at position looking down -z with a square view, so the mouse at the middle of the
// window casts its ray straight along -z from the camera.
inline Ogre::Camera* MakeCamera(const std::string& name, const Ogre::Vector3& position) {
    Ogre::SceneManager* scene = TestSceneManager();
    Ogre::Camera* camera = scene->createCamera(name);
    camera->setAspectRatio(1.0f);
    camera->setNearClipDistance(1.0f);
    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode();
    node->setPosition(position);
    node->attachObject(camera);
    return camera;
}

}  // namespace testbed_force_test
