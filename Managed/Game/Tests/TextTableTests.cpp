// The text table: an entry's text by the device language (and text 1 while the registry holds no
// text table), the placeholder of a missing id, the entries' file and row forms; the device
// language kept in the preference store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/Data/CompositeRecord.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/ItemListRecord.h"
#include "Managed/Game/Data/LabelledValueRecord.h"
#include "Managed/Game/Data/LanguagePreference.h"
#include "Managed/Game/Data/TextTable.h"
#include "Managed/Game/Tests/DeviceLanguage.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/UnitDataRecord.h"

namespace
{
using namespace game_tests;
using Game::DataTableRegistry;
using Game::LocalizedText;
using Game::TextTable;

std::string TextEntryBytes(int32_t id, const std::string& tag)
{
    return TableBytes().Int32(id).Text(tag + " ko").Text(tag + " ja").Text(tag + " en").Text(tag + " zh").str();
}

class TextTables : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
    void SetUp() override { m_Saved = DataTableRegistry::get_Instance()->textTable; }
    void TearDown() override { DataTableRegistry::get_Instance()->textTable = m_Saved; }

    // The table, as the registry's text table.
    static TextTable* Registered(TextTable* table)
    {
        DataTableRegistry::get_Instance()->textTable = table;
        return table;
    }

private:
    TextTable* m_Saved = nullptr;
};

TEST_F(TextTables, TheDeviceLanguagePicksTheEntrysText)
{
    TextTable* table = Registered(ReadTable<TextTable>(TableFile({TextEntryBytes(7, "seven")})));
    const struct
    {
        const char* language;
        const char* text;
    } cases[] = {
        {"ko", "seven ko"},      {"ja", "seven ja"},      {"zh", "seven zh"}, {"fr", "seven en"},
        {"en", "seven en"},      {"ko-KR", "seven ko"},   {"xx", "seven en"},
        // Chinese in its simplified script is a language code of its own, which takes the default.
        {"zh-Hans", "seven en"},
    };
    for (const auto& c : cases)
    {
        DeviceLanguage language(c.language);
        EXPECT_EQ(Utf8(table->GetText(7)), c.text) << c.language;
        EXPECT_EQ(Utf8(table->Get(7)->GetForSystemLanguage()), c.text) << c.language;
    }
}

TEST_F(TextTables, WithoutARegisteredTextTableEveryEntryGivesItsFirstText)
{
    TextTable* table = ReadTable<TextTable>(TableFile({TextEntryBytes(7, "seven")}));
    Registered(nullptr);
    for (const char* code : {"ja", "zh", "fr"})
    {
        DeviceLanguage language(code);
        EXPECT_EQ(Utf8(table->GetText(7)), "seven ko") << code;
    }
}

TEST_F(TextTables, AMissingIdGivesThePrefixAndItsDecimalDigits)
{
    TextTable* table = Registered(ReadTable<TextTable>(TableFile({TextEntryBytes(7, "seven")})));
    DeviceLanguage language("en");
    const struct
    {
        int32_t id;
        const char* text;
    } cases[] = {{9999, "#9999"}, {-5, "#-5"}, {0, "#0"}, {-2147483647 - 1, "#-2147483648"}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(table->GetText(c.id)), c.text) << c.id;
    EXPECT_EQ(Utf8(qorvax::New<TextTable>()->GetText(7)), "#7");
}

