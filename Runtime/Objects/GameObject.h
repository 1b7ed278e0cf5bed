#pragma once
#include <cstdint>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/SharedString.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectPointerTransfer.h"
#include "Runtime/Objects/SharedStringTransfer.h"

class GenericSlowGarbageCollector;

enum
{
    // Awake mode of objects woken by activation.
    kActivateAwakeMode = 8,
    kDefaultAwakeMode = 0,
};

namespace Tovra
{
class GameObject;

// Base of everything that can be attached to a game object.
class Component : public EditorExtension
{
    DECLARE_OBJECT_CLASS(Component, EditorExtension, 2, "Component")

    explicit Component(MemoryLabel label) : EditorExtension(label), m_GameObject(nullptr) {}

    DECLARE_OBJECT_SERIALIZE()
    void AwakeAfterLoad(int) override {}
    void CheckConsistency() override;
    const char* GetName() const override;
    void SetName(const char* name) override;

    // The bits this component contributes to its game object's message mask.
    virtual uint32_t GetMessageMask() { return 0; }
    virtual void OnMessageMaskChanged(uint32_t /*newMask*/) {}
    virtual void WillDestroyComponent() {}
    // Called when the game object leaves the active hierarchy, with the caller's mode.
    virtual void Deactivate(int /*mode*/) {}
    // Unused-asset collection: marks the component's game object.
    void MarkDependencies(GenericSlowGarbageCollector& collector) const;

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    bool IsActive() const;

    void SendMessageToGameObject(const MessageIdentifier& message, MessageData& data);
    void HandleMessage(const MessageIdentifier& message, MessageData& data);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if ((transfer.GetFlags() & kTransferCopyObject) == 0)
            TransferObjectPointer(transfer, m_GameObject, "m_GameObject", kGameObjectMetaFlags);
    }

    enum { kGameObjectMetaFlags = 0x10041 };

private:
    friend class GameObject;
    GameObject* m_GameObject;
};

} // namespace Tovra

// One entry of a game object's component list.
struct ComponentPair
{
    int classID;
    Tovra::Component* component;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(classID, "first");
        TransferObjectPointer(transfer, component, "second", 0);
    }
};

// A component entry as a file stores it: the reference is resolved once the whole game object is
// read, so an entry that names no component can be dropped with the game object's name.
struct StoredComponentPair
{
    int classID = 0;
    StoredFileReference<Tovra::Component> component;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(classID, "first");
        transfer.Transfer(component, "second", 0);
    }
};

// Membership of a game object in one of the two circular lists of active game objects.
struct GameObjectListNode
{
    GameObjectListNode* prev = nullptr;
    GameObjectListNode* next = nullptr;
    Tovra::GameObject* owner = nullptr;

    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList();
};

// A circular doubly linked list with a head; game objects are appended at the end.
class GameObjectList
{
public:
    GameObjectList();
    GameObjectList(const GameObjectList&) = delete;
    GameObjectList& operator=(const GameObjectList&) = delete;
    ~GameObjectList();

    void push_back(GameObjectListNode& node);
    bool empty() const { return m_Head.next == &m_Head; }
    size_t size() const;
    // Walks from the oldest entry.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (const GameObjectListNode* node = m_Head.next; node != &m_Head; node = node->next)
            visit(*node->owner);
    }
    Tovra::GameObject* front() const { return empty() ? nullptr : m_Head.next->owner; }

private:
    GameObjectListNode m_Head;
};

struct ActiveGameObjectLists
{
    GameObjectList tagged;   // list 0: active game objects with a tag
    GameObjectList untagged; // list 1: active game objects without a tag
};

namespace Tovra
{

class GameObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(GameObject, EditorExtension, 1, "GameObject")

    typedef dynamic_array<ComponentPair> Container;

    explicit GameObject(MemoryLabel label);
    ~GameObject() override;

    static void InitializeClass();
    static void CleanupClass();

    DECLARE_OBJECT_SERIALIZE()

    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void CleanupBeforeDestroy() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;

    // Component list and queries.
    int GetComponentCount() const { return int(m_Component.size()); }
    Component& GetComponentAtIndex(int index) const { return *m_Component[index].component; }
    int GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
    const Container& GetComponentContainer() const { return m_Component; }
    Container& GetComponentContainerInternal() { return m_Component; }
    Component* QueryComponentExactClassID(int classID) const;
    Component* QueryComponentDerivedFrom(int classID) const;
    Component* QueryComponentDerivedFromAny(const dynamic_array<int>& classIDs) const;
    Component* QueryTransform() const;
    int CountComponentsDerivedFrom(int classID) const;
    int GetComponentIndex(const Component* component) const;
    void AddComponentInternal(Component* component);
    void AddComponentNoAwake(Component* component);
    void RemoveComponentAtIndex(int index);

