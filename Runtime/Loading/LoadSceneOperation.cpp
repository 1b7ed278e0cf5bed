#include "Runtime/Loading/LoadSceneOperation.h"

#include <set>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/RuntimeScene.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Loading/SceneWorld.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
// Hide flag 4 marks the objects kept across a single load while the old world goes.
const int kKeepAcrossLoadHideFlag = 4;

// Assets of a scene file integrate time-sliced through the object list; everything else wakes
// with the scene.
bool IsTimeSlicedAsset(int classID)
{
    for (int base : {kMaterialClassID, kSpriteClassID, kTextureClassID, kMeshClassID, kAnimationClipClassID})
        if (Object::IsDerivedFrom(classID, base)) return true;
    return false;
}

class ScopedMainLock
{
public:
    explicit ScopedMainLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.Lock(); }
    ~ScopedMainLock() { m_Manager.Unlock(); }
    ScopedMainLock(const ScopedMainLock&) = delete;
    ScopedMainLock& operator=(const ScopedMainLock&) = delete;

private:
    PersistentManager& m_Manager;
};

Object* FindOrReadWithoutIntegration(PersistentManager& manager, int instanceID)
{
    LockObjectRegistry();
    Object* object = FindInstanceIDInMap(instanceID);
    UnlockObjectRegistry();
    return object != nullptr ? object : manager.LoadObjectWithoutIntegration(instanceID);
}
} // namespace

LoadSceneOperation::LoadSceneOperation(RuntimeScene* scene, const std::string& scenePath, int loadMode,
                                       bool mustCompleteNow)
    : m_Scene(scene), m_ScenePath(scenePath), m_AwakeQueue(kMemSerialization), m_LoadMode(loadMode),
      m_MustCompleteNow(mustCompleteNow),
      m_SharedAssetsPath(scene != nullptr ? scene->GetSharedAssetsPath() : std::string())
{
}

LoadSceneOperation::~LoadSceneOperation()
{
    RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();
    if (m_Scene != nullptr && manager != nullptr && manager->ContainsScene(m_Scene) &&
        m_Scene->GetLoadingState() == RuntimeScene::kLoading)
        manager->RemoveScene(m_Scene);
}

void LoadSceneOperation::Perform()
{
    const LoadingServices& services = GetLoadingServices();
    if (services.procKitAddRunningLoadOperation) services.procKitAddRunningLoadOperation();
    PersistentManager& manager = GetPersistentManager();

    dynamic_array<int> preload(kMemSerialization);
    if (!m_SharedAssetsPath.empty())
    {
        const int preloadDataID = manager.GetInstanceIDInFile(m_SharedAssetsPath, 1);
        if (PreloadData* data =
                dynamic_cast<PreloadData*>(FindOrReadWithoutIntegration(manager, preloadDataID)))
        {
            for (const PPtr<Object>& asset : data->m_Assets)
                preload.push_back(asset.GetInstanceID());
            const SceneLoadServices& sceneServices = GetSceneLoadServices();
            if (!data->m_Dependencies.empty() && sceneServices.collectBundlePreloadObjects != nullptr)
                sceneServices.collectBundlePreloadObjects(data->m_Dependencies, preload);
        }
    }

    // The scene file's own objects, without the global managers a scene file may carry.
    std::vector<SInt64> localIdentifiers;
    dynamic_array<int> wakingPositions(kMemTempAlloc);
    {
        std::vector<SInt64> fileIDs;
        std::vector<int> classIDs;
        ScopedMainLock lock(manager);
        manager.GetAllFileIDsAndClassIDs(m_ScenePath, fileIDs, classIDs);
        for (size_t i = 0; i < fileIDs.size(); ++i)
        {
            if (Object::IsDerivedFrom(classIDs[i], GlobalGameManager::kClassID)) continue;
            if (!IsTimeSlicedAsset(classIDs[i])) wakingPositions.push_back(int(localIdentifiers.size()));
            localIdentifiers.push_back(fileIDs[i]);
        }
    }

    LoadProgress progress(GetReadProgressOutput(), kReadProgressScale);
    progress.total = float(preload.size() + localIdentifiers.size());
    progress.AddCallback(&LoadOperation::OnObjectLoaded, this);

    manager.LoadObjectsThreaded(preload.data(), int(preload.size()), progress);
    preload.clear_dealloc();
    if (!m_SharedAssetsPath.empty())
        manager.LoadFileCompletelyThreaded(m_SharedAssetsPath, nullptr, nullptr, -1, false, progress);
    QueueActivationQueueForIntegration();

    {
        ScopedMainLock lock(manager);
        dynamic_array<int> instanceIDs(kMemTempAlloc);
        instanceIDs.resize_initialized(localIdentifiers.size(), 0);
        const int result =
            manager.LoadFileCompletelyThreaded(m_ScenePath, localIdentifiers.data(), instanceIDs.data(),
                                               int(localIdentifiers.size()), true, progress);
        if (result != 0)
        {
            // Reported now, from this attempt, rather than turned into an empty scene.
            m_SceneFileFailed = true;
            m_LoadError = manager.GetLoadErrorMessage(m_ScenePath);
            if (m_LoadError.empty())
                m_LoadError = FormatString("Scene file '%s' could not be loaded.", m_ScenePath.c_str());
        }
        else
        {
            dynamic_array<int> waking(kMemTempAlloc);
            for (int position : wakingPositions)
                waking.push_back(instanceIDs[size_t(position)]);
            manager.ExtractFromActivationQueue(waking.data(), int(waking.size()), m_AwakeQueue);
        }
        QueueActivationQueueForIntegration();
        UnloadSceneFiles();
    }
    SetProgress(kReadProgressScale);
}

