#include "frame/SessionTape.h"

#include "frame/input/InputHandler.h"

#include <OgreCamera.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace Frame
{

static_assert(kSessionKeyCount == InputHandler::kKeyCount, "a recording holds every key the handler tracks");
static_assert(kSessionButtonCount == InputHandler::kButtonCount, "a recording holds every button");

namespace
{
void ReadPose(const Ogre::Camera& camera, float* pose)
{
    const Ogre::Vector3 p = camera.getPosition();
    const Ogre::Quaternion q = camera.getOrientation();
    const float values[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
    std::memcpy(pose, values, sizeof values);
}
}  // namespace

SessionTape::SessionTape() = default;
SessionTape::~SessionTape() = default;

bool SessionTape::Record(const std::string& path, std::string* reason)
{
    mFile.open(path, std::ios::binary | std::ios::trunc);
    if (!mFile)
    {
        *reason = std::strerror(errno);
        return false;
    }
    mRecordPath = path;
    return true;
}

bool SessionTape::LoadReplay(const std::string& path, const std::string& program, std::string* reason)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        *reason = std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
    {
        *reason = "it could not be read";
        return false;
    }
    if (!ReadSession(text.str(), program, &mSession, reason))
        return false;
    mReplaying = true;
    return true;
}

bool SessionTape::Start(const std::string& program, uint64_t scene, int32_t windowWidth, int32_t windowHeight,
                        SettingsChannel& settings, std::string* reason)
{
    if (mReplaying)
        return SessionFits(mSession, scene, windowWidth, windowHeight, reason);
    if (!mFile.is_open())
        return true;
    SessionHeader header;
    header.program = program;
    header.scene = scene;
    header.windowWidth = windowWidth;
    header.windowHeight = windowHeight;
    mWriter = std::make_unique<SessionWriter>(mFile, header);
    SessionWriter* writer = mWriter.get();
    settings.AddListener([writer](const SettingChange& change) {
        if (!change.fromInput)
            writer->WriteSetting(change);
    });
    return true;
}

bool SessionTape::BeginFrame(InputHandler& input, Ogre::Camera* camera, SettingsChannel& settings)
{
    if (!mReplaying)
    {
        ++mFrame;
        input.Update();
        if (mWriter && camera)
        {
            // The camera normalises every orientation it is given, which changes the last bits of
            // one that turning it left unnormalised. The recording keeps what it was given and
            // the camera what it made of it; a replay gives it the same and gets the same.
            ReadPose(*camera, mPose);
            camera->setOrientation(camera->getOrientation());
        }
        return true;
    }
    const size_t index = static_cast<size_t>(mFrame);
    // The changes made after the last frame are applied before this one, as they were.
    while (mNextSetting < mSession.settings.size() && mSession.settings[mNextSetting].beforeFrame <= index)
    {
        const SettingChange& change = mSession.settings[mNextSetting++].change;
        // The recording applied it; a program that refuses it now will not end where it did.
        const std::string refusal = settings.Send(change);
        if (!refusal.empty())
            std::printf("Replay: the recorded change of %s before frame %zu was refused: %s\n",
                        SettingName(change.setting), index + 1, refusal.c_str());
    }
    if (index >= mSession.frames.size())
        return false;
    ++mFrame;
    const FrameRecord& frame = mSession.frames[index];
    for (int k = 0; k < InputHandler::kKeyCount; ++k)
    {
        input.mKeyDown[k] = frame.keysDown[static_cast<size_t>(k)];
        input.mKeyPressed[k] = frame.keysPressed[static_cast<size_t>(k)];
    }
    for (int b = 0; b < InputHandler::kButtonCount; ++b)
    {
        input.mMouseDown[b] = frame.buttonsDown[static_cast<size_t>(b)];
        input.mMousePressed[b] = frame.buttonsPressed[static_cast<size_t>(b)];
    }
    input.mMousePosition = Ogre::Vector2(frame.mouse[0], frame.mouse[1]);
    // Set every frame, not only when the recording changed it: whatever moved the camera since
    // (the fly keys' time-based motion) must not reach the mouse rays.
    if (camera)
    {
        const float* c = frame.camera;
        camera->setPosition(Ogre::Vector3(c[0], c[1], c[2]));
        camera->setOrientation(Ogre::Quaternion(c[3], c[4], c[5], c[6]));
    }
    return true;
}

int32_t SessionTape::Steps(int32_t live) const
{
    if (!mReplaying || mFrame == 0)
        return live;
    return mSession.frames[static_cast<size_t>(mFrame - 1)].steps;
}

void SessionTape::EndFrame(const InputHandler& input, const Ogre::Camera* camera, int32_t steps)
{
    if (!mWriter)
        return;
    FrameRecord frame;
    frame.steps = steps;
    for (int k = 0; k < InputHandler::kKeyCount; ++k)
    {
        frame.keysDown[static_cast<size_t>(k)] = input.mKeyDown[k];
        frame.keysPressed[static_cast<size_t>(k)] = input.mKeyPressed[k];
    }
    for (int b = 0; b < InputHandler::kButtonCount; ++b)
    {
        frame.buttonsDown[static_cast<size_t>(b)] = input.mMouseDown[b];
        frame.buttonsPressed[static_cast<size_t>(b)] = input.mMousePressed[b];
    }
    frame.mouse[0] = input.mMousePosition.x;
    frame.mouse[1] = input.mMousePosition.y;
    // The pose this frame began with: nothing in a frame's simulation moves the camera.
    if (camera)
        std::memcpy(frame.camera, mPose, sizeof mPose);
    mWriter->WriteFrame(frame);
}

void SessionTape::Finish(uint64_t stateHash)
{
    if (!mWriter && !mReplaying)
        return;
    if (mWriter)
    {
        mWriter->End(stateHash);
        mFile.close();
        std::printf("Recorded %" PRId64 " frames into %s\n", mWriter->FramesWritten(), mRecordPath.c_str());
    }
    if (mReplaying)
    {
        const int64_t total = static_cast<int64_t>(mSession.frames.size());
        if (mFrame < total)
            std::printf("Replay stopped at frame %" PRId64 " of %" PRId64 "\n", mFrame, total);
        else if (stateHash == mSession.endHash)
            std::printf("Replayed %" PRId64 " frames: the state is the recorded one\n", total);
        else
            std::printf("Replayed %" PRId64 " frames: the state differs from the recorded one (%016" PRIx64 ")\n",
                        total, mSession.endHash);
    }
    std::printf("State hash: %016" PRIx64 "\n", stateHash);
}

}  // namespace Frame
