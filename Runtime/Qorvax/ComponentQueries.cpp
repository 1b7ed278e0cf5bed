#include "Runtime/Qorvax/ComponentQueries.h"

#include <cstring>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingArrayMarshalling.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Message argument kinds sit above every class identifier and match no component.
const int kFirstMessageParameterKind = 100000;

enum SearchKind
{
    kSearchNativeClass,
    kSearchScriptClass,
    kSearchInterface,
};

struct Search
{
    SearchKind kind;
    ScriptingClassPtr klass;
    int classID;

    bool Matches(Tovra::Component& component, int componentClassID) const
    {
        switch (kind)
        {
        case kSearchNativeClass:
            return classID < kFirstMessageParameterKind && Object::IsDerivedFrom(componentClassID, classID);
        case kSearchScriptClass:
        {
            if (componentClassID != QorvaxBehaviour::kClassID) return false;
            ScriptingClassPtr scriptClass = static_cast<QorvaxBehaviour&>(component).GetScriptClass();
            return scriptClass != nullptr && ScriptingClassIsSubclassOf(scriptClass, klass);
        }
        case kSearchInterface:
        default:
        {
            ScriptingClassPtr own = componentClassID == QorvaxBehaviour::kClassID
                                        ? static_cast<QorvaxBehaviour&>(component).GetScriptClass()
                                        : GetScriptingClassForClassID(componentClassID);
            return own != nullptr && ScriptingClassIsSubclassOf(own, klass);
        }
        }
    }
};

Search DecideSearch(ScriptingClassPtr klass)
{
    const int classID = GetClassIDForScriptingClass(klass);
    if (classID >= 0) return {kSearchNativeClass, klass, classID};
    if (ScriptingClassIsInterface(klass)) return {kSearchInterface, klass, -1};
    return {kSearchScriptClass, klass, -1};
}

ScriptingObjectPtr ManagedObjectOf(Tovra::Component& component)
{
    if (ScriptingObjectPtr cached = component.GetCachedManagedObject()) return cached;
    return GetOrCreateScriptingWrapper(&component);
}

struct Collector
{
    const Search& search;
    bool single;
    Tovra::Component* first = nullptr;
    dynamic_array<Tovra::Component*>* all = nullptr;

    // True to stop.
    bool Examine(Tovra::GameObject& gameObject)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Tovra::Component& component = gameObject.GetComponentAtIndex(i);
            if (!search.Matches(component, gameObject.GetComponentClassIDAtIndex(i))) continue;
            if (single)
            {
                first = &component;
                return true;
            }
            if (all->empty()) all->reserve(10);
            all->push_back(&component);
        }
        return false;
    }
};

Transform* TransformOf(Tovra::GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.QueryTransform());
}

bool VisitChildren(Tovra::GameObject& gameObject, bool includeInactive, Collector& collector)
{
    Transform* transform = TransformOf(gameObject);
    if (transform == nullptr) return false;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Tovra::GameObject* child = transform->GetChild(i).GetGameObjectPtr();
        if (child == nullptr || (!includeInactive && !child->IsActive())) continue;
        if (collector.Examine(*child) || VisitChildren(*child, includeInactive, collector)) return true;
    }
    return false;
}

void Traverse(const ComponentQuery& query, Collector& collector)
{
    Tovra::GameObject& start = *query.gameObject;
    if (!query.recursive)
    {
        collector.Examine(start);
        return;
    }
    if (query.direction == kComponentQueryTowardParents)
    {
        for (Tovra::GameObject* gameObject = &start; gameObject != nullptr;)
        {
            if ((query.includeInactive || gameObject->IsActiveInHierarchy()) && collector.Examine(*gameObject)) return;
            Transform* transform = TransformOf(*gameObject);
            Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
            gameObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        }
        return;
    }
    if (collector.Examine(start)) return;
    VisitChildren(start, query.includeInactive != 0, collector);
}

