#pragma once
#include "Runtime/Threads/RecursiveMutex.h"
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/ActivationQueue.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/Remapper.h"
#include "Runtime/Loading/SerializedObjectIdentifier.h"
#include "Runtime/Loading/SortedIntMap.h"
#include "Runtime/Objects/PersistentManagerInterface.h"

class AwakeFromLoadQueue;
class Object;
class SerializedFile;
struct SerializedProduceData;

// The state of one file index.
struct StreamNameSpace
{
    // Null while the file is not open.
    SerializedFile* stream = nullptr;
    // Local identifiers of objects destroyed explicitly; they never load again from this file.
    dynamic_array<SInt64>* destroyedObjects = nullptr;
    // Result of the last open attempt: 0 opened, 1 newer format, -1 any other failure (also before
    // the first attempt, so a file that never opened reports an error).
    int loadResult = -1;
};

// The registry of serialized files and of the identity of every object stored in one, and the
// loader that turns stored objects into live ones. Operations that touch files, name spaces or the
// remapper take the main lock (recursive); the activation queue is guarded by the integration lock.
// Lock order: main lock, then integration lock, then the object-registry lock; taking the main lock
// while holding only the integration lock is a fault that is asserted. While it lives it is the
// object model's persistent manager and the resolver of the references the transfers read and write.
class PersistentManager : public PersistentManagerInterface
{
public:
    PersistentManager();
    ~PersistentManager() override;
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    virtual int InsertPathName(const EngineString& path, bool create);
    virtual int InsertPathName(const std::string& path, bool create) = 0;
    virtual std::string GetPathName(int fileIndex) const = 0;
    virtual EngineString GetPathNameEngine(int fileIndex) const = 0;

    // Files.
    StreamNameSpace& GetStream(int fileIndex);
    SerializedFile* GetSerializedFile(const std::string& path);
    bool IsFileLoaded(const std::string& path);
    bool LoadExternalStream(const std::string& pathName, const std::string& absolutePath, UInt32 flags,
                            UInt64 offset = 0, SInt64 size = -1);
    void UnloadFile(const std::string& path, bool dropDestroyedList);
    void UnloadUnusedSerializedFiles();
    bool IsExternalStreamPath(const std::string& path);
    void SetPathRemap(const std::string& path, const std::string& absolutePath);
    std::string RemapToAbsolutePath(const std::string& path) const;
    std::string GetLoadErrorMessage(const std::string& path);
    // The main lock, for callers that make several calls in a row.
    void Lock();
    void Unlock();
    // The integration lock; the per-frame integration only tries it.
    void LockIntegration();
    bool TryLockIntegration();
    void UnlockIntegration();

    // Identifiers.
    int GetInstanceIDInFile(const std::string& path, SInt64 localIdentifier) override;
    bool GetFileLocation(int instanceID, SerializedObjectIdentifier& out);
    int LocalSerializedObjectIdentifierToInstanceID(SInt32 fileID, SInt64 pathID);
    void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, SInt32& fileID, SInt64& pathID);
    int GetClassIDOfInstance(int instanceID);
    int GetClassIDInFile(const std::string& path, SInt64 localIdentifier) override;
    bool IsObjectAvailable(int instanceID) override;
    void GetAllFileIDs(const std::string& path, std::vector<SInt64>& out);
    void GetAllFileIDsAndClassIDs(const std::string& path, std::vector<SInt64>& fileIDs,
                                  std::vector<int>& classIDs);
    void CollectLoadedObjectsOfFile(const std::string& path, std::set<int>& out);
    bool ForgetFileObjects(const std::string& path);
    void MakeObjectUnpersistent(int instanceID, int mode) override;
    void ApplyInstanceIDFloors() override;

    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32 transferFlags) override;
    SInt32 FileReferenceToInstanceID(const FileReference& reference, UInt32 transferFlags) override;

    // The file whose references are being read or written; -1 when none.
    int GetLoadingFileIndex() const { return m_LoadingFileIndex; }
    void SetLoadingFileIndex(int fileIndex) { m_LoadingFileIndex = fileIndex; }
    int GetWritingFileIndex() const { return m_WritingFileIndex; }
    void SetWritingFileIndex(int fileIndex) { m_WritingFileIndex = fileIndex; }

    Remapper& GetRemapper() { return m_Remapper; }
    int GetFileCount() const { return int(m_Streams.size()); }

    // Object loading, main thread.
    Object* LoadObject(int instanceID) override;
    // The caller holds the integration lock; it is released before the object's AwakeAfterLoad.
    // Null (lock released all the same) when the ID is not waiting or not read yet.
    Object* IntegrateThreadedObject(int instanceID);
    // Reads whatever is still requested and integrates the whole activation queue.
    void IntegrateAllThreadedObjects();
    // One integration pass over the whole activation queue.
    void AwakeThreadedObjects();
    // Moves the entries of the IDs into the caller's queue, for the caller to integrate.
    void ExtractFromActivationQueue(const int* instanceIDs, int count, AwakeFromLoadQueue& queue);
    bool ReloadFromDisk(Object& object) override;
    // Reads and integrates every object of the file; 0 on success, 1 when it cannot be used.
    int LoadFileCompletely(const std::string& path) override;

    // Object loading, any thread (normally the loading thread).
    void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress) override;
    // Count -1 loads every object of the file (both lists may then be null). Scene mode gives the
    // objects preallocated, non-persistent IDs written to instanceIDs. 0 success, 1 the path or its
    // file cannot be used.
    int LoadFileCompletelyThreaded(const std::string& path, const SInt64* localIdentifiers, int* instanceIDs,
                                   int count, bool sceneMode, LoadProgress& progress);
    // Reads the object into the activation queue without integrating it.
    Object* LoadObjectWithoutIntegration(int instanceID);
    Object* GetObjectForLoadingThread(int instanceID) override;
    Object* GetThreadedObject(int instanceID) override;
    Object* GetCompletedThreadedObject(int instanceID);
    // Appends the ID of every waiting object.
    void CopyActivationQueueIDs(dynamic_array<int>& list);
    size_t GetActivationQueueSize();

