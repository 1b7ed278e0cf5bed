// Amounts in Korean: groups of four digits, most significant first, each filled into its unit word
// from the text table; the plain number text in every other language; no text without the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/NumberFormat.h"
#include "Managed/Game/Data/TextTable.h"
#include "Managed/Game/Tests/DeviceLanguage.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
using namespace game_tests;
using Game::DataTableRegistry;
using Game::NumberFormat;

// Entries 1 to 4 hold the unit words; only the Korean text of each is read.
std::string UnitEntry(int32_t id, const std::string& korean)
{
    return TableBytes().Int32(id).Text(korean).Text("ja").Text("en").Text("zh").str();
}

class LocalizedAmounts : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureGameRuntime(); }
    void SetUp() override
    {
        m_Saved = DataTableRegistry::get_Instance()->textTable;
        DataTableRegistry::get_Instance()->textTable = ReadTable<Game::TextTable>(TableFile(
            {UnitEntry(1, "{0}만"), UnitEntry(2, "{0}억"), UnitEntry(3, "{0}조"), UnitEntry(4, "{0}경")}));
    }
    void TearDown() override { DataTableRegistry::get_Instance()->textTable = m_Saved; }

    static std::string Amount(int64_t amount, bool full)
    {
        return qorvax::StringToUTF8(NumberFormat::FormatLocalizedAmount(amount, full));
    }

private:
    Game::TextTable* m_Saved = nullptr;
};

TEST_F(LocalizedAmounts, KoreanGroupsFourDigitsUnderTheirUnitWords)
{
    DeviceLanguage korean("ko");
    struct Case
    {
        int64_t amount;
        const char* twoGroups;
        const char* full;
    };
    const Case cases[] = {
        {0, "0", "0"},
        {9999, "9,999", "9,999"},
        {10000, "1만", "1만"},
        {10001, "1만1", "1만1"},
        {123456789, "1억2,345만", "1억2,345만6,789"},
        {100000001, "1억", "1억1"},
        {100000000, "1억", "1억"},
        {1000000000000, "1조", "1조"},
        {12345678901234567, "1경2,345조", "1경2,345조6,789억123만4,567"},
        // Every digit above the fourth group stays with its unit, plainly.
        {INT64_MAX, "922경3,372조", "922경3,372조368억5,477만5,807"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(Amount(c.amount, false), c.twoGroups);
        EXPECT_EQ(Amount(c.amount, true), c.full);
    }
}

TEST_F(LocalizedAmounts, OtherLanguagesGetThePlainNumberText)
{
    for (const char* code : {"en", "ja", "zh", "fr"})
    {
        DeviceLanguage language(code);
        EXPECT_EQ(Amount(123456789, false), "123,456,789") << code;
        EXPECT_EQ(Amount(123456789, true), "123,456,789") << code;
    }
}

TEST_F(LocalizedAmounts, WithoutATextTableTheCallFailsInEveryLanguage)
{
    DataTableRegistry::get_Instance()->textTable = nullptr;
    for (const char* code : {"ko", "en"})
    {
        DeviceLanguage language(code);
        EXPECT_EQ(managed_api_tests::RaisedExceptionClass([] { NumberFormat::FormatLocalizedAmount(10000, false); }),
                  "System.InvalidOperationException")
            << code;
    }
}
} // namespace
