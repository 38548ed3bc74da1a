/*
 * Writes a session as lines of text and reads it back bit for bit. SessionWriter emits the header
 * on construction, then settings and frames in the order they are handed over, and End finishes
 * with a state hash and a checksum. Held keys, mouse and camera are stored when they change, so
 * the reader builds a frame from the one before it. ReadSession checks version, completeness and
 * checksum before ParseBody looks at the records; SessionFits compares the result with the running
 * scene and window.
 */
#include "frame/SessionFile.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace Frame
{

namespace
{
constexpr const char* kMagic = "session-recording";

std::string Hex64(uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// Stored as the raw bit pattern because decimal text could round: 1.0f becomes 3f800000 and comes
// back identical.
std::string FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIx32, bits);
    return text;
}

std::string DoubleBits(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return Hex64(bits);
}

// With keys 30 and 57 set, "down" becomes "down 30 57". An empty set gives the bare name, which
// the reader takes as no key held.
std::string KeyList(const char* name, const std::bitset<kSessionKeyCount>& keys)
{
    std::string line = name;
    for (int k = 0; k < kSessionKeyCount; ++k)
        if (keys[k])
            line += " " + std::to_string(k);
    return line;
}

std::string ButtonDigits(const std::bitset<kSessionButtonCount>& buttons)
{
    std::string digits;
    for (int b = 0; b < kSessionButtonCount; ++b)
        digits += buttons[b] ? '1' : '0';
    return digits;
}

// Compares bytes, not values: 0.0 and -0.0 count as different and an unchanged NaN as the same,
// where a float comparison would say the opposite.
bool SameFloats(const float* a, const float* b, size_t count)
{
    return std::memcmp(a, b, count * sizeof(float)) == 0;
}

// Exactly `digits` lowercase or uppercase hexadecimal digits.
bool ParseHex(const std::string& text, size_t digits, uint64_t* value)
{
    // The fixed length also bounds the shifts below: callers ask for 8 or 16 digits, which fit the
    // 64 bits.
    if (text.size() != digits)
        return false;
    uint64_t v = 0;
    for (char c : text)
    {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v << 4 | static_cast<uint64_t>(d);
    }
    *value = v;
    return true;
}

bool ParseFloatBits(const std::string& text, float* value)
{
    uint64_t bits = 0;
    if (!ParseHex(text, 8, &bits))
        return false;
    const uint32_t narrow = static_cast<uint32_t>(bits);
    std::memcpy(value, &narrow, sizeof narrow);
    return true;
}

// A whole decimal number in [low, high]; a sign is allowed only for negative numbers.
bool ParseInt(const std::string& text, int64_t low, int64_t high, int64_t* value)
{
    if (text.empty() || text.size() > 19)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    int64_t v = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    if (text[0] == '-')
        v = -v;
    if (v < low || v > high)
        return false;
    *value = v;
    return true;
}

bool ParseButtons(const std::string& text, std::bitset<kSessionButtonCount>* buttons)
{
    if (text.size() != kSessionButtonCount)
        return false;
    for (int b = 0; b < kSessionButtonCount; ++b)
    {
        if (text[b] != '0' && text[b] != '1')
            return false;
        (*buttons)[b] = text[b] == '1';
    }
    return true;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (in >> field)
        fields.push_back(field);
    return fields;
}

// Parses the lines between the version line and the checksum line; false with the reason.
bool ParseBody(const std::vector<std::string>& lines, Session* session, std::string* reason)
{
    // Makes one pass over the records. Where a kind has a fixed number of fields, its branch tests
    // both, so a known word with a wrong count ends in the last branch as unknown. On failure the
    // session may be partly filled.
    bool haveProgram = false, haveScene = false, haveWindow = false, ended = false;
    FrameRecord current;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        const std::vector<std::string> f = Fields(lines[n]);
        const std::string where = "line " + std::to_string(n + 2) + ": ";
        auto fail = [&](const std::string& what) {
            *reason = where + what;
            return false;
        };
        if (f.empty())
            return fail("empty line");
        const std::string& kind = f[0];
        if (ended)
            return fail("'" + kind + "' after the end line");
        // Key, button, mouse and camera records change the latest frame, so one must exist; before
        // the first frame line they are refused.
        const bool inFrame = !session->frames.empty();
        if (kind == "program" && f.size() == 2)
        {
            session->header.program = f[1];
            haveProgram = true;
        }
        else if (kind == "scene" && f.size() == 2)
        {
            if (!ParseHex(f[1], 16, &session->header.scene))
                return fail("the scene is not 16 hexadecimal digits");
            haveScene = true;
        }
        else if (kind == "window" && f.size() == 3)
        {
            int64_t w = 0, h = 0;
            if (!ParseInt(f[1], 1, 65535, &w) || !ParseInt(f[2], 1, 65535, &h))
                return fail("the window size is not two whole numbers from 1 to 65535");
            session->header.windowWidth = static_cast<int32_t>(w);
            session->header.windowHeight = static_cast<int32_t>(h);
            haveWindow = true;
        }
        else if (kind == "setting" && f.size() == 4)
        {
            TimedSetting timed;
            // The number of frames read so far: a setting between frames 3 and 4 gets 3, which is
            // also the index of the frame that follows it.
            timed.beforeFrame = session->frames.size();
            int64_t body = 0;
            uint64_t bits = 0;
            if (!SettingFromName(f[1], &timed.change.setting))
                return fail("no setting is called '" + f[1] + "'");
            if (!ParseInt(f[2], -1, INT32_MAX, &body))
                return fail("the body is not -1 or a body index");
            if (!ParseHex(f[3], 16, &bits))
                return fail("the setting's value is not 16 hexadecimal digits");
            timed.change.body = static_cast<int32_t>(body);
            std::memcpy(&timed.change.value, &bits, sizeof bits);
            session->settings.push_back(timed);
        }
        else if (kind == "frame" && f.size() == 3)
        {
            int64_t number = 0, steps = 0;
            if (!ParseInt(f[1], 1, INT64_MAX / 2, &number) ||
                number != static_cast<int64_t>(session->frames.size()) + 1)
                return fail("frame " + f[1] + " where frame " + std::to_string(session->frames.size() + 1) +
                            " was due");
            if (!ParseInt(f[2], 0, kSessionMaxStepsPerFrame, &steps))
                return fail("the steps of a frame are not a whole number from 0 to " +
                            std::to_string(kSessionMaxStepsPerFrame));
            if (!(haveProgram && haveScene && haveWindow))
                return fail("a frame before the program, scene and window lines");
            // Held state carries over; presses belong to one frame.
            current.steps = static_cast<int32_t>(steps);
            current.keysPressed.reset();
            current.buttonsPressed.reset();
            session->frames.push_back(current);
        }
        else if ((kind == "down" || kind == "pressed") && inFrame)
        {
            // The line states the whole set and replaces the carried one: "down 30" after "down 30
            // 57" releases key 57.
            std::bitset<kSessionKeyCount> keys;
            for (size_t i = 1; i < f.size(); ++i)
            {
                int64_t code = 0;
                if (!ParseInt(f[i], 0, kSessionKeyCount - 1, &code))
                    return fail("'" + f[i] + "' is not a key code from 0 to " + std::to_string(kSessionKeyCount - 1));
                keys[static_cast<size_t>(code)] = true;
            }
            (kind == "down" ? session->frames.back().keysDown : session->frames.back().keysPressed) = keys;
        }
        else if (kind == "buttons" && f.size() == 3 && inFrame)
        {
            FrameRecord& frame = session->frames.back();
            if (!ParseButtons(f[1], &frame.buttonsDown) || !ParseButtons(f[2], &frame.buttonsPressed))
                return fail("the buttons are not two groups of three 0s and 1s");
        }
        else if (kind == "mouse" && f.size() == 3 && inFrame)
        {
            FrameRecord& frame = session->frames.back();
            if (!ParseFloatBits(f[1], &frame.mouse[0]) || !ParseFloatBits(f[2], &frame.mouse[1]))
                return fail("the mouse position is not two groups of 8 hexadecimal digits");
        }
        else if (kind == "camera" && f.size() == 8 && inFrame)
        {
            FrameRecord& frame = session->frames.back();
            for (int i = 0; i < 7; ++i)
                if (!ParseFloatBits(f[static_cast<size_t>(i) + 1], &frame.camera[i]))
                    return fail("the camera pose is not seven groups of 8 hexadecimal digits");
        }
        else if (kind == "end" && f.size() == 3)
        {
            int64_t frames = 0;
            if (!ParseInt(f[1], 0, INT64_MAX / 2, &frames) || frames != static_cast<int64_t>(session->frames.size()))
                return fail("the end line counts " + f[1] + " frames, the file holds " +
                            std::to_string(session->frames.size()));
            if (!ParseHex(f[2], 16, &session->endHash))
                return fail("the state hash is not 16 hexadecimal digits");
            ended = true;
        }
        else
            return fail("'" + lines[n] + "' is no record this format knows here");
        // Kept up to date after each record, so the next frame line starts from this frame's final
        // state: a frame without a mouse line has the position of the frame before.
        if (!session->frames.empty())
            current = session->frames.back();
    }
    // Needed for a recording without frames, where no frame line has made this check.
    if (!(haveProgram && haveScene && haveWindow))
    {
        *reason = "the program, scene or window line is missing";
        return false;
    }
    if (!ended)
    {
        *reason = "the end line is missing";
        return false;
    }
    return true;
}
}  // namespace

