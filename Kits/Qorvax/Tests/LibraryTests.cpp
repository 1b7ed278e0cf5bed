#include "Kits/Qorvax/BitConverter.h"
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Encoding.h"
#include "Kits/Qorvax/EnumUtil.h"
#include "Kits/Qorvax/Format.h"
#include "Kits/Qorvax/Tests/TestClasses.h"
#include "Kits/Qorvax/Text.h"
#include "Kits/Qorvax/Time.h"
#include "Kits/Qorvax/Xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>

namespace
{

using namespace qorvax;
using namespace shapes;

template <class F> std::string RaisedClass(F&& f)
{
    try
    {
        f();
    }
    catch (const ManagedException& e)
    {
        return e.Get()->GetClass()->GetName();
    }
    return "nothing";
}

std::string U8(String* s)
{
    return StringToUTF8(s);
}

TEST(QorvaxText, StringOperationsAndTheirErrors)
{
    String* text = StringNew("  Hello, World  ");
    EXPECT_EQ(U8(StringTrim(text)), "Hello, World");
    EXPECT_EQ(U8(StringSubstring(StringNew("abcdef"), 2, 3)), "cde");
    EXPECT_EQ(RaisedClass([] { StringSubstring(StringNew("abc"), 2, 5); }), "ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedClass([] { StringSubstring(nullptr, 0); }), "ArgumentNullException");
    EXPECT_EQ(StringIndexOf(StringNew("banana"), StringNew("na"), 3), 4);
    EXPECT_EQ(RaisedClass([] { StringIndexOf(StringNew("a"), nullptr); }), "ArgumentNullException");
    EXPECT_EQ(U8(StringReplace(StringNew("a-b-c"), StringNew("-"), StringNew("+"))), "a+b+c");
    EXPECT_EQ(RaisedClass([] { StringReplace(StringNew("a"), StringNew(""), nullptr); }), "ArgumentException");
    Array<String*>* parts = StringSplit(StringNew("a,,b"), u",");
    ASSERT_EQ(parts->Length(), 3);
    EXPECT_EQ(U8((*parts)[1]), "");
    EXPECT_EQ(StringSplit(StringNew("a,,b"), u",", true)->Length(), 2);
    EXPECT_EQ(U8(StringJoin(StringNew("/"), parts)), "a//b");
    EXPECT_EQ(U8(StringToUpperInvariant(StringNew("abc\xC3\xA9"))), "ABC\xC3\x89");
    EXPECT_TRUE(StringStartsWith(StringNew("prefix"), StringNew("pre")));
    EXPECT_TRUE(StringEndsWith(StringNew("suffix"), StringNew("fix")));
    EXPECT_LT(StringCompareOrdinal(nullptr, StringNew("")), 0);

    auto* builder = New<StringBuilder>();
    builder->Append(StringNew("ab"))->AppendChar(u'c')->AppendObject(BoxValue(int32_t(42)));
    builder->Insert(0, StringNew(">"));
    EXPECT_EQ(U8(builder->ToString()), ">abc42");
    EXPECT_EQ(RaisedClass([&] { builder->Remove(4, 9); }), "ArgumentOutOfRangeException");
}

// Each code page by its names, what it cannot hold, and an unknown name refused.
TEST(QorvaxText, EncodingsByNameAndWhatTheyCannotHold)
{
    const struct
    {
        const char* name;
        const char* webName;
        std::string bytes; // of "a\u00E9\u20AC"
        const char16_t* decoded;
    } cases[] = {
        {"UTF-8", "utf-8", "a\xC3\xA9\xE2\x82\xAC", u"a\u00E9\u20AC"},
        {"us-ascii", "us-ascii", "a??", u"a??"},
        {"ISO-8859-1", "iso-8859-1", "a\xE9?", u"a\u00E9?"},
        {"utf-16", "utf-16", std::string("a\0\xE9\0\xAC\x20", 6), u"a\u00E9\u20AC"},
        {"UTF-16BE", "utf-16be", std::string("\0a\0\xE9\x20\xAC", 6), u"a\u00E9\u20AC"},
    };
    for (const auto& c : cases)
    {
        Encoding* encoding = Encoding::GetEncoding(StringNew(c.name));
        EXPECT_EQ(U8(encoding->get_WebName()), c.webName) << c.name;
        Array<uint8_t>* bytes = encoding->GetBytes(StringNew(std::u16string_view(u"a\u00E9\u20AC")));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->Length())), c.bytes) << c.name;
        EXPECT_EQ(std::u16string(encoding->GetString(bytes)->View()), std::u16string(c.decoded)) << c.name;
    }
    EXPECT_EQ(std::u16string(Encoding::get_ASCII()->GetString(Encoding::get_UTF8()->GetBytes(StringNew("\xC3\xA9")))->View()), u"??");
    EXPECT_EQ(RaisedClass([] { Encoding::GetEncoding(StringNew("klingon-8")); }), "ArgumentException");
    EXPECT_EQ(RaisedClass([] { Encoding::GetEncoding(nullptr); }), "ArgumentNullException");
}

