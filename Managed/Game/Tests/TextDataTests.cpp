// The text data parser and both serializers over the managed runtime: the value tree a text
// gives (read back through a description of our own, never the serializer under test), the
// grammar's tolerances and failures, the numbers, the escapes, and the texts each copy writes.
#include <gtest/gtest.h>

#include <string>

#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Format.h"
#include "Managed/Game/Data/TextDataParser.h"
#include "Managed/Game/Data/TextDataSerializer.h"
#include "Managed/Game/Data/ValueReader.h"
#include "Managed/Game/Tests/GameTestSupport.h"

namespace
{
using Game::StoredValueMap;
using Game::TextDataParser;
using Game::TextDataSerializer;
using Game::TextDataSerializerCopy;
using ValueList = qorvax::List<qorvax::Object*>;

class GameTextData : public ::testing::Test
{
protected:
    void SetUp() override { game_tests::EnsureGameRuntime(); }
};

qorvax::String* Text(const std::u16string& text)
{
    return qorvax::StringNew(text);
}

// A value as a test reads it: kinds spelled out (i: integer, d: double, s: text, b: boolean),
// members and elements in their order.
std::string Describe(qorvax::Object* value)
{
    if (value == nullptr)
        return "none";
    qorvax::Class* klass = value->GetClass();
    if (klass == qorvax::ClassOf<int64_t>())
        return "i" + std::to_string(qorvax::UnboxValue<int64_t>(value));
    if (klass == qorvax::ClassOf<double>())
        return "d" + qorvax::FormatDouble(qorvax::UnboxValue<double>(value), "R");
    if (klass == qorvax::ClassOf<bool>())
        return qorvax::UnboxValue<bool>(value) ? "b:true" : "b:false";
    if (klass == qorvax::ClassOf<qorvax::String>())
        return "s'" + qorvax::StringToUTF8(static_cast<qorvax::String*>(value)) + "'";
    if (klass == qorvax::ClassOf<ValueList>())
    {
        std::string text = "[";
        for (qorvax::Object* element : *static_cast<ValueList*>(value))
            text += (text.size() > 1 ? " " : "") + Describe(element);
        return text + "]";
    }
    if (klass == qorvax::ClassOf<StoredValueMap>())
    {
        std::string text = "{";
        static_cast<StoredValueMap*>(value)->ForEach([&](qorvax::String* key, qorvax::Object* member) {
            text += (text.size() > 1 ? " " : "") + qorvax::StringToUTF8(key) + "=" + Describe(member);
        });
        return text + "}";
    }
    return "other " + klass->GetFullName();
}

TEST_F(GameTextData, TextsParseToTheirValueTrees)
{
    struct Case
    {
        std::u16string text;
        std::string value;
    };
    const Case cases[] = {
        // A repeated key replaces the earlier value in its place.
        {uR"({"a":1,"b":[true,null,2.5],"a":"x"})", "{a=s'x' b=[b:true none d2.5]}"},
        // Commas are skipped.
        {u"[1,,2]", "[i1 i2]"},
        {u"[,]", "[]"},
        {u"[]", "[]"},
        {u"{}", "{}"},
        {u" \t\r\n{ \"k\" :\n[ -3 , 0.25 ] } ", "{k=[i-3 d0.25]}"},
        // Keywords and numbers end at white space as at the structural characters.
        {u"[true , false ,null ]", "[b:true b:false none]"},
        {u"[ 12 ]", "[i12]"},
        // Missing colon, an unknown word, a keyword in the wrong case.
        {u"{\"a\" 1}", "none"},
        {u"True", "none"},
        {u"[True]", "none"},
        {u"{\"a\":nul}", "{a=none}"},
        // An object or list that ends after white space gives none.
        {u"[1, ", "none"},
        {u"   ", "none"},
        {u"{\"a\":1 ", "none"},
        // A list that meets a colon stops there.
        {u"[1:2]", "none"},
        {u"[1,\"a\":2]", "none"},
        // Numbers: no point is a 64-bit integer, a point a double; what does not convert is 0.
        {u"12abc", "i0"},
        {u"1e5", "i0"},
        {u"1.5e3", "d1500"},
        {u"-0.5", "d-0.5"},
        {u"9223372036854775807", "i9223372036854775807"},
        {u"9223372036854775808", "i0"},
        {u"1.2.3", "d0"},
        {u"-", "i0"},
        // Only the first complete value is read.
        {u"[1] trailing {", "[i1]"},
        {u"\"tail", "s'tail'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(qorvax::StringToUTF8(Text(c.text)));
        EXPECT_EQ(Describe(TextDataParser::Deserialize(Text(c.text))), c.value);
    }
}

TEST_F(GameTextData, StringEscapes)
{
    struct Case
    {
        std::u16string text;
        std::u16string value;
    };
    const Case cases[] = {
        {uR"("\q")", u""},
        {uR"("a\qb")", u"ab"},
        {uR"("\u0041")", u"A"},
        {uR"("\u00e9\u00E9")", u"\u00e9\u00e9"},
        {uR"("\"\\\/")", u"\"\\/"},
        {uR"("\b\f\n\r\t")", u"\b\f\n\r\t"},
        // Characters beyond ASCII and raw control characters stand as they are.
        {u"\"\u00e9\u4e2d\n\"", u"\u00e9\u4e2d\n"},
        // The text ends an unterminated string and a trailing backslash.
        {u"\"abc\\", u"abc"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(qorvax::StringToUTF8(Text(c.text)));
        qorvax::Object* value = TextDataParser::Deserialize(Text(c.text));
        ASSERT_NE(value, nullptr);
        ASSERT_EQ(value->GetClass(), qorvax::ClassOf<qorvax::String>());
        EXPECT_EQ(std::u16string(static_cast<qorvax::String*>(value)->View()), c.value);
    }
}

TEST_F(GameTextData, TextsThatEndTooSoonRaise)
{
    const std::u16string cases[] = {
        u"", u"{", u"[", u"[1,", u"{\"a\":", u"{\"a\"", uR"("\u004")", uR"("\u00G1")", uR"(["\u12)",
    };
    for (const std::u16string& text : cases)
    {
        SCOPED_TRACE(qorvax::StringToUTF8(Text(text)));
        try
        {
            TextDataParser::Deserialize(Text(text));
            ADD_FAILURE() << "parsed";
        }
        catch (const qorvax::ManagedException& failure)
        {
            EXPECT_EQ(failure.Get()->GetClass()->GetFullName(), "System.FormatException");
        }
    }
    EXPECT_EQ(TextDataParser::DeserializeOrNull(nullptr), nullptr);
    EXPECT_THROW(TextDataParser::Deserialize(nullptr), qorvax::ManagedException);
}

TEST_F(GameTextData, HostileNestingRaisesInsteadOfExhaustingTheStack)
{
    const int depth = TextDataParser::kMaxDepth;
    const std::u16string deepest = std::u16string(size_t(depth), u'[') + std::u16string(size_t(depth), u']');
    std::string expected = "[]";
    for (int i = 1; i < depth; ++i)
        expected = "[" + expected + "]";
    EXPECT_EQ(Describe(TextDataParser::Deserialize(Text(deepest))), expected);
    EXPECT_THROW(TextDataParser::Deserialize(Text(u"[" + deepest + u"]")), qorvax::ManagedException);
    EXPECT_THROW(TextDataParser::Deserialize(Text(std::u16string(200000, u'{'))), qorvax::ManagedException);
}

StoredValueMap* Map(std::initializer_list<std::pair<const char*, qorvax::Object*>> members)
{
    auto* map = qorvax::New<StoredValueMap>();
    for (const auto& [key, value] : members)
        map->set_Item(qorvax::StringNew(key), value);
    return map;
}

ValueList* ValuesList(std::initializer_list<qorvax::Object*> elements)
{
    auto* list = qorvax::New<ValueList>();
    for (qorvax::Object* element : elements)
        list->Add(element);
    return list;
}

enum class Shade : int32_t
{
    Light = 2,
};
QORVAX_ENUM(Shade, "GameTests.dll", "GameTests", "Shade")
{
    c.Value("Light", Shade::Light);
}

TEST_F(GameTextData, BothCopiesWriteValuesWithoutWhiteSpace)
{
    struct Case
    {
        const char* what;
        qorvax::Object* value;
        std::u16string text;
    };
    const Case cases[] = {
        {"object", Map({{"a", qorvax::BoxValue(int32_t(1))}, {"b", ValuesList({qorvax::BoxValue(true), nullptr})}}),
         uR"({"a":1,"b":[true,null]})"},
        {"none", nullptr, u"null"},
        {"false", qorvax::BoxValue(false), u"false"},
        {"numbers", ValuesList({qorvax::BoxValue(int8_t(-8)), qorvax::BoxValue(uint8_t(200)), qorvax::BoxValue(int16_t(-16)),
                          qorvax::BoxValue(uint16_t(60000)), qorvax::BoxValue(uint32_t(4000000000u)),
                          qorvax::BoxValue(int64_t(-5000000000)), qorvax::BoxValue(uint64_t(18446744073709551615u)),
                          qorvax::BoxValue(2.5f), qorvax::BoxValue(1500.0), qorvax::BoxValue(-0.125)}),
         u"[-8,200,-16,60000,4000000000,-5000000000,18446744073709551615,2.5,1500,-0.125]"},
        {"a character", qorvax::BoxValue(u'x'), u"\"x\""},
        {"an enumeration by its name", qorvax::BoxValue(Shade::Light), u"\"Light\""},
        {"another object by its text form", qorvax::New<qorvax::Object>(), u"\"System.Object\""},
        {"nested", ValuesList({ValuesList({}), Map({}), Map({{"k", ValuesList({qorvax::StringNew("v")})}})}), uR"([[],{},{"k":["v"]}])"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::u16string(TextDataSerializer::Serialize(c.value)->View()), c.text);
        EXPECT_EQ(std::u16string(TextDataSerializer::SerializeText(c.value)->View()), c.text);
        EXPECT_EQ(std::u16string(TextDataSerializerCopy::Serialize(c.value)->View()), c.text);
    }
}

TEST_F(GameTextData, TheCopiesDifferInHowTheyQuoteTexts)
{
    struct Case
    {
        std::u16string text;
        std::u16string first;
        std::u16string second;
    };
    const Case cases[] = {
        {u"\u00e9", u"\"\u00e9\"", u"\"\\u00e9\""},
        // A quote and a backslash never break a stored text out of its quotes.
        {u"say \"hi\" \\o/", uR"("say \"hi\" \\o/")", uR"("say \"hi\" \\o/")"},
        {u"\b\t\n\f\r", u"\"\b\t\n\f\r\"", uR"("\b\t\n\f\r")"},
        {std::u16string(u"\x01\x0b\x1f\x7f", 4), std::u16string(u"\"\x01\x0b\x1f\x7f\"", 6),
         uR"("\u0001\u000b\u001f\u007f")"},
        {u" ~\u4e2d", u"\" ~\u4e2d\"", uR"(" ~\u4e2d")"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(qorvax::StringToUTF8(Text(c.text)));
        EXPECT_EQ(std::u16string(TextDataSerializer::Serialize(Text(c.text))->View()), c.first);
        EXPECT_EQ(std::u16string(TextDataSerializerCopy::Serialize(Text(c.text))->View()), c.second);
        // Either text parses back to the text.
        for (const std::u16string& written : {c.first, c.second})
            EXPECT_EQ(std::u16string(static_cast<qorvax::String*>(TextDataParser::Deserialize(Text(written)))->View()),
                      c.text);
    }
}

TEST_F(GameTextData, AParsedTreeWritesBackAsItsText)
{
    const std::u16string text = uR"({"version":"1","list":[1,-2,[true,false,null]],"nested":{"x":0.5,"t":"a\"b"}})";
    EXPECT_EQ(std::u16string(TextDataSerializer::Serialize(TextDataParser::Deserialize(Text(text)))->View()), text);
}
} // namespace
