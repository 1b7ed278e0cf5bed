// The ambient environment the kit receives: the texels of a flat and a gradient ambient, when the
// environment goes through realtime GI at all, and what the frame sends when it changes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GI/GIKit/GIEnvironment.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/Tests/ColorSpaceScope.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "tools/serialized_file_writer/SceneShaders.h"

using namespace gi_test;

namespace
{
constexpr int kResolution = 8;
constexpr int kTexels = 6 * kResolution * kResolution;

class GIEnvironmentTest : public GISceneTest
{
protected:
    void SetUp() override
    {
        GISceneTest::SetUp();
        m_Scene = std::make_unique<SceneSettingsScope>(OneAtlasScene(), false);
        m_Manager = std::make_unique<RecordingManager>();
    }
    void TearDown() override
    {
        m_Manager.reset();
        m_Scene.reset();
        GISceneTest::TearDown();
    }
    GIKitRuntimeManager& Manager() { return m_Manager->manager; }
    GISettings& GI() { return m_Scene->settings->m_GISettings; }
    std::vector<std::string> Frame()
    {
        Manager().UpdateEnvironment();
        return m_Manager->Commands();
    }
    std::vector<float> Capture()
    {
        std::vector<float> texels(size_t(kTexels) * 4, -1.0f);
        EXPECT_TRUE(RenderAmbientEnvironment(kResolution, texels.data()));
        return texels;
    }

private:
    std::unique_ptr<SceneSettingsScope> m_Scene;
    std::unique_ptr<RecordingManager> m_Manager;
};

const std::vector<std::string> kSent = {"UpdateEnvironment", "MarkAllChanged"};
const std::vector<std::string> kRemoved = {"RemoveEnvironment", "MarkAllChanged"};

// The byte a gradient colour is quantised to, made linear.
float QuantisedLinear(float value)
{
    const float clamped = std::fmin(std::fmax(value, 0.0f), 1.0f);
    return GammaToLinear(float(int(clamped * 255.0f + 0.5f)) / 255.0f);
}
} // namespace

TEST_F(GIEnvironmentTest, AFlatAmbientFillsEveryTexelWithOneColour)
{
    settings->m_AmbientMode = 3;
    settings->m_AmbientSkyColor = ColorRGBAf(0.2f, 0.4f, 0.8f, 1.0f);
    settings->m_AmbientIntensity = 1.5f;
    const std::vector<float> texels = Capture();
    const float expected[4] = {GammaToLinear(0.2f * 1.5f), GammaToLinear(0.4f * 1.5f), GammaToLinear(0.8f * 1.5f),
                               1.5f};
    int equal = 0;
    for (int t = 0; t < kTexels; ++t)
    {
        bool same = true;
        for (int k = 0; k < 4; ++k)
            same = same && std::fabs(texels[size_t(4 * t + k)] - expected[k]) < 1e-6f;
        equal += same;
    }
    EXPECT_EQ(equal, 384);
}

// Faces 0, 1, 4, 5 the equator, 2 the sky, 3 the ground; each clamped to a byte before it is made
// linear, so a sky above 1 after the intensity gives 1.
TEST_F(GIEnvironmentTest, AGradientQuantisesEachFace)
{
    settings->m_AmbientMode = 1;
    settings->m_AmbientSkyColor = ColorRGBAf(0.9f, 0.6f, 0.7f, 1.0f);
    settings->m_AmbientEquatorColor = ColorRGBAf(0.3f, 0.2f, 0.1f, 1.0f);
    settings->m_AmbientGroundColor = ColorRGBAf(0.05f, 0.1f, 0.15f, 1.0f);
    settings->m_AmbientIntensity = 2.0f;
    const std::vector<float> texels = Capture();
    const ColorRGBAf* faces[6] = {&settings->m_AmbientEquatorColor, &settings->m_AmbientEquatorColor,
                                  &settings->m_AmbientSkyColor,     &settings->m_AmbientGroundColor,
                                  &settings->m_AmbientEquatorColor, &settings->m_AmbientEquatorColor};
    for (int face = 0; face < 6; ++face)
    {
        const ColorRGBAf& c = *faces[face];
        const float expected[4] = {QuantisedLinear(c.r * 2.0f), QuantisedLinear(c.g * 2.0f),
                                   QuantisedLinear(c.b * 2.0f), 1.0f};
        for (int t = 0; t < kResolution * kResolution; t += 9)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(texels[size_t(4 * (face * kResolution * kResolution + t) + k)], expected[k], 1e-6f)
                    << "face " << face << " texel " << t << " channel " << k;
    }
    EXPECT_EQ(texels[size_t(4 * 2 * kResolution * kResolution)], 1.0f) << "sky red 1.8 clamps to 255";
}

