// The gameplay value types and the amount notice queue: totals, clamps, a gauge moving with frame
// time on an engine clock the test moves, and notices handed to a screen on a live game object one
// interval apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/Data/AmountNoticeQueue.h"
#include "Managed/Game/Data/CompositeStat.h"
#include "Managed/Game/Data/FloatGauge.h"
#include "Managed/Game/Data/IntGauge.h"
#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Runtime/Objects/DestroyObject.h"

namespace
{
using game_tests::EngineClock;

// The screen the queue shows its notices on: it records them as "kind amount flag".
class RecordingNoticeScreen : public Game::NoticeScreen
{
public:
    qorvax::List<qorvax::String*>* shown;

    void ShowNotice(int32_t kind, qorvax::String* amount, bool flag) override
    {
        if (shown == nullptr)
            shown = qorvax::New<qorvax::List<qorvax::String*>>();
        shown->Add(qorvax::StringNew(std::to_string(kind) + " " + qorvax::StringToUTF8(amount) + " " +
                                     (flag ? "set" : "clear")));
    }

    QORVAX_CLASS(RecordingNoticeScreen, Game::NoticeScreen, "GameTests.dll", "GameTests", "RecordingNoticeScreen")
    {
        c.Field("shown", &RecordingNoticeScreen::shown);
        c.VirtualMethod("ShowNotice", &RecordingNoticeScreen::ShowNotice);
    }
};

// The scene's notice interval.
class FixedNoticeInterval : public Game::NoticeIntervalHolder
{
public:
    float interval;

    void Awake() { SceneSingleton::Awake(); }
    float get_NoticeInterval() override { return interval; }

