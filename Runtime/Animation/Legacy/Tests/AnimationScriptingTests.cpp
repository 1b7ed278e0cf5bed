// The legacy Animation and its states as scripts reach them: the managed classes over their
// internal calls, on components and states of the engine.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Animation.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Animation/Legacy/Tests/LegacyAnimationTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

using namespace legacy_tests;
namespace te = TovraEngine;

namespace legacy_scripting_tests
{
te::AnimationEvent* gReceived = nullptr;

class EventKeeper : public te::QorvaxBehaviour
{
public:
    void Step(te::AnimationEvent* event) { gReceived = event; }
    QORVAX_CLASS(EventKeeper, te::QorvaxBehaviour, "LegacyScriptingTests.dll", "LegacyScriptingTests", "EventKeeper")
    {
        c.Method("Step", &EventKeeper::Step);
    }
};

void DeclareLegacyScriptingTestClasses()
{
    qorvax::ClassOf<EventKeeper>();
}

// The class and message of what the call raised; empty when it returned.
std::pair<std::string, std::string> Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return {e.Get()->GetClass()->GetFullName(), e.Get()->GetMessage()};
    }
    return {};
}

const std::pair<std::string, std::string> kNullComponent{"System.NullReferenceException", ""};
const std::pair<std::string, std::string> kGoneState{"System.NullReferenceException", "GetRef"};

qorvax::String* Text(const char* text)
{
    return qorvax::StringNew(text);
}

class AnimationScripting : public ScriptedLegacyWorld
{
protected:
    void SetUp() override
    {
        SetUpScripting("LegacyScriptingTests.dll", &DeclareLegacyScriptingTestClasses);
        gReceived = nullptr;
    }
    void TearDown() override
    {
        ScriptedLegacyWorld::TearDown();
        gReceived = nullptr;
    }

    static te::Animation* Managed(Animation& animation)
    {
        return reinterpret_cast<te::Animation*>(GetOrCreateScriptingWrapper(&animation));
    }
    static ::AnimationState* Native(te::AnimationState* state)
    {
        return static_cast<::AnimationState*>(ScriptingObjectGetNativeRecord(reinterpret_cast<ScriptingObjectPtr>(state)));
    }
    // Walk, Run and Jump (the first the default), each 2 s long.
    Animation& ThreeClips()
    {
        return NewAnimation({&NewClip({"Walk"}), &NewClip({"Run"}), &NewClip({"Jump", 0.0f, 1.5f})});
    }
};
} // namespace legacy_scripting_tests

using namespace legacy_scripting_tests;

TEST_F(AnimationScripting, ComponentCallsOnANullOrDestroyedAnimationRaiseWithAnEmptyMessage)
{
    Animation& native = ThreeClips();
    te::Animation* animation = Managed(native);
    const std::vector<std::pair<const char*, std::function<void(te::Animation*)>>> calls = {
        {"Stop", [](te::Animation* a) { te::Animation::INTERNAL_CALL_Stop(a); }},
        {"Rewind", [](te::Animation* a) { te::Animation::INTERNAL_CALL_Rewind(a); }},
        {"isPlaying", [](te::Animation* a) { a->get_isPlaying(); }},
        {"Play(string)", [](te::Animation* a) { a->Play(Text("Walk")); }},
        {"Play()", [](te::Animation* a) { a->Play(); }},
        {"CrossFade", [](te::Animation* a) { a->CrossFade(Text("Run")); }},
        {"Item", [](te::Animation* a) { a->get_Item(Text("Run")); }},
        {"GetStateAtIndex", [](te::Animation* a) { a->GetStateAtIndex(0); }},
        {"GetStateCount", [](te::Animation* a) { a->GetStateCount(); }},
    };
    for (const auto& entry : calls)
        EXPECT_EQ(Raised([&] { entry.second(animation); }), (std::pair<std::string, std::string>{})) << entry.first;
    EXPECT_EQ(Raised([] { te::Animation::INTERNAL_CALL_Stop(nullptr); }), kNullComponent);

    DestroyObjectWithChecks(&native, true);
    for (const auto& entry : calls)
        EXPECT_EQ(Raised([&] { entry.second(animation); }), kNullComponent) << entry.first;
}

