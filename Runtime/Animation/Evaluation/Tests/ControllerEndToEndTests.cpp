// A controller of two layers (locomotion: idle, a speed blend tree and a jump with triggers and
// exit times; an override layer that waves) evaluated for 240 steps of 1/60 s while a script sets
// parameters, triggers and a layer weight. Every step's states, transition progress, mixer and
// leaf weights and layer weights are checked against a timeline computed here in seconds, in
// double precision, from the controller's description.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Runtime/Animation/Evaluation/Tests/ControllerHarness.h"

namespace
{
enum : uint32_t
{
    kTimelineSpeed = 51,
    kTimelineJump = 52,
    kTimelineWave = 53,
};

// Clip lengths: idle, walk, run, jump, neutral, wave.
const std::vector<float> kTimelineClips = {2.0f, 1.0f, 0.5f, 1.0f, 1.2f, 0.8f};

struct TimelineParameters
{
    double speed = 0.0;
    bool jump = false;
    bool wave = false;
};

struct TimelineTransition
{
    int to;
    std::function<bool(const TimelineParameters&)> condition; // null: none
    double exitTime;                                          // below 0: none
    double duration;                                          // seconds
    bool TimelineParameters::*trigger;
};

struct TimelineState
{
    std::function<double(const TimelineParameters&)> duration;
    std::function<std::vector<double>(const TimelineParameters&)> leafWeights;
    std::vector<TimelineTransition> transitions;
};

double TimelineFraction(double value)
{
    return value - std::trunc(value);
}

// Whether a window of normalized time passes an exit time, and by how much it ends past it: exit
// times up to 1 count in every loop.
bool TimelineExitPasses(double e, double start, double end, double& overshoot)
{
    if (e > 1.0)
    {
        overshoot = end - e;
        return start < e && e <= end;
    }
    const double a = TimelineFraction(start), b = TimelineFraction(end);
    if (a <= b)
    {
        overshoot = b - e;
        return a < e && e <= b;
    }
    overshoot = e <= b ? b - e : b + 1.0 - e;
    return (a - 1.0 < e && e <= b) || (a < e && e <= b + 1.0);
}

struct TimelineMachine
{
    std::vector<TimelineState> states;
    std::vector<TimelineTransition> anyState;
    int current = 0;
    double time = 0.0;
    bool inTransition = false;
    int next = -1;
    double nextTime = 0.0;
    double progress = 0.0;
    double transitionDuration = 0.0;
    int side0 = 0, side1 = -1; // the states whose motions the mixer's inputs hold
    bool swapPending = false;

