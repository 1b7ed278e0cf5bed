#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"

#include "Platform/iOS/PlatformTime.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptComponentInterface.h"
#include "Runtime/Objects/TransformHierarchyInterface.h"

namespace
{
enum
{
    kCollectorTransferFlags = 0x2002000,
};

ScriptingLivenessInterface* gLiveness = nullptr;
UnusedAssetScanFunction gScanFunctions[kClassIDCount] = {};

void DoNothingOnBegin() {}
void DoNothingOnEnd(int) {}

void MarkComponentReference(Component* component, GenericSlowGarbageCollector& collector)
{
    if (component != nullptr)
        GenericSlowGarbageCollector::MarkReachable(component->GetInstanceID(), collector);
}

void ScanGameObject(Object& object, bool persistent, GenericSlowGarbageCollector& collector)
{
    if (persistent)
        static_cast<GameObject&>(object).MarkDependencies(collector);
}

void ScanTransform(Object& object, bool persistent, GenericSlowGarbageCollector& collector)
{
    Component& transform = static_cast<Component&>(object);
    if (persistent)
        transform.MarkDependencies(collector);
    TransformHierarchyInterface* hierarchy = GetTransformHierarchyInterface();
    if (hierarchy == nullptr)
        return;
    for (int i = 0, count = hierarchy->GetChildCount(transform); i < count; ++i)
        MarkComponentReference(hierarchy->GetChild(transform, i), collector);
    MarkComponentReference(hierarchy->GetParent(transform), collector);
}

// With managed references the script's own fields are the runtime's to trace: only the script
// asset is marked here, and the managed objects become roots of the liveness pass.
void ScanScriptComponent(Component& behaviour, bool persistent, GenericSlowGarbageCollector& collector,
                         ScriptComponentInterface& scripts)
{
    if (persistent)
        behaviour.MarkDependencies(collector);
    GenericSlowGarbageCollector::MarkReachable(scripts.GetScriptInstanceID(behaviour), collector);
    dynamic_array<ScriptingObjectPtr> roots(kMemTempAlloc);
    scripts.CollectManagedRoots(behaviour, roots);
    for (ScriptingObjectPtr root : roots)
        if (root != nullptr)
            gLiveness->LivenessFromRoot(root, collector.GetLivenessState());
}

double Milliseconds(double fromSeconds, double toSeconds)
{
    return (toSeconds - fromSeconds) * 1000.0;
}

// Every live object becomes an entry; roots are marked at once, bundles and scene game objects and
// transforms leave the list.
void FindLiveObjects(GarbageCollectorState& state)
{
    dynamic_array<Object*> live(kMemTempAlloc);
    Object::CollectObjectsOfClass(0, live, 0);
    state.entries.reserve(live.size());
    for (Object* object : live)
    {
        uint32_t bits = uint32_t(object->GetClassID()) & CollectorEntry::kClassIDMask;
        if (object->IsPersistent())
            bits |= CollectorEntry::kPersistent;
        if ((object->GetHideFlags() & 32) != 0)
            bits |= CollectorEntry::kDontUnload;
        state.entries.push_back(CollectorEntry{object, bits});
    }

    size_t index = 0;
    while (index < state.entries.size())
    {
        CollectorEntry& entry = state.entries[index];
        const int classID = entry.GetClassID();
        const bool persistent = entry.IsPersistent();
        if (classID == kAssetBundleClassID ||
            (!persistent && (classID == kGameObjectClassID || classID == kTransformClassID)))
        {
            entry = state.entries.back();
            state.entries.pop_back();
            continue;
        }
        bool root;
        if (!persistent && Object::IsDerivedFrom(classID, kComponentClassID))
            root = classID != kQorvaxBehaviourClassID ||
                   static_cast<Component*>(entry.object)->GetGameObjectPtr() != nullptr || entry.IsDontUnload();
        else
            root = entry.IsDontUnload();
        if (root)
        {
            entry.bits |= CollectorEntry::kMarked;
            if (!IsNeverScannedClass(classID))
                state.roots.push_back(int(index));
        }
        ++index;
    }
}

// Only candidates can be found by identifier; references to anything else cost one failed lookup.
void CreateObjectMapping(GarbageCollectorState& state)
{
    state.entryOfInstanceID.set_empty_key(kInstanceIDMapEmptyKey);
    state.entryOfInstanceID.set_deleted_key(kInstanceIDMapDeletedKey);
    state.entryOfInstanceID.resize(state.entries.size() * 2);
    for (size_t i = 0; i < state.entries.size(); ++i)
        if (!state.entries[i].IsMarked())
            state.entryOfInstanceID[state.entries[i].object->GetInstanceID()] = int(i);
}

void MarkGlobalManagers(GarbageCollectorState& state)
{
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        Object* manager = GetGlobalManagerSlot(slot);
        if (manager == nullptr)
            continue;
        auto found = state.entryOfInstanceID.find(manager->GetInstanceID());
        if (found == state.entryOfInstanceID.end())
            continue;
        CollectorEntry& entry = state.entries[size_t(found->second)];
        if (entry.IsMarked())
            continue;
        entry.bits |= CollectorEntry::kMarked;
        if (!IsNeverScannedClass(entry.GetClassID()))
            state.roots.push_back(found->second);
    }
}

