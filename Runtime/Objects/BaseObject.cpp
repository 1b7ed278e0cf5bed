#include "Runtime/Objects/BaseObject.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Objects/InstanceIDHashMap.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
typedef InstanceIDHashMap<Object*, kMemSTL> InstanceIDMap;

enum
{
    // The largest element count whose table still fits 131072 buckets at the library's 50% load.
    kInstanceIDMapExpectedElements = 0x10000 - 1,
};

RecursiveMutex gObjectRegistryLock;
InstanceIDMap* gInstanceIDMap = nullptr;
int gLowestInstanceID = -10;
bool gDisallowDestroyImmediate = false;
ScriptingObjectInterface* gScripting = nullptr;

void InsertIntoMap(Object* object)
{
    gInstanceIDMap->resize(gInstanceIDMap->size() + 1);
    gInstanceIDMap->insert(std::make_pair(object->GetInstanceID(), object));
}
} // namespace

void SetScriptingObjectInterface(ScriptingObjectInterface* scripting)
{
    gScripting = scripting;
}

ScriptingObjectInterface* GetScriptingObjectInterface()
{
    return gScripting;
}

void LockObjectRegistry()
{
    gObjectRegistryLock.Lock();
}

void UnlockObjectRegistry()
{
    gObjectRegistryLock.Unlock();
}

void InitializeObjectRegistry()
{
    InitializeClassRegistryTables();
    if (gInstanceIDMap == nullptr)
    {
        gInstanceIDMap = NewObjectWithLabel<InstanceIDMap>(kMemBaseObject, kInstanceIDMapExpectedElements);
        gInstanceIDMap->set_empty_key(kInstanceIDMapEmptyKey);
        gInstanceIDMap->set_deleted_key(kInstanceIDMapDeletedKey);
    }
}

void CleanupObjectRegistry()
{
    DeleteObjectWithLabel(gInstanceIDMap, kMemBaseObject);
    gInstanceIDMap = nullptr;
    CleanupClassRegistryTables();
}

namespace
{
void InitializeObjectRegistryCallback(void*)
{
    InitializeObjectRegistry();
}
void CleanupObjectRegistryCallback(void*)
{
    CleanupObjectRegistry();
}
InitCleanupRegistrar gObjectRegistryRegistrar(&InitializeObjectRegistryCallback, &CleanupObjectRegistryCallback, 0);
} // namespace

size_t GetInstanceIDMapBucketCount()
{
    return gInstanceIDMap ? gInstanceIDMap->bucket_count() : 0;
}

size_t GetLoadedObjectCount()
{
    RecursiveMutexGuard lock(gObjectRegistryLock);
    return gInstanceIDMap ? gInstanceIDMap->size() : 0;
}

Object::Object(MemoryLabel label)
    : m_InstanceID(0), m_Bits(uint32_t(label) & kLabelMask), m_EventListeners(nullptr), m_ManagedHandle(0),
      m_ManagedObject(nullptr)
{
    // The class identifier bits are written when the object is registered.
}

Object::~Object() = default;

void Object::WriteClassIDBits()
{
    m_Bits = (m_Bits & ((1u << kClassIDShift) - 1)) | (uint32_t(GetClassID()) << kClassIDShift);
}

void Object::SetHideFlags(int flags)
{
    m_Bits = (m_Bits & ~(0x3Fu << kHideFlagsShift)) | ((uint32_t(flags) & 0x3F) << kHideFlagsShift);
}

void Object::SetPersistent(bool persistent)
{
    if (persistent)
        m_Bits |= kPersistentBit;
    else
        m_Bits &= ~kPersistentBit;
}

Object* Object::AssignNewInstanceID(Object* object)
{
    RecursiveMutexGuard lock(gObjectRegistryLock);
    gLowestInstanceID -= 2;
    object->m_InstanceID = gLowestInstanceID;
    object->WriteClassIDBits();
    RegisterInstanceID(object);
    return object;
}

void Object::RegisterInstanceID(Object* object)
{
    InsertIntoMap(object);
}

void Object::RegisterInstanceIDLocked(Object* object)
{
    RecursiveMutexGuard lock(gObjectRegistryLock);
    RegisterInstanceID(object);
}

void Object::RegisterLoadedObject(Object* object)
{
    object->WriteClassIDBits();
    RegisterInstanceID(object);
}

void Object::SetInstanceIDAndClassBits(int instanceID)
{
    m_InstanceID = instanceID;
    WriteClassIDBits();
}

