#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/ArchiveMountNames.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/Serialize/CopySerialized.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"

namespace
{
AssetInfo Info(int32_t index, int32_t size, int instanceID)
{
    AssetInfo info;
    info.preloadIndex = index;
    info.preloadSize = size;
    info.asset.SetInstanceID(instanceID);
    return info;
}

std::vector<int> Slice(const AssetBundle& bundle, int instanceID, bool* found = nullptr)
{
    dynamic_array<int> out(kMemTempAlloc);
    const bool ok = bundle.AppendPreloadEntries(instanceID, out);
    if (found != nullptr) *found = ok;
    return std::vector<int>(out.begin(), out.end());
}
} // namespace

class AssetBundleObjectTest : public AssetBundleFixture
{
};

TEST_F(AssetBundleObjectTest, ConstructionGivesAUsableEmptyBundleHiddenFromScenes)
{
    AssetBundle* bundle = NewBundle();
    EXPECT_EQ(142, bundle->GetClassID());
    EXPECT_TRUE(bundle->BooleanClassQuery());
    EXPECT_EQ(1u, bundle->m_RuntimeCompatibility);
    EXPECT_EQ(61, bundle->GetHideFlags());
    EXPECT_TRUE(bundle->m_Container.empty());
    EXPECT_EQ(nullptr, bundle->GetArchive());
}

TEST_F(AssetBundleObjectTest, LookupsFollowContainerKeyOrderAndFirstEntryOfAnAssetWins)
{
    AssetBundle* bundle = NewBundle();
    for (int id : {10, 11, 12, 13, 14})
    {
        PPtr<Object> p;
        p.SetInstanceID(id);
        bundle->m_PreloadTable.push_back(p);
    }
    bundle->m_Container.emplace("c/Foo.png", Info(3, 2, 200));
    bundle->m_Container.emplace("a/b/Foo.prefab", Info(0, 3, 100));
    // The same asset again under a later key: its slice is ignored.
    bundle->m_Container.emplace("z/Again.prefab", Info(4, 1, 100));
    bundle->m_Container.emplace("d/Empty.asset", Info(1, 0, 300));
    bundle->RebuildLookups();

    std::vector<int> foo;
    auto range = bundle->GetNameLookup().equal_range("Foo");
    for (auto it = range.first; it != range.second; ++it)
        foo.push_back(it->second.asset.GetInstanceID());
    EXPECT_EQ((std::vector<int>{100, 200}), foo);

    EXPECT_EQ((std::vector<int>{10, 11, 12}), Slice(*bundle, 100));
    EXPECT_EQ((std::vector<int>{13, 14}), Slice(*bundle, 200));
    bool found = false;
    EXPECT_TRUE(Slice(*bundle, 300, &found).empty());
    EXPECT_TRUE(found);
    EXPECT_TRUE(Slice(*bundle, 999, &found).empty());
    EXPECT_FALSE(found);
}

TEST_F(AssetBundleObjectTest, ASliceOutsideThePreloadTableIsClampedNotReadPast)
{
    AssetBundle* bundle = NewBundle();
    PPtr<Object> p;
    p.SetInstanceID(7);
    bundle->m_PreloadTable.push_back(p);
    bundle->m_Container.emplace("x", Info(0, 1000, 1));
    bundle->m_Container.emplace("y", Info(-5, 2, 2));
    bundle->m_Container.emplace("z", Info(0x7FFFFFFF, 0x7FFFFFFF, 3));
    bundle->RebuildLookups();
    EXPECT_EQ((std::vector<int>{7}), Slice(*bundle, 1));
    EXPECT_TRUE(Slice(*bundle, 2).empty());
    EXPECT_TRUE(Slice(*bundle, 3).empty());
}

TEST_F(AssetBundleObjectTest, SceneNamesOnlyForSceneBundles)
{
    AssetBundle* bundle = NewBundle();
    bundle->m_Container.emplace("Levels/Town.scene", Info(0, 0, 1));
    bundle->m_Container.emplace("Levels/A.b/Castle", Info(0, 0, 2));
    std::vector<std::string> names;
    bundle->ListSceneNames(names);
    EXPECT_TRUE(names.empty());
    bundle->m_IsStreamedSceneAssetBundle = true;
    bundle->ListSceneNames(names);
    EXPECT_EQ((std::vector<std::string>{"Castle", "Town"}), names);
}

