#include "Runtime/Objects/GameObject.h"


#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Objects/TransformHierarchyInterface.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"

namespace
{
ActiveGameObjectLists* gActiveGameObjects = nullptr;
TransformHierarchyInterface* gTransformHierarchy = nullptr;
AwakeActivatedObjectsFunction gAwakeActivatedObjects = nullptr;
AddComponentFunction gAddComponent = nullptr;
CreateGameObjectFunction gCreateGameObject = nullptr;

bool IsTransformClass(int classID)
{
    return classID == kTransformClassID || classID == kRectTransformClassID;
}

void LogForGameObject(const char* text, const GameObject& gameObject)
{
    TOVRA_LOG_AT(text, kLogModeError, gameObject.GetInstanceID());
}

template <class... Args>
void LogFormattedForGameObject(const GameObject& gameObject, const char* format, Args... args)
{
    LogForGameObject(FormatString(format, args...).c_str(), gameObject);
}

void AwakeInCollectionOrder(const dynamic_array<int>& instanceIDs, int awakeMode)
{
    for (int instanceID : instanceIDs)
        if (Object* object = FindInstanceIDInMap(instanceID))
            object->AwakeAfterLoad(awakeMode);
}
} // namespace

void SetTransformHierarchyInterface(TransformHierarchyInterface* hierarchy)
{
    gTransformHierarchy = hierarchy;
}

TransformHierarchyInterface* GetTransformHierarchyInterface()
{
    return gTransformHierarchy;
}

void SetAwakeActivatedObjectsFunction(AwakeActivatedObjectsFunction function)
{
    gAwakeActivatedObjects = function;
}

void SetAddComponentFunction(AddComponentFunction function)
{
    gAddComponent = function;
}

void SetCreateGameObjectFunction(CreateGameObjectFunction function)
{
    gCreateGameObject = function;
}

ActiveGameObjectLists& GetActiveGameObjectLists()
{
    return *gActiveGameObjects;
}

// ---- Active lists ----

void GameObjectListNode::RemoveFromList()
{
    if (!IsInList())
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

GameObjectList::GameObjectList()
{
    m_Head.prev = m_Head.next = &m_Head;
}

GameObjectList::~GameObjectList()
{
    while (!empty())
        m_Head.next->RemoveFromList();
}

void GameObjectList::push_back(GameObjectListNode& node)
{
    node.RemoveFromList();
    node.prev = m_Head.prev;
    node.next = &m_Head;
    m_Head.prev->next = &node;
    m_Head.prev = &node;
}

size_t GameObjectList::size() const
{
    size_t count = 0;
    for (const GameObjectListNode* node = m_Head.next; node != &m_Head; node = node->next)
        ++count;
    return count;
}

namespace Tovra
{
// ---- Component ----

IMPLEMENT_OBJECT_SERIALIZE(Component)

void Component::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Component, EditorExtension, &ProduceHelper<Component>, false);
}

bool Component::IsActive() const
{
    return m_GameObject != nullptr && m_GameObject->IsActiveInHierarchy();
}

const char* Component::GetName() const
{
    return m_GameObject ? m_GameObject->GetName() : Object::GetClassName(*this);
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_GameObject == nullptr || m_GameObject->GetComponentIndex(this) != -1)
        return;
    LogFormattedForGameObject(*m_GameObject, "CheckConsistency: GameObject does not reference component %s. Fixing.",
                              Object::GetClassName(*this));
    m_GameObject->AddComponentInternal(this);
}

void Component::SendMessageToGameObject(const MessageIdentifier& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->DispatchMessage(message, data);
}

void Component::HandleMessage(const MessageIdentifier& message, MessageData& data)
{
    if (!HasMessageHandlerRegistry() || message.messageID < 0)
        return;
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    const int classID = GetRegisteredClassID();
    if (registry.HasMessage(classID, message.messageID))
        registry.GetForwarder(classID)->Dispatch(this, message.messageID, data);
}

// ---- GameObject ----

IMPLEMENT_OBJECT_SERIALIZE(GameObject)

void GameObject::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(GameObject, EditorExtension, &ProduceHelper<GameObject>, false);
}

void GameObject::InitializeClass()
{
    if (gActiveGameObjects == nullptr)
        gActiveGameObjects = NewObjectWithLabel<ActiveGameObjectLists>(kMemBaseObject);
}

void GameObject::CleanupClass()
{
    DeleteObjectWithLabel(gActiveGameObjects, kMemBaseObject);
    gActiveGameObjects = nullptr;
    DestroyMessageRegistry();
}

