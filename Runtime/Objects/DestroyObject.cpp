#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/DestroyObject.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptComponentInterface.h"
#include "Runtime/Objects/TransformHierarchyInterface.h"

namespace
{
enum
{
    kDeactivateForDestroyComponent = 1,
    kDeactivateForDestroyGameObject = 2,
};

const char kMultipleDestroy[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char kGameObjectActivating[] = "Cannot destroy GameObject while it is being activated or deactivated.";

Component* ParentTransform(GameObject& gameObject)
{
    TransformHierarchyInterface* hierarchy = GetTransformHierarchyInterface();
    Component* transform = gameObject.QueryTransform();
    return hierarchy != nullptr && transform != nullptr ? hierarchy->GetParent(*transform) : nullptr;
}

// The managed class a component counts as: a script's own class, else its engine class's twin.
ScriptingClassPtr ManagedClassOfComponent(ScriptComponentInterface& scripts, Component& component)
{
    const int classID = component.GetClassID();
    return classID == kQorvaxBehaviourClassID ? scripts.GetScriptClass(component)
                                              : scripts.GetScriptingClassForClassID(classID);
}

// Scripts whose required types the component meets and no other component of its game object
// does, by their class names.
std::string ScriptsDependingOn(GameObject& gameObject, Component& component)
{
    std::string dependents;
    ScriptComponentInterface* scripts = GetScriptComponentInterface();
    ScriptingClassPtr removed = scripts != nullptr ? ManagedClassOfComponent(*scripts, component) : nullptr;
    if (removed == nullptr)
        return dependents;
    auto metByAnother = [&](ScriptingClassPtr required) {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component& other = gameObject.GetComponentAtIndex(i);
            ScriptingClassPtr klass = &other != &component ? ManagedClassOfComponent(*scripts, other) : nullptr;
            if (klass != nullptr && scripts->ClassIsSubclassOf(klass, required))
                return true;
        }
        return false;
    };
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component& script = gameObject.GetComponentAtIndex(i);
        if (&script == &component || script.GetClassID() != kQorvaxBehaviourClassID)
            continue;
        ScriptingClassPtr scriptClass = scripts->GetScriptClass(script);
        if (scriptClass == nullptr)
            continue;
        dynamic_array<ScriptingClassPtr> required(kMemTempAlloc);
        scripts->GetRequiredComponents(scriptClass, required);
        bool depends = false;
        for (ScriptingClassPtr type : required)
            depends = depends || (type != nullptr && scripts->ClassIsSubclassOf(removed, type) && !metByAnother(type));
        if (!depends)
            continue;
        if (!dependents.empty())
            dependents += ", ";
        dependents += scripts->GetScriptClassName(script).c_str();
    }
    return dependents;
}

// Every transform of the game object: one, except where damaged data left it a second one that the
// repair of its stored transform brought back (or a prefab kept both); each may have a parent and
// children of its own.
template <class Visit>
void ForEachTransform(GameObject& gameObject, Visit visit)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const int classID = gameObject.GetComponentClassIDAtIndex(i);
        if (classID == kTransformClassID || classID == kRectTransformClassID)
            visit(gameObject.GetComponentAtIndex(i));
    }
}

template <class Visit>
void ForEachChild(GameObject& gameObject, Visit visit)
{
    TransformHierarchyInterface* hierarchy = GetTransformHierarchyInterface();
    if (hierarchy == nullptr)
        return;
    ForEachTransform(gameObject,
                     [&](Component& transform)
                     {
                         for (int i = 0; i < hierarchy->GetChildCount(transform); ++i)
                             if (Component* child = hierarchy->GetChild(transform, i))
                                 if (GameObject* owner = child->GetGameObjectPtr(); owner != nullptr && owner != &gameObject)
                                     visit(*owner);
                     });
}

// A transform left in its parent's list would point at freed memory once its batch is processed.
void Detach(GameObject& gameObject)
{
    if (TransformHierarchyInterface* hierarchy = GetTransformHierarchyInterface())
        ForEachTransform(gameObject, [&](Component& transform) { hierarchy->RemoveFromParent(transform); });
}

int PrepareForDestroy(GameObject& gameObject)
{
    if (gameObject.IsActivating())
    {
        ErrorStringWithInstanceID(kGameObjectActivating, gameObject.GetInstanceID());
        return 0;
    }
    gameObject.WillDestroyGameObject();
    int count = gameObject.GetComponentCount() + 1;
    ForEachChild(gameObject, [&](GameObject& child) { count += PrepareForDestroy(child); });
    return count;
}

void CollectForDestroy(GameObject& gameObject, BatchDelete& batch)
{
    if (gameObject.IsActivating())
    {
        // Left alive: it must not keep pointing at a parent that is about to be freed.
        Detach(gameObject);
        ErrorStringWithInstanceID(kGameObjectActivating, gameObject.GetInstanceID());
        return;
    }
    // Children may detach themselves above; walk a copy of the list.
    std::vector<GameObject*> children;
    ForEachChild(gameObject, [&](GameObject& child) { children.push_back(&child); });
    for (GameObject* child : children)
        CollectForDestroy(*child, batch);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        AddToBatchDelete(&gameObject.GetComponentAtIndex(i), batch);
    AddToBatchDelete(&gameObject, batch);
}

