#include "Runtime/Qorvax/Tests/ScriptComponentTestSupport.h"

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/Tests/CoroutineTestClasses.h"

namespace script_tests
{
namespace
{
void DeclareScriptTestClasses()
{
    qorvax::ClassOf<TovraEngine::Collision>();
    qorvax::ClassOf<TovraEngine::StateMachineBehaviour>();
    qorvax::ClassOf<LifecycleScript>();
    qorvax::ClassOf<OtherScript>();
    qorvax::ClassOf<ScriptableScript>();
    qorvax::ClassOf<TemplateStateScript>();
    qorvax::ClassOf<BaseUpdater>();
    qorvax::ClassOf<DerivedUpdater>();
    qorvax::ClassOf<SignatureScript>();
    qorvax::ClassOf<AbstractScript>();
    qorvax::ClassOf<NotAScript>();
    qorvax::ClassOf<Outer>();
    qorvax::ClassOf<Outer::Inner>();
    qorvax::ClassOf<MouseReceiver>();
    qorvax::ClassOf<AnimatedFields>();
    DeclareCoroutineTestClasses();
}

void EnsureScriptWorld()
{
    bridge_tests::EnsureEngineForBridgeTests();
    static bool ready = false;
    if (ready) return;
    ready = true;
    RunInitCallbacks();
    RegisterAllInternalCalls();
    RegisterScriptTestsAssembly();
    DeclareScriptTestClasses();
    if (!HasMessageHandlerRegistry()) CreateMessageRegistry();
    InitializeAllClasses();
    BuildMessageHandlerTable();
    InstallComponentRules();
    if (GetGlobalManagerSlot(kDelayedCallManager) == nullptr)
        SetGlobalManagerSlot(kDelayedCallManager, Object::Produce(DelayedCallManager::kClassID, 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
}
} // namespace

void RegisterScriptTestsAssembly()
{
    qorvax::RegisterAssemblyDefinition("ScriptTests.dll", &DeclareScriptTestClasses);
}

void ScriptWorld::SetUp()
{
    EnsureScriptWorld();
    m_Manager = std::make_unique<bridge_tests::ReadyManager>(
        std::vector<std::string>{"TovraEngine.dll", "ScriptTests.dll"});
    ScriptCalls().clear();
    ScriptHooks().clear();
}

void ScriptWorld::TearDown()
{
    ScriptHooks().clear();
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindInstanceIDInMap(*it))
        {
            if (object->GetClassID() == Tovra::GameObject::kClassID)
                DestroyObjectWithChecks(object, true);
            else if (!Object::IsDerivedFrom(object->GetClassID(), Tovra::Component::kClassID) ||
                     static_cast<Tovra::Component*>(object)->GetGameObjectPtr() == nullptr)
                DestroyObjectWithChecks(object, true);
        }
    GetDelayedCallManager().ClearAll();
    m_Manager.reset();
}

QorvaxScript& ScriptWorld::ScriptFor(ScriptingClassPtr klass)
{
    QorvaxScript* script = CreateQorvaxScriptForClass(klass);
    m_Objects.push_back(script->GetInstanceID());
    return *script;
}

Tovra::GameObject& ScriptWorld::NewGameObject(const char* name, bool active)
{
    Tovra::GameObject* gameObject = CreateGameObjectWithHideFlags(name, active, 0, "Transform", nullptr);
    m_Objects.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

QorvaxBehaviour& ScriptWorld::LoadBehaviour(Tovra::GameObject& gameObject, QorvaxScript* script, bool enabled,
                                            bool persistent)
{
    auto* behaviour = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    behaviour->SetPersistent(persistent);
    gameObject.AddComponentNoAwake(behaviour);
    behaviour->SetEnabled(enabled);
    behaviour->SetScript(PPtr<QorvaxScript>(script));
    behaviour->AwakeAfterLoad(0);
    return *behaviour;
}

QorvaxBehaviour& ScriptWorld::LoadAsset(QorvaxScript& script)
{
    auto* behaviour = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(behaviour->GetInstanceID());
    behaviour->Reset();
    behaviour->SetScript(PPtr<QorvaxScript>(&script));
    behaviour->AwakeAfterLoad(0);
    return *behaviour;
}

void ScriptWorld::RunFrame()
{
    GetDelayedCallManager().Update(DelayedCallModeStartOfFrame);
    GetFixedBehaviourManager()->Update();
    GetBehaviourManager()->Update();
    GetLateBehaviourManager()->Update();
}

std::vector<std::string> ScriptWorld::TakeCalls()
{
    std::vector<std::string> calls;
    calls.swap(ScriptCalls());
    return calls;
}
} // namespace script_tests