    void Step(double dt, TimelineParameters& p, std::vector<bool TimelineParameters::*>& consumed)
    {
        if (swapPending)
        {
            side0 = side1;
            side1 = -1;
            swapPending = false;
        }
        const double before = time;
        time += dt / states[current].duration(p);
        bool started = false;
        if (!inTransition)
        {
            for (const std::vector<TimelineTransition>* list : {&anyState, &states[current].transitions})
            {
                for (const TimelineTransition& t : *list)
                {
                    double overshoot = 0.0;
                    bool passes = t.exitTime >= 0.0 ? TimelineExitPasses(t.exitTime, before, time, overshoot)
                                                    : t.condition != nullptr;
                    if (t.condition && !t.condition(p)) passes = false;
                    if (!passes || t.to == current) continue;
                    if (t.trigger != nullptr) consumed.push_back(t.trigger);
                    const double carry = overshoot * states[current].duration(p);
                    inTransition = true;
                    next = t.to;
                    transitionDuration = t.duration;
                    progress = carry / t.duration;
                    nextTime = carry / states[next].duration(p);
                    side1 = next;
                    started = true;
                    break;
                }
                if (started) break;
            }
        }
        else
        {
            progress += dt / transitionDuration;
            nextTime += dt / states[next].duration(p);
        }
        if (inTransition && progress >= 1.0)
        {
            current = next;
            time = nextTime;
            inTransition = false;
            swapPending = true;
        }
    }
};

std::vector<double> TimelineMoveWeights(const TimelineParameters& p)
{
    const double x = p.speed < 0.0 ? 0.0 : (p.speed > 1.0 ? 1.0 : p.speed);
    return {1.0 - x, x};
}

TimelineState TimelineClipState(double length, std::vector<TimelineTransition> transitions)
{
    return {[length](const TimelineParameters&) { return length; },
            [](const TimelineParameters&) { return std::vector<double>{1.0}; }, std::move(transitions)};
}

ControllerDesc TimelineController()
{
    TransitionDesc idleToMove =
        ConditionTransition(1, {{kConditionModeGreater, kTimelineSpeed, 0.1f}}, 0.27f);
    TransitionDesc moveToIdle = ConditionTransition(0, {{kConditionModeLess, kTimelineSpeed, 0.1f}}, 0.21f);
    TransitionDesc jumpToMove = ExitTimeTransition(1, 0.905f, 0.09f);
    TransitionDesc anyToJump = ConditionTransition(2, {{kConditionModeIf, kTimelineJump}}, 0.11f);
    TransitionDesc toWave = ConditionTransition(1, {{kConditionModeIf, kTimelineWave}}, 0.155f);
    TransitionDesc toNeutral = ExitTimeTransition(0, 0.83f, 0.13f);
    for (TransitionDesc* t : {&idleToMove, &moveToIdle, &jumpToMove, &anyToJump, &toWave, &toNeutral})
        t->fixedDuration = true;

    MachineDesc locomotion;
    StateDesc move;
    move.id = 20;
    move.trees = {{Blend1d(kTimelineSpeed, {0.0f, 1.0f}, {1, 2}), BlendLeaf(1), BlendLeaf(2)}};
    move.transitions = {moveToIdle};
    locomotion.states = {ClipState(10, 0, {idleToMove}), move, ClipState(30, 3, {jumpToMove})};
    locomotion.anyState = {anyToJump};
    MachineDesc gestures;
    gestures.states = {ClipState(40, 4, {toWave}), ClipState(50, 5, {toNeutral})};

    ControllerDesc desc;
    desc.layers = {LayerDesc{0, 0, 1.0f}, LayerDesc{1, 0, 1.0f}};
    desc.machines = {locomotion, gestures};
    desc.parameters = {
        {kTimelineSpeed, kFloatType}, {kTimelineJump, kTriggerType}, {kTimelineWave, kTriggerType}};
    return desc;
}

std::vector<TimelineMachine> TimelineMachines()
{
    TimelineMachine locomotion, gestures;
    const auto fast = [](const TimelineParameters& p) { return p.speed > 0.1; };
    const auto slow = [](const TimelineParameters& p) { return p.speed < 0.1; };
    const auto jump = [](const TimelineParameters& p) { return p.jump; };
    const auto wave = [](const TimelineParameters& p) { return p.wave; };
    TimelineState move{[](const TimelineParameters& p)
                       {
                           const std::vector<double> w = TimelineMoveWeights(p);
                           return w[0] * 1.0 + w[1] * 0.5;
                       },
                       TimelineMoveWeights,
                       {{0, slow, -1.0, 0.21, nullptr}}};
    locomotion.states = {TimelineClipState(2.0, {{1, fast, -1.0, 0.27, nullptr}}), move,
                         TimelineClipState(1.0, {{1, nullptr, 0.905, 0.09, nullptr}})};
    locomotion.anyState = {{2, jump, -1.0, 0.11, &TimelineParameters::jump}};
    gestures.states = {TimelineClipState(1.2, {{1, wave, -1.0, 0.155, &TimelineParameters::wave}}),
                       TimelineClipState(0.8, {{0, nullptr, 0.83, 0.13, nullptr}})};
    return {locomotion, gestures};
}

void ExpectLeafWeights(ControllerHarness& h, uint32_t u, int side, const std::vector<double>& expected)
{
    Playable* motion = h.Motion(u, side);
    ASSERT_NE(motion, nullptr) << "side " << side;
    ASSERT_EQ(size_t(motion->GetInputCount()), expected.size()) << "side " << side;
    for (size_t j = 0; j < expected.size(); ++j)
        EXPECT_NEAR(motion->GetInputWeight(int(j)), expected[j], 1e-5) << "side " << side << " leaf " << j;
}
} // namespace

