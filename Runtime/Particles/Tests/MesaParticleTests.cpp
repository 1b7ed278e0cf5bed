#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Shaders/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderRuntimeBuild.h"
#include "Runtime/Shaders/VertexChannelBindings.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/serialized_file_writer/ParticleShader.h"

using particle_tests::AddParticle;
using particle_tests::AddRenderer;
using particle_tests::MakePlain;
using particle_tests::ParticleWorld;

// A burst of five billboards prepared by the geometry jobs and drawn by the renderer with the sample
// particle program on Mesa: every quad covers the pixels of its square, each quarter showing its
// texel times the particle's colour blended over the clear colour by the colour's alpha, in the
// render state the shader's pass declares.
namespace
{
constexpr uint8_t kTexels[2][2][4] = {{{255, 255, 255, 255}, {255, 0, 0, 255}},
                                      {{0, 255, 0, 255}, {0, 0, 255, 128}}};
constexpr uint8_t kClear[3] = {51, 102, 153};
constexpr float kSize = 0.2f; // world units; the device draws world space as clip space

struct Burst
{
    Vector3f position;
    ColorRGBA32 color;
};
const Burst kBurst[5] = {{Vector3f(-0.5f, 0.5f, 0.0f), ColorRGBA32(255, 255, 255, 255)},
                         {Vector3f(0.0f, 0.5f, 0.0f), ColorRGBA32(200, 100, 50, 128)},
                         {Vector3f(0.5f, 0.5f, 0.0f), ColorRGBA32(255, 255, 255, 64)},
                         {Vector3f(-0.25f, -0.4f, 0.0f), ColorRGBA32(10, 250, 130, 200)},
                         {Vector3f(0.25f, -0.4f, 0.0f), ColorRGBA32(255, 0, 255, 255)}};

int PixelX(float x)
{
    return int(std::floor((x + 1.0f) * 0.5f * float(kMainSurfaceWidth)));
}
int PixelY(float y)
{
    return int(std::floor((y + 1.0f) * 0.5f * float(kMainSurfaceHeight)));
}

class MesaParticles : public ParticleWorld, public MesaDeviceFixture
{
protected:
    void SetUp() override
    {
        // The view width comes from the screen the camera draws to.
        PlayerLoopServices& loop = GetPlayerLoopServices();
        m_SavedServices = loop;
        loop.getScreenWidth = [] { return int(kMainSurfaceWidth); };
        loop.getScreenHeight = [] { return int(kMainSurfaceHeight); };
    }
    void TearDown() override
    {
        ParticleSystem::SyncJobs();
        if (m_Mesa != nullptr)
        {
            GfxDeviceGLES& device = *m_Mesa->device;
            device.DestroyGpuProgram(m_Program);
            device.EndFrame();
        }
        ParticleWorld::TearDown();
        if (m_Texture != nullptr)
            Object::DeleteObjectNow(m_Texture);
        SetGfxDevice(nullptr);
        m_Mesa.reset();
        GetPlayerLoopServices() = m_SavedServices;
    }

    bool StartMesa()
    {
        if (!StartMesaFrame(ColorRGBAf(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f)))
            return false;
        GfxDeviceGLES& device = *m_Mesa->device;
        m_Program = device.CreateGpuProgram(5, kParticleBlendProgram, m_ProgramOutput);
        if (m_Program == nullptr)
            return false;
        GpuProgram* programs[kShaderStageCount] = {m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {m_ProgramOutput.FindParameters()};
        device.SetShadersThreadable(programs, parameters, nullptr);
        device.SetViewMatrix(Matrix4x4f());
        device.SetProjectionMatrix(Matrix4x4f());
        // The render state of the sample shader's pass, as its text gives it.
        std::unique_ptr<ShaderLang::ParserShader> tree(ShaderLang::ParseShaderText(
            kParticleBlendShaderText, sizeof kParticleBlendShaderText - 1, 4, nullptr));
        if (tree == nullptr || tree->subShaders.empty() || tree->subShaders[0]->passes.empty())
            return false;
        std::vector<int> stateProperties;
        ShaderLang::BuildPassState(m_PassState,
                                   static_cast<const ShaderLang::ParserPass&>(*tree->subShaders[0]->passes[0]).state,
                                   stateProperties);
        const ShaderLang::PassDeviceStates* states = m_PassState.FindDeviceStates(0);
        if (states == nullptr || states->blend == nullptr)
            return false;
        device.SetBlendState(states->blend);
        device.SetDepthState(states->depth);
        m_Channels.Bind(kShaderChannelVertex, 0);
        m_Channels.Bind(kShaderChannelColor, 1);
        m_Channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        return true;
    }

    int32_t MakeTexture()
    {
        m_Texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(m_Texture);
        EXPECT_TRUE(m_Texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, -1, nullptr));
        m_Texture->SetFilterMode(0);
        m_Texture->SetWrapMode(1);
        m_Texture->SetColorSpace(0);
        ImageReference level;
        EXPECT_TRUE(m_Texture->GetWriteImageReference(0, 0, level));
        for (int y = 0; y < 2; ++y)
            std::copy(&kTexels[y][0][0], &kTexels[y][0][0] + 8, level.GetRowPtr(y));
        m_Texture->Apply(false, false);
        return m_Texture->GetTextureID();
    }