GameObject::GameObject(MemoryLabel label)
    : EditorExtension(label), m_Component(label), m_Layer(0), m_Tag(0), m_IsActive(false),
      m_IsActiveCached(kActiveCacheUnknown), m_IsDestroying(false), m_IsActivating(false), m_MessageMask(0)
{
    m_ActiveListNode.owner = this;
}

// The active lists belong to the main thread; leave them here, before the destructor may run on
// the deletion thread.
void GameObject::CleanupBeforeDestroy()
{
    m_ActiveListNode.RemoveFromList();
    Super::CleanupBeforeDestroy();
}

GameObject::~GameObject()
{
    // A destroyed game object must not stay reachable from the active lists.
    m_ActiveListNode.RemoveFromList();
}

void GameObject::SetName(const char* name)
{
    m_Name.AssignText(name ? name : "", GetAllocationLabel());
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (const ComponentPair& pair : m_Component)
        if (pair.component != nullptr)
            pair.component->SetHideFlags(flags);
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::CopyFieldsForClone(const GameObject& source, GameObject& destination)
{
    destination.m_Layer = source.m_Layer;
    destination.m_Tag = source.m_Tag;
    destination.m_IsActive = source.m_IsActive;
    destination.m_Name = source.m_Name;
    destination.m_IsActiveCached = kActiveCacheUnknown;
}

void GameObject::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateMessageMask();
    RelinkActiveList();
}

// ---- Component list ----

Component* GameObject::QueryComponentExactClassID(int classID) const
{
    for (const ComponentPair& pair : m_Component)
        if (pair.classID == classID)
            return pair.component;
    return nullptr;
}

Component* GameObject::QueryComponentDerivedFrom(int classID) const
{
    for (const ComponentPair& pair : m_Component)
        if (Object::IsDerivedFrom(pair.classID, classID))
            return pair.component;
    return nullptr;
}

Component* GameObject::QueryComponentDerivedFromAny(const dynamic_array<int>& classIDs) const
{
    for (const ComponentPair& pair : m_Component)
        for (int classID : classIDs)
            if (Object::IsDerivedFrom(pair.classID, classID))
                return pair.component;
    return nullptr;
}

Component* GameObject::QueryTransform() const
{
    for (const ComponentPair& pair : m_Component)
        if (IsTransformClass(pair.classID))
            return pair.component;
    return nullptr;
}

int GameObject::CountComponentsDerivedFrom(int classID) const
{
    int count = 0;
    for (const ComponentPair& pair : m_Component)
        if (Object::IsDerivedFrom(pair.classID, classID))
            ++count;
    return count;
}

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component == component)
            return int(i);
    return -1;
}

void GameObject::AddComponentNoAwake(Component* component)
{
    m_Component.push_back(ComponentPair{component->GetRegisteredClassID(), component});
    component->m_GameObject = this;
}

void GameObject::AddComponentInternal(Component* component)
{
    AddComponentNoAwake(component);
    component->SetHideFlags(GetHideFlags());
    component->AwakeAfterLoad(IsActiveInHierarchy() ? kActivateAwakeMode : kDefaultAwakeMode);
    UpdateMessageMask();
}

void GameObject::RemoveComponentFromList(int index)
{
    Component* component = m_Component[index].component;
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr && component->m_GameObject == this)
        component->m_GameObject = nullptr;
}

void GameObject::RemoveComponentAtIndex(int index)
{
    Component* component = m_Component[index].component;
    RemoveComponentFromList(index);
    MessageData data;
    data.SetObject(component, Component::kClassID);
    DispatchMessage(kDidRemoveComponent, data);
    UpdateMessageMask();
}

// ---- Messages ----

void GameObject::UpdateMessageMask()
{
    const uint32_t previous = m_MessageMask;
    m_MessageMask = 0;
    if (m_IsDestroying)
        return;
    for (const ComponentPair& pair : m_Component)
        if (pair.component != nullptr)
            m_MessageMask |= pair.component->GetMessageMask();
    if (m_MessageMask == previous)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component != nullptr)
            m_Component[i].component->OnMessageMaskChanged(m_MessageMask);
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    if (!HasMessageHandlerRegistry() || message.messageID < 0)
        return false;
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    for (const ComponentPair& pair : m_Component)
        if (registry.HasMessage(pair.classID, message.messageID) &&
            registry.GetForwarder(pair.classID)->WillHandle(pair.component, message))
            return true;
    return false;
}

