#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Serialize/TransferFlags.h"

class PersistentManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        CreateFileSystem();
        char path[] = "/tmp/PersistentManagerXXXXXX";
        ASSERT_NE(mkdtemp(path), nullptr);
        m_Folder = path;
        InitPathNamePersistentManager();
    }
    void TearDown() override
    {
        CleanupPersistentManager();
        DeleteFileOrDirectory(m_Folder.c_str());
    }

    // A file of objects with the given local identifiers (class 49) and external references.
    std::string WriteFile(const std::string& name, std::vector<SInt64> ids,
                          std::vector<std::string> externals = {}, int version = 15)
    {
        SerializedFileWriter writer(version);
        writer.SetWriteTypeTrees(false);
        const UInt8 data[4] = {1, 2, 3, 4};
        for (SInt64 id : ids)
            writer.AddObject(id, 49, data, sizeof(data), 49);
        for (const std::string& external : externals)
            writer.AddExternal(external);
        std::vector<UInt8> bytes = writer.Write();
        if (version > kCurrentSerializeVersion)
        {
            bytes = SerializedFileWriter(15).Write();
            bytes[11] = UInt8(version);
        }
        const std::string path = m_Folder + "/" + name;
        EXPECT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path.c_str()));
        return path;
    }

    PersistentManager& Manager() { return GetPersistentManager(); }
    std::string m_Folder;
};

TEST_F(PersistentManagerTest, PathsDifferingInCaseShareAnIndexAndKeepTheFirstSpelling)
{
    EXPECT_EQ(Manager().InsertPathName(std::string("Assets/Level.Assets"), true), 0);
    EXPECT_EQ(Manager().InsertPathName(std::string("assets/level.assets"), true), 0);
    EXPECT_EQ(Manager().InsertPathName(std::string("other"), true), 1);
    EXPECT_EQ(Manager().InsertPathName(std::string("unknown"), false), -1);
    EXPECT_EQ(Manager().InsertPathName(EngineString("OTHER"), false), 1);
    EXPECT_EQ(Manager().GetPathName(0), "Assets/Level.Assets");
    EXPECT_EQ(std::string(Manager().GetPathNameEngine(1).c_str()), "other");
    EXPECT_EQ(Manager().GetFileCount(), 2);
}

TEST_F(PersistentManagerTest, IdentifiersAreEvenStableAndMapBothWays)
{
    EXPECT_EQ(Manager().GetInstanceIDInFile("a", 7), 2);
    EXPECT_EQ(Manager().GetInstanceIDInFile("b", -7), 4);
    EXPECT_EQ(Manager().GetInstanceIDInFile("A", 7), 2);

    SerializedObjectIdentifier location;
    ASSERT_TRUE(Manager().GetFileLocation(4, location));
    EXPECT_EQ(location.serializedFileIndex, 1);
    EXPECT_EQ(location.localIdentifierInFile, -7);
    EXPECT_FALSE(Manager().GetFileLocation(6, location));
    EXPECT_EQ(location.serializedFileIndex, -1);

    Manager().ApplyInstanceIDFloors();
    EXPECT_EQ(Manager().GetInstanceIDInFile("a", 8), 10002);
    // A second application does not lower anything already above the floor.
    Manager().ApplyInstanceIDFloors();
    EXPECT_EQ(Manager().GetInstanceIDInFile("a", 9), 10004);
    EXPECT_LE(AllocateRuntimeInstanceID(), -10002);

    EXPECT_TRUE(Manager().ForgetFileObjects("a"));
    EXPECT_FALSE(Manager().ForgetFileObjects("never seen"));
    EXPECT_FALSE(Manager().GetFileLocation(2, location));
    EXPECT_EQ(Manager().GetInstanceIDInFile("a", 7), 10006);
    EXPECT_EQ(Manager().GetInstanceIDInFile("b", -7), 4);
}

TEST_F(PersistentManagerTest, PreallocatedRangeMapsOnlyWhileSet)
{
    const int file = Manager().InsertPathName(std::string("scene"), true);
    Remapper& remapper = Manager().GetRemapper();
    remapper.SetPreallocatedRange(file, 100, 120);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(file, 3)), 106);
    SerializedObjectIdentifier location;
    ASSERT_TRUE(Manager().GetFileLocation(106, location));
    EXPECT_EQ(location.serializedFileIndex, file);
    EXPECT_EQ(location.localIdentifierInFile, 3);
    EXPECT_EQ(remapper.GetCount(), 0u);
    remapper.ClearPreallocatedRange();
    EXPECT_FALSE(Manager().GetFileLocation(106, location));
}

