#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/CopySerialized.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Threads/MainThread.h"

// Every live test object, and what the loader did to it.
struct LoadingTestLog
{
    std::mutex mutex;
    std::set<Object*> live;
    // Instance IDs in the order their AwakeAfterLoad ran, with the mode.
    std::vector<std::pair<int, int>> awakened;
    int threadedOnMainThread = 0;
    int threadedElsewhere = 0;
    int awakeOffMainThread = 0;

    static LoadingTestLog& Get()
    {
        static LoadingTestLog log;
        return log;
    }
    void Reset()
    {
        std::lock_guard<std::mutex> lock(mutex);
        awakened.clear();
        threadedOnMainThread = threadedElsewhere = awakeOffMainThread = 0;
    }
    int AwakeCount(int instanceID)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int count = 0;
        for (const auto& entry : awakened)
            count += entry.first == instanceID;
        return count;
    }
};

// Records the loader's calls on every test class.
template <class Base> class RecordingObject : public Base
{
public:
    explicit RecordingObject(MemoryLabel label) : Base(label)
    {
        std::lock_guard<std::mutex> lock(LoadingTestLog::Get().mutex);
        LoadingTestLog::Get().live.insert(this);
    }
    ~RecordingObject() override
    {
        std::lock_guard<std::mutex> lock(LoadingTestLog::Get().mutex);
        LoadingTestLog::Get().live.erase(this);
    }
    void AwakeAfterLoad(int mode) override
    {
        Base::AwakeAfterLoad(mode);
        LoadingTestLog& log = LoadingTestLog::Get();
        std::lock_guard<std::mutex> lock(log.mutex);
        log.awakened.emplace_back(this->GetInstanceID(), mode);
        log.awakeOffMainThread += !CurrentThreadIsMainThread();
    }
    void AwakeAfterLoadThreaded() override
    {
        LoadingTestLog& log = LoadingTestLog::Get();
        std::lock_guard<std::mutex> lock(log.mutex);
        (CurrentThreadIsMainThread() ? log.threadedOnMainThread : log.threadedElsewhere)++;
    }
};

enum
{
    kLoadTestComponentClassID = 1001,
    kLoadTestAssetClassID = 1002,
    // Registered in files only: the class registry has no such class.
    kUnknownClassID = 1099,
};

// A component with a value and a reference that is not followed while loading.
class LoadTestComponent : public RecordingObject<Tovra::Component>
{
    DECLARE_OBJECT_CLASS(LoadTestComponent, Tovra::Component, kLoadTestComponentClassID, "LoadTestComponent")
public:
    explicit LoadTestComponent(MemoryLabel label) : RecordingObject(label) {}
    DECLARE_OBJECT_SERIALIZE()

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Target, "m_Target");
    }

    SInt32 m_Value = 0;
    PPtr<Object> m_Target;
};

// An asset with a value, a strong and a weak reference; its read can be made to load another
// object (as a constructor of a script class might).
class LoadTestAsset : public RecordingObject<Object>
{
    DECLARE_OBJECT_CLASS(LoadTestAsset, Object, kLoadTestAssetClassID, "LoadTestAsset")
public:
    explicit LoadTestAsset(MemoryLabel label) : RecordingObject(label) {}
    DECLARE_OBJECT_SERIALIZE()

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Strong, "m_Strong", kMetaFollowReference);
        transfer.Transfer(m_Weak, "m_Weak");
        if (transfer.IsReading() && s_LoadDuringRead != 0)
        {
            s_LoadedDuringRead = PPtrToObject(s_LoadDuringRead);
            s_LoadDuringRead = 0;
            ++s_LoadsDuringRead;
        }
    }

    SInt32 m_Value = 0;
    PPtr<Object> m_Strong;
    PPtr<Object> m_Weak;

    static inline int s_LoadDuringRead = 0;
    static inline int s_LoadsDuringRead = 0;
    static inline Object* s_LoadedDuringRead = nullptr;
};

inline void LoadTestComponent::RegisterInClassRegistry()
{
    Object::InsertClassRecord(kClassID, Super::kClassID, kClassName, sizeof(LoadTestComponent),
                              &ProduceHelper<LoadTestComponent>, false);
}
inline void LoadTestAsset::RegisterInClassRegistry()
{
    Object::InsertClassRecord(kClassID, Super::kClassID, kClassName, sizeof(LoadTestAsset),
                              &ProduceHelper<LoadTestAsset>, false);
}