TEST_F(TextTables, RecordTextsAreLookedUpInTheRegisteredTextTable)
{
    Registered(ReadTable<TextTable>(TableFile({TextEntryBytes(601, "hat"), TextEntryBytes(611, "head"),
                                               TextEntryBytes(701, "set"), TextEntryBytes(702, "bonus"),
                                               TextEntryBytes(201, "meadow"), TextEntryBytes(101, "one")})));
    DeviceLanguage language("ja");
    auto* item = qorvax::New<Game::ItemRecord>(Row({{"id", "1"}, {"nameTextId", "601"}, {"secondTextId", "611"},
                                                    {"kind", "3"}, {"firstText", ""}, {"secondText", ""},
                                                    {"thirdText", ""}}));
    auto* list = qorvax::New<Game::ItemListRecord>(Row({{"id", "1"}, {"nameTextId", "701"}}));
    auto* labelled = qorvax::New<Game::LabelledValueRecord>(Row({{"id", "1"}, {"nameTextId", "702"}}));
    auto* composite = qorvax::New<Game::CompositeRecord>(Row({{"id", "1"}, {"nameTextId", "201"}}));
    auto* unit = qorvax::New<Game::UnitDataRecord>(Row({{"id", "1"}, {"nameTextId", "101"}}));
    auto* unnamed = qorvax::New<Game::UnitDataRecord>(Row({{"id", "2"}, {"nameTextId", "-3"}}));
    const struct
    {
        const char* what;
        qorvax::String* text;
        const char* expected;
    } cases[] = {
        {"item name", item->get_LocalizedName(), "hat ja"},
        {"item second text", item->get_SecondText(), "head ja"},
        {"item list name", list->get_LocalizedName(), "set ja"},
        {"label", labelled->get_LocalizedLabel(), "bonus ja"},
        {"composite name", composite->get_LocalizedName(), "meadow ja"},
        {"unit data name", unit->get_LocalizedName(), "one ja"},
        {"a text id without an entry", unnamed->get_LocalizedName(), "#-3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(c.text), c.expected) << c.what;
}

TEST_F(TextTables, ATextTheEntryLacksComesBackNull)
{
    auto* entry = qorvax::New<LocalizedText>(
        Row({{"id", "3"}, {"text1", "three ko"}, {"text2", nullptr}, {"text3", "three"}, {"text4", ""}}));
    auto* table = Registered(qorvax::New<TextTable>());
    table->Add(entry);
    {
        DeviceLanguage language("ja");
        EXPECT_EQ(table->GetText(3), nullptr);
    }
    DeviceLanguage language("zh");
    EXPECT_EQ(Utf8(table->GetText(3)), "");
}

TEST_F(TextTables, EntriesRoundTripTheirBytesAndRowsNeedAllFiveColumns)
{
    const std::string file = TableFile({TextEntryBytes(9, "nine"), TextEntryBytes(2, "two"), TextEntryBytes(9, "again")});
    TextTable* table = ReadTable<TextTable>(file);
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{2, 9}));
    EXPECT_EQ(Utf8(table->Get(9)->text3), "nine en") << "the first entry of an id wins";
    EXPECT_EQ(TableFileOf(table), TableFile({TextEntryBytes(2, "two"), TextEntryBytes(9, "nine")}));

    auto* fromRows = qorvax::New<TextTable>(Rows({Row({{"id", " 2 "}, {"text1", "two ko"}, {"text2", "two ja"},
                                                       {"text3", "two en"}, {"text4", "two zh"}})}));
    EXPECT_EQ(TableFileOf(fromRows), TableFile({TextEntryBytes(2, "two")}));

    const struct
    {
        const char* what;
        Cells cells;
        const char* raised;
    } cases[] = {
        {"an id that is no number",
         {{"id", "seven"}, {"text1", "a"}, {"text2", "b"}, {"text3", "c"}, {"text4", "d"}},
         "FormatException: LocalizedText: the column \"id\" holds \"seven\", not a decimal 32-bit integer"},
        {"no id", {{"text1", "a"}, {"text2", "b"}, {"text3", "c"}, {"text4", "d"}},
         "KeyNotFoundException: LocalizedText: the row has no column \"id\""},
        {"no fourth text", {{"id", "1"}, {"text1", "a"}, {"text2", "b"}, {"text3", "c"}},
         "KeyNotFoundException: LocalizedText: the row has no column \"text4\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaisedBy([&] { qorvax::New<TextTable>(Rows({Row(c.cells)})); }), c.raised) << c.what;
}

TEST_F(TextTables, AShortFileKeepsTheEntriesBeforeTheCut)
{
    std::string file = TableFile({TextEntryBytes(1, "one"), TextEntryBytes(2, "two")});
    file.resize(file.size() - 3);
    auto* table = qorvax::New<TextTable>();
    EXPECT_EQ(RaisedBy([&] { table->ReadAll(ReaderOver(file)); }).rfind("EndOfStreamException", 0), 0u);
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{1}));
}
TEST(LanguagePreferences, TheDeviceLanguageCodeIsStoredUnderTheLanguageKey)
{
    game_tests::EnsureGameRuntime();
    qorvax::String* key = qorvax::StringNew("Language");
    for (const auto& [code, value] : {std::pair<const char*, int32_t>{"ja", 22}, {"fr", 14}, {"xx", 42}})
    {
        DeviceLanguage language(code);
        EXPECT_EQ(Game::LanguageUtil::GetSystemLanguage(), value) << code;
        Game::LanguagePreference::StoreSystemLanguage();
        EXPECT_EQ(TovraEngine::PlayerPrefs::GetInt(key, -1), value) << code;
    }
    TovraEngine::PlayerPrefs::DeleteKey(key);
}
} // namespace