ScriptingLivenessState* BeginLiveness(GarbageCollectorState& state, GenericSlowGarbageCollector& collector)
{
    return gLiveness->LivenessBegin(gLiveness->GetEngineObjectClass(), int(state.entries.size()),
                                    &GenericSlowGarbageCollector::ReportLiveObjects, &collector, &DoNothingOnEnd,
                                    &DoNothingOnBegin);
}

// From the roots, the managers, the mark callbacks and the managed statics to everything they reach.
void MarkObjects(GarbageCollectorState& state)
{
    MarkGlobalManagers(state);

    GenericSlowGarbageCollector collector(state);
    state.rootsRemaining.store(int(state.roots.size()));
    const bool managed = state.includeManagedReferences && gLiveness != nullptr;
    if (managed)
        collector.SetLivenessState(BeginLiveness(state, collector));
    GetGlobalCallbacks().unusedAssetMark.Invoke(collector);
    if (ScriptingLivenessState* liveness = collector.GetLivenessState())
        gLiveness->LivenessFromStatics(liveness);
    collector.MarkAll();
    if (!managed)
        return;
    // The runtime may hand over its last reports only when its pass ends: what those objects
    // reference is scanned by further passes (scripts among them need one) until none turns up.
    for (;;)
    {
        gLiveness->LivenessEnd(collector.GetLivenessState());
        collector.SetLivenessState(nullptr);
        if (!collector.HasQueuedEntries())
            return;
        collector.SetLivenessState(BeginLiveness(state, collector));
        collector.MarkAll();
    }
}

// Script components hear their disable and destroy messages before anything is deleted.
void DeleteObjects(GarbageCollectorState& state)
{
    dynamic_array<int> unused(kMemTempAlloc);
    dynamic_array<int> scripts(kMemTempAlloc);
    for (const CollectorEntry& entry : state.entries)
    {
        if (entry.IsMarked())
            continue;
        unused.push_back(entry.object->GetInstanceID());
        if (entry.GetClassID() == kQorvaxBehaviourClassID)
            scripts.push_back(entry.object->GetInstanceID());
    }
    if (ScriptComponentInterface* bridge = GetScriptComponentInterface())
        for (int instanceID : scripts)
            if (Object* behaviour = FindInstanceIDInMap(instanceID))
                bridge->PrepareForUnload(*static_cast<Component*>(behaviour));
    BatchDeleteByInstanceIDs(unused.data(), int(unused.size()));
}
} // namespace

void SetScriptingLivenessInterface(ScriptingLivenessInterface* liveness)
{
    gLiveness = liveness;
}

ScriptingLivenessInterface* GetScriptingLivenessInterface()
{
    return gLiveness;
}

void SetUnusedAssetScanFunction(int classID, UnusedAssetScanFunction function)
{
    if (classID >= 0 && classID < kClassIDCount)
        gScanFunctions[classID] = function;
}

bool IsNeverScannedClass(int classID)
{
    switch (classID)
    {
    case 27: // Texture
    case 28: // Texture2D
    case 43: // Mesh
    case 78: // TagManager
    case 84: // RenderTexture
    case 89: // Cubemap
    case 115: // QorvaxScript
    case 117: // Texture3D
    case 142: // AssetBundle
    case 147: // ResourceManager
    case 149: // NetworkManager
    case 150: // PreloadData
        return true;
    default:
        return false;
    }
}