TEST_F(PersistentManagerTest, FilesOpenLazilyAndResolveTheirReferences)
{
    // References name files relative to the data folder; the remap points this one at the test's.
    const std::string shared = "sharedassets0.assets";
    const std::string level = WriteFile("level0", {1, 5}, {shared});
    Manager().SetPathRemap(shared, WriteFile("sharedassets0.assets", {3}));

    EXPECT_FALSE(Manager().IsFileLoaded(level));
    const int id = Manager().GetInstanceIDInFile(level, 5);
    EXPECT_FALSE(Manager().IsFileLoaded(level));
    EXPECT_EQ(Manager().GetClassIDOfInstance(id), 49);
    EXPECT_TRUE(Manager().IsFileLoaded(level));
    EXPECT_TRUE(Manager().IsObjectAvailable(id));
    EXPECT_FALSE(Manager().IsObjectAvailable(Manager().GetInstanceIDInFile(level, 2)));
    // The external reference got an index when the level opened; the shared file stays closed.
    const int sharedIndex = Manager().InsertPathName(shared, false);
    EXPECT_EQ(sharedIndex, 1);
    EXPECT_FALSE(Manager().IsFileLoaded(shared));

    Manager().SetLoadingFileIndex(0);
    EXPECT_EQ(Manager().LocalSerializedObjectIdentifierToInstanceID(0, 0), 0);
    EXPECT_EQ(Manager().LocalSerializedObjectIdentifierToInstanceID(0, 5), id);
    const int sharedID = Manager().LocalSerializedObjectIdentifierToInstanceID(1, 3);
    EXPECT_EQ(Manager().LocalSerializedObjectIdentifierToInstanceID(2, 3), 0);
    // The transfers resolve the references they read through the manager.
    ASSERT_EQ(GetPersistentManagerInterface(), &Manager());
    EXPECT_EQ(FileReferenceToInstanceID(FileReference{1, 3}, kTransferFileReferences), sharedID);
    Manager().SetLoadingFileIndex(-1);
    SerializedObjectIdentifier location;
    ASSERT_TRUE(Manager().GetFileLocation(sharedID, location));
    EXPECT_EQ(location.serializedFileIndex, sharedIndex);
    EXPECT_EQ(location.localIdentifierInFile, 3);
    EXPECT_EQ(Manager().GetClassIDOfInstance(sharedID), 49);

    std::vector<SInt64> ids;
    std::vector<int> classes;
    Manager().GetAllFileIDsAndClassIDs(level, ids, classes);
    EXPECT_EQ(ids, (std::vector<SInt64>{1, 5}));
    EXPECT_EQ(classes, (std::vector<int>{49, 49}));
}

TEST_F(PersistentManagerTest, WritingReferencesWithoutAWritingFileGivesNull)
{
    const std::string level = WriteFile("level0", {1});
    const int id = Manager().GetInstanceIDInFile(level, 1);
    SInt32 fileID = -1;
    SInt64 pathID = -1;
    Manager().InstanceIDToLocalSerializedObjectIdentifier(id, fileID, pathID);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 0);

    // With a writing file, a reference into another file becomes a new external reference.
    const std::string other = WriteFile("other", {9});
    Manager().GetSerializedFile(level);
    Manager().SetWritingFileIndex(0);
    const int otherID = Manager().GetInstanceIDInFile(other, 9);
    Manager().InstanceIDToLocalSerializedObjectIdentifier(otherID, fileID, pathID);
    EXPECT_EQ(fileID, 1);
    EXPECT_EQ(pathID, 9);
    Manager().InstanceIDToLocalSerializedObjectIdentifier(id, fileID, pathID);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 1);
    Manager().SetWritingFileIndex(-1);
}

TEST_F(PersistentManagerTest, CompanionImagesLoadExceptTheStreamedOne)
{
    const std::string level = WriteFile("level0", {1});
    for (const char* extension : {".resG", ".res", ".resS"})
    {
        const std::string path = level + extension;
        ASSERT_TRUE(WriteBytesToFile("data", 4, path.c_str()));
    }
    SerializedFile* file = Manager().GetSerializedFile(level);
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file->GetResourceImage(0), nullptr);
    EXPECT_NE(file->GetResourceImage(1), nullptr);
    EXPECT_EQ(file->GetResourceImage(2), nullptr);
}

