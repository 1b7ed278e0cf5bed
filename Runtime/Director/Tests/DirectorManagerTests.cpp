// The director manager: bindings in its lists, clocks, phases and their queues.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Director/Tests/DirectorTestSupport.h"
#include "Runtime/Settings/TimeManager.h"

using director_tests::Calls;
using director_tests::DirectorWorld;
using director_tests::RecordingPlayable;
using director_tests::TestPlayer;

namespace
{
class DirectorBindings : public DirectorWorld
{
protected:
    static bool Lists(const dynamic_array<PlayerBinding*>& list, const PlayerBinding* binding)
    {
        return std::find(list.begin(), list.end(), binding) != list.end();
    }
    static size_t CallbackEntries(const DirectorManager& manager, int phase)
    {
        size_t count = 0;
        for (const DirectorPhaseCallback& callback : manager.GetPhaseCallbacks(phase))
            count += callback.entries.size();
        return count;
    }
};
} // namespace

TEST_F(DirectorBindings, PlayBindsRegistersAndPreparesOnce)
{
    TestPlayer player;
    RecordingPlayable* root = NewPlayable("root");
    RecordingPlayable* serial = NewPlayable("serial", false);
    EXPECT_EQ(player.GetTime(), 0.0);
    player.Stop(); // nothing bound: nothing happens

    player.Play(root, nullptr);
    PlayerBinding* binding = player.GetBinding();
    ASSERT_NE(binding, nullptr);
    EXPECT_TRUE(binding->IsRegistered());
    EXPECT_EQ(binding->GetEvaluationPhase(), 2);
    EXPECT_EQ(binding->GetTimeUpdateMode(), 1);
    EXPECT_EQ(root->GetOutput(0), PlayerMarker());
    EXPECT_EQ(binding->GetOutputPort(0), 0);
    EXPECT_EQ(root->prepared.load(), 1);
    EXPECT_TRUE(Lists(Manager().GetFrameTimeBindings(), binding));
    EXPECT_EQ(Manager().GetParallelEntries(2).size(), 1u);
    EXPECT_EQ(Manager().GetMainThreadEntries(2).size(), 0u);
    EXPECT_EQ(CallbackEntries(Manager(), 2), 1u);

    // A graph with a playable that must be prepared on the main thread sits in the main list.
    TestPlayer other;
    ASSERT_TRUE(Playable::Connect(serial, root, -1, -1));
    Playable* second = NewPlayable("second");
    ASSERT_TRUE(Playable::Connect(serial, second, -1, -1) == false); // serial's port is taken
    other.Play(second, nullptr);
    EXPECT_FALSE(other.GetBinding()->GetFrameInfo().parallel);
    EXPECT_EQ(Manager().GetMainThreadEntries(2).size(), 1u);

    // Stopping queues the removal: the lists change at the next phase run.
    player.Stop();
    EXPECT_EQ(player.GetBinding(), nullptr);
    EXPECT_TRUE(Lists(Manager().GetFrameTimeBindings(), binding));
    Manager().RunPhase(4);
    EXPECT_FALSE(Lists(Manager().GetFrameTimeBindings(), binding));
    EXPECT_EQ(Manager().GetParallelEntries(2).size(), 0u);
    EXPECT_EQ(CallbackEntries(Manager(), 2), 1u);
    EXPECT_EQ(player.GetTime(), 0.0);
}

TEST_F(DirectorBindings, BindingNullLogsAndStillRegistersAnEmptyBinding)
{
    TestPlayer player;
    player.Play(nullptr, nullptr);
    EXPECT_EQ(LoggedCount("The playable you are trying to bind is null."), 1);
    ASSERT_NE(player.GetBinding(), nullptr);
    EXPECT_EQ(player.GetBinding()->GetPlayerCount(), 0);
    EXPECT_TRUE(Lists(Manager().GetFrameTimeBindings(), player.GetBinding()));
    EXPECT_EQ(Manager().GetParallelEntries(2).size() + Manager().GetMainThreadEntries(2).size(), 0u);

    PlayerBinding* loose = PlayerBinding::Create();
    loose->Bind(NewPlayable("root"), nullptr, -1, nullptr);
    EXPECT_EQ(LoggedCount("The player you are trying to bind is null."), 1);
    loose->Destroy(); // never registered: freed through the queue all the same
    Manager().RunPhase(2);
}

