#include "Runtime/Loading/Tests/SceneTestSupport.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/RuntimeScene.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
SceneLogCapture* gCapture = nullptr;
SceneCallbackLog gCallbacks;

void OnActiveSceneChanged(RuntimeScene* previous, RuntimeScene* next)
{
    gCallbacks.activeChanges.emplace_back(previous, next);
}
void OnSceneUnloaded(int handle)
{
    gCallbacks.unloadedHandles.push_back(handle);
}
void OnWorldCleanup()
{
    ++gCallbacks.worldCleanups;
}
void OnLoadIntegrated()
{
    ++gCallbacks.loadsIntegrated;
}

void OnLevelWasLoaded(Object* receiver, int, MessageData& data)
{
    Component* component = static_cast<Component*>(receiver);
    gCallbacks.levelWasLoaded.emplace_back(component->GetGameObject().GetName(), data.GetInt());
}

// Drops every scene record and every live game object, so each test starts from nothing.
void ResetWorld()
{
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    while (manager.GetIntegratingScene() != nullptr)
        manager.PopIntegratingScene();
    while (manager.GetSceneCount() > 0)
    {
        RuntimeScene* scene = manager.GetSceneAt(0);
        scene->DestroyLevelManagers();
        manager.RemoveScene(scene);
    }
    manager.ClearDontDestroyOnLoadObjects();
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::CollectObjectsOfClass(GameObject::kClassID, gameObjects, 0);
    dynamic_array<int> ids(kMemTempAlloc);
    for (Object* object : gameObjects)
        ids.push_back(object->GetInstanceID());
    for (int id : ids)
        if (Object* object = FindInstanceIDInMap(id))
        {
            object->SetPersistent(false);
            DestroyObjectWithChecks(object, false);
        }
    for (int slot = RuntimeScene::kFirstLevelManagerSlot; slot < kManagerCount; ++slot)
        SetGlobalManagerSlot(slot, nullptr);
}
} // namespace

void EnsureSceneTestEngine()
{
    static bool started = false;
    if (started) return;
    started = true;
    EnsureClassRegistry();
    CreateFileSystem();
    CreateMessageRegistry();
    InitializeGlobalManagerSlots();
    InitializeAllClasses();
    RegisterMessageHandler(Transform::kClassID, kLevelWasLoaded, &OnLevelWasLoaded, kMessageParameterInt);
    BuildMessageHandlerTable();
    GetGlobalCallbacks().activeSceneChanged.Register(&OnActiveSceneChanged);
    GetGlobalCallbacks().sceneUnloaded.Register(&OnSceneUnloaded);
    GetGlobalCallbacks().singleLoadWorldCleanupFinished.Register(&OnWorldCleanup);
    GetGlobalCallbacks().sceneLoadIntegrated.Register(&OnLoadIntegrated);
}

bool IsAlive(int instanceID)
{
    return FindInstanceIDInMap(instanceID) != nullptr;
}

SceneLogCapture::SceneLogCapture()
{
    gCapture = this;
    GetGlobalCallbacks().logMessage.Register(&SceneLogCapture::OnLog);
    SetConsoleCallback(&SceneLogCapture::OnConsole);
}

SceneLogCapture::~SceneLogCapture()
{
    SetConsoleCallback(nullptr);
    GetGlobalCallbacks().logMessage.Unregister(&SceneLogCapture::OnLog);
    gCapture = nullptr;
}

int SceneLogCapture::Count(const std::string& part) const
{
    int count = 0;
    for (const std::string& entry : m_Entries)
        if (entry.find(part) != std::string::npos) ++count;
    return count;
}

void SceneLogCapture::OnLog(const char* message, const char*, int, bool)
{
    if (gCapture != nullptr) gCapture->m_Entries.push_back(message);
}

int SceneLogCapture::OnConsole(int logType, const char* format, va_list args)
{
    // Log entries reach the console too; they are kept through OnLog already.
    if (gCapture != nullptr && logType == kLogTypeConsole)
    {
        char buffer[2048];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        gCapture->m_Entries.push_back(buffer);
    }
    return 0;
}

void SceneFixture::SetUp()
{
    EnsureSceneTestEngine();
    ResetWorld();
    gCallbacks = SceneCallbackLog();
    GetSceneLoadServices() = SceneLoadServices();
}

void SceneFixture::TearDown()
{
    ResetWorld();
    if (Object* settings = GetGlobalManagerSlot(kBuildSettings)) DestroyObjectWithChecks(settings, false);
    GetSceneLoadServices() = SceneLoadServices();
}

GameObject* SceneFixture::MakeGameObject(const char* name, GameObject* parent)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    if (parent != nullptr) TransformOf(gameObject)->SetParent(TransformOf(parent), false);
    return gameObject;
}

BuildSettings* SceneFixture::InstallBuildSettings(const std::vector<std::string>& scenes)
{
    BuildSettings* settings = static_cast<BuildSettings*>(
        Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->scenes = scenes;
    settings->AwakeAfterLoad(0);
    SetGlobalManagerSlot(kBuildSettings, settings);
    return settings;
}

std::vector<std::string> SceneFixture::RootNames(const RuntimeScene& scene) const
{
    std::vector<std::string> names;
    scene.GetRootList().ForEach([&names](Transform& transform)
                                { names.push_back(transform.GetGameObject().GetName()); });
    return names;
}

SceneCallbackLog& SceneFixture::Callbacks()
{
    return gCallbacks;
}
