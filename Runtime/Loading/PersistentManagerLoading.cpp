// The loading half of the persistent manager: production, reading into the activation queue, and
// integration on the main thread.
#include <algorithm>
#include <climits>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
enum
{
    // Objects read from files are awoken with this mode.
    kDidLoadThreadedMode = 3,
    kLoadRequestedReserve = 100,
};

BindLoadedBehaviourScriptFunction gBindLoadedBehaviourScript = nullptr;

Object* FindRegisteredObject(int instanceID)
{
    // Takes the object-registry lock.
    return FindInstanceIDInMap(instanceID);
}
} // namespace

void SetBindLoadedBehaviourScriptFunction(BindLoadedBehaviourScriptFunction function)
{
    gBindLoadedBehaviourScript = function;
}

// ---- Production ----

Object* PersistentManager::ProduceObject(SerializedFile& file, SInt64 localIdentifier, int instanceID,
                                         SerializedProduceData& data)
{
    if (!file.GetProduceData(localIdentifier, data)) return nullptr;
    Object* object = Object::Produce(data.classID, instanceID, data.label, kCreateObjectFromNonMainThread);
    if (object == nullptr)
    {
        ErrorString(FormatString(
            "Could not produce class with ID %d.\nThis could be caused by a class being stripped "
            "from the build even though it is needed. Try disabling 'Strip Engine Code' in "
            "Player Settings.",
            data.classID));
        return nullptr;
    }
    return object;
}

bool PersistentManager::BindProducedBehaviourScript(Object& object, const SerializedProduceData& data, int fileIndex)
{
    if (data.scriptPathID == 0) return false;
    // The script reference is stored in the name space of the behaviour's own file.
    int scriptInstanceID = 0;
    const int* global = data.scriptFileIndex == 0
                            ? &fileIndex
                            : m_LocalToGlobalNameSpace[size_t(fileIndex)].Find(data.scriptFileIndex);
    if (global != nullptr)
        scriptInstanceID = m_Remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(*global, data.scriptPathID));
    Object* script = nullptr;
    bool readAhead = false;
    if (scriptInstanceID != 0)
    {
        IntegrationLock integration(*this);
        if (ThreadedAwakeData* entry = m_ActivationQueue.Find(scriptInstanceID))
        {
            script = entry->object;
            readAhead = !entry->loadRequested;
        }
        if (script == nullptr) script = FindRegisteredObject(scriptInstanceID);
        readAhead = readAhead || script == nullptr;
    }
    // A script stored after its component is read ahead of its turn: it names the class only once read.
    if (readAhead) script = ReadObjectIntoActivationQueue(scriptInstanceID, true);
    if (script != nullptr && script->GetClassID() != kQorvaxScriptClassID) script = nullptr;
    return gBindLoadedBehaviourScript != nullptr && gBindLoadedBehaviourScript(object, scriptInstanceID, script);
}

