#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/UTF16String.h"
#include "Runtime/Core/UTF8.h"

TEST(Utf8ToUtf16, LenientConversionTable)
{
    typedef std::vector<uint16_t> Units;
    struct Case
    {
        const char* name;
        std::string bytes;
        bool ok;
        Units units;
    };
    const Case cases[] = {
        {"ascii", "Ab0", true, {'A', 'b', '0'}},
        {"two bytes", "\xC3\xA9", true, {0xE9}},
        {"three bytes", "\xE2\x82\xAC", true, {0x20AC}},
        {"highest BMP", "\xEF\xBF\xBF", true, {0xFFFF}},
        {"above BMP", "a\xF0\x9F\x98\x80z", true, {'a', 0xFFFD, 'z'}},
        {"encoded surrogate", "\xED\xA0\x80", true, {0xFFFD}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", true, {0xFFFD}},
        {"cut off at the end", std::string("a\xE2\x82"), true, {'a'}},
        {"over-long two bytes", "\xC0\x80", false, {}},
        {"over-long C1", "\xC1\xBF", false, {}},
        {"over-long three bytes", "\xE0\x80\x80", false, {}},
        {"over-long four bytes", "\xF0\x80\x80\x80", false, {}},
        {"lead F5", "\xF5\x80\x80\x80", false, {}},
        {"lead FF", "\xFF", false, {}},
        {"stray continuation", "ab\x80", false, {}},
        {"bad continuation", "\xC3\x28", false, {}},
        {"empty", "", true, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> out(c.bytes.size() + 1, 0xAAAA);
        int count = -1;
        EXPECT_EQ(Utf8ToUtf16(c.bytes.data(), c.bytes.size(), out.data(), &count), c.ok) << c.name;
        ASSERT_EQ(count, int(c.units.size())) << c.name;
        EXPECT_EQ(Units(out.begin(), out.begin() + count), c.units) << c.name;
    }
}

TEST(UTF16String, FromUtf8OwnsItsUnits)
{
    UTF16String text("h\xC3\xA9llo");
    EXPECT_TRUE(text.owns());
    ASSERT_EQ(text.length(), 5);
    EXPECT_EQ(text.data()[1], 0xE9);

    UTF16String empty("");
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.length(), 0);
    EXPECT_FALSE(empty.owns());

    UTF16String illegal("ok\xC0\x80");
    EXPECT_TRUE(illegal.owns());
    EXPECT_EQ(illegal.length(), 0);
}

TEST(UTF16String, CopiesOwnAndBorrowsDoNot)
{
    const uint16_t managed[] = {'n', 'a', 'm', 'e'};
    UTF16String borrowed;
    borrowed.BorrowFrom(managed, 4);
    EXPECT_EQ(borrowed.data(), managed);
    EXPECT_FALSE(borrowed.owns());

    UTF16String copy(borrowed);
    EXPECT_NE(copy.data(), managed);
    EXPECT_TRUE(copy.owns());
    EXPECT_EQ(std::memcmp(copy.data(), managed, sizeof(managed)), 0);

    const UTF16String& itself = copy;
    copy = itself; // self-assignment keeps the units
    EXPECT_EQ(copy.length(), 4);
    copy.CopyFrom(copy.data() + 1, 2); // from its own units
    ASSERT_EQ(copy.length(), 2);
    EXPECT_EQ(copy.data()[0], 'a');

    borrowed.BorrowFrom(nullptr, 0);
    EXPECT_EQ(borrowed.data(), nullptr);
    copy = UTF16String();
    EXPECT_FALSE(copy.owns());
    EXPECT_EQ(copy.length(), 0);
}
