#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Behaviour.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstring>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ScriptComponentInterface.h"
#include "Runtime/Objects/TransformHierarchyInterface.h"
#include "Runtime/Settings/TagManager.h"

namespace
{
enum
{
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

const char* ScriptClassName(ScriptingClassPtr klass)
{
    ScriptingObjectInterface* scripting = GetScriptingObjectInterface();
    const char* name = klass != nullptr && scripting != nullptr ? scripting->ClassGetName(klass) : nullptr;
    return name != nullptr ? name : "";
}

bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// The managed class an entry or a component counts as: a script's own class, else the engine's
// managed twin of its class identifier.
ScriptingClassPtr ManagedClassOf(ScriptComponentInterface& scripts, int classID, ScriptingClassPtr scriptClass)
{
    return scriptClass != nullptr ? scriptClass : scripts.GetScriptingClassForClassID(classID);
}

ScriptingClassPtr ManagedClassOf(ScriptComponentInterface& scripts, Component& component)
{
    const int classID = component.GetClassID();
    return classID == kQorvaxBehaviourClassID ? scripts.GetScriptClass(component) : scripts.GetScriptingClassForClassID(classID);
}

bool IsRequiredTypeSatisfied(ScriptComponentInterface& scripts, GameObject& gameObject,
                             const ComponentsToAdd& considered, ScriptingClassPtr required)
{
    auto satisfies = [&](ScriptingClassPtr klass) { return klass != nullptr && scripts.ClassIsSubclassOf(klass, required); };
    for (const ComponentToAdd& entry : considered)
        if (satisfies(ManagedClassOf(scripts, entry.classID, entry.scriptClass)))
            return true;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (satisfies(ManagedClassOf(scripts, gameObject.GetComponentAtIndex(i))))
            return true;
    return false;
}

std::string ScriptCheckMessage(Object& script, int result, bool editorScript)
{
    const char* name = script.GetName();
    if (editorScript)
        return FormatString("Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the 'Editor' folder.", name);
    switch (result)
    {
    case kScriptKindAbstract:
        return FormatString("Can't add script behaviour %s. The script class can't be abstract!", name);
    case kScriptKindNotInitialized:
        return FormatString("Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.", name);
    case kScriptKindGeneric:
        return FormatString("Can't add script behaviour %s. Generic QorvaxBehaviours are not supported!", name);
    default:
        return FormatString("Can't add script behaviour %s. The script needs to derive from QorvaxBehaviour!", name);
    }
}

// The script rules of an add: the script's check, the disallow-multiple attribute and the
// require-component attributes, whose classes join the work lists.
bool CollectScriptRequirements(GameObject& gameObject, ScriptingClassPtr scriptClass, ComponentsToAdd& addList,
                               ComponentsToAdd& considered, EngineString* error)
{
    ScriptComponentInterface* scripts = GetScriptComponentInterface();
    if (scripts == nullptr || scriptClass == nullptr)
        return true;
    if (Object* script = scripts->FindScriptByClass(scriptClass))
    {
        const int result = scripts->GetScriptKind(*script);
        if (result != kScriptKindQorvaxBehaviour)
        {
            SetError(error, ScriptCheckMessage(*script, result, scripts->IsEditorScript(*script)));
            return false;
        }
    }

    ScriptingClassPtr disallowing = nullptr;
    ScriptingClassPtr existing = nullptr;
    if (!CheckDisallowMultipleScript(gameObject, scriptClass, &disallowing, &existing))
    {
        if (existing != disallowing)
            SetError(error, FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!\nA GameObject can only contain one '%s' component.",
                                         ScriptClassName(scriptClass), gameObject.GetName(), ScriptClassName(existing),
                                         ScriptClassName(disallowing)));
        else
            SetError(error, FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                         ScriptClassName(scriptClass), gameObject.GetName(), ScriptClassName(existing)));
        return false;
    }