TEST_F(PersistentManagerTest, LoadErrorMessagesFollowTheOpenResult)
{
    const std::string good = WriteFile("good", {1});
    const std::string newer = WriteFile("newer", {}, {}, 16);
    const std::string missing = m_Folder + "/missing";
    EXPECT_NE(Manager().GetSerializedFile(good), nullptr);
    EXPECT_EQ(Manager().GetSerializedFile(newer), nullptr);
    EXPECT_EQ(Manager().GetSerializedFile(missing), nullptr);
    EXPECT_EQ(Manager().GetLoadErrorMessage(good), "");
    EXPECT_EQ(Manager().GetLoadErrorMessage(newer),
              "Failed to load '" + newer +
                  "' because its serialized file version is higher than what "
                  "this version of Tovra supports.");
    EXPECT_EQ(Manager().GetLoadErrorMessage(missing),
              "Unknown error occurred while loading '" + missing + "'.");
}

TEST_F(PersistentManagerTest, UnusedFilesUnloadUnlessTheyHaveDestroyedObjects)
{
    const std::string a = WriteFile("a", {1, 2});
    const std::string b = WriteFile("b", {1});
    Manager().GetSerializedFile(a);
    Manager().GetSerializedFile(b);
    // An object of a destroyed without ever being loaded.
    Manager().MakeObjectUnpersistent(Manager().GetInstanceIDInFile(a, 2), 1);

    LogCapture log;
    Manager().UnloadUnusedSerializedFiles();
    EXPECT_EQ(log.Count("Unloading 1 Unused Serialized files (Serialized files now loaded: 1)\n"), 1);
    EXPECT_TRUE(Manager().IsFileLoaded(a));
    EXPECT_FALSE(Manager().IsFileLoaded(b));

    std::vector<SInt64> ids;
    Manager().GetAllFileIDs(a, ids);
    EXPECT_EQ(ids, std::vector<SInt64>{1});
    // The destroyed object stays unavailable under a new identifier too.
    EXPECT_FALSE(Manager().IsObjectAvailable(Manager().GetInstanceIDInFile(a, 2)));

    // Unloading keeps the index and the identities; the file reopens on demand.
    const int id = Manager().GetInstanceIDInFile(b, 1);
    Manager().UnloadFile(a, true);
    EXPECT_FALSE(Manager().IsFileLoaded(a));
    EXPECT_EQ(Manager().GetInstanceIDInFile(b, 1), id);
    EXPECT_EQ(Manager().GetClassIDOfInstance(id), 49);
    EXPECT_TRUE(Manager().IsFileLoaded(b));
    ids.clear();
    Manager().GetAllFileIDs(a, ids);
    EXPECT_EQ(ids, (std::vector<SInt64>{1, 2}));
}

TEST_F(PersistentManagerTest, ExternalStreamsRegisterOnceAndStayLoaded)
{
    SerializedFileWriter writer(15);
    writer.SetWriteTypeTrees(false);
    writer.AddObject(4, 49, reinterpret_cast<const UInt8*>("abcd"), 4, 49);
    std::vector<UInt8> bytes(64, 0);
    const std::vector<UInt8> inner = writer.Write();
    bytes.insert(bytes.end(), inner.begin(), inner.end());
    const std::string archive = m_Folder + "/archive";
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), archive.c_str()));

    EXPECT_FALSE(Manager().LoadExternalStream("archive:/cab/file", m_Folder + "/none", 0x100));
    EXPECT_TRUE(Manager().LoadExternalStream("archive:/cab/file", archive, 0x100, 64, SInt64(inner.size())));
    EXPECT_TRUE(Manager().IsExternalStreamPath("archive:/cab/file"));
    EXPECT_EQ(Manager().GetClassIDInFile("archive:/cab/file", 4), 49);
    {
        LogCapture log;
        EXPECT_FALSE(
            Manager().LoadExternalStream("archive:/cab/file", archive, 0x100, 64, SInt64(inner.size())));
        EXPECT_EQ(log.Count("Tryng to load a stream which is already loaded."), 1);
        Manager().UnloadUnusedSerializedFiles();
        EXPECT_EQ(log.Count("Unloading 0 Unused Serialized files (Serialized files now loaded: 1)\n"), 1);
    }
    Manager().UnloadFile("archive:/cab/file", false);
    EXPECT_FALSE(Manager().IsExternalStreamPath("archive:/cab/file"));
    EXPECT_FALSE(Manager().IsFileLoaded("archive:/cab/file"));
}

