#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/iOS/Semaphore.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/Tests/ClientTestSupport.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedBuffer.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/VertexData.h"

// The client's resources over a recording device behind a real worker thread (what reaches the
// device, in which order, with which arguments once unwrapped) and read back from the stream of a
// client without worker (what travels).
namespace
{
class ThreadedResourceConcurrency : public RecordingWorkerClient
{
};

// A program of a given kind (its implementation code).
class KindProgram : public GpuProgram
{
public:
    explicit KindProgram(int32_t kind) { m_Implementation = kind; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

VertexChannelLayout PositionLayout()
{
    VertexChannelLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    return layout;
}

// Buffers, a declaration, surfaces, targets, a clear, a texture, a shader pass and a draw: what
// any caller of a device does in a frame.
void RunScriptedSession(GfxDevice& device)
{
    VertexBuffer* vertices = device.CreateVertexBuffer();
    IndexBuffer* indices = device.CreateIndexBuffer();
    const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    device.UpdateBuffer(vertices, 0, 1, sizeof positions, positions, 0);
    device.UpdateBuffer(indices, 0, 1, sizeof triangles, triangles, 0);
    if (void* mapped = device.BeginBufferWrite(vertices, 8, 16))
    {
        memset(mapped, 0x3F, 16);
        device.EndBufferWrite(vertices, 16);
    }
    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionLayout());

    RenderSurfaceBase* color = device.CreateRenderColorSurface(5, 64, 64, 2, 1, 0, 0, 0);
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(6, 64, 64, 2, 2, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    device.SetViewport(RectT<int>(0, 0, 64, 64));
    device.Clear(7, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 3);

    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    device.UploadTexture2D(7, 2, texels, sizeof texels, 2, 2, 4, 1, 0, 0, 0);
    device.SetTextureParams(7, 2, 1, 0, 1, 0.0f, false, 0, 0);
    const GfxTextureBinding binding = {7, 0, -1};
    device.SetTextures(kShaderStageFragment, 1, &binding);

    GpuProgramCreationOutput output;
    GpuProgram* program = device.CreateGpuProgram(4, "pass", output);
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* parameters[kShaderStageCount] = {output.FindParameters()};
    device.SetShadersMainThread(programs, parameters, GpuProgramPropertySources{});

    const VertexStreamSource stream = {vertices, 12};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, 1u << kShaderChannelVertex);

    device.DeleteBuffer(vertices);
    device.DeleteBuffer(indices);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    device.DestroyGpuProgram(program);
}
} // namespace

TEST_F(ThreadedResourceConcurrency, ScriptedSessionReachesTheDeviceAsIfCalledDirectly)
{
    RecordingGfxDevice direct;
    RunScriptedSession(direct);

    m_Device->ClearCalls();
    RunScriptedSession(*m_Client);
    std::vector<std::string> threaded = CallsAfterFinish();
    ASSERT_FALSE(threaded.empty());
    EXPECT_EQ(threaded.back(), "FinishRendering");
    threaded.pop_back();
    EXPECT_EQ(threaded, direct.GetCalls());
    EXPECT_EQ(m_Device->GetLiveBufferCount(), 0u) << "the worker deleted the real buffers";
}

// Mapped writes stage on the main thread; only what was written travels, and the worker checks it
// against the real buffer's size.
TEST_F(ThreadedResourceConcurrency, MappedWritesStageAndTheWorkerChecksTheBounds)
{
    VertexBuffer* buffer = m_Client->CreateVertexBuffer();
    const std::vector<uint8_t> zeros(32, 0);
    m_Client->UpdateBuffer(buffer, 0, 1, zeros.size(), zeros.data(), 0);
    m_Client->FinishRendering();
    const std::vector<uint8_t>& bytes = *RecordingGfxDevice::GetBufferBytes(ThreadedFieldsOf(buffer)->real);
    m_Device->ClearCalls();

    uint8_t* whole = static_cast<uint8_t*>(m_Client->BeginBufferWrite(buffer, 0, 0));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(ThreadedFieldsOf(buffer)->stagingSize, 32u) << "offset and size 0 stage the whole buffer";
    memset(whole, 0xAB, 32);
    m_Client->EndBufferWrite(buffer, 0);
    EXPECT_EQ(ThreadedFieldsOf(buffer)->staging, nullptr);
    EXPECT_EQ(CallsAfterFinish(), std::vector<std::string>{"FinishRendering"})
        << "nothing written, nothing sent";
    EXPECT_EQ(bytes, zeros);

    m_Device->ClearCalls();
    whole = static_cast<uint8_t*>(m_Client->BeginBufferWrite(buffer, 0, 0));
    for (int i = 0; i < 32; ++i)
        whole[i] = uint8_t(i);
    m_Client->EndBufferWrite(buffer, 32);
    EXPECT_EQ(CallsAfterFinish(),
              (std::vector<std::string>{"BeginBufferWrite 0 32", "EndBufferWrite 32", "FinishRendering"}));
    EXPECT_EQ(bytes[31], 31);

    m_Device->ClearCalls();
    {
        LogCapture log;
        uint8_t* tail = static_cast<uint8_t*>(m_Client->BeginBufferWrite(buffer, 16, 32));
        memset(tail, 0xCD, 32);
        m_Client->EndBufferWrite(buffer, 32);
        EXPECT_EQ(CallsAfterFinish(), std::vector<std::string>{"FinishRendering"})
            << "past the end: nothing mapped";
        EXPECT_EQ(log.Count("Illegal offset/size in BeginBufferWrite()"), 1);
    }
    EXPECT_EQ(bytes[16], 16) << "nothing written";
    m_Client->DeleteBuffer(buffer);
}

TEST_F(ThreadedResourceConcurrency, DrawWithoutIndexBufferPassesNullAndDeclarationsAreMadeOnce)
{
    VertexBuffer* buffer = m_Client->CreateVertexBuffer();
    VertexDeclaration* first = m_Client->GetVertexDeclaration(PositionLayout());
    EXPECT_EQ(m_Client->GetVertexDeclaration(PositionLayout()), first);
    const VertexStreamSource stream = {buffer, 12};
    DrawBuffersRange range;
    range.vertexCount = 3;
    m_Client->DrawBuffers(nullptr, &stream, 1, &range, 1, first, 1);
    EXPECT_EQ(Count("DrawBuffers 0 1 1 [0 0 0 0 3]"), 1u);
    m_Client->DeleteBuffer(buffer);
}

TEST(GfxDeviceClientStream, BufferCommandsCarryWhatTheWorkerNeeds)
{
    UnreadStream s;
    VertexBuffer* buffer = s.client.CreateVertexBuffer();
    EXPECT_EQ(s.NextCommand(), kGfxCmd_CreateVertexBuffer);
    EXPECT_EQ(s.Next<GfxBuffer*>(), buffer);

    // Without data: the fields only, the next command right behind them.
    s.client.UpdateBuffer(buffer, 2, 3, 64, nullptr, 0);
    s.client.DeleteTexture(9);
    EXPECT_EQ(s.NextCommand(), kGfxCmd_UpdateBuffer);
    EXPECT_EQ(s.Next<GfxBuffer*>(), buffer);
    EXPECT_EQ(s.Next<int32_t>(), 2);
    EXPECT_EQ(s.Next<int32_t>(), 3);
    EXPECT_EQ(s.Next<uint32_t>(), 64u);
    EXPECT_EQ(s.Next<uint32_t>(), 0u);
    EXPECT_EQ(s.Next<int32_t>(), 0) << "no data follow";
    EXPECT_EQ(s.NextCommand(), kGfxCmd_DeleteTexture);
    EXPECT_EQ(s.Next<int32_t>(), 9);
    EXPECT_EQ(buffer->GetBufferSize(), 64u);

    // One declaration per layout, asked of the worker once.
    VertexDeclaration* declaration = s.client.GetVertexDeclaration(PositionLayout());
    EXPECT_EQ(s.client.GetVertexDeclaration(PositionLayout()), declaration);
    s.client.DeleteTexture(10);
    EXPECT_EQ(s.NextCommand(), kGfxCmd_GetVertexDeclaration);
    EXPECT_EQ(s.Next<VertexDeclaration*>(), declaration);
    const VertexChannelLayout layout = s.Next<VertexChannelLayout>();
    EXPECT_TRUE(layout == PositionLayout());
    EXPECT_EQ(s.NextCommand(), kGfxCmd_DeleteTexture);
    EXPECT_EQ(s.Next<int32_t>(), 10);
    s.client.DeleteBuffer(buffer);
    DeleteThreadedBuffer(s.client, buffer); // as the worker would
}

// Surfaces.
namespace
{
struct DimensionCase
{
    bool colorIsBackBuffer;
    int depthWidth, depthHeight;
    int errorsPerCall;
};
} // namespace

TEST_F(ThreadedResourceConcurrency, ColourAndDepthOfDifferentSizesAreReportedUnlessTheColourIsTheBackBuffer)
{
    const DimensionCase cases[] = {
        {false, 256, 128, 1}, {false, 128, 256, 1}, {false, 256, 256, 0}, {true, 256, 128, 0}};
    for (const DimensionCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.colorIsBackBuffer << " " << c.depthWidth << "x" << c.depthHeight);
        RenderSurfaceBase* color = c.colorIsBackBuffer
                                       ? m_Client->GetBackBufferColorSurface()
                                       : m_Client->CreateRenderColorSurface(3, 256, 256, 2, 1, 0, 0, 0);
        RenderSurfaceBase* depth =
            m_Client->CreateRenderDepthSurface(4, c.depthWidth, c.depthHeight, 2, 2, 0, 0);
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = 1;
        LogCapture log;
        m_Client->SetRenderTargets(setup);
        m_Client->SetRenderTargets(setup);
        EXPECT_EQ(log.Count("Dimensions of color surface does not match dimensions of depth surface"),
                  2 * c.errorsPerCall);
        EXPECT_EQ(Count("SetRenderTargets 1"), 2u) << "the set-up is applied all the same";
        m_Device->ClearCalls();
        m_Client->DestroyRenderSurface(color);
        m_Client->DestroyRenderSurface(depth);
    }
}

