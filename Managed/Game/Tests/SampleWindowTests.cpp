// The two drag-sample windows: the last two distinct samples and their step, the last few samples
// and the distance across them after the two dropped ones.
#include <gtest/gtest.h>

#include <vector>

#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Units/SampleHistory.h"
#include "Managed/Game/Units/SampleWindow.h"

namespace
{
std::vector<float> Stored(qorvax::List<float>* samples)
{
    return std::vector<float>(samples->begin(), samples->end());
}

class SampleWindows : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(SampleWindows, TheWindowKeepsTheLastTwoDistinctSamples)
{
    EXPECT_EQ(Game::SampleWindow::Capacity, 2);
    auto* window = qorvax::New<Game::SampleWindow>();
    EXPECT_EQ(window->GetSpan(), 0.0f);
    struct Step
    {
        float sample;
        std::vector<float> stored;
        float span;
    };
    const Step steps[] = {
        {3, {3}, 0},       // one sample has no span
        {5, {3, 5}, 2},    //
        {5, {3, 5}, 2},    // the newest again is not stored
        {4, {5, 4}, -1},   //
        {5, {4, 5}, 1},    // equal to the oldest is stored
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.sample);
        window->Add(s.sample);
        EXPECT_EQ(Stored(window->samples), s.stored);
        EXPECT_EQ(window->GetSpan(), s.span);
        EXPECT_EQ(window->lastSpan, s.span);
    }
    window->Clear();
    EXPECT_EQ(window->GetSpan(), 0.0f);
    window->Add(7);
    EXPECT_EQ(Stored(window->samples), (std::vector<float>{7}));
}

TEST_F(SampleWindows, TheHistoryDropsTwoSamplesAfterAResetThenKeepsFive)
{
    EXPECT_EQ(Game::SampleHistory::Capacity, 5);
    EXPECT_EQ(Game::SampleHistory::SkipCount, 1);
    auto* history = qorvax::New<Game::SampleHistory>();
    struct Step
    {
        float sample;
        std::vector<float> stored;
        float span;
    };
    const Step steps[] = {
        {1, {}, 0},
        {2, {}, 0},
        {3, {3}, 0},
        {4, {3, 4}, -1},
        {5, {3, 4, 5}, -2},
        {6, {3, 4, 5, 6}, -3},
        {7, {3, 4, 5, 6, 7}, -4},
        {8, {4, 5, 6, 7, 8}, -4},
        {8, {5, 6, 7, 8, 8}, -3}, // equal values are stored like any other
    };
    for (int round = 0; round < 2; ++round)
    {
        // A reset in the middle of a drag restarts the drop.
        if (round == 1)
            history->Reset();
        for (const Step& s : steps)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << ", sample " << s.sample);
            history->Add(s.sample);
            EXPECT_EQ(Stored(history->samples), s.stored);
            EXPECT_EQ(history->GetSpan(), s.span);
        }
    }
}
} // namespace
