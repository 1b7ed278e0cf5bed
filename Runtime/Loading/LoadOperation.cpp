#include "Runtime/Loading/LoadOperation.h"

#include <algorithm>

#include "Runtime/Loading/LoadingClock.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassIDs.h"

namespace
{
bool ProcKitIsProcessing()
{
    const LoadingServices& services = GetLoadingServices();
    return services.procKitIsProcessing && services.procKitIsProcessing();
}
} // namespace

LoadOperation::LoadOperation()
    : m_InstanceIDs(kMemThread)
    , m_ObjectList(kObjectListFirstBlockBytes, kMemSerialization)
    , m_UploadList(kUploadListFirstBlockBytes, kMemSerialization)
    , m_UploadIDs(kMemThread)
{
}

LoadOperation::~LoadOperation() = default;

void LoadOperation::OnObjectLoaded(Object* object, void* userData)
{
    LoadOperation& operation = *static_cast<LoadOperation*>(userData);
    operation.SetProgress(operation.m_ReadProgress);
    if (object == nullptr)
        return;
    const LoadingServices& services = GetLoadingServices();
    UploadEntry upload = {nullptr, 0, object->GetInstanceID()};
    if (services.getUploadFence && services.getUploadFence(object, upload.uploadRecord, upload.fence))
    {
        operation.m_UploadList.Push(upload);
        operation.m_UploadIDs.push_back(upload.instanceID);
        return;
    }
    const int classID = object->GetClassID();
    if (Object::IsDerivedFrom(classID, kTextureClassID) || Object::IsDerivedFrom(classID, kMeshClassID) ||
        Object::IsDerivedFrom(classID, kAnimationClipClassID))
        operation.m_ObjectList.Push(object->GetInstanceID());
}

void LoadOperation::Perform()
{
    const LoadingServices& services = GetLoadingServices();
    if (services.procKitAddRunningLoadOperation)
        services.procKitAddRunningLoadOperation();

    LoadProgress progress(GetReadProgressOutput(), kReadProgressScale);
    progress.total = float(m_InstanceIDs.size());
    progress.AddCallback(&LoadOperation::OnObjectLoaded, this);
    GetPersistentManager().LoadObjectsThreaded(m_InstanceIDs.data(), int(m_InstanceIDs.size()), progress);
    QueueActivationQueueForIntegration();

    m_InstanceIDs.clear_dealloc();
    SetProgress(1.0f);
}

void LoadOperation::QueueActivationQueueForIntegration()
{
    dynamic_array<int> waiting(kMemTempAlloc);
    GetPersistentManager().CopyActivationQueueIDs(waiting);
    std::sort(m_UploadIDs.begin(), m_UploadIDs.end());
    for (int32_t instanceID : waiting)
        if (!std::binary_search(m_UploadIDs.begin(), m_UploadIDs.end(), instanceID))
            m_ObjectList.Push(instanceID);
}

bool LoadOperation::CanIntegrateMainThread(int budgetMilliseconds)
{
    if (!m_ObjectList.IsEmpty() || !m_UploadList.IsEmpty())
    {
        PersistentManager& manager = GetPersistentManager();
        const uint64_t start = GetLoadingTimeMilliseconds();
        auto withinBudget = [&] { return int64_t(GetLoadingTimeMilliseconds() - start) < budgetMilliseconds; };

        while (withinBudget() && !m_ObjectList.IsEmpty())
        {
            // Never wait for the loading thread: a busy lock ends this frame's share.
            if (!manager.TryLockIntegration())
                return false;
            manager.IntegrateThreadedObject(m_ObjectList.Front());
            m_ObjectList.Pop();
        }
        const LoadingServices& services = GetLoadingServices();
        while (withinBudget() && !m_UploadList.IsEmpty())
        {
            const UploadEntry& entry = m_UploadList.Front();
            if (services.isUploadFenceDone && !services.isUploadFenceDone(entry.uploadRecord, entry.fence))
                return false;
            if (!manager.TryLockIntegration())
                return false;
            manager.IntegrateThreadedObject(entry.instanceID);
            m_UploadList.Pop();
        }
        if (!m_ObjectList.IsEmpty() || !m_UploadList.IsEmpty())
            return false;
    }
    return !ProcKitIsProcessing();
}

void LoadOperation::IntegrateMainThread()
{
    m_ObjectList.FreeBlocks();
    m_UploadList.FreeBlocks();
    m_UploadIDs.clear_dealloc();
}
