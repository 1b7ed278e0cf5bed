#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Settings/Tests/SettingsTransfer.h"

namespace
{
struct StoredTags
{
    std::vector<std::string> tags;
    std::vector<std::string> layers;
    std::vector<SortingLayerEntry> sortingLayers;

    static const char* GetTypeString() { return "TagManager"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tags, "tags");
        transfer.Transfer(layers, "layers");
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};

std::vector<UInt8> StoredTagManager(std::vector<std::string> tags, std::vector<std::string> layers,
                                    std::vector<SortingLayerEntry> sortingLayers)
{
    StoredTags stored{std::move(tags), std::move(layers), std::move(sortingLayers)};
    return WriteStored(stored);
}

// The layout of stored data of type version 1: the layers as 32 named fields, no sorting layers.
struct StoredTagsVersion1
{
    std::vector<std::string> tags;
    std::string layers[32];

    static const char* GetTypeString() { return "TagManager"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(tags, "tags");
        for (int i = 0; i < 32; ++i)
        {
            const std::string field =
                i < 8 ? "Builtin Layer " + std::to_string(i) : "User Layer " + std::to_string(i);
            transfer.Transfer(layers[i], field.c_str());
        }
    }
};

SortingLayerEntry Entry(const char* name, uint32_t id)
{
    SortingLayerEntry entry;
    entry.name = name;
    entry.uniqueID = id;
    return entry;
}

std::vector<std::string> ThirtyTwoLayers()
{
    std::vector<std::string> layers(32);
    return layers;
}

class TagManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { RunInitCallbacks(); }

    void Load(const std::vector<UInt8>& bytes) { ASSERT_TRUE(ReadStored(bytes, tags)); }

    TagManager tags{kMemBaseObject};
};
} // namespace

TEST_F(TagManagerTest, ConstructedManagerIsEmpty)
{
    EXPECT_EQ(tags.StringToTag("Untagged"), -1);
    EXPECT_EQ(tags.NameToLayer("Default"), -1);
    EXPECT_TRUE(tags.GetSortingLayers().empty());
}

TEST_F(TagManagerTest, ResetRegistersTheBuiltIns)
{
    LogEntryCapture log;
    tags.Reset();
    EXPECT_TRUE(log.entries().empty());

    EXPECT_EQ(tags.StringToTag("Player"), 6);
    EXPECT_EQ(tags.StringToTag("player"), -1);
    EXPECT_EQ(tags.StringToTag("GameController"), 7);
    EXPECT_EQ(tags.StringToTag("Untagged"), 0);
    EXPECT_EQ(tags.TagToString(5), "MainCamera");
    EXPECT_EQ(tags.TagToString(4), "");
    EXPECT_EQ(tags.NameToLayer("Water"), 4);
    EXPECT_EQ(tags.NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(tags.LayerToName(3), "");
    EXPECT_EQ(tags.LayerToName(5), "UI");
    ASSERT_EQ(tags.GetSortingLayers().size(), 1u);
    EXPECT_EQ(tags.GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(tags.GetSortingLayers()[0].uniqueID, 0u);
}

TEST_F(TagManagerTest, LayerIndexOutOfBoundsLogsAnError)
{
    tags.Reset();
    LogEntryCapture log;
    EXPECT_EQ(tags.LayerToName(32), "");
    EXPECT_EQ(tags.LayerToName(uint32_t(-1)), "");
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].message, "Layer index out of bounds");
    EXPECT_EQ(log.entries()[0].mode, kLogModeError);
    EXPECT_EQ(log.entries()[0].line, 296);
    EXPECT_EQ(log.entries()[0].context, tags.GetInstanceID());
}

TEST_F(TagManagerTest, UserTagsAreNumberedSkippingEmptyNamesAndWrittenBack)
{
    Load(StoredTagManager({"Enemy", "", "Pickup"}, ThirtyTwoLayers(), {}));
    EXPECT_EQ(tags.StringToTag("Enemy"), 20000);
    EXPECT_EQ(tags.StringToTag("Pickup"), 20001);
    EXPECT_EQ(tags.TagToString(20001), "Pickup");
    EXPECT_EQ(tags.StringToTag("Player"), 6);

    StoredTags written;
    ASSERT_TRUE(ReadStored(WriteStored(tags), written));
    EXPECT_EQ(written.tags, (std::vector<std::string>{"Enemy", "Pickup"}));
}

