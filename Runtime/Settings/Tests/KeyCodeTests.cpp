#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Settings/KeyCodes.h"

namespace
{
class KeyCodeTest : public ::testing::Test
{
protected:
    void SetUp() override { RunInitCallbacks(); }
};
} // namespace

TEST_F(KeyCodeTest, NamesOfTheTable)
{
    const struct
    {
        int code;
        const char* name;
    } cases[] = {
        {0, ""},
        {8, "backspace"},
        {13, "return"},
        {27, "escape"},
        {32, "space"},
        {33, "!"},
        {36, "$"},
        {37, ""},
        {38, "&"},
        {64, "@"},
        {65, ""},
        {91, "["},
        {96, "`"},
        {97, "a"},
        {122, "z"},
        {123, ""},
        {127, "delete"},
        {160, "world 0"},
        {255, "world 95"},
        {256, "[0]"},
        {265, "[9]"},
        {266, "[.]"},
        {270, "[+]"},
        {271, "enter"},
        {281, "page down"},
        {282, "f1"},
        {296, "f15"},
        {297, ""},
        {300, "numlock"},
        {306, "left ctrl"},
        {322, "undo"},
        {323, "mouse 0"},
        {329, "mouse 6"},
        {330, "joystick button 0"},
        {349, "joystick button 19"},
        {350, "joystick 1 button 0"},
        {369, "joystick 1 button 19"},
        {370, "joystick 2 button 0"},
        {569, "joystick 11 button 19"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(KeyToString(c.code), c.name) << c.code;
        if (*c.name != 0)
        {
            EXPECT_EQ(StringToKey(c.name), c.code) << c.name;
        }
    }
}

TEST_F(KeyCodeTest, CodesOutsideTheTableHaveNoName)
{
    EXPECT_EQ(KeyToString(570), "");
    EXPECT_EQ(KeyToString(100000), "");
    EXPECT_EQ(KeyToString(-1), "");
}

TEST_F(KeyCodeTest, LookupIsExactAndCaseSensitive)
{
    EXPECT_EQ(StringToKey(""), 0);
    EXPECT_EQ(StringToKey("Left Ctrl"), 0);
    EXPECT_EQ(StringToKey("left ctrl "), 0);
    EXPECT_EQ(StringToKey("joystick 12 button 0"), 0);
    EXPECT_EQ(StringToKey("joystick 11 button 19"), 569);
}

TEST_F(KeyCodeTest, EveryNamedCodeRoundTrips)
{
    int named = 0;
    for (int code = 1; code < kKeyCodeCount; ++code)
        if (!KeyToString(code).empty())
        {
            ++named;
            EXPECT_EQ(StringToKey(KeyToString(code)), code) << code;
        }
    // 6 controls + space + 31 + 6 punctuation + 26 letters + delete + 96 world + 16 keypad and
    // navigation... counted once here so that a lost or doubled range shows.
    EXPECT_EQ(named, 6 + 1 + 31 + 6 + 26 + 1 + 96 + 10 + 5 + 11 + 15 + 23 + 7 + 20 + 220);
}