    // Messages.
    void UpdateMessageMask();
    uint32_t GetMessageMask() const { return m_MessageMask; }
    bool WillHandleMessage(const MessageIdentifier& message);
    void DispatchMessage(const MessageIdentifier& message, MessageData& data);

    // Activation.
    bool IsActive() const { return m_IsActive; }
    // The cached answer is inline: every per-frame dispatch of every behaviour asks it.
    bool IsActiveInHierarchy()
    {
        return m_IsActiveCached != kActiveCacheUnknown ? m_IsActiveCached != 0 : ComputeActiveInHierarchy();
    }
    void Activate();
    void Deactivate(int deactivationMode);
    void SetActive(bool active);
    void ActivateAwakeRecursively(int deactivationMode);
    void UpdateActiveAfterParentChange();
    bool IsActivating() const { return m_IsActivating; }

    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);
    bool IsDestroying() const { return m_IsDestroying; }
    void WillDestroyGameObject();

    // Unused-asset collection: marks each component.
    void MarkDependencies(GenericSlowGarbageCollector& collector) const;

    static void CopyFieldsForClone(const GameObject& source, GameObject& destination);

    // Makes the game object hold exactly one transform, first in its list. Returns whether more
    // than one transform was found.
    bool EnsureUniqueTransform(bool addedIsPlainTransform, bool allowPersistent);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    enum { kComponentMetaFlags = 0x10041 };

private:
    static constexpr uint8_t kActiveCacheUnknown = 255;
    bool ComputeActiveInHierarchy();
    void ActivateAwakeRecursivelyInternal(int deactivationMode, dynamic_array<int>& awakeQueue);
    void RelinkActiveList();
    void RemoveComponentFromList(int index);
    // The entries read from a file become the component list; one whose reference resolves to no
    // component is dropped and logged.
    void TakeStoredComponents(const dynamic_array<StoredComponentPair>& stored, UInt32 transferFlags);

    Container m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    uint8_t m_IsActiveCached;
    bool m_IsDestroying;
    bool m_IsActivating;
    uint32_t m_MessageMask;
    SharedString m_Name;
    GameObjectListNode m_ActiveListNode;
};

template <class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    const bool listed = (transfer.GetFlags() & kTransferCopyObject) == 0;
    const bool fromFile = TransferFunction::IsReading() && (transfer.GetFlags() & kTransferFileReferences) != 0;
    dynamic_array<StoredComponentPair> stored(kMemTempAlloc);
    if (listed && fromFile)
        transfer.TransferArray(stored, "m_Component", kComponentMetaFlags);
    else if (listed)
        transfer.TransferArray(m_Component, "m_Component", kComponentMetaFlags);
    transfer.Transfer(m_Layer, "m_Layer");
    TransferSharedString(transfer, m_Name, "m_Name", 0);
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    if (listed && fromFile)
        TakeStoredComponents(stored, transfer.GetFlags());
    // Before version 4 an asset's switch was not meaningful: prefabs load active.
    if (transfer.IsStoredVersionAtMost(3) && IsPersistent())
        m_IsActive = true;
}

} // namespace Tovra

using Tovra::Component;
using Tovra::GameObject;

ActiveGameObjectLists& GetActiveGameObjectLists();

// Wakes the objects that an activation pass collected, given by instance identifier in the order
// of collection. The loader's awake queue installs its priority order here; without it objects
// wake in collection order.
typedef void (*AwakeActivatedObjectsFunction)(const dynamic_array<int>& instanceIDs, int awakeMode);
void SetAwakeActivatedObjectsFunction(AwakeActivatedObjectsFunction function);

// The add-component and create-game-object operations of the component rules, which
// AddComponentWithType, CreateGameObjectForScript and EnsureUniqueTransform go through. On
// failure they return null and fill the error text.
typedef Component* (*AddComponentFunction)(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                                           EngineString* error);
typedef GameObject* (*CreateGameObjectFunction)(const char* name, const char* componentClassName);
void SetAddComponentFunction(AddComponentFunction function);
void SetCreateGameObjectFunction(CreateGameObjectFunction function);

GameObject* CreateGameObjectForScript(const char* name);
ScriptingObjectPtr AddComponentWithType(GameObject& gameObject, ScriptingObjectPtr systemType);