TEST_F(TagManagerTest, WriteReadRoundTripIsByteExact)
{
    std::vector<std::string> layers = ThirtyTwoLayers();
    layers[8] = "Ground";
    layers[31] = "Last";
    Load(StoredTagManager({"A", "B"}, layers, {Entry("Back", 123), Entry("Default", 0), Entry("Front", 456)}));

    const std::vector<UInt8> first = WriteStored(tags);
    TagManager again{kMemBaseObject};
    ASSERT_TRUE(ReadStored(first, again));
    EXPECT_EQ(WriteStored(again), first);
    EXPECT_EQ(again.NameToLayer("Last"), 31);
    EXPECT_EQ(again.LayerToName(0), "Default");
    EXPECT_EQ(again.GetSortingLayerValueFromID(123), -1);

    // The stored form: tags, then all 32 layer names with the built-ins, then the sorting layers.
    std::vector<std::string> expectedLayers = layers;
    expectedLayers[0] = "Default";
    expectedLayers[1] = "TransparentFX";
    expectedLayers[2] = "Ignore Raycast";
    expectedLayers[4] = "Water";
    expectedLayers[5] = "UI";
    EXPECT_EQ(first, StoredTagManager({"A", "B"}, expectedLayers,
                                            {Entry("Back", 123), Entry("Default", 0), Entry("Front", 456)}));
}

TEST_F(TagManagerTest, StoredLayerListsOfEveryLength)
{
    std::vector<std::string> first = ThirtyTwoLayers();
    first[0] = "Ground";
    Load(StoredTagManager({}, first, {}));
    EXPECT_EQ(tags.LayerToName(0), "Default");
    EXPECT_EQ(tags.NameToLayer("Ground"), -1);

    Load(StoredTagManager({}, {"a", "b", "c", "d", "e", "f", "g", "h"}, {}));
    for (uint32_t i = 8; i < 32; ++i)
        EXPECT_EQ(tags.LayerToName(i), "") << i;

    std::vector<std::string> forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back("L" + std::to_string(i));
    Load(StoredTagManager({}, forty, {}));
    EXPECT_EQ(tags.LayerToName(7), "");
    EXPECT_EQ(tags.LayerToName(8), "L8");
    EXPECT_EQ(tags.LayerToName(31), "L31");
    EXPECT_EQ(tags.NameToLayer("L32"), -1);
}

TEST_F(TagManagerTest, DuplicateUserLayerNameIsLoggedAndStillStored)
{
    std::vector<std::string> layers = ThirtyTwoLayers();
    layers[9] = "Water";
    LogEntryCapture log;
    Load(StoredTagManager({}, layers, {}));
    ASSERT_EQ(log.entries().size(), 1u);
    const CapturedLogEntry& entry = log.entries()[0];
    EXPECT_EQ(entry.message, "Default GameObject BitMask: Water already registered");
    EXPECT_EQ(entry.mode, kLogModeLog);
    EXPECT_EQ(entry.line, 98);
    EXPECT_EQ(entry.file, "");
    EXPECT_EQ(entry.context, tags.GetInstanceID());
    EXPECT_EQ(tags.LayerToName(9), "Water");
    EXPECT_EQ(tags.NameToLayer("Water"), 4);
}

TEST_F(TagManagerTest, DuplicateRegistrationsLogAndKeepTheFirst)
{
    tags.Reset();
    LogEntryCapture log;
    tags.RegisterDefaultTag(20000, "Player");
    tags.RegisterDefaultTag(6, "Hero");
    tags.RegisterDefaultTag(4, "");
    tags.RegisterDefaultTag(9, "");
    tags.RegisterDefaultLayer(4, "Lake");
    const std::vector<CapturedLogEntry>& entries = log.entries();
    std::vector<std::pair<std::string, int>> seen;
    for (const CapturedLogEntry& entry : entries)
        seen.emplace_back(entry.message, entry.line);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Default GameObject Tag: Player already registered", 88},
        {"Default GameObject Tag for name: Hero already registered", 91},
        {"Default GameObject BitMask for name: Lake already registered", 103},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(tags.StringToTag("Player"), 6);
    EXPECT_EQ(tags.TagToString(20000), "Player");
    EXPECT_EQ(tags.TagToString(6), "Player");
    EXPECT_EQ(tags.StringToTag("Hero"), 6);
    EXPECT_EQ(tags.TagToString(4), "");
    // The empty name was entered for 4 first; 9 gets no entry of its own by name.
    EXPECT_EQ(tags.StringToTag(""), 4);
    EXPECT_EQ(tags.LayerToName(4), "Water");
    EXPECT_EQ(tags.NameToLayer("Lake"), 4);
}

