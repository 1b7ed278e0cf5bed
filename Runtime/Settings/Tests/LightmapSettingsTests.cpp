#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

namespace
{
// Bytes of the stored form, built field by field in either byte order.
class StoredBytes
{
public:
    explicit StoredBytes(bool bigEndian) : m_BigEndian(bigEndian) {}

    StoredBytes& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    StoredBytes& I32(int64_t v) { return Number(uint64_t(v), 4); }
    StoredBytes& I64(int64_t v) { return Number(uint64_t(v), 8); }
    StoredBytes& F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return Number(bits, 4);
    }
    // A reference written without file references: the instance identifier, then path 0.
    StoredBytes& Ref(int32_t instanceID) { return I32(instanceID).I64(0); }
    StoredBytes& Hash(uint8_t first)
    {
        for (int i = 0; i < 16; ++i)
            U8(uint8_t(first + i));
        return *this;
    }
    StoredBytes& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }

    std::vector<uint8_t> bytes;

private:
    StoredBytes& Number(uint64_t v, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(uint8_t(v >> (8 * (m_BigEndian ? size - 1 - i : i))));
        return *this;
    }
    bool m_BigEndian;
};

Hash128 CountingHash(uint8_t first)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = uint8_t(first + i);
    return hash;
}

void FillSample(LightmapSettings& s)
{
    GIKitRendererInformation renderer;
    renderer.renderer.SetInstanceID(7);
    renderer.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.125f, 1.0f);
    renderer.systemId = 3;
    renderer.instanceHash = CountingHash(0x10);
    s.m_GIKitSceneMapping.m_Renderers.push_back(renderer);
    GIKitSystemInformation system;
    system.rendererIndex = 1;
    system.rendererSize = 2;
    system.atlasIndex = -3;
    system.atlasOffsetX = 4;
    system.atlasOffsetY = 5;
    system.inputSystemHash = CountingHash(0x20);
    system.radiositySystemHash = CountingHash(0x30);
    s.m_GIKitSceneMapping.m_Systems.push_back(system);
    s.m_GIKitSceneMapping.m_Probesets.push_back(CountingHash(0x40));
    GIKitSystemAtlasInformation atlas;
    atlas.atlasSize = 1024;
    atlas.atlasHash = CountingHash(0x50);
    atlas.firstSystemId = 9;
    s.m_GIKitSceneMapping.m_SystemAtlases.push_back(atlas);
    s.m_LightProbes.SetInstanceID(11);
    for (int32_t id : {21, 23})
    {
        LightmapData lightmap;
        lightmap.m_Lightmap.SetInstanceID(id);
        lightmap.m_IndirectLightmap.SetInstanceID(id + 1);
        s.m_Lightmaps.push_back(lightmap);
    }
    s.m_LightmapsMode = 2;
    s.m_GISettings.m_BounceScale = 0.5f;
    s.m_GISettings.m_IndirectOutputScale = 2.0f;
    s.m_GISettings.m_AlbedoBoost = 1.5f;
    s.m_GISettings.m_TemporalCoherenceThreshold = 0.25f;
    s.m_GISettings.m_EnvironmentLightingMode = 1;
    s.m_GISettings.m_EnableBakedLightmaps = true;
    s.m_GISettings.m_EnableRealtimeLightmaps = false;
    s.m_RuntimeCPUUsage = 50;
}

