#include "Runtime/Loading/ResourcesLoad.h"

#include <algorithm>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Loading/LoadResourceOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/ResourceScriptingInterface.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
ResourceScriptingInterface* gResourceScripting = nullptr;
}

void SetResourceScriptingInterface(ResourceScriptingInterface* scripting)
{
    gResourceScripting = scripting;
}

ResourceScriptingInterface* GetResourceScriptingInterface()
{
    return gResourceScripting;
}

ScriptingObjectPtr ResourcesLoad(const char* path, ScriptingClassPtr type)
{
    ResourceScriptingInterface* scripting = gResourceScripting;
    if (scripting == nullptr) return nullptr;
    if (type == nullptr)
    {
        scripting->RaiseNullReferenceException("(null)");
        return nullptr;
    }
    ResourceManager* resources = GetResourceManager();
    if (resources == nullptr) return nullptr;

    EngineString normalized(path);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    const ResourceManager::Range range = resources->GetPathRange(normalized.c_str());
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        Object* object = entry->second.Resolve();
        if (object == nullptr) continue;
        resources->PreloadDependencies(object->GetInstanceID());
        ScriptingObjectPtr wrapper = scripting->GetOrCreateScriptingWrapper(*object);
        if (wrapper == nullptr) continue;
        if (scripting->ScriptingClassIsSubclassOf(scripting->ScriptingObjectGetClass(wrapper), type))
            return wrapper;
        if (Tovra::GameObject* gameObject = dynamic_cast<Tovra::GameObject*>(object))
            if (ScriptingObjectPtr component = scripting->GetComponentOfType(*gameObject, type))
                return component;
    }
    return nullptr;
}

LoadResourceOperation* CreateLoadResourceOperation(const char* path)
{
    LoadResourceOperation* operation = NewObjectWithLabel<LoadResourceOperation>(kAsyncOperationLabel);
    if (ResourceManager* resources = GetResourceManager())
        resources->CollectResourcesToLoad(path, operation->GetInstanceIDs());
    if (operation->GetInstanceIDs().empty())
    {
        operation->SetProgress(1.0f);
        operation->SetState(PreloadManagerOperation::kPerformed);
        operation->SetState(PreloadManagerOperation::kDone);
        return operation;
    }
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

LoadResourceOperation* ResourcesLoadAsync(const char* path)
{
    EngineString normalized(path);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    return CreateLoadResourceOperation(normalized.c_str());
}
