#pragma once
// Records a session as the user plays (--record FILE) or plays one back without the user
// (--replay FILE), frame by frame: the input the frame's simulation reads, the camera it casts
// the mouse rays from, the settings changes and the number of steps. A program calls, in order:
//
//   Record or LoadReplay      from the command line, before the window opens
//   Start                     once the scene is loaded and the window is open
//   BeginFrame, Steps, EndFrame   every loop turn, around the turn's simulation
//   Finish                    when the loop has ended: prints the state hash
//
// Without either option every call but BeginFrame's input refresh does nothing.

#include "frame/SessionFile.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace Ogre
{
class Camera;
}
class InputHandler;

namespace Frame
{

class SessionTape
{
public:
    SessionTape();
    ~SessionTape();
    SessionTape(const SessionTape&) = delete;
    SessionTape& operator=(const SessionTape&) = delete;

    // Creates the file a recording goes to; false with the reason when it cannot be written.
    bool Record(const std::string& path, std::string* reason);
    // Reads the recording at path and checks that `program` made it; false with the reason.
    bool LoadReplay(const std::string& path, const std::string& program, std::string* reason);

    bool IsRecording() const { return mWriter != nullptr; }
    bool IsReplaying() const { return mReplaying; }

    // Once the scene is loaded and the window open: a recording writes its header and listens to
    // the settings channel; a replay checks that it was recorded in this scene and window size.
    // False with the reason when the replay does not fit (nothing is replayed then).
    bool Start(const std::string& program, uint64_t scene, int32_t windowWidth, int32_t windowHeight,
               SettingsChannel& settings, std::string* reason);

    // At the start of a loop turn. Live or recording: refreshes the input from the devices (a
    // recording also notes the camera's pose and has the camera normalise its orientation, as a
    // replay's setting it will). A
    // replay sends the settings changes due before this frame, sets the input handler and the
    // camera as the recording has them, and returns false once every frame was played.
    bool BeginFrame(InputHandler& input, Ogre::Camera* camera, SettingsChannel& settings);
    // The steps this turn takes: the recorded number in a replay, `live` otherwise.
    int32_t Steps(int32_t live) const;
    // At the end of a loop turn: a recording writes the turn's input, camera and steps.
    void EndFrame(const InputHandler& input, const Ogre::Camera* camera, int32_t steps);

    // When the loop has ended: a recording writes its end; both print "State hash: " and the
    // hash, and a replay says whether it ended where the recording did.
    void Finish(uint64_t stateHash);

    // Frames begun so far.
    int64_t Frame() const { return mFrame; }

private:
    std::ofstream mFile;
    std::unique_ptr<SessionWriter> mWriter;
    std::string mRecordPath;
    Session mSession;
    bool mReplaying = false;
    size_t mNextSetting = 0;
    int64_t mFrame = 0;
    float mPose[7] = {};  // the camera as a recorded frame began, before the camera normalised it
};

}  // namespace Frame