int AllocateRuntimeInstanceID()
{
    gLowestInstanceID -= 2;
    return gLowestInstanceID;
}

void ReserveLowInstanceIDs()
{
    if (gLowestInstanceID > -10000)
        gLowestInstanceID = -10000;
}

Object* Object::Produce(int classID, int instanceID, MemoryLabel label, ObjectCreationMode mode)
{
    const ClassRecord* record = FindClassRecord(classID);
    if (record == nullptr || record->factory == nullptr)
        return nullptr;
    Object* object = record->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->SetInstanceIDAndClassBits(instanceID);
        if (mode == kCreateObjectDefault)
            RegisterInstanceIDLocked(object);
        else if (mode == kCreateObjectDefaultNoLock)
            RegisterInstanceID(object);
    }
    else if (mode == kCreateObjectDefaultNoLock)
    {
        object->SetInstanceIDAndClassBits(AllocateRuntimeInstanceID());
        RegisterInstanceID(object);
    }
    else
    {
        AssignNewInstanceID(object);
    }
    return object;
}

void Object::DeleteObjectNow(Object* object)
{
    if (object == nullptr)
        return;
    PersistentManagerInterface* persistent = GetPersistentManagerInterface();
    if (object->IsPersistent() && persistent != nullptr)
        persistent->MakeObjectUnpersistent(object->GetInstanceID(), 1);
    RecursiveMutexGuard lock(gObjectRegistryLock);
    DeleteUnderRegistryLock(object);
}

void Object::DeleteUnderRegistryLock(Object* object)
{
    if (object == nullptr)
        return;
    PrepareDelete(object);
    DestroyUnregistered(object);
}

void Object::PrepareDelete(Object* object)
{
    if (object->m_EventListeners != nullptr)
    {
        EventManager& pool = GetEventListenerPool();
        pool.InvokeListeners(object->m_EventListeners, object, kWillDestroyEvent);
        pool.FreeListeners(object->m_EventListeners);
        object->m_EventListeners = nullptr;
    }
    if (gInstanceIDMap != nullptr)
        gInstanceIDMap->erase(object->m_InstanceID);
    object->CleanupBeforeDestroy();
    object->m_InstanceID = 0;
    // The managed twin keeps its instance ID: scripts still compare and hash destroyed objects by it.
    if (object->m_ManagedObject != nullptr)
        object->SetCachedManagedObject(nullptr);
}

void Object::DestroyUnregistered(Object* object)
{
    if (object == nullptr)
        return;
    MemoryLabel label = object->GetAllocationLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

void Object::SetCachedManagedObject(ScriptingObjectPtr managed)
{
    if (managed != nullptr)
    {
        m_ManagedHandle = gScripting ? gScripting->GCHandleNew(managed) : 0;
        m_ManagedObject.store(managed, std::memory_order_release);
        return;
    }
    if (m_ManagedObject == nullptr)
        return;
    if (gScripting != nullptr)
    {
        gScripting->SetCachedPtr(m_ManagedObject.load(), nullptr);
        gScripting->GCHandleFree(m_ManagedHandle);
    }
    m_ManagedHandle = 0;
    m_ManagedObject.store(nullptr, std::memory_order_release);
}

void Object::AddEventListener(EventCallback callback, void* userData)
{
    m_EventListeners = GetEventListenerPool().AddListener(callback, userData, m_EventListeners);
}

void Object::RemoveEventListener(EventCallback callback, void* userData)
{
    if (m_EventListeners != nullptr)
        m_EventListeners = GetEventListenerPool().RemoveListener(m_EventListeners, callback, userData);
}

bool Object::HasEventListener(EventCallback callback, void* userData) const
{
    return m_EventListeners != nullptr && GetEventListenerPool().HasListener(m_EventListeners, callback, userData);
}

void Object::NotifyEventListeners(int event)
{
    if (m_EventListeners != nullptr)
        GetEventListenerPool().InvokeListeners(m_EventListeners, this, event);
}

// Lookups take the registry lock too: the loading thread inserts while the main thread reads, and
// an insert may rehash the table under a reader.
Object* FindInstanceIDInMap(int instanceID)
{
    RecursiveMutexGuard lock(gObjectRegistryLock);
    if (gInstanceIDMap == nullptr)
        return nullptr;
    InstanceIDMap::const_iterator found = gInstanceIDMap->find(instanceID);
    return found == gInstanceIDMap->end() ? nullptr : found->second;
}

Object* LoadObjectFromPersistentManager(int instanceID)
{
    PersistentManagerInterface* persistent = GetPersistentManagerInterface();
    if (instanceID <= 0 || persistent == nullptr)
        return nullptr;
    return persistent->LoadObject(instanceID);
}

Object* PPtrToObject(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = FindInstanceIDInMap(instanceID))
        return object;
    return LoadObjectFromPersistentManager(instanceID);
}

