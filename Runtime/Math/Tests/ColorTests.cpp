#include <gtest/gtest.h>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/ParseColor.h"
#include "Runtime/Math/Tests/RecordingTransfer.h"

TEST(ParseColor, HexFormsAndNames)
{
    struct Case
    {
        const char* text;
        bool ok;
        uint32_t word;
    };
    const Case cases[] = {
        {"#F00", true, 0xFF0000FF},      {"#ff0000", true, 0xFF0000FF},  {"#ff000080", true, 0x800000FF},
        {"#ff00", true, 0x0000FFFF},     {"#12345678", true, 0x78563412}, {"#aBc", true, 0xFFCCBBAA},
        {"#ff000", false, 0xFFFFFFFF},   {"#ff00zz", false, 0xFFFFFFFF}, {"#", false, 0xFFFFFFFF},
        {"#ff0000801", false, 0xFFFFFFFF}, {"#12", false, 0xFFFFFFFF},
        {"red", true, 0xFF0000FF},       {"RED", true, 0xFF0000FF},      {"Magenta", true, 0xFFFF00FF},
        {"darkblue", true, 0xFFA00000},  {"lightblue", true, 0xFFE6D8AD}, {"grey", true, 0xFF808080},
        {"gray", false, 0xFFFFFFFF},     {"", false, 0xFFFFFFFF},        {"reddish", false, 0xFFFFFFFF},
        {"orange", true, 0xFF00A5FF},    {"aqua", true, 0xFFFFFF00},     {"black", true, 0xFF000000},
    };
    for (const Case& c : cases)
    {
        ColorRGBA32 out(0x12345678u);
        EXPECT_EQ(ParseColor(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out.GetWord(), c.word) << c.text;
    }
    // Substrings of markup parse by length.
    ColorRGBA32 out;
    EXPECT_TRUE(ParseColor("bluex", 4, out));
    EXPECT_EQ(out, ColorRGBA32(0, 0, 255, 255));
}

TEST(ColorRGBA32, WordLayoutAndSwappedRead)
{
    const ColorRGBA32 red(255, 0, 0, 255);
    EXPECT_EQ(red.GetWord(), 0xFF0000FFu);

    RecordingTransfer record;
    ColorRGBA32 c(1, 2, 3, 4);
    c.Transfer(record);
    EXPECT_EQ(record.version, 2);
    EXPECT_EQ(record.names, std::vector<std::string>{"rgba"});
    EXPECT_EQ(record.values[0], double(0x04030201u));

    // A byte-swapped stream delivers the word reversed; the bytes must still land as r, g, b, a.
    ReplayTransfer swapped;
    swapped.swapBytes = true;
    swapped.values = {double(0x01020304u)};
    ColorRGBA32 loaded;
    loaded.Transfer(swapped);
    EXPECT_EQ(loaded, ColorRGBA32(1, 2, 3, 4));

    EXPECT_EQ(ColorRGBA32(ColorRGBAf(1.0f, 0.5f, -1.0f, 2.0f)), ColorRGBA32(255, 128, 0, 255));
}

namespace
{
std::vector<double> GradientValues(const Gradient& g)
{
    RecordingTransfer record;
    Gradient copy = g;
    copy.Transfer(record);
    return record.values;
}
} // namespace

TEST(Gradient, LayoutDefaultsAndFieldNames)
{
    Gradient g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_Keys[0].GetWord(), 0xFFFFFFFFu);
    EXPECT_EQ(g.m_Keys[1].GetWord(), 0xFFFFFFFFu);
    EXPECT_EQ(g.m_Keys[2].GetWord(), 0u);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);

    RecordingTransfer record;
    g.Transfer(record);
    ASSERT_EQ(record.names.size(), 8 * 2 + 8 + 8 + 2 + 1u);
    EXPECT_EQ(record.names[0], "key0:ColorRGBA");
    EXPECT_EQ(record.names[1], "rgba");
    EXPECT_EQ(record.names[16], "ctime0");
    EXPECT_EQ(record.names[24], "atime0");
    EXPECT_EQ(record.names[32], "m_NumColorKeys");
    EXPECT_EQ(record.names[33], "m_NumAlphaKeys");
    EXPECT_EQ(record.names[34], "<align>");
    EXPECT_STREQ(Gradient::GetTypeString(), "GradientNEW");
}