TEST_F(DirectorBindings, ClocksAdvanceByTheDeltaOfTheirMode)
{
    Time().SetTimeScale(0.5f);
    AdvanceClock(0.1);
    AdvanceClock(0.1);
    struct Case
    {
        int mode;
        bool listed;
        double (*delta)(const TimeManager&);
    };
    const Case cases[] = {
        {0, true, [](const TimeManager& t) { return double(t.GetDeltaTime()); }},
        {1, true, [](const TimeManager& t) { return double(t.GetDeltaTime()); }},
        {2, true, [](const TimeManager& t) { return double(float(t.GetUnscaledDeltaTime())); }},
        {3, false, [](const TimeManager&) { return 0.0; }},
        {7, true, [](const TimeManager&) { return 0.0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        TestPlayer player(c.mode);
        player.Play(NewPlayable("root"), nullptr);
        player.SetTime(10.0);
        EXPECT_EQ(Lists(Manager().GetFrameTimeBindings(), player.GetBinding()), c.listed);
        EXPECT_TRUE(player.GetBinding()->IsRegistered());
        Manager().AdvanceFrameTime();
        Manager().AdvanceFixedTime(); // frame-phase bindings are not in the fixed-time list
        const PlayableFrameInfo& info = player.GetBinding()->GetFrameInfo();
        EXPECT_DOUBLE_EQ(info.time, 10.0 + c.delta(Time()));
        EXPECT_EQ(info.updateCounter, c.listed ? 1u : 0u);
        if (c.listed)
        {
            EXPECT_DOUBLE_EQ(info.previousTime, 10.0);
            EXPECT_EQ(info.timeScale, 0.5f);
        }
        EXPECT_DOUBLE_EQ(player.GetTime(), info.time);
    }
    EXPECT_GT(Time().GetDeltaTime(), 0.0f);
    EXPECT_NE(double(Time().GetDeltaTime()), Time().GetUnscaledDeltaTime());
}

TEST_F(DirectorBindings, PhaseZeroBindingsFollowTheFixedClock)
{
    class FixedPlayer : public TestPlayer
    {
    public:
        void UpdateEvaluationPhase() override
        {
            if (GetBinding() != nullptr)
                GetBinding()->SetEvaluationPhase(0);
        }
    };
    FixedPlayer player;
    player.Play(NewPlayable("root"), nullptr);
    PlayerBinding* binding = player.GetBinding();
    EXPECT_EQ(binding->GetEvaluationPhase(), 0);
    binding->SetEvaluationPhase(3); // registered: ignored
    EXPECT_EQ(binding->GetEvaluationPhase(), 0);
    EXPECT_TRUE(Lists(Manager().GetFixedTimeBindings(), binding));
    EXPECT_FALSE(Lists(Manager().GetFrameTimeBindings(), binding));
    EXPECT_EQ(Manager().GetParallelEntries(0).size(), 1u);
    Manager().AdvanceFrameTime();
    EXPECT_EQ(binding->GetFrameInfo().updateCounter, 0u);
    Manager().AdvanceFixedTime();
    EXPECT_EQ(binding->GetFrameInfo().updateCounter, 1u);
    EXPECT_DOUBLE_EQ(binding->GetFrameInfo().time, double(Time().GetFixedDeltaTime()));
}

TEST_F(DirectorBindings, PhasesPrepareTheirEntriesThenProcessPositiveWeights)
{
    TestPlayer player;
    RecordingPlayable* root = NewPlayable("root", false);
    RecordingPlayable* heard = NewPlayable("heard", false);
    RecordingPlayable* muted = NewPlayable("muted", false);
    ASSERT_TRUE(Playable::Connect(heard, root, -1, -1));
    ASSERT_TRUE(Playable::Connect(muted, root, -1, -1));
    root->SetInputWeight(1, 0.0f);
    player.Play(root, nullptr);
    Calls().clear();
    for (int phase = 0; phase < DirectorManager::kPhaseCount; ++phase)
        Manager().RunPhase(phase);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"PrepareFrame root", "PrepareFrame heard", "ProcessFrame root",
                                                 "ProcessFrame heard"}));
    EXPECT_FALSE(Manager().IsProcessing());
    EXPECT_EQ(player.topologyChanges.load(), 0);
}

TEST_F(DirectorBindings, OnlyAReconnectionRaisesTheTopologyChangeAtTheNextPhaseRun)
{
    TestPlayer player;
    RecordingPlayable* root = NewPlayable("root");
    ASSERT_TRUE(Playable::Connect(NewPlayable("a"), root, -1, -1));
    player.Play(root, nullptr);
    Manager().RunPhase(2);
    root->SetInputWeight(0, 0.25f);
    Manager().RunPhase(2);
    EXPECT_EQ(player.topologyChanges.load(), 0);
    EXPECT_EQ(player.GetBinding()->GetFrameInfo().flags, 0u);

    ASSERT_TRUE(Playable::Connect(NewPlayable("b"), root, -1, 0));
    EXPECT_EQ(player.topologyChanges.load(), 0);
    Manager().RunPhase(2);
    EXPECT_EQ(player.topologyChanges.load(), 1);
    EXPECT_EQ(player.GetBinding()->GetFrameInfo().flags, uint32_t(PlayableFrameInfo::kGraphHashChanged));
    Manager().RunPhase(2); // the new hash is kept
    EXPECT_EQ(player.topologyChanges.load(), 1);
    Manager().AdvanceFrameTime();
    EXPECT_EQ(player.GetBinding()->GetFrameInfo().flags, 0u);
}

