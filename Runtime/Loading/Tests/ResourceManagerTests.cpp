#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/ResourceScriptingInterface.h"
#include "Runtime/Loading/ResourcesLoad.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Settings/Tests/SettingsTransfer.h"

namespace
{
// Records which identifiers are loaded, in order; nothing is actually produced.
class RecordingLoader : public PersistentManagerInterface
{
public:
    RecordingLoader() : m_Previous(GetPersistentManagerInterface()) { SetPersistentManagerInterface(this); }
    ~RecordingLoader() override { SetPersistentManagerInterface(m_Previous); }

    void MakeObjectUnpersistent(int, int) override {}
    Object* LoadObject(int instanceID) override
    {
        loads.push_back(instanceID);
        return nullptr;
    }
    Object* GetThreadedObject(int) override { return nullptr; }
    Object* GetObjectForLoadingThread(int) override { return nullptr; }
    bool IsObjectAvailable(int) override { return true; }
    int GetInstanceIDInFile(const std::string&, SInt64) override { return 0; }
    void LoadObjectsThreaded(const int*, int, LoadProgress&) override {}
    int LoadFileCompletely(const std::string&) override { return 1; }
    void ApplyInstanceIDFloors() override {}
    FileReference InstanceIDToFileReference(SInt32, UInt32) override { return FileReference(); }
    SInt32 FileReferenceToInstanceID(const FileReference&, UInt32) override { return 0; }

    std::vector<int> loads;

private:
    PersistentManagerInterface* m_Previous;
};

std::vector<int> ToVector(const dynamic_array<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

std::vector<int> PathRangeIDs(const ResourceManager& manager, const char* path)
{
    std::vector<int> ids;
    const ResourceManager::Range range = manager.GetPathRange(path);
    for (auto entry = range.first; entry != range.second; ++entry)
        ids.push_back(entry->second.GetInstanceID());
    return ids;
}

class ResourceManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        m_Manager = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemResource, kCreateObjectDefault));
        ASSERT_NE(m_Manager, nullptr);
    }
    void TearDown() override
    {
        if (GetGlobalManagerSlot(kResourceManager) == m_Manager)
            SetGlobalManagerSlot(kResourceManager, nullptr);
        Object::DeleteObjectNow(m_Manager);
    }

    void AddEntry(const char* key, int instanceID)
    {
        m_Manager->GetContainer().emplace(key, PPtr<Object>(instanceID));
    }
    void AddRecord(int object, std::vector<int> dependencies)
    {
        ResourceManager_Dependency record;
        record.m_Object.SetInstanceID(object);
        for (int id : dependencies)
            record.m_Dependencies.emplace_back(id);
        m_Manager->GetDependentAssets().push_back(record);
        m_Manager->SortDependentAssets();
    }
    std::vector<int> Collect(int instanceID, dynamic_array<int> list = dynamic_array<int>(kMemTempAlloc))
    {
        m_Manager->CollectDependencies(instanceID, list);
        return ToVector(list);
    }

    ResourceManager* m_Manager = nullptr;
};
} // namespace

TEST_F(ResourceManagerTest, IsTheGlobalManagerOfSlot12WithItsOwnClassRecord)
{
    EXPECT_STREQ(Object::GetClassNameForID(147), "ResourceManager");
    EXPECT_EQ(Object::GetBaseClassID(147), 6);
    EXPECT_EQ(m_Manager->GetClassID(), 147);
    EXPECT_TRUE(m_Manager->BooleanClassQuery());
    EXPECT_EQ(GetResourceManager(), nullptr);
    SetGlobalManagerSlot(kResourceManager, m_Manager);
    EXPECT_EQ(GetResourceManager(), m_Manager);
}

