// The frame's GI update: when it runs at all, what it consumes of the queued requests, what it
// sends to the kit, and the upload and release of the atlas textures, on a recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GI/GIKit/GIAtlasTextures.h"
#include "Runtime/GI/GIKit/GITextures.h"
#include "Runtime/GI/GIKit/GIWorkerThreadCount.h"
#include "Runtime/GI/GIKit/RadiosityData.h"
#include "Runtime/GI/GIKit/Tests/GIAtlasTest.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Rendering/Loops/LightmapServices.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

using namespace gi_test;

namespace
{
class FrameTest : public AtlasTest
{
protected:
    void SetUp() override
    {
        AtlasTest::SetUp();
        // The albedo render draws into a pooled render texture and reads back zeros.
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
        m_OwnsPool = GetRenderBufferManager() == nullptr;
        if (m_OwnsPool) InitializeRenderBufferManager();
        m_OwnsContext = GetPassRenderContext() == nullptr;
        if (m_OwnsContext) InitPassRenderContext();
        m_Device.SetReadbackSucceeds(true);
        Manager().GetPendingAlbedoRequests().Clear();
        Manager().GetAlbedoUpdateList().Clear();
        // The environment brought in step first: these cases look at the albedo and texture steps.
        Manager().UpdateEnvironment();
        Commands();
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        if (m_OwnsPool) CleanupRenderBufferManager();
        if (m_OwnsContext) CleanupPassRenderContext();
        if (Material* fallback = Material::GetDefaultMaterial()) Object::DeleteObjectNow(fallback);
        AtlasTest::TearDown();
    }
    Hash128 SystemA() const { return InputHashOf(scene.systems[0]); }
    Hash128 SystemB() const { return InputHashOf(scene.systems[1]); }
    // The command log's name of a system's set-parameter command.
    static std::string SetParameterOf(const Hash128& system)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "SetParameter %02x", unsigned(system.hashData.bytes[0]));
        return text;
    }
    size_t CountCallsStartingWith(const std::string& prefix)
    {
        size_t count = 0;
        for (const std::string& call : m_Device.GetCalls())
            count += call.rfind(prefix, 0) == 0;
        return count;
    }

private:
    bool m_OwnsPool = false;
    bool m_OwnsContext = false;
};

// The frame beside the kit's worker thread.
class FrameConcurrency : public FrameTest
{
};
} // namespace

// Realtime GI off: nothing reaches the kit or the device and the requests wait; on again, the
// next frame renders and sends them and asks for one update.
TEST_F(FrameTest, RealtimeOffIssuesNothingAndKeepsTheRequests)
{
    GetLightmapSettings()->m_GISettings.m_EnableRealtimeLightmaps = false;
    Manager().GetPendingAlbedoRequests().Insert(SystemA());
    Manager().GetAlbedoUpdateList().Insert(SystemB());
    Record().dirty[0] = true;
    m_Device.ClearCalls();
    Manager().RunFrameUpdate();
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(Manager().GetPendingAlbedoRequests().Contains(SystemA()));
    EXPECT_TRUE(Manager().GetAlbedoUpdateList().Contains(SystemB()));
    EXPECT_EQ(CountCallsStartingWith("UploadTexture2D"), 0u);
    EXPECT_TRUE(Record().dirty[0]);

    GetLightmapSettings()->m_GISettings.m_EnableRealtimeLightmaps = true;
    {
        WorkerHold hold(Kit());
        Manager().RunFrameUpdate();
    }
    const std::vector<std::string> commands = Commands();
    EXPECT_EQ(Count(commands, SetParameterOf(SystemA())), 1) << "rendered, then sent";
    EXPECT_EQ(Count(commands, SetParameterOf(SystemB())), 1);
    EXPECT_EQ(Count(commands, "Update"), 1);
    EXPECT_EQ(commands.back(), "Update");
    EXPECT_TRUE(Manager().GetPendingAlbedoRequests().Empty());
    EXPECT_TRUE(Manager().GetAlbedoUpdateList().Empty());
    EXPECT_EQ(CountCallsStartingWith("UploadTexture2D " + std::to_string(TextureOf(0)->GetTextureID()) + " "), 1u);
}

