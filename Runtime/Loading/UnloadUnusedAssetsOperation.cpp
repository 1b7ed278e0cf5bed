#include "Runtime/Loading/UnloadUnusedAssetsOperation.h"

#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"

void UnloadUnusedAssetsOperation::Perform()
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->UnloadUnusedSerializedFiles();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    // A non-zero mode also treats what the managed runtime references as roots.
    UnloadUnusedAssets(m_Mode != 0);
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(uint8_t mode)
{
    UnloadUnusedAssetsOperation* operation = NewObjectWithLabel<UnloadUnusedAssetsOperation>(kAsyncOperationLabel, mode);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