    dynamic_array<ScriptingClassPtr> required(kMemTempAlloc);
    scripts->GetRequiredComponents(scriptClass, required);
    for (ScriptingClassPtr type : required)
    {
        if (type == nullptr || IsRequiredTypeSatisfied(*scripts, gameObject, considered, type))
            continue;
        int addClassID = kQorvaxBehaviourClassID;
        ScriptingClassPtr addScriptClass = type;
        const int engineClassID = Object::FindClassIDByName(ScriptClassName(type));
        if (EqualsIgnoringCase(scripts->ClassGetNamespace(type), "TovraEngine") && engineClassID != -1 &&
            Object::IsDerivedFrom(engineClassID, kComponentClassID))
        {
            addClassID = engineClassID;
            addScriptClass = nullptr;
        }
        else if (scripts->FindScriptByClass(type) == nullptr)
        {
            continue;
        }
        if (!CheckRequiredComponentCanBeAdded(gameObject, addClassID, error) ||
            !CollectComponentsToAdd(gameObject, addClassID, addScriptClass, addList, considered, error))
            return false;
    }
    return true;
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

bool CheckDisallowMultipleScript(GameObject& gameObject, ScriptingClassPtr scriptClass,
                                 ScriptingClassPtr* disallowingClass, ScriptingClassPtr* existingClass)
{
    ScriptComponentInterface* scripts = GetScriptComponentInterface();
    if (scripts == nullptr || scriptClass == nullptr)
        return true;
    ScriptingClassPtr disallowing = scripts->GetParentTypeDisallowingMultipleInclusion(scriptClass);
    if (disallowing == nullptr)
        return true;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kQorvaxBehaviourClassID)
            continue;
        ScriptingClassPtr existing = scripts->GetScriptClass(gameObject.GetComponentAtIndex(i));
        if (existing != nullptr && scripts->ClassIsSubclassOf(existing, disallowing))
        {
            if (disallowingClass != nullptr)
                *disallowingClass = disallowing;
            if (existingClass != nullptr)
                *existingClass = existing;
            return false;
        }
    }
    return true;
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
    if (classID == kQorvaxBehaviourClassID && !CollectScriptRequirements(gameObject, scriptClass, addList, considered, error))
        return false;

    addList.push_back(ComponentToAdd{classID, scriptClass});
    return true;
}

Component* AddComponent(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass, EngineString* error)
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

    if (classID == kQorvaxBehaviourClassID)
        if (ScriptComponentInterface* scripts = GetScriptComponentInterface())
        {
            // The script's set-up runs script code, which may destroy the component.
            const int instanceID = component->GetInstanceID();
            Object* script = scriptClass != nullptr ? scripts->FindScriptByClass(scriptClass) : nullptr;
            if (script != nullptr)
                scripts->SetScript(*component, script);
            else
                scripts->SetClass(*component, scriptClass);
            if (FindInstanceIDInMap(instanceID) != component)
                return nullptr;
        }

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
    if (ScriptComponentInterface* scripts = GetScriptComponentInterface())
        if (Object* script = scripts->FindScriptByClassName(className))
            if (ScriptingClassPtr scriptClass = scripts->GetScriptAssetClass(*script))
                return AddComponentWithRequirements(gameObject, kQorvaxBehaviourClassID, scriptClass, error) != nullptr;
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

Component* FindComponentByClassOrScript(GameObject& gameObject, int classID, Object* script)
{
    if (classID != kQorvaxBehaviourClassID)
        return gameObject.QueryComponentDerivedFrom(classID);
    ScriptComponentInterface* scripts = GetScriptComponentInterface();
    if (scripts == nullptr || script == nullptr)
        return nullptr;
    ScriptingClassPtr scriptClass = scripts->GetScriptAssetClass(*script);
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kQorvaxBehaviourClassID)
            continue;
        Component& behaviour = gameObject.GetComponentAtIndex(i);
        ScriptingObjectPtr managed = behaviour.GetCachedManagedObject();
        if (managed != nullptr && scripts->ClassIsSubclassOf(scripts->ObjectGetClass(managed), scriptClass))
            return &behaviour;
    }
    return nullptr;
}

int TagNameToValue(const char* tagName)
{
    ScriptComponentInterface* scripts = GetScriptComponentInterface();
    if (tagName == nullptr)
    {
        if (scripts != nullptr)
            scripts->RaiseNullReferenceException("Tag: tag name is null.");
        ErrorString("Tag: tag name is null.");
        return -1;
    }
    TagManager* tags = GetTagManager();
    const int tag = tags != nullptr ? tags->StringToTag(tagName) : -1;
    if (tag == -1)
    {
        const std::string message = FormatString("Tag: %s is not defined.", tagName);
        if (scripts != nullptr)
            scripts->RaiseTovraException(message.c_str());
        ErrorString(message);
    }
    return tag;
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
    std::string type;
    ScriptComponentInterface* scripts = GetScriptComponentInterface();
    if (object->GetClassID() == kQorvaxBehaviourClassID && scripts != nullptr)
        type = scripts->GetScriptFullClassName(*static_cast<Component*>(object)).c_str();
    // A script component without a script is described by its engine class.
    if (type.empty())
        type = std::string("TovraEngine.") + Object::GetClassName(*object);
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
