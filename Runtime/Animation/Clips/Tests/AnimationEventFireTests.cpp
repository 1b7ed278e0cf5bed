#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Animation.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Animation/Clips/Tests/ClipTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

using namespace clip_tests;

namespace event_tests
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
// The last event value a function received.
TovraEngine::AnimationEvent* gReceivedEvent = nullptr;

std::string NameOf(TovraEngine::Object* object)
{
    return object == nullptr ? "null" : std::to_string(object->instanceID);
}

class EventReceiver : public TovraEngine::QorvaxBehaviour
{
public:
    void NoArgument() { Calls().push_back(std::string("NoArgument") + (GetDisallowDestroyImmediate() ? " guarded" : "")); }
    void TakesFloat(float value) { Calls().push_back("TakesFloat " + std::to_string(value)); }
    void TakesInt(int32_t value) { Calls().push_back("TakesInt " + std::to_string(value)); }
    void TakesString(qorvax::String* value) { Calls().push_back("TakesString " + qorvax::StringToUTF8(value)); }
    void TakesEnum(TovraEngine::SendMessageOptions value) { Calls().push_back("TakesEnum " + std::to_string(int(value))); }
    void TakesObject(TovraEngine::Object* value) { Calls().push_back("TakesObject " + NameOf(value)); }
    void TakesGameObject(TovraEngine::GameObject* value) { Calls().push_back("TakesGameObject " + NameOf(value)); }
    void TakesEvent(TovraEngine::AnimationEvent* value)
    {
        gReceivedEvent = value;
        Calls().push_back("TakesEvent");
    }
    void TakesTwo(int32_t, float) { Calls().push_back("TakesTwo"); }
    void Throws()
    {
        Calls().push_back("Throws first");
        qorvax::RaiseNullReference("thrown by an event");
    }

    QORVAX_CLASS(EventReceiver, TovraEngine::QorvaxBehaviour, "ClipEventTests.dll", "ClipEventTests", "EventReceiver")
    {
        c.Method("NoArgument", &EventReceiver::NoArgument);
        c.Method("TakesFloat", &EventReceiver::TakesFloat);
        c.Method("TakesInt", &EventReceiver::TakesInt);
        c.Method("TakesString", &EventReceiver::TakesString);
        c.Method("TakesEnum", &EventReceiver::TakesEnum);
        c.Method("TakesObject", &EventReceiver::TakesObject);
        c.Method("TakesGameObject", &EventReceiver::TakesGameObject);
        c.Method("TakesEvent", &EventReceiver::TakesEvent);
        c.Method("TakesTwo", &EventReceiver::TakesTwo);
        c.Method("Throws", &EventReceiver::Throws);
    }
};

class SecondReceiver : public TovraEngine::QorvaxBehaviour
{
public:
    void NoArgument() { Calls().push_back("second NoArgument"); }
    void Throws() { Calls().push_back("Throws second"); }
    QORVAX_CLASS(SecondReceiver, TovraEngine::QorvaxBehaviour, "ClipEventTests.dll", "ClipEventTests", "SecondReceiver")
    {
        c.Method("NoArgument", &SecondReceiver::NoArgument);
        c.Method("Throws", &SecondReceiver::Throws);
    }
};

void DeclareClipEventTestClasses()
{
    qorvax::ClassOf<EventReceiver>();
    qorvax::ClassOf<SecondReceiver>();
}