// With the largest number of updates in flight the frame neither renders, sends nor asks; the
// requests are all there for a later frame.
TEST_F(FrameConcurrency, WithTheWorkerBusyNothingIsConsumed)
{
    const int updatesAsked = gikit::MultithreadCpuUpdateManager::kMaxUpdatesInFlight;
    {
        WorkerHold hold(Kit());
        while (!Kit().IsMaxUpdatesInFlight())
            Kit().Update();
        Manager().GetPendingAlbedoRequests().Insert(SystemA());
        Manager().GetAlbedoUpdateList().Insert(SystemB());
        Manager().RunFrameUpdate();
        EXPECT_TRUE(Manager().GetPendingAlbedoRequests().Contains(SystemA()));
        EXPECT_TRUE(Manager().GetAlbedoUpdateList().Contains(SystemB()));
    }
    const std::vector<std::string> commands = Commands();
    EXPECT_EQ(commands, std::vector<std::string>(size_t(updatesAsked), "Update")) << "only the test's own updates";

    Manager().RunFrameUpdate();
    EXPECT_TRUE(Manager().GetPendingAlbedoRequests().Empty());
    EXPECT_TRUE(Manager().GetAlbedoUpdateList().Empty());
}

TEST_F(FrameTest, ASystemRequestedTwiceIsRenderedAndSentOnce)
{
    Manager().GetPendingAlbedoRequests().Insert(SystemA());
    Manager().GetPendingAlbedoRequests().Insert(SystemA());
    EXPECT_EQ(Manager().GetPendingAlbedoRequests().Size(), 1u);
    Manager().RunFrameUpdate();
    EXPECT_EQ(Commands(), (std::vector<std::string>{SetParameterOf(SystemA()), "Update"}));
}

// A render the device cannot read back: the system is skipped that frame with an error (its
// request dropped, nothing sent); asked again with read-back working, it is rendered and sent.
TEST_F(FrameTest, ASystemWhoseRenderIsNotReadBackIsSkippedThatFrame)
{
    m_Device.SetReadbackSucceeds(false);
    Manager().GetPendingAlbedoRequests().Insert(SystemA());
    LogEntryCapture log;
    Manager().RunFrameUpdate();
    EXPECT_EQ(log.messages(), std::vector<std::string>{
                                  "GI: the albedo and emission render could not be read back; the system is skipped."});
    EXPECT_EQ(Commands(), std::vector<std::string>{"Update"});
    EXPECT_TRUE(Manager().GetPendingAlbedoRequests().Empty());
    EXPECT_TRUE(Manager().GetAlbedoUpdateList().Empty());

    m_Device.SetReadbackSucceeds(true);
    Manager().GetPendingAlbedoRequests().Insert(SystemA());
    log.clear();
    Manager().RunFrameUpdate();
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(Commands(), (std::vector<std::string>{SetParameterOf(SystemA()), "Update"}));
}

// A system whose scene went: its pending render is dropped without a word, its queued send fails
// once, and the next frame has nothing left of it.
TEST_F(FrameTest, AVanishedSystemsQueuedSendFailsOnce)
{
    Manager().GetPendingAlbedoRequests().Insert(SystemB());
    Manager().GetAlbedoUpdateList().Insert(SystemA());
    Manager().RemoveAllSystemsAndProbeSets(true);
    Commands();
    LogEntryCapture log;
    Manager().RunFrameUpdate();
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Failed to issue albedo update."});
    EXPECT_TRUE(Manager().GetPendingAlbedoRequests().Empty());
    EXPECT_TRUE(Manager().GetAlbedoUpdateList().Empty());
    log.clear();
    Manager().RunFrameUpdate();
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(Count(Commands(), SetParameterOf(SystemA())), 0);
}

