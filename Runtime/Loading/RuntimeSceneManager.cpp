#include "Runtime/Loading/RuntimeSceneManager.h"

#include <algorithm>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/RuntimeScene.h"
#include "Runtime/Loading/ScenePaths.h"
#include "Runtime/Loading/UnloadUnusedAssetsOperation.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Runtime/Serialize/CopySerialized.h"
#include "Runtime/Transform/Transform.h"

namespace
{
RuntimeSceneManager* gManager = nullptr;

SceneRootList* ActiveSceneRoots()
{
    RuntimeScene* scene = gManager != nullptr ? gManager->GetActiveScene() : nullptr;
    return scene != nullptr ? &scene->GetRootList() : nullptr;
}

SceneRootList* IntegratingSceneRoots()
{
    RuntimeScene* scene = gManager != nullptr ? gManager->GetIntegratingScene() : nullptr;
    return scene != nullptr ? &scene->GetRootList() : nullptr;
}

void CreateRuntimeSceneManager(void*)
{
    if (gManager != nullptr) return;
    gManager = NewObjectWithLabel<RuntimeSceneManager>(kMemSceneManager);
    SetSceneRootListQueries(&ActiveSceneRoots, &IntegratingSceneRoots);
}

void DestroyRuntimeSceneManager(void*)
{
    if (gManager == nullptr) return;
    SetSceneRootListQueries(nullptr, nullptr);
    DeleteObjectWithLabel(gManager, kMemSceneManager);
    gManager = nullptr;
}

// The scenes' level managers are roots of the unused-asset collection.
void MarkLevelManagers(GenericSlowGarbageCollector& collector)
{
    if (gManager == nullptr) return;
    for (int i = 0; i < gManager->GetSceneCount(); ++i)
        for (int slot = 0; slot < RuntimeScene::kLevelManagerCount; ++slot)
            GenericSlowGarbageCollector::MarkReachable(
                gManager->GetSceneAt(i)->GetLevelManagerInstanceID(slot), collector);
}

InitCleanupRegistrar gRegistrar(&CreateRuntimeSceneManager, &DestroyRuntimeSceneManager);

Transform* TransformOf(GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.QueryTransform());
}
} // namespace

RuntimeSceneManager& GetRuntimeSceneManager()
{
    return *gManager;
}

RuntimeSceneManager* GetRuntimeSceneManagerPtr()
{
    return gManager;
}

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemSceneManager), m_ActiveScene(nullptr), m_IntegratingScenes(kMemSceneManager),
      m_DontDestroyOnLoadObjects(kMemSceneManager)
{
    GetGlobalCallbacks().unusedAssetMark.Register(&MarkLevelManagers);
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    GetGlobalCallbacks().unusedAssetMark.Unregister(&MarkLevelManagers);
    // Records still listed at shut-down are freed too: their root lists must not outlive the
    // manager with transforms pointing into them.
    for (RuntimeScene* scene : m_Scenes)
        DeleteScene(scene);
}

RuntimeScene* RuntimeSceneManager::NewScene()
{
    RuntimeScene* scene = NewObjectWithLabel<RuntimeScene>(kMemSceneManager, AllocateRuntimeInstanceID());
    m_Scenes.push_back(scene);
    return scene;
}

void RuntimeSceneManager::DeleteScene(RuntimeScene* scene)
{
    scene->DetachAllRoots();
    DeleteObjectWithLabel(scene, kMemSceneManager);
}

RuntimeScene* RuntimeSceneManager::GetSceneByHandle(int handle) const
{
    for (RuntimeScene* scene : m_Scenes)
        if (scene->GetHandle() == handle) return scene;
    return nullptr;
}

bool RuntimeSceneManager::ContainsScene(const RuntimeScene* scene) const
{
    return scene != nullptr && std::find(m_Scenes.begin(), m_Scenes.end(), scene) != m_Scenes.end();
}

RuntimeScene* RuntimeSceneManager::FindSceneOfRootList(const SceneRootList* roots) const
{
    for (RuntimeScene* scene : m_Scenes)
        if (&scene->GetRootList() == roots) return scene;
    return nullptr;
}

