#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/InstanceIDHashMap.h"
#include "Runtime/Objects/ScriptingLivenessInterface.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/PersistentReference.h"

class Object;

// One tracked object of a collection: the object and one packed word.
struct CollectorEntry
{
    enum : uint32_t
    {
        kClassIDMask = 0x1FFFFFFF,
        kMarked = 1u << 29,
        kPersistent = 1u << 30,
        // Hide flag 32: never unloaded as unused.
        kDontUnload = 1u << 31,
    };

    Object* object;
    uint32_t bits;

    int GetClassID() const { return int(bits & kClassIDMask); }
    bool IsMarked() const { return (bits & kMarked) != 0; }
    bool IsPersistent() const { return (bits & kPersistent) != 0; }
    bool IsDontUnload() const { return (bits & kDontUnload) != 0; }
};

// Everything one collection knows about the live objects.
struct GarbageCollectorState
{
    explicit GarbageCollectorState(bool includeManaged)
        : entries(kMemTempAlloc), roots(kMemDynamicArray), includeManagedReferences(includeManaged)
    {
    }

    dynamic_array<CollectorEntry> entries;
    dynamic_array<int> roots;
    // The next root to take is at index (value - 1); shared by markers, hence atomic.
    std::atomic<int> rootsRemaining{0};
    // Holds only the entries that were not already marked when it was built.
    InstanceIDHashMap<int, kMemTempAlloc> entryOfInstanceID;
    bool includeManagedReferences;
};

// Follows references from the marked objects: through the fast paths of a few classes, through
// the managed runtime for script components, and through PPtrRemapTransfer for the rest.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(GarbageCollectorState& state);

    // Every reference a transfer visits marks its object; the reference stays as it is.
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override;

    // Marks a tracked object that is not marked yet and queues it for scanning unless its class
    // never holds references. Anything else (0, unknown, marked, untracked) is ignored.
    static void MarkReachable(int instanceID, GenericSlowGarbageCollector& collector);
    // The report function of the managed liveness pass; userData is the collector.
    static void ReportLiveObjects(ScriptingObjectPtr* objects, int count, void* userData);

    // Scans roots and then the mark stack until nothing is left.
    void MarkAll();
    void ScanEntry(int index);

    GarbageCollectorState& GetState() { return m_State; }
    // The managed runtime's pass, when managed references are included.
    void SetLivenessState(ScriptingLivenessState* liveness) { m_Liveness = liveness; }
    ScriptingLivenessState* GetLivenessState() const { return m_Liveness; }
    // Marked entries still waiting to be scanned.
    bool HasQueuedEntries() const { return !m_MarkStack.empty(); }
    int GetScannedRootCount() const { return m_ScannedRoots; }

private:
    GarbageCollectorState& m_State;
    dynamic_array<int> m_MarkStack;
    int m_ScannedRoots = 0;
    ScriptingLivenessState* m_Liveness;
    PPtrRemapTransfer m_Transfer;
};

// True for the classes that are marked but never scanned: they hold no references that keep
// other objects (textures, meshes, script assets, bundles and a few managers). Exact class IDs.
bool IsNeverScannedClass(int classID);

// The fast path of a class: marks what the object references. Classes whose references are few
// and well known install one; without it the class's transfer is walked.
typedef void (*UnusedAssetScanFunction)(Object& object, bool persistent, GenericSlowGarbageCollector& collector);
void SetUnusedAssetScanFunction(int classID, UnusedAssetScanFunction function);

// Deletes every live object that nothing in use reaches any more, and reports the count and the
// durations to the console. Main thread, while the loading thread waits.
void UnloadUnusedAssets(bool includeManagedReferences);
