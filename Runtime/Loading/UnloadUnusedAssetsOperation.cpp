#include "Runtime/Loading/UnloadUnusedAssetsOperation.h"

#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Memory/MemoryManager.h"

void UnloadUnusedAssetsOperation::Perform()
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->UnloadUnusedSerializedFiles();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    const LoadingServices& services = GetLoadingServices();
    if (services.unloadUnusedAssetsImmediate)
        services.unloadUnusedAssetsImmediate(m_Mode);
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(uint8_t mode)
{
    UnloadUnusedAssetsOperation* operation = NewObjectWithLabel<UnloadUnusedAssetsOperation>(kAsyncOperationLabel, mode);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