void PersistentManager::ReadUnboundBehaviourAhead(int instanceID)
{
    SerializedObjectIdentifier identifier;
    {
        IntegrationLock integration(*this);
        const ThreadedAwakeData* entry = m_ActivationQueue.Find(instanceID);
        if (entry == nullptr || !entry->scriptUnbound || entry->loadRequested ||
            !m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
            return;
    }
    // An object of the file being read is read as that file's objects are (scene objects are not
    // persistent); any other as a referenced asset.
    ReadObjectIntoActivationQueue(
        instanceID, identifier.serializedFileIndex == m_LoadingFileIndex ? m_LoadingPersistent : true);
}

Object* PersistentManager::ProduceIntoActivationQueue(SerializedFile& file, int fileIndex,
                                                      SInt64 localIdentifier, int instanceID,
                                                      bool requestRead)
{
    SerializedProduceData data;
    Object* object = nullptr;
    {
        IntegrationLock integration(*this);
        if (ThreadedAwakeData* entry = m_ActivationQueue.Find(instanceID))
        {
            if (requestRead) entry->loadRequested = true;
            return entry->object;
        }
        object = ProduceObject(file, localIdentifier, instanceID, data);
        if (object == nullptr) return nullptr;
        ThreadedAwakeData& entry = m_ActivationQueue.Insert(instanceID);
        entry.object = object;
        entry.loadRequested = requestRead;
    }
    if (!Object::IsDerivedFrom(data.classID, kQorvaxBehaviourClassID)) return object;
    // Outside the integration lock: binding runs the script's managed constructor, and the main
    // thread waits for that lock without letting the managed heap collect meanwhile. The main lock,
    // held by every caller, keeps the unread entry from being integrated before it is bound.
    if (!BindProducedBehaviourScript(*object, data, fileIndex))
    {
        IntegrationLock integration(*this);
        if (ThreadedAwakeData* entry = m_ActivationQueue.Find(instanceID)) entry->scriptUnbound = true;
    }
    return object;
}

void PersistentManager::CompleteThreadedObject(int instanceID, const TypeTree* storedTypeTree,
                                               bool readThroughTypeTree)
{
    IntegrationLock integration(*this);
    ThreadedAwakeData* entry = m_ActivationQueue.Find(instanceID);
    if (entry == nullptr) return;
    entry->object->AwakeAfterLoadThreaded();
    // The set-up above may have queued further objects; look the entry up again.
    entry = m_ActivationQueue.Find(instanceID);
    entry->storedTypeTree = storedTypeTree;
    entry->readThroughTypeTree = readThroughTypeTree;
    entry->completed = true;
}

// ---- Reading ----

Object* PersistentManager::ReadObjectOfFile(SerializedFile& file, int fileIndex, SInt64 localIdentifier,
                                            int instanceID, bool persistent)
{
    {
        // Read ahead of its turn (see BindProducedBehaviourScript), or being read further up.
        IntegrationLock integration(*this);
        const ThreadedAwakeData* entry = m_ActivationQueue.Find(instanceID);
        if (entry != nullptr && entry->loadRequested) return entry->object;
    }
    Object* object = ProduceIntoActivationQueue(file, fileIndex, localIdentifier, instanceID, true);
    if (object == nullptr) return nullptr;
    const TypeTree* storedTypeTree = nullptr;
    bool readThroughTypeTree = false;
    // A read ahead runs inside the read of the object that reached it.
    const int outerFileIndex = m_LoadingFileIndex;
    const bool outerPersistent = m_LoadingPersistent;
    m_LoadingFileIndex = fileIndex;
    m_LoadingPersistent = persistent;
    const bool read =
        file.ReadObject(localIdentifier, 1, persistent, &storedTypeTree, &readThroughTypeTree, *object);
    m_LoadingFileIndex = outerFileIndex;
    m_LoadingPersistent = outerPersistent;
    if (!read) return nullptr;
    CompleteThreadedObject(instanceID, storedTypeTree, readThroughTypeTree);
    return object;
}

Object* PersistentManager::ReadObjectIntoActivationQueue(int instanceID, bool persistent)
{
    SInt64 localIdentifier = 0;
    SerializedFile* file = GetStreamIfObjectAvailable(instanceID, localIdentifier);
    if (file == nullptr) return nullptr;
    SerializedObjectIdentifier identifier;
    m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
    return ReadObjectOfFile(*file, identifier.serializedFileIndex, localIdentifier, instanceID, persistent);
}

Object* PersistentManager::LoadObjectWithoutIntegration(int instanceID)
{
    MainLock lock(*this);
    {
        IntegrationLock integration(*this);
        ThreadedAwakeData* entry = m_ActivationQueue.Find(instanceID);
        if (entry != nullptr && entry->loadRequested) return entry->object;
    }
    return ReadObjectIntoActivationQueue(instanceID, true);
}

void PersistentManager::LoadRequestedObjects()
{
    dynamic_array<int> pending(kMemTempAlloc);
    pending.reserve(kLoadRequestedReserve);
    for (;;)
    {
        pending.clear();
        {
            IntegrationLock integration(*this);
            m_ActivationQueue.ForEach(
                [&pending](ThreadedAwakeData& entry)
                {
                    if (!entry.loadRequested) pending.push_back(entry.instanceID);
                });
        }
        if (pending.empty()) return;
        for (int instanceID : pending)
            // An entry whose object cannot be read is marked so that it is not retried forever.
            if (LoadObjectWithoutIntegration(instanceID) == nullptr)
            {
                IntegrationLock integration(*this);
                ThreadedAwakeData* entry = m_ActivationQueue.Find(instanceID);
                if (entry != nullptr && !entry->loadRequested) entry->loadRequested = true;
            }
    }
}

void PersistentManager::FilterQueuedAndLoaded(int* instanceIDs, int count)
{
    {
        IntegrationLock integration(*this);
        dynamic_array<int> queued(kMemTempAlloc);
        queued.reserve(m_ActivationQueue.Size());
        m_ActivationQueue.ForEach([&queued](ThreadedAwakeData& entry)
                                  { queued.push_back(entry.instanceID); });
        std::sort(queued.begin(), queued.end());
        for (int i = 0; i < count; ++i)
            if (std::binary_search(queued.begin(), queued.end(), instanceIDs[i])) instanceIDs[i] = 0;
    }
    FilterLoadedInstanceIDs(instanceIDs, count);
}

void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress)
{
    if (count <= 0) return;
    MainLock lock(*this);
    dynamic_array<int> ids(kMemTempAlloc);
    ids.assign(instanceIDs, instanceIDs + count);
    FilterQueuedAndLoaded(ids.data(), count);
    for (int instanceID : ids)
    {
        progress.Advance();
        if (instanceID == 0) continue;
        if (Object* object = ReadObjectIntoActivationQueue(instanceID, true)) progress.ObjectRead(object);
    }
    LoadRequestedObjects();
}

