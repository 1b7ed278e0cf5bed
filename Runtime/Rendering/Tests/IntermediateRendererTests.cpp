#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Rendering/Effects/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Rendering/Effects/IntermediateRendererList.h"

namespace
{
// Stands in for a canvas: it keeps the users list and cuts its batches off when destroyed.
struct CanvasDouble
{
    ~CanvasDouble()
    {
        users.Notify(IntermediateUsers::kSourceDestroyed);
        users.UnlinkAll();
    }
    IntermediateUsers users;
};

class IntermediateRenderers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved = HasGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&m_Device);
        m_Channels.Bind(kShaderChannelVertex, 0);
        m_Channels.Bind(kShaderChannelTexCoord0, 4);
    }
    void TearDown() override
    {
        GetRendererScene().ClearIntermediateRenderers();
        SetGfxDevice(m_Saved);
    }
    CanvasBatchIntermediateRenderer* Queue(CanvasDouble* canvas, int layer = 5,
                                           IntermediateRendererList* camera = nullptr, int16_t depth = 0)
    {
        Matrix4x4f matrix;
        matrix.Translate(Vector3f(10, 0, 0));
        return CanvasBatchIntermediateRenderer::Create(
            canvas != nullptr ? &canvas->users : nullptr, nullptr, nullptr, 24, nullptr, matrix, depth,
            AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 3)), 77, layer, 0, false, camera);
    }
    static CanvasBatchDrawRange Range(uint32_t first, uint32_t count)
    {
        CanvasBatchDrawRange range;
        range.firstIndexByte = first;
        range.indexCount = count;
        return range;
    }
    const ChannelAssigns& Channels() { return m_Channels; }
    const std::vector<std::string>& Calls() { return m_Device.GetCalls(); }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Saved = nullptr;
    ChannelAssigns m_Channels;
};
} // namespace

TEST_F(IntermediateRenderers, BatchDrawsEachRangeAfterItsProperties)
{
    CanvasDouble canvas;
    CanvasBatchIntermediateRenderer* batch = Queue(&canvas, 5, nullptr, -3);
    const ShaderPropertySheet* sheet = reinterpret_cast<const ShaderPropertySheet*>(&canvas);
    batch->AddDrawRange(Range(0, 6), nullptr);
    batch->AddDrawRange(Range(12, 3), sheet);
    m_Device.ClearCalls();
    batch->Render(99, Channels());
    // One stream per range; the channel mask is the channels the program reads (vertex, first UV).
    const std::vector<std::string> expected = {"DrawBuffers 0 1 9 [0 0 6 0 0]", "SetShaderPropertiesCopied",
                                               "DrawBuffers 0 1 9 [0 12 3 0 0]"};
    EXPECT_EQ(Calls(), expected);

    EXPECT_EQ(batch->GetSecondarySortValue(), -3);
    EXPECT_EQ(batch->GetRendererType(), IntermediateRenderer::kRendererType);
    EXPECT_EQ(batch->GetMaterialCount(), 1);
    EXPECT_EQ(batch->GetMaterial(3), 77);
    EXPECT_TRUE(batch->IsVisibleInScene());
    const BaseRenderer::TransformInfo& info = batch->GetTransformInfo();
    EXPECT_EQ(info.worldAABB, AABB(Vector3f(10, 0, 0), Vector3f(1, 2, 3)));
    EXPECT_EQ(info.transformType, kNoScale);

    const IntermediateRendererList& list = GetRendererScene().GetIntermediateRenderers();
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetNodes()[0].renderer, batch);
    EXPECT_EQ(list.GetNodes()[0].layer, 5);
    EXPECT_EQ(list.GetNodes()[0].staticIndex, -1);
    EXPECT_EQ(list.GetBounds()[0], info.worldAABB);
}

TEST_F(IntermediateRenderers, CanvasDestroyedBeforeTheRenderLeavesNothingToDraw)
{
    CanvasBatchIntermediateRenderer* batch = nullptr;
    {
        CanvasDouble canvas;
        batch = Queue(&canvas);
        batch->AddDrawRange(Range(0, 6), nullptr);
    }
    m_Device.ClearCalls();
    batch->Render(0, Channels());
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(batch->GetDrawRanges().empty());
    // Freed normally at the end of the frame, without touching the canvas.
    GetPlayerLoopServices().rendererSceneEndFrame();
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 0u);
}

TEST_F(IntermediateRenderers, FreedBatchLeavesItsCanvas)
{
    CanvasDouble canvas;
    Queue(&canvas);
    Queue(&canvas);
    EXPECT_FALSE(canvas.users.IsEmpty());
    GetRendererScene().ClearIntermediateRenderers();
    EXPECT_TRUE(canvas.users.IsEmpty());
    canvas.users.Notify(IntermediateUsers::kSourceChanged);
    canvas.users.Notify(7);
}

TEST_F(IntermediateRenderers, LayersAboveThirtyOneAreLayerZero)
{
    struct Case
    {
        int layer;
        int expectedLayer;
        uint32_t mask;
    };
    for (const Case& c :
         {Case{40, 0, 1u}, Case{32, 0, 1u}, Case{31, 31, 0x80000000u}, Case{0, 0, 1u}, Case{7, 7, 0x80u}})
    {
        CanvasBatchIntermediateRenderer* batch = Queue(nullptr, c.layer);
        EXPECT_EQ(batch->GetLayer(), c.expectedLayer) << c.layer;
        EXPECT_EQ(batch->GetLayerMask(), c.mask) << c.layer;
    }
}

TEST_F(IntermediateRenderers, CameraBoundBatchStaysInItsCamerasList)
{
    IntermediateRendererList camera;
    CanvasDouble canvas;
    CanvasBatchIntermediateRenderer* batch = Queue(&canvas, 0, &camera);
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 0u) << "other cameras never see it";
    ASSERT_EQ(camera.GetCount(), 1u);
    EXPECT_EQ(camera.GetNodes()[0].renderer, batch);
    camera.Clear(0); // the end of that camera's render
    EXPECT_EQ(camera.GetCount(), 0u);
    EXPECT_TRUE(canvas.users.IsEmpty());
}

TEST_F(IntermediateRenderers, ClearingFromTheCountOrBeyondKeepsTheArrays)
{
    IntermediateRendererList camera;
    CanvasBatchIntermediateRenderer* first = Queue(nullptr, 1, &camera);
    CanvasBatchIntermediateRenderer* second = Queue(nullptr, 2, &camera);
    for (size_t from : {size_t(2), size_t(9)})
    {
        camera.Clear(from);
        ASSERT_EQ(camera.GetCount(), 2u);
        EXPECT_EQ(camera.GetNodes()[0].renderer, first);
        EXPECT_EQ(camera.GetNodes()[1].renderer, second);
        EXPECT_EQ(camera.GetBounds()[1], second->GetWorldAABB());
    }
    camera.Clear(1);
    ASSERT_EQ(camera.GetCount(), 1u);
    EXPECT_EQ(camera.GetNodes()[0].renderer, first);
    EXPECT_EQ(first->GetLayer(), 1);
}
