#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/StringUtility.h"

TEST(StringUtility, PrefixAndSuffixTests)
{
    EXPECT_TRUE(StartsWith("GameObject", "Game"));
    EXPECT_TRUE(StartsWith("GameObject", ""));
    EXPECT_TRUE(StartsWith("", ""));
    EXPECT_FALSE(StartsWith("Game", "GameObject"));
    EXPECT_FALSE(StartsWith("gameObject", "Game"));

    struct Case
    {
        const char* text;
        const char* suffix;
        bool exact, folded;
    };
    const Case cases[] = {
        {"level0.assets", ".assets", true, true}, {"level0.ASSETS", ".assets", false, true},
        {"a", "ab", false, false},                {"abc", "", true, true},
        {"x[", "{", false, false}, // only the 26 letters fold
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(EndsWith(c.text, strlen(c.text), c.suffix, strlen(c.suffix)), c.exact) << c.text;
        EXPECT_EQ(EndsWithCaseInsensitive(c.text, strlen(c.text), c.suffix, strlen(c.suffix)), c.folded) << c.text;
    }
}

TEST(StringUtility, ComparisonsGiveTheByteDifference)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sensitive, insensitive;
    };
    const Case cases[] = {
        {"abc", "abc", 0, 0},    {"abc", "abd", -1, -1},     {"Abc", "abc", 'A' - 'a', 0},
        {"ab", "abc", -'c', -'c'}, {"\xff", "a", 0xff - 'a', 0xff - 'a'}, {"_", "A", '_' - 'A', '_' - 'a'},
        {"[", "{", '[' - '{', '[' - '{'},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CompareCaseSensitive(c.a, c.b), c.sensitive) << c.a << " vs " << c.b;
        EXPECT_EQ(CompareCaseInsensitive(c.a, c.b), c.insensitive) << c.a << " vs " << c.b;
    }
}