int PersistentManager::LoadFileCompletelyThreaded(const std::string& path, const SInt64* localIdentifiers,
                                                  int* instanceIDs, int count, bool sceneMode,
                                                  LoadProgress& progress)
{
    MainLock lock(*this);
    const int fileIndex = InsertPathName(path, true);
    if (fileIndex < 0) return 1;
    SerializedFile* file = GetStream(fileIndex).stream;
    if (file == nullptr) return 1;

    std::vector<SInt64> allLocalIdentifiers;
    std::vector<int> allInstanceIDs;
    if (count == -1)
    {
        GetAllFileIDs(path, allLocalIdentifiers);
        count = int(allLocalIdentifiers.size());
        progress.total += float(count);
        allInstanceIDs.assign(size_t(count), 0);
        localIdentifiers = allLocalIdentifiers.data();
        instanceIDs = allInstanceIDs.data();
    }
    if (count < 0 || (count > 0 && (localIdentifiers == nullptr || instanceIDs == nullptr))) return 1;

    if (sceneMode)
    {
        SInt64 greatest = 0;
        for (int i = 0; i < count; ++i)
            greatest = std::max(greatest, localIdentifiers[i]);
        const int base = m_Remapper.GetHighestInstanceID() + 2;
        // A scene's IDs are base + 2 x local identifier; local identifiers that would carry them past
        // the positive range (damaged or foreign files) would collide with other objects' IDs.
        if (greatest > SInt64(INT_MAX - base) / 2)
        {
            ErrorString(FormatString(
                "Scene file '%s' holds a local identifier too large to load it as a scene.", path.c_str()));
            return 1;
        }
        const int end = base + 2 * int(greatest);
        m_Remapper.SetHighestInstanceID(end);
        m_Remapper.SetPreallocatedRange(fileIndex, base, end);
        for (int i = 0; i < count; ++i)
            instanceIDs[i] = localIdentifiers[i] > 0 ? base + 2 * int(localIdentifiers[i]) : 0;
    }
    else
    {
        for (int i = 0; i < count; ++i)
            instanceIDs[i] =
                m_Remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(fileIndex, localIdentifiers[i]));
        FilterQueuedAndLoaded(instanceIDs, count);
    }

    for (int i = 0; i < count; ++i)
    {
        progress.Advance();
        if (instanceIDs[i] == 0) continue;
        if (Object* object =
                ReadObjectOfFile(*file, fileIndex, localIdentifiers[i], instanceIDs[i], !sceneMode))
            progress.ObjectRead(object);
    }
    m_LoadingFileIndex = -1;
    LoadRequestedObjects();
    if (sceneMode) m_Remapper.ClearPreallocatedRange();
    return 0;
}

