#include "Runtime/Loading/PersistentManager.h"

#include <algorithm>
#include <cassert>

#include "Runtime/Core/AsyncReadManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"

namespace
{
PersistentManager* gPersistentManager = nullptr;

std::string ToLowerAscii(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lower;
}

const char* const kResourceImageExtensions[3] = {"resG", "res", "resS"};

// How deep the calling thread holds each lock (there is one manager, so one pair per thread).
thread_local int tMainLockDepth = 0;
thread_local int tIntegrationLockDepth = 0;
// The manager whose main lock the calling thread took first, and how often it took it since: a
// threaded read takes it again for every reference it resolves, and those nested holds need no
// call into the mutex. Any other manager's lock goes through its mutex.
thread_local const PersistentManager* tMainLockHolder = nullptr;
thread_local int tMainLockHolderDepth = 0;
} // namespace

PersistentManager::PersistentManager() = default;

void PersistentManager::Lock()
{
    // The loading thread holds the main lock while it waits for the integration lock; a thread
    // that took them the other way round would deadlock with it.
    if (tIntegrationLockDepth > 0 && tMainLockDepth == 0)
    {
        ErrorString("PersistentManager lock order violated: the main lock was requested while holding only the "
                    "integration lock.");
        assert(!"main lock requested under the integration lock");
    }
    ++tMainLockDepth;
    if (tMainLockHolder == this)
    {
        ++tMainLockHolderDepth;
        return;
    }
    m_Mutex.Lock();
    if (tMainLockHolder == nullptr)
    {
        tMainLockHolder = this;
        tMainLockHolderDepth = 1;
    }
}

void PersistentManager::Unlock()
{
    --tMainLockDepth;
    if (tMainLockHolder == this)
    {
        if (--tMainLockHolderDepth > 0) return;
        tMainLockHolder = nullptr;
    }
    m_Mutex.Unlock();
}

void PersistentManager::LockIntegration()
{
    m_IntegrationMutex.Lock();
    ++tIntegrationLockDepth;
}

bool PersistentManager::TryLockIntegration()
{
    if (!m_IntegrationMutex.TryLock()) return false;
    ++tIntegrationLockDepth;
    return true;
}

void PersistentManager::UnlockIntegration()
{
    --tIntegrationLockDepth;
    m_IntegrationMutex.Unlock();
}

PersistentManager::~PersistentManager()
{
    MainLock lock(*this);
    {
        // Objects produced and never integrated are owned by nobody else.
        IntegrationLock integration(*this);
        m_ActivationQueue.ForEach([](ThreadedAwakeData& entry) { Object::DestroyUnregistered(entry.object); });
        m_ActivationQueue.Clear();
    }
    for (size_t i = 0; i < m_Streams.size(); ++i)
        CloseStream(int(i), true);
    ClearTypeConverters();
}

int PersistentManager::InsertPathName(const EngineString& path, bool create)
{
    return InsertPathName(std::string(path.c_str()), create);
}

void PersistentManager::AddStream()
{
    m_Streams.emplace_back();
    m_GlobalToLocalNameSpace.emplace_back();
    m_LocalToGlobalNameSpace.emplace_back();
}

void PersistentManager::CloseStream(int fileIndex, bool dropDestroyedList)
{
    StreamNameSpace& space = m_Streams[size_t(fileIndex)];
    if (space.stream != nullptr) space.stream->Release();
    space.stream = nullptr;
    if (dropDestroyedList && space.destroyedObjects != nullptr)
    {
        DeleteObjectWithLabel(space.destroyedObjects, kMemSerialization);
        space.destroyedObjects = nullptr;
    }
    m_GlobalToLocalNameSpace[size_t(fileIndex)].Clear();
    m_LocalToGlobalNameSpace[size_t(fileIndex)].Clear();
}