TEST_F(ThreadedResourceConcurrency, ContentStatesAreKeptOnlyWhileStatisticsAreTiming)
{
    for (const bool timing : {true, false})
    {
        SCOPED_TRACE(timing ? "timing" : "not timing");
        auto* first =
            static_cast<ClientRenderSurface*>(m_Client->CreateRenderColorSurface(3, 8, 8, 2, 1, 0, 0, 0));
        auto* depth =
            static_cast<ClientRenderSurface*>(m_Client->CreateRenderDepthSurface(4, 8, 8, 2, 2, 0, 0));
        auto* second =
            static_cast<ClientRenderSurface*>(m_Client->CreateRenderColorSurface(5, 8, 8, 2, 1, 0, 0, 0));
        if (timing) m_Client->BeginFrameStats();
        RenderTargetSetup setup;
        setup.color[0] = first;
        setup.depth = depth;
        setup.colorCount = 1;
        m_Client->SetRenderTargets(setup);
        m_Client->Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        EXPECT_EQ(first->contentState, timing ? 1 : 0);
        EXPECT_EQ(depth->contentState, 0) << "colour only";
        m_Client->Clear(2, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        EXPECT_EQ(depth->contentState, timing ? 1 : 0);
        m_Client->BeforeDrawCall();
        EXPECT_EQ(first->contentState, timing ? 2 : 0);
        EXPECT_EQ(depth->contentState, timing ? 2 : 0);
        setup.color[0] = second;
        setup.depth = nullptr;
        m_Client->SetRenderTargets(setup);
        EXPECT_EQ(first->contentState, timing ? 3 : 0) << "left holding content";
        EXPECT_EQ(depth->contentState, timing ? 3 : 0);
        EXPECT_EQ(second->contentState, 0);
        m_Client->ForgetSurfaceContents(first);
        EXPECT_EQ(first->contentState, 0);
        if (timing) m_Client->EndFrameStats();
        for (RenderSurfaceBase* surface :
             {static_cast<RenderSurfaceBase*>(first), static_cast<RenderSurfaceBase*>(depth),
              static_cast<RenderSurfaceBase*>(second)})
            m_Client->DestroyRenderSurface(surface);
        EXPECT_EQ(m_Client->GetActiveRenderColorSurface(0), nullptr) << "a freed surface leaves the mirror";
    }
}

TEST_F(ThreadedResourceConcurrency, SurfaceRecordsPairWithTheRealOnesAndReportFailedCreation)
{
    RenderSurfaceBase* zeroWide = m_Client->CreateRenderColorSurface(3, 0, 0, 2, 1, 0, 0, 0);
    m_Client->FinishRendering();
    RenderSurfaceBase* real = RealSurfaceOf(zeroWide);
    ASSERT_NE(real, nullptr);
    // A device that sizes the surface itself (as the back buffer's is).
    real->width = 48;
    real->height = 40;
    RenderTargetSetup setup;
    setup.color[0] = zeroWide;
    setup.colorCount = 1;
    m_Client->SetRenderTargets(setup);
    EXPECT_EQ(m_Client->GetCurrentTargetWidth(), 48);
    EXPECT_EQ(m_Client->GetCurrentTargetHeight(), 40);
    EXPECT_EQ(m_Client->GetActiveRenderColorSurface(0), zeroWide);
    EXPECT_EQ(m_Client->GetActiveRenderTargetCount(), 1);
    m_Client->DestroyRenderSurface(zeroWide);

    m_Device->SetFailSurfaceCreation(true);
    RenderSurfaceBase* failing = m_Client->AllocRenderSurface(true);
    failing->width = failing->height = 16;
    EXPECT_TRUE(m_Client->CreateRenderColorSurfacePlatform(failing, 0)) << "told at once, without waiting";
    m_Client->FinishRendering();
    EXPECT_NE(failing->flags & kSurfaceCreateFailed, 0u) << "the worker's failure shows in the flags";
    EXPECT_NE(RealSurfaceOf(failing)->flags & kSurfaceCreateFailed, 0u);
    m_Client->DestroyRenderSurface(failing);
    EXPECT_EQ(Count("DestroyRenderSurfacePlatform"), 2u);
}

// The client records go on both paths (a leak would fail the sanitizer build).
TEST(GfxDeviceClientSurfaces, UnthreadedClientForwardsSurfacesWithTheRealRecords)
{
    GfxDeviceClient client(false, 0);
    RecordingGfxDevice* device = NewObjectWithLabel<RecordingGfxDevice>(kMemGfxDevice);
    ASSERT_TRUE(client.StartWorker(device));
    device->ClearCalls();
    RenderSurfaceBase* color = client.CreateRenderColorSurface(3, 32, 16, 2, 1, 0, 0, 0);
    ASSERT_NE(RealSurfaceOf(color), nullptr);
    EXPECT_EQ(RealSurfaceOf(color)->width, 32) << "the description went to the real record";
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    client.SetRenderTargets(setup);
    EXPECT_EQ(device->GetActiveTargets().color[0], RealSurfaceOf(color));
    client.DestroyRenderSurface(color);
    EXPECT_EQ(device->GetCalls(),
              (std::vector<std::string>{"CreateRenderColorSurfacePlatform 0", "SetRenderTargets 1",
                                        "DestroyRenderSurfacePlatform"}));
}

TEST_F(ThreadedResourceConcurrency, ReadBacksWaitForTheWorkersAnswer)
{
    uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_FALSE(m_Client->CaptureScreenshot(0, 0, 1, 1, pixel)) << "the device has no back buffer to read";
    EXPECT_EQ(pixel[0], 1);
    m_Client->FinishRendering();
    m_Device->SetBackBuffer(2, 1, {10, 20, 30, 40, 50, 60, 70, 80});
    EXPECT_TRUE(m_Client->CaptureScreenshot(1, 0, 1, 1, pixel));
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{50, 60, 70, 80}))
        << "written before the answer";
    EXPECT_EQ(m_Device->CountCalls("CaptureScreenshot 1 0 1 1"), 1u);
}