inline void EnsureLoadingTestClasses()
{
    EnsureClassRegistry();
    LoadTestComponent::RegisterInClassRegistry();
    LoadTestAsset::RegisterInClassRegistry();
}

// Writes live objects into a serialized file; references between them are stored as references
// into the same file.
class FixtureFileWriter : public PersistentManagerInterface
{
public:
    void Add(Object& object, SInt64 pathID)
    {
        m_Objects.emplace_back(&object, pathID);
        m_PathIDs[object.GetInstanceID()] = pathID;
    }
    // An object of a class the registry cannot produce.
    void AddUnknown(SInt64 pathID) { m_Unknown.push_back(pathID); }

    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32) override
    {
        auto found = m_PathIDs.find(instanceID);
        return found == m_PathIDs.end() ? FileReference() : FileReference{0, found->second};
    }
    SInt32 FileReferenceToInstanceID(const FileReference&, UInt32) override { return 0; }

    void Write(const std::string& path)
    {
        PersistentManagerInterface* previous = GetPersistentManagerInterface();
        SetPersistentManagerInterface(this);
        SerializedFileWriter writer;
        writer.SetWriteTypeTrees(false);
        for (const auto& entry : m_Objects)
        {
            dynamic_array<UInt8> bytes(kMemTempAlloc);
            WriteObjectToVector(*entry.first, bytes, kTransferFileReferences);
            const int classID = entry.first->GetClassID();
            writer.AddObject(entry.second, SInt16(classID), bytes.data(), bytes.size(), classID);
        }
        const UInt8 nothing[4] = {};
        for (SInt64 pathID : m_Unknown)
            writer.AddObject(pathID, kUnknownClassID, nothing, sizeof(nothing), kUnknownClassID);
        SetPersistentManagerInterface(previous);
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    }

private:
    std::vector<std::pair<Object*, SInt64>> m_Objects;
    std::vector<SInt64> m_Unknown;
    std::map<int, SInt64> m_PathIDs;
};

// A fresh persistent manager over a temporary folder; every test object still alive at the end is
// destroyed.
class LoadingFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureLoadingTestClasses();
        CreateFileSystem();
        InitPathNamePersistentManager();
        LoadingTestLog::Get().Reset();
    }
    void TearDown() override
    {
        for (int instanceID : m_GameObjects)
            if (Object* object = FindInstanceIDInMap(instanceID))
            {
                // Stored without a Transform, a loaded game object gets one from the load repair.
                if (Tovra::Component* transform = static_cast<GameObject*>(object)->QueryTransform())
                    Object::DeleteObjectNow(transform);
                Object::DeleteObjectNow(object);
            }
        std::set<Object*> live;
        {
            std::lock_guard<std::mutex> lock(LoadingTestLog::Get().mutex);
            live = LoadingTestLog::Get().live;
        }
        for (Object* object : live)
            if (FindInstanceIDInMap(object->GetInstanceID()) == object) Object::DeleteObjectNow(object);
        // Objects still waiting for integration go with the manager.
        CleanupPersistentManager();
        EXPECT_TRUE(LoadingTestLog::Get().live.empty());
        m_Folder.reset();
    }

    // The folder is made on first use: the child process of a death test never reaches TearDown.
    std::string PathOf(const std::string& name)
    {
        if (m_Folder == nullptr)
        {
            m_Folder = std::make_unique<TempDirectory>("ObjectLoading");
            EXPECT_FALSE(m_Folder->Path().empty());
        }
        return *m_Folder / name;
    }
    PersistentManager& Manager() { return GetPersistentManager(); }

    template <class T> T* NewLive()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    // Deletes the live objects a file was written from.
    static void DeleteAll(const std::vector<Object*>& objects)
    {
        for (Object* object : objects)
            Object::DeleteObjectNow(object);
    }
    void TrackGameObject(int instanceID) { m_GameObjects.push_back(instanceID); }

    std::unique_ptr<TempDirectory> m_Folder;
    std::vector<int> m_GameObjects;
};