// The stored form of FillSample at version 6, written out field by field.
std::vector<uint8_t> SampleBytes(bool bigEndian)
{
    StoredBytes b(bigEndian);
    b.I32(1).Ref(7).F32(0.5f).F32(0.25f).F32(0.125f).F32(1.0f).I32(3).Hash(0x10); // m_Renderers
    b.I32(1).I32(1).I32(2).I32(-3).I32(4).I32(5).Hash(0x20).Hash(0x30);           // m_Systems
    b.I32(1).Hash(0x40);                                                          // m_Probesets
    b.I32(1).I32(1024).Hash(0x50).I32(9);                                         // m_SystemAtlases
    b.I32(0);                                                                     // m_TerrainChunks
    b.Ref(11);                                                                    // m_LightProbes
    b.I32(2).Ref(21).Ref(22).Ref(23).Ref(24);                                     // m_Lightmaps
    b.I32(2).Align();                                                             // m_LightmapsMode
    b.F32(0.5f).F32(2.0f).F32(1.5f).F32(0.25f).I32(1).U8(1).U8(0).Align();        // m_GISettings
    b.I32(50);                                                                    // m_RuntimeCPUUsage
    return b.bytes;
}

void ExpectSameAsSample(const LightmapSettings& s)
{
    const GIKitSceneMapping& m = s.m_GIKitSceneMapping;
    ASSERT_EQ(m.m_Renderers.size(), 1u);
    EXPECT_EQ(m.m_Renderers[0].renderer.GetInstanceID(), 7);
    EXPECT_EQ(m.m_Renderers[0].dynamicLightmapSTInSystem.z, 0.125f);
    EXPECT_EQ(m.m_Renderers[0].systemId, 3);
    EXPECT_EQ(m.m_Renderers[0].instanceHash, CountingHash(0x10));
    ASSERT_EQ(m.m_Systems.size(), 1u);
    EXPECT_EQ(m.m_Systems[0].atlasIndex, -3);
    EXPECT_EQ(m.m_Systems[0].radiositySystemHash, CountingHash(0x30));
    ASSERT_EQ(m.m_Probesets.size(), 1u);
    EXPECT_EQ(m.m_Probesets[0], CountingHash(0x40));
    ASSERT_EQ(m.m_SystemAtlases.size(), 1u);
    EXPECT_EQ(m.m_SystemAtlases[0].firstSystemId, 9);
    EXPECT_TRUE(m.m_TerrainChunks.empty());
    EXPECT_EQ(s.m_LightProbes.GetInstanceID(), 11);
    ASSERT_EQ(s.m_Lightmaps.size(), 2u);
    EXPECT_EQ(s.m_Lightmaps[0].m_Lightmap.GetInstanceID(), 21);
    EXPECT_EQ(s.m_Lightmaps[0].m_IndirectLightmap.GetInstanceID(), 22);
    EXPECT_EQ(s.m_Lightmaps[1].m_Lightmap.GetInstanceID(), 23);
    EXPECT_EQ(s.m_Lightmaps[1].m_IndirectLightmap.GetInstanceID(), 24);
    EXPECT_EQ(s.m_LightmapsMode, 2);
    EXPECT_EQ(s.m_GISettings.m_IndirectOutputScale, 2.0f);
    EXPECT_EQ(s.m_GISettings.m_EnvironmentLightingMode, 1u);
    EXPECT_TRUE(s.m_GISettings.m_EnableBakedLightmaps);
    EXPECT_FALSE(s.m_GISettings.m_EnableRealtimeLightmaps);
    EXPECT_EQ(s.m_RuntimeCPUUsage, 50);
}

dynamic_array<UInt8> Write(LightmapSettings& s)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    s.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return buffer;
}

template <class Transfer> size_t Read(const std::vector<uint8_t>& bytes, LightmapSettings& s)
{
    dynamic_array<UInt8> buffer;
    buffer.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(buffer);
    Transfer transfer(0);
    transfer.SetupRead(reader, 0, buffer.size());
    if constexpr (std::is_same_v<Transfer, BinaryReadTransfer>)
        s.TransferBinaryRead(transfer);
    else
        s.TransferSwappedBinaryRead(transfer);
    return transfer.EndReading();
}

void BuildTypeTree(LightmapSettings& s, TypeTree& tree)
{
    TypeTreeBuildTransfer transfer(tree, 0);
    s.TransferTypeTreeBuild(transfer);
}

