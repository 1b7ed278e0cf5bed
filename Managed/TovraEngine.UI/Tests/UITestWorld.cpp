#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"

#include <cmath>
#include <cstring>

#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine.UI/TovraEngineUIAssembly.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace ui_tests
{
namespace
{
double s_ClockSeconds = 100.0;
int s_RuntimePlatform = 8;

int WorldRuntimePlatform()
{
    return s_RuntimePlatform;
}
std::vector<std::string>* s_Log = nullptr;

std::vector<qorvax::Class* (*)()>& TestClassDeclarers()
{
    static std::vector<qorvax::Class* (*)()> declarers;
    return declarers;
}

void DeclareUITestClasses()
{
    for (auto declare : TestClassDeclarers())
        declare();
}

uint64_t ClockTicks()
{
    return uint64_t(std::llround(s_ClockSeconds * 1e9));
}

bool ClockTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}

void EnsureEngine()
{
    InstallScriptingEngineSlots();
    static const bool ready = [] {
        RegisterGeneratedClassList();
        RegisterAllClasses();
        InitializeGlobalManagerSlots();
        RegisterTovraEngineAssembly();
        RegisterTovraEngineUIAssembly();
        qorvax::RegisterAssemblyDefinition("UITests.dll", &DeclareUITestClasses);
        RunInitCallbacks();
        RegisterAllInternalCalls();
        qorvax::Initialize("UITests");
        if (!HasMessageHandlerRegistry()) CreateMessageRegistry();
        InitializeAllClasses();
        BuildMessageHandlerTable();
        InstallComponentRules();
        if (GetGlobalManagerSlot(kDelayedCallManager) == nullptr)
            SetGlobalManagerSlot(kDelayedCallManager, Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject,
                                                                      kCreateObjectDefault));
        return true;
    }();
    (void)ready;
}
} // namespace

UITestClass::UITestClass(qorvax::Class* (*declare)())
{
    TestClassDeclarers().push_back(declare);
}

void UITestWorld::SetUp()
{
    EnsureEngine();
    m_Manager = static_cast<QorvaxManager*>(
        Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Manager->m_AssemblyNames = {"TovraEngine.dll", "TovraEngine.UI.dll", "UITests.dll"};
    for (const char* extra : m_ExtraAssemblies)
        m_Manager->m_AssemblyNames.push_back(extra);
    m_Manager->AwakeAfterLoad(0);
    ResetStaticState("TovraEngine.UI.dll");
    ResetStaticState("UITests.dll");
    for (const char* extra : m_ExtraAssemblies)
        ResetStaticState(extra);
    // The library's registries subscribe to these engine events; a case's subscribers go with it.
    TovraEngine::Canvas::s_WillRenderCanvases = nullptr;
    TovraEngine::RectTransform::s_ReapplyDrivenProperties = nullptr;
    m_SavedScreen = GetScreenManagerPtr();
    SetScreenManager(&m_Screen);

    m_Layer = GetDefaultPlatformLayer();
    m_Layer.GetTicks = &ClockTicks;
    m_Layer.GetTimebase = &ClockTimebase;
    m_Layer.GetRuntimePlatform = &WorldRuntimePlatform;
    s_RuntimePlatform = 8;
    SetPlatformLayer(&m_Layer);
    m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    m_Time->Reset();
    m_Time->SetMaximumAllowedTimestep(1.0f);
    SetGlobalManagerSlot(kTimeManager, m_Time);
    m_Time->ResetClocks(true);
    // The first frame after a reset takes a nominal step; later ones follow the clock.
    PlayerLoop();

    s_Log = new std::vector<std::string>();
    GetGlobalCallbacks().logMessage.Register(&RecordLog);
}

void UITestWorld::TearDown()
{
    GetGlobalCallbacks().logMessage.Unregister(&RecordLog);
    delete s_Log;
    s_Log = nullptr;
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindInstanceIDInMap(*it))
            if (object->GetClassID() == Tovra::GameObject::kClassID || object->GetClassID() == QorvaxScript::kClassID)
                DestroyObjectWithChecks(object, true);
    // Scripts that components added from managed code made for their classes go with the case too.
    std::vector<PPtr<QorvaxScript>> scripts(m_Manager->m_Scripts.begin(), m_Manager->m_Scripts.end());
    for (PPtr<QorvaxScript> script : scripts)
        if (Object* object = FindInstanceIDInMap(script.GetInstanceID())) DestroyObjectWithChecks(object, true);
    GetDelayedCallManager().ClearAll();
    // The graphics' shared mesh and the default material they fetched are engine objects that
    // outlive the static field reset; the material is made on the shaders of the case.
    for (TovraEngine::Object* made : {static_cast<TovraEngine::Object*>(TovraEngine::UI::Graphic::s_WorkerMesh),
                                      static_cast<TovraEngine::Object*>(TovraEngine::UI::Graphic::s_DefaultGraphicMaterial)})
        if (made != nullptr)
            if (Object* native = NativeOf(made)) Object::DeleteObjectNow(native);
    TovraEngine::Canvas::s_WillRenderCanvases = nullptr;
    TovraEngine::RectTransform::s_ReapplyDrivenProperties = nullptr;
    if (CanvasManager* canvases = GetCanvasManagerPtr()) canvases->ForgetScriptMethod();
    SetScreenManager(m_SavedScreen);
    Object::DeleteObjectNow(m_Manager);
    m_Manager = nullptr;
    // The deletion thread frees through the platform layer's heap: it must be done before the
    // layer goes.
    StopBatchDeleteThread();
    SetGlobalManagerSlot(kTimeManager, nullptr);
    DeleteObjectWithLabel(m_Time, kMemBaseObject);
    SetPlatformLayer(nullptr);
}

