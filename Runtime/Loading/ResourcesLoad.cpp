#include "Runtime/Loading/ResourcesLoad.h"

#include <algorithm>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Loading/LoadResourceOperation.h"
#include "Runtime/Loading/LoadingServices.h"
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

namespace
{
ScriptingObjectPtr FindResourceForScript(ResourceManager& resources, ResourceScriptingInterface& scripting,
                                         const char* path, ScriptingClassPtr type)
{
    const ResourceManager::Range range = resources.GetPathRange(path);
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        Object* object = entry->second.Resolve();
        if (object == nullptr) continue;
        resources.PreloadDependencies(object->GetInstanceID());
        ScriptingObjectPtr wrapper = scripting.GetOrCreateScriptingWrapper(*object);
        if (wrapper == nullptr) continue;
        if (scripting.ScriptingClassIsSubclassOf(scripting.ScriptingObjectGetClass(wrapper), type))
            return wrapper;
        if (Tovra::GameObject* gameObject = dynamic_cast<Tovra::GameObject*>(object))
            if (ScriptingObjectPtr component = scripting.GetComponentOfType(*gameObject, type))
                return component;
    }
    return nullptr;
}

// Procedural textures of what was just loaded are generated before the script sees the result.
void WaitForProceduralMaterials()
{
    const LoadingServices& services = GetLoadingServices();
    if (services.procKitIsProcessing == nullptr || services.procKitUpdate == nullptr) return;
    while (services.procKitIsProcessing())
        services.procKitUpdate(true);
}
} // namespace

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
    ScriptingObjectPtr result = FindResourceForScript(*resources, *scripting, normalized.c_str(), type);
    WaitForProceduralMaterials();
    return result;
}

LoadResourceOperation* ResourcesLoadAsync(const char* path)
{
    EngineString normalized(path);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    return CreateLoadResourceOperation(normalized.c_str());
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_ResourceScriptingInterfaceCensus("SetResourceScriptingInterface",
                                                     [] { return gResourceScripting != nullptr; });
