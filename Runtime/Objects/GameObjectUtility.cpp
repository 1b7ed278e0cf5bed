#include "Runtime/Objects/GameObjectUtility.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/TransformHierarchyInterface.h"

namespace
{
enum
{
    kComponentClassID = 2,
    kGameObjectClassID = 1,
    kGeneratedPrefabHideFlag = 8,
    kAwakeFromAddComponent = 4,
};

ComponentProduceFunction gProduce = nullptr;

void SetError(EngineString* error, const std::string& text)
{
    if (error != nullptr)
        *error = text.c_str();
}

const char* ClassName(int classID)
{
    const char* name = Object::GetClassNameForID(classID);
    return name != nullptr ? name : "";
}

bool IsAbstractClass(int classID)
{
    const ClassRecord* record = Object::FindClassRecord(classID);
    return record != nullptr && record->isAbstract;
}

bool ConsideredDerivesFrom(const ComponentsToAdd& considered, int baseClassID)
{
    for (const ComponentToAdd& entry : considered)
        if (Object::IsDerivedFrom(entry.classID, baseClassID))
            return true;
    return false;
}

Component* ProduceComponent(int classID)
{
    Object* object = gProduce != nullptr ? gProduce(classID)
                                         : Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    return static_cast<Component*>(object);
}

GameObject* CreateGameObjectV(const char* name, bool activate, int hideFlags, bool setHideFlags,
                              const char* firstComponent, va_list names)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(kGameObjectClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (setHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kAwakeFromAddComponent);
    if (activate)
        gameObject->Activate();

    for (const char* component = firstComponent; component != nullptr; component = va_arg(names, const char*))
    {
        EngineString error;
        if (!AddComponentByName(*gameObject, component, &error))
            ErrorString(error);
    }
    return gameObject;
}

GameObject* CreateGameObjectSlot(const char* name, const char* componentClassName)
{
    return CreateGameObject(name, componentClassName, nullptr);
}

void InstallCallback(void*)
{
    InstallComponentRules();
}
InitCleanupRegistrar gComponentRulesRegistrar(&InstallCallback, nullptr, 1);
} // namespace

void SetComponentProduceFunction(ComponentProduceFunction function)
{
    gProduce = function;
}

void InstallComponentRules()
{
    SetAddComponentFunction(&AddComponentWithRequirements);
    SetCreateGameObjectFunction(&CreateGameObjectSlot);
}

bool CanAddComponentOfClass(GameObject& gameObject, int classID)
{
    if (!DoesClassAllowMultiple(classID) && gameObject.QueryComponentDerivedFrom(classID) != nullptr)
        return false;
    return gameObject.QueryComponentDerivedFromAny(GetConflictingComponentClasses(classID)) == nullptr;
}

bool CheckRequiredComponentCanBeAdded(GameObject& gameObject, int classID, EngineString* error)
{
    if (!IsAbstractClass(classID))
        return true;
    dynamic_array<int> derived(kMemBaseObject);
    Object::CollectDerivedClassIDs(classID, derived, 1);
    std::sort(derived.begin(), derived.end());
    std::string names;
    for (int derivedID : derived)
    {
        if (!names.empty())
            names += " or ";
        names += FormatString("'%s'", ClassName(derivedID));
    }
    SetError(error, FormatString("Adding component failed. Add required component of type %s to the game object '%s' first.",
                                 names.c_str(), gameObject.GetName()));
    return false;
}

bool CollectComponentsToAdd(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                            ComponentsToAdd& addList, ComponentsToAdd& considered, EngineString* error)
{
    const char* name = ClassName(classID);
    if (gameObject.IsDestroying())
    {
        SetError(error, "Can't add component to object that is being destroyed.");
        return false;
    }
    if (!Object::IsDerivedFrom(classID, kComponentClassID))
    {
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", name));
        return false;
    }
    const dynamic_array<int>& conflicts = GetConflictingComponentClasses(classID);
    if (Component* existing = gameObject.QueryComponentDerivedFromAny(conflicts))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!",
                                     name, gameObject.GetName(), Object::GetClassName(*existing)));
        return false;
    }
    for (const ComponentToAdd& entry : considered)
        for (int conflict : conflicts)
            if (Object::IsDerivedFrom(entry.classID, conflict))
            {
                SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the '%s' derived component!",
                                             name, gameObject.GetName(), ClassName(conflict)));
                return false;
            }
    if (!CanAddComponentOfClass(gameObject, classID))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because such a component is already added to the game object!",
                                     name, gameObject.GetName()));
        return false;
    }
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kGeneratedPrefabHideFlag) != 0)
    {
        SetError(error, FormatString("Can't add component '%s' to %s because the game object is a generated prefab and can only be modified through an AssetPostprocessor.",
                                     name, gameObject.GetName()));
        return false;
    }
    if (IsAbstractClass(classID))
    {
        SetError(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.",
                                     name, name));
        return false;
    }

    considered.push_back(ComponentToAdd{classID, scriptClass});

    // Copied: the recursion below may not touch the table, but keep the walk independent of it.
    const dynamic_array<int> required = GetRequiredComponentClasses(classID);
    for (int requiredID : required)
    {
        if (gameObject.QueryComponentDerivedFrom(requiredID) != nullptr || ConsideredDerivesFrom(considered, requiredID))
            continue;
        if (!CheckRequiredComponentCanBeAdded(gameObject, requiredID, error))
            return false;
        if (!CollectComponentsToAdd(gameObject, requiredID, nullptr, addList, considered, error))
            return false;
    }

    addList.push_back(ComponentToAdd{classID, scriptClass});
    return true;
}