TEST_F(ResourceManagerTest, PathLookupLowerCasesTheAskedPathOnly)
{
    AddEntry("textures/hero", 10);
    AddEntry("textures/hero", 12); // same key: stays after the first
    AddEntry("textures/hero2", 14);
    AddEntry("sounds/click", 16);
    AddEntry("Upper/Case", 18); // a key the build should have lower-cased: never found
    AddEntry("caf\xC3\xA9", 20);

    struct Case
    {
        const char* path;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"textures/hero", {10, 12}}, {"Textures/HERO", {10, 12}},
        {"textures/hero2", {14}},    {"textures/her", {}},
        {"textures\\hero", {}}, // separators are the script calls' business
        {" textures/hero", {}},      {"textures/hero.png", {}},
        {"Upper/Case", {}},          {"upper/case", {}},
        {"CAF\xC3\x89", {}}, // only ASCII letters fold: E with acute stays a capital
        {"CAF\xC3\xA9", {20}},       {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathRangeIDs(*m_Manager, c.path), c.ids) << '"' << c.path << '"';

    const ResourceManager::Range all = m_Manager->GetAllResources();
    EXPECT_EQ(std::distance(all.first, all.second), 6);
    EXPECT_EQ(all.first->first, "Upper/Case"); // bytewise: capitals sort first
}