TEST(StringUtility, NumberParsing)
{
    EXPECT_EQ(StringToInt("  -42abc"), -42);
    EXPECT_EQ(StringToInt("+7"), 7);
    EXPECT_EQ(StringToInt("x1"), 0);
    EXPECT_EQ(StringToInt("99999999999"), INT_MAX);
    EXPECT_EQ(StringToInt("-99999999999"), INT_MIN);

    struct Case
    {
        const char* text;
        float value;
        int consumed;
    };
    const Case cases[] = {
        {"12.5", 12.5f, 4}, {"-0.25x", -0.25f, 5}, {"+3", 3.0f, 2},  {".5", 0.5f, 2},
        {"1e5", 1.0f, 1},   {"abc", 0.0f, 0},      {"7.", 7.0f, 2}, {"-", 0.0f, 1},
    };
    for (const Case& c : cases)
    {
        int consumed = -1;
        EXPECT_FLOAT_EQ(ParseSimpleFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    EXPECT_FLOAT_EQ(ParseSimpleFloat("0.1", nullptr), 0.1f);
    EXPECT_EQ(FormatIntDecimal(-2147483647 - 1), "-2147483648");
}

TEST(StringUtility, FormattingCutsAt10239Bytes)
{
    EXPECT_EQ(FormatString("%s %d %.2f %x", "id", -3, 1.5, 255), "id -3 1.50 ff");
    EXPECT_EQ(FormatString("%s", ""), "");
    const std::string big(20000, 'q');
    const std::string cut = FormatString("<%s>", big.c_str());
    EXPECT_EQ(cut.size(), 10239u);
    EXPECT_EQ(cut, "<" + big.substr(0, 10238));
    EXPECT_EQ(FormatString("%s", std::string(10239, 'w').c_str()).size(), 10239u);
    const TempString temp = FormatTempString("%05d|%s", 42, big.c_str());
    EXPECT_EQ(temp.size(), 10239u);
    EXPECT_EQ(temp.substr(0, 7), "00042|q");
}

TEST(StringUtility, HexConversions)
{
    const unsigned char bytes[] = {0x00, 0x1f, 0xa0, 0xff};
    char chars[9];
    std::memset(chars, '#', sizeof(chars));
    BytesToHexChars(bytes, 4, chars);
    EXPECT_EQ(std::string(chars, 9), "001fa0ff#"); // no terminator written
    EXPECT_EQ(BytesToHexString(bytes, 4), "001fa0ff");
    EXPECT_EQ(BytesToHexString(bytes, 0), "");

    unsigned char back[4] = {};
    EXPECT_TRUE(HexStringToBytes("001FA0fF", 4, back));
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
    unsigned char partial[3] = {9, 9, 9};
    EXPECT_FALSE(HexStringToBytes("12g4", 2, partial));
    EXPECT_EQ(partial[0], 0x12);
    EXPECT_FALSE(HexStringToBytes("ab", 3, partial)); // text ends early: never read past its end
}

TEST(StringUtility, ConcatenationAndJoin)
{
    EXPECT_EQ(ConcatCStrings("Tex", "ture2D"), "Texture2D");
    EXPECT_EQ(ConcatCStrings("", ""), "");
    EXPECT_EQ(ConcatStringCString(std::string("a/b"), "/c"), "a/b/c");

    struct Case
    {
        const char* first;
        const char* separator;
        const char* last;
        const char* joined;
    };
    const Case cases[] = {
        {"Assets", "/", "level0", "Assets/level0"},
        {"", "/", "level0", "level0"},
        {"Assets", "/", "", "Assets"},
        {"", "/", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinWithSeparator(c.first, c.separator, c.last), c.joined);
}

TEST(StringUtility, TrimCharacters)
{
    struct Case
    {
        const char* text;
        const char* set;
        const char* trimmed;
    };
    const Case cases[] = {
        {"  a b  ", " ", "a b"}, {"\t\nx\n", "\t\n", "x"}, {"xxxx", "x", ""},
        {"  keep  ", "", "  keep  "}, {"", " ", ""}, {"abc", "z", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimCharacters(c.text, c.set), c.trimmed) << '"' << c.text << '"';
}

TEST(StringUtility, SplitDropsEmptyPiecesAndHonoursTheLimit)
{
    typedef std::vector<std::string> Pieces;
    struct Case
    {
        const char* text;
        int limit;
        Pieces pieces;
    };
    const Case cases[] = {
        {"a,,b,c", 2, {"a", ",b,c"}},
        {"a,,b,c", 3, {"a", "b", "c"}},
        {"a,,b,c", 0, {"a", "b", "c"}},
        {"a,,b,c", -1, {"a", "b", "c"}},
        {"a,,b,c", 1, {"a,,b,c"}},
        {",,a,b,", 2, {"a", "b,"}},
        {"a,", 2, {"a"}}, // an empty rest adds nothing
        {",,,", 0, {}},
        {"", 1, {}},
        {"solo", 5, {"solo"}},
    };
    for (const Case& c : cases)
    {
        Pieces out = {"kept"};
        SplitStringLimited(c.text, ',', c.limit, out);
        Pieces expected = {"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << c.text << " limit " << c.limit;
    }
    const char bytes[] = "x;y;;z;tail-not-counted";
    EXPECT_EQ(SplitString(bytes, 4, ';'), (Pieces{"x", "y"}));
    EXPECT_EQ(SplitString(bytes, 7, ';'), (Pieces{"x", "y", "z"}));
}

TEST(StringUtility, PackVersionNumber)
{
    struct Case
    {
        const char* version;
        uint32_t packed;
    };
    const Case cases[] = {
        {"5.3.5f1", 0x05358001}, {"2.6.1f3", 0x02618003}, {"5.3", 0x05308000},   {"", 0},
        {"19", 0x19008000},      {"1.6.0", 0x01608000},   {"4.0.0a12", 0x04004012}, {"4.0.0b7", 0x04006007},
        {"3.5.7d1", 0x03572001}, {"5.3.5p4", 0x0535A004}, {"5.3.5F1", 0x05358001}, {"5.3.5x1", 0x05350001},
        {"10.2.3f1234", 0x10238123}, {"5.", 0x05008000},  {"5.3.5r", 0x05358000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackVersionNumber(c.version), c.packed) << c.version;
    EXPECT_GT(PackVersionNumber("5.3.5f1"), PackVersionNumber("2.6.1f3"));
    EXPECT_GT(PackVersionNumber("5.3.5f1"), PackVersionNumber("5.3.5b9"));
}