GenericSlowGarbageCollector::GenericSlowGarbageCollector(GarbageCollectorState& state)
    : m_State(state), m_MarkStack(kMemDynamicArray), m_Liveness(nullptr), m_Transfer(kCollectorTransferFlags, *this, false)
{
    m_MarkStack.reserve(state.entries.size());
}

SInt32 GenericSlowGarbageCollector::GenerateInstanceID(SInt32 instanceID, UInt32)
{
    MarkReachable(instanceID, *this);
    return instanceID;
}

void GenericSlowGarbageCollector::MarkReachable(int instanceID, GenericSlowGarbageCollector& collector)
{
    GarbageCollectorState& state = collector.m_State;
    auto found = state.entryOfInstanceID.find(instanceID);
    if (found == state.entryOfInstanceID.end())
        return;
    CollectorEntry& entry = state.entries[size_t(found->second)];
    if (entry.IsMarked())
        return;
    entry.bits |= CollectorEntry::kMarked;
    if (!IsNeverScannedClass(entry.GetClassID()))
        collector.m_MarkStack.push_back(found->second);
}

void GenericSlowGarbageCollector::ReportLiveObjects(ScriptingObjectPtr* objects, int count, void* userData)
{
    GenericSlowGarbageCollector& collector = *static_cast<GenericSlowGarbageCollector*>(userData);
    for (int i = 0; i < count; ++i)
    {
        const int instanceID =
            objects[i] != nullptr && gLiveness != nullptr ? gLiveness->ObjectGetInstanceID(objects[i]) : 0;
        if (instanceID != 0)
            MarkReachable(instanceID, collector);
    }
}

void GenericSlowGarbageCollector::MarkAll()
{
    for (;;)
    {
        const int root = m_State.rootsRemaining.fetch_sub(1) - 1;
        int index;
        if (root >= 0)
        {
            index = m_State.roots[size_t(root)];
            ++m_ScannedRoots;
        }
        else if (!m_MarkStack.empty())
        {
            index = m_MarkStack.back();
            m_MarkStack.pop_back();
        }
        else
            break;
        ScanEntry(index);
        while (!m_MarkStack.empty())
        {
            const int next = m_MarkStack.back();
            m_MarkStack.pop_back();
            ScanEntry(next);
        }
    }
}

void GenericSlowGarbageCollector::ScanEntry(int index)
{
    const CollectorEntry& entry = m_State.entries[size_t(index)];
    Object& object = *entry.object;
    const int classID = entry.GetClassID();
    const bool persistent = entry.IsPersistent();
    switch (classID)
    {
    case kGameObjectClassID:
        ScanGameObject(object, persistent, *this);
        return;
    case kTransformClassID:
        ScanTransform(object, persistent, *this);
        return;
    case kQorvaxBehaviourClassID:
        if (ScriptComponentInterface* scripts = GetScriptComponentInterface();
            scripts != nullptr && m_Liveness != nullptr)
        {
            ScanScriptComponent(static_cast<Component&>(object), persistent, *this, *scripts);
            return;
        }
        break;
    default:
        if (UnusedAssetScanFunction scan = gScanFunctions[classID])
        {
            scan(object, persistent, *this);
            return;
        }
        break;
    }
    object.TransferPPtrRemap(m_Transfer);
}

void UnloadUnusedAssets(bool includeManagedReferences)
{
    const size_t liveBefore = GetLoadedObjectCount();
    const double start = GetTimeSinceStartup();

    GarbageCollectorState state(includeManagedReferences);
    FindLiveObjects(state);
    const double foundLive = GetTimeSinceStartup();

    CreateObjectMapping(state);
    const double mapped = GetTimeSinceStartup();

    MarkObjects(state);
    const double marked = GetTimeSinceStartup();

    // Marking resolves references through the mapping only; a load here would change the count.
    if (GetLoadedObjectCount() != liveBefore)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

    DeleteObjects(state);
    const double deleted = GetTimeSinceStartup();

    const size_t liveAfter = GetLoadedObjectCount();
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                  int(liveBefore) - int(liveAfter), int(liveAfter));
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
                  Milliseconds(start, deleted), Milliseconds(start, foundLive), Milliseconds(foundLive, mapped),
                  Milliseconds(mapped, marked), Milliseconds(marked, deleted));
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_ScriptingLivenessInterfaceCensus("SetScriptingLivenessInterface",
                                                     [] { return gLiveness != nullptr; });