TEST_F(ResourceManagerTest, CollectListsDependenciesDepthFirstInRecordOrderOnce)
{
    AddRecord(1, {2, 5});
    AddRecord(2, {3, 4});
    AddRecord(4, {1}); // back to the start: a cycle
    AddRecord(5, {3, 6});
    EXPECT_EQ(Collect(1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Collect(5), (std::vector<int>{5, 3, 6}));
    EXPECT_EQ(Collect(7), (std::vector<int>{7})); // not listed: the object alone

    // What the list already holds stops the walk there.
    dynamic_array<int> list(kMemTempAlloc);
    list.push_back(2);
    EXPECT_EQ(Collect(1, list), (std::vector<int>{2, 1, 5, 3, 6}));
}

// Records are marked by their place in the table, objects without one by ID: every kind is listed
// once, the IDs the flat tables reserve (-1, -2) and 0 among them, and a set shared across walks
// keeps the second walk from listing the first's objects again.
TEST_F(ResourceManagerTest, ObjectsWithAndWithoutRecordsAreListedOnce)
{
    AddRecord(10, {-1, 0, 11, -2, 12});
    AddRecord(11, {0, -1, 13, 12});
    AddRecord(12, {13, -2, 10});
    EXPECT_EQ(Collect(10), (std::vector<int>{10, -1, 0, 11, 13, 12, -2}));

    dynamic_array<int> prefilled(kMemTempAlloc);
    prefilled.push_back(-1);
    prefilled.push_back(11);
    prefilled.push_back(13);
    EXPECT_EQ(Collect(10, prefilled), (std::vector<int>{-1, 11, 13, 10, 0, -2, 12}));

    std::unordered_set<int> listed;
    dynamic_array<int> list(kMemTempAlloc);
    m_Manager->CollectDependencies(11, list, listed);
    m_Manager->CollectDependencies(12, list, listed);
    EXPECT_EQ(ToVector(list), (std::vector<int>{11, 0, -1, 13, 12, -2, 10}));
}

TEST_F(ResourceManagerTest, DependencyCyclesEndInBothWalks)
{
    AddRecord(100, {102});
    AddRecord(102, {100});
    AddRecord(104, {104}); // an object that needs itself
    EXPECT_EQ(Collect(100), (std::vector<int>{100, 102}));
    EXPECT_EQ(Collect(104), (std::vector<int>{104}));

    RecordingLoader loader;
    m_Manager->PreloadDependencies(100);
    // The scripts-only pass loads nothing here; the second visits each object once and loads each
    // dependency it meets.
    EXPECT_EQ(loader.loads, (std::vector<int>{102, 100}));
    loader.loads.clear();
    m_Manager->PreloadDependencies(104);
    EXPECT_EQ(loader.loads, (std::vector<int>{104}));
}

TEST_F(ResourceManagerTest, LongDependencyChainsAreCollectedInLinearTime)
{
    // A linear search of the list for each of 50000 objects would take far longer than the test, and a
    // recursive walk this deep would run off the thread's stack.
    const int kCount = 50000;
    for (int i = 1; i < kCount; ++i)
        m_Manager->GetDependentAssets().push_back({PPtr<Object>(i * 2), {PPtr<Object>(i * 2 + 2)}});
    m_Manager->SortDependentAssets();
    const std::vector<int> collected = Collect(2);
    ASSERT_EQ(collected.size(), size_t(kCount));
    EXPECT_EQ(collected.front(), 2);
    EXPECT_EQ(collected.back(), kCount * 2);

    RecordingLoader loader;
    m_Manager->PreloadDependencies(2);
    EXPECT_EQ(loader.loads.size(), size_t(kCount - 1));
}

TEST_F(ResourceManagerTest, StoredFormPutsTheContainerFirstAndSortsDependenciesAfterReading)
{
    AddEntry("b", 7);
    AddEntry("a", 9);
    m_Manager->GetDependentAssets().push_back({PPtr<Object>(9), {PPtr<Object>(3)}});
    m_Manager->GetDependentAssets().push_back({PPtr<Object>(7), {}});

    const std::vector<UInt8> bytes = WriteStored(*m_Manager);
    // Without file references a pointer is stored as (instance ID, 0).
    const std::vector<UInt8> expected = {
        2, 0, 0, 0,                                                   // m_Container count
        1, 0, 0, 0, 'a', 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // "a" -> 9
        1, 0, 0, 0, 'b', 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // "b" -> 7
        2, 0, 0, 0,                                                   // m_DependentAssets count
        9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                           // record 9 as stored
        1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,               // needs 3
        7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                           // record 7
        0, 0, 0, 0,                                                   // needs nothing
    };
    EXPECT_EQ(bytes, expected);

    ResourceManager* read = static_cast<ResourceManager*>(
        Object::Produce(ResourceManager::kClassID, 0, kMemResource, kCreateObjectDefault));
    read->GetContainer().emplace("stale", PPtr<Object>(1)); // a read replaces the table
    ASSERT_TRUE(ReadStored(bytes, *read));
    EXPECT_EQ(PathRangeIDs(*read, "a"), std::vector<int>{9});
    EXPECT_EQ(PathRangeIDs(*read, "stale"), std::vector<int>{});
    ASSERT_EQ(read->GetDependentAssets().size(), 2u);
    EXPECT_EQ(read->GetDependentAssets()[0].m_Object.GetInstanceID(), 7);
    ASSERT_NE(read->FindDependencies(9), nullptr);
    EXPECT_EQ(read->FindDependencies(9)->m_Dependencies[0].GetInstanceID(), 3);
    Object::DeleteObjectNow(read);
}

TEST_F(ResourceManagerTest, EqualKeysKeepTheirStoredOrder)
{
    const std::vector<UInt8> bytes = {
        3, 0, 0,   0, 1, 0,   0,  0, 'k', 0,  0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 1, 0,   0, 0, 'k', 0,  0, 0,   10, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
        0, 0, 'k', 0, 0, 0,   20, 0, 0,   0,  0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    ASSERT_TRUE(ReadStored(bytes, *m_Manager));
    EXPECT_EQ(PathRangeIDs(*m_Manager, "k"), (std::vector<int>{30, 10, 20}));
}

TEST_F(ResourceManagerTest, TypeTreeDescribesAMapOfPairsAndTheDependencyRecords)
{
    const std::vector<std::string> expected = {
        "Base:ResourceManager",
        "  m_Container:map",
        "    Array:Array",
        "      size:int",
        "      data:pair",
        "        first:string",
        "        second:PPtr<Object>",
        "          m_FileID:int",
        "          m_PathID:SInt64",
        "  m_DependentAssets:vector",
        "    Array:Array",
        "      size:int",
        "      data:ResourceManager_Dependency",
        "        m_Object:PPtr<Object>",
        "          m_FileID:int",
        "          m_PathID:SInt64",
        "        m_Dependencies:vector",
        "          Array:Array",
        "            size:int",
        "            data:PPtr<Object>",
        "              m_FileID:int",
        "              m_PathID:SInt64",
    };
    EXPECT_EQ(DescribeFields(*m_Manager), expected);
}

TEST_F(ResourceManagerTest, ReadsUnderItsStoredTypeTree)
{
    AddEntry("x", 5);
    AddEntry("x", 3);
    m_Manager->GetDependentAssets().push_back({PPtr<Object>(8), {PPtr<Object>(1)}});
    m_Manager->GetDependentAssets().push_back({PPtr<Object>(6), {}});
    TypeTree tree;
    GenerateTypeTree(*m_Manager, "ResourceManager", tree, 0);
    const std::vector<UInt8> stored = WriteStored(*m_Manager);
    dynamic_array<UInt8> bytes;
    bytes.assign(stored.begin(), stored.end());

    ResourceManager* read = static_cast<ResourceManager*>(
        Object::Produce(ResourceManager::kClassID, 0, kMemResource, kCreateObjectDefault));
    MemoryCacheReader reader(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
    read->TransferTypeTreeRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    EXPECT_EQ(PathRangeIDs(*read, "x"), (std::vector<int>{5, 3}));
    ASSERT_EQ(read->GetDependentAssets().size(), 2u);
    EXPECT_EQ(read->GetDependentAssets()[0].m_Object.GetInstanceID(), 6);
    Object::DeleteObjectNow(read);
}

// The scripts-only pass needs the classes of objects not loaded yet: those come from their file.
class ResourceManagerFileTest : public ResourceManagerTest
{
protected:
    void SetUp() override
    {
        ResourceManagerTest::SetUp();
        CreateFileSystem();
        char folder[] = "/tmp/ResourceManagerXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        InitPathNamePersistentManager();

        SerializedFileWriter writer(15);
        writer.SetWriteTypeTrees(false);
        const UInt8 data[4] = {0, 0, 0, 0};
        writer.AddObject(1, 49, data, sizeof(data), 49); // a text asset
        writer.AddObject(2, 49, data, sizeof(data), 49);
        writer.AddObject(3, 115, data, sizeof(data), 115); // a script
        writer.AddObject(4, 49, data, sizeof(data), 49);
        const std::vector<UInt8> bytes = writer.Write();
        m_Path = m_Folder + "/resources.assets";
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), m_Path.c_str()));
    }
    void TearDown() override
    {
        CleanupPersistentManager();
        DeleteFileOrDirectory(m_Folder.c_str());
        ResourceManagerTest::TearDown();
    }
    int ID(SInt64 local) { return GetPersistentManager().GetInstanceIDInFile(m_Path, local); }

    std::string m_Folder;
    std::string m_Path;
};

