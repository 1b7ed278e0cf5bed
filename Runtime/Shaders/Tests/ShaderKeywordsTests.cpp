#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// Every test starts from a registry holding the built-ins only.
class ShaderKeywords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupShaderKeywords();
        InitShaderKeywords();
        ClearLogMessagesOnce();
    }
    void TearDown() override
    {
        CleanupShaderKeywords();
        InitShaderKeywords();
    }
};

TEST_F(ShaderKeywords, BuiltinsHoldFixedIndicesAndNewNamesFollow)
{
    EXPECT_EQ(GetShaderKeywordIndex("SPOT"), 0);
    EXPECT_EQ(GetShaderKeywordIndex("SHADOWS_SCREEN"), kKeywordShadowsScreen);
    EXPECT_EQ(GetShaderKeywordIndex("SHADOWS_NATIVE"), kKeywordShadowsNative);
    EXPECT_EQ(GetShaderKeywordIndex("FOG_EXP2"), 22);
    EXPECT_EQ(GetShaderKeywordIndex("TOVRA_HDR_ON"), 28);
    EXPECT_EQ(GetShaderKeywordIndex("ETC1_EXTERNAL_ALPHA"), 31);
    EXPECT_EQ(GetRegisteredShaderKeywordCount(), 32);

    EXPECT_EQ(GetShaderKeywordIndex("MY_FIRST"), 32);
    EXPECT_EQ(GetShaderKeywordIndex("MY_FIRST"), 32);
    EXPECT_EQ(GetShaderKeywordIndex("my_first"), 33); // case matters
    EXPECT_EQ(GetRegisteredShaderKeywordCount(), 34);

    EXPECT_STREQ(GetShaderKeywordName(22), "FOG_EXP2");
    EXPECT_STREQ(GetShaderKeywordName(32), "MY_FIRST");
    EXPECT_STREQ(GetShaderKeywordName(200), "");
    EXPECT_STREQ(GetShaderKeywordName(-1), "");
}

TEST_F(ShaderKeywords, NameIsRecreatedWithBuiltinsAfterCleanup)
{
    GetShaderKeywordIndex("GONE");
    CleanupShaderKeywords();
    EXPECT_STREQ(GetShaderKeywordName(32), "");
    EXPECT_STREQ(GetShaderKeywordName(31), "ETC1_EXTERNAL_ALPHA");
}

TEST_F(ShaderKeywords, StringsSplitOnSingleSpacesOnly)
{
    struct Case
    {
        const char* text;
        std::vector<int> bits;
    };
    const Case cases[] = {
        {"  FOG_EXP  SPOT ", {21, 0}},
        {"", {}},
        {"   ", {}},
        {"SPOT", {0}},
        {"SPOT\tPOINT", {32}}, // a tab is part of the name
        {"POINT POINT", {3}},
    };
    for (const Case& c : cases)
    {
        ShaderKeywordSet set;
        set.Enable(100); // cleared first
        KeywordSetFromString(c.text, set);
        ShaderKeywordSet expected;
        for (int bit : c.bits) expected.Enable(bit);
        EXPECT_TRUE(set == expected) << '"' << c.text << '"';
    }
    EXPECT_STREQ(GetShaderKeywordName(32), "SPOT\tPOINT");

    // A string past the stack buffer takes the heap path and still splits.
    std::string longText(3000, ' ');
    longText += "FOG_EXP2";
    ShaderKeywordSet set;
    KeywordSetFromString(longText.c_str(), set);
    EXPECT_EQ(KeywordSetCount(set), 1);
    EXPECT_TRUE(set.IsEnabled(22));
}

TEST_F(ShaderKeywords, SetsTurnIntoNamesSortedByName)
{
    ShaderKeywordSet set;
    set.Enable(22);
    set.Enable(0);
    EXPECT_EQ(KeywordSetToString(set), "FOG_EXP2 SPOT");
    set.Enable(GetShaderKeywordIndex("FOG"));
    EXPECT_EQ(KeywordSetToNames(set), (std::vector<std::string>{"FOG", "FOG_EXP2", "SPOT"}));
    EXPECT_EQ(KeywordSetToString(ShaderKeywordSet()), "");
    set.Enable(120); // no name: an empty entry first
    EXPECT_EQ(KeywordSetToNames(set).front(), "");
}

TEST_F(ShaderKeywords, SetWordsBitsAndCounts)
{
    ShaderKeywordSet set;
    set.Enable(0);
    set.Enable(33);
    set.Enable(127);
    set.Enable(128); // ignored
    set.Enable(-1);  // ignored
    EXPECT_EQ(set.words[0], 1u);
    EXPECT_EQ(set.words[1], 2u);
    EXPECT_EQ(set.words[3], 0x80000000u);
    EXPECT_EQ(KeywordSetCount(set), 3);
    set.Disable(33);
    EXPECT_EQ(KeywordSetCount(set), 2);
    ShaderKeywordSet full;
    for (uint32_t& word : full.words) word = 0xFFFFFFFFu;
    EXPECT_EQ(KeywordSetCount(full), 128);
}

TEST_F(ShaderKeywords, The129thNameGives127AndOneMessage)
{
    for (int i = 32; i < 128; ++i) ASSERT_EQ(GetShaderKeywordIndex(("K" + std::to_string(i)).c_str()), i);
    LogCapture log;
    EXPECT_EQ(GetShaderKeywordIndex("OVERFLOW"), 127);
    EXPECT_EQ(GetShaderKeywordIndex("OVERFLOW"), 127);
    EXPECT_EQ(GetRegisteredShaderKeywordCount(), 128);
    ASSERT_EQ(log.Size(), 1u);

    std::string expected =
        "Maximum number (128) of shader keywords exceeded, keyword OVERFLOW will be ignored.\nYou will have to delete "
        "some shaders or make them use less keywords.\nKeywords used in project now:";
    for (const std::string& name : KeywordSetToNames(~ShaderKeywordSet())) expected += " " + name;
    EXPECT_EQ(log.Count(expected), 1);

    EXPECT_EQ(GetShaderKeywordIndex("ANOTHER"), 127);
    EXPECT_EQ(log.Size(), 2u); // another name is another text
}
} // namespace