TEST(GIEnvironmentFace, BytesAndFloatsInEitherColourSpace)
{
    struct Case
    {
        int format;
        int colourSpace;
        float scale;
    };
    const Case cases[] = {{kTexFormatARGB32, 0, 2.0f}, {kTexFormatARGBFloat, 0, 2.0f}, {kTexFormatARGBFloat, 1, 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format * 10 + c.colourSpace);
        ColorSpaceScope space(c.colourSpace);
        Image image(2, 2, c.format);
        const float channels[3] = {0.2f, 0.4f, 0.6f};
        for (int t = 0; t < 4; ++t)
        {
            uint8_t* row = image.GetRowPtr(t / 2);
            if (c.format == kTexFormatARGB32)
                for (int k = 0; k < 3; ++k)
                    row[4 * (t % 2) + 1 + k] = uint8_t(channels[k] * 255.0f + 0.5f);
            else
                for (int k = 0; k < 3; ++k)
                    reinterpret_cast<float*>(row)[4 * (t % 2) + 1 + k] = channels[k];
        }
        std::vector<float> out(6 * 4 * 4, -1.0f);
        ConvertEnvironmentFace(out.data(), c.scale, image, 3);
        for (int k = 0; k < 3; ++k)
        {
            float expected;
            if (c.format == kTexFormatARGB32)
                expected = GammaToLinear(float(uint8_t(channels[k] * 255.0f + 0.5f)) * c.scale / 255.0f);
            else
            {
                // Linear space reads the float back to gamma first.
                const float x = channels[k];
                const float gamma = c.colourSpace == 1 ? 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f : x;
                expected = GammaToLinear(c.scale * gamma);
            }
            EXPECT_NEAR(out[size_t(4 * 4 * 3 + 4 * 2 + k)], expected, 1e-5f) << k;
        }
        EXPECT_EQ(out[size_t(4 * 4 * 3 + 3)], 1.0f);
        EXPECT_EQ(out[0], -1.0f) << "other faces untouched";
    }
    Image other(2, 2, kTexFormatRGBAFloat);
    std::vector<float> out(6 * 4 * 4, -1.0f);
    ConvertEnvironmentFace(out.data(), 1.0f, other, 0);
    EXPECT_EQ(out[0], -1.0f) << "other formats are not converted";
}

TEST_F(GIEnvironmentTest, TheHashIsZeroWhenTheEnvironmentIsNotRealtime)
{
    settings->m_AmbientMode = 3;
    settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_NE(ComputeRealtimeEnvironmentHash(), Hash128());
    GI().m_EnableBakedLightmaps = true;
    GI().m_EnvironmentLightingMode = 1;
    EXPECT_EQ(ComputeRealtimeEnvironmentHash(), Hash128()) << "baked environment";
    GI().m_EnableBakedLightmaps = false;
    EXPECT_NE(ComputeRealtimeEnvironmentHash(), Hash128());
    GI().m_EnableRealtimeLightmaps = false;
    EXPECT_EQ(ComputeRealtimeEnvironmentHash(), Hash128());
    GI().m_EnableRealtimeLightmaps = true;
    settings->m_AmbientIntensity = 0.0f;
    EXPECT_EQ(ComputeRealtimeEnvironmentHash(), Hash128());
}

TEST_F(GIEnvironmentTest, TheFrameSendsChangesRemovalsAndRevertedSettings)
{
    settings->m_AmbientMode = 3;
    settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(Frame(), kSent);
    EXPECT_TRUE(Frame().empty()) << "unchanged";
    settings->m_AmbientSkyColor = ColorRGBAf(0.25f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(Frame(), kSent);
    settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(Frame(), kSent) << "back to the first state";
    settings->m_AmbientIntensity = 0.0f;
    EXPECT_EQ(Frame(), kRemoved);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Manager().GetEnvironmentBufferSize(), size_t(kResolution * kResolution * 96));
}

