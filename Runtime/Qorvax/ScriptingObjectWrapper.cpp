#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

ScriptingClassPtr FindEngineScriptingClassByName(const char* name)
{
    static const char* const kNamespaces[] = {"TovraEngine", "TovraEngine.Audio", "TovraEngine.Experimental.Director"};
    for (const char* nameSpace : kNamespaces)
        if (ScriptingClassPtr klass = ScriptingFindClass("TovraEngine.dll", nameSpace, name))
            return klass;
    return nullptr;
}

ScriptingClassPtr FindEngineScriptingClassForClassID(int classID, ScriptingClassPtr engineObjectClass)
{
    const char* name = Object::GetClassNameForID(classID);
    if (name == nullptr || engineObjectClass == nullptr)
        return nullptr;
    ScriptingClassPtr klass = FindEngineScriptingClassByName(name);
    return klass != nullptr && ScriptingClassIsSubclassOf(klass, engineObjectClass) ? klass : nullptr;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    dynamic_array<int> classIDs(kMemTempAlloc);
    Object::CollectDerivedClassIDs(0, classIDs, 0);
    int largest = 0;
    for (int id : classIDs)
        largest = std::max(largest, id);
    m_ClassIDToScriptingClass.assign(size_t(largest) + 1, nullptr);
    m_ScriptingClassToClassID.clear();

    ScriptingClassPtr engineObject = ScriptingFindClass("TovraEngine.dll", "TovraEngine", "Object");
    for (int id : classIDs)
    {
        ScriptingClassPtr own = FindEngineScriptingClassForClassID(id, engineObject);
        ScriptingClassPtr found = own;
        for (int base = id; found == nullptr && base > 0;)
        {
            base = Object::GetBaseClassID(base);
            if (base < 0)
                break;
            found = FindEngineScriptingClassForClassID(base, engineObject);
        }
        m_ClassIDToScriptingClass[id] = found;
        if (own != nullptr)
            m_ScriptingClassToClassID.emplace_back(own, id);
    }

    const std::pair<ScriptingClassPtr, int> messageTypes[] = {
        {FindEngineScriptingClassByName("Collision"), kCollisionMessageClassID},
        {FindEngineScriptingClassByName("Collision2D"), kCollision2DMessageClassID},
        {m_CommonClasses.boolean, kBooleanMessageClassID},
        {m_CommonClasses.int_32, kInt32MessageClassID},
        {m_CommonClasses.floatSingle, kSingleMessageClassID},
    };
    for (const auto& pair : messageTypes)
        if (pair.first != nullptr)
            m_ScriptingClassToClassID.push_back(pair);

    std::stable_sort(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                     [](const auto& a, const auto& b) { return std::less<ScriptingClassPtr>()(a.first, b.first); });
    m_ScriptingClassToClassID.erase(
        std::unique(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                    [](const auto& a, const auto& b) { return a.first == b.first; }),
        m_ScriptingClassToClassID.end());
}

ScriptingClassPtr GetScriptingClassForClassID(int classID)
{
    const ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? manager->GetScriptingClassForClassID(classID) : nullptr;
}

int GetClassIDForScriptingClass(ScriptingClassPtr klass)
{
    const ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? manager->GetClassIDForScriptingClass(klass) : -1;
}

int ScriptingClassToClassID(ScriptingClassPtr klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    for (; klass != nullptr; klass = ScriptingClassGetParent(klass))
    {
        if (core.object == nullptr || !ScriptingClassIsSubclassOf(klass, core.object))
            return -1;
        const char* name = ScriptingClassGetName(klass);
        if (std::strcmp(name, "ScriptableObject") == 0 && std::strcmp(ScriptingClassGetNamespace(klass), "TovraEngine") == 0)
            name = "QorvaxBehaviour";
        int classID = Object::FindClassIDByName(name);

        const bool isScript = (core.qorvaxBehaviour != nullptr && ScriptingClassIsSubclassOf(klass, core.qorvaxBehaviour)) ||
                              (core.scriptableObject != nullptr && ScriptingClassIsSubclassOf(klass, core.scriptableObject));
        if (classID != -1 && Object::IsDerivedFrom(classID, kQorvaxBehaviourClassID) != isScript)
            classID = -1;
        if (classID != -1)
            return classID;
    }
    return -1;
}

ScriptingObjectPtr CreateScriptingWrapperForClassID(int classID)
{
    const ScriptingManager* manager = GetScriptingManager();
    if (manager == nullptr)
        return nullptr;
    ScriptingClassPtr klass = nullptr;
    for (int id = classID; klass == nullptr && id > 0; id = Object::GetBaseClassID(id))
        klass = manager->GetScriptingClassForClassID(id);
    return klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
}

ScriptingObjectPtr BindScriptingWrapper(ScriptingObjectPtr managed, Object* object)
{
    LockObjectRegistry();
    if (ScriptingObjectPtr bound = object->GetCachedManagedObject())
    {
        UnlockObjectRegistry();
        return bound;
    }
    ScriptingObjectSetCachedPtr(managed, object);
    ScriptingObjectSetInstanceID(managed, object->GetInstanceID());
    object->SetCachedManagedObject(managed);
    UnlockObjectRegistry();
    return managed;
}

ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObjectPtr managed = object->GetCachedManagedObject())
        return managed;
    const int classID = object->GetRegisteredClassID();
    if (classID == kQorvaxBehaviourClassID)
        return nullptr;
    ScriptingObjectPtr managed = CreateScriptingWrapperForClassID(classID);
    return managed != nullptr ? BindScriptingWrapper(managed, object) : nullptr;
}

ScriptingObjectPtr GetOrCreateScriptingWrapperForPPtr(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetOrCreateScriptingWrapper(PPtrToObject(instanceID));
}

ScriptingObjectPtr GetOrCreateTrackedReferenceWrapper(void* item, ScriptingGCHandle& handleSlot, ScriptingClassPtr klass)
{
    if (item == nullptr)
        return nullptr;
    if (handleSlot != 0)
    {
        if (ScriptingObjectPtr alive = ScriptingGCHandleGetTarget(handleSlot))
            return alive;
        ScriptingGCHandleFree(handleSlot);
        handleSlot = 0;
    }
    ScriptingObjectPtr managed = ScriptingObjectNew(klass);
    if (managed == nullptr)
        return nullptr;
    handleSlot = ScriptingGCHandleNew(managed);
    ScriptingObjectSetNativeRecord(managed, item);
    return managed;
}
