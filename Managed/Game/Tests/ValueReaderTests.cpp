// The typed value readers: one conversion rule over text maps, stored-value maps and XML
// elements, with the fixed outcomes for missing keys, missing values and bad text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Managed/Game/Data/ValueReader.h"
#include "Managed/Game/Tests/GameTestSupport.h"

namespace
{
using Game::StoredValueMap;
using Game::TextMap;
using Game::ValueReader;

enum class Terrain : int32_t
{
    Grass = 0,
    Sand = 3,
    DeepWater = 7,
};
QORVAX_ENUM(Terrain, "GameTests.dll", "GameTests", "Terrain")
{
    c.Value("Grass", Terrain::Grass);
    c.Value("Sand", Terrain::Sand);
    c.Value("DeepWater", Terrain::DeepWater);
}

qorvax::String* FieldText(const char* text)
{
    return text != nullptr ? qorvax::StringNew(text) : nullptr;
}

TextMap* Row(std::initializer_list<std::pair<const char*, const char*>> cells)
{
    auto* row = qorvax::New<TextMap>();
    for (const auto& [key, value] : cells)
        row->Add(FieldText(key), FieldText(value));
    return row;
}

class GameValueReaders : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(GameValueReaders, IntegersFromTextRows)
{
    struct Case
    {
        const char* text;
        int32_t expected;
    };
    const Case cases[] = {
        {"42", 42},       {" -7 ", -7},       {"4.5", 0},          {"+13", 13},          {"2147483647", 2147483647},
        {"2147483648", 0}, {"-2147483648", std::numeric_limits<int32_t>::min()}, {"", 0}, {"12abc", 0}, {"1,000", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        int32_t field = 9;
        ValueReader::ReadField(field, Row({{"n", c.text}}), FieldText("n"));
        EXPECT_EQ(field, c.expected);
    }
    int32_t kept = 5;
    ValueReader::ReadField(kept, Row({{"other", "1"}}), FieldText("n"));
    EXPECT_EQ(kept, 5);
    int32_t nulled = 5;
    ValueReader::ReadField(nulled, Row({{"n", nullptr}}), FieldText("n"));
    EXPECT_EQ(nulled, 0);
}

TEST_F(GameValueReaders, BooleansFloatsTextsAndEnumerations)
{
    struct BoolCase
    {
        const char* text;
        bool expected;
    };
    for (const BoolCase& c : {BoolCase{"TRUE", true}, BoolCase{"false", false}, BoolCase{"1", false},
                              BoolCase{" True ", true}, BoolCase{"yes", false}})
    {
        SCOPED_TRACE(c.text);
        bool field = !c.expected;
        ValueReader::ReadField(field, Row({{"b", c.text}}), FieldText("b"));
        EXPECT_EQ(field, c.expected);
    }
    struct FloatCase
    {
        const char* text;
        float expected;
    };
    for (const FloatCase& c : {FloatCase{"1.5", 1.5f}, FloatCase{"-0.25", -0.25f}, FloatCase{"1,234.5", 1234.5f},
                               FloatCase{"2e3", 2000.0f}, FloatCase{"3.5e39", 0.0f}, FloatCase{"one", 0.0f}})
    {
        SCOPED_TRACE(c.text);
        float field = 8.0f;
        ValueReader::ReadField(field, Row({{"f", c.text}}), FieldText("f"));
        EXPECT_EQ(field, c.expected);
    }
    qorvax::String* text = nullptr;
    ValueReader::ReadField(text, Row({{"t", " as it stands "}}), FieldText("t"));
    EXPECT_EQ(qorvax::StringToUTF8(text), " as it stands ");
    struct EnumCase
    {
        const char* text;
        Terrain expected;
    };
    for (const EnumCase& c : {EnumCase{"deepwater", Terrain::DeepWater}, EnumCase{"SAND", Terrain::Sand},
                              EnumCase{"3", Terrain::Sand}, EnumCase{"Lava", Terrain::Grass}})
    {
        SCOPED_TRACE(c.text);
        Terrain field = Terrain::DeepWater;
        if (c.expected == Terrain::DeepWater)
            field = Terrain::Grass;
        ValueReader::ReadField(field, Row({{"e", c.text}}), FieldText("e"));
        EXPECT_EQ(field, c.expected);
    }
    // A type outside the rule keeps its value.
    double untouched = 2.5;
    ValueReader::ReadField(untouched, Row({{"d", "7"}}), FieldText("d"));
    EXPECT_EQ(untouched, 2.5);
}

TEST_F(GameValueReaders, SixtyFourBitIntegersAtTheEdgeOfTheirRange)
{
    int64_t field = 1;
    ValueReader::ReadField(field, Row({{"v", "9223372036854775807"}}), FieldText("v"));
    EXPECT_EQ(field, std::numeric_limits<int64_t>::max());
    ValueReader::ReadField(field, Row({{"v", "9223372036854775808"}}), FieldText("v"));
    EXPECT_EQ(field, 0);
    auto* stored = qorvax::New<StoredValueMap>();
    stored->Add(FieldText("most"), FieldText("9223372036854775807"));
    stored->Add(FieldText("beyond"), FieldText("9223372036854775808"));
    EXPECT_EQ(ValueReader::GetStoredValue<int64_t>(stored, FieldText("most")), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ValueReader::GetStoredValue<int64_t>(stored, FieldText("beyond")), 0);
}

TEST_F(GameValueReaders, StoredValueMaps)
{
    auto* stored = qorvax::New<StoredValueMap>();
    stored->Add(FieldText("version"), FieldText("3"));
    stored->Add(FieldText("bad"), FieldText("three"));
    stored->Add(FieldText("empty"), nullptr);
    stored->Add(FieldText("list"), qorvax::New<qorvax::List<qorvax::Object*>>());
    int32_t version = 1;
    ValueReader::ReadStoredField(version, stored, FieldText("version"));
    EXPECT_EQ(version, 3);
    ValueReader::ReadStoredField(version, stored, FieldText("missing"));
    EXPECT_EQ(version, 3);
    ValueReader::ReadStoredField(version, stored, FieldText("bad"));
    EXPECT_EQ(version, 0);
    version = 4;
    ValueReader::ReadStoredField(version, stored, FieldText("empty"));
    EXPECT_EQ(version, 0);
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { ValueReader::ReadStoredField(version, stored, FieldText("list")); }),
              "System.InvalidCastException");
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass(
                  [&] { ValueReader::ReadStoredField(version, static_cast<StoredValueMap*>(nullptr), FieldText("v")); }),
              "System.NullReferenceException");

    EXPECT_EQ(qorvax::StringToUTF8(ValueReader::GetStoredValue<qorvax::String*>(stored, FieldText("bad"))), "three");
    EXPECT_EQ(ValueReader::GetStoredValue<qorvax::String*>(nullptr, FieldText("bad")), nullptr);
    EXPECT_EQ(ValueReader::GetStoredValue<int32_t>(stored, FieldText("missing")), 0);
    EXPECT_EQ(ValueReader::GetStoredValue<int32_t>(stored, FieldText("empty")), 0);
    EXPECT_EQ(ValueReader::GetStoredValue<double>(stored, FieldText("version")), 0.0);
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { ValueReader::GetStoredValue<int32_t>(stored, FieldText("list")); }),
              "System.InvalidCastException");
}

