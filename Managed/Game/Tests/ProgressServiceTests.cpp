// The progress service on a live game object: made once and kept, loading its four parts once or
// again, and its coroutines spread over frames of an engine clock the test moves, on files of the
// test's own persistent data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/ItemRecord.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/FreshDataHub.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/ProgressService.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"

namespace
{
using Game::GameDataHub;
using Game::ProgressService;

// Counts the calls of the reload's callback.
class ReloadCounter : public qorvax::Object
{
public:
    int32_t calls;
    void Call() { ++calls; }
    QORVAX_CLASS(ReloadCounter, qorvax::Object, "GameTests.dll", "GameTests", "ReloadCounter")
    {
        c.Field("calls", &ReloadCounter::calls);
        c.Method("Call", &ReloadCounter::Call);
    }
};
const game_tests::DeclareForTests<ReloadCounter> kDeclaredProgressServiceTests;

bool& ServiceLoadedFlag()
{
    return *static_cast<bool*>(qorvax::ClassOf<ProgressService>()->GetField("loaded")->GetStaticAddress());
}

// Each test starts from a hub as its constructor leaves it and no loaded parts, and leaves both as
// it found them; the service it made is destroyed with its object.
class ProgressServiceWorld : public game_tests::GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        m_Hub = std::make_unique<game_tests::FreshDataHub>();
        m_WasLoaded = ServiceLoadedFlag();
        ServiceLoadedFlag() = false;
    }
    void TearDown() override
    {
        if (m_Service != nullptr)
        {
            TovraEngine::Object::DestroyImmediate(m_Service->get_gameObject());
            // The script the service's component made for its class at run time.
            if (QorvaxScript* script = FindQorvaxScriptByClass(
                    (*m_Manager)->m_Scripts, scripting_detail::Engine(qorvax::ClassOf<ProgressService>())))
                m_Objects.push_back(script->GetInstanceID());
        }
        ServiceLoadedFlag() = m_WasLoaded;
        m_Hub.reset();
        GameWorld::TearDown();
    }
    ProgressService* Service()
    {
        m_Service = ProgressService::get_Instance();
        return m_Service;
    }
    // One frame: the clock moves on, the frame's delayed calls (coroutines) run.
    void Frame(game_tests::EngineClock& clock, double seconds = 0.1)
    {
        clock.Frame(seconds);
        GetDelayedCallManager().Update(DelayedCallModeStartOfFrame);
        GetDelayedCallManager().Update(DelayedCallModeFrame);
    }
    bool Exists(const char* file)
    {
        return std::filesystem::exists(PersistentFolder() / (std::string(file) + Game::Literals::kPersistentFileExtension));
    }
    Game::PlayerData* Player() { return GameDataHub::get_Instance()->get_PlayerData(); }

    std::unique_ptr<game_tests::FreshDataHub> m_Hub;
    ProgressService* m_Service = nullptr;
    bool m_WasLoaded = false;
};

TEST_F(ProgressServiceWorld, TheServiceIsMadeOnceOnItsOwnPersistentObject)
{
    ProgressService* service = Service();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(ProgressService::get_Instance(), service);
    EXPECT_EQ(qorvax::StringToUTF8(service->get_gameObject()->get_name()), Game::Literals::kObjectProgressService);
    EXPECT_EQ(service->playerSlot->data, Player());
    EXPECT_EQ(qorvax::StringToUTF8(service->playerSlot->fileName), Game::Literals::kFilePlayerData);
    auto* first = qorvax::New<qorvax::Object>();
    service->Register(first, first);
    service->Register(first, service);
    EXPECT_EQ(service->registry->get_Item(first), first) << "the first value wins";
}

TEST_F(ProgressServiceWorld, LoadAllOnceLoadsOnceAndReloadAllLoadsAgain)
{
    auto* saved = qorvax::New<Game::PlayerData>();
    saved->SetCurrency(10);
    ASSERT_TRUE(saved->Save());
    ProgressService* service = Service();
    service->LoadAllOnce();
    EXPECT_TRUE(ProgressService::get_Loaded());
    EXPECT_EQ(Player()->GetCurrency(), 10);
    saved->SetCurrency(20);
    ASSERT_TRUE(saved->Save());
    service->LoadAllOnce();
    EXPECT_EQ(Player()->GetCurrency(), 10) << "the second call loads nothing";

    game_tests::EngineClock clock;
    auto* counter = qorvax::New<ReloadCounter>();
    int32_t& calls = counter->calls;
    service->StartCoroutine_Auto(service->ReloadAll(TovraEngine::Events::NewEventCallback<>(
        counter, qorvax::ClassOf<ReloadCounter>()->GetMethod("Call"))));
    EXPECT_EQ(Player()->GetCurrency(), 20) << "loaded again at once";
    Frame(clock, 0.7);
    Frame(clock, 0.7);
    EXPECT_EQ(calls, 0) << "1.5 s before the callback";
    Frame(clock, 0.2);
    EXPECT_EQ(calls, 1);
    Frame(clock);
    Frame(clock);
    EXPECT_EQ(calls, 1);
}

