#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Rendering/Effects/CanvasBatchIntermediateRenderer.h"
#include "Runtime/UI/Tests/CanvasTestSupport.h"

namespace
{
// Canvases whose renderers draw a mesh with a live material, updated as the frame does, on a
// recording device.
class CanvasUpdateTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_SavedDevice = HasGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&m_Device);
        m_Material = static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Assets.push_back(m_Material);
        m_Mesh = MakeMesh(1);
    }
    void TearDown() override
    {
        CanvasFixture::TearDown();
        SetGfxDevice(m_SavedDevice);
    }

    UI::CanvasRenderer* Drawing(Transform* at)
    {
        UI::CanvasRenderer* renderer = AddRenderer(at);
        renderer->SetMesh(m_Mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(m_Material, 0);
        return renderer;
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_SavedDevice = nullptr;
    Material* m_Material = nullptr;
    Mesh* m_Mesh = nullptr;
};

// A nested canvas is a group of its own between its parent's draws; its renderer's depth lies
// between the parent's renderers around it. A group alpha of 0 empties the batches.
TEST_F(CanvasUpdateTest, UpdateBuildsBatchesWithNestedCanvasesAndDepths)
{
    Transform* root = Make("Root");
    UI::Canvas* canvas = AddCanvas(root);
    UI::CanvasRenderer* before = Drawing(Make("Before", root));
    Transform* nestedAt = Make("Nested", root);
    UI::Canvas* nested = AddCanvas(nestedAt);
    UI::CanvasRenderer* inside = Drawing(Make("Inside", nestedAt));
    UI::CanvasRenderer* after = Drawing(Make("After", root));

    Manager().UpdateCanvases();
    const CanvasBatchData& batches = canvas->GetBatchData();
    ASSERT_EQ(batches.groups.size(), 3u);
    EXPECT_FALSE(batches.groups[0].isNestedCanvas);
    EXPECT_TRUE(batches.groups[1].isNestedCanvas);
    EXPECT_FALSE(batches.groups[2].isNestedCanvas);
    EXPECT_EQ(nested->GetBatchData().groups.size(), 1u);
    EXPECT_EQ(before->GetAbsoluteDepth(), 0);
    EXPECT_EQ(inside->GetAbsoluteDepth(), 1);
    EXPECT_EQ(after->GetAbsoluteDepth(), 2);
    EXPECT_FALSE(canvas->GetRenderData().HasFlags(CanvasRenderData::kRebuildBatches | CanvasRenderData::kRebuildInstructions));
    EXPECT_FALSE(canvas->GetBounds().IsEmpty());

    AddGroup(root, 0.0f);
    Manager().UpdateCanvases();
    EXPECT_EQ(canvas->GetCanvasAlpha(), 0.0f);
    EXPECT_TRUE(canvas->GetBatchData().groups.empty());
    EXPECT_TRUE(nested->GetBatchData().groups.empty());
}

// A world-space canvas goes to every camera, a camera-mode canvas to its own camera only; a
// canvas destroyed before the cameras render leaves renderers that draw nothing.
TEST_F(CanvasUpdateTest, QueueingForCameras)
{
    Camera* first = MakeCamera(Vector3f(0, 0, -10), Quaternionf::identity());
    Camera* second = MakeCamera(Vector3f(0, 0, -10), Quaternionf::identity());
    Transform* worldAt = Make("World");
    UI::Canvas* world = AddCanvas(worldAt);
    Drawing(Make("Image", worldAt));
    Transform* screenAt = Make("Screen");
    UI::Canvas* screen = AddCanvas(screenAt);
    screen->SetRenderMode(UI::Canvas::kScreenSpaceCamera);
    screen->SetCamera(first);
    Drawing(Make("Label", screenAt));
    ASSERT_EQ(world->GetEffectiveRenderMode(), UI::Canvas::kWorldSpace);
    ASSERT_EQ(screen->GetEffectiveRenderMode(), UI::Canvas::kScreenSpaceCamera);

    Manager().UpdateCanvases();
    Manager().QueueCanvasesForCamera(*first);
    Manager().QueueCanvasesForCamera(*second);
    EXPECT_EQ(first->GetIntermediateRenderers().GetCount(), 2u);
    ASSERT_EQ(second->GetIntermediateRenderers().GetCount(), 1u);
    auto* queued = static_cast<CanvasBatchIntermediateRenderer*>(second->GetIntermediateRenderers().GetNodes()[0].renderer);
    EXPECT_EQ(queued->GetDrawRanges().size(), 1u);
    EXPECT_EQ(queued->GetDrawRanges()[0].range.indexCount, 3u);

    DestroyObjectWithChecks(world, true);
    EXPECT_TRUE(queued->GetDrawRanges().empty());
    first->GetIntermediateRenderers().Clear(0);
    second->GetIntermediateRenderers().Clear(0);
}
} // namespace