// Remaps are keyed by the lower-case path, as the path-name table is: a file first named
// "Library/..." and remapped as "library/..." is the same file.
void PersistentManager::SetPathRemap(const std::string& givenPath, const std::string& absolutePath)
{
    MainLock lock(*this);
    const std::string path = ToLowerAscii(givenPath);
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path,
                               [](const std::pair<std::string, std::string>& e, const std::string& p)
                               { return e.first < p; });
    const bool present = it != m_PathRemap.end() && it->first == path;
    if (absolutePath.empty())
    {
        if (present) m_PathRemap.erase(it);
    }
    else if (present)
        it->second = absolutePath;
    else
        m_PathRemap.insert(it, std::make_pair(path, absolutePath));
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& givenPath) const
{
    const std::string path = ToLowerAscii(givenPath);
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path,
                               [](const std::pair<std::string, std::string>& e, const std::string& p)
                               { return e.first < p; });
    if (it != m_PathRemap.end() && it->first == path) return it->second;
    return PathToAbsolutePath(givenPath.c_str());
}

StreamNameSpace& PersistentManager::GetStream(int fileIndex)
{
    MainLock lock(*this);
    if (fileIndex < 0 || size_t(fileIndex) >= m_Streams.size())
    {
        // An index this manager never gave out: an empty name space, never opened.
        static StreamNameSpace unknown;
        unknown = StreamNameSpace();
        return unknown;
    }
    StreamNameSpace& space = m_Streams[size_t(fileIndex)];
    if (space.stream != nullptr) return space;
    const std::string pathName = GetPathName(fileIndex);
    if (pathName.empty()) return space;
    const std::string absolutePath = RemapToAbsolutePath(pathName);
    if (!FileExists(absolutePath.c_str())) return space;

    const std::string lowerName = ToLowerAscii(pathName);
    const UInt32 flags =
        lowerName == "library/tovra default resources" || lowerName == "library/tovra editor resources"
            ? UInt32(kTransferBuiltinResourceFile)
            : 0u;
    SerializedFile* file = CreateSerializedFile();

    ResourceImageGroup images;
    for (int slot = 0; slot < 3; ++slot)
    {
        const std::string imagePath = absolutePath + "." + kResourceImageExtensions[slot];
        // Streamed resource data ("resS") is read through its own path when needed.
        if (slot != 2 && FileExists(imagePath.c_str()))
            images.resourceImages[slot] = NewObjectWithLabel<ResourceImage>(kMemFile, imagePath.c_str());
    }
    space.loadResult = file->InitializeRead(absolutePath.c_str(), &images,
                                            FileCacherRead::kSerializedFileBlockSize, flags, 0, -1);
    if (space.loadResult != kSerializedFileReadOK)
    {
        file->Release();
        return space;
    }
    space.stream = file;
    AddExternalReferences(fileIndex);
    return space;
}

void PersistentManager::AddExternalReferences(int fileIndex)
{
    SerializedFile* file = m_Streams[size_t(fileIndex)].stream;
    const std::deque<FileIdentifier>& externals = file->GetExternalRefs();
    for (size_t d = 0; d < externals.size(); ++d)
    {
        // Inserting may grow the name-space vectors: index them only afterwards.
        const int global = InsertPathName(externals[d].pathName, true);
        m_GlobalToLocalNameSpace[size_t(fileIndex)].Set(global, int(d + 1));
        m_LocalToGlobalNameSpace[size_t(fileIndex)].Set(int(d + 1), global);
    }
    m_GlobalToLocalNameSpace[size_t(fileIndex)].Set(fileIndex, 0);
    m_LocalToGlobalNameSpace[size_t(fileIndex)].Set(0, fileIndex);
}

SerializedFile* PersistentManager::GetSerializedFile(const std::string& path)
{
    MainLock lock(*this);
    const int index = InsertPathName(path, true);
    return index < 0 ? nullptr : GetStream(index).stream;
}

bool PersistentManager::IsFileLoaded(const std::string& path)
{
    MainLock lock(*this);
    const int index = InsertPathName(path, false);
    return index >= 0 && m_Streams[size_t(index)].stream != nullptr;
}

