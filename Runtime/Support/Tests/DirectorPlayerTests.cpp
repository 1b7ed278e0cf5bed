#include <gtest/gtest.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Support/DirectorPlayer.h"

namespace
{
// Stands in for the animator: a concrete player.
class TestAnimator : public DirectorPlayer
{
public:
    explicit TestAnimator(MemoryLabel label) : DirectorPlayer(label) {}
    int GetClassID() const override { return 95; }
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

int gGraphsDestroyed = 0;

class CountingGraph : public DirectorPlayableGraph
{
public:
    ~CountingGraph() override { ++gGraphsDestroyed; }
};

DirectorPlayableGraph* NewGraph()
{
    return NewObjectWithLabel<CountingGraph>(kMemDirector);
}

class DirectorPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (Object::FindClassRecord(DirectorPlayer::kClassID) == nullptr)
        {
            DirectorPlayer::RegisterInClassRegistry();
            RegisterGeneratedClassList();
            RegisterAllClasses();
        }
    }
    void SetUp() override { gGraphsDestroyed = 0; }
};
} // namespace

TEST_F(DirectorPlayerTest, ANewPlayerIsEnabledUnregisteredAndPlaysNothing)
{
    TestAnimator animator(kMemBaseObject);
    EXPECT_TRUE(animator.GetEnabled());
    EXPECT_FALSE(animator.IsActiveAndEnabled());
    EXPECT_EQ(animator.GetPlayableGraph(), nullptr);
}

TEST_F(DirectorPlayerTest, IsAnAbstractBehaviourNeverProducedByItself)
{
    const ClassRecord* record = Object::FindClassRecord(DirectorPlayer::kClassID);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isAbstract);
    EXPECT_STREQ(record->className, "DirectorPlayer");
    EXPECT_EQ(Object::GetBaseClassID(DirectorPlayer::kClassID), 8);
    EXPECT_EQ(Object::Produce(DirectorPlayer::kClassID, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
}

TEST_F(DirectorPlayerTest, GraphsAreReleasedBeforeTheNextAndAtCleanup)
{
    TestAnimator animator(kMemBaseObject);
    DirectorPlayableGraph* first = NewGraph();
    animator.AdoptPlayableGraph(first);
    EXPECT_EQ(animator.GetPlayableGraph(), first);
    animator.AdoptPlayableGraph(first); // the same graph again is not released
    EXPECT_EQ(gGraphsDestroyed, 0);

    DirectorPlayableGraph* second = NewGraph();
    animator.AdoptPlayableGraph(second);
    EXPECT_EQ(gGraphsDestroyed, 1);
    EXPECT_EQ(animator.GetPlayableGraph(), second);

    animator.ReleasePlayableGraph();
    EXPECT_EQ(gGraphsDestroyed, 2);
    EXPECT_EQ(animator.GetPlayableGraph(), nullptr);
    animator.ReleasePlayableGraph(); // nothing held: nothing happens
    EXPECT_EQ(gGraphsDestroyed, 2);

    animator.AdoptPlayableGraph(NewGraph());
    animator.CleanupBeforeDestroy();
    EXPECT_EQ(gGraphsDestroyed, 3);
    EXPECT_EQ(animator.GetPlayableGraph(), nullptr);
}
