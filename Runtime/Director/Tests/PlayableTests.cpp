// The playable graph's links: growth of connection blocks, connecting, disconnecting, weights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Director/PlayableConnectionPool.h"
#include "Runtime/Director/Tests/DirectorTestSupport.h"

using director_tests::DirectorWorld;

namespace
{
class PlayableLinks : public DirectorWorld
{
};
} // namespace

TEST_F(PlayableLinks, ANewPlayableHasOneFreeOutputNoInputsAndPlays)
{
    Playable* p = NewPlayable("p");
    EXPECT_EQ(p->GetInputCount(), 0);
    EXPECT_EQ(p->GetOutputCount(), 1);
    EXPECT_EQ(p->GetOutput(0), nullptr);
    EXPECT_EQ(p->GetPlayState(), kPlayStatePlaying);
    EXPECT_EQ(p->GetInputWeight(0), -1.0f);
    EXPECT_EQ(p->GetConnectionsSizeClass(), 0);
    EXPECT_TRUE(p->CanPrepareInParallel());
    EXPECT_EQ(p->GetTime(), 0.0);
}

TEST_F(PlayableLinks, AppendsMoveTheBlockUpTheSizeClassesKeepingWeightsAndOutputs)
{
    Playable* parent = NewPlayable("parent");
    Playable* grandparent = NewPlayable("grandparent");
    ASSERT_TRUE(Playable::Connect(parent, grandparent, -1, -1));
    // Append n (1-based) is made when n - 1 inputs exist; it grows the block when n reaches the
    // capacity of the block it finds.
    struct Step
    {
        int append;
        int sizeClass;
    };
    const Step steps[] = {{3, 0}, {4, 1}, {7, 1}, {8, 2}, {15, 2}, {16, 3}, {31, 3}, {32, 4}, {64, 4}};
    int appended = 0;
    for (const Step& step : steps)
    {
        while (appended < step.append)
        {
            ASSERT_TRUE(parent->SetInputConnection(nullptr, -1));
            parent->SetInputWeight(appended, 0.5f + float(appended));
            ++appended;
        }
        SCOPED_TRACE(step.append);
        EXPECT_EQ(parent->GetInputCount(), step.append);
        EXPECT_EQ(parent->GetConnectionsSizeClass(), step.sizeClass);
        for (int i = 0; i < appended; ++i)
            ASSERT_EQ(parent->GetInputWeight(i), 0.5f + float(i));
        EXPECT_EQ(parent->GetOutputCount(), 1);
        EXPECT_EQ(parent->GetOutput(0), grandparent);
    }
}

TEST_F(PlayableLinks, TheLastClassDoublesItsArraysInPlace)
{
    Playable* parent = NewPlayable("parent");
    for (int i = 0; i < 63; ++i)
        ASSERT_TRUE(parent->SetInputConnection(nullptr, -1));
    ASSERT_EQ(parent->GetConnectionsSizeClass(), 4);
    const int inUse = GetPlayableConnectionPool().InUseCount(4);
    ASSERT_TRUE(parent->SetInputConnection(nullptr, -1));
    EXPECT_EQ(parent->GetConnectionsSizeClass(), 4);
    EXPECT_EQ(GetPlayableConnectionPool().InUseCount(4), inUse); // the same block
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(parent->SetInputConnection(nullptr, -1));
    EXPECT_EQ(parent->GetInputCount(), 164);
}