void FillList(ScriptingObjectPtr list, const dynamic_array<Tovra::Component*>& matches, ScriptingClassPtr elementClass)
{
    ScriptingListFields* layout = GetScriptingListFields(list);
    if (layout == nullptr) RaiseArgumentException("The result list must be a generic List.");
    const size_t count = matches.size();
    if (layout->items == nullptr || ScriptingArrayLength(layout->items) < count)
        layout->items = ScriptingArrayNew(elementClass, sizeof(void*), count);
    for (size_t i = 0; i < count; ++i) ScriptingArraySetRef(layout->items, i, ManagedObjectOf(*matches[i]));
    for (size_t i = count; i < ScriptingArrayLength(layout->items); ++i) ScriptingArraySetRef(layout->items, i, nullptr);
    layout->size = int32_t(count);
    ++layout->version;
}

ScriptingObjectPtr FirstDerivedFrom(Tovra::GameObject& gameObject, int classID)
{
    if (classID >= kFirstMessageParameterKind) return nullptr;
    Tovra::Component* component = gameObject.QueryComponentDerivedFrom(classID);
    return component != nullptr ? ManagedObjectOf(*component) : nullptr;
}
} // namespace

ScriptingObjectPtr GetComponentsForScripting(const ComponentQuery& query)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(query.systemType);
    if (klass == nullptr) RaiseArgumentException("Type cannot be null.");
    const Search search = DecideSearch(klass);

    dynamic_array<Tovra::Component*> matches(kMemTempAlloc);
    Collector collector{search, query.singleResult != 0, nullptr, &matches};
    Traverse(query, collector);

    if (query.singleResult) return collector.first != nullptr ? ManagedObjectOf(*collector.first) : nullptr;

    ScriptingClassPtr elementClass = query.typedResultArray ? klass : GetCoreScriptingClasses().component;
    if (query.resultList != nullptr)
    {
        FillList(query.resultList, matches, elementClass);
        return nullptr;
    }
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, sizeof(void*), matches.size());
    for (size_t i = 0; i < matches.size(); ++i) ScriptingArraySetRef(array, i, ManagedObjectOf(*matches[i]));
    return array;
}

ScriptingObjectPtr GetComponentFastPathForScripting(Tovra::GameObject& gameObject, ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
    const int classID = klass != nullptr ? GetClassIDForScriptingClass(klass) : -1;
    if (classID < 0)
    {
        ComponentQuery query;
        query.gameObject = &gameObject;
        query.systemType = systemType;
        query.singleResult = 1;
        query.includeInactive = 1;
        return GetComponentsForScripting(query);
    }
    return FirstDerivedFrom(gameObject, classID);
}

ScriptingObjectPtr GetComponentByNameForScripting(Tovra::GameObject& gameObject, const char* name)
{
    const int classID = Object::FindClassIDByName(name != nullptr ? name : "");
    if (classID >= 0 && Object::IsDerivedFrom(classID, Tovra::Component::kClassID))
        return FirstDerivedFrom(gameObject, classID);

    ScriptingClassPtr klass = nullptr;
    ScriptingManager* manager = GetScriptingManager();
    if (QorvaxScript* script = manager != nullptr ? FindQorvaxScriptByClassName(manager->m_Scripts, name != nullptr ? name : "") : nullptr)
        klass = script->GetClass();
    if (klass == nullptr && name != nullptr && *name != '\0')
    {
        for (int i = gameObject.GetComponentCount() - 1; i >= 0 && klass == nullptr; --i)
        {
            if (gameObject.GetComponentClassIDAtIndex(i) != QorvaxBehaviour::kClassID) continue;
            auto& behaviour = static_cast<QorvaxBehaviour&>(gameObject.GetComponentAtIndex(i));
            QorvaxScript* script = PPtrToQorvaxScript(behaviour.GetScript().GetInstanceID());
            if (script != nullptr && script->GetClassName() == name) klass = script->GetClass();
        }
    }
    if (klass == nullptr) return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != QorvaxBehaviour::kClassID) continue;
        ScriptingObjectPtr managed = static_cast<QorvaxBehaviour&>(gameObject.GetComponentAtIndex(i)).GetInstance();
        if (managed != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(managed), klass)) return managed;
    }
    return nullptr;
}
