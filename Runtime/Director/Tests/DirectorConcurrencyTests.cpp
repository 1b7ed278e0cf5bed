// The phase's parallel list prepared by the job system's workers beside the main-thread list.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Director/Tests/DirectorTestSupport.h"
#include "Runtime/Threads/JobSystem.h"

using director_tests::DirectorWorld;
using director_tests::RecordingPlayable;
using director_tests::TestPlayer;

namespace
{
class DirectorConcurrency : public DirectorWorld
{
protected:
    void SetUp() override
    {
        DirectorWorld::SetUp();
        m_OwnJobSystem = !JobSystemExists();
        if (m_OwnJobSystem)
            CreateJobSystem();
    }
    void TearDown() override
    {
        if (m_OwnJobSystem)
            DestroyJobSystem();
        DirectorWorld::TearDown();
    }
    bool m_OwnJobSystem = false;
};
} // namespace

TEST_F(DirectorConcurrency, PrepareFrameOfAHundredBindingsOnWorkers)
{
    constexpr int kBindings = 100;
    // Enough playables in all that the phase is worth the workers (smaller ones stay on the
    // calling thread); the first run finds the size.
    constexpr int kLeavesPerRoot = 48;
    std::vector<std::unique_ptr<TestPlayer>> players;
    std::vector<RecordingPlayable*> leaves;
    for (int i = 0; i < kBindings; ++i)
    {
        RecordingPlayable* root = NewPlayable("root");
        RecordingPlayable* leaf = NewPlayable("leaf");
        ASSERT_TRUE(Playable::Connect(leaf, root, -1, -1));
        for (int k = 1; k < kLeavesPerRoot; ++k)
            ASSERT_TRUE(Playable::Connect(NewPlayable("more"), root, -1, -1));
        leaves.push_back(leaf);
        players.push_back(std::make_unique<TestPlayer>());
        players.back()->Play(root, nullptr);
    }
    // A few graphs that must stay on the main thread run beside the job.
    RecordingPlayable* serialRoot = NewPlayable("serial", false);
    TestPlayer serialPlayer;
    serialPlayer.Play(serialRoot, nullptr);
    ASSERT_EQ(Manager().GetParallelEntries(2).size(), size_t(kBindings));
    ASSERT_EQ(Manager().GetMainThreadEntries(2).size(), 1u);

    for (int frame = 1; frame <= 5; ++frame)
    {
        AdvanceClock(0.02);
        Manager().AdvanceFrameTime();
        // Every fifth graph changes between frames.
        for (int i = 0; i < kBindings; i += 5)
            ASSERT_TRUE(Playable::Connect(NewPlayable("new"), leaves[i], -1, -1));
        Manager().RunPhase(2);
        for (RecordingPlayable* leaf : leaves)
            ASSERT_EQ(leaf->prepared.load(), 1 + frame); // once at binding, once per frame
        for (int i = 0; i < kBindings; ++i)
        {
            ASSERT_EQ(players[i]->topologyChanges.load(), frame * (i % 5 == 0 ? 1 : 0));
            ASSERT_EQ(players[i]->GetBinding()->GetFrameInfo().updateCounter, uint32_t(frame));
        }
        ASSERT_EQ(serialRoot->prepared.load(), 1 + frame);
    }
}