TEST_F(ResourceManagerFileTest, ScriptsReachableThroughOtherObjectsLoadInTheFirstPass)
{
    const int asset = ID(1), material = ID(2), script = ID(3), texture = ID(4);
    AddRecord(asset, {material, texture});
    AddRecord(material, {asset, script}); // a cycle, and the script only behind the material

    RecordingLoader loader;
    m_Manager->PreloadDependencies(asset);
    EXPECT_EQ(loader.loads, (std::vector<int>{script, material, asset, script, texture}));
}

namespace
{
// Managed classes stand for themselves by address: a parent pointer makes the hierarchy.
struct FakeClass
{
    const FakeClass* parent;
};
const FakeClass kObjectClass{nullptr};
const FakeClass kTextureClass{&kObjectClass};
const FakeClass kGameObjectClass{&kObjectClass};
const FakeClass kAudioSourceClass{&kObjectClass};

ScriptingClassPtr Class(const FakeClass& klass)
{
    return reinterpret_cast<ScriptingClassPtr>(const_cast<FakeClass*>(&klass));
}

// Wrappers are the native objects' addresses; the game object carries one audio source, whose
// wrapper is the address of the class.
class FakeResourceScripting : public ResourceScriptingInterface
{
public:
    FakeResourceScripting() { SetResourceScriptingInterface(this); }
    ~FakeResourceScripting() override { SetResourceScriptingInterface(nullptr); }

