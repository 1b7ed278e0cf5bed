#include "Runtime/IMGUI/Tests/IMGUITestSupport.h"

#include "Managed/TovraEngine/GUI.h"
#include "Managed/TovraEngine/GUISkin.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/GUIEventManager.h"
#include "Runtime/Settings/InputEvent.h"

namespace imgui_tests
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

std::map<int, OnGUIAction>& OnGUIActions()
{
    static std::map<int, OnGUIAction> actions;
    return actions;
}

std::map<int, WindowAction>& WindowActions()
{
    static std::map<int, WindowAction> actions;
    return actions;
}

void GUIScript::OnGUI()
{
    const int instanceID = ScriptingObjectGetInstanceID(scripting_detail::Engine(this));
    ::Object* native = FindInstanceIDInMap(instanceID);
    IMGUIState& state = GetCurrentIMGUIState();
    Calls().push_back("OnGUI " + std::string(native != nullptr ? native->GetName() : "?") + " " +
                      std::to_string(state.GetCurrentEvent().type));
    auto action = OnGUIActions().find(instanceID);
    if (action != OnGUIActions().end() && action->second) action->second(state);
}

void WindowRecorder::Draw(int32_t id)
{
    IMGUIState& state = GetCurrentIMGUIState();
    const GUIWindowRecord* window = state.windows != nullptr ? state.windows->currentWindow : nullptr;
    const Rectf rect = window != nullptr ? window->rect : Rectf();
    Calls().push_back("window " + std::to_string(id) + " " + std::to_string(state.GetCurrentEvent().type) + " " +
                      std::to_string(int(rect.width)) + "x" + std::to_string(int(rect.height)));
    auto action = WindowActions().find(id);
    if (action != WindowActions().end() && action->second) action->second(state);
}

ScriptingObjectPtr WindowRecorder::NewFunction()
{
    return scripting_detail::Engine(qorvax::DelegateCreate(qorvax::ClassOf<TovraEngine::WindowFunction>(), nullptr,
                                                           qorvax::ClassOf<WindowRecorder>()->GetMethod("Draw")));
}

namespace
{
void DeclareIMGUITestClasses()
{
    qorvax::ClassOf<GUIScript>();
    qorvax::ClassOf<TargetedScript>();
    qorvax::ClassOf<DerivedTarget>();
    qorvax::ClassOf<DerivedTargetScript>();
    qorvax::ClassOf<WindowRecorder>();
}

void EnsureGUIWorld()
{
    InstallScriptingEngineSlots();
    static bool ready = false;
    if (ready) return;
    ready = true;
    // One runtime for the whole program, as the player starts it.
    qorvax::Initialize("Tests");
    RegisterGeneratedClassList();
    RegisterAllClasses();
    InitializeGlobalManagerSlots();
    RegisterTovraEngineAssembly();
    RegisterAllInternalCalls();
    qorvax::RegisterAssemblyDefinition("IMGUITests.dll", &DeclareIMGUITestClasses);
    DeclareIMGUITestClasses();
    if (!HasMessageHandlerRegistry()) CreateMessageRegistry();
    InitializeAllClasses();
    BuildMessageHandlerTable();
    InstallComponentRules();
    if (GetGlobalManagerSlot(kDelayedCallManager) == nullptr)
        SetGlobalManagerSlot(kDelayedCallManager, Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject,
                                                                  kCreateObjectDefault));
}

// An object of the built-in resources at the identifier the resources file gives it.
Object* ProduceBuiltin(int classID, const char* name)
{
    const int id = GetBuiltinResourceManager().GetResourceInstanceID(classID, name);
    return id != 0 ? Object::Produce(classID, id, kMemBaseObject, kCreateObjectDefault) : nullptr;
}

