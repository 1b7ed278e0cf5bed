// The player class itself: its record and what it does without and around a binding.
#include <gtest/gtest.h>

#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Director/Tests/DirectorTestSupport.h"
#include "Runtime/Objects/ClassRegistry.h"

using director_tests::DirectorWorld;
using director_tests::TestPlayer;

namespace
{
class DirectorPlayerClass : public DirectorWorld
{
};
} // namespace

TEST_F(DirectorPlayerClass, IsAnAbstractBehaviourNeverProducedByItself)
{
    const ClassRecord* record = Object::FindClassRecord(DirectorPlayer::kClassID);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isAbstract);
    EXPECT_STREQ(record->className, "DirectorPlayer");
    EXPECT_EQ(Object::GetBaseClassID(DirectorPlayer::kClassID), 8);
    EXPECT_EQ(Object::Produce(DirectorPlayer::kClassID, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
}

TEST_F(DirectorPlayerClass, ANewPlayerIsEnabledUnregisteredAndPlaysNothing)
{
    TestPlayer player;
    EXPECT_TRUE(player.GetEnabled());
    EXPECT_FALSE(player.IsActiveAndEnabled());
    EXPECT_EQ(player.GetBinding(), nullptr);
    EXPECT_EQ(player.GetTime(), 0.0);
    player.SetTime(4.0); // without a binding nothing is stored
    EXPECT_EQ(player.GetTime(), 0.0);
    dynamic_array<DirectorPhaseCallbackRequest> requests(kMemTempAlloc);
    player.CollectPhaseCallbacks(requests);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].phase, 2);
}

TEST_F(DirectorPlayerClass, PlayingAgainReplacesTheBindingAndCleanupDestroysIt)
{
    TestPlayer player;
    Playable* first = NewPlayable("first");
    player.Play(first, nullptr);
    PlayerBinding* binding = player.GetBinding();
    player.SetTime(2.5);
    EXPECT_EQ(player.GetTime(), 2.5);
    // The root's port stays bound to a player: binding it again is allowed.
    player.Play(first, nullptr);
    EXPECT_NE(player.GetBinding(), binding);
    EXPECT_EQ(player.GetTime(), 0.0);
    EXPECT_TRUE(binding->IsDestroyed());
    EXPECT_TRUE(Logged().empty());
    DrainReleases();
    EXPECT_EQ(Manager().GetFrameTimeBindings().size(), 1u);

    player.CleanupBeforeDestroy();
    EXPECT_EQ(player.GetBinding(), nullptr);
    EXPECT_TRUE(Manager().GetFrameTimeBindings().empty()); // taken out at once
    DrainReleases();
}
