#include "Runtime/UI/Tests/CanvasTestSupport.h"

#include "Kits/Qorvax/Runtime.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace
{
void CountTransformChange(Object* receiver, int, MessageData& data)
{
    static_cast<NotificationCounter*>(receiver)->transformMasks.push_back(data.GetInt());
}

void CountDimensionsChange(Object* receiver, int, MessageData&)
{
    ++static_cast<NotificationCounter*>(receiver)->dimensionChanges;
}

// Start-up as the engine runs it, for the tables the canvases use.
class CanvasEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RunInitCallbacks();
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        const int id = NotificationCounter::kCounterClassID;
        RegisterMessageHandler(id, kTransformChanged, &CountTransformChange, kMessageParameterInt);
        RegisterMessageHandler(id, kRectTransformDimensionsChange, &CountDimensionsChange, 0);
        BuildMessageHandlerTable();
    }
    void TearDown() override
    {
        CleanupAllClasses();
        RunCleanupCallbacks();
    }
};

::testing::Environment* const gCanvasEnvironment = ::testing::AddGlobalTestEnvironment(new CanvasEnvironment);

template <class T> T* ProduceObject()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
} // namespace

CanvasScriptRuntime::CanvasScriptRuntime()
{
    static const bool started = [] {
        if (!qorvax::IsInitialized())
            qorvax::Initialize("Tests");
        RegisterTovraEngineAssembly();
        RegisterAllInternalCalls();
        return true;
    }();
    (void)started;
    InstallScriptingEngineSlots();
    m_SavedManager = GetGlobalManagerSlot(kQorvaxManager);
    auto* manager = static_cast<QorvaxManager*>(
        Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames = {"TovraEngine.dll"};
    manager->AwakeAfterLoad(0);
    m_Manager = manager;
}

CanvasScriptRuntime::~CanvasScriptRuntime()
{
    if (CanvasManager* canvases = GetCanvasManagerPtr())
        canvases->ForgetScriptMethod();
    Object::DeleteObjectNow(m_Manager);
    SetGlobalManagerSlot(kQorvaxManager, m_SavedManager);
    RemoveScriptingEngineSlots();
}

void* CanvasScriptRuntime::Wrapper(Object* native)
{
    return GetOrCreateScriptingWrapper(native);
}

Object* CanvasScriptRuntime::NativeObject(void* managed)
{
    return ScriptingObjectGetCachedPtr(static_cast<ScriptingObjectPtr>(managed));
}

void CanvasFixture::SetUp()
{
    m_SavedScreen = GetScreenManagerPtr();
    SetScreenManager(&m_Screen);
}

void CanvasFixture::TearDown()
{
    // Children go with their roots.
    std::vector<GameObject*> roots;
    for (GameObject* gameObject : m_GameObjects)
    {
        auto* transform = static_cast<Transform*>(gameObject->QueryTransform());
        if (transform != nullptr && transform->GetParent() == nullptr)
            roots.push_back(gameObject);
    }
    for (GameObject* root : roots)
        DestroyObjectWithChecks(root, true);
    m_GameObjects.clear();
    for (Object* asset : m_Assets)
        Object::DeleteObjectNow(asset);
    m_Assets.clear();
    SetScreenManager(m_SavedScreen);
    EXPECT_TRUE(Manager().GetRootCanvases().empty());
}

UI::RectTransform* CanvasFixture::Make(const char* name, Transform* parent)
{
    GameObject* gameObject = ProduceObject<GameObject>();
    gameObject->SetName(name);
    auto* transform = ProduceObject<UI::RectTransform>();
    gameObject->AddComponentInternal(transform);
    gameObject->Activate();
    m_GameObjects.push_back(gameObject);
    if (parent != nullptr)
        transform->SetParent(parent, false);
    return transform;
}

UI::Canvas* CanvasFixture::AddCanvas(Transform* at, bool enabled)
{
    auto* canvas = ProduceObject<UI::Canvas>();
    at->GetGameObject().AddComponentInternal(canvas);
    canvas->SetEnabled(enabled);
    canvas->AwakeAfterLoad(0);
    return canvas;
}

UI::CanvasGroup* CanvasFixture::AddGroup(Transform* at, float alpha)
{
    auto* group = ProduceObject<UI::CanvasGroup>();
    at->GetGameObject().AddComponentInternal(group);
    group->AwakeAfterLoad(0);
    group->SetAlpha(alpha);
    return group;
}

UI::CanvasRenderer* CanvasFixture::AddRenderer(Transform* at)
{
    auto* renderer = ProduceObject<UI::CanvasRenderer>();
    at->GetGameObject().AddComponentInternal(renderer);
    renderer->AwakeAfterLoad(0);
    return renderer;
}

NotificationCounter* CanvasFixture::AddCounter(Transform* at)
{
    auto* counter = NewObjectWithLabel<NotificationCounter>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(counter);
    at->GetGameObject().AddComponentInternal(counter);
    return counter;
}

Camera* CanvasFixture::MakeCamera(const Vector3f& position, const Quaternionf& rotation)
{
    Transform* transform = Make("Camera");
    transform->SetPositionAndRotation(position, rotation);
    auto* camera = ProduceObject<Camera>();
    transform->GetGameObject().AddComponentInternal(camera);
    return camera;
}

Mesh* CanvasFixture::MakeMesh(int subMeshes, const Vector3f& lo, const Vector3f& hi)
{
    auto* mesh = ProduceObject<Mesh>();
    m_Assets.push_back(mesh);
    mesh->ResizeVertices(uint32_t(subMeshes) + 1, 1u << kShaderChannelVertex);
    std::vector<uint16_t> indices(size_t(3 * subMeshes * (subMeshes + 1) / 2), 0);
    mesh->SetIndexData(indices.data(), uint32_t(indices.size()));
    std::vector<SubMesh> records(static_cast<size_t>(subMeshes));
    uint32_t first = 0;
    for (int i = 0; i < subMeshes; ++i)
    {
        records[size_t(i)].firstByte = first * 2;
        records[size_t(i)].indexCount = 3u * uint32_t(i + 1);
        records[size_t(i)].vertexCount = uint32_t(i + 1);
        first += records[size_t(i)].indexCount;
    }
    mesh->SetSubMeshes(records.data(), uint32_t(records.size()));
    mesh->SetLocalAABB(AABB::FromMinMax(lo, hi));
    return mesh;
}

void CanvasFixture::RegisterRenderers(UI::Canvas& canvas)
{
    canvas.RebuildInstructionList();
    UI::Canvas& sortRoot = canvas.GetSortRoot();
    if (sortRoot.AreDepthsPending())
        sortRoot.AssignAbsoluteDepths();
}

void CanvasFixture::Synchronise(UI::Canvas& canvas)
{
    CanvasManager::RendererSet* pending = Manager().GetPendingRenderers(canvas);
    if (pending == nullptr)
        return;
    const CanvasManager::RendererSet renderers = *pending;
    for (UI::CanvasRenderer* renderer : renderers)
        renderer->SynchroniseToCanvas();
    Manager().RemovePendingRenderers(canvas);
}

std::vector<std::string> CanvasFixture::Names(const std::vector<UI::Canvas*>& canvases)
{
    std::vector<std::string> names;
    for (const UI::Canvas* canvas : canvases)
        names.push_back(canvas->GetGameObject().GetName());
    return names;
}