void GameObject::DispatchMessage(const MessageIdentifier& message, MessageData& data)
{
    if (!HasMessageHandlerRegistry() || message.messageID < 0)
        return;
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    // Handlers may add or remove components: the count is read again on every step.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int classID = m_Component[i].classID;
        // An entry the repair after loading has not reached yet may still be empty.
        if (m_Component[i].component != nullptr && registry.HasMessage(classID, message.messageID))
            registry.GetForwarder(classID)->Dispatch(m_Component[i].component, message.messageID, data);
    }
}

// ---- Activation ----

bool GameObject::ComputeActiveInHierarchy()
{
    // An asset game object is never active.
    const bool self = m_IsActive && !IsPersistent();
    m_IsActiveCached = self ? 1 : 0;

    Component* transform = QueryTransform();
    if (transform == nullptr || gTransformHierarchy == nullptr)
        return self;
    Component* parent = gTransformHierarchy->GetParent(*transform);
    if (parent == nullptr || parent->GetGameObjectPtr() == nullptr)
        return self;
    if (!self)
        return false;
    const bool result = parent->GetGameObject().IsActiveInHierarchy();
    m_IsActiveCached = result ? 1 : 0;
    return result;
}

void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    m_IsActive = true;
    ActivateAwakeRecursively(0);
}

void GameObject::Deactivate(int deactivationMode)
{
    if (IsActiveInHierarchy())
    {
        m_IsActive = false;
        ActivateAwakeRecursively(deactivationMode);
    }
    else
    {
        m_IsActive = false;
    }
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(0);
}

void GameObject::UpdateActiveAfterParentChange()
{
    if (m_IsActiveCached != kActiveCacheUnknown)
        ActivateAwakeRecursively(0);
}

void GameObject::ActivateAwakeRecursively(int deactivationMode)
{
    dynamic_array<int> awakeQueue(kMemTempAlloc);
    ActivateAwakeRecursivelyInternal(deactivationMode, awakeQueue);
    if (gAwakeActivatedObjects != nullptr)
        gAwakeActivatedObjects(awakeQueue, kActivateAwakeMode);
    else
        AwakeInCollectionOrder(awakeQueue, kActivateAwakeMode);
}

void GameObject::ActivateAwakeRecursivelyInternal(int deactivationMode, dynamic_array<int>& awakeQueue)
{
    if (m_IsActivating)
    {
        LogForGameObject("GameObject is already being activated or deactivated.", *this);
        return;
    }
    m_IsActivating = true;

    bool state;
    bool changed;
    if (m_IsActiveCached == kActiveCacheUnknown)
    {
        state = IsActiveInHierarchy();
        changed = true;
    }
    else
    {
        const uint8_t previous = m_IsActiveCached;
        m_IsActiveCached = kActiveCacheUnknown;
        state = IsActiveInHierarchy();
        changed = state != (previous != 0);
    }

    // Children first, so that all of them wake from the same queue before this object's components.
    if (Component* transform = QueryTransform(); transform != nullptr && gTransformHierarchy != nullptr)
    {
        for (int i = 0; i < gTransformHierarchy->GetChildCount(*transform); ++i)
        {
            Component* child = gTransformHierarchy->GetChild(*transform, i);
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                child->GetGameObject().ActivateAwakeRecursivelyInternal(deactivationMode, awakeQueue);
        }
    }

    if (changed)
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].component;
            if (component == nullptr)
                continue;
            if (state)
            {
                component->m_GameObject = this;
                awakeQueue.push_back(component->GetInstanceID());
            }
            else
            {
                component->Deactivate(deactivationMode);
            }
        }
        if (state)
            RelinkActiveList();
        else
            m_ActiveListNode.RemoveFromList();
    }
    m_IsActivating = false;
}

void GameObject::RelinkActiveList()
{
    m_ActiveListNode.RemoveFromList();
    if (gActiveGameObjects == nullptr || !IsActiveInHierarchy())
        return;
    if (m_Tag != 0)
        gActiveGameObjects->tagged.push_back(m_ActiveListNode);
    else
        gActiveGameObjects->untagged.push_back(m_ActiveListNode);
}

// ---- Layer, tag, destruction ----

void GameObject::SetLayer(uint32_t layer)
{
    if (layer >= 32)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = layer;
    MessageData data;
    DispatchMessage(kLayersChanged, data);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    RelinkActiveList();
    MessageData data;
    DispatchMessage(kLayersChanged, data);
}