SessionWriter::SessionWriter(std::ostream& out, const SessionHeader& header) : mOut(out), mChecksum(Fnv1a(nullptr, 0))
{
    Line(std::string(kMagic) + " " + std::to_string(kSessionFormatVersion));
    // The name must be one word: the reader accepts a program line of exactly two fields.
    Line("program " + header.program);
    Line("scene " + Hex64(header.scene));
    Line("window " + std::to_string(header.windowWidth) + " " + std::to_string(header.windowHeight));
    // The first frame writes every line: nothing is carried into it.
    mLast.keysDown.set(0);
    mLast.buttonsDown.set(0);
    mLast.mouse[0] = -1.0f;
    mLast.camera[3] = -2.0f;
}

// Its place in the text is its time: the reader ties it to the next frame, so it must be written
// before that frame's WriteFrame. The change must name a real setting, as an empty name would
// leave a line the reader refuses.
void SessionWriter::WriteSetting(const SettingChange& change)
{
    Line(std::string("setting ") + SettingName(change.setting) + " " + std::to_string(change.body) + " " +
         DoubleBits(change.value));
}

// Writes the frame line, then the state that differs from mLast. Call it once per frame, in order:
// the number comes from the count kept here, and the reader accepts no gaps.
void SessionWriter::WriteFrame(const FrameRecord& frame)
{
    ++mFrames;
    Line("frame " + std::to_string(mFrames) + " " + std::to_string(frame.steps));
    if (frame.keysDown != mLast.keysDown)
        Line(KeyList("down", frame.keysDown));
    // Presses are not compared with the last frame: the reader clears them at each frame line, so
    // a key pressed in two frames running needs a line in both.
    if (frame.keysPressed.any())
        Line(KeyList("pressed", frame.keysPressed));
    if (frame.buttonsDown != mLast.buttonsDown || frame.buttonsPressed.any())
        Line("buttons " + ButtonDigits(frame.buttonsDown) + " " + ButtonDigits(frame.buttonsPressed));
    if (!SameFloats(frame.mouse, mLast.mouse, 2))
        Line("mouse " + FloatBits(frame.mouse[0]) + " " + FloatBits(frame.mouse[1]));
    if (!SameFloats(frame.camera, mLast.camera, 7))
    {
        std::string line = "camera";
        for (float c : frame.camera)
            line += " " + FloatBits(c);
        Line(line);
    }
    mLast = frame;
}