TEST_F(GameValueReaders, XmlAttributesAndChildTexts)
{
    auto* document = qorvax::New<qorvax::XmlDocument>();
    document->LoadXml(FieldText("<unit size='12' speed='1.5' big='9000000000'><name>Wolf</name><level> 3 </level></unit>"));
    qorvax::XmlElement* unit = document->get_DocumentElement();
    int32_t size = 0;
    ValueReader::ReadAttribute(size, unit, FieldText("size"));
    EXPECT_EQ(size, 12);
    ValueReader::ReadAttribute(size, unit, FieldText("missing"));
    EXPECT_EQ(size, 0);
    float speed = 0.0f;
    ValueReader::ReadAttribute(speed, unit, FieldText("speed"));
    EXPECT_EQ(speed, 1.5f);
    // The XML readers leave 64-bit integers out of the rule.
    int64_t big = 5;
    ValueReader::ReadAttribute(big, unit, FieldText("big"));
    EXPECT_EQ(big, 5);
    ValueReader::ReadChildText(big, unit, FieldText("level"));
    EXPECT_EQ(big, 5);
    int32_t level = 0;
    ValueReader::ReadChildText(level, unit, FieldText("level"));
    EXPECT_EQ(level, 3);
    qorvax::String* name = nullptr;
    ValueReader::ReadChildText(name, unit, FieldText("name"));
    EXPECT_EQ(qorvax::StringToUTF8(name), "Wolf");
    ValueReader::ReadChildText(name, unit, FieldText("title"));
    EXPECT_EQ(name, nullptr);
    ValueReader::ReadChildText(size, unit, FieldText("name"));
    EXPECT_EQ(size, 0);
}
} // namespace
