#pragma once
// Shared fixtures for the scene loader and scene force tests: loose bodies whose terminals sit
// where a test puts them, and a renderer without a window (scene manager, materials and
// meshes work through the default hardware buffer manager).

#include <memory>
#include <string>
#include <vector>

#include <OgreLog.h>
#include <OgrePrerequisites.h>

#include "Body.h"
#include "Vector3.h"

namespace scene_test
{
// A built row of terminals, each moved to the given position and at rest: enough for forces
// that walk the list.
std::unique_ptr<Physics::Body> MakeLooseBody(const std::vector<Physics::Vector3>& positions);

// The process-wide renderer root without a render window; created on first use.
Ogre::Root* HeadlessRoot();

// A fresh scene manager per test, destroyed with the fixture, plus the meshes the test scenes
// name ("box.mesh", a small plane) and a capture of the default log.
class HeadlessScene : public Ogre::LogListener
{
public:
    HeadlessScene();
    ~HeadlessScene() override;

    Ogre::SceneManager* sceneManager() const { return mSceneManager; }
    Ogre::Camera* camera() const { return mCamera; }
    const std::vector<std::string>& logLines() const { return mLog; }
    // Lines of the loader's log that contain `text`.
    int CountLogLines(const std::string& text) const;

    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel lml, bool maskDebug,
                       const Ogre::String& logName, bool& skipThisMessage) override;

private:
    Ogre::SceneManager* mSceneManager = nullptr;
    Ogre::Camera* mCamera = nullptr;
    std::vector<std::string> mLog;
};
} // namespace scene_test