    ScriptingObjectPtr GetOrCreateScriptingWrapper(Object& object) override
    {
        return reinterpret_cast<ScriptingObjectPtr>(&object);
    }
    ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object) override
    {
        Object* native = reinterpret_cast<Object*>(object);
        return Class(dynamic_cast<Tovra::GameObject*>(native) ? kGameObjectClass : kTextureClass);
    }
    bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr parent) override
    {
        for (const FakeClass* c = reinterpret_cast<const FakeClass*>(klass); c != nullptr; c = c->parent)
            if (Class(*c) == parent) return true;
        return false;
    }
    ScriptingObjectPtr GetComponentOfType(Tovra::GameObject&, ScriptingClassPtr type) override
    {
        return type == Class(kAudioSourceClass) ? reinterpret_cast<ScriptingObjectPtr>(type) : nullptr;
    }
    void RaiseNullReferenceException(const char* message) override { exceptions.push_back(message); }

    std::vector<std::string> exceptions;
};
} // namespace

TEST_F(ResourceManagerTest, ScriptLoadReturnsTheFirstEntryOfTheTypeOrAComponentOfIt)
{
    FakeResourceScripting scripting;
    RecordingLoader loader;
    SetGlobalManagerSlot(kResourceManager, m_Manager);
    Object* texture = Object::Produce(ResourceManager::kClassID, 0, kMemResource, kCreateObjectDefault);
    Object* gameObject = Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault);
    AddEntry("sounds/click", texture->GetInstanceID());
    AddEntry("sounds/click", gameObject->GetInstanceID());
    AddEntry("sounds/missing", 123456); // cannot be resolved: skipped
    AddRecord(texture->GetInstanceID(), {777});

    EXPECT_EQ(ResourcesLoad("Sounds\\Click", Class(kObjectClass)),
              reinterpret_cast<ScriptingObjectPtr>(texture));
    EXPECT_EQ(loader.loads, (std::vector<int>{777})); // the entry's dependencies were preloaded
    EXPECT_EQ(ResourcesLoad("sounds/click", Class(kAudioSourceClass)),
              reinterpret_cast<ScriptingObjectPtr>(Class(kAudioSourceClass)));
    EXPECT_EQ(ResourcesLoad("sounds/click", Class(kGameObjectClass)),
              reinterpret_cast<ScriptingObjectPtr>(gameObject));
    EXPECT_EQ(ResourcesLoad("sounds/missing", Class(kObjectClass)), nullptr);
    EXPECT_EQ(ResourcesLoad("", Class(kObjectClass)), nullptr); // no key is empty

    EXPECT_EQ(ResourcesLoad("sounds/click", nullptr), nullptr);
    EXPECT_EQ(scripting.exceptions, std::vector<std::string>{"(null)"});

    // Pending procedural textures are generated before the result goes back to the script.
    static int pendingGenerations;
    pendingGenerations = 3;
    LoadingServices services = {};
    services.procKitIsProcessing = [] { return pendingGenerations > 0; };
    services.procKitUpdate = [](bool) { --pendingGenerations; };
    SetLoadingServices(&services);
    EXPECT_EQ(ResourcesLoad("sounds/click", Class(kObjectClass)), reinterpret_cast<ScriptingObjectPtr>(texture));
    EXPECT_EQ(pendingGenerations, 0);
    SetLoadingServices(nullptr);
    Object::DeleteObjectNow(gameObject);
    Object::DeleteObjectNow(texture);
}