// Reads bytes written in the current layout under a stored tree whose root claims version.
void ReadAsStoredVersion(LightmapSettings& stored, int version, LightmapSettings& result)
{
    dynamic_array<UInt8> buffer = Write(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    tree.GetNode(0).m_Version = SInt16(version);
    MemoryCacheReader reader(buffer);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, buffer.size());
    result.TransferTypeTreeRead(transfer);
    EXPECT_EQ(transfer.EndReading(), buffer.size());
}

// The class registered as the engine registers it, with its own record in place of the class
// list's row.
class LightmapSettingsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (Object::FindClassRecord(LightmapSettings::kClassID) == nullptr)
        {
            LightmapSettings::RegisterInClassRegistry();
            RegisterGeneratedClassList();
            RegisterAllClasses();
            InitializeGlobalManagerSlots();
        }
    }
};

class RecordingFunctor : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32) override
    {
        seen.push_back(instanceID);
        return instanceID + 100;
    }
    std::vector<SInt32> seen;
};
} // namespace

TEST_F(LightmapSettingsTest, NewAndResetValues)
{
    LightmapSettings s(kMemBaseObject);
    EXPECT_EQ(s.m_LightmapsMode, 1);
    EXPECT_EQ(s.m_RuntimeCPUUsage, 25);
    EXPECT_EQ(s.m_GISettings.m_BounceScale, 1.0f);
    EXPECT_EQ(s.m_GISettings.m_TemporalCoherenceThreshold, 1.0f);
    EXPECT_EQ(s.m_GISettings.m_EnvironmentLightingMode, 0u);
    EXPECT_TRUE(s.m_GISettings.m_EnableBakedLightmaps);
    EXPECT_TRUE(s.m_GISettings.m_EnableRealtimeLightmaps);
    EXPECT_EQ(s.m_LightProbes.GetInstanceID(), 0);

    FillSample(s);
    s.Reset();
    EXPECT_EQ(s.m_LightmapsMode, 1);
    EXPECT_EQ(s.m_RuntimeCPUUsage, 25);
    EXPECT_EQ(s.m_GISettings.m_AlbedoBoost, 1.0f);
    EXPECT_TRUE(s.m_GISettings.m_EnableRealtimeLightmaps);
    // The lightmaps, the mapping and the probe asset stay.
    EXPECT_EQ(s.m_Lightmaps.size(), 2u);
    EXPECT_EQ(s.m_GIKitSceneMapping.m_Renderers.size(), 1u);
    EXPECT_EQ(s.m_LightProbes.GetInstanceID(), 11);
}

TEST_F(LightmapSettingsTest, StoredBytesAtVersion6)
{
    LightmapSettings sample(kMemBaseObject);
    FillSample(sample);
    const dynamic_array<UInt8> written = Write(sample);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), SampleBytes(false));

    LightmapSettings read(kMemBaseObject);
    const std::vector<uint8_t> fixture = SampleBytes(false);
    EXPECT_EQ(Read<BinaryReadTransfer>(fixture, read), fixture.size());
    ExpectSameAsSample(read);

    LightmapSettings swapped(kMemBaseObject);
    const std::vector<uint8_t> bigEndian = SampleBytes(true);
    EXPECT_EQ(Read<SwappedBinaryReadTransfer>(bigEndian, swapped), bigEndian.size());
    ExpectSameAsSample(swapped);
}

TEST_F(LightmapSettingsTest, EmptyManagerStoresZeroCounts)
{
    LightmapSettings empty(kMemBaseObject);
    const dynamic_array<UInt8> written = Write(empty);
    StoredBytes b(false);
    b.I32(0).I32(0).I32(0).I32(0).I32(0).Ref(0).I32(0).I32(1);
    b.F32(1).F32(1).F32(1).F32(1).I32(0).U8(1).U8(1).Align().I32(25);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), b.bytes);
}