TEST_F(AssetBundleObjectTest, BinaryRoundTripKeepsEveryFieldAndRebuildsLookups)
{
    AssetBundle* source = NewBundle();
    source->SetName("bundle");
    PPtr<Object> p;
    p.SetInstanceID(55);
    source->m_PreloadTable.push_back(p);
    source->m_Container.emplace("b/Two.asset", Info(0, 1, 42));
    source->m_Container.emplace("a/One.asset", Info(0, 0, 41));
    source->m_MainAsset = Info(0, 1, 42);
    source->m_RuntimeCompatibility = 7;
    source->m_AssetBundleName.AssignText("textures");
    source->m_Dependencies.emplace_back("shaders");
    source->m_Dependencies.emplace_back("common");
    source->m_IsStreamedSceneAssetBundle = true;

    dynamic_array<UInt8> bytes(kMemTempAlloc);
    WriteObjectToVector(*source, bytes, 0);
    AssetBundle* copy = NewBundle();
    ReadObjectFromVector(*copy, bytes, 0);

    EXPECT_STREQ("bundle", copy->GetName());
    ASSERT_EQ(1u, copy->m_PreloadTable.size());
    EXPECT_EQ(55, copy->m_PreloadTable[0].GetInstanceID());
    ASSERT_EQ(2u, copy->m_Container.size());
    EXPECT_EQ("a/One.asset", copy->m_Container.begin()->first);
    EXPECT_EQ(42, copy->m_MainAsset.asset.GetInstanceID());
    EXPECT_EQ(1, copy->m_MainAsset.preloadSize);
    EXPECT_EQ(7u, copy->m_RuntimeCompatibility);
    EXPECT_STREQ("textures", copy->m_AssetBundleName.c_str());
    ASSERT_EQ(2u, copy->m_Dependencies.size());
    EXPECT_STREQ("common", copy->m_Dependencies[1].c_str());
    EXPECT_TRUE(copy->m_IsStreamedSceneAssetBundle);
    EXPECT_EQ((std::vector<int>{55}), Slice(*copy, 42));
}

TEST_F(AssetBundleObjectTest, BinaryLayoutMatchesTheStoredForm)
{
    AssetBundle* bundle = NewBundle();
    bundle->SetName("ab");
    bundle->m_Container.emplace("k", Info(1, 2, 0));
    bundle->m_AssetBundleName.AssignText("n");
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    WriteObjectToVector(*bundle, bytes, 0);
    // name 4+2+2, preload count 4, container 4 + (4+1+3 + 4 + 4 + 12), main asset 20,
    // compatibility 4, bundle name 4+1+3, dependencies 4, scene flag 1+3.
    ASSERT_EQ(8u + 4u + 32u + 20u + 4u + 8u + 4u + 4u, bytes.size());
    auto word = [&](size_t offset)
    {
        UInt32 value;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    };
    EXPECT_EQ(1u, word(12));          // one container entry
    EXPECT_EQ(UInt32('k'), word(20)); // its key, padded
    EXPECT_EQ(1u, word(24));          // preloadIndex
    EXPECT_EQ(2u, word(28));          // preloadSize
    EXPECT_EQ(1u, word(64));          // m_RuntimeCompatibility after the main asset
    EXPECT_EQ(1u, word(68));          // m_AssetBundleName length
    EXPECT_EQ(0u, word(80));          // scene flag and its padding
}

// The layout of the first stored version: plain references, no preload table.
struct AssetBundleVersion1
{
    EngineString m_Name;
    SerializedMap<std::string, PPtr<Object>> m_Container;
    PPtr<Object> m_MainAsset;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
    }
};

TEST_F(AssetBundleObjectTest, VersionOneDataGivesEmptySlicesAndAnIncompatibleBundle)
{
    AssetBundleVersion1 old;
    old.m_Name = "old";
    SerializedPair<std::string, PPtr<Object>> entry;
    entry.first = "a/Thing.asset";
    entry.second.SetInstanceID(77);
    old.m_Container.push_back(entry);
    old.m_MainAsset.SetInstanceID(77);

    TypeTree tree;
    GenerateTypeTree(old, "AssetBundle", tree, 0);
    dynamic_array<UInt8> stream(kMemTempAlloc);
    {
        MemoryCacheWriter writer(stream);
        BinaryWriteTransfer transfer(0);
        transfer.SetupWrite(writer);
        transfer.TransferRoot(old, "AssetBundle");
        transfer.CompleteWriting();
    }
    AssetBundle* bundle = NewBundle();
    MemoryCacheReader reader(stream);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, stream.size());
    bundle->TransferTypeTreeRead(transfer);
    EXPECT_EQ(stream.size(), transfer.EndReading());

    ASSERT_EQ(1u, bundle->m_Container.size());
    const AssetInfo& info = bundle->m_Container.begin()->second;
    EXPECT_EQ(0, info.preloadIndex);
    EXPECT_EQ(0, info.preloadSize);
    EXPECT_EQ(77, info.asset.GetInstanceID());
    EXPECT_EQ(77, bundle->m_MainAsset.asset.GetInstanceID());
    EXPECT_EQ(0u, bundle->m_RuntimeCompatibility);
    std::string message;
    EXPECT_FALSE(CheckBundleRuntimeCompatibility(*bundle, "http://host/old", message));
    EXPECT_NE(std::string::npos, message.find("not compatible with this newer version of the Tovra runtime"));
    EXPECT_EQ(1u, bundle->GetNameLookup().count("Thing"));
}

