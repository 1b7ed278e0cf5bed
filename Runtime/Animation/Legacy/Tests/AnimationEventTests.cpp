#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Animation/Legacy/Tests/LegacyAnimationTestSupport.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "tools/serialized_file_writer/SampleLegacyAnimation.h"

using namespace legacy_tests;

namespace legacy_event_tests
{
// The times of the events fired, in order.
std::vector<float> gFired;
AnimationState* gJumpingState = nullptr;
Tovra::GameObject* gVictim = nullptr;

class StepReceiver : public TovraEngine::QorvaxBehaviour
{
public:
    void Hit(float time) { gFired.push_back(time); }
    // Moves its state on to 1.5 s.
    void Jump(float time)
    {
        gFired.push_back(time);
        gJumpingState->SetTime(1.5);
    }
    void DestroyVictim(float time)
    {
        gFired.push_back(time);
        DestroyObjectWithChecks(gVictim, true);
    }
    QORVAX_CLASS(StepReceiver, TovraEngine::QorvaxBehaviour, "LegacyEventTests.dll", "LegacyEventTests",
                 "StepReceiver")
    {
        c.Method("Hit", &StepReceiver::Hit);
        c.Method("Jump", &StepReceiver::Jump);
        c.Method("DestroyVictim", &StepReceiver::DestroyVictim);
    }
};

void DeclareLegacyEventTestClasses()
{
    qorvax::ClassOf<StepReceiver>();
}

class LegacyEventWorld : public ScriptedLegacyWorld
{
protected:
    void SetUp() override
    {
        SetUpScripting("LegacyEventTests.dll", &DeclareLegacyEventTestClasses);
        gFired.clear();
        gJumpingState = nullptr;
        gVictim = nullptr;
    }

    // An Animation playing the first of the clips on a game object whose script receives the
    // events.
    AnimationState& PlayWithReceiver(std::initializer_list<AnimationClip*> clips)
    {
        Tovra::GameObject& gameObject = NewGameObject("Animated");
        AddReceiver(gameObject);
        m_Animation = &AddAnimation(gameObject, clips, true, false, Animation::kNoCulling);
        return *m_Animation->GetStateAtIndex(0);
    }
    void AddReceiver(Tovra::GameObject& gameObject) { AddScript(gameObject, qorvax::ClassOf<StepReceiver>()); }

    Animation* m_Animation = nullptr;
};
} // namespace legacy_event_tests

using namespace legacy_event_tests;

// Equal steps over [0, 2] from a start time at a speed: the events each step fires.
TEST_F(LegacyEventWorld, EventsFireOnceAcrossALoopWrapAndAPingPongTurn)
{
    const struct
    {
        int wrapMode;
        std::vector<std::pair<float, const char*>> events;
        double startTime;
        float speed;
        double step;
        std::vector<std::vector<float>> firedBySteps;
    } cases[] = {
        // The wrap fires the end's event, then the start's.
        {kWrapModeLoop,
         {{0.0f, "Hit"}, {1.0f, "Hit"}, {2.0f, "Hit"}},
         0.0,
         1.0f,
         0.5,
         {{0.0f}, {1.0f}, {}, {2.0f, 0.0f}, {}, {1.0f}}},
        // Backward over the start: down to it, then from the last event down.
        {kWrapModeLoop, {{0.25f, "Hit"}, {1.75f, "Hit"}}, 1.0, -1.0f, 1.0, {{0.25f}, {1.75f}, {0.25f}}},
        // The event on the turning point fires once; the other on the way up and on the way down.
        {kWrapModePingPong, {{1.0f, "Hit"}, {2.0f, "Hit"}}, 0.0, 1.0f, 0.5, {{}, {1.0f}, {}, {2.0f}, {}, {1.0f}, {}}},
    };
    for (const auto& c : cases)
    {
        AnimationClip& clip = NewClip({"Cycle", 0, 2, c.wrapMode, c.events});
        AnimationState& state = PlayWithReceiver({&clip});
        state.SetTime(c.startTime);
        state.SetSpeed(c.speed);
        const double start = Now();
        for (size_t step = 0; step < c.firedBySteps.size(); ++step)
        {
            gFired.clear();
            m_Animation->UpdateAnimation(start + c.step * double(step + 1));
            EXPECT_EQ(gFired, c.firedBySteps[step]) << "mode " << c.wrapMode << " speed " << c.speed << " step " << step;
        }
    }
}

