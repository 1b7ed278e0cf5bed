#include "Runtime/Loading/RuntimeScene.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Transform/Transform.h"

RuntimeScene::RuntimeScene(int handle)
    : m_Handle(handle), m_BuildIndex(-1), m_LoadingState(kUnloaded), m_LevelManagers{0, 0, 0, 0}
{
}

void RuntimeScene::SetPath(const std::string& path)
{
    m_Path = path;
    m_Name = RemoveExtension(LastPathComponent(path));
}

void RuntimeScene::AddRootTransform(Transform& transform)
{
    if (transform.IsInSceneRootList()) return;
    LinkTransformToSceneRoots(m_Roots, transform);
}

void RuntimeScene::DetachAllRoots()
{
    dynamic_array<Transform*> roots(kMemSceneManager);
    m_Roots.ForEach([&roots](Transform& transform) { roots.push_back(&transform); });
    for (Transform* transform : roots)
        transform->UnlinkFromSceneRootList();
}

void RuntimeScene::DestroyRoots()
{
    // Destroying a root takes it (and its children) out of the list; what a destruction refuses
    // to take out is unlinked, so the loop always ends. Roots are taken by identifier because a
    // destruction may run code that destroys or adds other roots.
    dynamic_array<int> roots(kMemSceneManager);
    while (!m_Roots.empty())
    {
        roots.clear_dealloc();
        m_Roots.ForEach([&roots](Transform& transform) { roots.push_back(transform.GetInstanceID()); });
        for (int instanceID : roots)
        {
            Transform* transform = dynamic_cast<Transform*>(FindInstanceIDInMap(instanceID));
            if (transform == nullptr || transform->GetSceneRootList() != &m_Roots) continue;
            DestroyObjectWithChecks(transform->GetGameObjectPtr(), false);
            transform = dynamic_cast<Transform*>(FindInstanceIDInMap(instanceID));
            if (transform != nullptr && transform->GetSceneRootList() == &m_Roots)
                transform->UnlinkFromSceneRootList();
        }
    }
}

Object* RuntimeScene::GetLevelManager(int slot) const
{
    const int instanceID = m_LevelManagers[slot];
    return instanceID == 0 ? nullptr : PPtrToObject(instanceID);
}

void RuntimeScene::SetupLevelManagers(const AwakeFromLoadQueue& loaded)
{
    const GlobalManagerTable& table = GetGlobalManagerTable();
    for (int slot = 0; slot < kLevelManagerCount; ++slot)
        m_LevelManagers[slot] = 0;

    for (int slot = 0; slot < kLevelManagerCount; ++slot)
    {
        const int classID = table.classIDs[kFirstLevelManagerSlot + slot];
        for (const AwakeFromLoadQueue::Item& item : loaded.GetQueue(AwakeFromLoadQueue::kManagerQueue))
        {
            if (item.classID != classID) continue;
            if (GetLevelManager(slot) != nullptr)
            {
                ErrorString(FormatString("Multiple managers are loaded of type: %s",
                                         Object::GetClassNameForID(classID)));
                continue;
            }
            Object* manager = PPtrToObject(item.instanceID);
            const bool isLevelManager =
                manager != nullptr &&
                Object::IsDerivedFrom(manager->GetClassID(), LevelGameManager::kClassID);
            m_LevelManagers[slot] = isLevelManager ? item.instanceID : 0;
        }
    }

    for (int slot = 0; slot < kLevelManagerCount; ++slot)
    {
        const int classID = table.classIDs[kFirstLevelManagerSlot + slot];
        if (classID == -1 || GetLevelManager(slot) != nullptr) continue;
        // A class registered without an implementation yields no object; the slot stays empty.
        Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (manager == nullptr) continue;
        manager->Reset();
        manager->AwakeAfterLoad(0);
        manager->SetName(Object::GetClassNameForID(classID));
        m_LevelManagers[slot] = manager->GetInstanceID();
    }
}

void RuntimeScene::CreateDefaultLevelManagers()
{
    AwakeFromLoadQueue empty(kMemTempAlloc);
    SetupLevelManagers(empty);
}

void RuntimeScene::MakeLevelManagersCurrent() const
{
    for (int slot = 0; slot < kLevelManagerCount; ++slot)
        if (Object* manager = GetLevelManager(slot))
            SetGlobalManagerSlot(kFirstLevelManagerSlot + slot, manager);
}

void RuntimeScene::DestroyLevelManagers()
{
    for (int slot = 0; slot < kLevelManagerCount; ++slot)
    {
        DestroyObjectWithChecks(GetLevelManager(slot), false);
        m_LevelManagers[slot] = 0;
    }
}