// Once its systems are gone the record's use count is 0; the next frame releases it with its
// textures, and not before.
TEST_F(FrameTest, ARecordNoSystemUsesGoesInTheNextFrameWithItsTextures)
{
    const Hash128 atlas = scene.atlases[0].hash;
    int32_t textures[GIAtlasTextureRecord::kTextureCount];
    for (int slot = 0; slot < GIAtlasTextureRecord::kTextureCount; ++slot)
        textures[slot] = Record().textures[slot];
    Manager().RemoveAllSystemsAndProbeSets(true);
    ASSERT_EQ(Manager().GetAtlasTextures().count(atlas), 1u);
    EXPECT_EQ(Record().useCount.load(), 0);
    for (int32_t texture : textures)
        EXPECT_NE(FindInstanceIDInMap(texture), nullptr);

    Manager().RunFrameUpdate();
    EXPECT_EQ(Manager().GetAtlasTextures().count(atlas), 0u);
    for (int32_t texture : textures)
        EXPECT_EQ(FindInstanceIDInMap(texture), nullptr);
}

// Its last pixels reach the device before the record and its texture go, all in one frame, once
// the kit has caught up.
TEST_F(FrameTest, ADirtyRecordWithZeroCountsIsUploadedThenReleased)
{
    GIAtlasTextureRecord* record = NewObjectWithLabel<GIAtlasTextureRecord>(kMemGI);
    record->useCount = 0;
    Texture2D* texture = CreateGITexture(4, 4, kGITextureRGBM, "Tovra GI SystemTex RGBM");
    ASSERT_NE(texture, nullptr);
    std::memset(texture->GetWriteImageData(0), 0x42, 4 * 4 * 4);
    const int32_t instanceID = texture->GetInstanceID(), deviceID = texture->GetTextureID();
    record->textures[0] = instanceID;
    record->dirty[0] = true;
    const Hash128 key(9, 9);
    Manager().GetAtlasTextures()[key] = record;
    m_Device.ClearCalls();

    Manager().RunFrameUpdate();
    const std::vector<std::string>& calls = m_Device.GetCalls();
    const std::string upload = "UploadTexture2D " + std::to_string(deviceID) + " 64 4 4 4 ";
    const std::string deletion = "DeleteTexture " + std::to_string(deviceID);
    size_t uploadAt = calls.size(), deleteAt = calls.size();
    for (size_t i = 0; i < calls.size(); ++i)
    {
        if (calls[i].rfind(upload, 0) == 0 && uploadAt == calls.size()) uploadAt = i;
        if (calls[i] == deletion) deleteAt = i;
    }
    ASSERT_LT(uploadAt, calls.size()) << "uploaded";
    ASSERT_LT(deleteAt, calls.size()) << "released";
    EXPECT_LT(uploadAt, deleteAt);
    EXPECT_EQ(FindInstanceIDInMap(instanceID), nullptr);
    EXPECT_EQ(Manager().GetAtlasTextures().count(key), 0u);
    EXPECT_EQ(Manager().GetAtlasTextures().size(), 1u) << "the scene's record stays";
    // The release waited for the kit to carry out all it had been sent.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"Update", "Flush"}));
}

// More of the processors for GI: the frame first makes a new update manager of the new thread
// count, which holds the systems and takes the frame's update.
TEST_F(FrameTest, AChangedCPUUsageRebuildsTheUpdateManagerFirst)
{
    const int before = Manager().GetWorkerThreadCount();
    GetLightmapSettings()->m_RuntimeCPUUsage = 100;
    const int wanted = ComputeGIWorkerThreadCount(Manager().GetProcessorCount());
    if (wanted == before) GTEST_SKIP() << "one processor: the thread count cannot change";
    Manager().GetPendingAlbedoRequests().Insert(SystemA());
    ClearDirty();
    Manager().RunFrameUpdate();
    EXPECT_EQ(Manager().GetWorkerThreadCount(), wanted);
    EXPECT_EQ(Manager().GetSystems().size(), 2u);
    EXPECT_TRUE(Manager().GetPendingAlbedoRequests().Empty());
    EXPECT_TRUE(Manager().GetAlbedoUpdateList().Empty());
    Kit().Flush();
    EXPECT_TRUE(Record().dirty[0]) << "the new manager solved the systems";
}

