// Intermediate renderers queued for one camera: culled and drawn by that camera alone and gone
// after its render; the render manager clears them when a frame renders nothing and when the
// device goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Effects/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Rendering/Effects/CullResults.h"

namespace
{
class CameraIntermediateRenderers : public ::testing::Test, public CameraSceneFixture
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().apiLevel = 2;
        StartCameraScene(&m_Device);
        Shader* lambert = LoadSceneShader(scene_shaders::LambertShader());
        ASSERT_NE(lambert, nullptr);
        m_Material = MakeColorMaterial(lambert, ColorRGBAf(1, 1, 1, 1));
        m_Vertices = m_Device.CreateVertexBuffer();
        m_Indices = m_Device.CreateIndexBuffer();
    }
    void TearDown() override
    {
        GetRendererScene().ClearIntermediateRenderers();
        StopCameraScene();
        m_Device.DeleteBuffer(m_Vertices);
        m_Device.DeleteBuffer(m_Indices);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // A one-range batch in front of the cameras, for the camera's list or the scene's (null).
    CanvasBatchIntermediateRenderer* Queue(Camera* camera)
    {
        Matrix4x4f matrix;
        matrix.SetIdentity();
        matrix.Translate(Vector3f(0, 0, 2));
        CanvasBatchIntermediateRenderer* batch = CanvasBatchIntermediateRenderer::Create(
            nullptr, m_Vertices, nullptr, 12, m_Indices, matrix, 0,
            AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 0.1f)), m_Material->GetInstanceID(), 0, 0, false,
            camera != nullptr ? &camera->GetIntermediateRenderers() : nullptr);
        CanvasBatchDrawRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        batch->AddDrawRange(range, nullptr);
        return batch;
    }

    size_t Draws() const
    {
        const std::vector<std::string>& calls = const_cast<RecordingGfxDevice&>(m_Device).GetCalls();
        return size_t(std::count_if(calls.begin(), calls.end(),
                                    [](const std::string& call)
                                    { return call.rfind("DrawBuffers", 0) == 0; }));
    }

    static bool Sees(Camera& camera, const BaseRenderer* renderer)
    {
        CullResults results;
        camera.Cull(results);
        results.WaitForJobs();
        return std::any_of(results.visibleNodes.begin(), results.visibleNodes.end(),
                           [renderer](const VisibleNode& node) { return node.renderer == renderer; });
    }

    RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
    Material* m_Material = nullptr;
    VertexBuffer* m_Vertices = nullptr;
    IndexBuffer* m_Indices = nullptr;
};
} // namespace

TEST_F(CameraIntermediateRenderers, CulledAndDrawnByTheirCameraAloneAndGoneAfterItsRender)
{
    Camera* own = MakeSceneCamera(Vector3f(0, 0, -3));
    Camera* other = MakeSceneCamera(Vector3f(0, 0, -3));
    own->SetTargetTexture(MakeTarget(64, 48)->GetInstanceID());
    other->SetTargetTexture(MakeTarget(64, 48)->GetInstanceID());
    CanvasBatchIntermediateRenderer* batch = Queue(own);
    EXPECT_TRUE(Sees(*own, batch));
    EXPECT_FALSE(Sees(*other, batch));

    // Asked to keep them, the render draws the batch and leaves it queued.
    m_Device.ClearCalls();
    own->StandaloneRender(Camera::kRenderFlagSetTarget | Camera::kRenderFlagKeepIntermediate, nullptr, "");
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(own->GetIntermediateRenderers().GetCount(), 1u);
    m_Device.ClearCalls();
    other->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    EXPECT_EQ(Draws(), 0u) << "not the other camera's";
    own->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    EXPECT_EQ(own->GetIntermediateRenderers().GetCount(), 0u);
}

TEST_F(CameraIntermediateRenderers, TheRenderManagerClearsEveryCamerasList)
{
    Camera* offscreen = MakeSceneCamera(Vector3f(0, 0, -3));
    offscreen->SetTargetTexture(MakeTarget(64, 48)->GetInstanceID());
    Camera* onscreen = MakeSceneCamera(Vector3f(0, 0, -3));
    RenderManager& manager = *GetRenderManager();

    // A frame that renders nothing: the cameras' lists go, the scene's is the frame end's.
    Queue(nullptr);
    Queue(offscreen);
    Queue(onscreen);
    void (*endFrame)() = GetPlayerLoopServices().endFrameIntermediateRenderers;
    ASSERT_NE(endFrame, nullptr);
    endFrame();
    EXPECT_EQ(offscreen->GetIntermediateRenderers().GetCount(), 0u);
    EXPECT_EQ(onscreen->GetIntermediateRenderers().GetCount(), 0u);
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 1u);

    Queue(offscreen);
    Queue(onscreen);
    manager.ClearAllIntermediateRenderers();
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 0u);
    EXPECT_EQ(offscreen->GetIntermediateRenderers().GetCount(), 0u);
    EXPECT_EQ(onscreen->GetIntermediateRenderers().GetCount(), 0u);

    // They hold the device's buffers: they go with the device.
    Queue(nullptr);
    Queue(onscreen);
    GetGlobalCallbacks().graphicsDeviceEvent.Invoke(kGfxDeviceEventShutdown);
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 0u);
    EXPECT_EQ(onscreen->GetIntermediateRenderers().GetCount(), 0u);
}
