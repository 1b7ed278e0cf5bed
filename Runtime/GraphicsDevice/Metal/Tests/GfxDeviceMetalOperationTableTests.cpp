#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Runtime/GraphicsDevice/ComputeTypes.h"
#include "Runtime/GraphicsDevice/GPUSkinning.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalDrawTestSupport.h"

// The operations the Metal device answers trivially or leaves at the interface's defaults: what they
// answer, and that no cache, no pass state and nothing in the frame's command buffer moves.
namespace
{
// Everything an operation of the table could disturb.
struct MetalDeviceSnapshot
{
    const mtl::MTLCommandBuffer* commandBuffer;
    const mtl::MTLRenderCommandEncoder* encoder;
    int passState;
    size_t encoderCount;
    size_t encodedCommands;
    size_t bufferCommands;
    size_t pipelines, depthStencilStates, vertexDeclarations, samplers;
    uint32_t ringBlock;
    int ringBuffer;
    bool rasterDirty, depthStencilDirty, texturesDirty;
    RectT<int> viewport, scissor, appliedViewport;
    int colorCount;

    auto Tie() const
    {
        return std::tie(commandBuffer, encoder, passState, encoderCount, encodedCommands, bufferCommands, pipelines,
                        depthStencilStates, vertexDeclarations, samplers, ringBlock, ringBuffer, rasterDirty,
                        depthStencilDirty, texturesDirty, viewport.x, viewport.y, viewport.width, viewport.height,
                        scissor.x, scissor.y, scissor.width, scissor.height, appliedViewport.x, appliedViewport.y,
                        appliedViewport.width, appliedViewport.height, colorCount);
    }
    bool operator==(const MetalDeviceSnapshot& other) const { return Tie() == other.Tie(); }
};

MetalDeviceSnapshot Snapshot(GfxDeviceMetal& device)
{
    const MetalDeviceState& state = GetMetalDeviceState();
    MetalDeviceSnapshot s{};
    s.commandBuffer = state.commandBuffer.get();
    s.encoder = state.renderEncoder.get();
    s.passState = state.passState;
    if (state.commandBuffer != nullptr)
    {
        s.encoderCount = state.commandBuffer->encoders().size();
        s.bufferCommands = state.commandBuffer->commands().size();
        for (const auto& encoder : state.commandBuffer->encoders()) s.encodedCommands += encoder->commands().size();
    }
    s.pipelines = device.GetPipelineCount();
    s.depthStencilStates = device.GetDepthStencilStateCount();
    s.vertexDeclarations = device.GetVertexDeclarationCount();
    s.samplers = device.GetSamplerStateCount();
    s.ringBlock = device.GetConstBufferRing().GetBlockOffset();
    s.ringBuffer = device.GetConstBufferRing().GetCurrentIndex();
    s.rasterDirty = device.IsRasterDirty();
    s.depthStencilDirty = device.IsDepthStencilDirty();
    s.texturesDirty = device.AreTexturesDirty();
    s.viewport = device.GetViewport();
    s.scissor = device.GetScissorRect();
    s.appliedViewport = state.viewport;
    s.colorCount = state.setup.colorCount;
    return s;
}

struct Operation
{
    const char* name;
    // The operation's answer as an integer; operations without one answer 0.
    std::function<int(GfxDeviceMetal&)> call;
    int expected;
};

class GfxDeviceMetalOperationTableTest : public MetalDrawFixture
{
protected:
    // Each operation in a frame whose pass is open after one draw and, separately, in one whose
    // targets are set but whose pass waits for its first draw: the device as it was, and the frame
    // still draws and ends.
    void ExpectNothingMoves(const std::vector<Operation>& operations)
    {
        for (const Operation& operation : operations)
        {
            SCOPED_TRACE(operation.name);
            for (bool passOpen : {true, false})
            {
                SCOPED_TRACE(passOpen ? "open pass" : "pending pass");
                MetalDrawLog log;
                m_Shell.StartFrame();
                SetStates();
                Bind();
                if (passOpen) DrawQuad();
                const MetalDeviceSnapshot before = Snapshot(*m_Device);
                EXPECT_EQ(operation.call(*m_Device), operation.expected);
                EXPECT_TRUE(Snapshot(*m_Device) == before);
                const mtl::MTLCommandBufferRef buffer = EndFrame();
                ASSERT_NE(buffer, nullptr);
                EXPECT_EQ(log.draws.size(), passOpen ? 1u : 0u) << "the operation drew nothing";
                EXPECT_TRUE(mtl::MetalMisuseReports().empty());
            }
        }
    }
};

// The operations of the device's own that answer a constant or do nothing.
TEST_F(GfxDeviceMetalOperationTableTest, TrivialOperationsAnswerTheirValueAndTouchNothing)
{
    ComputeProgramBindings kernel;
    std::vector<ComputeUniform> members;
    const std::vector<Operation> operations = {
        {"SetRenderSurfaceHint", [](GfxDeviceMetal& d) { d.SetRenderSurfaceHint(d.GetActiveRenderColorSurface(0), 0, -4); return 0; }, 0},
        {"HasAsyncTextureUpload", [](GfxDeviceMetal& d) { return int(d.HasAsyncTextureUpload()); }, 1},
        {"FinishRendering", [](GfxDeviceMetal& d) { d.FinishRendering(); return 0; }, 0},
        {"ResetDevice", [](GfxDeviceMetal& d) { d.ResetDevice(); return 0; }, 0},
        {"SetupComputeProgramBindings", [&](GfxDeviceMetal& d) { d.SetupComputeProgramBindings(nullptr, kernel, members, 0); return 0; }, 0},
        {"BindComputeProgram", [](GfxDeviceMetal& d) { d.BindComputeProgram(nullptr); return 0; }, 0},
        {"QueryDeviceFlagB", [](GfxDeviceMetal& d) { return int(d.QueryDeviceFlagB()); }, 0},
        {"SetActiveDisplayIndex", [](GfxDeviceMetal& d) { return int(d.SetActiveDisplayIndex(1)); }, 0},
        {"Init", [](GfxDeviceMetal& d) { return int(d.Init(0)); }, 0},
        {"GetContextState", [](GfxDeviceMetal& d) { return d.GetContextState(); }, 0},
        {"SetDesktopStateFlag", [](GfxDeviceMetal& d) { d.SetDesktopStateFlag(true); return 0; }, 0},
        {"SetWorkerOwned", [](GfxDeviceMetal& d) { d.SetWorkerOwned(true); return 0; }, 0},
    };
    ExpectNothingMoves(operations);
    EXPECT_TRUE(kernel.textures.empty() && members.empty()) << "the bindings are left as given";
}

// The interface's defaults the device keeps: compute, random-write targets, draws without vertex
// input, stereo targets and skinning on the GPU record nothing and answer none.
TEST_F(GfxDeviceMetalOperationTableTest, KeptDefaultsRecordNothingInTheKit)
{
    const uint8_t data[16] = {1, 2, 3, 4};
    uint8_t destination[16];
    std::memset(destination, 0x5A, sizeof destination);
    GPUSkinningInfo skinning;
    const std::vector<Operation> operations = {
        {"SetComputeBufferData", [&](GfxDeviceMetal& d) { d.SetComputeBufferData(d.CreateComputeBufferID(), data, sizeof data); return 0; }, 0},
        {"GetComputeBufferData", [&](GfxDeviceMetal& d) { d.GetComputeBufferData(1, destination, sizeof destination); return int(destination[0]); }, 0x5A},
        {"CopyComputeBufferCount", [](GfxDeviceMetal& d) { d.CopyComputeBufferCount(1, 2, 0); return 0; }, 0},
        {"SetRandomWriteTargetTexture", [](GfxDeviceMetal& d) { d.SetRandomWriteTargetTexture(0, d.CreateTextureID()); return int(d.HasActiveRandomWriteTarget()); }, 0},
        {"SetRandomWriteTargetBuffer", [](GfxDeviceMetal& d) { d.SetRandomWriteTargetBuffer(1, 1); return int(d.HasActiveRandomWriteTarget()); }, 0},
        {"ClearRandomWriteTargets", [](GfxDeviceMetal& d) { d.ClearRandomWriteTargets(); return 0; }, 0},
        {"CreateComputeProgram", [&](GfxDeviceMetal& d) { return int(d.CreateComputeProgram(data, sizeof data) != nullptr); }, 0},
        {"DestroyComputeConstantBuffers", [](GfxDeviceMetal& d) { const uint32_t ids[1] = {3}; d.DestroyComputeConstantBuffers(1, ids); return 0; }, 0},
        {"DestroyComputeBuffer", [](GfxDeviceMetal& d) { d.DestroyComputeBuffer(1); return 0; }, 0},
        {"UpdateComputeResources", [](GfxDeviceMetal& d) { d.UpdateComputeResources(ComputeResourceBindings()); return 0; }, 0},
        {"DrawFromComputeBuffer", [](GfxDeviceMetal& d) { d.DrawFromComputeBuffer(nullptr, kPrimitiveTriangles, 1, 0); return 0; }, 0},
        {"DrawNullGeometry", [](GfxDeviceMetal& d) { d.DrawNullGeometry(kPrimitiveTriangles, 3, 1); return 0; }, 0},
        {"DrawNullGeometryIndirect", [](GfxDeviceMetal& d) { d.DrawNullGeometryIndirect(kPrimitiveTriangles, 1, 0); return 0; }, 0},
        {"SetStereoTarget", [](GfxDeviceMetal& d) { d.SetStereoTarget(1); return 0; }, 0},
        {"CreateGPUSkinPoseBuffer", [](GfxDeviceMetal& d) { return int(d.CreateGPUSkinPoseBuffer() != nullptr); }, 0},
        {"DeleteGPUSkinPoseBuffer", [](GfxDeviceMetal& d) { d.DeleteGPUSkinPoseBuffer(nullptr); return 0; }, 0},
        {"SkinOnGPU", [&](GfxDeviceMetal& d) { d.SkinOnGPU(skinning); return 0; }, 0},
    };
    ExpectNothingMoves(operations);
}
} // namespace