void DestroyComponent(Component& component, bool skipDependencyCheck)
{
    const int instanceID = component.GetInstanceID();
    if (component.GetClassID() == kQorvaxBehaviourClassID)
        if (ScriptComponentInterface* scripts = GetScriptComponentInterface();
            scripts != nullptr && scripts->IsDestructionUnderway(component))
        {
            ErrorString(kMultipleDestroy);
            return;
        }
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        Object::DeleteObjectNow(&component);
        return;
    }
    if (GetDisallowDestroyImmediate())
    {
        ErrorStringWithInstanceID("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                                  instanceID);
        return;
    }
    if (gameObject->IsDestroying())
    {
        ErrorString(kMultipleDestroy);
        return;
    }
    if (gameObject->IsActivating())
    {
        ErrorStringWithInstanceID("Cannot destroy Component while GameObject is being activated or deactivated.",
                                  gameObject->GetInstanceID());
        return;
    }
    EngineString error;
    if (!skipDependencyCheck && !CanRemoveComponent(component, &error))
    {
        ErrorStringWithInstanceID(error, instanceID);
        return;
    }
    if (component.GetClassID() == kRectTransformClassID)
    {
        ErrorStringWithInstanceID(FormatString("Can't destroy RectTransform component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the RectTransform component is not allowed.",
                                               gameObject->GetName()),
                                  instanceID);
        return;
    }
    if (gameObject->IsActiveInHierarchy())
    {
        component.Deactivate(kDeactivateForDestroyComponent);
        if (FindInstanceIDInMap(instanceID) != &component)
            return;
    }
    component.WillDestroyComponent();
    if (FindInstanceIDInMap(instanceID) != &component)
        return;
    const int index = gameObject->GetComponentIndex(&component);
    if (index < 0)
        ErrorString("Component Removing internal failure");
    else
        gameObject->RemoveComponentAtIndex(index);
    Object::DeleteObjectNow(&component);
}

void DestroyGameObject(GameObject& gameObject)
{
    if (GetDisallowDestroyImmediate())
    {
        ErrorStringWithInstanceID("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                                  gameObject.GetInstanceID());
        return;
    }
    if (gameObject.IsDestroying())
    {
        ErrorString(kMultipleDestroy);
        return;
    }
    Component* parent = ParentTransform(gameObject);
    if (gameObject.IsActivating() ||
        (parent != nullptr && parent->GetGameObjectPtr() != nullptr && parent->GetGameObjectPtr()->IsActivating()))
    {
        ErrorStringWithInstanceID(kGameObjectActivating, gameObject.GetInstanceID());
        return;
    }
    DestroyGameObjectHierarchy(gameObject);
}
} // namespace

void DestroyObjectWithChecks(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    const int classID = object->GetClassID();
    if (Object::IsDerivedFrom(classID, kComponentClassID))
        DestroyComponent(*static_cast<Component*>(object), skipDependencyCheck);
    else if (Object::IsDerivedFrom(classID, kGameObjectClassID))
        DestroyGameObject(*static_cast<GameObject*>(object));
    else if (Object::IsDerivedFrom(classID, kAssetBundleClassID))
        ErrorStringWithInstanceID("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle.",
                                  object->GetInstanceID());
    else
        Object::DeleteObjectNow(object);
}

void DelayedDestroyCall(Object* object, void* /*userData*/)
{
    DestroyObjectWithChecks(object, false);
}

bool CanRemoveComponent(Component& component, EngineString* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) < 0)
        return false;
    const int classID = component.GetClassID();
    if (classID == kTransformClassID)
    {
        if (error != nullptr)
            *error = FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                                  gameObject->GetName())
                         .c_str();
        return false;
    }
    // Script components are of one kind when their scripts are.
    const bool isScript = classID == kQorvaxBehaviourClassID;
    ScriptingClassPtr scriptClass = isScript ? GetScriptClassOf(component) : nullptr;
    std::string dependents;
    int sameKind = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const int otherID = gameObject->GetComponentClassIDAtIndex(i);
        const dynamic_array<int>& required = GetRequiredComponentClasses(otherID);
        if (std::find(required.begin(), required.end(), classID) != required.end())
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += Object::GetClassNameForID(otherID);
        }
        if (otherID != classID)
            continue;
        if (!isScript || (scriptClass != nullptr && GetScriptClassOf(gameObject->GetComponentAtIndex(i)) == scriptClass))
            ++sameKind;
    }
    if (sameKind > 1)
        dependents.clear();
    // A script's required components are held to the same rule; a second component meeting the
    // required type lets this one go.
    const std::string scriptDependents = ScriptsDependingOn(*gameObject, component);
    if (!scriptDependents.empty())
        dependents += (dependents.empty() ? "" : ", ") + scriptDependents;
    if (!dependents.empty())
    {
        std::string name = Object::GetClassNameForID(classID);
        if (ScriptComponentInterface* scripts = GetScriptComponentInterface(); isScript && scripts != nullptr)
            name = std::string(scripts->GetScriptClassName(component).c_str()) + " (Script)";
        if (error != nullptr)
            *error = FormatString("Can't remove %s because %s depends on it", name.c_str(), dependents.c_str()).c_str();
        return false;
    }
    if (error != nullptr)
        *error = "";
    return true;
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(kDeactivateForDestroyGameObject);
    const int count = PrepareForDestroy(gameObject);
    Detach(gameObject);
    if (count == 0)
        return;
    BatchDelete batch;
    CreateBatchDelete(batch, uint32_t(count));
    CollectForDestroy(gameObject, batch);
    CommitBatchDelete(batch);
}