TEST_F(AnimationScripting, PlayAndCrossFadeDriveTheStatesAndUnknownNamesOnlyLog)
{
    Animation& native = ThreeClips();
    te::Animation* animation = Managed(native);
    EXPECT_FALSE(animation->get_isPlaying());
    EXPECT_TRUE(animation->Play(Text("Walk")));
    EXPECT_TRUE(animation->get_isPlaying());
    ::AnimationState& walk = *native.GetState("Walk");
    ::AnimationState& run = *native.GetState("Run");
    EXPECT_TRUE(walk.IsEnabled());
    EXPECT_EQ(walk.GetWeight(), 1.0f);

    // The short cross-fade takes 0.3 s: half way after 0.15 s, done after 0.3 s.
    animation->CrossFade(Text("Run"));
    Frame(0.15f);
    EXPECT_NEAR(run.GetWeight(), 0.5f, 1e-4f);
    EXPECT_NEAR(walk.GetWeight(), 0.5f, 1e-4f);
    Frame(0.15f);
    EXPECT_NEAR(run.GetWeight(), 1.0f, 1e-4f);
    EXPECT_NEAR(walk.GetWeight(), 0.0f, 1e-4f);

    // A name no state has logs it as text, never as a format, and changes nothing.
    for (const char* name : {"Swim", "%s%n%d"})
    {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_TRUE(animation->Play(Text(name)));
        animation->CrossFade(Text(name), 0.5f, te::PlayMode::StopAll);
        EXPECT_EQ(log.Count(std::string("The animation state ") + name +
                            " could not be played because it couldn't be found!\nPlease attach an animation clip with "
                            "the name '" + name + "' or call this function only for existing animations."),
                  2);
        EXPECT_NEAR(run.GetWeight(), 1.0f, 1e-4f);
        EXPECT_NEAR(walk.GetWeight(), 0.0f, 1e-4f);
    }

    animation->Rewind();
    EXPECT_EQ(run.GetTime(), 0.0);
    animation->Stop();
    EXPECT_FALSE(animation->get_isPlaying());

    // The default clip (Walk) plays for Play(); with no default there is nothing to play.
    EXPECT_TRUE(animation->Play());
    EXPECT_TRUE(walk.IsEnabled());
    native.m_Animation = PPtr<AnimationClip>();
    EXPECT_FALSE(animation->Play(te::PlayMode::StopAll));
}

