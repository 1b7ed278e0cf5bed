#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/TexturedProgramSource.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Rendering/Renderers/Tests/RendererTestSupport.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

// A two-bone strip skinned on the processor (geometry jobs into the mapped buffer) and on the GPU
// (the device's transform-feedback skinning), drawn from its skinned buffer on Mesa: the texels
// land where the bones put the vertices.
namespace
{
const float kStripSide = 0.8f;
const float kLift = 0.3f;

struct SkinnedPixel
{
    int r, g, b, a;
    bool operator==(const SkinnedPixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SkinnedPixel& p)
{
    return out << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

class MesaSkinnedStrip : public RendererComponentFixture, public MesaDeviceFixture
{
protected:
    // 2x2 texels, bottom row first.
    static constexpr uint8_t kTexels[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                                                 {{0, 0, 255, 255}, {255, 255, 0, 255}}};

    bool StartMesa()
    {
        if (!StartMesaFrame(ColorRGBAf(0.0f, 0.2f, 1.0f, 1.0f))) return false;
        m_Settings = static_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManagerSlot(kPlayerSettings, m_Settings);
        return true;
    }

    void FinishMesa()
    {
        GfxDeviceGLES& device = *m_Mesa->device;
        device.DestroyGpuProgram(m_Program);
        device.DeleteTexture(m_TextureID);
        device.EndFrame();
        // Renderers hand their device buffers back before the device goes.
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObject(gameObject);
        m_GameObjects.clear();
        for (Mesh*& kept : m_Meshes)
            if (kept != nullptr) DestroyMesh(kept);
        SetGlobalManagerSlot(kPlayerSettings, nullptr);
        Object::DeleteObjectNow(m_Settings);
        SetGfxDevice(nullptr);
        m_Mesa.reset();
    }

    // A quad strip: the bottom vertices follow bone 0, the top ones bone 1 (weight 1 each).
    Mesh* MakeStrip()
    {
        Mesh* mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(mesh);
        m_Meshes.push_back(mesh);
        SharedMeshData& data = mesh->GetWritableMeshData();
        data.m_Skin.resize_initialized(4, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
        data.m_Skin[2].boneIndex[0] = data.m_Skin[3].boneIndex[0] = 1;
        data.m_BindPose.resize_initialized(2, Matrix4x4f());
        mesh->ResizeVertices(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(kStripSide, 0, 0),
                                       Vector3f(kStripSide, kStripSide, 0), Vector3f(0, kStripSide, 0)};
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        EXPECT_TRUE(mesh->SetVertices(positions, 4));
        mesh->SetUv(0, uvs, 2, 4);
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit));
        mesh->RecalculateBounds();
        mesh->CreateMesh();
        return mesh;
    }

    // The renderer at place, its bones at place and place + (0, kLift, 0).
    SkinnedMeshRenderer* MakeStripRenderer(Mesh* mesh, const Vector3f& place)
    {
        GameObject* gameObject = MakeGameObject(place);
        auto* renderer = Produce<SkinnedMeshRenderer>();
        renderer->FullReset();
        renderer->Reset();
        renderer->SetQuality(4);
        gameObject->AddComponentInternal(renderer);
        gameObject->Activate();
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        for (int b = 0; b < 2; ++b)
        {
            GameObject* bone = MakeGameObject(place + Vector3f(0, b == 1 ? kLift : 0.0f, 0));
            bone->Activate();
            bones.push_back(PPtr<Transform>(static_cast<Transform*>(bone->QueryTransform())));
        }
        renderer->SetBones(bones);
        renderer->SetMesh(mesh);
        renderer->AwakeAfterLoad(0);
        return renderer;
    }

    void SetTexturedPass()
    {
        GfxDeviceGLES& device = *m_Mesa->device;
        m_TextureID = device.CreateTextureID();
        device.UploadTexture2D(m_TextureID, 2, &kTexels[0][0][0], sizeof kTexels, 2, 2, 4, 1, 0, 0, 0);
        device.SetTextureParams(m_TextureID, 2, 0, 1, 0, 0.0f, false, 0, 2);
        m_Program = device.CreateGpuProgram(4, kMesaTexturedProgram, m_ProgramOutput);
        ASSERT_NE(m_Program, nullptr);
        ApplyPass();
        m_Channels.Bind(kShaderChannelVertex, 0);
        m_Channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    }

    // The frame's skinning runs its own programs: the pass goes on again before each draw.
    void ApplyPass()
    {
        GfxDeviceGLES& device = *m_Mesa->device;
        GpuProgram* programs[kShaderStageCount] = {m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {m_ProgramOutput.FindParameters()};
        device.SetShadersThreadable(programs, parameters, nullptr);
        const GfxTextureBinding binding = {m_TextureID, 0, -1};
        device.SetTextures(kShaderStageFragment, 1, &binding);
        device.SetViewMatrix(Matrix4x4f());
        device.SetProjectionMatrix(Matrix4x4f());
    }

    SkinnedPixel ReadPixel(int x, int y)
    {
        uint8_t bytes[4] = {};
        EXPECT_TRUE(m_Mesa->device->CaptureScreenshot(x, y, 1, 1, bytes));
        return SkinnedPixel{bytes[0], bytes[1], bytes[2], bytes[3]};
    }

    static std::pair<int, int> PixelOf(float worldX, float worldY)
    {
        return {int(std::floor((worldX + 1.0f) * 0.5f * float(kMainSurfaceWidth))),
                int(std::floor((worldY + 1.0f) * 0.5f * float(kMainSurfaceHeight)))};
    }

    // The strip is kStripSide wide and kStripSide + kLift high; each texel fills a quarter.
    void ExpectSkinnedTexels(const Vector3f& place, const char* path)
    {
        const float height = kStripSide + kLift;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
            {
                const auto [x, y] = PixelOf(place.x + kStripSide * float(2 * column + 1) / 4.0f,
                                            place.y + height * float(2 * row + 1) / 4.0f);
                const uint8_t* t = kTexels[row][column];
                EXPECT_EQ(ReadPixel(x, y), (SkinnedPixel{t[0], t[1], t[2], t[3]}))
                    << path << " texel " << column << "," << row << " pixel " << x << "," << y;
            }
        // Just above the lifted top edge the clear colour stays.
        const auto [x, y] = PixelOf(place.x + kStripSide / 2, place.y + height + 0.05f);
        EXPECT_EQ(ReadPixel(x, y), (SkinnedPixel{0, 51, 255, 255})) << path << " above the strip";
    }

    void DrawAfterFrameSkin(SkinnedMeshRenderer& renderer)
    {
        renderer.BecameVisible();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
        ApplyPass();
        m_Mesa->device->SetWorldMatrix(renderer.GetTransformInfo().worldMatrix);
        renderer.Render(0, m_Channels);
        renderer.BecameInvisible();
    }

    PlayerSettings* m_Settings = nullptr;
    int32_t m_TextureID = 0;
    GpuProgram* m_Program = nullptr;
    GpuProgramCreationOutput m_ProgramOutput;
    ChannelAssigns m_Channels;
};
} // namespace

TEST_F(MesaSkinnedStrip, ProcessorAndGPUSkinningPutTheTexelsWhereTheBonesAre)
{
    if (!StartMesa()) SKIP_WITHOUT_GL_CONTEXT() << "no GL context on this machine";
    SetTexturedPass();
    Mesh* mesh = MakeStrip();
    const Vector3f cpuPlace(-0.9f, -0.6f, 0), gpuPlace(0.1f, -0.6f, 0);

    m_Settings->gpuSkinning = false;
    SkinnedMeshRenderer* onProcessor = MakeStripRenderer(mesh, cpuPlace);
    DrawAfterFrameSkin(*onProcessor);
    ExpectSkinnedTexels(cpuPlace, "processor");

    m_Settings->gpuSkinning = true;
    SkinnedMeshRenderer* onGPU = MakeStripRenderer(mesh, gpuPlace);
    ASSERT_TRUE(onGPU->CanSkinOnGPU()) << "the ES 3 device skins with transform feedback";
    SkinMeshInfo* probe = onGPU->PrepareSkinForDraw(SkinnedMeshRenderer::kSkinAllowGPU, nullptr);
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->skinOnGPU);
    SkinMeshInfo::Release(probe);
    DrawAfterFrameSkin(*onGPU);
    ExpectSkinnedTexels(gpuPlace, "GPU");

    FinishMesa();
}
