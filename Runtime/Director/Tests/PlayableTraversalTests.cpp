// Walks of the playable graph: which playables are reached and called, the graph hash, cycles.
#include <gtest/gtest.h>

#include <bit>

#include "Runtime/Director/PlayableGraphVisitor.h"
#include "Runtime/Director/Tests/DirectorTestSupport.h"

using director_tests::Calls;
using director_tests::DirectorWorld;

namespace
{
uint64_t ExpectedTerm(const Playable* p, int position)
{
    return std::rotl(uint64_t(reinterpret_cast<uintptr_t>(p)) * 0x106689D45497FDB5ull, position);
}

class GraphWalks : public DirectorWorld
{
protected:
    // Serial playables: their calls are recorded in order.
    Playable* Node(const char* name) { return NewPlayable(name, false); }

    uint64_t Walk(Playable* root, bool followPlaying, bool* parallel = nullptr)
    {
        PlayableGraphVisitor visitor;
        visitor.callback = &PrepareFrameVisit;
        visitor.followPlaying = followPlaying;
        PlayableFrameInfo info;
        Calls().clear();
        VisitPlayableGraph(visitor, info, root, 0, 0, 0);
        if (parallel != nullptr)
            *parallel = visitor.parallel;
        return visitor.graphHash;
    }
};
} // namespace

TEST_F(GraphWalks, TheHashMixesEveryFollowedInputByItsPosition)
{
    Playable* root = Node("root");
    Playable* a = Node("a");
    Playable* b = Node("b");
    Playable* c = Node("c");
    ASSERT_TRUE(Playable::Connect(a, root, -1, -1));
    ASSERT_TRUE(root->SetInputConnection(nullptr, -1)); // an empty entry adds nothing
    ASSERT_TRUE(Playable::Connect(b, root, -1, -1));
    ASSERT_TRUE(Playable::Connect(c, a, -1, -1));
    const uint64_t expected = ExpectedTerm(a, 1) ^ ExpectedTerm(b, 3) ^ ExpectedTerm(c, 1);
    EXPECT_EQ(Walk(root, true), expected);
    EXPECT_EQ(PlayableGraphHashTerm(b, 3), ExpectedTerm(b, 3));
    EXPECT_EQ((std::vector<std::string>{"PrepareFrame root", "PrepareFrame a", "PrepareFrame c", "PrepareFrame b"}),
              Calls());

    // Weights do not change it; another playable at a position does.
    root->SetInputWeight(2, 0.5f);
    EXPECT_EQ(Walk(root, true), expected);
    Playable* d = Node("d");
    ASSERT_TRUE(Playable::Connect(d, root, -1, 2));
    EXPECT_NE(Walk(root, true), expected);
    ASSERT_TRUE(root->SetInputConnection(b, 2));
    EXPECT_EQ(Walk(root, true), expected);
}

TEST_F(GraphWalks, WeightZeroInputsAreHashedByThePreparePassButCalledByNeither)
{
    Playable* root = Node("root");
    Playable* silent = Node("silent");
    Playable* below = Node("below");
    Playable* paused = Node("paused");
    ASSERT_TRUE(Playable::Connect(silent, root, -1, -1));
    ASSERT_TRUE(Playable::Connect(below, silent, -1, -1));
    ASSERT_TRUE(Playable::Connect(paused, root, -1, -1));
    root->SetInputWeight(0, 0.0f);
    paused->SetPlayState(kPlayStatePaused);

    struct Case
    {
        const char* name;
        bool followPlaying;
        float pausedWeight;
        uint64_t hash;
        std::vector<std::string> calls;
    };
    const uint64_t rootTerms = ExpectedTerm(silent, 1) ^ ExpectedTerm(paused, 2);
    const Case cases[] = {
        // The playing input of weight 0 is entered (its input hashed) but nothing below it is called.
        {"prepare", true, 1.0f, rootTerms ^ ExpectedTerm(below, 1), {"PrepareFrame root", "PrepareFrame paused"}},
        // Not playing and weight 0: not entered.
        {"prepare, paused at weight 0", true, 0.0f, rootTerms ^ ExpectedTerm(below, 1), {"PrepareFrame root"}},
        // Only positive weights are followed.
        {"process", false, 1.0f, rootTerms, {"PrepareFrame root", "PrepareFrame paused"}},
        {"process, paused at weight 0", false, 0.0f, rootTerms, {"PrepareFrame root"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        root->SetInputWeight(1, c.pausedWeight);
        EXPECT_EQ(Walk(root, c.followPlaying), c.hash);
        EXPECT_EQ(Calls(), c.calls);
    }
}

TEST_F(GraphWalks, APlayerMarkerInputIsHashedButNeverEntered)
{
    Playable* root = Node("root");
    ASSERT_TRUE(root->SetInputConnection(PlayerMarker(), -1));
    EXPECT_EQ(Walk(root, true), ExpectedTerm(PlayerMarker(), 1));
    EXPECT_EQ(Walk(root, false), ExpectedTerm(PlayerMarker(), 1));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"PrepareFrame root"}));
}

TEST_F(GraphWalks, OnePlayableThatCannotBePreparedInParallelClearsTheFlag)
{
    Playable* root = NewPlayable("root");
    Playable* parallel = NewPlayable("parallel");
    ASSERT_TRUE(Playable::Connect(parallel, root, -1, -1));
    bool isParallel = false;
    Walk(root, true, &isParallel);
    EXPECT_TRUE(isParallel);
    // Reached with weight 0 still counts.
    Playable* serial = Node("serial");
    ASSERT_TRUE(Playable::Connect(serial, parallel, -1, -1));
    parallel->SetInputWeight(0, 0.0f);
    Walk(root, true, &isParallel);
    EXPECT_FALSE(isParallel);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GraphWalks, APlayableOnItsOwnPathIsNotEnteredAgain)
{
    Playable* root = Node("root");
    Playable* a = Node("a");
    Playable* b = Node("b");
    ASSERT_TRUE(Playable::Connect(a, root, -1, -1));
    ASSERT_TRUE(Playable::Connect(b, a, -1, -1));
    ASSERT_TRUE(b->SetInputConnection(a, -1)); // a feeds b, b feeds a
    const uint64_t hash = Walk(root, true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"PrepareFrame root", "PrepareFrame a", "PrepareFrame b"}));
    EXPECT_EQ(hash, ExpectedTerm(a, 1) ^ ExpectedTerm(b, 1) ^ ExpectedTerm(a, 1));
    const std::string cycle =
        "A playable graph has a cycle: a playable is its own input; the graph is not walked around it again";
    EXPECT_EQ(LoggedCount(cycle), 1);
    Walk(root, false);
    EXPECT_EQ(LoggedCount(cycle), 2); // one error per walk
    // A playable reached twice without a cycle is visited twice.
    Playable* shared = Node("shared");
    Playable* top = Node("top");
    ASSERT_TRUE(top->SetInputConnection(shared, -1));
    ASSERT_TRUE(top->SetInputConnection(shared, -1));
    Walk(top, true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"PrepareFrame top", "PrepareFrame shared", "PrepareFrame shared"}));
    EXPECT_EQ(LoggedCount(cycle), 2);
}