TEST_F(AnimationScripting, StatesAreOneTrackedReferenceEachUntilTheirComponentGoes)
{
    Animation& native = ThreeClips();
    te::Animation* animation = Managed(native);
    LogCapture log;
    te::AnimationState* run = animation->get_Item(Text("Run"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(Native(run), native.GetState("Run"));
    EXPECT_EQ(animation->get_Item(Text("Run")), run);
    EXPECT_EQ(animation->GetStateAtIndex(1), run);
    EXPECT_EQ(animation->get_Item(Text("Swim")), nullptr);
    EXPECT_EQ(animation->GetClip(Text("Swim")), nullptr);
    EXPECT_EQ(log.Total(), 0u) << "an unknown state is no error";

    ASSERT_EQ(animation->GetStateCount(), 3);
    const std::pair<std::string, std::string> outOfBounds{"TovraEngine.TovraException", "Animation State out of bounds!"};
    EXPECT_EQ(Raised([&] { animation->GetStateAtIndex(3); }), outOfBounds);
    EXPECT_EQ(Raised([&] { animation->GetStateAtIndex(-1); }), outOfBounds);

    // The state's setters and getters reach the native state.
    ::AnimationState& state = *native.GetState("Run");
    run->set_wrapMode(te::WrapMode::PingPong);
    run->set_speed(-2.0f);
    run->set_time(0.75f);
    EXPECT_EQ(state.GetWrapMode(), kWrapModePingPong);
    EXPECT_EQ(state.GetSpeed(), -2.0f);
    EXPECT_EQ(state.GetTime(), 0.75);
    te::AnimationState* jump = animation->get_Item(Text("Jump"));
    ASSERT_NE(jump, nullptr) << native.GetStateAtIndex(2)->GetName();
    EXPECT_EQ(jump->get_length(), 1.5f);
    te::AnimationClip* clip = animation->GetClip(Text("Run"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(clip)), state.GetClip());
    EXPECT_EQ(run->get_clip(), clip);

    // Destroying the component destroys its states: the script's handle then equals null and
    // every state call raises "GetRef".
    DestroyObjectWithChecks(&native, true);
    EXPECT_TRUE(te::TrackedReference::op_Equality(run, nullptr));
    const std::vector<std::pair<const char*, std::function<void(te::AnimationState*)>>> calls = {
        {"speed", [](te::AnimationState* s) { s->set_speed(1.0f); }},
        {"time", [](te::AnimationState* s) { s->set_time(1.0f); }},
        {"wrapMode", [](te::AnimationState* s) { s->set_wrapMode(te::WrapMode::Loop); }},
        {"length", [](te::AnimationState* s) { s->get_length(); }},
        {"clip", [](te::AnimationState* s) { s->get_clip(); }},
    };
    for (const auto& entry : calls)
        EXPECT_EQ(Raised([&] { entry.second(run); }), kGoneState) << entry.first;
}

TEST_F(AnimationScripting, TheEnumeratorReadsTheCountAtEveryStep)
{
    Animation& native = ThreeClips();
    te::Animation* animation = Managed(native);
    std::vector<std::string> visited;
    qorvax::IEnumerator* walk = animation->GetEnumerator();
    while (walk->MoveNext())
    {
        auto* state = static_cast<te::AnimationState*>(walk->get_Current());
        visited.push_back(Native(state)->GetName());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Walk", "Run", "Jump"}));
    EXPECT_FALSE(walk->MoveNext());

    // A queued play adds a state during the walk, which the walk then reaches.
    walk->Reset();
    visited.clear();
    while (walk->MoveNext())
    {
        visited.push_back(Native(static_cast<te::AnimationState*>(walk->get_Current()))->GetName());
        if (visited.size() == 1)
            native.QueueCrossFade(native.GetState("Jump"), 0.0f, Animation::kCompleteOthers, Animation::kStopSameLayer);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Walk", "Run", "Jump", "Jump - Queued Clone"}));
}

TEST_F(AnimationScripting, AnEventFromALegacyStateNamesItsStateAndAScriptMadeOneNone)
{
    Tovra::GameObject& gameObject = NewGameObject("Animated");
    AddScript(gameObject, qorvax::ClassOf<EventKeeper>());
    Animation& native = AddAnimation(gameObject, {&NewClip({"Kick", 0, 2, kWrapModeOnce, {{0.5f, "Step"}}})}, true,
                                     false, Animation::kNoCulling);
    native.UpdateAnimation(Now() + 1.0);
    ASSERT_NE(gReceived, nullptr);
    LogCapture log;
    EXPECT_TRUE(gReceived->get_firedByAnimation());
    EXPECT_EQ(gReceived->get_senderState(), Managed(native)->get_Item(Text("Kick")));
    EXPECT_EQ(log.Total(), 0u);

    // One made by a script was fired by nothing: asking for its state logs and answers null.
    auto* made = qorvax::New<te::AnimationEvent>();
    EXPECT_EQ(made->firedBy, 0);
    EXPECT_EQ(made->get_senderState(), nullptr);
    EXPECT_EQ(log.Count("AnimationEvent was not fired by an Animation component"), 1);
}
