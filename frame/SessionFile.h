#pragma once
// A recorded session: everything a user did that changes the simulation, frame by frame, so
// that a replay takes the same steps in the same frames from the same input.
//
// The file is text, one record a line, fields separated by single spaces; numbers that must come
// back bit for bit (mouse position, camera pose, setting values) are written as the hexadecimal
// digits of their IEEE bits.
//
//   session-recording 1                 format name and version
//   program GhoulfallDemo               the program that recorded it
//   scene 0123456789abcdef              what it simulated: scene file and bodies (the program's own hash)
//   window 800 600                      the window's size in pixels (mouse rays depend on it)
//   setting Paused -1 3ff0000000000000  a settings change (name, body or -1 for all, value bits),
//                                       sent before the next frame's input
//   frame 1 1                           frame number (from 1, consecutive) and the steps it took;
//                                       the lines below it, each written only when it changed,
//                                       belong to this frame
//   down 17 30                          the key codes held (none: "down" alone)
//   pressed 17                          the key codes that went down since the last frame
//   buttons 100 100                     left, right, middle: held, then went down this frame
//   mouse 3f000000 3f000000             mouse position in fractions of the window (float bits)
//   camera px py pz qw qx qy qz         camera position and orientation (float bits)
//   end 1234 0123456789abcdef           frames recorded, state hash at the end
//   checksum 0123456789abcdef           FNV-1a 64 of every byte before this line
//
// A frame without a down, buttons, mouse or camera line keeps the previous frame's; a frame
// without a pressed line pressed nothing.

#include "frame/LiveSettings.h"
#include "frame/StateHash.h"

#include <bitset>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Frame
{

constexpr int kSessionFormatVersion = 1;
constexpr int kSessionKeyCount = 237;     // key codes 0 to 236, as the input handler tracks them
constexpr int kSessionButtonCount = 3;    // left, right, middle
constexpr int32_t kSessionMaxStepsPerFrame = 1000;

// The input and camera one frame handed the simulation, and the steps it took.
struct FrameRecord
{
    int32_t steps = 0;
    std::bitset<kSessionKeyCount> keysDown;
    std::bitset<kSessionKeyCount> keysPressed;
    std::bitset<kSessionButtonCount> buttonsDown;
    std::bitset<kSessionButtonCount> buttonsPressed;
    float mouse[2] = {0.0f, 0.0f};
    float camera[7] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};  // position, then w x y z
};

struct SessionHeader
{
    std::string program;
    uint64_t scene = 0;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
};

// A settings change and the frame (index into Session::frames) before whose input it is sent.
struct TimedSetting
{
    size_t beforeFrame = 0;
    SettingChange change;
};

struct Session
{
    SessionHeader header;
    std::vector<FrameRecord> frames;
    std::vector<TimedSetting> settings;  // in the order they were sent
    uint64_t endHash = 0;
};

// Writes a session to a stream as it is played: the header, then settings and frames as they
// come, then the end and the checksum. Writes nothing after End.
class SessionWriter
{
public:
    SessionWriter(std::ostream& out, const SessionHeader& header);
    void WriteSetting(const SettingChange& change);
    void WriteFrame(const FrameRecord& frame);
    // Writes the end line and the checksum, and flushes.
    void End(uint64_t stateHash);
    int64_t FramesWritten() const { return mFrames; }

private:
    void Line(const std::string& line);

    std::ostream& mOut;
    uint64_t mChecksum;
    int64_t mFrames = 0;
    FrameRecord mLast;  // what a frame without a line keeps
    bool mEnded = false;
};

// Reads a whole session file written by `program`. False with the reason (one clause, no file
// name) when it is not a session, of another format version, cut short, damaged, malformed or
// recorded by another program.
bool ReadSession(const std::string& text, const std::string& program, Session* session, std::string* reason);

// Whether a session read by ReadSession can be replayed in this scene and window; false with the
// reason.
bool SessionFits(const Session& session, uint64_t scene, int32_t windowWidth, int32_t windowHeight,
                 std::string* reason);

}  // namespace Frame