TEST_F(PlayableLinks, ConnectionsRefusedAsTheirMessagesSay)
{
    const std::string taken =
        "Cannot connect output 0, it is already connected, the tree topology will be invalid. Disconnect it first";
    const std::string missing = "attempting to explicitely set an output connection to a non-existing port";
    struct Case
    {
        const char* name;
        int childOutputPort;
        int parentInputPort;
        bool childAlreadyConnected;
        bool result;
        int parentInputs; // after the call
        const std::string* message;
    };
    const Case cases[] = {
        {"append to a free output", -1, -1, false, true, 1, nullptr},
        {"output 0 named", 0, -1, false, true, 1, nullptr},
        {"output 0 taken", -1, -1, true, false, 1, &taken},
        {"output 1 of one port", 1, -1, false, false, 1, &missing},
        {"output below -1", -2, -1, false, false, 1, &missing},
        {"input past the end", -1, 3, false, false, 0, nullptr},
        {"input below -1", -1, -2, false, false, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Playable* child = NewPlayable("child");
        Playable* parent = NewPlayable("parent");
        Playable* other = NewPlayable("other");
        if (c.childAlreadyConnected)
        {
            ASSERT_TRUE(Playable::Connect(child, other, -1, -1));
        }
        const size_t logged = Logged().size();
        EXPECT_EQ(Playable::Connect(child, parent, c.childOutputPort, c.parentInputPort), c.result);
        EXPECT_EQ(parent->GetInputCount(), c.parentInputs);
        if (c.parentInputs == 1)
        {
            EXPECT_EQ(parent->GetInput(0), child); // set even when the child's output refused
        }
        EXPECT_EQ(child->GetOutput(0), c.childAlreadyConnected ? other : (c.result ? parent : nullptr));
        ASSERT_EQ(Logged().size(), logged + (c.message != nullptr ? 1 : 0));
        if (c.message != nullptr)
        {
            EXPECT_EQ(Logged().back(), *c.message);
        }
    }
}

TEST_F(PlayableLinks, ConnectingOverAnInputReplacesItsPlayableAndKeepsItsWeight)
{
    Playable* parent = NewPlayable("parent");
    Playable* a = NewPlayable("a");
    Playable* b = NewPlayable("b");
    ASSERT_TRUE(Playable::Connect(a, parent, -1, -1));
    parent->SetInputWeight(0, 0.25f);
    ASSERT_TRUE(Playable::Connect(b, parent, -1, 0));
    EXPECT_EQ(parent->GetInputCount(), 1);
    EXPECT_EQ(parent->GetInput(0), b);
    EXPECT_EQ(parent->GetInputWeight(0), 0.25f);
    // The player marker holds its input: nothing replaces it.
    ASSERT_TRUE(parent->SetInputConnection(PlayerMarker(), -1));
    EXPECT_FALSE(parent->SetInputConnection(a, 1));
    EXPECT_EQ(parent->GetInput(1), PlayerMarker());
}

TEST_F(PlayableLinks, DisconnectEmptiesTheEntryAndThePortThatFedIt)
{
    Playable* parent = NewPlayable("parent");
    Playable* a = NewPlayable("a");
    Playable* b = NewPlayable("b");
    ASSERT_TRUE(Playable::Connect(a, parent, -1, -1));
    ASSERT_TRUE(Playable::Connect(b, parent, -1, -1));
    parent->SetInputWeight(0, 0.75f);

    Playable::Disconnect(parent, 5);
    ASSERT_FALSE(Logged().empty());
    EXPECT_EQ(Logged().back(), "Attempt to disconnect invalid input (5)");
    Playable::Disconnect(parent, -1);
    EXPECT_EQ(Logged().back(), "Attempt to disconnect invalid input (-1)");

    Playable::Disconnect(parent, 0);
    EXPECT_EQ(parent->GetInputCount(), 2);
    EXPECT_EQ(parent->GetInput(0), nullptr);
    EXPECT_EQ(parent->GetInputWeight(0), 0.75f);
    EXPECT_EQ(a->GetOutput(0), nullptr);
    EXPECT_EQ(b->GetOutput(0), parent);
    Playable::Disconnect(nullptr, 0); // nothing to do
    Playable::Disconnect(parent, 0);  // an empty entry: nothing else changes
    EXPECT_EQ(parent->GetInputCount(), 2);
}

TEST_F(PlayableLinks, DisconnectLeavesAPortThatFeedsAnotherParent)
{
    Playable* child = NewPlayable("child");
    Playable* first = NewPlayable("first");
    Playable* second = NewPlayable("second");
    ASSERT_TRUE(Playable::Connect(child, first, -1, -1));
    // The second parent's input is set although the child's port refuses.
    EXPECT_FALSE(Playable::Connect(child, second, -1, -1));
    Playable::Disconnect(second, 0);
    EXPECT_EQ(second->GetInput(0), nullptr);
    EXPECT_EQ(child->GetOutput(0), first);
}

TEST_F(PlayableLinks, ClearInputsDisconnectsEveryInputAndKeepsTheOutputs)
{
    Playable* parent = NewPlayable("parent");
    Playable* grandparent = NewPlayable("grandparent");
    ASSERT_TRUE(Playable::Connect(parent, grandparent, -1, -1));
    Playable* children[6];
    for (Playable*& child : children)
    {
        child = NewPlayable("child");
        ASSERT_TRUE(Playable::Connect(child, parent, -1, -1));
    }
    ASSERT_EQ(parent->GetConnectionsSizeClass(), 1);
    parent->ClearInputs();
    EXPECT_EQ(parent->GetInputCount(), 0);
    EXPECT_EQ(parent->GetConnectionsSizeClass(), 0);
    EXPECT_EQ(parent->GetOutputCount(), 1);
    EXPECT_EQ(parent->GetOutput(0), grandparent);
    for (Playable* child : children)
        EXPECT_EQ(child->GetOutput(0), nullptr);
    // The free port takes a new parent again.
    EXPECT_TRUE(Playable::Connect(children[0], parent, -1, -1));
}

TEST_F(PlayableLinks, WeightsOutsideTheInputsOrBelowZeroAreIgnored)
{
    Playable* parent = NewPlayable("parent");
    ASSERT_TRUE(Playable::Connect(NewPlayable("a"), parent, -1, -1));
    struct Case
    {
        int index;
        float weight;
        float stored;
    };
    const Case cases[] = {{0, 0.5f, 0.5f}, {0, -0.5f, 0.5f}, {0, 0.0f, 0.0f}, {1, 0.3f, 0.0f}, {-1, 0.3f, 0.0f},
                          {0, 2.0f, 2.0f}};
    for (const Case& c : cases)
    {
        parent->SetInputWeight(c.index, c.weight);
        EXPECT_EQ(parent->GetInputWeight(0), c.stored) << c.index << " " << c.weight;
    }
    EXPECT_EQ(parent->GetInputWeight(1), -1.0f);
    EXPECT_EQ(parent->GetInputWeight(-1), -1.0f);
}

TEST_F(PlayableLinks, TimeAndStateTravelToEveryInputAndStopAtCycles)
{
    Playable* root = NewPlayable("root");
    Playable* a = NewPlayable("a");
    Playable* b = NewPlayable("b");
    ASSERT_TRUE(Playable::Connect(a, root, -1, -1));
    ASSERT_TRUE(Playable::Connect(b, a, -1, -1));
    // b feeds a and a feeds b: a cycle a script could build.
    ASSERT_TRUE(b->SetInputConnection(a, -1));
    root->SetPlayState(kPlayStatePaused);
    for (Playable* p : {root, a, b})
        EXPECT_EQ(p->GetPlayState(), kPlayStatePaused);
    root->SetTime(3.0); // terminates
    a->SetPlayState(kPlayStatePlaying);
    EXPECT_EQ(root->GetPlayState(), kPlayStatePaused);
    EXPECT_EQ(b->GetPlayState(), kPlayStatePlaying);
}

TEST_F(PlayableLinks, DestroyedPlayablesLeaveNoLinksBehind)
{
    Playable* parent = NewPlayable("parent");
    Playable* child = NewPlayable("child");
    Playable* grandchild = NewPlayable("grandchild");
    Playable* other = NewPlayable("other");
    ASSERT_TRUE(Playable::Connect(child, parent, -1, -1));
    ASSERT_TRUE(Playable::Connect(grandchild, child, -1, -1));
    // Also a link only one side knows of: other's input points at the child, whose port is taken.
    EXPECT_FALSE(Playable::Connect(child, other, -1, -1));
    const uint32_t identity = child->GetIdentity();

    ReleasePlayable(child);
    ReleasePlayable(child); // a second release is harmless
    DrainReleases();
    EXPECT_EQ(parent->GetInputCount(), 1);
    EXPECT_EQ(parent->GetInput(0), nullptr);
    EXPECT_EQ(other->GetInput(0), nullptr);
    EXPECT_EQ(grandchild->GetOutput(0), nullptr);
    // The identity of a destroyed playable goes to the next one.
    EXPECT_EQ(NewPlayable("next")->GetIdentity(), identity);
}

TEST_F(PlayableLinks, ThePoolRefillsTheClassesThatRanOut)
{
    PlayableConnectionPool& pool = GetPlayableConnectionPool();
    pool.Refill();
    ASSERT_FALSE(pool.RanOut());
    // Take every pooled block of class 2 and one more.
    const int inUse = pool.InUseCount(2);
    std::vector<PlayableConnections*> taken;
    while (!pool.RanOut())
        taken.push_back(pool.Take(2));
    const int created = pool.CreatedCount(2);
    EXPECT_EQ(pool.InUseCount(2), inUse + int(taken.size()));
    pool.Refill();
    EXPECT_FALSE(pool.RanOut());
    EXPECT_EQ(pool.CreatedCount(2), 2 * created);
    for (PlayableConnections* block : taken)
        pool.Return(block);
    // Blocks come back from the stock now: nothing new is made.
    PlayableConnections* again = pool.Take(2);
    EXPECT_FALSE(pool.RanOut());
    EXPECT_EQ(pool.CreatedCount(2), 2 * created);
    EXPECT_EQ(again->Capacity(), PlayableConnectionPool::ClassCapacity(2));
    pool.Return(again);
}

namespace
{
// Records what reached it through ForwardToInputs, then passes it on as the base does.
class ForwardingPlayable : public Playable
{
public:
    explicit ForwardingPlayable(std::vector<std::string>& heard, std::string name)
        : m_Heard(heard), m_Name(std::move(name))
    {
    }
    void ForwardToInputs(int32_t a, int32_t b, int32_t c) override
    {
        m_Heard.push_back(m_Name + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
        Playable::ForwardToInputs(a, b, c);
    }

private:
    std::vector<std::string>& m_Heard;
    std::string m_Name;
};
} // namespace

// Every input hears the values, through plain playables too; an empty entry is passed over, and a
// cycle back to the first ends there.
TEST_F(PlayableLinks, ForwardedValuesReachEveryInputAndStopAtCycles)
{
    std::vector<std::string> heard;
    ForwardingPlayable root(heard, "root"), a(heard, "a"), b(heard, "b"), loose(heard, "loose");
    Playable* plain = NewPlayable("plain");
    Playable* gone = NewPlayable("gone");
    ASSERT_TRUE(Playable::Connect(&a, &root, -1, -1));
    ASSERT_TRUE(Playable::Connect(gone, &root, -1, -1));
    ASSERT_TRUE(Playable::Connect(plain, &root, -1, -1));
    ASSERT_TRUE(Playable::Connect(&b, plain, -1, -1));
    Playable::Disconnect(&root, 1);
    ASSERT_TRUE(b.SetInputConnection(&root, -1));
    root.ForwardToInputs(1, 2, 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"root 1 2 3", "a 1 2 3", "b 1 2 3", "root 1 2 3"}));
    for (Playable* p : {static_cast<Playable*>(&root), static_cast<Playable*>(&a), static_cast<Playable*>(&b), plain})
        p->ClearInputs();
}