Component* AddComponent(GameObject& gameObject, int classID, ScriptingClassPtr /*scriptClass*/, EngineString* error)
{
    if (classID == kTransformClassID && gameObject.QueryComponentExactClassID(kTransformClassID) != nullptr)
    {
        SetError(error, FormatString("Can't add a %s component because one is already added.", ClassName(kTransformClassID)));
        return nullptr;
    }
    Component* component = ProduceComponent(classID);
    if (component == nullptr)
    {
        SetError(error, FormatString("Can't add component because the component '%s' can't be produced.", ClassName(classID)));
        return nullptr;
    }
    component->Reset();
    gameObject.AddComponentInternal(component);

    component->Reset();
    component->FullReset();
    if (classID == kTransformClassID || classID == kRectTransformClassID)
        gameObject.EnsureUniqueTransform(classID == kTransformClassID, true);

    MessageData data;
    data.SetObject(component, kComponentClassID);
    gameObject.DispatchMessage(kDidAddComponent, data);
    component->AwakeAfterLoad(kAwakeFromAddComponent);
    return component;
}

Component* AddComponentWithRequirements(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                                        EngineString* error)
{
    ComponentsToAdd addList(kMemBaseObject);
    ComponentsToAdd considered(kMemBaseObject);
    if (!CollectComponentsToAdd(gameObject, classID, scriptClass, addList, considered, error))
        return nullptr;

    Component* last = nullptr;
    std::string errors;
    for (const ComponentToAdd& entry : addList)
    {
        EngineString single;
        last = AddComponent(gameObject, entry.classID, entry.scriptClass, &single);
        errors += single.c_str();
    }
    if (!errors.empty())
        SetError(error, errors);
    return last;
}

bool AddComponentByName(GameObject& gameObject, const char* className, EngineString* error)
{
    const char kPrefix[] = "TovraEngine.";
    if (std::strncmp(className, kPrefix, sizeof(kPrefix) - 1) == 0)
        className += sizeof(kPrefix) - 1;
    const int classID = Object::FindClassIDByName(className);
    if (classID != -1 && Object::IsDerivedFrom(classID, kComponentClassID))
        return AddComponentWithRequirements(gameObject, classID, nullptr, error) != nullptr;
    if (classID == -1)
        SetError(error, FormatString("Can't add component because class '%s' doesn't exist!", className));
    else
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", className));
    return false;
}

void ResetAndAwake(Object& object)
{
    object.Reset();
    object.FullReset();
    object.AwakeAfterLoad(0);
}

GameObject* CreateGameObject(const char* name, const char* firstComponent, ...)
{
    va_list names;
    va_start(names, firstComponent);
    GameObject* gameObject = CreateGameObjectV(name, true, 0, false, firstComponent, names);
    va_end(names);
    return gameObject;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags, const char* firstComponent,
                                          ...)
{
    va_list names;
    va_start(names, firstComponent);
    GameObject* gameObject = CreateGameObjectV(name, activate, hideFlags, true, firstComponent, names);
    va_end(names);
    return gameObject;
}

GameObject* FindGameObjectWithTag(uint16_t tag)
{
    GameObject* found = nullptr;
    GetActiveGameObjectLists().tagged.ForEach([&](GameObject& gameObject) {
        if (found == nullptr && gameObject.GetTag() == tag)
            found = &gameObject;
    });
    return found;
}

void FindGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& out)
{
    GetActiveGameObjectLists().tagged.ForEach([&](GameObject& gameObject) {
        if (gameObject.GetTag() == tag)
            out.push_back(&gameObject);
    });
}

Component* FindComponentInParents(GameObject& gameObject, int classID)
{
    TransformHierarchyInterface* hierarchy = GetTransformHierarchyInterface();
    for (Component* transform = gameObject.QueryTransform(); transform != nullptr;
         transform = hierarchy != nullptr ? hierarchy->GetParent(*transform) : nullptr)
    {
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner == nullptr)
            break;
        if (Component* found = owner->QueryComponentExactClassID(classID))
            return found;
    }
    return nullptr;
}

std::string GetSceneHierarchyPath(Object* object)
{
    GameObject* gameObject = nullptr;
    if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), kGameObjectClassID))
        gameObject = static_cast<GameObject*>(object);
    else if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), kComponentClassID))
        gameObject = static_cast<Component*>(object)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return std::string();

    std::string path = gameObject->GetName();
    TransformHierarchyInterface* hierarchy = GetTransformHierarchyInterface();
    Component* transform = gameObject->QueryTransform();
    while (hierarchy != nullptr && transform != nullptr && (transform = hierarchy->GetParent(*transform)) != nullptr)
    {
        if (transform->GetGameObjectPtr() == nullptr)
            break;
        path = std::string(transform->GetGameObjectPtr()->GetName()) + "/" + path;
    }
    return path;
}

std::string FormatSceneHierarchyPath(Object* object)
{
    std::string path = GetSceneHierarchyPath(object);
    return path.empty() ? path : "Scene hierarchy path \"" + path + "\"";
}

std::string GetObjectDescription(Object* object)
{
    if (object == nullptr)
        return "null";
    const std::string type = std::string("TovraEngine.") + Object::GetClassName(*object);
    return FormatString("%s (%s)", object->GetName(), type.c_str());
}

void BroadcastMessageToActiveGameObjects(const MessageIdentifier& message, MessageData& data)
{
    dynamic_array<int> ids(kMemBaseObject);
    Object::CollectObjectIDsOfClass(kGameObjectClassID, ids, 0);
    for (int id : ids)
    {
        Object* object = FindInstanceIDInMap(id);
        if (object == nullptr)
            continue;
        GameObject* gameObject = static_cast<GameObject*>(object);
        if (gameObject->IsActiveInHierarchy())
            gameObject->DispatchMessage(message, data);
    }
}
