// Argument tables: building from pairs, normalising keys and numbers, the enumeration rule with
// its per-key fallbacks, and the tween id.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tween/TweenComponent.h"

namespace
{
using namespace Game;
using managed_api_tests::ManagedApiLogRecorder;

class TweenArgumentTable : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

qorvax::String* Text(const char* text)
{
    return qorvax::StringNew(text);
}

qorvax::Array<qorvax::Object*>* ArgumentPairs(std::initializer_list<qorvax::Object*> items)
{
    auto* array = qorvax::NewArray<qorvax::Object*>(static_cast<intptr_t>(items.size()));
    intptr_t i = 0;
    for (qorvax::Object* item : items)
        (*array)[i++] = item;
    return array;
}

qorvax::Hashtable* Table(std::initializer_list<std::pair<qorvax::Object*, qorvax::Object*>> entries)
{
    auto* table = qorvax::New<qorvax::Hashtable>();
    for (const auto& [key, value] : entries)
        table->Add(key, value);
    return table;
}

std::vector<std::string> Messages(ManagedApiLogRecorder& log)
{
    std::vector<std::string> messages;
    for (const auto& entry : log.Entries())
        messages.push_back(entry.message);
    return messages;
}

TEST_F(TweenArgumentTable, MakeArgumentTablePairsKeysWithValues)
{
    qorvax::Hashtable* one = TweenComponentCopy::MakeArgumentTable(ArgumentPairs({Text("time"), qorvax::BoxValue(2.5f)}));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->get_Count(), 1);
    EXPECT_EQ(qorvax::UnboxValue<float>(one->get_Item(Text("time"))), 2.5f);
    EXPECT_EQ(TweenComponentCopy::MakeArgumentTable(ArgumentPairs({}))->get_Count(), 0);

    {
        ManagedApiLogRecorder log;
        EXPECT_EQ(TweenComponentCopy::MakeArgumentTable(ArgumentPairs({Text("time"), qorvax::BoxValue(1.0f), Text("delay")})),
                  nullptr);
        const std::vector<std::string> messages = Messages(log);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("Tween error"), std::string::npos) << messages[0];
    }
    const int32_t one_second = 1, two_seconds = 2;
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] {
                  TweenComponentCopy::MakeArgumentTable(ArgumentPairs(
                      {Text("time"), qorvax::BoxValue(one_second), Text("time"), qorvax::BoxValue(two_seconds)}));
              }),
              "System.ArgumentException");
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass(
                  [&] { TweenComponentCopy::MakeArgumentTable(ArgumentPairs({nullptr, qorvax::BoxValue(1.0f)})); }),
              "System.ArgumentNullException");
}

TEST_F(TweenArgumentTable, NormalizeLowerCasesKeysAndConvertsNumbersInTheCallersTable)
{
    const int32_t two = 2;
    const int64_t wide = 5;
    const int32_t numberKey = 7;
    qorvax::Hashtable* caller = Table({{Text("Time"), qorvax::BoxValue(two)},
                                       {Text("DELAY"), qorvax::BoxValue(0.1)},
                                       {Text("Amount"), qorvax::BoxValue(wide)},
                                       {qorvax::BoxValue(numberKey), Text("seven")},
                                       {Text("Name"), Text("Keep Case")}});
    qorvax::Hashtable* normal = TweenComponentCopy::NormalizeArguments(caller);
    ASSERT_NE(normal, caller);
    EXPECT_EQ(normal->get_Count(), 5);
    // Integers and doubles become floats (the nearest one), in both tables.
    ASSERT_TRUE(qorvax::HoldsExactly<float>(normal->get_Item(Text("time"))));
    EXPECT_EQ(qorvax::UnboxValue<float>(normal->get_Item(Text("time"))), 2.0f);
    ASSERT_TRUE(qorvax::HoldsExactly<float>(caller->get_Item(Text("Time"))));
    EXPECT_EQ(qorvax::UnboxValue<float>(caller->get_Item(Text("Time"))), 2.0f);
    EXPECT_FALSE(caller->ContainsKey(Text("time")));
    ASSERT_TRUE(qorvax::HoldsExactly<float>(normal->get_Item(Text("delay"))));
    EXPECT_EQ(qorvax::UnboxValue<float>(normal->get_Item(Text("delay"))), static_cast<float>(0.1));
    // Other widths stay as they are, and are then refused where a float is read.
    EXPECT_TRUE(qorvax::HoldsExactly<int64_t>(normal->get_Item(Text("amount"))));
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { TweenArguments::Read<float>(normal, "amount"); }),
              "System.InvalidCastException");
    // Keys of any type through their text; values untouched.
    EXPECT_EQ(qorvax::StringToUTF8(TweenArguments::ReadText(normal, "7")), "seven");
    EXPECT_EQ(qorvax::StringToUTF8(TweenArguments::ReadText(normal, "name")), "Keep Case");
}

