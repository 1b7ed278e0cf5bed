// The network manager's stored settings and the prefab maps built from them.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Tests/ObjectStoredForm.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Settings/Tests/SettingsTransfer.h"

using namespace network_test;

namespace
{
GUID MakeGUID(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0)
{
    GUID guid;
    guid.data[0] = a;
    guid.data[1] = b;
    guid.data[2] = c;
    guid.data[3] = d;
    return guid;
}

// The binary stored form written here after its layout: little-endian words, each pointer as its
// instance identifier and a zero path.
struct StoredSettings
{
    std::vector<uint8_t> bytes;
    template <class T> void Put(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    StoredSettings(int32_t debugLevel, float sendRate, const std::vector<std::pair<GUID, int32_t>>& entries)
    {
        Put(debugLevel);
        Put(sendRate);
        Put(int32_t(entries.size()));
        for (const auto& [guid, prefab] : entries)
        {
            for (uint32_t word : guid.data)
                Put(word);
            Put(prefab);
            Put(int64_t(0));
        }
    }
};

// An older layout: the two numbers and no map.
struct SettingsWithoutMap
{
    int32_t m_DebugLevel = 2;
    float m_Sendrate = 30.0f;
    static const char* GetTypeString() { return "NetworkManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_DebugLevel, "m_DebugLevel");
        transfer.Transfer(m_Sendrate, "m_Sendrate");
    }
};

std::vector<std::pair<GUID, int>> Entries(NetworkManager& manager)
{
    std::vector<std::pair<GUID, int>> entries;
    for (const auto& [guid, prefab] : manager.GetAssetToPrefab())
        entries.emplace_back(guid, prefab.GetInstanceID());
    return entries;
}

// Records the pointers a remap visits with their meta flags and moves each by 1000.
struct ShiftingRemap : GenerateIDFunctor
{
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override
    {
        flags.push_back(metaFlags);
        return instanceID + 1000;
    }
    std::vector<UInt32> flags;
};

class NetworkSettings : public NetworkManagerFixture
{
};
} // namespace

TEST_F(NetworkSettings, StoredLayoutIsTwoNumbersAndAMapOfGUIDsToPrefabs)
{
    const std::vector<std::string> expected = {
        "Base:NetworkManager",
        "  m_DebugLevel:int",
        "  m_Sendrate:float",
        "  m_AssetToPrefab:map",
        "    Array:Array",
        "      size:int",
        "      data:pair",
        "        first:GUID",
        "          data[0]:unsigned int",
        "          data[1]:unsigned int",
        "          data[2]:unsigned int",
        "          data[3]:unsigned int",
        "        second:PPtr<GameObject>",
        "          m_FileID:int",
        "          m_PathID:SInt64",
    };
    EXPECT_EQ(DescribeFields(*m_Manager), expected);
    EXPECT_EQ(FieldMetaFlags(*m_Manager, "m_AssetToPrefab"), 1u);
    EXPECT_EQ(FieldMetaFlags(*m_Manager, "m_DebugLevel"), 0u);
    EXPECT_EQ(FieldMetaFlags(*m_Manager, "m_Sendrate"), 0u);
}

TEST_F(NetworkSettings, ResetGivesTheDefaults)
{
    m_Manager->SetDebugLevel(2);
    m_Manager->SetSendRate(3.0f);
    m_Manager->GetAssetToPrefab()[MakeGUID(1)] = PPtr<GameObject>(5);
    m_Manager->Reset();
    EXPECT_EQ(m_Manager->GetDebugLevel(), 0);
    EXPECT_EQ(m_Manager->GetSendRate(), 15.0f);
    EXPECT_TRUE(m_Manager->GetAssetToPrefab().empty());
}

TEST_F(NetworkSettings, BinaryFormRoundTripsInUnsignedGUIDOrder)
{
    m_Manager->SetDebugLevel(1);
    m_Manager->SetSendRate(20.0f);
    const GUID high = MakeGUID(0x80000000u), one = MakeGUID(1, 9), oneLater = MakeGUID(1, 10);
    m_Manager->GetAssetToPrefab()[high] = PPtr<GameObject>(30);
    m_Manager->GetAssetToPrefab()[oneLater] = PPtr<GameObject>(20);
    m_Manager->GetAssetToPrefab()[one] = PPtr<GameObject>(10);
    // A top bit in data[0] sorts after data[0] = 1: the words compare unsigned.
    EXPECT_EQ(WriteStoredForm(*m_Manager), StoredSettings(1, 20.0f, {{one, 10}, {oneLater, 20}, {high, 30}}).bytes);
}

TEST_F(NetworkSettings, ReadingKeepsTheFirstEntryOfARepeatedGUID)
{
    const GUID a = MakeGUID(7, 7, 7, 7), b = MakeGUID(0xffffffffu);
    const StoredSettings stored(2, 5.0f, {{b, 1}, {a, 2}, {b, 3}, {a, 4}});
    EXPECT_EQ(ReadStoredForm(*m_Manager, stored.bytes), stored.bytes.size());
    EXPECT_EQ(m_Manager->GetDebugLevel(), 2);
    EXPECT_EQ(m_Manager->GetSendRate(), 5.0f);
    EXPECT_EQ(Entries(*m_Manager), (std::vector<std::pair<GUID, int>>{{a, 2}, {b, 1}}));

    // The other byte order: every word reversed.
    std::vector<uint8_t> swapped = stored.bytes;
    for (size_t at = 0; at < 12; at += 4)
        std::reverse(swapped.begin() + at, swapped.begin() + at + 4);
    for (size_t entry = 12; entry < swapped.size(); entry += 28)
    {
        for (size_t at = entry; at < entry + 20; at += 4)
            std::reverse(swapped.begin() + at, swapped.begin() + at + 4);
        std::reverse(swapped.begin() + entry + 20, swapped.begin() + entry + 28);
    }
    m_Manager->Reset();
    EXPECT_EQ(ReadSwappedStoredForm(*m_Manager, swapped), swapped.size());
    EXPECT_EQ(m_Manager->GetDebugLevel(), 2);
    EXPECT_EQ(m_Manager->GetSendRate(), 5.0f);
    EXPECT_EQ(Entries(*m_Manager), (std::vector<std::pair<GUID, int>>{{a, 2}, {b, 1}}));
}

TEST_F(NetworkSettings, DataWithoutTheMapKeepsTheMap)
{
    m_Manager->GetAssetToPrefab()[MakeGUID(3)] = PPtr<GameObject>(44);
    SettingsWithoutMap older;
    TypeTree tree;
    GenerateTypeTree(older, "NetworkManager", tree, 0);
    const std::vector<UInt8> stored = WriteStored(older);
    dynamic_array<UInt8> bytes;
    bytes.assign(stored.begin(), stored.end());
    MemoryCacheReader reader(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
    m_Manager->TransferTypeTreeRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    EXPECT_EQ(m_Manager->GetDebugLevel(), 2);
    EXPECT_EQ(m_Manager->GetSendRate(), 30.0f);
    EXPECT_EQ(Entries(*m_Manager), (std::vector<std::pair<GUID, int>>{{MakeGUID(3), 44}}));
}

TEST_F(NetworkSettings, ReadsUnderItsOwnStoredLayout)
{
    TypeTree tree;
    GenerateTypeTree(*m_Manager, "NetworkManager", tree, 0);
    const StoredSettings stored(1, 60.0f, {{MakeGUID(2), 8}, {MakeGUID(2), 9}, {MakeGUID(1), 7}});
    dynamic_array<UInt8> bytes;
    bytes.assign(stored.bytes.begin(), stored.bytes.end());
    MemoryCacheReader reader(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
    m_Manager->TransferTypeTreeRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    EXPECT_EQ(m_Manager->GetSendRate(), 60.0f);
    EXPECT_EQ(Entries(*m_Manager), (std::vector<std::pair<GUID, int>>{{MakeGUID(1), 7}, {MakeGUID(2), 8}}));
}

TEST_F(NetworkSettings, RemappingVisitsEachPrefabUnderTheMapsFlag)
{
    m_Manager->GetAssetToPrefab()[MakeGUID(2)] = PPtr<GameObject>(20);
    m_Manager->GetAssetToPrefab()[MakeGUID(1)] = PPtr<GameObject>(10);
    ShiftingRemap functor;
    PPtrRemapTransfer transfer(0, functor, true);
    m_Manager->TransferPPtrRemap(transfer);
    EXPECT_EQ(functor.flags, (std::vector<UInt32>{1u, 1u}));
    EXPECT_EQ(Entries(*m_Manager), (std::vector<std::pair<GUID, int>>{{MakeGUID(1), 1010}, {MakeGUID(2), 1020}}));
}

TEST_F(NetworkSettings, AfterLoadEachPrefabNamesItsEarliestGUID)
{
    const StoredSettings stored(0, 15.0f, {{MakeGUID(9), 100}, {MakeGUID(0x90000000u), 200}, {MakeGUID(4), 100}});
    ReadStoredForm(*m_Manager, stored.bytes);
    EXPECT_EQ(m_Manager->GetPrefabGUID(100), nullptr); // not before the awake
    m_Manager->AwakeAfterLoad(0);
    ASSERT_NE(m_Manager->GetPrefabGUID(100), nullptr);
    EXPECT_EQ(*m_Manager->GetPrefabGUID(100), MakeGUID(4));
    EXPECT_EQ(*m_Manager->GetPrefabGUID(200), MakeGUID(0x90000000u));
    EXPECT_EQ(m_Manager->GetPrefabGUID(300), nullptr);
}
