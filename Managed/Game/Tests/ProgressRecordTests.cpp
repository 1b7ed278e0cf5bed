// The player's progress record, the bonus amount, the creature save, the game data hub and the
// progress service's saved parts, on files of the test's own persistent data folder, with the
// runtime's "now" on a clock the test sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Kits/Qorvax/Convert.h"
#include "Kits/Qorvax/Time.h"
#include "Managed/Game/Data/FixedDataFiles.h"
#include "Managed/Game/Data/TextDataParser.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/FreshDataHub.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Units/CreatureSave.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/PlayerData.h"
#include "Managed/Game/Units/RewardRandom.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
using Game::CreatureSave;
using Game::GameDataHub;
using Game::PlayerData;

constexpr int64_t kTicksPerSecond = 10'000'000;
// 2026-01-01 00:00:00 in ticks since 0001-01-01.
constexpr int64_t kClockStart = 639028224000000000;

// The runtime's "now" while it lives: UTC ticks the test sets, no zone offset.
class TestWallClock
{
public:
    TestWallClock()
    {
        s_Utc = kClockStart;
        qorvax::SetWallClock(&kClock);
    }
    ~TestWallClock() { qorvax::SetWallClock(nullptr); }
    void Set(int64_t utcTicks) { s_Utc = utcTicks; }
    int64_t Now() const { return s_Utc; }

private:
    static int64_t Utc() { return s_Utc; }
    static int64_t Offset(int64_t) { return 0; }
    static inline int64_t s_Utc = 0;
    static constexpr qorvax::WallClock kClock{&Utc, &Offset};
};

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The 7-bit length, then the Base64 text; the payload's own length, then its text.
std::string StoredText(const std::filesystem::path& path)
{
    std::string bytes = FileBytes(path);
    auto take = [](std::string& b) {
        size_t length = 0, used = 0;
        for (int shift = 0; used < b.size(); shift += 7)
        {
            const uint8_t c = uint8_t(b[used++]);
            length |= size_t(c & 0x7F) << shift;
            if (!(c & 0x80)) break;
        }
        std::string text = b.substr(used, length);
        b.erase(0, used + length);
        return text;
    };
    qorvax::Array<uint8_t>* decoded = qorvax::Convert::FromBase64String(qorvax::StringNew(take(bytes)));
    std::string payload(decoded->begin(), decoded->end());
    return take(payload);
}

void StoreText(const std::filesystem::path& path, const std::string& text)
{
    auto prefix = [](size_t length) {
        std::string p;
        do
        {
            const uint8_t group = uint8_t(length & 0x7F);
            length >>= 7;
            p += char(length ? group | 0x80 : group);
        } while (length);
        return p;
    };
    const std::string payload = prefix(text.size()) + text;
    auto* array = qorvax::NewArray<uint8_t>(intptr_t(payload.size()));
    std::copy(payload.begin(), payload.end(), array->begin());
    const std::string base64 = qorvax::StringToUTF8(qorvax::Convert::ToBase64String(array));
    std::ofstream(path, std::ios::binary) << prefix(base64.size()) + base64;
}

// Each test starts from a hub as its constructor leaves it and puts the one it found back.
class ProgressRecords : public game_tests::GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        m_Hub = std::make_unique<game_tests::FreshDataHub>();
    }
    void TearDown() override
    {
        m_Hub.reset();
        GameWorld::TearDown();
    }
    std::filesystem::path Saved(const char* name)
    {
        return PersistentFolder() / (std::string(name) + Game::Literals::kPersistentFileExtension);
    }
    GameDataHub* Hub() { return GameDataHub::get_Instance(); }

private:
    std::unique_ptr<game_tests::FreshDataHub> m_Hub;
};