TEST_F(TweenArgumentTable, KeysThatLowerCaseAlikeFailAfterTheConversion)
{
    const int32_t three = 3;
    qorvax::Hashtable* caller =
        Table({{Text("name"), Text("a")}, {Text("Name"), Text("b")}, {Text("time"), qorvax::BoxValue(three)}});
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { TweenComponentCopy::NormalizeArguments(caller); }),
              "System.ArgumentException");
    EXPECT_TRUE(qorvax::HoldsExactly<float>(caller->get_Item(Text("time"))));
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { TweenComponentCopy::NormalizeArguments(nullptr); }),
              "System.NullReferenceException");
    // The invariant rule: capital I lower-cases to i whatever the culture.
    qorvax::Hashtable* shouted = TweenComponentCopy::NormalizeArguments(Table({{Text("TIME"), qorvax::BoxValue(1.0f)}}));
    EXPECT_TRUE(shouted->ContainsKey(Text("time")));
}

struct EnumCase
{
    const char* key;
    qorvax::Object* value;
    qorvax::Class* enumeration;
    int64_t fallback;
    int64_t expected;
    bool warns;
};

TEST_F(TweenArgumentTable, EnumerationKeysTakeMembersInAnyCaseAndFallBackWithAWarning)
{
    qorvax::Class* loop = qorvax::ClassOf<LoopType>();
    qorvax::Class* ease = qorvax::ClassOf<EaseType>();
    qorvax::Class* space = qorvax::ClassOf<TovraEngine::Space>();
    qorvax::Class* color = qorvax::ClassOf<ColorProperty>();
    const int32_t underlying = 2;
    const EnumCase cases[] = {
        {"loop_type", Text("pingpong"), loop, 0, 2, false},
        {"loop_type", Text("LOOP"), loop, 0, 1, false},
        {"loop_type", qorvax::BoxValue(LoopType::PingPong), loop, 0, 2, false},
        {"loop_type", Text("Loop, PingPong"), loop, 0, 3, false},
        {"loop_type", Text("2"), loop, 0, 2, false},
        {"ease_type", Text("easeoutbounce"), ease, 16, 24, false},
        {"ease_type", Text("Linear"), ease, 16, 21, false},
        {"space", Text("WORLD"), space, 1, 0, false},
        {"color_property", Text("_specColor"), color, 0, 1, false},
        // A number (a float once normalised), an integer, a value of another enumeration, an
        // empty text and an unknown name all fall back.
        {"ease_type", qorvax::BoxValue(3.0f), ease, 16, 16, true},
        {"loop_type", qorvax::BoxValue(underlying), loop, 0, 0, true},
        {"space", qorvax::BoxValue(LoopType::Loop), space, 1, 1, true},
        {"color_property", Text(""), color, 0, 0, true},
        {"loop_type", Text("Bounce"), loop, 0, 0, true},
        {"ease_type", Text("Bounce"), ease, 16, 16, true},
        {"space", Text("Bounce"), space, 1, 1, true},
        {"color_property", Text("Bounce"), color, 0, 0, true},
    };
    for (const EnumCase& c : cases)
    {
        ManagedApiLogRecorder log;
        qorvax::Hashtable* table = Table({{Text(c.key), c.value}});
        EXPECT_EQ(TweenArguments::ReadEnumeration(table, c.key, c.enumeration, c.fallback, "role"), c.expected)
            << c.key << " " << qorvax::StringToUTF8(c.value->ToString());
        const std::vector<std::string> messages = Messages(log);
        ASSERT_EQ(messages.size(), c.warns ? 1u : 0u) << c.key << " " << qorvax::StringToUTF8(c.value->ToString());
        if (c.warns)
        {
            EXPECT_NE(messages[0].find(c.key), std::string::npos) << messages[0];
        }
    }
    qorvax::Hashtable* empty = Table({{Text("loop_type"), nullptr}});
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass(
                  [&] { TweenArguments::ReadEnumeration(empty, "loop_type", loop, 0, "loop type"); }),
              "System.NullReferenceException");
}

TEST_F(TweenArgumentTable, TweenIdsAreLowerCaseVersionFourIdentifiers)
{
    const std::string first = qorvax::StringToUTF8(TweenComponent::MakeTweenId());
    const std::string second = qorvax::StringToUTF8(TweenComponentCopy::MakeTweenId());
    EXPECT_NE(first, second);
    for (const std::string& id : {first, second})
    {
        ASSERT_EQ(id.size(), 36u) << id;
        for (size_t position = 1; position <= 36; ++position)
        {
            const char c = id[position - 1];
            if (position == 9 || position == 14 || position == 19 || position == 24)
                EXPECT_EQ(c, '-') << id;
            else
                EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c)))
                    << id;
        }
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
    }
}
} // namespace