TEST(ArchiveMountNamesTest, FolderNameFromTheFirstNodePath)
{
    struct Case
    {
        const char* path;
        const char* folder;
    } cases[] = {
        {"CAB-0123abcd", "CAB-0123abcd/"},
        {"CustomAssetBundle-1", "CustomAssetBundle-1/"},
        {"BuildPlayer-Levels/Town.sharedAssets", "Town/"},
        {"BuildPlayer-Town", "BuildPlayer-Town/"},
        {"sharedassets0.assets", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.folder, ArchiveMountFolderName(c.path)) << c.path;
        EXPECT_EQ(std::string("archive:/") + c.folder, ArchiveMountPath(c.path)) << c.path;
    }
    ArchiveNodeArray nodes(kMemFile);
    nodes.push_back(ArchiveNode{0, 10, kArchiveNodeSerializedFile, "CAB-12"});
    nodes.push_back(ArchiveNode{10, 5, 0, "CAB-12.resS"});
    EXPECT_EQ((std::vector<std::string>{"archive:/CAB-12/CAB-12"}),
              SerializedFilePathsOf(nodes, ArchiveMountPath("CAB-12")));
}

class AssetBundleManagerTest : public AssetBundleFixture
{
};

TEST_F(AssetBundleManagerTest, NamesStaySortedAndALaterBundleTakesTheNameOver)
{
    AssetBundleManager manager;
    AssetBundle* b = NewBundle("beta");
    AssetBundle* a = NewBundle("alpha");
    AssetBundle* unnamed = NewBundle("");
    manager.Register(*b);
    manager.Register(*a);
    manager.Register(*unnamed);
    EXPECT_EQ(2u, manager.GetBundleCount());
    EXPECT_EQ(a, manager.FindByName("alpha"));
    EXPECT_EQ(b, manager.FindByName("beta"));
    EXPECT_EQ(nullptr, manager.FindByName("gamma"));
    EXPECT_EQ(nullptr, manager.FindByName(""));

    AssetBundle* newer = NewBundle("alpha");
    manager.Register(*newer);
    EXPECT_EQ(newer, manager.FindByName("alpha"));
    EXPECT_EQ(2u, manager.GetBundleCount());
}

TEST_F(AssetBundleManagerTest, UnregisteringAnOlderBundleKeepsTheNewerOneOfTheSameName)
{
    AssetBundleManager manager;
    AssetBundle* older = NewBundle("shared");
    AssetBundle* newer = NewBundle("shared");
    manager.Register(*older);
    manager.Register(*newer);
    manager.Unregister(*older);
    EXPECT_EQ(newer, manager.FindByName("shared"));
    manager.Unregister(*newer);
    EXPECT_EQ(nullptr, manager.FindByName("shared"));
}

TEST_F(AssetBundleManagerTest, ASceneKeepsItsFirstBundleAndWarns)
{
    AssetBundleManager manager;
    AssetBundle* first = NewBundle("levels1");
    AssetBundle* second = NewBundle("levels2");
    for (AssetBundle* bundle : {first, second})
    {
        bundle->m_IsStreamedSceneAssetBundle = true;
        bundle->m_Container.emplace("Levels/Town.scene", Info(0, 0, 1));
    }
    second->m_Container.emplace("Levels/Port.scene", Info(0, 0, 2));
    manager.Register(*first);
    BundleLog log;
    manager.Register(*second);
    EXPECT_TRUE(log.Contains("Level 'Town' is already registered with another AssetBundle"));
    EXPECT_EQ(2u, manager.GetSceneCount());
    // Without an archive no scene path can be served.
    EXPECT_EQ("", manager.ScenePathFor("Town"));
    manager.Unregister(*second);
    EXPECT_EQ(1u, manager.GetSceneCount());
    manager.Unregister(*first);
    EXPECT_EQ(0u, manager.GetSceneCount());
}

TEST_F(AssetBundleManagerTest, PreloadCollectionFollowsDependencyBundles)
{
    AssetBundleManager manager;
    AssetBundle* main = NewBundle("main");
    AssetBundle* dep = NewBundle("dep");
    PPtr<Object> p;
    p.SetInstanceID(5001);
    main->m_PreloadTable.push_back(p);
    main->m_Container.emplace("a", Info(0, 1, 5000));
    main->m_Dependencies.emplace_back("dep");
    main->RebuildLookups();
    p.SetInstanceID(5002);
    dep->m_PreloadTable.push_back(p);
    dep->m_Container.emplace("b", Info(0, 1, 5001));
    dep->RebuildLookups();
    manager.Register(*main);
    manager.Register(*dep);

    dynamic_array<int> ids(kMemTempAlloc);
    ids.push_back(5000);
    std::vector<SharedString> dependencies{SharedString("main")};
    manager.CollectPreloadObjects(nullptr, dependencies, false, ids);
    std::vector<int> got(ids.begin(), ids.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ((std::vector<int>{5000, 5001, 5002}), got);

    ids.clear();
    manager.CollectPreloadObjects(nullptr, dependencies, false, ids);
    EXPECT_TRUE(ids.empty());
    ids.push_back(5000);
    manager.CollectPreloadObjects(nullptr, dependencies, true, ids);
    EXPECT_TRUE(ids.empty()); // none of them is a script
}