TEST_F(ProgressRecords, SettersAndAddsNeverStoreANegativeNumber)
{
    struct Case
    {
        const char* what;
        void (*change)(PlayerData*);
        int64_t (*read)(PlayerData*);
        int64_t expected;
    };
    const Case cases[] = {
        {"currency -1", [](PlayerData* p) { p->SetCurrency(-1); }, [](PlayerData* p) { return p->GetCurrency(); }, 0},
        {"300 + (-500)", [](PlayerData* p) { p->SetCurrency(300); p->AddCurrency(-500); },
         [](PlayerData* p) { return p->GetCurrency(); }, 0},
        {"300 + 20", [](PlayerData* p) { p->SetCurrency(300); p->AddCurrency(20); },
         [](PlayerData* p) { return p->GetCurrency(); }, 320},
        {"second counter 7 + (-8)", [](PlayerData* p) { p->SetCounterB(7); p->AddCounterB(-8); },
         [](PlayerData* p) { return p->GetCounterB(); }, 0},
        {"refill count -3", [](PlayerData* p) { p->SetCurrency(9); p->SetRefillCount(-3); },
         [](PlayerData* p) { return p->refillCount; }, 0},
        {"refill count -3 leaves the currency", [](PlayerData* p) { p->SetCurrency(9); p->SetRefillCount(-3); },
         [](PlayerData* p) { return p->GetCurrency(); }, 9},
        {"run score -2", [](PlayerData* p) { p->SetCounterE(-2); }, [](PlayerData* p) { return p->GetCounterE(); }, 0},
        {"best score -2", [](PlayerData* p) { p->SetCounterF(-2); }, [](PlayerData* p) { return p->GetCounterF(); }, 0},
        {"level -4", [](PlayerData* p) { p->SetLevel(-4); }, [](PlayerData* p) { return int64_t(p->GetLevel()); }, 0},
        {"level 6", [](PlayerData* p) { p->SetLevel(6); }, [](PlayerData* p) { return int64_t(p->GetLevel()); }, 6},
    };
    for (const Case& c : cases)
    {
        auto* player = qorvax::New<PlayerData>();
        c.change(player);
        EXPECT_EQ(c.read(player), c.expected) << c.what;
    }
}

TEST_F(ProgressRecords, ChargesRefillOneEveryFiveMinutesUpToFive)
{
    TestWallClock clock;
    struct Case
    {
        int64_t count;
        int64_t elapsedSeconds;
        int64_t expectedCount;
        bool timestampMoves;
    };
    const Case cases[] = {
        {2, 14 * 60, 4, true},  // two whole periods; the four minutes over them are dropped
        {2, 299, 2, false},     {5, 14 * 60, 5, false}, {5, 100000, 5, false},
        {4, 3 * 300, 5, true},  // capped at 5
        {0, 300, 1, true},
    };
    for (const Case& c : cases)
    {
        auto* player = qorvax::New<PlayerData>();
        player->refillCount = c.count;
        player->refillTimestamp = clock.Now();
        const int64_t before = player->refillTimestamp;
        clock.Set(before + c.elapsedSeconds * kTicksPerSecond);
        EXPECT_EQ(player->GetRefillCount(), c.expectedCount) << c.count << " after " << c.elapsedSeconds << " s";
        EXPECT_EQ(player->refillTimestamp, c.timestampMoves ? clock.Now() : before)
            << c.count << " after " << c.elapsedSeconds << " s";
        clock.Set(kClockStart);
    }
}

TEST_F(ProgressRecords, TheCountdownShowsMinutesAndSecondsToTheNextCharge)
{
    TestWallClock clock;
    auto* player = qorvax::New<PlayerData>();
    player->refillCount = 2;
    // 75 s to go: 225 s have passed.
    player->refillTimestamp = clock.Now() - 225 * kTicksPerSecond;
    EXPECT_EQ(player->SecondsToNextRefill(), 75);
    EXPECT_EQ(qorvax::StringToUTF8(player->GetRefillCountdownText()), "01:15");
    player->refillCount = 5;
    EXPECT_EQ(qorvax::StringToUTF8(player->GetRefillCountdownText()), "");
    // Due exactly now: the countdown refills first.
    player->refillCount = 1;
    player->refillTimestamp = clock.Now() - 300 * kTicksPerSecond;
    EXPECT_EQ(qorvax::StringToUTF8(player->GetRefillCountdownText()), "00:00");
    EXPECT_EQ(player->refillCount, 2);
}