Object* InstanceIDToObjectThreadSafe(int instanceID, bool threaded)
{
    if (!threaded)
        return PPtrToObject(instanceID);
    if (Object* object = FindInstanceIDInMap(instanceID))
        return object;
    PersistentManagerInterface* persistent = GetPersistentManagerInterface();
    return persistent != nullptr ? persistent->GetThreadedObject(instanceID) : nullptr;
}

void FilterLoadedInstanceIDs(int* instanceIDs, int count)
{
    RecursiveMutexGuard lock(gObjectRegistryLock);
    if (gInstanceIDMap == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        if (gInstanceIDMap->find(instanceIDs[i]) != gInstanceIDMap->end())
            instanceIDs[i] = 0;
}

bool IsObjectAvailable(int instanceID)
{
    if (FindInstanceIDInMap(instanceID) != nullptr)
        return true;
    PersistentManagerInterface* persistent = GetPersistentManagerInterface();
    return persistent != nullptr && persistent->IsObjectAvailable(instanceID);
}

void InstanceIDToFileIDAndPathID(int instanceID, FileReference& out)
{
    out = InstanceIDToFileReference(instanceID, kTransferFileReferences);
}

int FileIDAndPathIDToInstanceID(const FileReference& reference, int& out)
{
    out = FileReferenceToInstanceID(reference, kTransferFileReferences);
    return out;
}

Object* InstanceIDToObjectWhileLoading(int instanceID, bool threaded)
{
    if (threaded)
    {
        PersistentManagerInterface* persistent = GetPersistentManagerInterface();
        return persistent != nullptr ? persistent->GetObjectForLoadingThread(instanceID) : nullptr;
    }
    return PPtrToObject(instanceID);
}

void DeleteObjectByInstanceID(int instanceID)
{
    if (PersistentManagerInterface* persistent = GetPersistentManagerInterface())
        persistent->MakeObjectUnpersistent(instanceID, 0);
    RecursiveMutexGuard lock(gObjectRegistryLock);
    if (Object* object = FindInstanceIDInMap(instanceID))
        Object::DeleteUnderRegistryLock(object);
}

namespace
{
std::atomic<bool> s_ApplicationPlaying{true};
} // namespace

bool IsApplicationPlaying()
{
    return s_ApplicationPlaying.load(std::memory_order_relaxed);
}

void SetApplicationPlaying(bool playing)
{
    s_ApplicationPlaying.store(playing, std::memory_order_relaxed);
}

void SetDisallowDestroyImmediate(bool disallow)
{
    gDisallowDestroyImmediate = disallow;
}

bool GetDisallowDestroyImmediate()
{
    return gDisallowDestroyImmediate;
}

namespace
{
template <class Visit>
void ForEachObjectOfClass(int classID, Visit visit)
{
    RecursiveMutexGuard lock(gObjectRegistryLock);
    if (gInstanceIDMap == nullptr)
        return;
    for (const auto& entry : *gInstanceIDMap)
        if (entry.second != nullptr && Object::IsDerivedFrom(entry.second->GetRegisteredClassID(), classID))
            visit(entry.second);
}
} // namespace

void Object::CollectObjectsOfClass(int classID, dynamic_array<Object*>& out, int sort)
{
    const size_t first = out.size();
    ForEachObjectOfClass(classID, [&out](Object* object) { out.push_back(object); });
    if (sort == 1)
        std::sort(out.begin() + first, out.end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void Object::CollectObjectIDsOfClass(int classID, dynamic_array<int>& out, int sort)
{
    const size_t first = out.size();
    ForEachObjectOfClass(classID, [&out](Object* object) { out.push_back(object->GetInstanceID()); });
    if (sort == 1)
        std::sort(out.begin() + first, out.end());
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_ScriptingObjectInterfaceCensus("SetScriptingObjectInterface",
                                                   [] { return gScripting != nullptr; });