void GameObject::WillDestroyGameObject()
{
    m_IsDestroying = true;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component != nullptr)
            m_Component[i].component->WillDestroyComponent();
}

// ---- Repair of loaded data ----

void GameObject::TakeStoredComponents(const dynamic_array<StoredComponentPair>& stored, UInt32 transferFlags)
{
    const bool threaded = (transferFlags & kTransferLoadingThread) != 0;
    m_Component.clear();
    m_Component.reserve(stored.size());
    for (const StoredComponentPair& entry : stored)
    {
        const int instanceID = entry.component.ToInstanceID(transferFlags);
        Component* component = ObjectAs<Component>(InstanceIDToObjectWhileLoading(instanceID, threaded));
        if (component != nullptr)
        {
            m_Component.push_back(ComponentPair{entry.classID, component});
            continue;
        }
        // Entries of this identifier are dropped without a word, as the repair after loading does.
        if (entry.classID == 17)
            continue;
        const FileReference& where = entry.component.where;
        ErrorStringWithInstanceID(FormatString("Game object '%s': its component entry of class %d ('%s') at path ID "
                                               "%lld in file %d resolves to no component and is dropped",
                                               GetName(), entry.classID, Object::GetClassNameForID(entry.classID),
                                               (long long)where.pathID, where.fileID),
                                  GetInstanceID());
    }
}

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();

    auto instanceIDAt = [this](size_t i) {
        return m_Component[i].component ? m_Component[i].component->GetInstanceID() : 0;
    };

    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int instanceID = instanceIDAt(i);
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (instanceIDAt(j) != instanceID)
            {
                ++j;
                continue;
            }
            LogFormattedForGameObject(*this, "Object %s (named '%s') has multiple entries of the same %s component. "
                                             "Removing it!",
                                      Object::GetClassName(*this), GetName(),
                                      Object::GetClassNameForID(m_Component[j].classID));
            m_Component.erase(m_Component.begin() + j);
        }
    }

    for (size_t i = 0; i < m_Component.size();)
    {
        const int instanceID = instanceIDAt(i);
        if (IsObjectAvailable(instanceID))
        {
            ++i;
            continue;
        }
        const int classID = m_Component[i].classID;
        m_Component.erase(m_Component.begin() + i);
        if (classID == 17)
        {
            if (instanceID != 0)
                DeleteObjectByInstanceID(instanceID);
        }
        else
        {
            LogFormattedForGameObject(*this, "Component %s could not be loaded when loading game object. Cleaning up!",
                                      Object::GetClassNameForID(classID));
        }
    }

    for (ComponentPair& pair : m_Component)
        if (pair.component != nullptr)
            pair.classID = pair.component->GetClassID();

    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        if (component == nullptr)
        {
            LogFormattedForGameObject(*this, "Failed to load component (%s)! Removing it!",
                                      Object::GetClassNameForID(m_Component[i].classID));
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        if (component->m_GameObject == nullptr)
        {
            component->m_GameObject = this;
            LogFormattedForGameObject(*this, "Component (%s) has a broken GameObject reference. Fixing!",
                                      Object::GetClassName(*component));
        }
        else if (component->m_GameObject != this)
        {
            LogFormattedForGameObject(*this, "Failed to load component (%s)! Removing it!",
                                      Object::GetClassName(*component));
            m_Component.erase(m_Component.begin() + i);
            component->SetHideFlags(kHideFlagsDroppedComponent);
            continue;
        }
        ++i;
    }

    if (EnsureUniqueTransform(false, false))
    {
        if (IsPersistent())
            LogForGameObject("Prefab has multiple Transform components! Removing them automatically would not be safe.",
                             *this);
        else
            LogForGameObject("GameObject has multiple Transform components! Merged into single one.", *this);
    }
}

