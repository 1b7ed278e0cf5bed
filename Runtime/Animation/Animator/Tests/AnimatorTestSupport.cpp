#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"

#include <set>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerHarness.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/Tests/EngineClassesEnvironment.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"

namespace
{
::testing::Environment* const gAnimatorEnvironment = ::testing::AddGlobalTestEnvironment(new EngineClassesEnvironment);
} // namespace

QorvaxManager* StartAnimatorTestScripting(const char* assembly, void (*declare)())
{
    static const bool started = [] {
        qorvax::Initialize("AnimationAnimatorTests");
        RegisterTovraEngineAssembly();
        RegisterAllInternalCalls();
        return true;
    }();
    (void)started;
    static std::set<std::string> registered;
    if (registered.insert(assembly).second)
        qorvax::RegisterAssemblyDefinition(assembly, declare);
    InstallScriptingEngineSlots();
    auto* manager = static_cast<QorvaxManager*>(
        Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames = {"TovraEngine.dll", assembly};
    SetGlobalManagerSlot(kQorvaxManager, manager);
    manager->AwakeAfterLoad(0);
    return manager;
}

void StopAnimatorTestScripting(QorvaxManager* manager)
{
    SetGlobalManagerSlot(kQorvaxManager, nullptr);
    Object::DeleteObjectNow(manager);
}

AnimatorWorld::AnimatorWorld()
    : m_FoundDirector(GetDirectorManagerPtr()), m_Director(NewObjectWithLabel<DirectorManager>(kMemDirector))
{
    SetDirectorManagerPtr(m_Director);
}

AnimatorWorld::~AnimatorWorld()
{
    // As at engine shut-down: nothing reaches a director while this one frees what it still holds.
    SetDirectorManagerPtr(nullptr);
    DeleteObjectWithLabel(m_Director, kMemDirector);
    SetDirectorManagerPtr(m_FoundDirector);
}

void AnimatorWorld::TearDown()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindInstanceIDInMap(*it))
            DestroyObjectWithChecks(object, true);
    m_Objects.clear();
}

Tovra::GameObject& AnimatorWorld::NewGameObject(const char* name, Transform* parent)
{
    Tovra::GameObject* gameObject = CreateGameObjectWithHideFlags(name, true, 0, "Transform", nullptr);
    m_Objects.push_back(gameObject->GetInstanceID());
    if (parent != nullptr)
        TransformOf(*gameObject).SetParent(parent);
    return *gameObject;
}

Animator& AnimatorWorld::AddAnimator(Tovra::GameObject& gameObject, int cullingMode)
{
    auto* animator = static_cast<Animator*>(AddComponent(gameObject, Animator::kClassID, nullptr, nullptr));
    if (cullingMode != Animator::kCullAlwaysAnimate)
    {
        animator->m_CullingMode = cullingMode;
        animator->RebuildCullingRenderers();
    }
    return *animator;
}

TestController& AnimatorWorld::NewController(std::vector<AnimationClip*> clips, uint32_t firstState,
                                             uint32_t secondState, uint32_t jump)
{
    ControllerDesc desc;
    MachineDesc base;
    base.states = {ClipState(firstState, 0), ClipState(secondState, clips.size() > 1 ? 1 : 0)};
    desc.machines = {base};
    desc.layers = {LayerDesc{0}};
    desc.parameters = {{kSpeed, kFloatType}, {kCount, kInt32Type}, {jump, kTriggerType}};
    return NewController(desc, std::move(clips));
}

TestController& AnimatorWorld::NewController(const ControllerDesc& desc, std::vector<AnimationClip*> clips)
{
    auto* controller = NewObjectWithLabel<TestController>(kMemBaseObject, desc);
    Object::AssignNewInstanceID(controller);
    m_Objects.insert(m_Objects.begin(), controller->GetInstanceID());
    controller->clips = std::move(clips);
    controller->BuildValueSet();
    return *controller;
}

TestAvatar& AnimatorWorld::NewAvatar()
{
    auto* avatar = NewObjectWithLabel<TestAvatar>(kMemBaseObject);
    Object::AssignNewInstanceID(avatar);
    m_Objects.insert(m_Objects.begin(), avatar->GetInstanceID());
    return *avatar;
}