// Calling it again adds nothing: Line drops text once mEnded is set, and the sum is skipped.
void SessionWriter::End(uint64_t stateHash)
{
    Line("end " + std::to_string(mFrames) + " " + Hex64(stateHash));
    // Taken after the end line has been hashed, and written past Line, so the sum covers the text
    // up to itself.
    const std::string sum = "checksum " + Hex64(mChecksum) + "\n";
    if (!mEnded)
        mOut << sum;
    mOut.flush();
    mEnded = true;
}

// The newline is hashed with its line, because the reader hashes the raw bytes of the text.
void SessionWriter::Line(const std::string& line)
{
    if (mEnded)
        return;
    const std::string text = line + "\n";
    mChecksum = Fnv1a(text.data(), text.size(), mChecksum);
    mOut << text;
}

// The order of the checks decides the message: version before checksum, since another version may
// end differently, and checksum before records, so damage is reported as damage rather than as a
// bad line. On failure *session may hold part of the data.
bool ReadSession(const std::string& text, const std::string& program, Session* session, std::string* reason)
{
    *session = Session();
    const size_t firstEnd = text.find('\n');
    const std::string first = text.substr(0, firstEnd);
    const std::string magic = std::string(kMagic) + " ";
    int64_t version = 0;
    // A line shorter than the magic compares as unequal, so substr is reached only when the line
    // is long enough for it.
    if (first.compare(0, magic.size(), magic) != 0 || !ParseInt(first.substr(magic.size()), 0, INT32_MAX, &version))
    {
        *reason = "it is not a session recording";
        return false;
    }
    if (version != kSessionFormatVersion)
    {
        *reason = "it is of format version " + std::to_string(version) + ", this program reads version " +
                  std::to_string(kSessionFormatVersion);
        return false;
    }
    // The checksum line is the last, ended by its newline; anything short of that is a file
    // whose writing stopped before the end.
    const std::string sumKey = "checksum ";
    // Starting before the final newline finds the one that ends the line before the last. For two
    // one-letter lines (4 bytes) the search starts at index 2 and finds 1, so the last line starts
    // at 2.
    const size_t lastStart = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string::npos;
    if (text.empty() || text.back() != '\n' || lastStart == std::string::npos ||
        text.compare(lastStart + 1, sumKey.size(), sumKey) != 0)
    {
        *reason = "it is cut short (its checksum line is missing)";
        return false;
    }
    uint64_t stated = 0;
    if (!ParseHex(text.substr(lastStart + 1 + sumKey.size(), text.size() - 1 - (lastStart + 1 + sumKey.size())), 16,
                  &stated))
    {
        *reason = "its checksum line is malformed";
        return false;
    }
    // Hashes through the newline of the end line, the same bytes the writer put through Line.
    if (Fnv1a(text.data(), lastStart + 1) != stated)
    {
        *reason = "its checksum does not match its contents (the file is damaged)";
        return false;
    }
    std::vector<std::string> lines;
    // Takes the lines between the first and the last. If those two are adjacent the length is 0,
    // and ParseBody reports the missing header lines.
    std::istringstream in(text.substr(firstEnd + 1, lastStart - firstEnd));
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    if (!ParseBody(lines, session, reason))
        return false;
    if (session->header.program != program)
    {
        *reason = "it was recorded by " + session->header.program + ", not by " + program;
        return false;
    }
    return true;
}

// Keeps a replay from feeding recorded input to a setup it was not made in. The caller supplies
// the scene as a 64-bit value to compare, and the first mismatch gives the reason.
bool SessionFits(const Session& session, uint64_t scene, int32_t windowWidth, int32_t windowHeight,
                 std::string* reason)
{
    if (session.header.scene != scene)
    {
        *reason = "it was recorded with another scene or other bodies (scene " + Hex64(session.header.scene) +
                  ", this one is " + Hex64(scene) + ")";
        return false;
    }
    if (session.header.windowWidth != windowWidth || session.header.windowHeight != windowHeight)
    {
        *reason = "it was recorded in a window of " + std::to_string(session.header.windowWidth) + " x " +
                  std::to_string(session.header.windowHeight) + " pixels, this one is " +
                  std::to_string(windowWidth) + " x " + std::to_string(windowHeight) +
                  " (the mouse rays would differ)";
        return false;
    }
    return true;
}

}  // namespace Frame