TEST_F(LightmapSettingsTest, DamagedDataDoesNotReadPastTheEnd)
{
    const std::vector<uint8_t> fixture = SampleBytes(false);
    for (size_t cut : {size_t(0), size_t(3), size_t(40), fixture.size() / 2, fixture.size() - 1})
    {
        LightmapSettings read(kMemBaseObject);
        const std::vector<uint8_t> truncated(fixture.begin(), fixture.begin() + cut);
        Read<BinaryReadTransfer>(truncated, read);
        EXPECT_LE(read.m_Lightmaps.size(), 2u) << cut;
    }
    // A count far beyond what remains is refused rather than allocated.
    std::vector<uint8_t> huge = fixture;
    huge[0] = 0xFF, huge[1] = 0xFF, huge[2] = 0xFF, huge[3] = 0x7F;
    LightmapSettings read(kMemBaseObject);
    Read<BinaryReadTransfer>(huge, read);
    EXPECT_LT(read.m_GIKitSceneMapping.m_Renderers.size(), 100u);
}

TEST_F(LightmapSettingsTest, TypeTreeNamesEveryField)
{
    LightmapSettings s(kMemBaseObject);
    FillSample(s);
    TypeTree tree;
    BuildTypeTree(s, tree);
    ExpectSameAsSample(s); // building the tree changes nothing
    EXPECT_STREQ(tree.Root().GetName(), "Base");
    EXPECT_STREQ(tree.Root().GetType(), "LightmapSettings");
    EXPECT_EQ(tree.GetNode(0).m_Version, 6);

    struct Field
    {
        const char* path;
        const char* type;
    };
    const Field fields[] = {
        {"m_GIKitSceneMapping", "GIKitSceneMapping"},
        {"m_GIKitSceneMapping.m_Renderers", "vector"},
        {"m_GIKitSceneMapping.m_Renderers.Array", "Array"},
        {"m_GIKitSceneMapping.m_Renderers.Array.data", "GIKitRendererInformation"},
        {"m_GIKitSceneMapping.m_Renderers.Array.data.renderer", "PPtr<Object>"},
        {"m_GIKitSceneMapping.m_Renderers.Array.data.dynamicLightmapSTInSystem", "Vector4f"},
        {"m_GIKitSceneMapping.m_Renderers.Array.data.instanceHash.bytes[15]", "UInt8"},
        {"m_GIKitSceneMapping.m_Systems.Array.data.rendererSize", "unsigned int"},
        {"m_GIKitSceneMapping.m_Systems.Array.data.radiositySystemHash", "Hash128"},
        {"m_GIKitSceneMapping.m_Probesets.Array.data", "Hash128"},
        {"m_GIKitSceneMapping.m_SystemAtlases.Array.data.atlasHash", "Hash128"},
        {"m_GIKitSceneMapping.m_TerrainChunks.Array.data.numChunksInY", "int"},
        {"m_LightProbes", "PPtr<LightProbes>"},
        {"m_LightProbes.m_PathID", "SInt64"},
        {"m_Lightmaps.Array.data", "LightmapData"},
        {"m_Lightmaps.Array.data.m_IndirectLightmap", "PPtr<Texture2D>"},
        {"m_LightmapsMode", "int"},
        {"m_GISettings", "GISettings"},
        {"m_GISettings.m_EnvironmentLightingMode", "unsigned int"},
        {"m_GISettings.m_EnableRealtimeLightmaps", "bool"},
        {"m_RuntimeCPUUsage", "int"},
    };
    for (const Field& f : fields)
    {
        const TypeTreeIterator node = tree.Root().FindByPath(f.path);
        ASSERT_FALSE(node.IsNull()) << f.path;
        EXPECT_STREQ(node.GetType(), f.type) << f.path;
    }
    EXPECT_EQ(tree.Root().FindByPath("m_GISettings").GetNode().m_Version, 2);
    EXPECT_NE(tree.Root()
                      .FindByPath("m_GIKitSceneMapping.m_Renderers.Array.data.dynamicLightmapSTInSystem")
                      .GetNode()
                      .m_MetaFlag &
                  0x200000u,
              0u);
    EXPECT_NE(tree.Root().FindByPath("m_LightmapsMode").GetNode().m_MetaFlag & kMetaAlignAfter, 0u);
}

