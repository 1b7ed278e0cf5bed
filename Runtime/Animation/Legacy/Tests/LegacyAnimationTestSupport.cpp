#include "Runtime/Animation/Legacy/Tests/LegacyAnimationTestSupport.h"

#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Physics/Tests/EngineClassesEnvironment.h"

namespace legacy_tests
{
namespace
{
::testing::Environment* const gLegacyEnvironment = ::testing::AddGlobalTestEnvironment(new EngineClassesEnvironment);
} // namespace

void LegacyWorld::SetUp()
{
    m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    m_Time->Reset();
    SetGlobalManagerSlot(kTimeManager, m_Time);
    m_Time->ResetClocks(true);
    // The first update after a reset keeps the clock.
    m_Time->Update();
}

void LegacyWorld::TearDown()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindInstanceIDInMap(*it))
            DestroyObjectWithChecks(object, true);
    m_Objects.clear();
    SetGlobalManagerSlot(kTimeManager, nullptr);
    DeleteObjectWithLabel(m_Time, kMemBaseObject);
}

AnimationClip& LegacyWorld::NewClip(const ClipDesc& desc)
{
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName(desc.name);
    m_Objects.push_back(clip->GetInstanceID());
    clip->m_Legacy = desc.legacy;
    clip->m_WrapMode = desc.wrapMode;
    FloatCurve curve;
    curve.attribute = "m_Value";
    curve.curve.AddKey(Keyframe(desc.start, 0.0f));
    curve.curve.AddKey(Keyframe(desc.end, 1.0f));
    clip->m_FloatCurves.push_back(curve);
    for (const auto& [time, function] : desc.events)
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = function;
        event.floatParameter = time;
        clip->m_Events.push_back(event);
    }
    clip->AwakeAfterLoad(0);
    return *clip;
}

Tovra::GameObject& LegacyWorld::NewGameObject(const char* name, bool active)
{
    Tovra::GameObject* gameObject = CreateGameObjectWithHideFlags(name, active, 0, "Transform", nullptr);
    m_Objects.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

Animation& LegacyWorld::AddAnimation(Tovra::GameObject& gameObject, std::initializer_list<AnimationClip*> clips,
                                     bool playAutomatically, bool animatePhysics, int cullingType)
{
    auto* animation =
        static_cast<Animation*>(Object::Produce(Animation::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    for (AnimationClip* clip : clips)
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
    if (clips.size() != 0)
        animation->m_Animation = PPtr<AnimationClip>(*clips.begin());
    animation->m_PlayAutomatically = playAutomatically;
    animation->m_AnimatePhysics = animatePhysics;
    animation->m_CullingType = cullingType;
    gameObject.AddComponentNoAwake(animation);
    animation->AwakeAfterLoad(1);
    return *animation;
}

Animation& LegacyWorld::NewAnimation(std::initializer_list<AnimationClip*> clips, bool playAutomatically,
                                     bool animatePhysics, int cullingType)
{
    return AddAnimation(NewGameObject("Animated"), clips, playAutomatically, animatePhysics, cullingType);
}

void LegacyWorld::Tick(float dt)
{
    // A frame after a pause takes the nominal step times the time scale, whatever the clock did.
    constexpr float kNominalStep = 0.02f;
    m_Time->SetTimeScale(dt / kNominalStep);
    m_Time->OnPauseStateChanged();
    m_Time->Update();
}

void LegacyWorld::Frame(float dt)
{
    Tick(dt);
    GetPlayerLoopCallbacks().AnimationUpdate();
}

void ScriptedLegacyWorld::SetUpScripting(const char* assembly, qorvax::AssemblyClassDeclarer declare)
{
    static const bool started = [] {
        qorvax::Initialize("AnimationLegacyTests");
        RegisterTovraEngineAssembly();
        RegisterAllInternalCalls();
        return true;
    }();
    (void)started;
    qorvax::RegisterAssemblyDefinition(assembly, declare);
    LegacyWorld::SetUp();
    InstallScriptingEngineSlots();
    m_Scripting = static_cast<QorvaxManager*>(
        Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Scripting->m_AssemblyNames = {"TovraEngine.dll", assembly};
    SetGlobalManagerSlot(kQorvaxManager, m_Scripting);
    m_Scripting->AwakeAfterLoad(0);
}

void ScriptedLegacyWorld::TearDown()
{
    LegacyWorld::TearDown();
    SetGlobalManagerSlot(kQorvaxManager, nullptr);
    Object::DeleteObjectNow(m_Scripting);
    m_Scripting = nullptr;
}

void ScriptedLegacyWorld::AddScript(Tovra::GameObject& gameObject, qorvax::Class* klass)
{
    QorvaxScript* script = CreateQorvaxScriptForClass(scripting_detail::Engine(klass));
    m_Objects.push_back(script->GetInstanceID());
    auto* behaviour = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    gameObject.AddComponentNoAwake(behaviour);
    behaviour->SetScript(PPtr<QorvaxScript>(script));
    behaviour->AwakeAfterLoad(0);
}
} // namespace legacy_tests