TEST(Gradient, RepairOnLoad)
{
    Gradient source;
    source.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    source.m_Keys[1] = ColorRGBA32(50, 60, 70, 80);
    source.m_ColorTimes[0] = 300;
    source.m_AlphaTimes[0] = 400;
    std::vector<double> values = GradientValues(source);

    struct Case
    {
        int colorKeys, alphaKeys;
        int loadedColor, loadedAlpha;
    };
    const Case cases[] = {{1, 2, 2, 2}, {2, 0, 2, 2}, {0, 1, 2, 2}, {200, 9, 8, 8}, {8, 3, 8, 3}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(values.size(), 26u); // eight key words, sixteen times, two counts
        values[24] = c.colorKeys;
        values[25] = c.alphaKeys;
        ReplayTransfer replay;
        replay.values = values;
        Gradient loaded;
        loaded.Transfer(replay);
        EXPECT_EQ(loaded.m_NumColorKeys, c.loadedColor);
        EXPECT_EQ(loaded.m_NumAlphaKeys, c.loadedAlpha);
        if (c.colorKeys < 2)
        {
            // One colour key loads as a constant ramp of key 0's colour; alpha bytes are kept.
            EXPECT_EQ(loaded.m_Keys[1], ColorRGBA32(10, 20, 30, c.alphaKeys < 2 ? 40 : 80));
            EXPECT_EQ(loaded.m_ColorTimes[0], 0);
            EXPECT_EQ(loaded.m_ColorTimes[1], 65535);
        }
        if (c.alphaKeys < 2)
        {
            EXPECT_EQ(loaded.m_Keys[1].a, 40);
            EXPECT_EQ(loaded.m_AlphaTimes[0], 0);
            EXPECT_EQ(loaded.m_AlphaTimes[1], 65535);
        }
        OptimizedGradient table;
        Gradient::BuildOptimizedTable(loaded, table);
        EXPECT_LE(table.timeCount, 16u);
    }
}

TEST(Gradient, OptimizedTable)
{
    OptimizedGradient table;
    Gradient::BuildOptimizedTable(Gradient(), table);
    EXPECT_EQ(table.timeCount, 2u);
    EXPECT_EQ(table.times[0], 0u);
    EXPECT_EQ(table.times[1], 65535u);
    EXPECT_EQ(table.colors[0], 0xFFFFFFFFu);
    EXPECT_EQ(table.colors[1], 0xFFFFFFFFu);
    EXPECT_EQ(table.reciprocals[1], 257u);

    // Colour keys at 0, 1/2, 1 and alpha keys at 0 and 1/4: times merge to four distinct values.
    Gradient g;
    g.m_NumColorKeys = 3;
    g.m_Keys[0] = ColorRGBA32(0, 0, 0, 255);
    g.m_Keys[1] = ColorRGBA32(200, 100, 0, 0);
    g.m_Keys[2] = ColorRGBA32(0, 255, 255, 0);
    g.m_ColorTimes[0] = 0;
    g.m_ColorTimes[1] = 32768;
    g.m_ColorTimes[2] = 65535;
    g.m_AlphaTimes[0] = 0;
    g.m_AlphaTimes[1] = 16384;
    Gradient::BuildOptimizedTable(g, table);
    ASSERT_EQ(table.timeCount, 4u);
    const uint32_t times[] = {0, 16384, 32768, 65535};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(table.times[i], times[i]);
    // At 16384 the colour is halfway to key 1; alpha has reached alpha key 1 (0) and stays there.
    EXPECT_EQ(table.colors[1], ColorRGBA32(100, 50, 0, 0).GetWord());
    EXPECT_EQ(table.colors[2], ColorRGBA32(200, 100, 0, 0).GetWord());
    EXPECT_EQ(table.colors[3], ColorRGBA32(0, 255, 255, 0).GetWord());
    EXPECT_EQ(table.colors[0], ColorRGBA32(0, 0, 0, 255).GetWord());
    EXPECT_EQ(table.reciprocals[1], 16777216u / 16384 + 1);
    EXPECT_EQ(table.reciprocals[3], 16777216u / 32767 + 1);

    // Alpha falling from 255 to 0, sampled at a colour key a third of the way: 255 − 84.67 rounds
    // towards minus infinity to 170.
    Gradient fade;
    fade.m_NumColorKeys = 3;
    fade.m_ColorTimes[1] = 21845;
    fade.m_ColorTimes[2] = 65535;
    fade.m_Keys[1].a = 0;
    Gradient::BuildOptimizedTable(fade, table);
    ASSERT_EQ(table.timeCount, 3u);
    EXPECT_EQ(ColorRGBA32(table.colors[1]).a, 170);
    EXPECT_EQ(ColorRGBA32(table.colors[2]).a, 0);

    // A shared time between colour and alpha keys counts once.
    Gradient shared;
    Gradient::BuildOptimizedTable(shared, table);
    EXPECT_EQ(table.timeCount, 2u);
}