TEST_F(LightmapSettingsTest, OlderStoredVersionsAreConverted)
{
    LightmapSettings stored(kMemBaseObject);
    FillSample(stored); // mode 2
    stored.m_GISettings.m_EnableBakedLightmaps = false;
    stored.m_GISettings.m_EnableRealtimeLightmaps = true;

    LightmapSettings v6(kMemBaseObject);
    ReadAsStoredVersion(stored, 6, v6);
    EXPECT_EQ(v6.m_LightmapsMode, 2);
    EXPECT_FALSE(v6.m_GISettings.m_EnableBakedLightmaps);
    EXPECT_TRUE(v6.m_GISettings.m_EnableRealtimeLightmaps);
    EXPECT_EQ(v6.m_Lightmaps.size(), 2u);

    LightmapSettings v4(kMemBaseObject);
    ReadAsStoredVersion(stored, 4, v4);
    EXPECT_EQ(v4.m_LightmapsMode, 2);

    LightmapSettings v3(kMemBaseObject);
    ReadAsStoredVersion(stored, 3, v3);
    EXPECT_EQ(v3.m_LightmapsMode, 1);
    EXPECT_FALSE(v3.m_GISettings.m_EnableBakedLightmaps);
    EXPECT_TRUE(v3.m_GISettings.m_EnableRealtimeLightmaps);

    LightmapSettings v1(kMemBaseObject);
    ReadAsStoredVersion(stored, 1, v1);
    EXPECT_EQ(v1.m_LightmapsMode, 1);
    EXPECT_TRUE(v1.m_GISettings.m_EnableBakedLightmaps);
    EXPECT_FALSE(v1.m_GISettings.m_EnableRealtimeLightmaps);
    EXPECT_EQ(v1.m_RuntimeCPUUsage, 50);
}

TEST_F(LightmapSettingsTest, RemappingVisitsEveryReferenceInOrder)
{
    LightmapSettings s(kMemBaseObject);
    FillSample(s);
    RecordingFunctor functor;
    PPtrRemapTransfer look(0, functor, false);
    s.TransferPPtrRemap(look);
    EXPECT_EQ(functor.seen, (std::vector<SInt32>{7, 11, 21, 22, 23, 24}));
    EXPECT_EQ(s.m_LightProbes.GetInstanceID(), 11);

    functor.seen.clear();
    PPtrRemapTransfer remap(0, functor, true);
    s.TransferPPtrRemap(remap);
    EXPECT_EQ(s.m_GIKitSceneMapping.m_Renderers[0].renderer.GetInstanceID(), 107);
    EXPECT_EQ(s.m_LightProbes.GetInstanceID(), 111);
    EXPECT_EQ(s.m_Lightmaps[1].m_IndirectLightmap.GetInstanceID(), 124);
}

TEST_F(LightmapSettingsTest, ManagerOfItsSlot)
{
    EXPECT_EQ(GetLightmapSettings(), nullptr);
    Object* produced = Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(produced, nullptr);
    LightmapSettings* settings = dynamic_cast<LightmapSettings*>(produced);
    ASSERT_NE(settings, nullptr);
    EXPECT_STREQ(Object::GetClassNameForID(LightmapSettings::kClassID), "LightmapSettings");
    EXPECT_TRUE(Object::IsDerivedFrom(LightmapSettings::kClassID, LevelGameManager::kClassID));

    SetGlobalManagerSlot(kLightmapSettings, settings);
    EXPECT_EQ(GetLightmapSettings(), settings);
    SetGlobalManagerSlot(kLightmapSettings, nullptr);
    EXPECT_EQ(GetLightmapSettings(), nullptr);
    Object::DeleteObjectNow(produced);
}