TEST_F(ProgressRecords, TheDictionaryRoundTripRestoresAllButTheRefillPair)
{
    auto* player = qorvax::New<PlayerData>();
    player->SetLevel(3);
    player->SetCurrency(5'000'000'000);
    player->SetCounterB(17);
    player->SetCounterE(250);
    player->SetCounterF(900);
    player->tally0 = 1;
    player->tally1 = 22;
    player->tally2 = 333;
    player->tally3 = 4444;
    player->refillCount = 4;
    player->refillTimestamp = 77;
    ASSERT_TRUE(player->Save());
    EXPECT_EQ(StoredText(Saved(Game::Literals::kFilePlayerData)),
              "{\"version\":\"1\",\"level\":\"3\",\"currency\":\"5000000000\",\"counterB\":\"17\",\"counterE\":\"250\","
              "\"counterF\":\"900\",\"tally0\":\"1\",\"tally1\":\"22\",\"tally2\":\"333\",\"tally3\":\"4444\"}");
    auto* again = qorvax::New<PlayerData>();
    again->Load();
    EXPECT_EQ(again->GetLevel(), 3);
    EXPECT_EQ(again->GetCurrency(), 5'000'000'000);
    EXPECT_EQ(again->GetCounterB(), 17);
    EXPECT_EQ(again->GetCounterE(), 250);
    EXPECT_EQ(again->GetCounterF(), 900);
    EXPECT_EQ(std::vector<int32_t>({again->tally0, again->tally1, again->tally2, again->tally3}),
              std::vector<int32_t>({1, 22, 333, 4444}));
    EXPECT_EQ(again->refillCount, 0);
    EXPECT_EQ(again->refillTimestamp, 0);
}

TEST_F(ProgressRecords, DamagedEntriesFallBackAsTheLoadRules)
{
    struct Case
    {
        const char* what;
        const char* stored;
        int64_t currency;
        int32_t level;
        int32_t tally3;
    };
    const Case cases[] = {
        // A text that is no number reads as 0; a missing key too.
        {"bad text", "{\"version\":\"1\",\"level\":\"two\",\"currency\":\"12x\",\"tally3\":\"8\"}", 0, 0, 8},
        // A negative stored amount goes through its setter.
        {"negative", "{\"version\":\"1\",\"level\":\"-1\",\"currency\":\"-40\",\"tally3\":\"-8\"}", 0, 0, -8},
        // A value of the wrong kind fails the load after what was read before it: the defaults
        // then reset the currencies and keep the level.
        {"a number, not a text", "{\"version\":\"1\",\"level\":\"4\",\"currency\":120,\"tally3\":\"8\"}", 0, 4, 0},
    };
    for (const Case& c : cases)
    {
        StoreText(Saved(Game::Literals::kFilePlayerData), c.stored);
        auto* player = qorvax::New<PlayerData>();
        player->currency = 99;
        player->Load();
        EXPECT_EQ(player->GetCurrency(), c.currency) << c.what;
        EXPECT_EQ(player->GetLevel(), c.level) << c.what;
        EXPECT_EQ(player->tally3, c.tally3) << c.what;
    }
}

TEST_F(ProgressRecords, TheBonusAmountStartsAtFiveAndRedrawsFromFiveToNine)
{
    const int64_t saved = Game::RewardRandom::Amount;
    EXPECT_EQ(saved, 5) << "nothing in this program redraws it before this test";
    std::vector<int> seen(10, 0);
    for (int i = 0; i < 400; ++i)
    {
        Game::RewardRandom::RerollAmount();
        const int64_t amount = Game::RewardRandom::Amount;
        ASSERT_GE(amount, 5);
        ASSERT_LT(amount, 10);
        ++seen[size_t(amount)];
    }
    for (int amount = 5; amount < 10; ++amount)
        EXPECT_GT(seen[size_t(amount)], 0) << amount;
    Game::RewardRandom::Amount = saved;
}

TEST_F(ProgressRecords, TheWeightedPickWalksTheRunningTotal)
{
    auto* weights = qorvax::New<qorvax::List<int32_t>>();
    for (int32_t w : {3, 0, 5})
        weights->Add(w);
    for (int32_t draw = 0; draw < 8; ++draw)
        EXPECT_EQ(Game::RewardRandom::IndexForDraw(weights, draw), draw < 3 ? 0 : 2) << draw;
    EXPECT_EQ(Game::RewardRandom::PickWeighted(qorvax::New<qorvax::List<int32_t>>()), 0);
}

TEST_F(ProgressRecords, ACreatureSaveWithoutAFileOwnsCreatureOneSelected)
{
    auto* save = qorvax::New<CreatureSave>();
    EXPECT_EQ(save->get_Count(), 0);
    save->Load();
    EXPECT_EQ(save->get_Count(), 1);
    EXPECT_TRUE(save->IsOwned(1));
    EXPECT_EQ(save->get_SelectedId(), 1);
}

TEST_F(ProgressRecords, TheCreatureSaveKeepsItsOwnedIdsAcrossAFile)
{
    auto* save = qorvax::New<CreatureSave>();
    save->Load();
    save->Add(3);
    save->Add(2);
    save->Add(3);
    save->set_SelectedId(2);
    ASSERT_TRUE(save->Save());
    EXPECT_EQ(StoredText(Saved(Game::Literals::kFileCreatureSave)),
              "{\"version\":\"1\",\"selectedId\":\"2\",\"ownedIds\":[1,3,2]}");
    auto* again = qorvax::New<CreatureSave>();
    again->Load();
    EXPECT_EQ(again->get_SelectedId(), 2);
    EXPECT_EQ(std::vector<int32_t>(again->get_OwnedIds()->begin(), again->get_OwnedIds()->end()),
              std::vector<int32_t>({1, 3, 2}));
}

TEST_F(ProgressRecords, AnOwnedIdThatIsNoIntegerRaisesAndKeepsTheIdsBeforeIt)
{
    struct Case
    {
        const char* stored;
        std::vector<int32_t> kept;
    };
    const Case cases[] = {
        {"{\"version\":\"1\",\"selectedId\":\"2\",\"ownedIds\":[4,5,\"six\",7]}", {4, 5}},
        {"{\"version\":\"1\",\"selectedId\":\"2\",\"ownedIds\":[4,2.5]}", {4}},
        {"{\"version\":\"1\",\"selectedId\":\"2\",\"ownedIds\":[4,9999999999]}", {4}},
        {"{\"version\":\"1\",\"selectedId\":\"2\",\"ownedIds\":\"4\"}", {}},
    };
    for (const Case& c : cases)
    {
        auto* save = qorvax::New<CreatureSave>();
        save->entries = qorvax::DownCast<Game::StoredValueMap>(
            Game::TextDataParser::Deserialize(qorvax::StringNew(std::string(c.stored))));
        EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { save->ReadVersion(); }), "System.InvalidCastException")
            << c.stored;
        EXPECT_EQ(std::vector<int32_t>(save->get_OwnedIds()->begin(), save->get_OwnedIds()->end()), c.kept) << c.stored;
        // From a file the failure falls back to the defaults.
        StoreText(Saved(Game::Literals::kFileCreatureSave), c.stored);
        auto* loaded = qorvax::New<CreatureSave>();
        loaded->Load();
        EXPECT_EQ(std::vector<int32_t>(loaded->get_OwnedIds()->begin(), loaded->get_OwnedIds()->end()),
                  std::vector<int32_t>({1}))
            << c.stored;
        EXPECT_EQ(loaded->get_SelectedId(), 1) << c.stored;
    }
}

