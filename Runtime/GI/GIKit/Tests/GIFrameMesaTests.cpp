// Realtime GI from the player loop's GI entry to the graphics device: two systems of one atlas,
// their albedo rendered from their renderers' colours and one instance's emission set, solved by
// the kit over five frames and uploaded to OpenGL ES on Mesa (headless). The lightmap the
// lightmap settings were handed is read back from the device; its texels are the solver's, as
// the kit's README gives them, RGBM-encoded.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Kits/GIKit/Tests/GIKitTestSupport.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/GIModule.h"
#include "Runtime/GI/GIKit/HLRTManager.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Textures/Tests/MesaTextureTarget.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

using namespace gi_test;

namespace
{

class GIFrameOnMesa : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        EnsureGISceneEngine();
        m_Target = std::make_unique<MesaTarget>(kAtlasSize, kAtlasSize);
        if (m_Target->api == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine";
        m_Mesa = std::make_unique<MesaTextureDevice>(*m_Target->api);
        SetGfxDevice(m_Mesa.get());
    }
    void TearDown() override
    {
        TextureFixture::TearDown();
        m_Mesa.reset();
        m_Target.reset();
    }
    // Each texel of level 0 of the device texture, row 0 first.
    std::vector<uint8_t> ReadBack(int32_t deviceTexture)
    {
        m_Target->Draw("#version 300 es\n"
                       "precision highp float;\n"
                       "uniform highp sampler2D tex;\n"
                       "out vec4 color;\n"
                       "void main() { color = texelFetch(tex, ivec2(gl_FragCoord.xy), 0); }\n",
                       m_Mesa->GLName(deviceTexture), kTexDim2D);
        return m_Target->Read();
    }

    static constexpr int kAtlasSize = 8;
    std::unique_ptr<MesaTarget> m_Target;
    std::unique_ptr<MesaTextureDevice> m_Mesa;
};
} // namespace

TEST_F(GIFrameOnMesa, TwoSystemsOfOneAtlasReachTheDevicesLightmap)
{
    ASSERT_TRUE(HasGIManager());
    ASSERT_EQ(GetPlayerLoopCallbacks().GlobalIlluminationUpdate, &GIModuleFrameHook);
    GIKitRuntimeManager& gi = *GetGIManager();
    // Whatever scene the engine's manager held before goes first.
    gi.Reset();
    const GIScene scene = OneAtlasScene();
    ASSERT_EQ(scene.atlases[0].size, kAtlasSize);
    const GIDataWriter::SystemDescription& a = scene.systems[0].data;
    const GIDataWriter::SystemDescription& b = scene.systems[1].data;
    GIFolder folder(scene);
    SceneSettingsScope settings(scene);
    // The engine's manager lets the scene go before its settings do, whatever the test's outcome.
    struct ResetAtEnd
    {
        GIKitRuntimeManager& manager;
        ~ResetAtEnd() { manager.Reset(); }
    } resetAtEnd{gi};
    GIKitSceneMapping& mapping = settings.settings->m_GIKitSceneMapping;
    // Colours of whole bytes, so that the albedo image holds exactly them.
    const uint8_t colourA[3] = {153, 51, 204}, colourB[3] = {255, 102, 51};
    ColouredRenderer rendererA(ColorRGBAf(colourA[0] / 255.0f, colourA[1] / 255.0f, colourA[2] / 255.0f, 1), 0,
                               a.instances[0], mapping);
    ColouredRenderer rendererB(ColorRGBAf(colourB[0] / 255.0f, colourB[1] / 255.0f, colourB[2] / 255.0f, 1), 1,
                               b.instances[0], mapping);
    mapping.RebuildRendererIndex();

    gi.LoadSceneData(folder.Path().c_str());
    HLRTManager* kit = gi.GetUpdateManager();
    ASSERT_NE(kit, nullptr);
    // The frame does not capture the environment: the test hands the kit one of a flat colour.
    const float environment[3] = {0.25f, 1.5f, 3.0f};
    std::vector<float> faces;
    for (int t = 0; t < 6 * 2 * 2; ++t)
        faces.insert(faces.end(), {environment[0], environment[1], environment[2], 1.0f});
    kit->UpdateEnvironment(gi.GetEnvironmentIdentifier(), 2, faces.data());

    // The first frame renders and sends both systems' albedo; A's instance then emits.
    const ColorRGBAf emission(0.5f, 0.25f, 1.0f, 1.0f);
    for (int frame = 0; frame < 5; ++frame)
    {
        {
            // The worker is still busy while the frame uploads; it completes the frame's update
            // before the next.
            WorkerHold hold(*gi.GetUpdateManager());
            GetPlayerLoopCallbacks().GlobalIlluminationUpdate();
        }
        gi.GetUpdateManager()->Flush();
        if (frame == 0)
        {
            ASSERT_TRUE(gi.UpdateRendererEmission(rendererA.renderer, emission));
        }
    }

    const auto albedoOf = [](const GIDataWriter::SystemDescription& system, const uint8_t colour[3])
    {
        gikit_test::Image image;
        image.width = system.width;
        image.height = system.height;
        for (int t = 0; t < system.width * system.height; ++t)
            image.pixels.insert(image.pixels.end(), {colour[0], colour[1], colour[2], 255});
        return gikit_test::AlbedoMeans(system, image);
    };
    const float linear[3] = {GammaToLinear(emission.r), GammaToLinear(emission.g), GammaToLinear(emission.b)};
    const std::vector<float> emissionA = gikit_test::ClusterMeans(a,
                                                                  [&](int t, double rgb[3])
                                                                  {
                                                                      for (int k = 0; k < 3; ++k)
                                                                          rgb[k] = a.texelInstances[size_t(t)] == 0
                                                                                       ? linear[k]
                                                                                       : 0.0;
                                                                  });
    const std::vector<float> none(3 * b.clusters.size(), 0.0f);

    ASSERT_EQ(settings.settings->m_RealtimeLightmaps.size(), 1u);
    const std::vector<uint8_t> lightmap = ReadBack(settings.settings->m_RealtimeLightmaps[0].lightmap);
    gikit_test::ExpectTexelsNear(RectangleOf(lightmap.data(), kAtlasSize, 0, 0, a.width, a.height),
                                 gikit_test::ExpectedOutput(a, 0, albedoOf(a, colourA), emissionA, nullptr,
                                                            environment, 1.0f),
                                 "system A");
    gikit_test::ExpectTexelsNear(
        RectangleOf(lightmap.data(), kAtlasSize, scene.systems[1].atlasOffsetX, scene.systems[1].atlasOffsetY,
                    b.width, b.height),
        gikit_test::ExpectedOutput(b, 0, albedoOf(b, colourB), none, nullptr, environment, 1.0f), "system B");
}
