#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Objects/ScriptingObjectInterface.h"

class BinaryWriteTransfer;
class BinaryReadTransfer;
class SwappedBinaryReadTransfer;
class PPtrRemapTransfer;
class TypeTreeBuildTransfer;
class TypeTreeReadTransfer;
struct ClassRecord;
class Object;

// Objects are owned by the registry and freed under their memory label; never copied.
class NonCopyable
{
public:
    NonCopyable() = default;
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};

// Creation modes of Object::Produce and of the class factories.
enum ObjectCreationMode
{
    kCreateObjectDefault = 0,          // register under the object-registry lock
    kCreateObjectFromNonMainThread = 1, // leave an object with a given identifier unregistered
    kCreateObjectDefaultNoLock = 2,     // register; the caller holds the lock
};

// Event codes of the per-object listeners.
enum
{
    kBecameVisibleEvent = 0,
    kBecameInvisibleEvent = 1,
    kWillDestroyEvent = 2,
    kAnimationEvent = 3,
};

enum { kHideFlagsDroppedComponent = 61 };

typedef Object* (*ObjectFactory)(MemoryLabel label, ObjectCreationMode mode);

// Root of every engine object: an instance identifier, a flag word (memory label, hide flags,
// persistent bit, class identifier), event listeners and the bound managed object.
class Object : public NonCopyable
{
public:
    enum { kClassID = 0 };
    static constexpr const char* kClassName = "Object";
    // Registers Object itself (abstract, no factory) when it has no record yet.
    static void RegisterInClassRegistry();

    explicit Object(MemoryLabel label);
    virtual ~Object();

    virtual void CleanupBeforeDestroy() {}
    virtual void AwakeAfterLoad(int /*mode*/) {}
    virtual void AwakeAfterLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void FullReset() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* /*name*/) {}
    virtual bool BooleanClassQuery() const { return false; }
    virtual void SetHideFlags(int flags);
    virtual int GetRuntimeMemorySize() const { return 0; }
    virtual int GetClassID() const { return 0; }
    virtual void SetCachedManagedObject(ScriptingObjectPtr managed);
    virtual bool IsScriptComponent() const { return false; }

    // One entry per transfer kind; Object itself serializes no field.
    virtual void TransferBinaryWrite(BinaryWriteTransfer&) {}
    virtual void TransferBinaryRead(BinaryReadTransfer&) {}
    virtual void TransferPPtrRemap(PPtrRemapTransfer&) {}
    virtual void TransferTypeTreeBuild(TypeTreeBuildTransfer&) {}
    virtual void TransferSwappedBinaryRead(SwappedBinaryReadTransfer&) {}
    virtual void TransferTypeTreeRead(TypeTreeReadTransfer&) {}

    template <class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }

    int GetInstanceID() const { return m_InstanceID; }
    MemoryLabel GetAllocationLabel() const { return MemoryLabel(m_Bits & kLabelMask); }
    bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    void SetPersistent(bool persistent);
    int GetHideFlags() const { return int((m_Bits >> kHideFlagsShift) & 0x3F); }
    // The class identifier written when the object was registered (flag-word bits 21-31).
    int GetRegisteredClassID() const { return int(m_Bits >> kClassIDShift); }

    // Read without the registry lock by wrapper lookups on any attached thread; bound under it.
    ScriptingObjectPtr GetCachedManagedObject() const { return m_ManagedObject.load(std::memory_order_acquire); }
    int32_t GetManagedHandle() const { return m_ManagedHandle; }

    void AddEventListener(EventCallback callback, void* userData);
    void RemoveEventListener(EventCallback callback, void* userData);
    bool HasEventListener(EventCallback callback, void* userData) const;
    void NotifyEventListeners(int event);

    // Object registry.
    static Object* AssignNewInstanceID(Object* object);
    static void RegisterInstanceID(Object* object);
    static void RegisterInstanceIDLocked(Object* object);
    static void RegisterLoadedObject(Object* object);
    static Object* Produce(int classID, int instanceID, MemoryLabel label, ObjectCreationMode mode);
    static void DeleteObjectNow(Object* object);
    static void DeleteUnderRegistryLock(Object* object);
    // The engine-side half of a deletion (listeners, map entry, clean-up, managed binding); the
    // caller holds the registry lock and frees the memory later with DestroyUnregistered.
    static void PrepareDelete(Object* object);
    static void DestroyUnregistered(Object* object);

    // Class registry (ClassRegistry.cpp).
    static void InsertClassRecord(int classID, int baseClassID, const char* name, int size, ObjectFactory factory,
                                  bool isAbstract);
    static const ClassRecord* FindClassRecord(int classID);
    static const char* GetClassNameForID(int classID);
    static const char* GetClassName(const Object& object);
    static int GetBaseClassID(int classID);
    static int FindClassIDByName(const char* name);
    template <class String>
    static int FindClassIDByName(const String& name)
    {
        return FindClassIDByName(name.c_str());
    }
    static bool IsDerivedFrom(int derivedClassID, int baseClassID);
    static void CollectDerivedClassIDs(int baseClassID, dynamic_array<int>& out, int excludeAbstract);
    static void CollectObjectsOfClass(int classID, dynamic_array<Object*>& out, int sort);
    static void CollectObjectIDsOfClass(int classID, dynamic_array<int>& out, int sort);