    QORVAX_CLASS(FixedNoticeInterval, Game::NoticeIntervalHolder, "GameTests.dll", "GameTests", "FixedNoticeInterval")
    {
        c.Field("interval", &FixedNoticeInterval::interval);
        c.Method("Awake", &FixedNoticeInterval::Awake);
        c.VirtualMethod("get_NoticeInterval", &FixedNoticeInterval::get_NoticeInterval);
    }
};

const game_tests::DeclareForTests<RecordingNoticeScreen, FixedNoticeInterval> kDeclaredValueTypeTests;

TEST(GameValueTypes, CompositeStatTotalsItsParts)
{
    game_tests::EnsureGameRuntime();
    struct Case
    {
        int32_t first, second, subtracted, third;
    };
    const Case cases[] = {{10, 5, 3, 2}, {0, 0, 0, 0}, {-4, 1, -2, 0}, {INT32_MAX, 1, 0, 0}};
    for (const Case& c : cases)
    {
        auto* stat = qorvax::New<Game::CompositeStat>();
        EXPECT_EQ(stat->get_Total(), 0);
        stat->set_First(c.first);
        stat->set_Second(c.second);
        stat->set_Subtracted(c.subtracted);
        stat->set_Third(c.third);
        const int64_t wide = int64_t(c.first) + c.second + c.third - c.subtracted;
        EXPECT_EQ(stat->get_Total(), int32_t(uint32_t(uint64_t(wide)))) << c.first << " " << c.second;
    }
    auto* stat = qorvax::New<Game::CompositeStat>();
    stat->set_First(10);
    stat->set_Second(5);
    stat->set_Subtracted(3);
    stat->set_Third(2);
    EXPECT_EQ(stat->get_Total(), 14);
}

TEST(GameValueTypes, GaugesClampToTheirBounds)
{
    game_tests::EnsureGameRuntime();
    auto* gauge = qorvax::New<Game::IntGauge>();
    EXPECT_EQ(gauge->get_Value(), 1);
    EXPECT_EQ(gauge->get_Maximum(), 1);
    EXPECT_EQ(gauge->get_Minimum(), 0);
    EXPECT_TRUE(gauge->IsFull());
    gauge->set_Maximum(5);
    EXPECT_EQ(gauge->get_Value(), 1) << "a bound does not clamp again";
    EXPECT_FALSE(gauge->IsFull());
    struct Case
    {
        int32_t set, value;
    };
    for (const Case& c : {Case{7, 5}, Case{5, 5}, Case{3, 3}, Case{-2, 0}})
    {
        gauge->SetValue(c.set);
        EXPECT_EQ(gauge->get_Value(), c.value) << c.set;
    }

    auto* floats = qorvax::New<Game::FloatGauge>();
    EXPECT_EQ(floats->get_Value(), 1.0f);
    EXPECT_EQ(floats->get_Maximum(), 1.0f);
    EXPECT_EQ(floats->get_Minimum(), 0.0f);
    floats->set_Minimum(0.25f);
    for (const auto& [set, value] : {std::pair{2.0f, 1.0f}, {0.5f, 0.5f}, {-1.0f, 0.25f}})
    {
        floats->SetValue(set);
        EXPECT_EQ(floats->get_Value(), value) << set;
    }
}

class GameNotices : public game_tests::GameWorld
{
protected:
    void TearDown() override
    {
        auto* field = qorvax::ClassOf<Game::SceneSingleton<Game::NoticeIntervalHolder>>()->GetField("instance");
        *static_cast<Game::NoticeIntervalHolder**>(field->GetStaticAddress()) = nullptr;
        GameWorld::TearDown();
    }
    std::vector<std::string> Shown(RecordingNoticeScreen* screen)
    {
        std::vector<std::string> shown;
        if (screen->shown != nullptr)
            for (qorvax::String* line : *screen->shown)
                shown.push_back(qorvax::StringToUTF8(line));
        return shown;
    }
};

TEST_F(GameNotices, AFloatGaugeFallsWithFrameTimeAndStays)
{
    auto* gauge = qorvax::New<Game::FloatGauge>();
    gauge->set_Rate(-0.5f);
    EngineClock clock;
    std::vector<float> seen;
    for (int frame = 0; frame < 12; ++frame)
    {
        clock.Frame(0.25);
        gauge->Tick();
        seen.push_back(gauge->get_Value());
    }
    // 0.125 a frame: 1 − 0.125 n, held at the minimum from the eighth frame (two seconds) on.
    for (int frame = 0; frame < 12; ++frame)
        EXPECT_FLOAT_EQ(seen[size_t(frame)], frame < 8 ? 1.0f - 0.125f * float(frame + 1) : 0.0f) << frame;
}

TEST_F(GameNotices, AddsOfOneFlagJoinAndTwoFlagsShowOneIntervalApart)
{
    auto* screen = AddScript<RecordingNoticeScreen>(NewGameObject("Notices"));
    auto* holder = AddScript<FixedNoticeInterval>(NewGameObject("Interval"));
    holder->interval = 0.5f;
    EngineClock clock;

    auto* joined = qorvax::New<Game::AmountNoticeQueue>(screen);
    joined->Add(4, true, 10);
    joined->Add(9, true, 5);
    joined->Tick();
    EXPECT_EQ(Shown(screen), (std::vector<std::string>{"4 15 set"})) << "shown on the first tick, its kind kept";
    screen->shown = nullptr;
    for (int frame = 0; frame < 4; ++frame)
    {
        clock.Frame(0.25);
        joined->Tick();
    }
    EXPECT_TRUE(Shown(screen).empty());

    auto* queue = qorvax::New<Game::AmountNoticeQueue>(screen);
    queue->Add(1, true, 5);
    queue->Add(2, false, 3);
    queue->Add(2, false, 4);
    std::vector<std::vector<std::string>> perFrame;
    for (int frame = 0; frame < 4; ++frame)
    {
        clock.Frame(0.25);
        queue->Tick();
        perFrame.push_back(Shown(screen));
    }
    const std::vector<std::string> first = {"1 5 set"};
    const std::vector<std::string> both = {"1 5 set", "2 7 clear"};
    EXPECT_EQ(perFrame, (std::vector<std::vector<std::string>>{first, first, both, both}));
    // Once shown, a flag opens a new notice.
    queue->Add(3, true, 1);
    for (int frame = 0; frame < 2; ++frame)
    {
        clock.Frame(0.25);
        queue->Tick();
    }
    EXPECT_EQ(Shown(screen).back(), "3 1 set");
}

TEST_F(GameNotices, NothingShowsWithoutTheScreenOrTheInterval)
{
    auto* screen = AddScript<RecordingNoticeScreen>(NewGameObject("Notices"));
    auto* queue = qorvax::New<Game::AmountNoticeQueue>(screen);
    queue->Add(1, false, 2);
    queue->Tick();
    EXPECT_TRUE(Shown(screen).empty()) << "no interval holder has woken";

    AddScript<FixedNoticeInterval>(NewGameObject("Interval"))->interval = 0.0f;
    auto* orphan = qorvax::New<Game::AmountNoticeQueue>(nullptr);
    orphan->Add(1, false, 2);
    orphan->Tick();
    queue->Tick();
    EXPECT_EQ(Shown(screen), (std::vector<std::string>{"1 2 clear"}));

    // A destroyed screen shows nothing more.
    Tovra::GameObject& host = NewGameObject("Gone");
    auto* gone = AddScript<RecordingNoticeScreen>(host);
    auto* late = qorvax::New<Game::AmountNoticeQueue>(gone);
    late->Add(1, true, 1);
    DestroyObjectWithChecks(&host, true);
    late->Tick();
    EXPECT_EQ(late->pending->get_Count(), 1);
    EXPECT_EQ(gone->shown, nullptr);
}
} // namespace
