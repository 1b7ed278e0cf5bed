#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Kits/UIKit/Foundation.h"
#include "Kits/UIKit/PropertyList.h"
#include "Kits/UIKit/Views.h"

using namespace uikit;

TEST(Foundation, TextAcceptsOnlyWellFormedUTF8)
{
    struct Case
    {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true},           {"\xC3\xA9t\xC3\xA9", true},    {"\xF0\x9F\x98\x80", true},
        {"\xC3", false},           {"\xC0\xAF", false},             {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false}, {"\x80", false},               {"\xE2\x82", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NSString::WithUTF8(c.bytes) != nullptr, c.valid) << c.bytes;
    EXPECT_EQ(NSString::WithUTF8(nullptr), nullptr);
}

TEST(Foundation, NumbersKeepTheirTypeEncoding)
{
    EXPECT_STREQ(NSNumber::WithInt(-3)->objCType(), "i");
    EXPECT_STREQ(NSNumber::WithFloat(1.5f)->objCType(), "f");
    EXPECT_STREQ(NSNumber::WithDouble(1.5)->objCType(), "d");
    EXPECT_STREQ(NSNumber::WithBool(true)->objCType(), "c");
    EXPECT_EQ(NSNumber::WithDouble(1e30)->intValue(), INT32_MAX);
    EXPECT_EQ(NSNumber::WithDouble(-2.75)->intValue(), -2);
}

TEST(PropertyList, RoundTripsEveryKind)
{
    NSDictionary::Entries inner{{"flag", NSNumber::WithBool(false)}, {"when", NSDate::WithISO8601("2024-01-31T12:00:00Z")}};
    NSDictionary::Entries entries{
        {"int", NSNumber::WithLongLong(-9007199254740993LL)},
        {"real", NSNumber::WithDouble(0.1)},
        {"text", std::make_shared<NSString>("a < b & \"c\"")},
        {"data", std::make_shared<NSData>(std::vector<uint8_t>{0, 1, 2, 253, 254})},
        {"list", std::make_shared<NSArray>(std::vector<id>{NSNumber::WithBool(true), std::make_shared<NSString>("")})},
        {"inner", std::make_shared<NSDictionary>(inner)},
    };
    id root = std::make_shared<NSDictionary>(entries);
    std::string text = WritePropertyList(root);
    std::string error;
    id back = ReadPropertyList(text.data(), text.size(), &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_TRUE(IsEqual(root, back)) << text;
    // Reals come back as doubles, integers as long longs, booleans as booleans.
    auto* dict = As<NSDictionary>(back);
    EXPECT_STREQ(As<NSNumber>(dict->objectForKey("real"))->objCType(), "d");
    EXPECT_STREQ(As<NSNumber>(dict->objectForKey("int"))->objCType(), "q");
    EXPECT_TRUE(As<NSNumber>(As<NSArray>(dict->objectForKey("list"))->objectAtIndex(0))->IsBoolean());
}

TEST(PropertyList, DamagedTextIsRefusedWithAReason)
{
    const char* cases[] = {
        "",
        "<plist>",
        "<notaplist><dict/></notaplist>",
        "<plist></plist>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>x</string></dict></plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><integer>99999999999999999999</integer></plist>",
        "<plist><real>fast</real></plist>",
        "<plist><data>@@@</data></plist>",
        "<plist><widget/></plist>",
        "<plist><array><integer>1</integer><bogus/></array></plist>",
    };
    for (const char* text : cases)
    {
        std::string error;
        EXPECT_EQ(ReadPropertyList(text, strlen(text), &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string deep = "<plist>";
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    std::string error;
    EXPECT_EQ(ReadPropertyList(deep.data(), deep.size(), &error), nullptr);
}

// Dates are seconds from 2001-01-01 UTC; property lists name them to the second.
TEST(NSDateText, ConvertsBetweenPropertyListTextAndReferenceSeconds)
{
    const struct
    {
        const char* text;
        double seconds;
    } dates[] = {
        {"2001-01-01T00:00:00Z", 0},
        {"2000-12-31T23:59:59Z", -1},
        {"2001-03-01T00:00:00Z", 59 * 86400},
        {"2004-02-29T12:30:15Z", (365 * 3 + 59) * 86400.0 + 12 * 3600 + 30 * 60 + 15},
        {"1970-01-01T00:00:00Z", -978307200},
        {"0001-01-01T00:00:00Z", -63113904000},
        {"9999-12-31T23:59:59Z", 252423993599},
    };
    for (const auto& d : dates)
    {
        auto date = NSDate::WithISO8601(d.text);
        ASSERT_NE(date, nullptr) << d.text;
        EXPECT_EQ(date->timeIntervalSinceReferenceDate(), d.seconds) << d.text;
        EXPECT_EQ(NSDate(d.seconds).ISO8601Text(), d.text);
    }
    // Fractions are cut to the second below, before and after the reference date.
    EXPECT_EQ(NSDate(0.75).ISO8601Text(), "2001-01-01T00:00:00Z");
    EXPECT_EQ(NSDate(-0.25).ISO8601Text(), "2000-12-31T23:59:59Z");
    EXPECT_EQ(NSDate(1e300).ISO8601Text(), "");

    for (const char* bad : {"2001-02-29T00:00:00Z", "2001-13-01T00:00:00Z", "2001-01-01T24:00:00Z",
                            "0000-01-01T00:00:00Z", "2001-01-01 00:00:00Z", "2001-01-01T00:00:00", "soon"})
        EXPECT_EQ(NSDate::WithISO8601(bad), nullptr) << bad;

    std::string error;
    const char* damaged = "<plist><date>2001-02-30T00:00:00Z</date></plist>";
    EXPECT_EQ(ReadPropertyList(damaged, strlen(damaged), &error), nullptr);
    EXPECT_FALSE(error.empty());
    // A date no property list can name is left out together with its key.
    NSDictionary::Entries entries{{"far", std::make_shared<NSDate>(1e300)}, {"near", std::make_shared<NSDate>(0.0)}};
    std::string text = WritePropertyList(std::make_shared<NSDictionary>(entries));
    id back = ReadPropertyList(text.data(), text.size(), &error);
    ASSERT_NE(back, nullptr) << error << text;
    EXPECT_EQ(As<NSDictionary>(back)->count(), 1u);
}

// An image from data takes the size of its PNG header and keeps the data; other data is no image.
TEST(UIImageData, PngDataGivesAnImageOfItsHeadersSize)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                0, 0, 1, 2, 0, 0, 0, 3, 8, 6, 0, 0, 0};
    std::shared_ptr<uikit::UIImage> image = uikit::UIImage::imageWithData(png);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size.width, 258);
    EXPECT_EQ(image->size.height, 3);
    EXPECT_EQ(uikit::UIImagePNGRepresentation(image.get()), png);
    EXPECT_TRUE(uikit::UIImagePNGRepresentation(nullptr).empty());

    auto changed = [&](size_t at, uint8_t value, size_t count = 1) {
        std::vector<uint8_t> bytes = png;
        std::fill_n(bytes.begin() + at, count, value);
        return bytes;
    };
    const std::vector<std::vector<uint8_t>> notImages = {
        {}, {png.begin(), png.begin() + 23}, changed(1, 'Q'), changed(12, 'i'), changed(11, 14),
        changed(16, 0, 4) /* width 0 */, changed(20, 0x80) /* height past 2^31 */, {'G', 'I', 'F', '8', '9', 'a'}};
    for (const std::vector<uint8_t>& bytes : notImages)
        EXPECT_EQ(uikit::UIImage::imageWithData(bytes), nullptr) << bytes.size();
}
