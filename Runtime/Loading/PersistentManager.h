#pragma once
#include "Runtime/Threads/RecursiveMutex.h"
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/Remapper.h"
#include "Runtime/Loading/SerializedObjectIdentifier.h"
#include "Runtime/Loading/SortedIntMap.h"
#include "Runtime/Serialize/PersistentReference.h"

class SerializedFile;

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

// The registry of serialized files and of the identity of every object stored in one. Operations
// that touch files, name spaces or the remapper take the main lock (recursive). It resolves the
// references the transfers read and write (installed as the reference resolver while it lives).
class PersistentManager : public PersistentReferenceResolver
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
    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }

    // Identifiers.
    int GetInstanceIDInFile(const std::string& path, SInt64 localIdentifier);
    bool GetFileLocation(int instanceID, SerializedObjectIdentifier& out);
    int LocalSerializedObjectIdentifierToInstanceID(SInt32 fileID, SInt64 pathID);
    void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, SInt32& fileID, SInt64& pathID);
    int GetClassIDOfInstance(int instanceID);
    int GetClassIDInFile(const std::string& path, SInt64 localIdentifier);
    bool IsObjectAvailable(int instanceID);
    void GetAllFileIDs(const std::string& path, std::vector<SInt64>& out);
    void GetAllFileIDsAndClassIDs(const std::string& path, std::vector<SInt64>& fileIDs,
                                  std::vector<int>& classIDs);
    void CollectLoadedObjectsOfFile(const std::string& path, std::set<int>& out);
    bool ForgetFileObjects(const std::string& path);
    void MakeObjectUnpersistent(int instanceID, int mode);
    void ApplyInstanceIDFloors();

    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32 transferFlags) override;
    SInt32 FileReferenceToInstanceID(const FileReference& reference, UInt32 transferFlags) override;

    // The file whose references are being read or written; -1 when none.
    int GetLoadingFileIndex() const { return m_LoadingFileIndex; }
    void SetLoadingFileIndex(int fileIndex) { m_LoadingFileIndex = fileIndex; }
    int GetWritingFileIndex() const { return m_WritingFileIndex; }
    void SetWritingFileIndex(int fileIndex) { m_WritingFileIndex = fileIndex; }

    Remapper& GetRemapper() { return m_Remapper; }
    RecursiveMutex& GetIntegrationMutex() { return m_IntegrationMutex; }
    int GetFileCount() const { return int(m_Streams.size()); }

protected:
    // A new file index: an empty name space and two empty maps.
    void AddStream();

private:
    void AddExternalReferences(int fileIndex);
    SerializedFile* GetStreamIfObjectAvailable(int instanceID, SInt64& localIdentifier);
    void CloseStream(int fileIndex, bool dropDestroyedList);

    // A deque: opening a file inserts its references' paths, and the name space handed out by
    // GetStream must survive that growth.
    std::deque<StreamNameSpace> m_Streams;
    std::vector<SortedIntMap> m_GlobalToLocalNameSpace;
    std::vector<SortedIntMap> m_LocalToGlobalNameSpace;
    Remapper m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemap;
    int m_LoadingFileIndex = -1;
    int m_WritingFileIndex = -1;
    std::set<std::string> m_ExternalStreamPaths;
    RecursiveMutex m_Mutex;
    RecursiveMutex m_IntegrationMutex;
    RecursiveMutex m_ExternalPathsMutex;
};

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