TEST_F(ProgressRecords, TheHubMakesItsObjectsAsTheirConstructorsDo)
{
    GameDataHub* hub = Hub();
    EXPECT_EQ(hub, GameDataHub::get_Instance());
    EXPECT_EQ(hub->get_DataB()->get_Stage(), 1);
    EXPECT_EQ(hub->get_DataB()->step, 1000);
    EXPECT_EQ(hub->get_DataC()->get_Entries()->get_Count(), 0);
    EXPECT_EQ(hub->get_DataD()->get_Entries()->get_Count(), 0);
    EXPECT_EQ(hub->get_DataE()->get_Entries()->get_Count(), 0);
    EXPECT_EQ(hub->get_DataF()->get_Count(), 0);
    EXPECT_FALSE(hub->get_Loaded());
    EXPECT_FALSE(hub->get_Continue());
    hub->set_Continue(true);
    EXPECT_TRUE(hub->get_Continue());
}

TEST_F(ProgressRecords, LoadAllReadsEachFileOnceUntilANewRunClearsTheFlag)
{
    auto* writer = qorvax::New<PlayerData>();
    writer->SetCurrency(120);
    ASSERT_TRUE(writer->Save());
    GameDataHub* hub = Hub();
    hub->LoadAll();
    EXPECT_EQ(hub->get_PlayerData()->GetCurrency(), 120);
    EXPECT_EQ(hub->get_DataF()->get_Count(), 1) << "no creature file: the defaults";

    writer->SetCurrency(130);
    ASSERT_TRUE(writer->Save());
    auto* creatures = qorvax::New<CreatureSave>();
    creatures->Load();
    creatures->Add(2);
    ASSERT_TRUE(creatures->Save());
    hub->LoadAll();
    EXPECT_EQ(hub->get_PlayerData()->GetCurrency(), 120) << "the second LoadAll reads nothing";
    EXPECT_EQ(hub->get_DataF()->get_Count(), 1);

    hub->ClearLoaded();
    hub->LoadAll();
    EXPECT_EQ(hub->get_PlayerData()->GetCurrency(), 130);
    EXPECT_EQ(hub->get_DataF()->get_Count(), 2);
    EXPECT_TRUE(hub->get_Loaded());
}

