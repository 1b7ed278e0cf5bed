#include <gtest/gtest.h>

#include <cstring>

#include "Kits/UIKit/Foundation.h"
#include "Kits/UIKit/PropertyList.h"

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
    NSDictionary::Entries inner{{"flag", NSNumber::WithBool(false)}, {"when", std::make_shared<NSDate>("2024-01-31T12:00:00Z")}};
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
