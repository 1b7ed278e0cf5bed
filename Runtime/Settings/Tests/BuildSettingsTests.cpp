#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/StringUtility.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/Tests/SettingsTransfer.h"

namespace
{
Hash128 HashOf(uint64_t first, uint64_t second)
{
    return Hash128(first, second);
}

// A build with one scene, one plug-in, mixed flags, a version, one class hash, one script hash
// and two graphics APIs, in the stored binary form.
const uint8_t kFixture[] = {
    // scenes: 1 x "Levels/Town/Market.lvl" (22 characters, 2 padding)
    0x01, 0x00, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 'L', 'e', 'v', 'e', 'l', 's', '/', 'T', 'o', 'w', 'n', '/',
    'M', 'a', 'r', 'k', 'e', 't', '.', 'l', 'v', 'l', 0x00, 0x00,
    // preloadedPlugins: 1 x "p"
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 'p', 0x00, 0x00, 0x00,
    // six unused flags, hasShadows, hasSoftShadows, hasLocalLightShadows, one unused flag,
    // enableDynamicBatching, isDebugBuild, usesOnMouseEvents, hasClusterRendering, 2 padding
    0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00,
    // m_Version "5.3.5f1"
    0x07, 0x00, 0x00, 0x00, '5', '.', '3', '.', '5', 'f', '1', 0x00,
    // m_AuthToken ""
    0x00, 0x00, 0x00, 0x00,
    // runtimeClassHashes: 1 x (141, bytes 0x01..0x10)
    0x01, 0x00, 0x00, 0x00, 0x8D, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
    0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10,
    // scriptHashes: 1 x (key 0xAA.., value 0xBB..)
    0x01, 0x00, 0x00, 0x00, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
    0xAA, 0xAA, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB,
    // m_GraphicsAPIs: 16, 8
    0x02, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,
};

// A loaded build whose scenes are the given paths.
struct LoadedBuild
{
    explicit LoadedBuild(std::vector<std::string> scenes)
    {
        settings.scenes = std::move(scenes);
        settings.AwakeAfterLoad(0);
    }
    BuildSettings settings{kMemBaseObject};
};
} // namespace

TEST(BuildSettings, FixtureReadsAndWritesBackByteExact)
{
    const std::vector<UInt8> bytes(kFixture, kFixture + sizeof(kFixture));
    BuildSettings settings{kMemBaseObject};
    ASSERT_TRUE(ReadStored(bytes, settings));
    settings.AwakeAfterLoad(0);

    EXPECT_EQ(settings.scenes, (std::vector<std::string>{"Levels/Town/Market.lvl"}));
    EXPECT_EQ(settings.preloadedPlugins, (std::vector<std::string>{"p"}));
    EXPECT_TRUE(settings.hasShadows);
    EXPECT_FALSE(settings.hasSoftShadows);
    EXPECT_TRUE(settings.hasLocalLightShadows);
    EXPECT_TRUE(settings.enableDynamicBatching);
    EXPECT_FALSE(settings.isDebugBuild);
    EXPECT_TRUE(settings.usesOnMouseEvents);
    EXPECT_FALSE(settings.hasClusterRendering);
    EXPECT_EQ(settings.m_Version, "5.3.5f1");
    EXPECT_EQ(settings.GetNumericVersion(), PackVersionNumber("5.3.5f1"));
    EXPECT_GT(settings.GetNumericVersion(), PackVersionNumber("2.6.1f3"));
    ASSERT_EQ(settings.m_GraphicsAPIs.size(), 2u);
    EXPECT_EQ(settings.m_GraphicsAPIs[0], 16);
    EXPECT_EQ(settings.m_GraphicsAPIs[1], 8);
    EXPECT_EQ(settings.GetRuntimeClassHash(141).hashData.bytes[15], 0x10);
    Hash128 key;
    std::memset(key.hashData.bytes, 0xAA, 16);
    EXPECT_EQ(settings.GetScriptHash(key).hashData.bytes[0], 0xBB);
    EXPECT_EQ(settings.GetLevelName(0), "level0");

    EXPECT_EQ(WriteStored(settings), bytes);
}

TEST(BuildSettings, DefaultsOfANeverLoadedManager)
{
    const BuildSettings settings{kMemBaseObject};
    EXPECT_EQ(settings.m_Version, "1.6.0");
    EXPECT_EQ(settings.GetNumericVersion(), PackVersionNumber("1.6.0"));
    EXPECT_TRUE(settings.hasShadows && settings.hasSoftShadows && settings.hasLocalLightShadows);
    EXPECT_TRUE(settings.enableDynamicBatching && settings.isDebugBuild && settings.usesOnMouseEvents);
    EXPECT_FALSE(settings.hasClusterRendering);
    EXPECT_EQ(settings.m_GraphicsAPIs.get_memory_label(), kMemDynamicArray);
    EXPECT_EQ(settings.GetLevelName(0), "");
}

TEST(BuildSettings, LevelNamesFollowTheScenes)
{
    const LoadedBuild build({"a.lvl", "b.lvl", "c.lvl"});
    const BuildSettings& settings = build.settings;
    EXPECT_EQ(settings.GetLevelName(0), "level0");
    EXPECT_EQ(settings.GetLevelName(1), "level1");
    EXPECT_EQ(settings.GetLevelName(2), "level2");
    EXPECT_EQ(settings.GetLevelName(3), "");
    EXPECT_EQ(settings.GetLevelName(-1), "");
}