void LoadSceneOperation::UnloadSceneFiles()
{
    PersistentManager& manager = GetPersistentManager();
    for (const std::string* path : {&m_ScenePath, &m_SharedAssetsPath})
        if (!path->empty() && !manager.IsExternalStreamPath(*path)) manager.UnloadFile(*path, true);
}

bool LoadSceneOperation::CanIntegrateMainThread(int budgetMilliseconds)
{
    if (!LoadOperation::CanIntegrateMainThread(budgetMilliseconds)) return false;
    if (m_IntegrationDelayed || GetState() != kPerformed) return true;
    // Activation waits at least one more frame after the lists have emptied.
    m_IntegrationDelayed = true;
    return false;
}

void LoadSceneOperation::IntegrateMainThread()
{
    if (m_SceneFileFailed)
    {
        LoadOperation::IntegrateMainThread();
        ErrorString(m_LoadError);
        AbandonScene();
        SetProgress(1.0f);
        return;
    }

    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.PushIntegratingScene(m_Scene);
    LoadOperation::IntegrateMainThread();
    switch (m_LoadMode)
    {
    case kSceneLoadAdditive:
        IntegrateAdditive();
        break;
    case kSceneLoadFirstScene:
        IntegrateSingle();
        if (Object* physics = GetGlobalManagerSlot(kPhysicsManager)) physics->AwakeAfterLoad(0);
        break;
    default:
        IntegrateSingle();
        break;
    }
    scenes.PopIntegratingScene();
    m_Scene = nullptr;
    m_AwakeQueue.Clear();
    SetProgress(1.0f);
}

void LoadSceneOperation::AbandonScene()
{
    RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();
    if (m_Scene != nullptr && manager != nullptr) manager->RemoveScene(m_Scene);
    m_Scene = nullptr;
    m_AwakeQueue.Clear();
}

void LoadSceneOperation::IntegrateSingle()
{
    const SceneLoadServices& services = GetSceneLoadServices();
    if (services.hideOnScreenKeyboard != nullptr) services.hideOnScreenKeyboard();

    // Objects kept across the load carry hide flag 4 through the clean-up; only those that did not
    // carry it before get it taken away again.
    std::set<int> kept;
    GetRuntimeSceneManager().CollectDontDestroyOnLoadObjects(kept);
    dynamic_array<int> marked(kMemTempAlloc);
    for (int instanceID : kept)
    {
        Object* object = FindInstanceIDInMap(instanceID);
        if (object == nullptr || (object->GetHideFlags() & kKeepAcrossLoadHideFlag) != 0) continue;
        object->Object::SetHideFlags(object->GetHideFlags() | kKeepAcrossLoadHideFlag);
        marked.push_back(instanceID);
    }

    if (services.audioLevelChange != nullptr) services.audioLevelChange();
    DestroySceneWorld();

    for (int instanceID : marked)
        if (Object* object = FindInstanceIDInMap(instanceID))
            object->Object::SetHideFlags(object->GetHideFlags() & ~kKeepAcrossLoadHideFlag);

    m_AwakeQueue.RegisterObjectsInInstanceIDMap();
    AwakeScene();
    FinishSceneLoad();

    if (m_LoadMode != kSceneLoadFirstScene)
    {
        MessageData data;
        data.SetData<int>(m_Scene->GetBuildIndex(), kMessageParameterInt);
        BroadcastMessageToActiveGameObjects(kLevelWasLoaded, data);
    }
    GetSceneLoadedCallbacks().Invoke();
    if (TimeManager* time = GetTimeManagerPtr()) time->OnSceneLoaded();
}

void LoadSceneOperation::IntegrateAdditive()
{
    m_AwakeQueue.RegisterObjectsInInstanceIDMap();
    AwakeScene();
}

void LoadSceneOperation::AwakeScene()
{
    m_Scene->SetupLevelManagers(m_AwakeQueue);
    if (m_LoadMode != kSceneLoadAdditive) m_Scene->MakeLevelManagersCurrent();
    GetGlobalCallbacks().sceneLoadedBeforeAwake.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_LoadMode);
    m_AwakeQueue.AwakeSortedByInstanceID();
    GetGlobalCallbacks().sceneLoadedAfterAwake.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_LoadMode);
}