TEST_F(DirectorBindings, RegistrationsDuringAPhaseActAtTheNext)
{
    // A phase callback that plays a second player while the phase runs.
    static TestPlayer* s_Late = nullptr;
    static Playable* s_LateRoot = nullptr;
    class StartingPlayer : public TestPlayer
    {
    public:
        void CollectPhaseCallbacks(dynamic_array<DirectorPhaseCallbackRequest>& requests) override
        {
            requests.push_back({[](dynamic_array<DirectorPhaseEntry>&)
                                {
                                    if (s_Late->GetBinding() == nullptr)
                                        s_Late->Play(s_LateRoot, nullptr);
                                },
                                3});
        }
    };
    StartingPlayer starter;
    TestPlayer late;
    s_Late = &late;
    s_LateRoot = NewPlayable("late", false);
    starter.Play(NewPlayable("starter"), nullptr);
    Manager().RunPhase(3);
    ASSERT_NE(late.GetBinding(), nullptr);
    EXPECT_TRUE(late.GetBinding()->IsRegistered());
    EXPECT_FALSE(Lists(Manager().GetFrameTimeBindings(), late.GetBinding()));
    Calls().clear();
    Manager().RunPhase(2);
    EXPECT_TRUE(Lists(Manager().GetFrameTimeBindings(), late.GetBinding()));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"PrepareFrame late", "ProcessFrame late"}));
    s_Late = nullptr;
    s_LateRoot = nullptr;
}

TEST_F(DirectorBindings, DestroyedPlayersAndRootsLeaveTheLists)
{
    RecordingPlayable* root = NewPlayable("root", false);
    {
        TestPlayer player;
        player.Play(root, nullptr);
        PlayerBinding* binding = player.GetBinding();
        Manager().OnPlayerDestroyed(&player);
        EXPECT_FALSE(Lists(Manager().GetFrameTimeBindings(), binding));
        EXPECT_EQ(Manager().GetMainThreadEntries(2).size(), 0u);
    }
    Manager().RunPhase(2);

    // A released root is forgotten by the entries that named it.
    TestPlayer player;
    RecordingPlayable* other = NewPlayable("other", false);
    player.Play(other, nullptr);
    ReleasePlayable(other);
    Calls().clear();
    Manager().RunPhase(2);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Manager().GetMainThreadEntries(2).size(), 1u);
    EXPECT_EQ(player.GetBinding()->GetRootPlayable(0), nullptr);
}

TEST_F(DirectorBindings, UniqueIdentifiersStartAtOneWithTheManager)
{
    EXPECT_EQ(DirectorManager::GenerateUniqueId(), 1);
    EXPECT_EQ(DirectorManager::GenerateUniqueId(), 2);
    EXPECT_EQ(DirectorManager::GenerateUniqueId(), 3);
}

TEST_F(DirectorBindings, TheFrameTimeAdvanceRefillsThePool)
{
    PlayableConnectionPool& pool = GetPlayableConnectionPool();
    Manager().AdvanceFrameTime();
    ASSERT_FALSE(pool.RanOut());
    std::vector<PlayableConnections*> taken;
    while (!pool.RanOut())
        taken.push_back(pool.Take(3));
    Manager().AdvanceFrameTime();
    EXPECT_FALSE(pool.RanOut());
    for (PlayableConnections* block : taken)
        pool.Return(block);
}

TEST_F(DirectorBindings, ShutdownLetsEveryBoundPlayerReleaseItsPlayables)
{
    class ReleasingPlayer : public TestPlayer
    {
    public:
        void ReleasePlayables() override { ++released; }
        int released = 0;
    };
    ReleasingPlayer player;
    ReleasingPlayer idle;
    player.Play(NewPlayable("root"), nullptr);
    Manager().OnShutdown();
    EXPECT_EQ(player.released, 1);
    EXPECT_EQ(idle.released, 0);
}

// Small phases prepare on the calling thread, large ones on the workers (chosen by the size the
// walks found the run before): either way every playable is prepared once per run and a
// reconnection is seen at the next run, also on the run that switches from one to the other.
TEST_F(DirectorBindings, PhasesOfEverySizePrepareEachPlayableOnceAndSeeReconnections)
{
    for (const int inputs : {2, 200})
    {
        SCOPED_TRACE(inputs);
        std::vector<std::unique_ptr<TestPlayer>> players;
        std::vector<RecordingPlayable*> playables;
        for (int p = 0; p < 32; ++p)
        {
            RecordingPlayable* root = NewPlayable("root");
            playables.push_back(root);
            for (int i = 0; i < inputs; ++i)
            {
                playables.push_back(NewPlayable("input"));
                ASSERT_TRUE(Playable::Connect(playables.back(), root, -1, -1));
            }
            players.push_back(std::make_unique<TestPlayer>());
            players.back()->Play(root, nullptr);
        }
        for (int run = 1; run <= 3; ++run)
        {
            Manager().RunPhase(2);
            for (const RecordingPlayable* playable : playables)
                ASSERT_EQ(playable->prepared.load(), run + 1); // Play prepares once too
        }
        ASSERT_TRUE(Playable::Connect(NewPlayable("late"), playables[0], -1, 0));
        Manager().RunPhase(2);
        EXPECT_EQ(players[0]->topologyChanges.load(), 1);
        EXPECT_EQ(players[1]->topologyChanges.load(), 0);
    }
}