bool RuntimeSceneManager::MergeScenes(RuntimeScene* source, RuntimeScene* destination)
{
    if (!ContainsScene(source) || !ContainsScene(destination) || source == destination) return false;
    dynamic_array<Transform*> roots(kMemSceneManager);
    source->GetRootList().ForEach([&roots](Transform& transform) { roots.push_back(&transform); });
    for (Transform* transform : roots)
        LinkTransformToSceneRoots(destination->GetRootList(), *transform);
    return UnloadScene(source);
}

LoadSceneOperation* RuntimeSceneManager::LoadScene(const std::string& scenePath,
                                                   const std::string& levelFilePath,
                                                   const std::string& sharedAssetsPath, int buildIndex,
                                                   int mode, bool mustCompleteNow, RuntimeScene** outScene)
{
    if (outScene != nullptr) *outScene = nullptr;
    const bool levelAllowed = IsSceneFilePathAllowed(levelFilePath);
    if (!levelAllowed || !IsSharedAssetsPathAllowed(sharedAssetsPath, levelFilePath))
    {
        ErrorString(FormatString("Scene '%s' is not loaded: its file '%s' lies outside the data folder.",
                                 scenePath.c_str(),
                                 (levelAllowed ? sharedAssetsPath : levelFilePath).c_str()));
        return nullptr;
    }

    RuntimeScene* scene = NewScene();
    scene->SetPath(scenePath);
    scene->SetSharedAssetsPath(sharedAssetsPath);
    scene->SetBuildIndex(buildIndex);
    LoadSceneOperation* operation = NewObjectWithLabel<LoadSceneOperation>(
        kAsyncOperationLabel, scene, levelFilePath, mode, mustCompleteNow);
    scene->SetLoadingState(RuntimeScene::kLoading);
    GetPreloadManager().AddToQueue(operation);
    if (mode == kSceneLoadSingle) CreateUnloadUnusedAssetsOperation(1)->Release();
    if (outScene != nullptr) *outScene = scene;
    return operation;
}

RuntimeScene* RuntimeSceneManager::LoadSceneImmediately(const std::string& scenePath,
                                                        const std::string& levelFilePath,
                                                        const std::string& sharedAssetsPath, int buildIndex,
                                                        int mode)
{
    RuntimeScene* scene = nullptr;
    LoadSceneOperation* operation =
        LoadScene(scenePath, levelFilePath, sharedAssetsPath, buildIndex, mode, true, &scene);
    if (operation == nullptr) return nullptr;
    const int handle = scene->GetHandle();
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
    // A load that failed removed its record.
    return GetSceneByHandle(handle);
}

RuntimeScene* RuntimeSceneManager::CreateEmptyScene()
{
    RuntimeScene* scene = NewScene();
    scene->CreateDefaultLevelManagers();
    scene->SetLoadingState(RuntimeScene::kLoaded);
    return scene;
}

void RuntimeSceneManager::CreateAndActivateEmptyScene()
{
    SetActiveScene(CreateEmptyScene());
}

bool RuntimeSceneManager::SetActiveScene(RuntimeScene* scene)
{
    if (scene == nullptr || !scene->IsLoaded() || scene == m_ActiveScene) return false;
    RuntimeScene* previous = m_ActiveScene;
    m_ActiveScene = scene;
    scene->MakeLevelManagersCurrent();
    GetGlobalCallbacks().activeSceneChanged.Invoke(previous, scene);
    return true;
}

RuntimeScene* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr) return m_ActiveScene;
    return GetIntegratingScene();
}

RuntimeScene* RuntimeSceneManager::GetIntegratingScene() const
{
    return m_IntegratingScenes.empty() ? nullptr : m_IntegratingScenes.back();
}