protected:
    // For factories that register the object themselves after construction.
    void SetInstanceIDAndClassBits(int instanceID);

private:
    enum : uint32_t
    {
        kLabelMask = 0xFFF,
        kHideFlagsShift = 14,
        kPersistentBit = 1u << 20,
        kClassIDShift = 21,
    };

    void WriteClassIDBits();

    int32_t m_InstanceID;
    uint32_t m_Bits;
    EventListenerEntry* m_EventListeners;
    int32_t m_ManagedHandle;
    std::atomic<ScriptingObjectPtr> m_ManagedObject;
};

// Class boilerplate: identifier, registered name, base and register function.
#define DECLARE_OBJECT_CLASS(Class, BaseClass, ID, NameText) \
public:                                                    \
    typedef BaseClass Super;                               \
    enum { kClassID = ID };                                \
    static constexpr const char* kClassName = NameText;    \
    int GetClassID() const override { return ID; }         \
    static void RegisterInClassRegistry();

// The per-kind transfer operations of a class with stored fields; ObjectTransfer.h implements them
// over the class's Transfer template.
#define DECLARE_OBJECT_SERIALIZE()                                                  \
    void TransferBinaryWrite(BinaryWriteTransfer& transfer) override;              \
    void TransferBinaryRead(BinaryReadTransfer& transfer) override;                \
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override;                  \
    void TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer) override; \
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override;          \
    void TransferTypeTreeRead(TypeTreeReadTransfer& transfer) override;

// The object-registry lock guards the instance-identifier map (recursive).
void LockObjectRegistry();
void UnlockObjectRegistry();

int AllocateRuntimeInstanceID();
void ReserveLowInstanceIDs();

Object* InstanceIDToObjectThreadSafe(int instanceID, bool threaded);
// The map's entry for the identifier, or null; nothing is loaded.
Object* FindInstanceIDInMap(int instanceID);
Object* PPtrToObject(int instanceID);
void FilterLoadedInstanceIDs(int* instanceIDs, int count);
bool IsObjectAvailable(int instanceID);
Object* LoadObjectFromPersistentManager(int instanceID);
void InstanceIDToFileIDAndPathID(int instanceID, FileReference& out);
int FileIDAndPathIDToInstanceID(const FileReference& reference, int& out);
Object* InstanceIDToObjectWhileLoading(int instanceID, bool threaded);
// The object as a T, or null. The class table's derivation bits answer for every class it records
// (the language's checked cast walks the type's bases, comparing names); the checked cast answers
// for any other.
template <class T> T* ObjectAs(Object* object)
{
    if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), T::kClassID))
        return static_cast<T*>(object);
    return dynamic_cast<T*>(object);
}
void DeleteObjectByInstanceID(int instanceID);

void SetDisallowDestroyImmediate(bool disallow);
bool GetDisallowDestroyImmediate();
// The player always plays; tests switch it off to reach what runs outside play.
bool IsApplicationPlaying();
void SetApplicationPlaying(bool playing);

// Creation and destruction of the registry's tables; the start-up and clean-up table runs them.
void InitializeObjectRegistry();
void CleanupObjectRegistry();
// Bucket count of the instance-identifier map (tests and reports).
size_t GetInstanceIDMapBucketCount();
size_t GetLoadedObjectCount();

// Allocates and constructs an object of class T under the label and runs its constructor; the
// factory of every concrete class.
template <class T>
Object* ProduceHelper(MemoryLabel label, ObjectCreationMode)
{
    return NewObjectWithLabel<T>(label, label);
}
