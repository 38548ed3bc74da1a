#include "LatchingInputReader.h"

#include <gtest/gtest.h>

#include <string>

using Platform::LatchingInputReader;

namespace
{
// Captures start over exactly as the device reader's do; buffering is no concern here.
class EventReader : public LatchingInputReader
{
public:
    void Capture() override { BeginCapture(); }
    void SetBufferedInput(bool, bool) override {}
};

// Plays a script on key code 0x2F: 'd' down, 'u' up, 'c' a new capture.
void Play(EventReader& reader, const std::string& script)
{
    for (char c : script)
    {
        if (c == 'c')
            reader.Capture();
        else
            reader.KeyChanged(0x2F, c == 'd');
    }
}

int TakeAll(EventReader& reader, int keyCode)
{
    int presses = 0;
    while (reader.TakeKeyPress(keyCode) && presses < 1000)
        ++presses;
    return presses;
}
} // namespace

TEST(LatchingInputReader, KeepsEveryPressUntilTakenAndReadsDownOnlyThroughItsCapture)
{
    struct Case
    {
        const char* script;
        bool down;    // IsKeyDown after the script
        int presses;  // presses taken after the script
    };
    const Case cases[] = {
        {"du", true, 1},          // tapped within the capture: down for this capture
        {"duc", false, 1},        // the next capture forgets the tap, the press is still there
        {"ducccc", false, 1},     // however many captures pass before anyone asks
        {"dcdcdc", true, 1},      // held, with the device repeating "down": one press
        {"dudu", true, 2},        // two taps in one capture are two presses
        {"dcuccdu", true, 2},     // held, released, tapped again
        {"dcu", false, 1},        // released within a capture that began with it held
        {"u", false, 0},          // a release alone is no press
        {"", false, 0},
    };
    for (const Case& c : cases)
    {
        EventReader reader;
        Play(reader, c.script);
        EXPECT_EQ(reader.IsKeyDown(0x2F), c.down) << c.script;
        EXPECT_EQ(TakeAll(reader, 0x2F), c.presses) << c.script;
        // Taking does not change what reads as down.
        EXPECT_EQ(reader.IsKeyDown(0x2F), c.down) << c.script;
    }
}

TEST(LatchingInputReader, APressIsTakenOnceAndLaterPressesAreNew)
{
    EventReader reader;
    Play(reader, "duc");
    EXPECT_TRUE(reader.TakeKeyPress(0x2F));
    EXPECT_FALSE(reader.TakeKeyPress(0x2F));
    Play(reader, "dc");
    EXPECT_TRUE(reader.TakeKeyPress(0x2F));
    EXPECT_FALSE(reader.TakeKeyPress(0x2F));
    EXPECT_TRUE(reader.IsKeyDown(0x2F));
}

TEST(LatchingInputReader, KeysAndButtonsAreKeptApartAndUnknownCodesIgnored)
{
    EventReader reader;
    reader.KeyChanged(1, true);
    reader.MouseButtonChanged(2, true);
    reader.MouseButtonChanged(2, false);
    for (int code : {0, -1, 256, 1000})
        reader.KeyChanged(code, true);
    for (int button : {-1, 3})
        reader.MouseButtonChanged(button, true);

    // Key 1 and button 2 only: neither shows up as the other's number.
    EXPECT_TRUE(reader.IsKeyDown(1));
    EXPECT_FALSE(reader.IsKeyDown(2));
    EXPECT_TRUE(reader.GetMouseButton(2));
    EXPECT_FALSE(reader.GetMouseButton(1));
    EXPECT_FALSE(reader.TakeMouseButtonPress(1));
    for (int code : {0, -1, 256, 1000})
    {
        EXPECT_FALSE(reader.IsKeyDown(code)) << code;
        EXPECT_FALSE(reader.TakeKeyPress(code)) << code;
    }
    for (int button : {-1, 3})
    {
        EXPECT_FALSE(reader.GetMouseButton(button)) << button;
        EXPECT_FALSE(reader.TakeMouseButtonPress(button)) << button;
    }

    reader.Capture();
    EXPECT_TRUE(reader.IsKeyDown(1));
    EXPECT_FALSE(reader.GetMouseButton(2));
    EXPECT_TRUE(reader.TakeMouseButtonPress(2));
    EXPECT_FALSE(reader.TakeMouseButtonPress(2));
    EXPECT_TRUE(reader.TakeKeyPress(1));
}

TEST(LatchingInputReader, PressesPileUpToAByteAndNoFurther)
{
    // A long stall with a key hammered must not wrap the count round to nothing.
    EventReader reader;
    for (int n = 0; n < 300; ++n)
        Play(reader, "du");
    EXPECT_EQ(TakeAll(reader, 0x2F), 255);
}