bool RuntimeSceneManager::UnloadSceneContents(RuntimeScene* scene)
{
    if (!ContainsScene(scene)) return false;
    if (scene->GetLoadingState() == RuntimeScene::kUnloaded) return true;
    if (scene->GetLoadingState() == RuntimeScene::kLoading) return false;

    const int loadedCount =
        int(std::count_if(m_Scenes.begin(), m_Scenes.end(), [](RuntimeScene* s) { return s->IsLoaded(); }));
    if (loadedCount == 1)
    {
        WarningString(FormatString(
            "Unloading the last scene %s(build index: %d), is not supported. Please use "
            "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
            scene->GetPath().c_str(), scene->GetBuildIndex()));
        return false;
    }

    if (scene == m_ActiveScene)
    {
        for (RuntimeScene* other : m_Scenes)
        {
            if (other != scene && other->IsLoaded())
            {
                SetActiveScene(other);
                break;
            }
        }
    }

    scene->DestroyRoots();
    GetGlobalCallbacks().sceneUnloaded.Invoke(scene->GetHandle());
    scene->DestroyLevelManagers();
    scene->SetLoadingState(RuntimeScene::kUnloaded);
    return true;
}

bool RuntimeSceneManager::UnloadScene(RuntimeScene* scene)
{
    return UnloadSceneContents(scene) && RemoveScene(scene);
}

bool RuntimeSceneManager::RemoveScene(RuntimeScene* scene)
{
    RuntimeScene** place = std::find(m_Scenes.begin(), m_Scenes.end(), scene);
    if (scene == nullptr || place == m_Scenes.end()) return false;
    m_Scenes.erase(place);
    // Nothing may keep pointing at a freed record.
    if (m_ActiveScene == scene) m_ActiveScene = nullptr;
    m_IntegratingScenes.erase(std::remove(m_IntegratingScenes.begin(), m_IntegratingScenes.end(), scene),
                              m_IntegratingScenes.end());
    DeleteScene(scene);
    return true;
}

void RuntimeSceneManager::UnloadAllLoadedScenes()
{
    for (RuntimeScene* scene : m_Scenes)
        if (scene->IsLoaded()) GetGlobalCallbacks().sceneUnloaded.Invoke(scene->GetHandle());

    dynamic_array<RuntimeScene*> kept(kMemSceneManager);
    for (RuntimeScene* scene : m_Scenes)
    {
        if (scene->GetLoadingState() == RuntimeScene::kLoading)
        {
            kept.push_back(scene);
            continue;
        }
        if (scene->IsLoaded()) scene->DestroyLevelManagers();
        DeleteScene(scene);
    }
    m_Scenes.swap(kept);
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::PushIntegratingScene(RuntimeScene* scene)
{
    m_IntegratingScenes.push_back(scene);
}

void RuntimeSceneManager::PopIntegratingScene()
{
    if (m_IntegratingScenes.empty()) return;
    RuntimeScene* scene = m_IntegratingScenes.back();
    m_IntegratingScenes.pop_back();
    scene->SetLoadingState(RuntimeScene::kLoaded);
    if (m_ActiveScene == nullptr) SetActiveScene(scene);
}

bool RuntimeSceneManager::DontDestroyOnLoad(Object* object)
{
    GameObject* gameObject = nullptr;
    if (Component* component = dynamic_cast<Component*>(object))
        gameObject = component->GetGameObjectPtr();
    else
        gameObject = dynamic_cast<GameObject*>(object);

    Transform* transform = gameObject != nullptr ? TransformOf(*gameObject) : nullptr;
    if (gameObject == nullptr || (transform != nullptr && transform->GetParent() != nullptr))
    {
        WarningString("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.");
        return false;
    }
    m_DontDestroyOnLoadObjects.push_back(gameObject->GetInstanceID());
    if (transform != nullptr) transform->UnlinkFromSceneRootList();
    return true;
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<int>& out)
{
    out.clear();
    for (size_t i = 0; i < m_DontDestroyOnLoadObjects.size();)
    {
        GameObject* gameObject = dynamic_cast<GameObject*>(PPtrToObject(m_DontDestroyOnLoadObjects[i]));
        if (gameObject != nullptr)
        {
            CollectReferences(*gameObject, out);
            ++i;
            continue;
        }
        // Destroyed since it was kept: the last entry takes its place.
        m_DontDestroyOnLoadObjects[i] = m_DontDestroyOnLoadObjects.back();
        m_DontDestroyOnLoadObjects.pop_back();
    }
}