TEST_F(ProgressRecords, TheSavedPartsWriteTheirHubObjectsAndSlotAWritesTheByteZero)
{
    GameDataHub* hub = Hub();
    auto* slotA = qorvax::New<Game::SlotA>();
    auto* player = qorvax::New<Game::PlayerSlot>(hub->get_PlayerData());
    auto* items = qorvax::New<Game::ItemSlot>(hub->get_DataC());
    auto* slotD = qorvax::New<Game::SlotD>(hub->get_DataE());
    hub->get_PlayerData()->SetCurrency(45);
    hub->get_DataC()->Add(601);
    hub->get_DataC()->Add(603);
    hub->get_DataE()->Append(1, 70);
    for (Game::DataFile* part : std::initializer_list<Game::DataFile*>{slotA, player, items, slotD})
        part->Save();

    EXPECT_EQ(FileBytes(Saved(Game::Literals::kFileSlotA)), std::string(1, '\0'));
    // The player slot's file is the progress record's own.
    EXPECT_NE(StoredText(Saved(Game::Literals::kFilePlayerData)).find("\"level\":\"0\",\"currency\":\"45\""), std::string::npos);
    auto* record = qorvax::New<PlayerData>();
    record->Load();
    EXPECT_EQ(record->GetCurrency(), 45);

    auto* ownedAgain = qorvax::New<Game::IdListSection>();
    auto* listAgain = qorvax::New<Game::OrderedListSection>();
    qorvax::New<Game::ItemSlot>(ownedAgain)->Load();
    qorvax::New<Game::SlotD>(listAgain)->Load();
    EXPECT_TRUE(ownedAgain->Contains(601));
    EXPECT_TRUE(ownedAgain->Contains(603));
    ASSERT_NE(listAgain->Get(1), nullptr);
    EXPECT_EQ(listAgain->Get(1)->get_Value(), 70);

    // A damaged player file runs the record's defaults through the slot.
    std::ofstream(Saved(Game::Literals::kFilePlayerData), std::ios::binary) << "\x05!!!!!";
    hub->get_PlayerData()->SetCurrency(8);
    managed_api_tests::ManagedApiLogRecorder log;
    player->Load();
    EXPECT_EQ(hub->get_PlayerData()->GetCurrency(), 0);
    EXPECT_FALSE(log.Entries().empty()) << "the damaged file is logged";
    slotA->Load();
    EXPECT_EQ(FileBytes(Saved(Game::Literals::kFileSlotA)), std::string(1, '\0'));
}
} // namespace
