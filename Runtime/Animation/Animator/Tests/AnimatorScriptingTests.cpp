// The Animator as scripts reach it: the managed class over its internal calls, on Animators of
// the engine playing controllers given in code.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Animator.h"
#include "Managed/TovraEngine/StateMachineBehaviour.h"
#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Clips/AnimationEvent.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingObjectServices.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace te = TovraEngine;

namespace
{
// The published CRC-32, bit by bit: reflected polynomial 0xEDB88320, all ones in, complemented out.
int32_t PublishedCrc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return int32_t(~crc);
}

std::pair<std::string, std::string> RaisedByAnimator(const std::function<void()>& call)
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

qorvax::String* Name(const char* text)
{
    return qorvax::StringNew(text);
}

class IdleBehaviour : public te::StateMachineBehaviour
{
public:
    void Enter(te::Animator*, te::AnimatorStateInfo, int32_t) {}
    QORVAX_CLASS(IdleBehaviour, te::StateMachineBehaviour, "AnimatorBehaviourTests.dll", "AnimatorBehaviourTests",
                 "IdleBehaviour")
    {
        c.Method("OnStateEnter", &IdleBehaviour::Enter);
    }
};

// Receives the clip's "Step" events: each call is recorded, and each tries to destroy the victim
// game object at once.
std::vector<float> gSteps;
std::vector<bool> gStepsGuarded;
Tovra::GameObject* gStepVictim = nullptr;

class EventStepReceiver : public te::QorvaxBehaviour
{
public:
    void Step(float time)
    {
        gSteps.push_back(time);
        gStepsGuarded.push_back(GetDisallowDestroyImmediate());
        if (gStepVictim != nullptr) DestroyObjectWithChecks(gStepVictim, true);
    }
    QORVAX_CLASS(EventStepReceiver, te::QorvaxBehaviour, "AnimatorBehaviourTests.dll", "AnimatorBehaviourTests",
                 "EventStepReceiver")
    {
        c.Method("Step", &EventStepReceiver::Step);
    }
};

void DeclareAnimatorBehaviourTestClasses()
{
    qorvax::ClassOf<IdleBehaviour>();
    qorvax::ClassOf<EventStepReceiver>();
}

class AnimatorScripting : public AnimatorWorld
{
protected:
    void SetUp() override
    {
        m_Scripting = StartAnimatorTestScripting("AnimatorBehaviourTests.dll", &DeclareAnimatorBehaviourTestClasses);
    }
    void TearDown() override
    {
        AnimatorWorld::TearDown();
        StopAnimatorTestScripting(m_Scripting);
    }

    static te::Animator* Managed(Animator& animator)
    {
        return reinterpret_cast<te::Animator*>(GetOrCreateScriptingWrapper(&animator));
    }
    // An Animator playing a controller whose states are "Idle" and "Wave" and whose trigger is
    // "Jump", one update in.
    Animator& PlayingIdleAndWave()
    {
        Tovra::GameObject& root = NewGameObject("Root");
        AnimationClip* clip = m_Clips.Make({});
        TestController& controller =
            NewController({clip, clip}, uint32_t(Animator::StringToHash("Idle")), uint32_t(Animator::StringToHash("Wave")),
                          uint32_t(Animator::StringToHash("Jump")));
        Animator& animator = AddAnimator(root);
        animator.SetRuntimeAnimatorController(&controller);
        EXPECT_TRUE(animator.EnsureBindings());
        Update(animator);
        return animator;
    }
    static void Update(Animator& animator)
    {
        animator.GetBinding()->AdvanceTime(0.1f);
        GetDirectorManager().RunPhase(3);
    }

    QorvaxManager* m_Scripting = nullptr;
};
} // namespace

