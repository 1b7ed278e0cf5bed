#include "Runtime/Loading/LoadResourceOperation.h"

#include <unordered_set>

#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Memory/MemoryManager.h"

LoadResourceOperation* CreateLoadResourceOperation(const char* path)
{
    LoadResourceOperation* operation = NewObjectWithLabel<LoadResourceOperation>(kAsyncOperationLabel);
    ResourceManager* resources = GetResourceManager();
    ResourceManager::Range range;
    if (resources != nullptr)
        range = (path == nullptr || path[0] == '\0') ? resources->GetAllResources() : resources->GetPathRange(path);
    if (resources == nullptr || range.first == range.second)
    {
        operation->SetProgress(1.0f);
        operation->SetState(PreloadManagerOperation::kPerformed);
        operation->SetState(PreloadManagerOperation::kDone);
        return operation;
    }

    std::unordered_set<int> listed;
    for (ResourceManager::Container::const_iterator entry = range.first; entry != range.second; ++entry)
        resources->CollectDependencies(entry->second.GetInstanceID(), operation->GetInstanceIDs(), listed);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