TEST_F(LegacyEventWorld, SettingTheTimeInAHandlerEndsThePass)
{
    AnimationClip& clip = NewClip({"Leap", 0, 2, kWrapModeLoop, {{0.5f, "Jump"}, {1.0f, "Hit"}}});
    AnimationState& state = PlayWithReceiver({&clip});
    gJumpingState = &state;
    const double start = Now();
    m_Animation->UpdateAnimation(start + 1.2);
    EXPECT_EQ(gFired, std::vector<float>{0.5f});
    EXPECT_EQ(state.GetTime(), 1.5);
    EXPECT_EQ(state.GetWrappedTime(), 1.5f);
    EXPECT_EQ(state.GetEventSearchState(), AnimationState::kSearchEventIndex);
    // The next update searches from 1.5: nothing lies ahead before the wrap.
    m_Animation->UpdateAnimation(start + 1.5);
    EXPECT_EQ(gFired, std::vector<float>{0.5f});
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 1.8f);
    EXPECT_EQ(state.GetEventSearchState(), AnimationState::kNoEventAhead);
}

TEST_F(LegacyEventWorld, HandlersCannotDestroyImmediately)
{
    AnimationClip& clip = NewClip({"Strike", 0, 2, kWrapModeOnce, {{0.5f, "DestroyVictim"}}});
    PlayWithReceiver({&clip});
    gVictim = &NewGameObject("Victim");
    const int victim = gVictim->GetInstanceID();
    LogCapture log;
    m_Animation->UpdateAnimation(Now() + 1.0);
    EXPECT_EQ(gFired, std::vector<float>{0.5f});
    EXPECT_EQ(log.Count("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                        "animation event callbacks or OnValidate."),
              1);
    EXPECT_NE(FindInstanceIDInMap(victim), nullptr);
}

namespace
{
struct Timeline
{
    const sample_legacy_animation::SampleLegacyClip& clip;
    int startFrame;   // played before this frame's update
    double startTime; // the clock when it was played
};

// The events a state fires over (from, to] of its play time, in firing order: under Once each
// event once, under Loop once a period, under PingPong on the way up and on the way down.
std::vector<float> ExpectedEvents(const sample_legacy_animation::SampleLegacyClip& clip, double from, double to)
{
    std::vector<std::pair<double, float>> passes;
    for (float event : clip.events)
    {
        if (clip.wrapMode == kWrapModeOnce)
        {
            if (event > from && event <= std::min(to, double(clip.length)))
                passes.push_back({event, event});
            continue;
        }
        const double period = clip.wrapMode == kWrapModeLoop ? clip.length : 2.0 * clip.length;
        for (int n = 0; period * n <= to; ++n)
        {
            std::vector<double> at = {period * n + event};
            if (clip.wrapMode == kWrapModePingPong)
                at.push_back(period * n + period - event);
            for (double time : at)
                if (time > from && time <= to)
                    passes.push_back({time, event});
        }
    }
    std::sort(passes.begin(), passes.end());
    std::vector<float> fired;
    for (const auto& pass : passes)
        fired.push_back(pass.second);
    return fired;
}
} // namespace

// The writer's legacy scene over 180 frames at 1/60 s through the player loop's animation entry:
// the default clip played on waking (Once, two events), the looping one started on layer 1 after
// half a second and the ping-pong one cross-faded in over 0.5 s on layer 2 after one second.
// Lengths and event times keep off the frame boundaries.
TEST_F(LegacyEventWorld, AToolsWrittenSceneFollowsItsTimelineFrameByFrame)
{
    using namespace sample_legacy_animation;
    const ScopedPersistentManager persistent;
    const TempDirectory folder("LegacyAnimationScene");
    ASSERT_FALSE(folder.Path().empty());
    const std::string path = folder / "scene.assets";
    SerializedFileWriter writer;
    ASSERT_TRUE(AddSampleLegacyAnimationScene(writer, 1));
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    const std::vector<int> instanceIDs = LoadAsScene(path, kObjectCount);
    ASSERT_EQ(instanceIDs.size(), size_t(kObjectCount));
    auto* gameObject = dynamic_cast<Tovra::GameObject*>(PPtrToObject(instanceIDs[kGameObjectOffset]));
    m_Animation = dynamic_cast<Animation*>(PPtrToObject(instanceIDs[kAnimationOffset]));
    ASSERT_NE(gameObject, nullptr);
    ASSERT_NE(m_Animation, nullptr);
    AddReceiver(*gameObject);
    EXPECT_TRUE(m_Animation->IsPlaying());

    Timeline clips[kClipCount] = {{kClips[0], 0, Now()}, {kClips[1], 31, 0}, {kClips[2], 61, 0}};
    AnimationState* states[kClipCount];
    for (int i = 0; i < kClipCount; ++i)
    {
        states[i] = m_Animation->GetState(kClips[i].name);
        ASSERT_NE(states[i], nullptr) << kClips[i].name;
        states[i]->SetLayer(i);
    }

    double previous = Now();
    size_t firedInAll = 0;
    for (int frame = 1; frame <= 180; ++frame)
    {
        if (frame == clips[1].startFrame)
        {
            m_Animation->Play("Spin", Animation::kStopSameLayer);
            clips[1].startTime = Now();
        }
        if (frame == clips[2].startFrame)
        {
            m_Animation->CrossFade("Sway", 0.5f, Animation::kStopSameLayer);
            clips[2].startTime = Now();
        }
        gFired.clear();
        Frame(1.0f / 60.0f);
        const double now = Now();

        std::vector<float> expectedFired;
        for (int i = 0; i < kClipCount; ++i)
        {
            const Timeline& timeline = clips[i];
            const SampleLegacyClip& clip = timeline.clip;
            const AnimationState& state = *states[i];
            const bool started = frame >= timeline.startFrame;
            const double playTime = now - timeline.startTime;
            const bool once = clip.wrapMode == kWrapModeOnce;
            const bool ended = once && playTime > clip.length;
            const bool endedBefore = once && previous - timeline.startTime > clip.length;
            if (started && !endedBefore)
            {
                const std::vector<float> fired = ExpectedEvents(
                    clip, frame == timeline.startFrame ? -1.0 : previous - timeline.startTime, playTime);
                expectedFired.insert(expectedFired.end(), fired.begin(), fired.end());
            }
            const bool enabled = started && !ended;
            EXPECT_EQ(state.IsEnabled(), enabled) << clip.name << " frame " << frame;
            EXPECT_NEAR(state.GetTime(), enabled ? playTime : 0.0, 1e-4) << clip.name << " frame " << frame;
            const double weight = !enabled ? 0.0 : i == 2 ? std::min(1.0, playTime / 0.5) : 1.0;
            EXPECT_NEAR(state.GetWeight(), weight, 1e-4) << clip.name << " frame " << frame;
        }
        EXPECT_EQ(gFired, expectedFired) << "frame " << frame;
        firedInAll += gFired.size();
        previous = now;
    }
    // Intro's two; Spin at 0.13 + 0.437 n within 2.5 s: six; Sway at 0.41 and 1.216 within 2 s.
    EXPECT_EQ(firedInAll, 10u);

    // The scene goes before its file: the game object takes its components along.
    for (SInt64 offset : {kGameObjectOffset, ClipOffset(0), ClipOffset(1), ClipOffset(2)})
        DestroyObjectWithChecks(PPtrToObject(instanceIDs[size_t(offset)]), true);
    GetPersistentManager().UnloadFile(path, false);
}