// Bytes decoded straight into their string (no text copy between) keep every rule: damaged
// sequences become U+FFFD, characters past the basic plane a surrogate pair, and the string's
// length is its units.
TEST(QorvaxText, DecodingStraightIntoTheStringKeepsEveryRule)
{
    const struct
    {
        const char* name;
        const char* encoding;
        std::string bytes;
        std::u16string decoded;
    } cases[] = {
        {"cut two-byte sequence", "utf-8", "a\xC3", u"a\uFFFD"},
        {"stray continuation", "utf-8", "\x80" "z", u"\uFFFDz"},
        {"lead byte without continuation", "utf-8", "\xC3(", u"\uFFFD("},
        {"byte no sequence starts with", "utf-8", "\xFF", u"\uFFFD"},
        {"four-byte character", "utf-8", "\xF0\x9F\x98\x80!", u"\xD83D\xDE00!"},
        {"empty", "utf-8", "", u""},
        {"odd UTF-16 byte", "utf-16", std::string("a\0b", 3), u"a\uFFFD"},
        {"ASCII above 127", "us-ascii", "\xE9" "a", u"?a"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Array<uint8_t>* bytes = NewArray<uint8_t>(intptr_t(c.bytes.size()));
        std::copy(c.bytes.begin(), c.bytes.end(), bytes->Data());
        String* text = Encoding::GetEncoding(StringNew(c.encoding))->GetString(bytes);
        EXPECT_EQ(std::u16string(text->View()), c.decoded);
        EXPECT_EQ(text->GetLength(), int32_t(c.decoded.size()));
        EXPECT_EQ(text->GetChars()[text->GetLength()], u'\0');
    }
}

TEST(QorvaxText, CompositeAndInvariantFormatting)
{
    EXPECT_EQ(U8(StringFormat("{0} has {1:F2} and {2,4}|{3,-3}|{{x}}",
                              {StringNew("unit"), BoxValue(3.14159), BoxValue(int32_t(7)), BoxValue(true)})),
              "unit has 3.14 and    7|True|{x}");
    EXPECT_EQ(RaisedClass([] { StringFormat("{1}", {BoxValue(1)}); }), "FormatException");
    EXPECT_EQ(RaisedClass([] { StringFormat("{0", {BoxValue(1)}); }), "FormatException");
    EXPECT_EQ(RaisedClass([] { StringFormat(static_cast<String*>(nullptr), nullptr); }), "ArgumentNullException");
    struct Case
    {
        double value;
        const char* format;
        const char* text;
    };
    const Case doubles[] = {
        {1234.5678, "F2", "1234.57"}, {1234.5678, "N1", "1,234.6"}, {0.5, "P0", "50 %"},
        {1.0 / 3.0, "", "0.333333333333333"}, {1e20, "", "1E+20"}, {12345.678, "0.0", "12345.7"},
        {1234567.0, "#,##0", "1,234,567"}, {-0.25, "0.00", "-0.25"}, {2.5, "E2", "2.50E+000"},
    };
    for (const Case& c : doubles)
        EXPECT_EQ(FormatDouble(c.value, c.format, 15), c.text) << c.format;
    EXPECT_EQ(FormatDouble(0.1f, {}, 7), "0.1");
    EXPECT_EQ(FormatInt64(255, "X4"), "00FF");
    EXPECT_EQ(FormatInt64(-42, "D5"), "-00042");
    // Whole numbers keep every digit, also past the 53 bits a double holds.
    const struct
    {
        int64_t value;
        const char* format;
        const char* text;
    } integers[] = {
        {9007199254740993, "N0", "9,007,199,254,740,993"}, {INT64_MIN, "N0", "-9,223,372,036,854,775,808"},
        {INT64_MAX, "F0", "9223372036854775807"},          {-1234, "N", "-1,234.00"},
        {7, "F3", "7.000"},                                {0, "N0", "0"},
    };
    for (const auto& c : integers)
        EXPECT_EQ(FormatInt64(c.value, c.format), c.text) << c.format;
    EXPECT_EQ(RaisedClass([] { FormatInt64(1, "Q"); }), "FormatException");
}

TEST(QorvaxText, ParsingNumbersBooleansAndEnums)
{
    EXPECT_EQ(Int32Parse(StringNew(" -123 ")), -123);
    EXPECT_EQ(RaisedClass([] { Int32Parse(StringNew("12x")); }), "FormatException");
    EXPECT_EQ(RaisedClass([] { Int32Parse(StringNew("99999999999")); }), "OverflowException");
    EXPECT_EQ(RaisedClass([] { Int32Parse(nullptr); }), "ArgumentNullException");
    int32_t out = 5;
    EXPECT_FALSE(Int32TryParse(StringNew(""), out));
    EXPECT_EQ(out, 0);
    EXPECT_EQ(SingleParse(StringNew("1.5e2")), 150.0f);
    EXPECT_EQ(DoubleParse(StringNew("-0.125")), -0.125);
    EXPECT_EQ(RaisedClass([] { DoubleParse(StringNew("1,2.3.4x")); }), "FormatException");
    EXPECT_EQ(RaisedClass([] { SingleParse(StringNew("1e60")); }), "OverflowException");
    EXPECT_TRUE(BooleanParse(StringNew(" TRUE ")));
    EXPECT_EQ(RaisedClass([] { BooleanParse(StringNew("yes")); }), "FormatException");

    Class* layer = ClassOf<Layer>();
    EXPECT_EQ(EnumParse(layer, "water", true), 2);
    EXPECT_EQ(EnumParse(layer, "Ground, Sky", false), 5);
    EXPECT_EQ(EnumParse(layer, "6", false), 6);
    EXPECT_EQ(RaisedClass([&] { EnumParse(layer, "water", false); }), "ArgumentException");
    EXPECT_EQ(RaisedClass([&] { EnumParse(layer, " ", false); }), "ArgumentException");
    EXPECT_EQ(EnumToString(layer, 6), "Water, Sky");
    EXPECT_EQ(EnumToString(ClassOf<Tint>(), 9), "9");
    // A number parses whether or not a member holds it; IsDefined tells them apart, also for
    // an or-ed value of a flags enumeration.
    for (int64_t defined : {0, 1, 2, 4})
        EXPECT_TRUE(EnumIsDefined(layer, defined)) << defined;
    for (int64_t undefined : {int64_t(3), int64_t(6), int64_t(8), int64_t(-1), int64_t(1) << 32})
        EXPECT_FALSE(EnumIsDefined(layer, undefined)) << undefined;
    EXPECT_EQ(RaisedClass([] { EnumIsDefined(nullptr, 0); }), "ArgumentNullException");
    Object* parsed = EnumParseObject(SystemTypeOf(ClassOf<Tint>()), StringNew("green"), true);
    EXPECT_EQ(parsed->GetClass(), ClassOf<Tint>());
    EXPECT_EQ(UnboxValue<Tint>(parsed), Tint::Green);
}

TEST(QorvaxBitConverter, ReadsFourLittleEndianBytesInsideTheArray)
{
    Array<uint8_t>* bytes = NewArray<uint8_t>(6);
    const uint8_t image[6] = {0x00, 0x00, 0xC0, 0x3F, 0xFE, 0xFF}; // 1.5f (IEEE 754), then two more bytes
    std::copy(image, image + 6, bytes->begin());
    EXPECT_EQ(BitConverter::ToSingle(bytes, 0), 1.5f);
    EXPECT_EQ(BitConverter::ToInt32(bytes, 0), 0x3FC00000);
    EXPECT_EQ(BitConverter::ToInt32(bytes, 2), int32_t(0xFFFE3FC0));
    struct Case
    {
        Array<uint8_t>* array;
        int32_t start;
        const char* raised;
    };
    const Case cases[] = {
        {nullptr, 0, "ArgumentNullException"},
        {bytes, -1, "ArgumentOutOfRangeException"},
        {bytes, 6, "ArgumentOutOfRangeException"},
        {bytes, 3, "ArgumentException"},
        {NewArray<uint8_t>(0), 0, "ArgumentOutOfRangeException"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RaisedClass([&] { BitConverter::ToInt32(c.array, c.start); }), c.raised) << c.start;
        EXPECT_EQ(RaisedClass([&] { BitConverter::ToSingle(c.array, c.start); }), c.raised) << c.start;
    }
}

TEST(QorvaxTime, DateTimeTimeSpanAndGuid)
{
    DateTime d = DateTime::Create(2024, 2, 29, 13, 5, 9, DateTimeKind::Utc);
    EXPECT_EQ(d.get_Year(), 2024);
    EXPECT_EQ(d.get_Month(), 2);
    EXPECT_EQ(d.get_Day(), 29);
    EXPECT_EQ(U8(d.ToString()), "02/29/2024 13:05:09");
    EXPECT_EQ(d.ToRoundTrip(), "2024-02-29T13:05:09.0000000Z");
    EXPECT_EQ(DateTime::Parse(StringNew(d.ToRoundTrip())).get_Ticks(), d.get_Ticks());
    EXPECT_EQ(d.AddDays(1).get_Month(), 3);
    EXPECT_EQ(DateTime::Create(1970, 1, 1).get_Ticks(), 621355968000000000LL);
    EXPECT_EQ(RaisedClass([] { DateTime::Create(2023, 2, 29); }), "ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedClass([] { DateTime::Parse(StringNew("2024-13-01T00:00:00")); }), "FormatException");
    EXPECT_GT(DateTime::get_UtcNow().get_Year(), 2000);

    TimeSpan span = TimeSpan::FromSeconds(90061.5);
    EXPECT_EQ(U8(span.ToString()), "1.01:01:01.5000000");
    EXPECT_EQ(TimeSpan::Parse(StringNew("1.01:01:01.5")).get_TotalSeconds(), 90061.5);
    EXPECT_EQ(U8(TimeSpan{-600000000}.ToString()), "-00:01:00");
    EXPECT_EQ(RaisedClass([] { TimeSpan::Parse(StringNew("25:00:00")); }), "FormatException");

    Guid g = Guid::NewGuid();
    EXPECT_EQ(Guid::Parse(StringNew(g.ToText("D"))), g);
    EXPECT_EQ(Guid::Parse(StringNew(g.ToText("N"))), g);
    EXPECT_EQ(Guid::Parse(StringNew(g.ToText("B"))), g);
    EXPECT_EQ(g.ToText("D").size(), 36u);
    EXPECT_EQ(g.ToText("D")[14], '4');
    EXPECT_EQ(RaisedClass([] { Guid::Parse(StringNew("not-a-guid")); }), "FormatException");
    Guid fixed{};
    ASSERT_TRUE(Guid::TryParse("00112233-4455-6677-8899-aabbccddeeff", fixed));
    EXPECT_EQ(fixed.bytes[0], 0x33);
    EXPECT_EQ(fixed.ToText("D"), "00112233-4455-6677-8899-aabbccddeeff");
}

TEST(QorvaxTime, MathAndRandom)
{
    EXPECT_EQ(Math::Round(2.5), 2.0);
    EXPECT_EQ(Math::Round(3.5), 4.0);
    EXPECT_EQ(Math::Round(1.005, 2), 1.0);
    EXPECT_EQ(RaisedClass([] { Math::Abs(INT32_MIN); }), "OverflowException");
    EXPECT_EQ(RaisedClass([] { Math::Round(1.0, 16); }), "ArgumentOutOfRangeException");

    auto* a = New<Random>(); // seeded below
    a->ctorWithSeed(42);
    auto* b = New<Random>();
    b->ctorWithSeed(42);
    for (int i = 0; i < 100; ++i)
    {
        int32_t x = a->NextRange(-5, 5);
        EXPECT_EQ(x, b->NextRange(-5, 5));
        EXPECT_GE(x, -5);
        EXPECT_LT(x, 5);
    }
    EXPECT_EQ(RaisedClass([&] { a->NextRange(3, 2); }), "ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedClass([&] { a->NextMax(-1); }), "ArgumentOutOfRangeException");
    // The subtractive generator's first value for seed 0.
    auto* zero = New<Random>();
    zero->ctorWithSeed(0);
    EXPECT_EQ(zero->Next(), 1559595546);
}

struct Listener : Object
{
    int32_t total;
    static inline int32_t s_Calls = 0;
    void OnValue(int32_t v) { total += v; }
    static void Count(int32_t) { ++s_Calls; }
    QORVAX_CLASS(Listener, Object, "Tests.dll", "Shapes", "Listener")
    {
        c.Method("OnValue", &Listener::OnValue);
        c.Method("Count", &Listener::Count);
    }
};

class IntHandler : public MulticastDelegate
{
    QORVAX_CLASS(IntHandler, MulticastDelegate, "Tests.dll", "Shapes", "IntHandler") {}
};

TEST(QorvaxDelegates, MulticastCombineRemoveAndInvoke)
{
    auto* listener = New<Listener>();
    Method* onValue = ClassOf<Listener>()->GetMethod("OnValue");
    Method* count = ClassOf<Listener>()->GetMethod("Count");
    MulticastDelegate* first = DelegateCreate(ClassOf<IntHandler>(), listener, onValue);
    MulticastDelegate* second = DelegateCreate(ClassOf<IntHandler>(), nullptr, count);
    MulticastDelegate* both = DelegateCombine(DelegateCombine(first, second), first);
    EXPECT_EQ(both->GetInvocationList()->Length(), 3);
    int32_t value = 5;
    void* args[] = {&value};
    Listener::s_Calls = 0;
    DelegateInvoke(both, args);
    EXPECT_EQ(listener->total, 10);
    EXPECT_EQ(Listener::s_Calls, 1);
    MulticastDelegate* less = DelegateRemove(both, first);
    EXPECT_EQ(less->GetInvocationList()->Length(), 2);
    EXPECT_EQ(DelegateRemove(DelegateRemove(less, first), second), nullptr);
    EXPECT_EQ(RaisedClass([&] { DelegateCreate(ClassOf<IntHandler>(), nullptr, onValue); }), "ArgumentException");
    EXPECT_EQ(DelegateInvoke(nullptr, args), nullptr);
}

class QorvaxFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = std::filesystem::temp_directory_path() / ("qorvax-files-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Root / "sub");
        AddFileRoot(m_Root.string());
    }
    void TearDown() override { std::filesystem::remove_all(m_Root); }
    String* PathIn(const std::string& name) { return StringNew((m_Root / name).string()); }
    std::filesystem::path m_Root;
};

TEST_F(QorvaxFiles, BinaryRoundTripThroughAFile)
{
    auto* out = New<FileStream>(PathIn("sub/data.bin"), FileMode::Create, FileAccess::Write);
    auto* writer = New<BinaryWriter>(static_cast<Stream*>(out));
    writer->WriteInt32(-2);
    writer->WriteSingle(1.25f);
    writer->WriteString(StringNew(std::string(200, 'x') + "\xC3\xA9"));
    writer->WriteInt64(1LL << 40);
    writer->Close();

    Array<uint8_t>* bytes = File::ReadAllBytes(PathIn("sub/data.bin"));
    EXPECT_EQ((*bytes)[0], 0xFE); // little-endian
    EXPECT_EQ((*bytes)[8], 0xCA); // 202 bytes: 7-bit length 0xCA 0x01
    EXPECT_EQ((*bytes)[9], 0x01);

    auto* reader = New<BinaryReader>(static_cast<Stream*>(
        New<FileStream>(PathIn("sub/data.bin"), FileMode::Open, FileAccess::Read)));
    EXPECT_EQ(reader->ReadInt32(), -2);
    EXPECT_EQ(reader->ReadSingle(), 1.25f);
    EXPECT_EQ(reader->ReadString()->GetLength(), 201);
    EXPECT_EQ(reader->ReadInt64(), 1LL << 40);
    EXPECT_EQ(RaisedClass([&] { reader->ReadByte(); }), "EndOfStreamException");
    reader->Close();
}

TEST_F(QorvaxFiles, DamagedBinaryDataRaisesCleanly)
{
    const uint8_t damaged[][6] = {
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, // seven-bit length that never ends
        {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00}, // negative length
        {0x80, 0x80, 0x04, 'a', 'b', 'c'},    // length beyond the data
    };
    const char* expected[] = {"FormatException", "IOException", "EndOfStreamException"};
    for (int i = 0; i < 3; ++i)
    {
        Array<uint8_t>* data = NewArray<uint8_t>(6);
        std::copy(damaged[i], damaged[i] + 6, data->begin());
        auto* stream = New<MemoryStream>();
        stream->ctorWithBuffer(data);
        auto* reader = New<BinaryReader>(static_cast<Stream*>(stream));
        EXPECT_EQ(RaisedClass([&] { reader->ReadString(); }), expected[i]);
    }
}

TEST_F(QorvaxFiles, PathsNeverLeaveTheirRoot)
{
    File::WriteAllText(PathIn("note.txt"), StringNew("hello"));
    EXPECT_TRUE(File::Exists(PathIn("note.txt")));
    EXPECT_EQ(U8(File::ReadAllText(PathIn("note.txt"))), "hello");
    EXPECT_EQ(RaisedClass([&] { File::ReadAllText(PathIn("sub/../../escape.txt")); }), "UnauthorizedAccessException");
    EXPECT_EQ(RaisedClass([] { File::ReadAllText(StringNew("/etc/hostname")); }), "UnauthorizedAccessException");
    std::filesystem::create_symlink("/etc", m_Root / "link");
    EXPECT_EQ(RaisedClass([&] { File::ReadAllText(PathIn("link/hostname")); }), "UnauthorizedAccessException");
    EXPECT_FALSE(File::Exists(StringNew("/etc/hostname")));
    EXPECT_EQ(RaisedClass([&] { File::ReadAllBytes(PathIn("missing.bin")); }), "FileNotFoundException");
    EXPECT_EQ(RaisedClass([&] { File::ReadAllBytes(PathIn("nodir/missing.bin")); }), "DirectoryNotFoundException");
    EXPECT_EQ(RaisedClass([] { File::ReadAllBytes(nullptr); }), "ArgumentNullException");
    EXPECT_EQ(RaisedClass([] { File::ReadAllBytes(StringNew("")); }), "ArgumentException");
    File::Delete(PathIn("note.txt"));
    EXPECT_FALSE(File::Exists(PathIn("note.txt")));
}

TEST(QorvaxXml, WriteThenReadBack)
{
    auto* builder = New<StringBuilder>();
    XmlWriter* writer = XmlWriter::CreateForBuilder(builder, false);
    writer->WriteStartDocument();
    writer->WriteStartElement(StringNew("units"));
    writer->WriteAttributeString(StringNew("count"), StringNew("2"));
    writer->WriteElementString(StringNew("name"), StringNew("a<b & \"c\""));
    writer->WriteStartElement(StringNew("empty"));
    writer->WriteEndElement();
    EXPECT_EQ(RaisedClass([&] { writer->WriteAttributeString(StringNew("late"), StringNew("x")); }),
              "InvalidOperationException");
    writer->Close();
    std::string xml = U8(builder->ToString());
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"utf-8\"?><units count=\"2\"><name>a&lt;b &amp; \"c\"</name>"
                   "<empty/></units>");

    XmlReader* reader = XmlReader::CreateFromText(StringNew(xml));
    EXPECT_EQ(reader->MoveToContent(), XmlNodeType::Element);
    EXPECT_EQ(U8(reader->GetAttribute(StringNew("count"))), "2");
    EXPECT_EQ(reader->GetAttribute(StringNew("absent")), nullptr);
    reader->ReadStartElement(StringNew("units"));
    EXPECT_EQ(U8(reader->ReadElementString(StringNew("name"))), "a<b & \"c\"");
    EXPECT_TRUE(reader->IsStartElement(StringNew("empty")));
    EXPECT_TRUE(reader->get_IsEmptyElement());
    reader->Read();
    reader->ReadEndElement();
    EXPECT_FALSE(reader->Read());
    EXPECT_TRUE(reader->get_EOF());
}

TEST(QorvaxXml, MalformedTextRaisesXmlException)
{
    for (const char* bad : {"<a><b></a>", "", "<a attr=></a>", "just text"})
        EXPECT_EQ(RaisedClass([&] { XmlReader::CreateFromText(StringNew(bad)); }), "XmlException") << bad;
    EXPECT_EQ(RaisedClass([] { XmlReader::CreateFromText(nullptr); }), "ArgumentNullException");
    XmlReader* reader = XmlReader::CreateFromText(StringNew("<a><b/></a>"));
    reader->MoveToContent();
    reader->Read();
    EXPECT_EQ(RaisedClass([&] { reader->ReadEndElement(); }), "XmlException");
}

} // namespace
