#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Rendering/Settings/SceneSettings.h"
#include "Runtime/Rendering/Shadows/Tests/CullingTestSupport.h"
#include "Runtime/Rendering/Tests/OcclusionKitTestDouble.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "tools/serialized_file_writer/SampleSceneSettings.h"

namespace
{
using sample_scene_settings::StoredSceneSettings;

class SceneSettingsStore : public ::testing::Test
{
protected:
    void SetUp() override { SetOcclusionKitModule(&m_Kit); }
    void TearDown() override
    {
        for (SceneSettings* settings : m_Made)
            Object::DeleteObjectNow(settings);
        SetOcclusionKitModule(nullptr);
    }

    SceneSettings* Read(StoredSceneSettings& stored, SceneSettings* into = nullptr, bool* usedTypeTree = nullptr)
    {
        SerializedFileWriter writer;
        sample_scene_settings::AddSampleSceneSettings(writer, 1, stored);
        MemorySerializedFile file;
        EXPECT_EQ(file.Open(writer.Write()), 0);
        if (into == nullptr)
        {
            into = static_cast<SceneSettings*>(
                Object::Produce(SceneSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            m_Made.push_back(into);
        }
        bool typeTree = false;
        EXPECT_TRUE(file->ReadObject(1, 1, false, nullptr, &typeTree, *into));
        if (usedTypeTree != nullptr) *usedTypeTree = typeTree;
        return into;
    }

    // The object's stored form, read back field by field.
    static StoredSceneSettings WriteBack(SceneSettings& settings)
    {
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer write(0);
        write.SetupWrite(cache);
        write.TransferRoot(settings, "SceneSettings");
        write.CompleteWriting();
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer read(0);
        read.SetupRead(reader, 0, bytes.size());
        StoredSceneSettings stored;
        read.TransferRoot(stored, "SceneSettings");
        return stored;
    }

    static std::vector<UInt8> KitBytes()
    {
        return {'O', 'K', 'I', 'T', 1, 2, 3, 4, 5};
    }

    OcclusionKitTestDouble m_Kit;
    std::vector<SceneSettings*> m_Made;
};

TEST_F(SceneSettingsStore, OcclusionDataLoadsThroughTheKitAndWritesBack)
{
    StoredSceneSettings stored;
    stored.data = KitBytes();
    stored.objects.resize(3);
    stored.portals.resize(1);
    SceneSettings* settings = Read(stored);
    ASSERT_NE(settings->GetOcclusionData(), nullptr);
    EXPECT_TRUE(settings->HasRuntimeData());
    EXPECT_EQ(settings->GetPVSObjects().size(), 3u);
    EXPECT_EQ(settings->GetPVSPortals().size(), 1u);
    EXPECT_EQ(settings->GetRendererInstanceID(3), 0);
    EXPECT_EQ(settings->GetRendererInstanceID(-1), 0);

    const StoredSceneSettings written = WriteBack(*settings);
    EXPECT_EQ(written.data, KitBytes());
    EXPECT_EQ(written.objects.size(), 3u);
}

TEST_F(SceneSettingsStore, RefusedDataWritesAnEmptyDataArrayAndKeepsTheLists)
{
    StoredSceneSettings stored;
    stored.data = {'B', 'A', 'D', '!', 9, 9};
    stored.objects.resize(2);
    stored.portals.resize(2);
    SceneSettings* settings = Read(stored);
    EXPECT_EQ(settings->GetOcclusionData(), nullptr);
    EXPECT_FALSE(settings->HasRuntimeData());
    EXPECT_EQ(m_Kit.refusedLoads, 1);
    const StoredSceneSettings written = WriteBack(*settings);
    EXPECT_TRUE(written.data.empty());
    EXPECT_EQ(written.objects.size(), 2u);
    EXPECT_EQ(written.portals.size(), 2u);
}

TEST_F(SceneSettingsStore, EmptyDataLoadsNothingAndANewLoadReplacesTheOld)
{
    StoredSceneSettings stored;
    SceneSettings* settings = Read(stored);
    EXPECT_EQ(settings->GetOcclusionData(), nullptr);
    EXPECT_TRUE(m_Kit.loaded.empty());

    stored.data = KitBytes();
    Read(stored, settings);
    ASSERT_EQ(m_Kit.loaded.size(), 1u);
    Read(stored, settings);
    EXPECT_EQ(m_Kit.loaded.size(), 1u);
    EXPECT_EQ(m_Kit.unloads, 1);
}

TEST_F(SceneSettingsStore, ATypeTreeReadWithoutTheDataFieldKeepsTheLoadedData)
{
    StoredSceneSettings stored;
    stored.data = KitBytes();
    SceneSettings* settings = Read(stored);
    const OcclusionKitTome* loaded = settings->GetOcclusionData();
    ASSERT_NE(loaded, nullptr);

    StoredSceneSettings older;
    older.withData = false;
    older.objects.resize(4);
    bool usedTypeTree = false;
    Read(older, settings, &usedTypeTree);
    EXPECT_TRUE(usedTypeTree);
    EXPECT_EQ(settings->GetOcclusionData(), loaded);
    EXPECT_EQ(settings->GetPVSObjects().size(), 4u);
}

TEST_F(SceneSettingsStore, DestroyingTheSettingsUnloadsTheData)
{
    StoredSceneSettings stored;
    stored.data = KitBytes();
    SceneSettings* settings = Read(stored);
    ASSERT_EQ(m_Kit.loaded.size(), 1u);
    m_Made.clear();
    settings->CleanupBeforeDestroy();
    Object::DeleteObjectNow(settings);
    EXPECT_TRUE(m_Kit.loaded.empty());
}

TEST_F(SceneSettingsStore, CountsBeyondTheStreamAreRefused)
{
    // m_PVSData claims a gigabyte that the stream does not hold.
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    for (UInt8 b : {UInt8(0x00), UInt8(0x00), UInt8(0x00), UInt8(0x40), UInt8('O'), UInt8('K')})
        bytes.push_back(b);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer read(0);
    read.SetupRead(reader, 0, bytes.size());
    SceneSettings* settings =
        static_cast<SceneSettings*>(Object::Produce(SceneSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Made.push_back(settings);
    read.TransferRoot(*settings, "SceneSettings");
    EXPECT_TRUE(read.GetCursor().IsOutOfRange());
    EXPECT_EQ(settings->GetOcclusionData(), nullptr);
    EXPECT_TRUE(m_Kit.loaded.empty());
}
} // namespace