void MakeDefaultSkin()
{
    auto* script = static_cast<QorvaxScript*>(ProduceBuiltin(QorvaxScript::kClassID, "GUISkin"));
    auto* skin = static_cast<QorvaxBehaviour*>(ProduceBuiltin(QorvaxBehaviour::kClassID, "GameSkin/GameSkin.guiskin"));
    ASSERT_NE(script, nullptr);
    ASSERT_NE(skin, nullptr);
    script->Reset();
    script->Init("", "GUISkin", "TovraEngine", "TovraEngine.dll", false);
    script->AwakeAfterLoad(4);
    skin->Reset();
    skin->SetName("GameSkin");
    skin->SetScript(PPtr<QorvaxScript>(script));
    auto* managed = reinterpret_cast<TovraEngine::GUISkin*>(scripting_detail::Kit(skin->GetInstance()));
    ASSERT_NE(managed, nullptr);
    managed->m_CustomStyles = qorvax::NewArray<TovraEngine::GUIStyle*>(0);
    managed->Apply();
    for (int slot = 0; slot < TovraEngine::GUISkin::kSlotCount; ++slot)
        managed->GetSlot(slot)->set_name(qorvax::StringNew(TovraEngine::GUISkin::kSlotNames[slot]));
}
} // namespace

void GUIWorld::SetUp()
{
    EnsureGUIWorld();
    m_SavedScreen = GetScreenManagerPtr();
    SetScreenManager(&m_Screen);
    m_Manager = static_cast<QorvaxManager*>(
        Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Manager->m_AssemblyNames = {"TovraEngine.dll", "IMGUITests.dll"};
    m_Manager->AwakeAfterLoad(0);
    if (GetPersistentManagerPtr() == nullptr)
    {
        CreateFileSystem();
        InitPathNamePersistentManager();
        m_OwnsPersistence = true;
    }
    GetBuiltinResourceManager().InitializeResources();
    MakeDefaultSkin();
    CreateIMGUIModule();
    GetGUIEventManager().Clear();
    Calls().clear();
    OnGUIActions().clear();
    WindowActions().clear();
}

void GUIWorld::TearDown()
{
    OnGUIActions().clear();
    WindowActions().clear();
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindInstanceIDInMap(*it)) DestroyObjectWithChecks(object, true);
    GetDelayedCallManager().ClearAll();
    GetGUIEventManager().Clear();
    DestroyIMGUIModule();
    GetBuiltinResourceManager().DestroyAllResources();
    if (m_OwnsPersistence) CleanupPersistentManager();
    m_OwnsPersistence = false;
    Object::DeleteObjectNow(m_Manager);
    SetScreenManager(m_SavedScreen);
}

TovraEngine::GUISkin* GUIWorld::DefaultSkin()
{
    QorvaxBehaviour* skin = GetBuiltinResourceManager().GetResource<QorvaxBehaviour>("GameSkin/GameSkin.guiskin");
    return skin != nullptr ? reinterpret_cast<TovraEngine::GUISkin*>(scripting_detail::Kit(skin->GetInstance())) : nullptr;
}

QorvaxBehaviour& GUIWorld::AddScript(const char* name, bool useLayout, ScriptingClassPtr klass)
{
    if (klass == nullptr) klass = scripting_detail::Engine(qorvax::ClassOf<GUIScript>());
    QorvaxScript* script = CreateQorvaxScriptForClass(klass);
    Tovra::GameObject* gameObject = CreateGameObjectWithHideFlags(name, true, 0, "Transform", nullptr);
    m_Objects.push_back(script->GetInstanceID());
    m_Objects.push_back(gameObject->GetInstanceID());
    auto* behaviour = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    gameObject->AddComponentNoAwake(behaviour);
    behaviour->SetUseGUILayout(useLayout);
    behaviour->SetEnabled(true);
    behaviour->SetScript(PPtr<QorvaxScript>(script));
    behaviour->AwakeAfterLoad(0);
    return *behaviour;
}

std::vector<std::string> GUIWorld::TakeCalls()
{
    std::vector<std::string> calls;
    calls.swap(Calls());
    return calls;
}

InputEvent MakeEvent(int type, float x, float y, int display)
{
    InputEvent event(display);
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    return event;
}
} // namespace imgui_tests