TEST(BuildSettings, SceneIndexLookups)
{
    const LoadedBuild build({"Menu.lvl", "Levels/Town/Market.lvl", "Levels/Market.lvl", "Market"});
    const BuildSettings& settings = build.settings;
    const struct
    {
        const char* name;
        int index;
    } cases[] = {
        {"market", 1},          // file name, any case: the first such scene
        {"town/Market", 1},     // path without its first folder
        {"Levels/Town/Market", -1},
        {"Market.lvl", -1},
        {"menu", 0},
        {"MENU", 0},
        {"Levels/Market", -1},
        {"", -1}, // would match every scene without a folder through its empty remainder
        {"Town", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings.GetSceneIndex(c.name), c.index) << c.name;

    // A scene without folders matches only by its file name.
    EXPECT_EQ(LoadedBuild({"Market"}).settings.GetSceneIndex("Market"), 0);
    EXPECT_EQ(LoadedBuild({}).settings.GetSceneIndex("Market"), -1);
}

TEST(BuildSettings, RuntimeClassHashLookup)
{
    BuildSettings settings{kMemBaseObject};
    for (int id : {1, 4, 141, 200})
    {
        RuntimeClassHashEntry entry;
        entry.first = id;
        entry.second = HashOf(uint64_t(id), 7);
        settings.runtimeClassHashes.push_back(entry);
    }
    EXPECT_EQ(settings.GetRuntimeClassHash(141), HashOf(141, 7));
    EXPECT_EQ(settings.GetRuntimeClassHash(1), HashOf(1, 7));
    EXPECT_EQ(settings.GetRuntimeClassHash(200), HashOf(200, 7));
    for (int missing : {0, 2, 142, 201, -5})
        EXPECT_FALSE(settings.GetRuntimeClassHash(missing).IsValid()) << missing;
}

TEST(BuildSettings, ScriptHashKeysOrderByLittleEndianHalves)
{
    // Byte-wise the first key is larger; as little-endian numbers it is smaller.
    Hash128 low, high;
    low.hashData.bytes[0] = 0xFF;
    high.hashData.bytes[7] = 0x01;
    EXPECT_TRUE(ScriptHashKeyLess(low, high));
    EXPECT_FALSE(ScriptHashKeyLess(high, low));
    EXPECT_TRUE(ScriptHashKeyLess(HashOf(5, 1), HashOf(5, 2)));

    // Stored out of order: reading puts the tables in order so the searches find every key.
    BuildSettings stored{kMemBaseObject};
    const uint64_t keys[] = {900, 3, 0x0100000000000000ull, 40};
    for (uint64_t key : keys)
    {
        ScriptHashEntry entry;
        entry.first = HashOf(key, key);
        entry.second = HashOf(key + 1, 0);
        stored.scriptHashes.push_back(entry);
    }
    RuntimeClassHashEntry a, b;
    a.first = 50;
    b.first = 2;
    a.second = HashOf(50, 0);
    b.second = HashOf(2, 0);
    stored.runtimeClassHashes = {a, b};

    BuildSettings loaded{kMemBaseObject};
    ASSERT_TRUE(ReadStored(WriteStored(stored), loaded));
    for (uint64_t key : keys)
        EXPECT_EQ(loaded.GetScriptHash(HashOf(key, key)), HashOf(key + 1, 0)) << key;
    EXPECT_FALSE(loaded.GetScriptHash(HashOf(3, 4)).IsValid());
    EXPECT_EQ(loaded.GetRuntimeClassHash(50), HashOf(50, 0));
    EXPECT_EQ(loaded.GetRuntimeClassHash(2), HashOf(2, 0));
}

TEST(BuildSettings, DamagedDataFailsTheRead)
{
    for (size_t cut = 0; cut < sizeof(kFixture); cut += 5)
    {
        BuildSettings settings{kMemBaseObject};
        EXPECT_FALSE(ReadStored(kFixture, cut, settings)) << cut;
        settings.AwakeAfterLoad(0);
        EXPECT_EQ(settings.GetSceneIndex("nothing"), -1);
    }
    std::vector<UInt8> hugeCount(kFixture, kFixture + sizeof(kFixture));
    hugeCount[0] = 0xFF;
    hugeCount[3] = 0x7F;
    BuildSettings settings{kMemBaseObject};
    EXPECT_FALSE(ReadStored(hugeCount, settings));
}

TEST(BuildSettings, SerializedLayout)
{
    BuildSettings settings{kMemBaseObject};
    const std::vector<std::string> fields = DescribeFields(settings);
    std::vector<std::string> topLevel;
    for (const std::string& line : fields)
        if (line.compare(0, 2, "  ") == 0 && line[2] != ' ')
            topLevel.push_back(line.substr(2));
    const std::vector<std::string> expected = {
        "scenes:vector",        "preloadedPlugins:vector", "m_UnusedFlag0:bool",       "m_UnusedFlag1:bool",
        "m_UnusedFlag2:bool",   "m_UnusedFlag3:bool",      "m_UnusedFlag4:bool",       "m_UnusedFlag5:bool",
        "hasShadows:bool",      "hasSoftShadows:bool",     "hasLocalLightShadows:bool", "m_UnusedFlag6:bool",
        "enableDynamicBatching:bool", "isDebugBuild:bool", "usesOnMouseEvents:bool",   "hasClusterRendering:bool",
        "m_Version:string",     "m_AuthToken:string",      "runtimeClassHashes:vector", "scriptHashes:vector",
        "m_GraphicsAPIs:vector",
    };
    EXPECT_EQ(topLevel, expected);
    EXPECT_NE(FieldMetaFlags(settings, "hasClusterRendering") & kMetaAlignAfter, 0u);
    TypeTree tree;
    GenerateTypeTree(settings, "BuildSettings", tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    EXPECT_STREQ(tree.Root().FindByPath("runtimeClassHashes.Array.data").GetType(), "pair");
    EXPECT_STREQ(tree.Root().FindByPath("runtimeClassHashes.Array.data.second").GetType(), "Hash128");
}