bool PersistentManager::LoadExternalStream(const std::string& pathName, const std::string& absolutePath,
                                           UInt32 flags, UInt64 offset, SInt64 size)
{
    MainLock lock(*this);
    const int index = InsertPathName(pathName, true);
    StreamNameSpace& space = m_Streams[size_t(index)];
    if (space.stream != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!FileExists(absolutePath.c_str())) return false;
    SerializedFile* file = CreateSerializedFile();
    space.loadResult = file->InitializeRead(absolutePath.c_str(), nullptr,
                                            FileCacherRead::kSerializedFileBlockSize, flags, offset, size);
    if (space.loadResult != kSerializedFileReadOK)
    {
        file->Release();
        space.stream = nullptr;
        return false;
    }
    file->SetIsExternalStream(true);
    space.stream = file;
    AddExternalReferences(index);
    RecursiveMutexGuard pathsLock(m_ExternalPathsMutex);
    m_ExternalStreamPaths.insert(pathName);
    return true;
}

bool PersistentManager::IsExternalStreamPath(const std::string& path)
{
    RecursiveMutexGuard lock(m_ExternalPathsMutex);
    return m_ExternalStreamPaths.count(path) != 0;
}

void PersistentManager::UnloadFile(const std::string& path, bool dropDestroyedList)
{
    MainLock lock(*this);
    const int index = InsertPathName(path, false);
    if (index < 0 || m_Streams[size_t(index)].stream == nullptr) return;
    CloseStream(index, dropDestroyedList);
    RecursiveMutexGuard pathsLock(m_ExternalPathsMutex);
    m_ExternalStreamPaths.erase(path);
}

void PersistentManager::UnloadUnusedSerializedFiles()
{
    MainLock lock(*this);
    int unloaded = 0, stillLoaded = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        StreamNameSpace& space = m_Streams[i];
        if (space.stream == nullptr) continue;
        const bool hasDestroyed = space.destroyedObjects != nullptr && !space.destroyedObjects->empty();
        if (space.stream->IsExternalStream() || hasDestroyed)
        {
            ++stillLoaded;
            continue;
        }
        CloseStream(int(i), true);
        ++unloaded;
    }
    ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", unloaded,
                  stillLoaded);
}

std::string PersistentManager::GetLoadErrorMessage(const std::string& path)
{
    MainLock lock(*this);
    const int index = InsertPathName(path, true);
    const int result = index < 0 ? -1 : m_Streams[size_t(index)].loadResult;
    if (result == kSerializedFileReadNewerVersion)
        return FormatString(
            "Failed to load '%s' because its serialized file version is higher than what this version "
            "of Tovra supports.",
            path.c_str());
    if (result == kSerializedFileReadOK) return std::string();
    return FormatString("Unknown error occurred while loading '%s'.", path.c_str());
}

int PersistentManager::GetInstanceIDInFile(const std::string& path, SInt64 localIdentifier)
{
    MainLock lock(*this);
    const int index = InsertPathName(path, true);
    return m_Remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(index, localIdentifier));
}

bool PersistentManager::GetFileLocation(int instanceID, SerializedObjectIdentifier& out)
{
    MainLock lock(*this);
    return m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, out);
}

int PersistentManager::LocalSerializedObjectIdentifierToInstanceID(SInt32 fileID, SInt64 pathID)
{
    if (pathID == 0) return 0;
    MainLock lock(*this);
    int globalIndex = m_LoadingFileIndex;
    if (fileID != 0)
    {
        if (m_LoadingFileIndex < 0 || size_t(m_LoadingFileIndex) >= m_LocalToGlobalNameSpace.size()) return 0;
        const int* found = m_LocalToGlobalNameSpace[size_t(m_LoadingFileIndex)].Find(fileID);
        if (found == nullptr) return 0;
        globalIndex = *found;
    }
    return m_Remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(globalIndex, pathID));
}