TEST_F(PersistentManagerTest, CollectsOnlyLiveObjectsOfAFile)
{
    const std::string level = WriteFile("level0", {1, 2});
    const int loadedID = Manager().GetInstanceIDInFile(level, 1);
    Manager().GetInstanceIDInFile(level, 2);
    // Any producible class stands in for the stored one here.
    Object* object = Object::Produce(1, loadedID, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(object, nullptr);
    std::set<int> loaded;
    Manager().CollectLoadedObjectsOfFile(level, loaded);
    EXPECT_EQ(loaded, std::set<int>{loadedID});
    Manager().CollectLoadedObjectsOfFile("unknown", loaded);
    EXPECT_EQ(loaded.size(), 1u);
    Object::DeleteObjectNow(object);
}

TEST(Remapper, RemovingAFileForgetsExactlyItsObjects)
{
    Remapper remapper;
    std::vector<int> middle;
    for (SInt32 file = 0; file < 3; ++file)
        for (SInt64 local = -2000; local < 2000; ++local)
        {
            const int id = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(file, local));
            if (file == 1) middle.push_back(id);
        }
    EXPECT_EQ(remapper.GetCount(), 12000u);
    std::vector<int> removed = remapper.RemoveCompleteSerializedFileIndex(1);
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, middle);
    EXPECT_EQ(remapper.GetCount(), 8000u);
    SerializedObjectIdentifier location;
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(middle[0], location));
    ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(2, location));
    EXPECT_EQ(location, SerializedObjectIdentifier(0, -2000));
    EXPECT_EQ(remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(-1, 5)), 0);
    remapper.Remove(2);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, -2000)), 24002);
}

class PersistentManagerConcurrency : public PersistentManagerTest
{
};

TEST_F(PersistentManagerConcurrency, IdentifiersStayUniqueAcrossThreads)
{
    const std::string level = WriteFile("level0", {1, 2, 3});
    std::vector<int> results[2];
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&, t]
            {
                GetAllocatorRegistry().ThreadInitialize(0);
                for (SInt64 local = 1; local <= 2000; ++local)
                {
                    results[t].push_back(Manager().GetInstanceIDInFile(level, local));
                    if (local % 500 == 0) Manager().GetClassIDInFile(level, 1);
                }
                GetAllocatorRegistry().ThreadCleanup();
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(results[0], results[1]);
    std::set<int> unique(results[0].begin(), results[0].end());
    EXPECT_EQ(unique.size(), 2000u);
    EXPECT_EQ(*unique.rbegin(), 4000);
}

// Whether another thread gets the manager's main lock now: it waits for it and says when it has
// it. A lock still held is given a moment to be taken wrongly; `release` then lets it go.
class MainLockProbe
{
public:
    explicit MainLockProbe(PersistentManager& manager)
        : m_Thread(
              [this, &manager]
              {
                  manager.Lock();
                  m_Taken = true;
                  manager.Unlock();
              })
    {
    }
    bool TakenWhileHeld()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return m_Taken;
    }
    bool TakenOnceFree()
    {
        m_Thread.join();
        return m_Taken;
    }

private:
    std::atomic<bool> m_Taken{false};
    std::thread m_Thread;
};

// A thread takes the main lock again for every reference it resolves; the lock stays its own
// until its last release, also when another manager's lock was taken and let go in between.
TEST_F(PersistentManagerConcurrency, TheMainLockTakenAgainIsHeldUntilItsLastRelease)
{
    PersistentManager& manager = Manager();
    PathNamePersistentManager other;
    manager.Lock();
    manager.Lock();
    manager.Unlock();
    {
        MainLockProbe probe(manager);
        EXPECT_FALSE(probe.TakenWhileHeld());
        manager.Unlock();
        EXPECT_TRUE(probe.TakenOnceFree());
    }
    // The first manager's holds end before the second's: its lock is free, the other's still held
    // for as many holds as were taken.
    manager.Lock();
    other.Lock();
    manager.Unlock();
    other.Lock();
    {
        MainLockProbe first(manager);
        EXPECT_TRUE(first.TakenOnceFree());
    }
    other.Unlock();
    {
        MainLockProbe second(other);
        EXPECT_FALSE(second.TakenWhileHeld());
        other.Unlock();
        EXPECT_TRUE(second.TakenOnceFree());
    }
    // Both free again: another thread takes them in turn.
    MainLockProbe again(manager);
    EXPECT_TRUE(again.TakenOnceFree());
    MainLockProbe againOther(other);
    EXPECT_TRUE(againOther.TakenOnceFree());
}

// The player remaps the built-in resources as "library/tovra default resources" while the resource
// manager names them "Library/tovra default resources": remaps ignore the case, as the names do.
TEST_F(PersistentManagerTest, ARemapFindsTheFileWhateverTheCaseOfItsName)
{
    Manager().SetPathRemap("library/sample resources", WriteFile("sample resources", {3}));
    const int id = Manager().GetInstanceIDInFile("Library/Sample Resources", 3);
    EXPECT_EQ(Manager().GetClassIDOfInstance(id), 49);
    EXPECT_TRUE(Manager().IsObjectAvailable(id));
    EXPECT_EQ(Manager().RemapToAbsolutePath("LIBRARY/SAMPLE RESOURCES"),
              Manager().RemapToAbsolutePath("library/sample resources"));
}
