#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/TextRendering/TextFormat.h"

namespace
{
struct ExpectedChange
{
    int start, length, flags;
};

FormatChanges Parse(const std::u16string& text)
{
    // An exactly sized copy: reading past the text is caught by the address sanitizer.
    std::vector<UInt16> units(text.begin(), text.end());
    return ParseRichTextTags(units.data(), int(units.size()));
}
} // namespace

TEST(RichTextParser, TagsGiveRecordsOfTheirSpan)
{
    const struct
    {
        std::u16string text;
        std::vector<ExpectedChange> changes;
    } cases[] = {
        {u"<b>a</b>", {{0, 3, kFormatBold}, {4, 4, kFormatBold | kFormatClosing}}},
        {u"<I>a</i>", {{0, 3, kFormatItalic}, {4, 4, kFormatItalic | kFormatClosing}}},
        // "=" after "b" ends the tag; the rest is text.
        {u"<b=x>a</b>", {{0, 2, kFormatBold}, {6, 4, kFormatBold | kFormatClosing}}},
        {u"<size=12>a</size>", {{0, 9, kFormatSize}, {10, 7, kFormatSize | kFormatClosing}}},
        // A tag without ">" runs to the end of the text; a name running up to the end is no tag.
        {u"<quad size=3", {{0, 12, kFormatImage | kFormatSize}, {0, 0, kFormatImage | kFormatSize | kFormatClosing}}},
        {u"<size=12>a</size", {}},
        {u"<color=red><material=2>a</material></color>",
         {{0, 11, kFormatColor}, {11, 12, kFormatMaterial}, {24, 11, kFormatMaterial | kFormatClosing},
          {35, 8, kFormatColor | kFormatClosing}}},
        {u"<quad>", {{0, 6, kFormatImage}, {0, 0, kFormatImage | kFormatClosing}}},
        {u"<quad size=9 material=1>",
         {{0, 24, kFormatImage | kFormatSize | kFormatMaterial},
          {0, 0, kFormatImage | kFormatSize | kFormatMaterial | kFormatClosing}}},
        {u"a < b <bold> <b", {}},
        {u"", {}},
        {u"<", {}},
        {u"a<", {}},
        {u"<b", {}},
        {u"</", {}},
        {u"</b", {}},
        {u"<b>", {}},
        {u"</quad>", {}},
        {u"<x>a</x>", {}},
        {u"<b>a<height=2></b>", {}},
        {u"<b><i>a</b></i>", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        const FormatChanges changes = Parse(c.text);
        ASSERT_EQ(changes.size(), c.changes.size());
        for (size_t i = 0; i < changes.size(); ++i)
        {
            EXPECT_EQ(changes[i].start, c.changes[i].start) << i;
            EXPECT_EQ(changes[i].length, c.changes[i].length) << i;
            EXPECT_EQ(changes[i].flags, c.changes[i].flags) << i;
        }
    }
}

TEST(RichTextParser, ValuesAreReadAsTheirKinds)
{
    const FormatChanges image =
        Parse(u"<quad x=0.25 y=0.5 width=0.5 height=0.25 color=#0f0 size=12 material='3' b=1>");
    ASSERT_EQ(image.size(), 2u);
    EXPECT_EQ(image[0].imageRect, Rectf(0.25f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(image[0].color, ColorRGBA32(0, 255, 0, 255));
    EXPECT_EQ(image[0].size, 12);
    EXPECT_EQ(image[0].material, 3);

    const FormatChanges values = Parse(u"<size=\"24\"><color='#ff000080'><material=x>a</material></color></size>");
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[0].size, 24);
    EXPECT_EQ(values[1].color, ColorRGBA32(255, 0, 0, 128));
    EXPECT_EQ(values[2].material, 0);

    // A value's units count by their low byte: U+0131 reads as "1".
    const FormatChanges wide = Parse(u"<size=\u01312>a</size>");
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0].size, 12);

    // Out of range numbers saturate.
    const FormatChanges huge = Parse(u"<size=99999999999999>a</size>");
    ASSERT_EQ(huge.size(), 2u);
    EXPECT_EQ(huge[0].size, 2147483647);
}