void PersistentManager::InstanceIDToLocalSerializedObjectIdentifier(int instanceID, SInt32& fileID,
                                                                    SInt64& pathID)
{
    fileID = 0;
    pathID = 0;
    if (instanceID == 0) return;
    MainLock lock(*this);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier)) return;
    // Without a file being written there is no name space to express the reference in.
    if (m_WritingFileIndex < 0 || size_t(m_WritingFileIndex) >= m_Streams.size()) return;
    const size_t writing = size_t(m_WritingFileIndex);
    if (const int* found = m_GlobalToLocalNameSpace[writing].Find(identifier.serializedFileIndex))
    {
        fileID = *found;
        pathID = identifier.localIdentifierInFile;
        return;
    }
    SerializedFile* file = m_Streams[writing].stream;
    if (file == nullptr) return;
    FileIdentifier external;
    external.pathName = GetPathName(identifier.serializedFileIndex);
    file->AddExternalRef(external);
    fileID = SInt32(file->GetExternalRefs().size());
    m_GlobalToLocalNameSpace[writing].Set(identifier.serializedFileIndex, fileID);
    m_LocalToGlobalNameSpace[writing].Set(fileID, identifier.serializedFileIndex);
    pathID = identifier.localIdentifierInFile;
}

FileReference PersistentManager::InstanceIDToFileReference(SInt32 instanceID, UInt32)
{
    FileReference reference;
    InstanceIDToLocalSerializedObjectIdentifier(instanceID, reference.fileID, reference.pathID);
    return reference;
}

SInt32 PersistentManager::FileReferenceToInstanceID(const FileReference& reference, UInt32)
{
    return LocalSerializedObjectIdentifierToInstanceID(reference.fileID, reference.pathID);
}

SerializedFile* PersistentManager::GetStreamIfObjectAvailable(int instanceID, SInt64& localIdentifier)
{
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier) ||
        identifier.serializedFileIndex < 0 || size_t(identifier.serializedFileIndex) >= m_Streams.size())
        return nullptr;
    StreamNameSpace& space = GetStream(identifier.serializedFileIndex);
    if (space.stream == nullptr || !space.stream->IsAvailable(identifier.localIdentifierInFile))
        return nullptr;
    if (space.destroyedObjects != nullptr &&
        std::find(space.destroyedObjects->begin(), space.destroyedObjects->end(),
                  identifier.localIdentifierInFile) != space.destroyedObjects->end())
        return nullptr;
    localIdentifier = identifier.localIdentifierInFile;
    return space.stream;
}

int PersistentManager::GetClassIDOfInstance(int instanceID)
{
    MainLock lock(*this);
    SInt64 local = 0;
    SerializedFile* file = GetStreamIfObjectAvailable(instanceID, local);
    return file != nullptr ? file->GetClassID(local) : -1;
}

int PersistentManager::GetClassIDInFile(const std::string& path, SInt64 localIdentifier)
{
    MainLock lock(*this);
    const int index = InsertPathName(path, true);
    SerializedFile* file = GetStream(index).stream;
    return file != nullptr ? file->GetClassID(localIdentifier) : -1;
}

bool PersistentManager::IsObjectAvailable(int instanceID)
{
    MainLock lock(*this);
    SInt64 local = 0;
    SerializedFile* file = GetStreamIfObjectAvailable(instanceID, local);
    if (file == nullptr) return false;
    const ClassRecord* record = Object::FindClassRecord(file->GetClassID(local));
    return record != nullptr && !record->isAbstract;
}

void PersistentManager::GetAllFileIDs(const std::string& path, std::vector<SInt64>& out)
{
    MainLock lock(*this);
    const int index = InsertPathName(path, true);
    StreamNameSpace& space = GetStream(index);
    if (space.stream == nullptr) return;
    for (const auto& entry : space.stream->GetObjects())
    {
        if (space.destroyedObjects != nullptr &&
            std::find(space.destroyedObjects->begin(), space.destroyedObjects->end(), entry.first) !=
                space.destroyedObjects->end())
            continue;
        out.push_back(entry.first);
    }
}