// The managed runtime over the engine's assembly and this one, with a ready QorvaxManager.
class EventWorld : public ClipWorld
{
protected:
    void SetUp() override
    {
        static const bool started = [] {
            qorvax::Initialize("AnimationClipsTests");
            RegisterTovraEngineAssembly();
            qorvax::RegisterAssemblyDefinition("ClipEventTests.dll", &DeclareClipEventTestClasses);
            return true;
        }();
        (void)started;
        ClipWorld::SetUp();
        InstallScriptingEngineSlots();
        m_Scripting = static_cast<QorvaxManager*>(
            Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Scripting->m_AssemblyNames = {"TovraEngine.dll", "ClipEventTests.dll"};
        SetGlobalManagerSlot(kQorvaxManager, m_Scripting);
        m_Scripting->AwakeAfterLoad(0);
        Calls().clear();
        gReceivedEvent = nullptr;
    }
    void TearDown() override
    {
        ClipWorld::TearDown();
        SetGlobalManagerSlot(kQorvaxManager, nullptr);
        Object::DeleteObjectNow(m_Scripting);
    }

    Tovra::GameObject& NewGameObject(const char* name, bool active = true)
    {
        Tovra::GameObject* gameObject = CreateGameObjectWithHideFlags(name, active, 0, "Transform", nullptr);
        m_Objects.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }
    template <class Script>
    QorvaxBehaviour& AddScript(Tovra::GameObject& gameObject, bool enabled = true)
    {
        QorvaxScript* script = CreateQorvaxScriptForClass(scripting_detail::Engine(qorvax::ClassOf<Script>()));
        m_Objects.push_back(script->GetInstanceID());
        auto* behaviour = static_cast<QorvaxBehaviour*>(
            Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->Reset();
        gameObject.AddComponentNoAwake(behaviour);
        behaviour->SetEnabled(enabled);
        behaviour->SetScript(PPtr<QorvaxScript>(script));
        behaviour->AwakeAfterLoad(0);
        return *behaviour;
    }

    QorvaxManager* m_Scripting = nullptr;
};
} // namespace event_tests

using namespace event_tests;

TEST_F(EventWorld, TheManagedEventIsLaidOutAsTheEngineFillsIt)
{
    ScriptingClassPtr klass = scripting_detail::Engine(qorvax::ClassOf<TovraEngine::AnimationEvent>());
    const struct
    {
        const char* field;
        size_t offset;
    } fields[] = {
        {"time", offsetof(ScriptingAnimationEvent, time)},
        {"functionName", offsetof(ScriptingAnimationEvent, functionName)},
        {"stringParameter", offsetof(ScriptingAnimationEvent, stringParameter)},
        {"objectReferenceParameter", offsetof(ScriptingAnimationEvent, objectReferenceParameter)},
        {"floatParameter", offsetof(ScriptingAnimationEvent, floatParameter)},
        {"intParameter", offsetof(ScriptingAnimationEvent, intParameter)},
        {"messageOptions", offsetof(ScriptingAnimationEvent, messageOptions)},
        {"firedBy", offsetof(ScriptingAnimationEvent, source)},
        {"senderState", offsetof(ScriptingAnimationEvent, animationState)},
        {"animatorStateInfo", offsetof(ScriptingAnimationEvent, animatorStateInfo)},
        {"animatorClipInfo", offsetof(ScriptingAnimationEvent, animatorClipInfo)},
    };
    for (const auto& f : fields)
    {
        ScriptingFieldPtr field = ScriptingClassGetField(klass, f.field);
        ASSERT_NE(field, nullptr) << f.field;
        EXPECT_EQ(size_t(ScriptingFieldGetOffset(field)), qorvax::kObjectHeaderSize + f.offset) << f.field;
    }
    EXPECT_EQ(size_t(ScriptingClassGetInstanceSize(klass)), qorvax::kObjectHeaderSize + sizeof(ScriptingAnimationEvent));
}

TEST_F(EventWorld, EachParameterKindGetsItsValue)
{
    Tovra::GameObject& gameObject = NewGameObject("Animated");
    QorvaxBehaviour& receiver = AddScript<EventReceiver>(gameObject);
    Tovra::GameObject& target = NewGameObject("Target");
    AnimationEvent event;
    event.time = 0.5f;
    event.floatParameter = 0.25f;
    event.intParameter = 1;
    event.data = "left";
    event.messageOptions = 1;
    event.objectReferenceParameter = PPtr<Object>(&target);
    struct Case
    {
        const char* function;
        std::string call;
    };
    const Case cases[] = {
        {"NoArgument", "NoArgument guarded"},
        {"TakesFloat", "TakesFloat 0.250000"},
        {"TakesInt", "TakesInt 1"},
        {"TakesString", "TakesString left"},
        {"TakesEnum", "TakesEnum 1"},
        {"TakesObject", "TakesObject " + std::to_string(target.GetInstanceID())},
        {"TakesGameObject", "TakesGameObject " + std::to_string(target.GetInstanceID())},
        {"TakesEvent", "TakesEvent"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.function);
        Calls().clear();
        event.functionName = c.function;
        EXPECT_TRUE(event.Fire(receiver, nullptr, nullptr, nullptr));
        EXPECT_EQ(Calls(), std::vector<std::string>{c.call});
    }
    EXPECT_FALSE(GetDisallowDestroyImmediate());
    EXPECT_EQ(event.stateSender, nullptr); // the call context is cleared afterwards

    ASSERT_NE(gReceivedEvent, nullptr);
    EXPECT_EQ(gReceivedEvent->time, 0.5f);
    EXPECT_EQ(qorvax::StringToUTF8(gReceivedEvent->functionName), "TakesEvent");
    EXPECT_EQ(qorvax::StringToUTF8(gReceivedEvent->stringParameter), "left");
    EXPECT_EQ(NameOf(gReceivedEvent->objectReferenceParameter), std::to_string(target.GetInstanceID()));
    EXPECT_EQ(gReceivedEvent->floatParameter, 0.25f);
    EXPECT_EQ(gReceivedEvent->intParameter, 1);
    EXPECT_EQ(int(gReceivedEvent->messageOptions), 1);
    EXPECT_EQ(gReceivedEvent->firedBy, 0);

    // A destroyed object arrives as null.
    DestroyObjectWithChecks(&target, true);
    Calls().clear();
    event.functionName = "TakesObject";
    event.Fire(receiver, nullptr, nullptr, nullptr);
    event.functionName = "TakesGameObject";
    event.Fire(receiver, nullptr, nullptr, nullptr);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TakesObject null", "TakesGameObject null"}));
}

TEST_F(EventWorld, AParameterTheEventCannotFillIsAnErrorAndNoCall)
{
    Tovra::GameObject& gameObject = NewGameObject("Animated");
    QorvaxBehaviour& receiver = AddScript<EventReceiver>(gameObject);
    AnimationClip& clip = NewClip();
    AnimationEvent event;
    const char* const functions[] = {"TakesTwo", "TakesGameObject"}; // two parameters; a clip is no GameObject
    for (const char* function : functions)
    {
        SCOPED_TRACE(function);
        event.functionName = function;
        event.objectReferenceParameter = PPtr<Object>(&clip);
        LogCapture log;
        Calls().clear();
        EXPECT_TRUE(event.Fire(receiver, nullptr, nullptr, nullptr));
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(log.Count(std::string("Failed to call AnimationEvent ") + function +
                            " of class EventReceiver.\nThe function must have either 0 or 1 parameters and the "
                            "parameter can only be: string, float, int, enum, Object and AnimationEvent."),
                  1);
    }
    // A function no script has: no call, nothing logged.
    LogCapture log;
    event.functionName = "Missing";
    EXPECT_TRUE(event.Fire(receiver, nullptr, nullptr, nullptr));
    EXPECT_EQ(log.Total(), 0u);
}

TEST_F(EventWorld, EveryScriptWithTheFunctionIsCalledInOrderUnlessTheObjectIsInactive)
{
    Tovra::GameObject& gameObject = NewGameObject("Animated");
    QorvaxBehaviour& first = AddScript<EventReceiver>(gameObject, false); // disabled scripts are called too
    AddScript<SecondReceiver>(gameObject);
    AnimationEvent event;
    event.functionName = "Throws";
    LogCapture log;
    EXPECT_TRUE(event.Fire(first, nullptr, nullptr, nullptr));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Throws first", "Throws second"}));
    EXPECT_EQ(log.Count("thrown by an event"), 1);

    Calls().clear();
    gameObject.Deactivate(0);
    event.functionName = "NoArgument";
    EXPECT_FALSE(event.Fire(first, nullptr, nullptr, nullptr));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(EventWorld, TheClipFiresThePassedEventsWithTheAnimatorsRecords)
{
    Tovra::GameObject& gameObject = NewGameObject("Animated");
    QorvaxBehaviour& receiver = AddScript<EventReceiver>(gameObject);
    AnimationClip& clip = NewClip();
    for (const float t : {0.2f, 0.5f, 0.8f})
    {
        AnimationEvent event;
        event.time = t;
        event.functionName = "TakesFloat";
        event.floatParameter = t;
        clip.m_Events.push_back(event);
    }
    clip.m_Events[1].functionName = "TakesEvent";
    const AnimatorStateInfo state = {11, 12, 13, 0.5f, 2.0f, 1.0f, 1.5f, 14, 1};
    const AnimatorClipInfo clipInfo = {clip.GetInstanceID(), 0.75f};

    clip.FireAnimationEvents(0.6f, 0.3f, receiver, &state, &clipInfo, false); // forward over the loop end
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TakesFloat 0.800000", "TakesFloat 0.200000"}));
    Calls().clear();
    clip.FireAnimationEvents(0.2f, 0.5f, receiver, &state, &clipInfo, false);
    EXPECT_EQ(Calls(), std::vector<std::string>{"TakesEvent"});
    ASSERT_NE(gReceivedEvent, nullptr);
    EXPECT_EQ(gReceivedEvent->firedBy, 2);
    EXPECT_EQ(gReceivedEvent->senderState, nullptr);
    EXPECT_EQ(gReceivedEvent->animatorStateInfo.m_FullPath, 13);
    EXPECT_EQ(gReceivedEvent->animatorStateInfo.m_SpeedMultiplier, 1.5f);
    EXPECT_EQ(gReceivedEvent->animatorStateInfo.m_Loop, 1);
    EXPECT_EQ(gReceivedEvent->animatorClipInfo.m_ClipInstanceID, clip.GetInstanceID());
    EXPECT_EQ(gReceivedEvent->animatorClipInfo.m_Weight, 0.75f);
    Calls().clear();
    clip.FireAnimationEvents(0.5f, 0.2f, receiver, &state, &clipInfo, true);
    EXPECT_EQ(Calls(), std::vector<std::string>{"TakesFloat 0.200000"});
}