// A skybox that cannot be drawn removes the kit's environment once; the frames after try again
// without sending anything more until a capture succeeds or the settings change.
TEST_F(GIEnvironmentTest, AFailedCaptureRemovesOnceAndIsTriedAgain)
{
    Material* sky = MakeMaterial();
    settings->m_AmbientMode = 0;
    settings->m_SkyboxMaterial.SetInstanceID(sky->GetInstanceID());
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool renderToTexture = caps.hasRenderToTexture;
    caps.hasRenderToTexture = false;
    EXPECT_EQ(Frame(), kRemoved);
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Frame().empty());
    // The settings fall back to a flat colour: that capture succeeds and is sent.
    settings->m_SkyboxMaterial.SetInstanceID(0);
    EXPECT_EQ(Frame(), kSent);
    caps.hasRenderToTexture = renderToTexture;
}

namespace
{
// The skybox captured on a recording device that stands in for an OpenGL ES 3 device with render
// textures, beside a runtime manager of the test's own.
class GIEnvironmentSkyboxRecorded : public ::testing::Test, public CameraSceneFixture
{
protected:
    void SetUp() override
    {
        EnsureGISceneEngine();
        StartRenderTextureScene(&m_Device, true);
        m_Device.SetReadbackSucceeds(true);
        m_Scene = std::make_unique<SceneSettingsScope>(OneAtlasScene(), false);
        m_Manager = std::make_unique<RecordingManager>();
        Shader* sky = LoadSceneShader(scene_shaders::SkyboxShader());
        ASSERT_NE(sky, nullptr);
        m_Settings->m_AmbientMode = 0;
        m_Settings->m_SkyboxMaterial.SetInstanceID(MakeColorMaterial(sky, ColorRGBAf(1, 1, 1, 1))->GetInstanceID());
    }
    void TearDown() override
    {
        m_Manager.reset();
        m_Scene.reset();
        StopRenderTextureScene();
    }
    std::vector<std::string> Frame()
    {
        m_Manager->manager.UpdateEnvironment();
        return m_Manager->Commands();
    }

    RecordingGfxDevice m_Device;

private:
    std::unique_ptr<SceneSettingsScope> m_Scene;
    std::unique_ptr<RecordingManager> m_Manager;
};
} // namespace

// A six-pass skybox: face i draws pass (2, 3, 4, 5, 0, 1)[i] alone, each pass its own cube face's
// six vertices; every face is read back.
TEST_F(GIEnvironmentSkyboxRecorded, ASixPassSkyboxDrawsOnePassPerFaceInTheFaceOrder)
{
    m_Device.ClearCalls();
    EXPECT_EQ(Frame(), kSent);
    std::vector<std::string> draws;
    for (const std::string& call : m_Device.GetCalls())
        if (call.compare(0, 11, "DrawBuffers") == 0 || call.compare(0, 13, "ReadbackImage") == 0)
            draws.push_back(call);
    const int order[6] = {2, 3, 4, 5, 0, 1};
    std::vector<std::string> expected;
    for (int pass : order)
    {
        expected.push_back("DrawBuffers 0 1 13 [0 0 0 " + std::to_string(pass * 6) + " 6]");
        expected.push_back("ReadbackImage 0 0 8 8");
    }
    EXPECT_EQ(draws, expected);
    EXPECT_FALSE(m_Device.GetCullingInverted()) << "inverted culling is turned off again";
}

// Without render textures the capture fails: the kit's environment goes once, and the next frame
// with render textures captures it again under the same settings.
TEST_F(GIEnvironmentSkyboxRecorded, AFailedCaptureIsRetriedTheNextFrame)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = false;
    EXPECT_EQ(Frame(), kRemoved);
    EXPECT_TRUE(Frame().empty()) << "removed once";
    caps.hasRenderToTexture = true;
    EXPECT_EQ(Frame(), kSent);
    EXPECT_TRUE(Frame().empty());
}