namespace
{
dynamic_array<LightmapData> NumberedLightmaps(int count, int32_t firstID)
{
    dynamic_array<LightmapData> lightmaps(kMemDynamicArray);
    for (int i = 0; i < count; ++i)
    {
        LightmapData lightmap;
        lightmap.m_Lightmap.SetInstanceID(firstID + i);
        lightmaps.push_back(lightmap);
    }
    return lightmaps;
}

std::vector<int32_t> LightmapIDs(const LightmapSettings& s)
{
    std::vector<int32_t> ids;
    for (const LightmapData& lightmap : s.m_Lightmaps)
        ids.push_back(lightmap.m_Lightmap.GetInstanceID());
    return ids;
}

// GISettings as the first layout stored it: a dynamic-environment switch, no lighting mode.
struct FirstLayoutGISettings
{
    float scales[4] = {1, 1, 1, 1};
    bool dynamicEnvironment = true;
    bool baked = true;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(scales[0], "m_BounceScale");
        transfer.Transfer(scales[1], "m_IndirectOutputScale");
        transfer.Transfer(scales[2], "m_AlbedoBoost");
        transfer.Transfer(scales[3], "m_TemporalCoherenceThreshold");
        transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
        transfer.Transfer(baked, "m_EnableBakedLightmaps");
        transfer.Align();
    }
};

GISettings ReadFirstLayout(FirstLayoutGISettings& stored)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer write(0);
    write.SetupWrite(writer);
    write.TransferRoot(stored, "GISettings");
    write.CompleteWriting();
    TypeTree tree;
    GenerateTypeTree(stored, "GISettings", tree, 0);
    MemoryCacheReader reader(buffer);
    TypeTreeReadTransfer read(0);
    read.SetupRead(reader, tree.Root(), 0, buffer.size());
    GISettings result;
    result.m_EnvironmentLightingMode = 7;
    read.TransferRoot(result, "GISettings");
    EXPECT_EQ(read.EndReading(), buffer.size());
    return result;
}
} // namespace

TEST_F(LightmapSettingsTest, AppendingStopsAtTheLightmapLimit)
{
    LightmapSettings s(kMemBaseObject);
    s.m_Lightmaps = NumberedLightmaps(65525, 1);

    LogEntryCapture log;
    EXPECT_FALSE(s.AppendLightmaps(4, NumberedLightmaps(10, 100000)));
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"Can't append 10 lightmaps, since that would exceed the 65533 lightmaps limit. "});
    EXPECT_EQ(s.m_Lightmaps.size(), 65525u);
    EXPECT_TRUE(s.m_SceneLightmapRanges.empty());

    EXPECT_TRUE(s.AppendLightmaps(4, NumberedLightmaps(8, 100000)));
    EXPECT_EQ(s.m_Lightmaps.size(), size_t(LightmapSettings::kMaxLightmaps));
    EXPECT_EQ(s.m_Lightmaps.size(), 65533u);
    ASSERT_EQ(s.m_SceneLightmapRanges.size(), 1u);
    EXPECT_EQ(s.m_SceneLightmapRanges[0].sceneKey, LightmapSceneKey(4));
    EXPECT_EQ(s.m_SceneLightmapRanges[0].first, 65525);
    EXPECT_EQ(s.m_SceneLightmapRanges[0].count, 8);
    // One texture pair per lightmap, however the table was reached.
    EXPECT_EQ(s.m_LightmapTextures.size(), 65533u);
    EXPECT_EQ(log.messages().size(), 1u);

    EXPECT_FALSE(s.AppendLightmaps(4, NumberedLightmaps(1, 9)));
    EXPECT_TRUE(s.AppendLightmaps(4, NumberedLightmaps(0, 9))); // nothing to append is no error
    EXPECT_EQ(log.messages().size(), 2u);
}