TEST_F(TagManagerTest, SortingLayersGainDefaultAtTheFront)
{
    Load(StoredTagManager({}, ThirtyTwoLayers(), {Entry("Back", 123), Entry("Front", 456)}));
    ASSERT_EQ(tags.GetSortingLayers().size(), 3u);
    EXPECT_EQ(tags.GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(tags.GetSortingLayers()[1].name, "Back");
    EXPECT_EQ(tags.GetSortingLayerValueFromID(456), 2);
    EXPECT_EQ(tags.GetSortingLayerValueFromID(0), 0);
    EXPECT_EQ(tags.GetSortingLayerValueFromID(999), 0);
    EXPECT_TRUE(tags.IsSortingLayerIDValid(0));
    EXPECT_TRUE(tags.IsSortingLayerIDValid(123));
    EXPECT_FALSE(tags.IsSortingLayerIDValid(999));

    Load(StoredTagManager({}, ThirtyTwoLayers(), {Entry("Back", 123), Entry("Default", 0), Entry("Front", 456)}));
    EXPECT_EQ(tags.GetDefaultSortingLayerPosition(), 1);
    EXPECT_EQ(tags.GetSortingLayerValueFromID(123), -1);
    EXPECT_EQ(tags.GetSortingLayerValueFromID(456), 1);
}

TEST_F(TagManagerTest, OldLayerFieldsOfVersionOne)
{
    StoredTagsVersion1 old;
    old.tags = {"Enemy"};
    old.layers[0] = "Ground";
    old.layers[3] = "Three";
    old.layers[8] = "Terrain";
    old.layers[31] = "Top";
    const std::vector<UInt8> stream = WriteStored(old);
    TypeTree tree;
    GenerateTypeTree(old, "TagManager", tree, 0);

    dynamic_array<UInt8> bytes;
    bytes.assign(stream.begin(), stream.end());
    MemoryCacheReader reader(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
    transfer.TransferRoot(tags, "TagManager");
    EXPECT_EQ(transfer.EndReading(), bytes.size());

    EXPECT_EQ(tags.StringToTag("Enemy"), 20000);
    EXPECT_EQ(tags.LayerToName(0), "Default");
    EXPECT_EQ(tags.LayerToName(3), "");
    EXPECT_EQ(tags.LayerToName(8), "Terrain");
    EXPECT_EQ(tags.LayerToName(31), "Top");
    EXPECT_EQ(tags.NameToLayer("Ground"), -1);
    // No stored sorting layers: the one that Reset made stays.
    ASSERT_EQ(tags.GetSortingLayers().size(), 1u);
    EXPECT_EQ(tags.GetSortingLayers()[0].uniqueID, 0u);
}

TEST_F(TagManagerTest, SerializedLayout)
{
    tags.Reset();
    const std::vector<std::string> expected = {
        "Base:TagManager",
        "  tags:vector",
        "    Array:Array",
        "      size:int",
        "      data:string",
        "  layers:vector",
        "    Array:Array",
        "      size:int",
        "      data:string",
        "  m_SortingLayers:vector",
        "    Array:Array",
        "      size:int",
        "      data:SortingLayerEntry",
        "        name:string",
        "        uniqueID:unsigned int",
    };
    EXPECT_EQ(DescribeFields(tags), expected);
    EXPECT_NE(FieldMetaFlags(tags, "tags") & 2048, 0u);
    EXPECT_NE(FieldMetaFlags(tags, "layers") & 2048, 0u);
    EXPECT_EQ(FieldMetaFlags(tags, "m_SortingLayers") & 2048, 0u);
    TypeTree tree;
    GenerateTypeTree(tags, "TagManager", tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    EXPECT_EQ(SortingLayerEntry().uniqueID, 1u);
}

TEST_F(TagManagerTest, DamagedDataFailsTheRead)
{
    std::vector<std::string> layers = ThirtyTwoLayers();
    const std::vector<UInt8> good = StoredTagManager({"Enemy"}, layers, {Entry("Back", 123)});
    for (size_t cut = 0; cut < good.size(); cut += 7)
    {
        TagManager loaded{kMemBaseObject};
        EXPECT_FALSE(ReadStored(good.data(), cut, loaded)) << cut;
        // Whatever was read, the manager is usable and keeps its default sorting layer.
        EXPECT_TRUE(loaded.IsSortingLayerIDValid(0));
        EXPECT_EQ(loaded.StringToTag("Player"), 6);
    }
    std::vector<UInt8> huge = good;
    huge[0] = 0xFF;
    huge[1] = 0xFF;
    huge[2] = 0xFF;
    huge[3] = 0x7F;
    TagManager loaded{kMemBaseObject};
    EXPECT_FALSE(ReadStored(huge, loaded));
}