TEST_F(ProgressServiceWorld, AGrantChangesOneBalanceSavesItAndNeverGoesBelowZero)
{
    game_tests::EngineClock clock;
    ProgressService* service = Service();
    struct Case
    {
        int32_t kind;
        int32_t amount;
        int64_t currency, counterB;
    };
    const Case cases[] = {
        {1, -50, 0, 7},     // 20 − 50 stores 0
        {1, 120, 140, 7},   // any kind but 2 is the currency
        {0, 5, 25, 7},
        {2, 3, 20, 10},     // kind 2: only the second counter
        {2, -9, 20, 0},
    };
    for (const Case& c : cases)
    {
        Player()->SetCurrency(20);
        Player()->SetCounterB(7);
        service->StartCoroutine_Auto(service->GrantCurrency(c.kind, c.amount));
        EXPECT_EQ(Player()->GetCurrency(), c.currency) << c.kind << " " << c.amount;
        EXPECT_EQ(Player()->GetCounterB(), c.counterB) << c.kind << " " << c.amount;
        auto* stored = qorvax::New<Game::PlayerData>();
        stored->Load();
        EXPECT_EQ(stored->GetCurrency(), c.currency) << "saved at once";
        EXPECT_EQ(stored->GetCounterB(), c.counterB) << "saved at once";
        Frame(clock);
    }
}

TEST_F(ProgressServiceWorld, TheGrantShowsText4ForTheSecondCounterAndText5Otherwise)
{
    Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
    Game::TextTable* saved = registry->textTable;
    using game_tests::Row;
    namespace lit = Game::Literals;
    auto row = [](const char* id, const char* text) {
        return Row({{lit::kColumnId, id}, {lit::kColumnText1, text}, {lit::kColumnText2, text},
                    {lit::kColumnText3, text}, {lit::kColumnText4, text}});
    };
    registry->textTable = qorvax::New<Game::TextTable>(game_tests::Rows({row("4", "gems +{0}"), row("5", "coins +{0}")}));
    const struct
    {
        int32_t kind, amount;
        const char* shown;
    } cases[] = {{2, 7, "gems +7"}, {1, 120, "coins +120"}, {0, -3, "coins +-3"}, {3, 9, "coins +9"}};
    for (const auto& c : cases)
        EXPECT_EQ(qorvax::StringToUTF8(ProgressService::GrantMessage(c.kind, c.amount)), c.shown) << c.kind;
    registry->textTable = qorvax::New<Game::TextTable>(game_tests::Rows({row("4", "gems +{0}")}));
    EXPECT_EQ(qorvax::StringToUTF8(ProgressService::GrantMessage(1, 5)), "#5") << "the placeholder of a missing text";
    registry->textTable = saved;
}

TEST_F(ProgressServiceWorld, BuySavesNothingInItsFirstFrameAndPaysInItsSecond)
{
    game_tests::EngineClock clock;
    ProgressService* service = Service();
    struct Case
    {
        Game::PriceKind kind;
        int32_t id, price;
        int64_t currency, counterB;
    };
    const Case cases[] = {
        {Game::PriceKind::Currency, 601, 30, 70, 40},
        {Game::PriceKind::SecondCounter, 602, 15, 100, 25},
        {Game::PriceKind::Currency, 603, 500, 0, 40}, // no balance check; 0, not below
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove_all(PersistentFolder());
        std::filesystem::create_directories(PersistentFolder());
        Player()->SetCurrency(100);
        Player()->SetCounterB(40);
        auto* item = static_cast<Game::ItemRecord*>(qorvax::ObjectNew(qorvax::ClassOf<Game::ItemRecord>()));
        item->id = c.id;
        item->category = c.kind;
        item->valueC = c.price;
        service->StartCoroutine_Auto(service->Buy(item));
        EXPECT_EQ(Player()->GetCurrency(), 100) << c.id;
        EXPECT_FALSE(Exists(Game::Literals::kFilePlayerData)) << c.id;
        EXPECT_FALSE(Exists(Game::Literals::kFileItemSlot)) << c.id;
        Frame(clock);
        EXPECT_EQ(Player()->GetCurrency(), c.currency) << c.id;
        EXPECT_EQ(Player()->GetCounterB(), c.counterB) << c.id;
        EXPECT_TRUE(GameDataHub::get_Instance()->get_DataC()->Contains(c.id)) << c.id;
        EXPECT_TRUE(Exists(Game::Literals::kFilePlayerData)) << c.id;
        EXPECT_TRUE(Exists(Game::Literals::kFileItemSlot)) << c.id;
        Frame(clock, 0.6);
        Frame(clock);
    }
    // What was bought is there for the next start.
    auto* owned = qorvax::New<Game::IdListSection>();
    qorvax::New<Game::ItemSlot>(owned)->Load();
    EXPECT_TRUE(owned->Contains(603));
}

TEST_F(ProgressServiceWorld, TheSaveCoroutinesWriteTheirPartsWhenStarted)
{
    game_tests::EngineClock clock;
    ProgressService* service = Service();
    const char* all[] = {Game::Literals::kFileSlotA, Game::Literals::kFilePlayerData, Game::Literals::kFileItemSlot,
                         Game::Literals::kFileSlotD};
    struct Case
    {
        qorvax::IEnumerator* (ProgressService::*start)();
        std::vector<const char*> written;
    };
    const Case cases[] = {
        {&ProgressService::SaveAll, {all[0], all[1], all[2], all[3]}},
        {&ProgressService::SavePlayer, {all[1]}},
        {&ProgressService::SaveItems, {all[2]}},
        {&ProgressService::SaveSlotA, {all[0]}},
        {&ProgressService::SaveSlotAAndPlayer, {all[0], all[1]}},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove_all(PersistentFolder());
        std::filesystem::create_directories(PersistentFolder());
        service->StartCoroutine_Auto((service->*c.start)());
        for (const char* file : all)
            EXPECT_EQ(Exists(file), std::find(c.written.begin(), c.written.end(), file) != c.written.end()) << file;
        Frame(clock, 0.6);
        Frame(clock);
    }
}
} // namespace