// Textures.
TEST_F(ThreadedResourceConcurrency, UploadsReachTheWorkerWithTheCallersPixels)
{
    // Larger than half the ring: streamed through it in pieces.
    std::vector<uint8_t> large(6 * 1024 * 1024);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = uint8_t(i * 7 + i / 4096);
    m_Client->UploadTexture2D(20, 2, large.data(), large.size(), 1024, 1536, 4, 1, 0, 0, 0);
    // By pointer: the caller keeps its pixels until the upload has run.
    const std::vector<uint8_t> kept = {9, 8, 7, 6};
    m_Client->UploadTexture2D(21, 2, kept.data(), kept.size(), 1, 1, 4, 1, 1, 0, 0);
    m_Client->FinishRendering();
    ASSERT_NE(m_Device->GetUploadedTexture2D(20), nullptr);
    EXPECT_TRUE(*m_Device->GetUploadedTexture2D(20) == large);
    ASSERT_NE(m_Device->GetUploadedTexture2D(21), nullptr);
    EXPECT_EQ(*m_Device->GetUploadedTexture2D(21), kept);

    EXPECT_TRUE(m_Client->HasAsyncTextureUpload());
    EXPECT_FALSE(m_Device->HasAsyncTextureUpload());
}

TEST(GfxDeviceClientStream, TextureDataTravelInlineOrByPointer)
{
    UnreadStream s;
    const uint8_t region[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    s.client.UploadTextureSubData2D(30, region, sizeof region, 0, 1, 2, 2, 2, 4, 0);
    EXPECT_EQ(s.NextCommand(), kGfxCmd_UploadTextureSubData2D);
    EXPECT_EQ(s.Next<int32_t>(), 30);
    EXPECT_EQ(s.Next<uint32_t>(), 16u);
    for (int32_t expected : {0, 1, 2, 2, 2, 4, 0})
        EXPECT_EQ(s.Next<int32_t>(), expected);
    const void* inlineBytes = ReadCommandBytes(*s.client.GetCurrentStream(), sizeof region);
    ASSERT_NE(inlineBytes, nullptr);
    EXPECT_EQ(memcmp(inlineBytes, region, sizeof region), 0) << "a copy in the stream";
    EXPECT_NE(inlineBytes, static_cast<const void*>(region));

    s.client.UploadTexture2D(31, 2, region, sizeof region, 2, 2, 4, 1, 1, 0, 0);
    EXPECT_EQ(s.NextCommand(), kGfxCmd_UploadTexture2D);
    for (int field = 0; field < 10; ++field)
        s.Next<int32_t>();
    EXPECT_EQ(s.Next<const void*>(), static_cast<const void*>(region)) << "flag 1: only the address travels";

    s.client.SetTextureParams(32, 2, 1, 0, 1, 0.5f, true, 0, 0);
    EXPECT_EQ(s.NextCommand(), kGfxCmd_SetTextureParams);
    for (int field = 0; field < 5; ++field)
        s.Next<int32_t>();
    EXPECT_EQ(s.Next<float>(), 0.5f);
    EXPECT_EQ(s.Next<uint32_t>(), 1u) << "the flag byte in a cell of its own";
}

// Shaders.
TEST(GfxDeviceClientStream, ShaderBindingCarriesEachStagesValuesInStageOrder)
{
    UnreadStream s;
    KindProgram vertex(kShaderStageVertex), fragment(kShaderStageFragment);
    GpuProgramParameters vertexParameters, fragmentParameters;
    vertexParameters.AddVectorParam("_Scale", 0, 0, 4, -1, nullptr);
    fragmentParameters.AddVectorParam("_Tint", 0, 0, 4, -1, nullptr);
    fragmentParameters.AddVectorParam("_Fade", 1, 0, 1, -1, nullptr);
    GpuProgram* programs[kShaderStageCount] = {&vertex, &fragment};
    const GpuProgramParameters* parameters[kShaderStageCount] = {&vertexParameters, &fragmentParameters};
    s.client.SetShadersMainThread(programs, parameters, GpuProgramPropertySources{});
    EXPECT_TRUE(s.client.IsShaderActive(kShaderStageVertex));
    EXPECT_TRUE(s.client.IsShaderActive(kShaderStageFragment));
    EXPECT_FALSE(s.client.IsShaderActive(kShaderStageGeometry));

    GpuProgramValueBuffer expected[2];
    vertexParameters.PrepareValues(GpuProgramPropertySources{}, expected[0]);
    fragmentParameters.PrepareValues(GpuProgramPropertySources{}, expected[1]);
    ASSERT_NE(expected[0].size(), expected[1].size()) << "the blocks must be told apart";
    EXPECT_EQ(s.NextCommand(), kGfxCmd_SetShadersMainThread);
    EXPECT_EQ(s.Next<GpuProgram*>(), &vertex);
    EXPECT_EQ(s.Next<GpuProgram*>(), &fragment);
    for (int stage = 2; stage < kShaderStageCount; ++stage)
        EXPECT_EQ(s.Next<GpuProgram*>(), nullptr);
    EXPECT_EQ(s.Next<const GpuProgramParameters*>(), &vertexParameters);
    EXPECT_EQ(s.Next<const GpuProgramParameters*>(), &fragmentParameters);
    for (int stage = 2; stage < kShaderStageCount; ++stage)
        s.Next<const GpuProgramParameters*>();
    for (const GpuProgramValueBuffer& block : expected)
    {
        ASSERT_EQ(s.Next<uint32_t>(), block.size());
        const void* bytes = ReadCommandBytes(*s.client.GetCurrentStream(), block.size());
        EXPECT_EQ(memcmp(bytes, block.data(), block.size()), 0);
    }
}

TEST(GfxDeviceClientStream, ALinkedProgramMakesTheVertexAndFragmentStagesActive)
{
    UnreadStream s;
    KindProgram linked(kGpuProgramImplementationGLSL);
    GpuProgram* programs[kShaderStageCount] = {&linked};
    s.client.SetShadersMainThread(programs, nullptr, GpuProgramPropertySources{});
    EXPECT_TRUE(s.client.IsShaderActive(kShaderStageVertex));
    EXPECT_TRUE(s.client.IsShaderActive(kShaderStageFragment));
    EXPECT_FALSE(s.client.IsShaderActive(kShaderStageHull));
    GpuProgram* none[kShaderStageCount] = {};
    s.client.SetShadersMainThread(none, nullptr, GpuProgramPropertySources{});
    EXPECT_FALSE(s.client.IsShaderActive(kShaderStageVertex)) << "each binding starts from nothing";
}

TEST_F(ThreadedResourceConcurrency, ProgramCreationWaitsForTheWorker)
{
    m_Device->ClearCalls();
    GpuProgramCreationOutput output;
    GpuProgram* program = m_Client->CreateGpuProgram(4, "void main() {}", output);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(m_Device->CountCalls("CreateGpuProgram 4 void main() {}"), 1u)
        << "made before the call returned";
    m_Client->DestroyGpuProgram(program);
    EXPECT_EQ(Count("DestroyGpuProgram"), 1u);
}

namespace
{
// Holds the worker in a clear until released, and notes what a shared sheet held when used.
class HoldingDevice : public RecordingGfxDevice
{
public:
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override
    {
        RecordingGfxDevice::Clear(clearFlags, color, depth, stencil);
        release.Wait();
    }
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override
    {
        usedCount = properties.GetPropertyCount();
        RecordingGfxDevice::SetShaderPropertiesShared(properties);
    }
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override
    {
        copiedFloat = properties.GetPropertyCount() > 0 ? properties.GetFloatAt(0) : -1.0f;
        RecordingGfxDevice::SetShaderPropertiesCopied(properties);
    }
    Semaphore release;
    int usedCount = -1;
    float copiedFloat = -1.0f;
};
} // namespace

TEST_F(ThreadedResourceConcurrency, ASharedSheetOutlivesItsCallersReference)
{
    DeleteObjectWithLabel(m_Client, kMemGfxDevice);
    auto* device = NewObjectWithLabel<HoldingDevice>(kMemGfxDevice);
    Start(device);
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemShader);
    sheet->SetFloat(ShaderPropertyID{3}, 1.0f);
    m_Client->Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    m_Client->SetShaderPropertiesShared(*sheet);
    sheet->Release(); // the worker has not used it yet: it is held in the clear
    device->release.Signal();
    m_Client->FinishRendering();
    EXPECT_EQ(device->usedCount, 1);
    EXPECT_EQ(device->CountCalls("SetShaderPropertiesCopied"), 1u);
}

// A copied sheet travels in its flat form and arrives with its values.
TEST_F(ThreadedResourceConcurrency, ACopiedSheetArrivesWithItsValues)
{
    DeleteObjectWithLabel(m_Client, kMemGfxDevice);
    auto* device = NewObjectWithLabel<HoldingDevice>(kMemGfxDevice);
    Start(device);
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetFloat(ShaderPropertyID{5}, 0.75f);
    m_Client->SetShaderPropertiesCopied(sheet);
    sheet.SetFloat(ShaderPropertyID{5}, 0.25f); // after the call: not what the worker sees
    m_Client->FinishRendering();
    EXPECT_EQ(device->copiedFloat, 0.75f);
}