TEST(ControllerEndToEnd, TwoLayersFollowTheirTimelineFor240Steps)
{
    ControllerHarness h(TimelineController(), kTimelineClips);
    std::vector<TimelineMachine> model = TimelineMachines();
    TimelineParameters p;
    double layerWeights[2] = {1.0, 1.0};
    const double dt = 1.0 / 60.0;
    int transitions = 0, completions = 0;
    std::vector<int> visited[2];

    for (int s = 1; s <= 240; ++s)
    {
        SCOPED_TRACE(testing::Message() << "step " << s);
        switch (s)
        {
        case 20:
            p.speed = 0.6;
            break;
        case 25:
            p.jump = true;
            break;
        case 60:
            p.wave = true;
            break;
        case 120:
            layerWeights[1] = 0.5;
            break;
        case 150:
            p.speed = 0.0;
            break;
        case 200:
            p.wave = true;
            break;
        case 210:
            p.speed = 1.0;
            break;
        default:
            break;
        }
        h.SetFloat(kTimelineSpeed, float(p.speed));
        if (p.jump) h.SetBool(kTimelineJump, true);
        if (p.wave) h.SetBool(kTimelineWave, true);
        h.memory->m_LayerWeights[1] = float(layerWeights[1]);

        ASSERT_TRUE(h.Step(float(dt)));
        std::vector<bool TimelineParameters::*> consumed;
        for (TimelineMachine& machine : model)
        {
            const bool wasIn = machine.inTransition;
            machine.Step(dt, p, consumed);
            transitions += !wasIn && machine.inTransition;
            completions += machine.swapPending;
        }
        for (bool TimelineParameters::*trigger : consumed)
            p.*trigger = false;

        for (uint32_t u = 0; u < 2; ++u)
        {
            SCOPED_TRACE(testing::Message() << "machine " << u);
            const TimelineMachine& m = model[u];
            const StateMachineMemory& memory = h.Machine(u);
            ASSERT_EQ(memory.m_CurrentStateIndex, uint32_t(m.current));
            ASSERT_EQ(memory.m_InTransition, m.inTransition);
            EXPECT_NEAR(memory.m_CurrentStatePreviousTime, m.time, 1e-4);
            if (m.inTransition)
            {
                ASSERT_EQ(memory.m_NextStateIndex, uint32_t(m.next));
                EXPECT_NEAR(memory.m_TransitionTime, m.progress, 1e-4);
                EXPECT_NEAR(memory.m_NextStatePreviousTime, m.nextTime, 1e-4);
            }
            const double w = m.inTransition ? m.progress : (m.swapPending ? 1.0 : 0.0);
            EXPECT_NEAR(h.Mixer(u)->GetInputWeight(0), m.side1 >= 0 ? 1.0 - w : 1.0, 1e-4);
            ExpectLeafWeights(h, u, 0, m.states[m.side0].leafWeights(p));
            if (m.side1 >= 0)
            {
                EXPECT_NEAR(h.Mixer(u)->GetInputWeight(1), w, 1e-4);
                ExpectLeafWeights(h, u, 1, m.states[m.side1].leafWeights(p));
            }
            else
                EXPECT_EQ(h.Motion(u, 1), nullptr);
            if (visited[u].empty() || visited[u].back() != m.current) visited[u].push_back(m.current);
        }
        EXPECT_EQ(h.GetBool(kTimelineJump), p.jump);
        EXPECT_EQ(h.GetBool(kTimelineWave), p.wave);
        for (uint32_t l = 0; l < 2; ++l)
            EXPECT_EQ(h.memory->m_LayerWeights[l], float(layerWeights[l]));
    }
    // Idle, move, jump, move, idle, move; neutral, wave, neutral, wave, the way back still running.
    EXPECT_EQ(visited[0], (std::vector<int>{0, 1, 2, 1, 0, 1}));
    EXPECT_EQ(visited[1], (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(transitions, 9);
    EXPECT_EQ(completions, 8);
    EXPECT_TRUE(model[1].inTransition);
}
