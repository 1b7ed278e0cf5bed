#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/GraphicsDevice/GfxDeviceStats.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"

TEST(GfxDeviceStats, ScreenMemoryEstimate)
{
    struct Step
    {
        int width, height, back, front, depth, samples;
        uint32_t expected;
    };
    // Applied in order to one record: negative sizes keep the earlier ones.
    const Step steps[] = {
        {1024, 768, 4, 4, 4, 4, 28311552u},
        {1024, 768, -1, -1, -1, -1, 28311552u},
        {100, 100, 4, 2, 4, 0, 100u * 100u * (2u + 1u * (4u + 4u))}, // 0 samples count as 1
        {100, 100, -1, -1, 3, -1, 100u * 100u * (2u + 1u * (4u + 3u))},
        // 8192 x 8192 x (4 + 8 x 8) bytes does not fit in 32 bits: the estimate saturates.
        {8192, 8192, 4, 4, 4, 8, UINT32_MAX},
    };
    GfxDeviceStats stats;
    EXPECT_EQ(stats.GetScreenBytes(), 49152u);
    for (const Step& s : steps)
    {
        stats.SetScreenParams(s.width, s.height, s.back, s.front, s.depth, s.samples);
        EXPECT_EQ(stats.GetScreenBytes(), s.expected)
            << s.width << "x" << s.height << " samples " << s.samples;
    }
}

TEST(GfxDeviceStats, SaveResetRestoreBringsEveryCounterBack)
{
    RecordingGfxDevice device;
    device.AddBatchStats(10, 30, 2);
    device.AddBatchStats(5, 15, 1);
    device.AddDynamicBatchStats(7, 21, 3);
    device.AddSetPassCallStats();
    device.GetFrameStats().GetCounters().draw[3] = 9;
    device.GetFrameStats().GetFurtherCounter(15) = 4;
    device.GetFrameStats().SetScreenParams(320, 200, 4, 4, 4, 1);

    const GfxDeviceStats::Counters& counters = device.GetFrameStats().GetCounters();
    EXPECT_EQ(counters.batches, 2);
    EXPECT_EQ(counters.batchPrimitives, 15);
    EXPECT_EQ(counters.batchVertices, 45);
    EXPECT_EQ(counters.batchedObjects, 3);
    EXPECT_EQ(counters.dynamicBatches, 1);
    EXPECT_EQ(counters.dynamicBatchVertices, 21);
    EXPECT_EQ(counters.setPassCalls, 1);

    device.SaveStats();
    device.ResetFrameStats();
    EXPECT_EQ(counters.batches, 0);
    EXPECT_EQ(counters.draw[3], 0);
    EXPECT_EQ(device.GetFrameStats().GetFurtherCounter(15), 0);
    // The screen fields are not per-frame counters.
    EXPECT_EQ(device.GetFrameStats().GetScreenWidth(), 320);

    device.RestoreStats();
    EXPECT_EQ(counters.batches, 2);
    EXPECT_EQ(counters.batchVertices, 45);
    EXPECT_EQ(counters.dynamicBatchPrimitives, 7);
    EXPECT_EQ(counters.setPassCalls, 1);
    EXPECT_EQ(counters.draw[3], 9);
    EXPECT_EQ(device.GetFrameStats().GetFurtherCounter(15), 4);
}

TEST(GfxDeviceStats, FrameTimeAccumulatesBetweenBeginAndEnd)
{
    GfxDeviceStats stats;
    stats.BeginFrameStats();
    EXPECT_TRUE(stats.IsMeasuring());
    stats.EndFrameStats();
    EXPECT_FALSE(stats.IsMeasuring());
    EXPECT_GE(stats.GetFrameTime(), 0.0f);
    stats.ResetClientStats();
    EXPECT_EQ(stats.GetFrameTime(), 0.0f);
}

TEST(GraphicsCaps, RenderPath2NeedsTheFeaturesAndEnoughMemory)
{
    GraphicsCaps capable;
    capable.shaderCapsLevel = 30;
    capable.hasRenderToTexture = true;
    capable.supportsRenderTextureFormat[kRenderTextureFormatDepth] = true;
    capable.hasRenderTargetStencil = true;
    capable.hasTwoSidedStencil = true;

    struct Case
    {
        int memoryMB;
        bool expected;
    };
    // 0 means the size could not be read, which is no reason to refuse.
    for (const Case& c : {Case{0, true}, Case{449, false}, Case{450, true}, Case{4096, true}})
        EXPECT_EQ(SupportsRenderPath2(capable, c.memoryMB), c.expected) << c.memoryMB << " MB";

    GraphicsCaps noDepth = capable;
    noDepth.supportsRenderTextureFormat[kRenderTextureFormatDepth] = false;
    EXPECT_FALSE(SupportsRenderPath2(noDepth, 450));
    GraphicsCaps lowShaders = capable;
    lowShaders.shaderCapsLevel = 20;
    EXPECT_FALSE(SupportsRenderPath2(lowShaders, 450));
}

namespace
{
int s_MemoryMB = 0;
}

TEST(GraphicsCaps, AdjustmentAfterCreationReadsThePlatformsMemoryAndKeepsADeferredDevicesPath3)
{
    PlatformLayer layer = GetDefaultPlatformLayer();
    layer.GetPhysicalMemoryMB = [] { return s_MemoryMB; };
    SetPlatformLayer(&layer);
    GraphicsCaps caps;
    caps.shaderCapsLevel = 30;
    caps.hasRenderToTexture = true;
    caps.supportsRenderTextureFormat[kRenderTextureFormatDepth] = true;
    caps.hasRenderTargetStencil = true;
    caps.hasTwoSidedStencil = true;
    for (int memory : {0, 449, 450})
    {
        s_MemoryMB = memory;
        AdjustCapsAfterDeviceCreation(caps);
        EXPECT_EQ(caps.supportsRenderPath2, memory != 449) << memory << " MB";
    }
    // Path 3 stays only where the device runs the deferred shading loop.
    for (bool deferred : {false, true})
    {
        caps.supportsRenderPath3 = true;
        caps.hasDeferredShading = deferred;
        AdjustCapsAfterDeviceCreation(caps);
        EXPECT_EQ(caps.supportsRenderPath3, deferred);
    }
    SetPlatformLayer(nullptr);
    EXPECT_GE(GetPlatformLayer().GetPhysicalMemoryMB(), 0);
}

TEST(GraphicsCaps, DefaultsAreConservative)
{
    const GraphicsCaps caps;
    EXPECT_TRUE(caps.supportsTextureFormat[0]);
    EXPECT_TRUE(caps.supportsTextureFormat[21]);
    EXPECT_FALSE(caps.supportsTextureFormat[22]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[kRenderTextureFormatDepth]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[7]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[9]);
    EXPECT_EQ(caps.formatTable[0], -1);
    EXPECT_EQ(caps.formatTable[kCapsFormatTableSize - 1], -1);
    EXPECT_FALSE(SupportsRenderPath2(caps, 0));
}