// Frame after frame as the player loop orders them, GI first, then a renderer of the atlas drawn
// with its realtime lightmap: the lightmap's pixels reach the device before the draw samples it.
TEST_F(FrameTest, TheLightmapIsUploadedBeforeTheDrawThatSamplesIt)
{
    const LightmapSettings* settings = GetLightmapSettings();
    ASSERT_FALSE(settings->m_RealtimeLightmaps.empty());
    const int32_t lightmap = settings->m_RealtimeLightmaps[0].lightmap;
    ASSERT_EQ(lightmap, TextureOf(0)->GetTextureID());
    int slot = -1;
    ASSERT_TRUE(FindBuiltinTexture("tovra_DynamicLightmap", slot));
    const std::string upload = "UploadTexture2D " + std::to_string(lightmap) + " ";
    const uint32_t realtimeIndexZero = 0xFFFFu | (0u << 16);
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        m_Device.ClearCalls();
        {
            WorkerHold hold(Kit());
            Manager().RunFrameUpdate();
        }
        PassRenderContext context;
        SetupLightmapTextures(settings, realtimeIndexZero, context, m_Device);
        EXPECT_EQ(m_Device.GetBuiltinParamValues().textures[slot].textureID, lightmap);
        m_Device.DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        const std::vector<std::string>& calls = m_Device.GetCalls();
        size_t uploadAt = calls.size(), drawAt = calls.size();
        for (size_t i = 0; i < calls.size(); ++i)
        {
            if (calls[i].rfind(upload, 0) == 0) uploadAt = std::min(uploadAt, i);
            if (calls[i].rfind("DrawNullGeometry", 0) == 0) drawAt = std::min(drawAt, i);
        }
        ASSERT_LT(drawAt, calls.size());
        EXPECT_LT(uploadAt, drawAt);
        // The first frame's update solves the new systems: the next frame uploads their texels.
        Kit().Flush();
        if (frame == 0)
        {
            EXPECT_TRUE(Record().dirty[0]);
        }
    }
}

// The worker properties go to the kit when a setting changed, and then only once; forced, also
// unchanged.
TEST_F(FrameTest, WorkerPropertiesAreSentWhenTheyChange)
{
    Manager().RunFrameUpdate();
    EXPECT_EQ(Commands(), std::vector<std::string>{"Update"});
    GetLightmapSettings()->m_GISettings.m_BounceScale = 2.5f;
    Manager().RunFrameUpdate();
    const std::vector<std::string> pushed = {"SetWorkerProperties", "SetUpdateCounter -1", "Update"};
    EXPECT_EQ(Commands(), pushed);
    EXPECT_EQ(Manager().GetWorkerProperties().m_BounceScale, 2.5f);
    EXPECT_EQ(Manager().GetWorkerProperties().m_State, 2);
    EXPECT_EQ(Manager().GetWorkerProperties().m_Reserved16, 0.2f);
    Manager().RunFrameUpdate();
    EXPECT_EQ(Commands(), std::vector<std::string>{"Update"});
    Manager().PushWorkerProperties(true);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"SetWorkerProperties", "SetUpdateCounter -1"}));
}

// A buffer the kit refuses to publish (here: another system's, of another cluster count) is
// reported by name, and the send counts as failed.
TEST_F(FrameTest, ABufferTheKitDoesNotPublishIsLoggedAndTheSendFails)
{
    RadiosityData* a = Manager().GetDataCache().GetSystemEntry(scene.systems[0].radiositySystemHash);
    RadiosityData* b = Manager().GetDataCache().GetSystemEntry(scene.systems[1].radiositySystemHash);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->GetEmissiveBuffer(), nullptr);
    ASSERT_NE(b->GetEmissiveBuffer(), nullptr);
    std::swap(a->emissiveBuffer, b->emissiveBuffer);
    Manager().GetAlbedoUpdateList().Insert(SystemA());
    LogEntryCapture log;
    Manager().RunFrameUpdate();
    Kit().Flush();
    std::swap(a->emissiveBuffer, b->emissiveBuffer);
    EXPECT_EQ(CountOf(log.messages(),
                      "GIKit did not publish the emissive buffer of GI system " + Hash128ToHexString(SystemA()) + "."),
              1u);
    EXPECT_EQ(CountOf(log.messages(), "Failed to issue albedo update."), 1u);
    EXPECT_TRUE(Manager().GetAlbedoUpdateList().Empty());
}