TEST_F(LightmapSettingsTest, RemovingAScenesLightmapsMovesLaterRanges)
{
    LightmapSettings s(kMemBaseObject);
    ASSERT_TRUE(s.AppendLightmaps(1, NumberedLightmaps(3, 10)));
    ASSERT_TRUE(s.AppendLightmaps(2, NumberedLightmaps(2, 20)));
    ASSERT_TRUE(s.AppendLightmaps(3, NumberedLightmaps(2, 30)));

    EXPECT_EQ(s.RemoveSceneLightmaps(9), std::make_pair(-1, 0)); // a scene without lightmaps
    EXPECT_EQ(s.m_Lightmaps.size(), 7u);

    // The scene at 3 and 4 leaves: what was at 5 and 6 is now at 3 and 4.
    EXPECT_EQ(s.RemoveSceneLightmaps(2), std::make_pair(5, -2));
    EXPECT_EQ(LightmapIDs(s), (std::vector<int32_t>{10, 11, 12, 30, 31}));
    ASSERT_EQ(s.m_SceneLightmapRanges.size(), 2u);
    EXPECT_EQ(s.m_SceneLightmapRanges[1].sceneKey, LightmapSceneKey(3));
    EXPECT_EQ(s.m_SceneLightmapRanges[1].first, 3);
    EXPECT_EQ(s.m_LightmapTextures.size(), 5u);

    // The last range moves nothing after it.
    EXPECT_EQ(s.RemoveSceneLightmaps(3), std::make_pair(-1, 0));
    EXPECT_EQ(LightmapIDs(s), (std::vector<int32_t>{10, 11, 12}));
    EXPECT_EQ(s.RemoveSceneLightmaps(1), std::make_pair(-1, 0));
    EXPECT_TRUE(s.m_Lightmaps.empty());
    EXPECT_TRUE(s.m_SceneLightmapRanges.empty());
}

TEST_F(LightmapSettingsTest, RealtimeTablesAndDecodeValues)
{
    LightmapSettings s(kMemBaseObject);
    const LightmapSettings::RealtimeLightmapTextures triples[2] = {{1, 2, 3}, {4, 5, 6}};
    s.SetDynamicLightmaps(triples, 2);
    ASSERT_EQ(s.m_RealtimeLightmaps.size(), 2u);
    EXPECT_EQ(s.m_RealtimeLightmaps[1].normal, 6);
    s.SetDynamicLightmaps(triples, 1);
    EXPECT_EQ(s.m_RealtimeLightmaps.size(), 1u);
    s.SetDynamicLightmaps(nullptr, 0);
    EXPECT_TRUE(s.m_RealtimeLightmaps.empty());

    const Vector4f dynamic = LightmapSettings::GetDynamicLightmapDecodeValues();
    EXPECT_EQ(dynamic.x, 5.0f);
    EXPECT_TRUE(dynamic.y == 1.0f || dynamic.y == 0.4545455f) << dynamic.y;
    EXPECT_EQ(dynamic.z, 0.0f);
    EXPECT_EQ(dynamic.w, 0.0f);
}

TEST_F(LightmapSettingsTest, FirstGISettingsLayoutReadsTheEnvironmentSwitch)
{
    FirstLayoutGISettings stored;
    stored.scales[1] = 3.0f;
    stored.dynamicEnvironment = false;
    GISettings off = ReadFirstLayout(stored);
    EXPECT_EQ(off.m_EnvironmentLightingMode, 1u);
    EXPECT_EQ(off.m_IndirectOutputScale, 3.0f);

    stored.dynamicEnvironment = true;
    EXPECT_EQ(ReadFirstLayout(stored).m_EnvironmentLightingMode, 0u);
}