    std::vector<int> ReadPixel(int x, int y)
    {
        uint8_t bytes[4] = {};
        EXPECT_TRUE(m_Mesa->device->CaptureScreenshot(x, y, 1, 1, bytes));
        return {bytes[0], bytes[1], bytes[2]};
    }

    GpuProgram* m_Program = nullptr;
    GpuProgramCreationOutput m_ProgramOutput;
    ShaderLang::PassState m_PassState;
    ChannelAssigns m_Channels;
    Texture2D* m_Texture = nullptr;
    PlayerLoopServices m_SavedServices;
};
} // namespace

TEST_F(MesaParticles, ABurstOfFiveCoversTheComputedPixelsBlendedOverTheClear)
{
    if (!StartMesa())
        SKIP_WITHOUT_GL_CONTEXT() << "no GL context on this machine";
    GameObject& cameraObject = MakeGameObject();
    Camera* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    camera->Reset();
    cameraObject.AddComponentInternal(camera);
    TransformOf(cameraObject).SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    camera->SetOrthographic(true);

    GameObject& gameObject = MakeGameObject();
    ParticleSystem& system = AddSystem(gameObject);
    ParticleSystemRenderer& renderer = AddRenderer(gameObject);
    gameObject.Activate();
    MakePlain(system, 0.0f);
    for (const Burst& b : kBurst)
    {
        const size_t i = AddParticle(system, b.position, Vector3f::zero, 5.0f);
        system.GetParticles().size[i] = kSize;
        system.GetParticles().rotation[i] = 0.0f;
        system.GetParticles().color[i] = b.color;
    }
    renderer.GetWritableData().m_MaxParticleSize = 10.0f;
    static ShaderPropertyID s_MainTex;
    ShaderPropertyID::Init(s_MainTex, "_MainTex");
    renderer.GetOrCreatePropertyBlock().SetTextureFromID(s_MainTex, MakeTexture(), kTexDim2D);

    BaseRenderer* list[1] = {&renderer};
    ParticleSystemRenderer::PrepareForDrawing(list, 1, *camera);
    BatchEntry entry = {};
    entry.renderer = &renderer;
    BatchRenderingArgs batch = {};
    batch.entries = &entry;
    batch.count = 1;
    renderer.RenderMultiple(batch, m_Channels);

    const float h = 0.5f * kSize;
    for (int p = 0; p < 5; ++p)
    {
        const Burst& b = kBurst[p];
        // Quarter (column, row) of the quad shows texel [row][column]: u runs right, v up.
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
            {
                const uint8_t* t = kTexels[row][column];
                const int x = PixelX(b.position.x - h / 2 + h * float(column));
                const int y = PixelY(b.position.y - h / 2 + h * float(row));
                const uint8_t vertex[4] = {b.color.r, b.color.g, b.color.b, b.color.a};
                const double alpha = t[3] / 255.0 * vertex[3] / 255.0;
                const std::vector<int> actual = ReadPixel(x, y);
                for (int c = 0; c < 3; ++c)
                {
                    const double source = t[c] / 255.0 * vertex[c] / 255.0;
                    const int expected = int(std::lround(255.0 * (source * alpha + kClear[c] / 255.0 * (1.0 - alpha))));
                    EXPECT_NEAR(actual[size_t(c)], expected, 2)
                        << "particle " << p << " quarter " << column << "," << row << " channel " << c;
                }
            }
        // Two pixels outside each edge the clear colour is untouched.
        const std::vector<int> clear = {kClear[0], kClear[1], kClear[2]};
        const int left = PixelX(b.position.x - h) - 2, right = PixelX(b.position.x + h) + 2;
        const int bottom = PixelY(b.position.y - h) - 2, top = PixelY(b.position.y + h) + 2;
        const int midX = PixelX(b.position.x), midY = PixelY(b.position.y);
        EXPECT_EQ(ReadPixel(left, midY), clear) << "left of particle " << p;
        EXPECT_EQ(ReadPixel(right, midY), clear) << "right of particle " << p;
        EXPECT_EQ(ReadPixel(midX, bottom), clear) << "below particle " << p;
        EXPECT_EQ(ReadPixel(midX, top), clear) << "above particle " << p;
    }
    EXPECT_EQ(ReadPixel(PixelX(0.0f), PixelY(0.0f)), (std::vector<int>{kClear[0], kClear[1], kClear[2]}));
}

// The text the tools write for the sample particle shader parses whole: one pass, no message.
TEST(ParticleBlendShaderText, ParsesWithoutErrors)
{
    ShaderErrors errors;
    std::unique_ptr<ShaderLang::ParserShader> tree(
        ShaderLang::ParseShaderText(kParticleBlendShaderText, sizeof kParticleBlendShaderText - 1, 4, &errors));
    ASSERT_TRUE(tree);
    EXPECT_TRUE(errors.empty()) << errors.front().message;
    ASSERT_EQ(tree->subShaders.size(), 1u);
    EXPECT_EQ(tree->subShaders[0]->passes.size(), 1u);
}