TEST_F(AnimatorScripting, StringToHashIsThePublishedCrcOfTheUtf8BytesAsASignedNumber)
{
    EXPECT_EQ(te::Animator::StringToHash(nullptr), 0);
    for (const char* text : {"", "abc", "Base Layer.Run", "123456789", "\xC3\xA9t\xC3\xA9", "Jump"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(te::Animator::StringToHash(Name(text)), PublishedCrc32(text));
    }
    EXPECT_EQ(te::Animator::StringToHash(Name("")), 0);
    // The check value of the published CRC-32 has its top bit set: the hash is negative.
    EXPECT_EQ(te::Animator::StringToHash(Name("123456789")), int32_t(0xCBF43926u));
    EXPECT_LT(te::Animator::StringToHash(Name("123456789")), 0);
}

TEST_F(AnimatorScripting, TriggersByNameAndTheirErrorsNamedAsText)
{
    Animator& animator = PlayingIdleAndWave();
    te::Animator* managed = Managed(animator);
    AnimatorControllerPlayable& playable = *animator.GetControllerPlayable();
    const uint32_t jump = uint32_t(Animator::StringToHash("Jump"));
    bool value = false;
    LogCapture log;
    managed->SetTrigger(Name("Jump"));
    ASSERT_EQ(playable.GetBool(jump, value), kParameterOk);
    EXPECT_TRUE(value);
    managed->ResetTrigger(Name("Jump"));
    ASSERT_EQ(playable.GetBool(jump, value), kParameterOk);
    EXPECT_FALSE(value);
    EXPECT_EQ(log.Total(), 0u);

    // Unknown names are logged with the name as an argument, not as the message's format.
    for (const char* name : {"Nope", "%s%n%x"})
    {
        SCOPED_TRACE(name);
        LogCapture unknown;
        managed->SetTrigger(Name(name));
        managed->ResetTrigger(Name(name));
        EXPECT_EQ(unknown.Count(std::string("Parameter '") + name + "' does not exist."), 2);
    }

    // Without a controller nothing is reported.
    Animator& bare = AddAnimator(NewGameObject("Bare"));
    LogCapture quiet;
    Managed(bare)->SetTrigger(Name("Jump"));
    Managed(bare)->CrossFade(Name("Wave"), 0.25f);
    EXPECT_EQ(quiet.Total(), 0u);
    EXPECT_EQ(Managed(bare)->get_runtimeAnimatorController(), nullptr);
    auto* controller = reinterpret_cast<ScriptingObjectPtr>(managed->get_runtimeAnimatorController());
    EXPECT_EQ(ScriptingObjectGetCachedPtr(controller), animator.GetRuntimeAnimatorController());
}

TEST_F(AnimatorScripting, CrossFadeByNameSearchesTheLayersAndKeepsACurrentState)
{
    Animator& animator = PlayingIdleAndWave();
    te::Animator* managed = Managed(animator);
    AnimatorControllerPlayable& playable = *animator.GetControllerPlayable();
    AnimatorStateInfo info{};
    ASSERT_TRUE(playable.GetStateInfo(0, 0, info));
    ASSERT_EQ(info.nameHash, Animator::StringToHash("Idle"));

    // Negative infinity as the normalised time: a fade to the current state changes nothing.
    managed->CrossFade(Name("Idle"), 0.25f);
    Update(animator);
    EXPECT_FALSE(playable.GetStateInfo(0, 1, info)) << "no next state";

    // Layer -1: the state is looked for in every layer, here the only one.
    managed->CrossFade(Name("Wave"), 0.25f);
    Update(animator);
    ASSERT_TRUE(playable.GetStateInfo(0, 1, info));
    EXPECT_EQ(info.nameHash, Animator::StringToHash("Wave"));

    LogCapture log;
    managed->CrossFade(Name("Swim"), 0.25f);
    EXPECT_EQ(log.Count("Animator.GotoState: State could not be found"), 1);
}

TEST_F(AnimatorScripting, CallsOnADestroyedAnimatorRaiseWithAnEmptyMessage)
{
    Animator& animator = PlayingIdleAndWave();
    te::Animator* managed = Managed(animator);
    DestroyObjectWithChecks(&animator, true);
    const std::pair<std::string, std::string> nullComponent{"System.NullReferenceException", ""};
    EXPECT_EQ(RaisedByAnimator([&] { managed->SetTrigger(Name("Jump")); }), nullComponent);
    EXPECT_EQ(RaisedByAnimator([&] { managed->ResetTrigger(Name("Jump")); }), nullComponent);
    EXPECT_EQ(RaisedByAnimator([&] { managed->CrossFade(Name("Wave"), 0.1f); }), nullComponent);
    EXPECT_EQ(RaisedByAnimator([&] { managed->get_runtimeAnimatorController(); }), nullComponent);
}

TEST_F(AnimatorScripting, StateAndTransitionInfosMatchNamesByHashAndReadTheirFlags)
{
    auto hash = [](const char* text) { return PublishedCrc32(text); };
    te::AnimatorStateInfo state{};
    state.m_Name = hash("Run");
    state.m_Path = hash("Locomotion.Run");
    state.m_FullPath = hash("Base Layer.Locomotion.Run");
    state.m_Tag = hash("Moving");
    state.m_Loop = 2;
    for (const char* name : {"Run", "Locomotion.Run", "Base Layer.Locomotion.Run"})
        EXPECT_TRUE(state.IsName(Name(name))) << name;
    EXPECT_FALSE(state.IsName(Name("Walk")));
    EXPECT_TRUE(state.IsTag(Name("Moving")));
    EXPECT_FALSE(state.IsTag(Name("Run")));
    EXPECT_TRUE(state.get_loop());
    EXPECT_EQ(state.get_nameHash(), state.m_Path);
    EXPECT_EQ(state.get_shortNameHash(), state.m_Name);

    te::AnimatorTransitionInfo transition{};
    transition.m_Name = hash("Idle -> Run");
    transition.m_FullPath = hash("Base Layer.Idle -> Base Layer.Run");
    transition.m_UserName = hash("Start");
    EXPECT_TRUE(transition.IsName(Name("Idle -> Run")));
    EXPECT_TRUE(transition.IsName(Name("Base Layer.Idle -> Base Layer.Run")));
    EXPECT_FALSE(transition.IsName(Name("Start")));
    EXPECT_TRUE(transition.IsUserName(Name("Start")));
    const struct
    {
        int32_t type;
        bool entry, exit;
    } flags[] = {{0, false, false}, {2, true, false}, {4, false, true}, {6, true, true}, {1, false, false}};
    for (const auto& f : flags)
    {
        transition.m_TransitionType = f.type;
        EXPECT_EQ(transition.get_entry(), f.entry) << f.type;
        EXPECT_EQ(transition.get_exit(), f.exit) << f.type;
    }

    // The native form carries the flag as exactly 1, whatever non-zero byte the script left.
    transition.m_TransitionType = 4;
    const uint8_t stray = 0x5A;
    std::memcpy(&transition.m_AnyState, &stray, 1);
    const te::AnimatorTransitionInfoNative native = te::ToNative(transition);
    EXPECT_EQ(native.anyState, 1);
    EXPECT_EQ(native.nameHash, transition.m_Name);
    EXPECT_EQ(native.transitionType, 4);
    const te::AnimatorTransitionInfo back = te::FromNative(native);
    EXPECT_TRUE(back.get_anyState());
    EXPECT_TRUE(back.get_exit());
    EXPECT_EQ(back.m_UserName, transition.m_UserName);
}

TEST_F(AnimatorScripting, BindingCopiesTheControllersBehavioursAndClearingDestroysTheCopies)
{
    ScriptingClassPtr klass = scripting_detail::Engine(qorvax::ClassOf<IdleBehaviour>());
    auto* source = static_cast<QorvaxBehaviour*>(
        ScriptingObjectGetCachedPtr(CreateScriptableObjectFromType(ScriptingClassGetSystemType(klass), true)));
    ASSERT_NE(source, nullptr);
    const int sourceID = source->GetInstanceID();
    Tovra::GameObject& root = NewGameObject("Root");
    AnimationClip* clip = m_Clips.Make({});
    TestController& controller = NewController({clip, clip});
    controller.behaviours = {PPtr<QorvaxBehaviour>(source)};
    Animator& animator = AddAnimator(root);
    animator.SetRuntimeAnimatorController(&controller);
    ASSERT_TRUE(animator.EnsureBindings());

    AnimatorControllerPlayable& playable = *animator.GetControllerPlayable();
    ASSERT_EQ(playable.GetBehaviours().size(), 1u);
    const int copyID = playable.GetBehaviours()[0].GetInstanceID();
    EXPECT_NE(copyID, sourceID);
    EXPECT_NE(PPtr<Object>(copyID).Resolve(), nullptr);
    EXPECT_EQ(playable.GetBehaviourSenderRecord().m_Animator, &animator);

    animator.ClearBindings();
    EXPECT_FALSE(playable.HasBehaviours());
    EXPECT_EQ(PPtr<Object>(copyID).Resolve(), nullptr);
    EXPECT_NE(PPtr<Object>(sourceID).Resolve(), nullptr);
    Object::DeleteObjectNow(source);
}

TEST_F(AnimatorScripting, ClipEventsFireOncePerCrossingWhereDestroyingAtOnceIsRefused)
{
    Tovra::GameObject& root = NewGameObject("Root");
    NewGameObject("A", &TransformOf(root));
    Tovra::GameObject& victim = NewGameObject("Victim");
    const int victimID = victim.GetInstanceID();
    QorvaxScript* script = CreateQorvaxScriptForClass(scripting_detail::Engine(qorvax::ClassOf<EventStepReceiver>()));
    m_Objects.push_back(script->GetInstanceID());
    auto* receiver = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    receiver->Reset();
    root.AddComponentNoAwake(receiver);
    receiver->SetScript(PPtr<QorvaxScript>(script));
    receiver->AwakeAfterLoad(0);

    // A looping one-second clip with its event at 0.5 s, played in steps of 0.3 s: 0.5 is crossed
    // in the second step and, after the wrap, in the fifth.
    AnimationClip* clip = m_Clips.Make({{TransformBinding(Crc32OfString("A"), kTransformPosition), {}}});
    m_Clips.Muscle(0).constant->m_LoopTime = true;
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Step";
    event.floatParameter = 0.5f;
    clip->m_Events.push_back(event);
    pravik::memory::PravikAllocator allocator{kMemAnimation};
    auto* playable = AnimationPlayable::Create<AnimationClipPlayable>(allocator);
    playable->SetClip(clip);
    Animator& animator = AddAnimator(root);
    animator.Play(playable, nullptr);

    gSteps.clear();
    gStepsGuarded.clear();
    gStepVictim = &victim;
    LogCapture log;
    std::vector<size_t> callsAfterStep;
    for (int step = 0; step < 6; ++step)
    {
        animator.GetBinding()->AdvanceTime(0.3f);
        GetDirectorManager().RunPhase(3);
        GetDirectorManager().RunPhase(4);
        callsAfterStep.push_back(gSteps.size());
    }
    gStepVictim = nullptr;
    EXPECT_EQ(callsAfterStep, (std::vector<size_t>{0, 1, 1, 1, 2, 2}));
    EXPECT_EQ(gSteps, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(gStepsGuarded, (std::vector<bool>{true, true}));
    EXPECT_EQ(log.Count("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                        "animation event callbacks or OnValidate."),
              2);
    EXPECT_NE(FindInstanceIDInMap(victimID), nullptr) << "the victim outlives the events";
    EXPECT_FALSE(GetDisallowDestroyImmediate());

    DestroyObjectWithChecks(&animator, true);
    playable->DestroySubtree(allocator);
}