protected:
    // A new file index: an empty name space and two empty maps.
    void AddStream();

private:
    // Scoped holds of the two locks, through the order checks.
    class MainLock
    {
    public:
        explicit MainLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.Lock(); }
        ~MainLock() { m_Manager.Unlock(); }
        MainLock(const MainLock&) = delete;
        MainLock& operator=(const MainLock&) = delete;

    private:
        PersistentManager& m_Manager;
    };
    class IntegrationLock
    {
    public:
        explicit IntegrationLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.LockIntegration(); }
        ~IntegrationLock() { m_Manager.UnlockIntegration(); }
        IntegrationLock(const IntegrationLock&) = delete;
        IntegrationLock& operator=(const IntegrationLock&) = delete;

    private:
        PersistentManager& m_Manager;
    };

    void AddExternalReferences(int fileIndex);
    SerializedFile* GetStreamIfObjectAvailable(int instanceID, SInt64& localIdentifier);
    void CloseStream(int fileIndex, bool dropDestroyedList);

    Object* ProduceObject(SerializedFile& file, SInt64 localIdentifier, int instanceID, SerializedProduceData& data);
    // A script component names its script in its file: it gets that script before its data is read,
    // the script read first when it is stored after the component. False when it is left unbound.
    bool BindProducedBehaviourScript(Object& object, const SerializedProduceData& data, int fileIndex);
    // A script component produced unbound has no managed instance until its own data names its
    // script, so a reference that reaches it before its turn reads it at once.
    void ReadUnboundBehaviourAhead(int instanceID);
    Object* ProduceIntoActivationQueue(SerializedFile& file, int fileIndex, SInt64 localIdentifier, int instanceID,
                                       bool requestRead);
    void CompleteThreadedObject(int instanceID, const TypeTree* storedTypeTree, bool readThroughTypeTree);
    // Produces, reads and completes one object; null when any step fails. Main lock held.
    Object* ReadObjectIntoActivationQueue(int instanceID, bool persistent);
    Object* ReadObjectOfFile(SerializedFile& file, int fileIndex, SInt64 localIdentifier, int instanceID,
                             bool persistent);
    void LoadRequestedObjects();
    void FilterQueuedAndLoaded(int* instanceIDs, int count);

    // A deque: opening a file inserts its references' paths, and the name space handed out by
    // GetStream must survive that growth.
    std::deque<StreamNameSpace> m_Streams;
    std::vector<SortedIntMap> m_GlobalToLocalNameSpace;
    std::vector<SortedIntMap> m_LocalToGlobalNameSpace;
    Remapper m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemap;
    int m_LoadingFileIndex = -1;
    bool m_LoadingPersistent = true; // of the object being read
    int m_WritingFileIndex = -1;
    std::set<std::string> m_ExternalStreamPaths;
    RecursiveMutex m_Mutex;
    RecursiveMutex m_IntegrationMutex;
    RecursiveMutex m_ExternalPathsMutex;
    ActivationQueue m_ActivationQueue;
};

// Installed by the scripting side: gives a behaviour produced from a file its script (the
// script's instance ID, and the script object when it is already read) and binds its class; true
// when the behaviour has its managed instance then.
typedef bool (*BindLoadedBehaviourScriptFunction)(Object& behaviour, int scriptInstanceID, Object* script);
void SetBindLoadedBehaviourScriptFunction(BindLoadedBehaviourScriptFunction function);

// Path names kept as first registered, indexed case-insensitively (ASCII letters only).
class PathNamePersistentManager : public PersistentManager
{
public:
    using PersistentManager::InsertPathName;
    int InsertPathName(const std::string& path, bool create) override;
    std::string GetPathName(int fileIndex) const override;
    EngineString GetPathNameEngine(int fileIndex) const override;

private:
    std::map<std::string, int> m_PathToIndex;
    std::vector<std::string> m_PathNames;
};

void InitPathNamePersistentManager();
void CleanupPersistentManager();
PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerPtr();