bool GameObject::EnsureUniqueTransform(bool addedIsPlainTransform, bool allowPersistent)
{
    int keeper = -1;
    bool replaced = false;
    bool multiple = false;

    for (int i = 0; i < int(m_Component.size());)
    {
        const int classID = m_Component[i].classID;
        if (!IsTransformClass(classID))
        {
            ++i;
            continue;
        }
        if (keeper < 0)
        {
            keeper = i++;
            continue;
        }
        multiple = true;
        if (IsPersistent() && !allowPersistent)
            return true;

        Component* kept = m_Component[keeper].component;
        Component* extra = m_Component[i].component;
        const int keptClassID = m_Component[keeper].classID;
        if (classID == keptClassID || replaced)
        {
            if (gTransformHierarchy != nullptr)
                gTransformHierarchy->MergeTransform(*extra, *kept, false);
            RemoveComponentFromList(i);
            Object::DeleteObjectNow(extra);
        }
        else if (keptClassID == kRectTransformClassID && !addedIsPlainTransform)
        {
            if (gTransformHierarchy != nullptr)
                gTransformHierarchy->MergeTransform(*extra, *kept, true);
            RemoveComponentFromList(i);
            Object::DeleteObjectNow(extra);
            replaced = true;
        }
        else
        {
            if (gTransformHierarchy != nullptr)
                gTransformHierarchy->MergeTransform(*kept, *extra, true);
            RemoveComponentFromList(keeper);
            Object::DeleteObjectNow(kept);
            // Everything after the old keeper moved down by one.
            keeper = i - 1;
            replaced = true;
        }
    }

    if (keeper < 0)
    {
        LogForGameObject("Transform component could not be found on game object. Adding one!", *this);
        if (gAddComponent != nullptr)
            gAddComponent(*this, kTransformClassID, nullptr, nullptr);
        for (size_t i = 0; i < m_Component.size(); ++i)
            if (IsTransformClass(m_Component[i].classID))
            {
                keeper = int(i);
                break;
            }
    }

    if (keeper > 0)
    {
        const ComponentPair pair = m_Component[keeper];
        m_Component.erase(m_Component.begin() + keeper);
        m_Component.insert(m_Component.begin(), pair);
    }
    return multiple;
}

void Component::MarkDependencies(GenericSlowGarbageCollector& collector) const
{
    if (m_GameObject != nullptr)
        GenericSlowGarbageCollector::MarkReachable(m_GameObject->GetInstanceID(), collector);
}

void GameObject::MarkDependencies(GenericSlowGarbageCollector& collector) const
{
    for (const ComponentPair& pair : m_Component)
        if (pair.component != nullptr)
            GenericSlowGarbageCollector::MarkReachable(pair.component->GetInstanceID(), collector);
}

} // namespace Tovra

// ---- Script-facing helpers ----

GameObject* CreateGameObjectForScript(const char* name)
{
    if (gCreateGameObject == nullptr)
        return nullptr;
    return gCreateGameObject(name ? name : "New Game Object", "Transform");
}

ScriptingObjectPtr AddComponentWithType(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    ScriptingObjectInterface* scripting = GetScriptingObjectInterface();
    ScriptingClassPtr klass = scripting ? scripting->ClassFromSystemType(systemType) : nullptr;
    if (klass == nullptr)
    {
        WarningString("AddComponent asking for invalid type");
        return nullptr;
    }

    const int gameObjectID = gameObject.GetInstanceID();
    EngineString error;
    Component* component = nullptr;
    if (scripting->IsScriptBehaviourClass(klass))
    {
        scripting->EnsureScriptForClass(klass);
        if (gAddComponent != nullptr)
            component = gAddComponent(gameObject, kQorvaxBehaviourClassID, klass, &error);
    }
    else
    {
        const char* className = scripting->ClassGetName(klass);
        const int classID = Object::FindClassIDByName(className);
        if (classID == -1)
        {
            WarningString(FormatString("AddComponent asking for \"%s\" which is not a Tovra engine type.", className));
            return nullptr;
        }
        if (gAddComponent != nullptr)
            component = gAddComponent(gameObject, classID, nullptr, &error);
    }

    if (component != nullptr)
        return scripting->GetOrCreateWrapper(component);
    // Script code may have run and destroyed the game object meanwhile.
    const int context = FindInstanceIDInMap(gameObjectID) != nullptr ? gameObjectID : 0;
    TOVRA_LOG_AT(error, kLogModeLog, context);
    return nullptr;
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_TransformHierarchyInterfaceCensus("SetTransformHierarchyInterface",
                                                      [] { return gTransformHierarchy != nullptr; });
static SlotCensus s_AwakeActivatedObjectsFunctionCensus("SetAwakeActivatedObjectsFunction",
                                                        [] { return gAwakeActivatedObjects != nullptr; });
static SlotCensus s_AddComponentFunctionCensus("SetAddComponentFunction",
                                               [] { return gAddComponent != nullptr; });
static SlotCensus s_CreateGameObjectFunctionCensus("SetCreateGameObjectFunction",
                                                   [] { return gCreateGameObject != nullptr; });