void PersistentManager::GetAllFileIDsAndClassIDs(const std::string& path, std::vector<SInt64>& fileIDs,
                                                 std::vector<int>& classIDs)
{
    MainLock lock(*this);
    const size_t first = fileIDs.size();
    GetAllFileIDs(path, fileIDs);
    SerializedFile* file = GetSerializedFile(path);
    for (size_t i = first; i < fileIDs.size(); ++i)
        classIDs.push_back(file->GetClassID(fileIDs[i]));
}

void PersistentManager::CollectLoadedObjectsOfFile(const std::string& path, std::set<int>& out)
{
    MainLock lock(*this);
    const int index = InsertPathName(path, false);
    if (index < 0) return;
    m_Remapper.ForEachOfFile(index,
                             [&out](const SerializedObjectIdentifier&, int instanceID)
                             {
                                 if (FindInstanceIDInMap(instanceID) != nullptr) out.insert(instanceID);
                             });
}

bool PersistentManager::ForgetFileObjects(const std::string& path)
{
    MainLock lock(*this);
    const int index = InsertPathName(path, false);
    if (index < 0) return false;
    m_Remapper.RemoveCompleteSerializedFileIndex(index);
    return true;
}

void PersistentManager::MakeObjectUnpersistent(int instanceID, int mode)
{
    Object* object = FindInstanceIDInMap(instanceID);
    if (object != nullptr && !object->IsPersistent()) return;
    MainLock lock(*this);
    SerializedObjectIdentifier identifier;
    if (mode == 1 && m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier) &&
        identifier.serializedFileIndex >= 0 && size_t(identifier.serializedFileIndex) < m_Streams.size())
    {
        StreamNameSpace& space = m_Streams[size_t(identifier.serializedFileIndex)];
        if (space.destroyedObjects == nullptr)
            space.destroyedObjects =
                NewObjectWithLabel<dynamic_array<SInt64>>(kMemSerialization, kMemDynamicArray);
        space.destroyedObjects->push_back(identifier.localIdentifierInFile);
    }
    m_Remapper.Remove(instanceID);
    if (object != nullptr) object->SetPersistent(false);
}

void PersistentManager::ApplyInstanceIDFloors()
{
    MainLock lock(*this);
    if (m_Remapper.GetHighestInstanceID() <= 9999) m_Remapper.SetHighestInstanceID(10000);
    ReserveLowInstanceIDs();
}

int PathNamePersistentManager::InsertPathName(const std::string& path, bool create)
{
    Lock();
    const std::string key = ToLowerAscii(path);
    auto found = m_PathToIndex.find(key);
    int index = -1;
    if (found != m_PathToIndex.end())
        index = found->second;
    else if (create)
    {
        index = int(m_PathNames.size());
        m_PathToIndex.emplace(key, index);
        m_PathNames.push_back(path);
        AddStream();
    }
    Unlock();
    return index;
}

std::string PathNamePersistentManager::GetPathName(int fileIndex) const
{
    if (fileIndex < 0 || size_t(fileIndex) >= m_PathNames.size()) return std::string();
    return m_PathNames[size_t(fileIndex)];
}

EngineString PathNamePersistentManager::GetPathNameEngine(int fileIndex) const
{
    return EngineString(GetPathName(fileIndex).c_str());
}

void InitPathNamePersistentManager()
{
    gPersistentManager = NewObjectWithLabel<PathNamePersistentManager>(kMemManager);
    SetPersistentManagerInterface(gPersistentManager);
    // Stored values whose type changed since are converted while type-tree reading.
    RegisterBuiltinTypeConverters();
}

void CleanupPersistentManager()
{
    PersistentManager* manager = gPersistentManager;
    gPersistentManager = nullptr;
    if (GetPersistentManagerInterface() == manager) SetPersistentManagerInterface(nullptr);
    if (manager != nullptr) DeleteObjectWithLabel(manager, kMemManager);
    DestroyAsyncReadManager();
}

PersistentManager& GetPersistentManager()
{
    return *gPersistentManager;
}

PersistentManager* GetPersistentManagerPtr()
{
    return gPersistentManager;
}