Object* PersistentManager::GetObjectForLoadingThread(int instanceID)
{
    if (instanceID == 0) return nullptr;
    // Always called inside a threaded read, which holds the main lock already: taking it first
    // keeps the order for any other caller.
    MainLock lock(*this);
    Object* object = nullptr;
    // The read-ahead's own test, on the entry found here: an entry that is no unbound behaviour, or
    // is already requested, does not become one while the main lock is held.
    bool mayReadAhead = true;
    {
        IntegrationLock integration(*this);
        if (Object* registered = FindRegisteredObject(instanceID)) return registered;
        if (ThreadedAwakeData* entry = m_ActivationQueue.Find(instanceID))
        {
            object = entry->object;
            mayReadAhead = entry->scriptUnbound && !entry->loadRequested;
        }
    }
    if (object == nullptr)
    {
        SerializedObjectIdentifier identifier;
        SInt64 localIdentifier = 0;
        SerializedFile* file = GetStreamIfObjectAvailable(instanceID, localIdentifier);
        if (file == nullptr || !m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
            return nullptr;
        object = ProduceIntoActivationQueue(*file, identifier.serializedFileIndex, localIdentifier, instanceID,
                                            false);
    }
    if (object != nullptr && mayReadAhead) ReadUnboundBehaviourAhead(instanceID);
    return object;
}

Object* PersistentManager::GetThreadedObject(int instanceID)
{
    IntegrationLock integration(*this);
    ThreadedAwakeData* entry = m_ActivationQueue.Find(instanceID);
    return entry != nullptr ? entry->object : nullptr;
}

Object* PersistentManager::GetCompletedThreadedObject(int instanceID)
{
    IntegrationLock integration(*this);
    ThreadedAwakeData* entry = m_ActivationQueue.Find(instanceID);
    return entry != nullptr && entry->completed ? entry->object : nullptr;
}

void PersistentManager::CopyActivationQueueIDs(dynamic_array<int>& list)
{
    IntegrationLock integration(*this);
    m_ActivationQueue.ForEach([&list](ThreadedAwakeData& entry) { list.push_back(entry.instanceID); });
}

size_t PersistentManager::GetActivationQueueSize()
{
    IntegrationLock integration(*this);
    return m_ActivationQueue.Size();
}

// ---- Integration (main thread) ----

Object* PersistentManager::LoadObject(int instanceID)
{
    LockIntegration();
    if (Object* object = IntegrateThreadedObject(instanceID)) return object;

    MainLock lock(*this);
    if (m_LoadingFileIndex != -1)
    {
        ErrorString("Recursive Serialization is not supported. You can't dereference a PPtr while loading. "
                    "(Constructors of C# classes may not load objects either eg. "
                    "EditorGUIUtility.TextContent should be moved to OnEnable. See stacktrace.)");
        return nullptr;
    }
    Object* object = LoadObjectWithoutIntegration(instanceID);
    if (object != nullptr) IntegrateAllThreadedObjects();
    return object;
}

Object* PersistentManager::IntegrateThreadedObject(int instanceID)
{
    ThreadedAwakeData* entry = m_ActivationQueue.Find(instanceID);
    if (entry == nullptr || !entry->completed)
    {
        UnlockIntegration();
        return nullptr;
    }
    Object* object = entry->object;
    m_ActivationQueue.Erase(instanceID);
    Object::RegisterInstanceIDLocked(object);
    UnlockIntegration();
    object->CheckConsistency();
    object->AwakeAfterLoad(kDidLoadThreadedMode);
    return object;
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    for (;;)
    {
        {
            IntegrationLock integration(*this);
            if (m_ActivationQueue.Empty()) return;
        }
        LoadRequestedObjects();
        AwakeThreadedObjects();
    }
}

void PersistentManager::AwakeThreadedObjects()
{
    // Takes every entry, read or not: no threaded read may be under way meanwhile.
    MainLock lock(*this);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    {
        IntegrationLock integration(*this);
        queue.Reserve(m_ActivationQueue.Size());
        m_ActivationQueue.ForEach(
            [&queue](ThreadedAwakeData& entry)
            {
                if (entry.object != nullptr) queue.Add(*entry.object);
            });
        m_ActivationQueue.Clear();
    }
    queue.RegisterObjectsInInstanceIDMap();
    queue.AwakeSortedByInstanceID();
}

void PersistentManager::ExtractFromActivationQueue(const int* instanceIDs, int count,
                                                   AwakeFromLoadQueue& queue)
{
    IntegrationLock integration(*this);
    for (int i = 0; i < count; ++i)
    {
        ThreadedAwakeData* entry = m_ActivationQueue.Find(instanceIDs[i]);
        if (entry == nullptr) continue;
        if (entry->object != nullptr) queue.Add(*entry->object);
        m_ActivationQueue.Erase(instanceIDs[i]);
    }
}

int PersistentManager::LoadFileCompletely(const std::string& path)
{
    MainLock lock(*this);
    LoadProgress progress;
    const int result = LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, progress);
    AwakeThreadedObjects();
    return result;
}

bool PersistentManager::ReloadFromDisk(Object& object)
{
    MainLock lock(*this);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(object.GetInstanceID(), identifier))
    {
        ErrorStringWithInstanceID("Trying to reload asset from disk that is not stored on disk",
                                  object.GetInstanceID());
        return false;
    }
    SInt64 localIdentifier = 0;
    SerializedFile* file = GetStreamIfObjectAvailable(object.GetInstanceID(), localIdentifier);
    if (file == nullptr)
    {
        ErrorStringWithInstanceID("Trying to reload asset but can't find object on disk",
                                  object.GetInstanceID());
        return false;
    }
    m_LoadingFileIndex = identifier.serializedFileIndex;
    file->ReadObject(localIdentifier, 1, true, nullptr, nullptr, object);
    object.AwakeAfterLoadThreaded();
    m_LoadingFileIndex = -1;
    object.CheckConsistency();
    object.AwakeAfterLoad(kDidLoadThreadedMode);
    // References of the re-read data may have produced new objects.
    IntegrateAllThreadedObjects();
    return true;
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_BindLoadedScriptCensus("SetBindLoadedBehaviourScriptFunction",
                                           [] { return gBindLoadedBehaviourScript != nullptr; });