Tovra::GameObject& UITestWorld::NewGameObject(const char* name, bool active)
{
    Tovra::GameObject* gameObject = CreateGameObjectWithHideFlags(name, active, 0, "Transform", nullptr);
    m_Objects.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

QorvaxBehaviour& UITestWorld::AddScript(Tovra::GameObject& gameObject, qorvax::Class* klass, bool enabled)
{
    QorvaxScript* script = CreateQorvaxScriptForClass(scripting_detail::Engine(klass));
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

qorvax::Object* UITestWorld::ManagedOf(QorvaxBehaviour& behaviour)
{
    return scripting_detail::Kit(behaviour.GetInstance());
}

qorvax::Object* UITestWorld::ManagedObjectOf(Object& native)
{
    return scripting_detail::Kit(GetOrCreateScriptingWrapper(&native));
}

Object* UITestWorld::NativeOf(qorvax::Object* managed)
{
    return ScriptingObjectGetCachedPtr(scripting_detail::Engine(managed));
}

Tovra::GameObject& UITestWorld::NewUIObject(const char* name, Tovra::GameObject* parent)
{
    Tovra::GameObject* gameObject = CreateGameObjectWithHideFlags(name, true, 0, "RectTransform", nullptr);
    m_Objects.push_back(gameObject->GetInstanceID());
    if (parent != nullptr)
        static_cast<Transform*>(gameObject->QueryTransform())->SetParent(static_cast<Transform*>(parent->QueryTransform()), false);
    return *gameObject;
}

Component& UITestWorld::AddEngineComponent(Tovra::GameObject& gameObject, int classID)
{
    EngineString error;
    Component* component = AddComponent(gameObject, classID, nullptr, &error);
    EXPECT_NE(component, nullptr) << error.c_str();
    return *component;
}

ReceivedMesh UITestWorld::MeshOf(Tovra::GameObject& gameObject)
{
    ReceivedMesh mesh;
    auto* renderer = static_cast<UI::CanvasRenderer*>(gameObject.QueryComponentExactClassID(UI::CanvasRenderer::kClassID));
    if (renderer == nullptr || renderer->GetMeshData() == nullptr) return mesh;
    const SharedMeshData& data = *renderer->GetMeshData();
    const VertexData& vertices = data.m_VertexData;
    for (uint32_t i = 0; i < vertices.GetVertexCount(); ++i)
    {
        const uint8_t* at = vertices.GetDataPtr() + vertices.GetChannelOffset(kShaderChannelVertex) +
                            size_t(i) * vertices.GetChannelStride(kShaderChannelVertex);
        Vector3f position;
        std::memcpy(&position, at, sizeof position);
        mesh.positions.push_back(position);
        if (vertices.HasChannel(kShaderChannelColor) && vertices.GetChannel(kShaderChannelColor).format == kChannelFormatColor)
        {
            ColorRGBA32 colour;
            std::memcpy(&colour, vertices.GetDataPtr() + vertices.GetChannelOffset(kShaderChannelColor) +
                                     size_t(i) * vertices.GetChannelStride(kShaderChannelColor),
                        sizeof colour);
            mesh.colours.push_back(colour);
        }
    }
    if (!data.m_SubMeshes.empty())
    {
        const SubMesh& first = data.m_SubMeshes[0];
        for (uint32_t i = 0; i < first.indexCount; ++i)
        {
            uint16_t index;
            std::memcpy(&index, data.m_IndexBuffer.data() + first.firstByte + 2 * size_t(i), sizeof index);
            mesh.indices.push_back(int(index));
        }
    }
    return mesh;
}

void UITestWorld::Destroy(Object& object)
{
    DestroyObjectWithChecks(&object, false);
}

void UITestWorld::SetRuntimePlatform(int code)
{
    s_RuntimePlatform = code;
}

void UITestWorld::Frame(double seconds)
{
    s_ClockSeconds += seconds;
    PlayerLoop();
}

void UITestWorld::SetTimeScale(float scale)
{
    m_Time->SetTimeScale(scale);
}

std::vector<std::string> UITestWorld::TakeLog()
{
    std::vector<std::string> entries;
    entries.swap(*s_Log);
    return entries;
}

void UITestWorld::RecordLog(const char* message, const char*, int logType, bool)
{
    if (s_Log != nullptr) s_Log->push_back(std::to_string(logType) + " " + message);
}

// Static fields (pools, caches, registries) would carry one case's objects into the next.
void UITestWorld::ResetStaticState(const char* imageName)
{
    qorvax::Assembly* assembly = qorvax::AssemblyOpen(qorvax::GetRootDomain(), imageName);
    if (assembly == nullptr) return;
    for (qorvax::Class* klass : qorvax::AssemblyGetImage(assembly)->GetClasses())
    {
        std::vector<qorvax::Class*> classes{klass};
        classes.insert(classes.end(), klass->GetGenericInstances().begin(), klass->GetGenericInstances().end());
        for (qorvax::Class* each : classes)
            for (qorvax::Field* field : each->GetFields())
                if (field->IsStatic() && field->GetStaticAddress() != nullptr && !(field->GetFlags() & qorvax::kFieldLiteral))
                    std::memset(field->GetStaticAddress(), 0, size_t(qorvax::ElementSizeOf(*field->GetType())));
    }
}
} // namespace ui_tests
