// Realtime GI from the player loop's GI entry to the graphics device: two systems of one atlas,
// their albedo drawn with their materials' meta pass and one instance's emission set, solved by
// the kit under the scene's flat ambient colour over five frames and uploaded to OpenGL ES on
// Mesa (headless). The lightmap the lightmap settings were handed is read back from the device; its texels are the solver's, as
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
#include "Runtime/GI/GIKit/Tests/GIMetaShaders.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureGLES.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

using namespace gi_test;

namespace
{
class GIFrameOnMesa : public GIMesaSceneTest
{
protected:
    // Level 0 of the device texture, row 0 first, read through a framebuffer of its own.
    std::vector<uint8_t> ReadBack(int32_t deviceTexture, int width, int height)
    {
        GLApiGLES& api = m_Mesa->device->GetApi();
        GLint framebuffer = GLint(GenFramebuffer(api));
        const GLint previous = GetBoundFramebuffer(api, 1);
        BindFramebuffer(api, 1, framebuffer);
        api.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   GetGLTextureName(deviceTexture), 0);
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        api.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        BindFramebuffer(api, 1, previous);
        DeleteFramebuffer(api, framebuffer, previous);
        return pixels;
    }

    static constexpr int kAtlasSize = 8;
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
    // Each drawn with a meta pass of its "_Color" over the whole of its system's image.
    Shader* meta = LoadSceneShader(MetaShader("Test/Meta", ColourMetaProgram().c_str()));
    ASSERT_NE(meta, nullptr);
    for (ColouredRenderer* renderer : {&rendererA, &rendererB})
    {
        renderer->material->SetShader(meta);
        renderer->renderer->SetSharedMesh(PPtr<Mesh>(MakeUnitLightmapQuad(*this)));
    }
    mapping.RebuildRendererIndex();

    gi.LoadSceneData(folder.Path().c_str());
    HLRTManager* kit = gi.GetUpdateManager();
    ASSERT_NE(kit, nullptr);
    // A flat ambient colour, captured by the first frame: linear sky colour times intensity.
    RenderSettingsScope ambient;
    ambient.settings->m_AmbientMode = 3;
    ambient.settings->m_AmbientSkyColor = ColorRGBAf(0.25f, 0.75f, 1.0f, 1.0f);
    ambient.settings->m_AmbientIntensity = 2.0f;
    const float environment[3] = {GammaToLinear(0.5f), GammaToLinear(1.5f), GammaToLinear(2.0f)};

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
    const std::vector<uint8_t> lightmap =
        ReadBack(settings.settings->m_RealtimeLightmaps[0].lightmap, kAtlasSize, kAtlasSize);
    gikit_test::ExpectTexelsNear(RectangleOf(lightmap.data(), kAtlasSize, 0, 0, a.width, a.height),
                                 gikit_test::ExpectedOutput(a, 0, albedoOf(a, colourA), emissionA, nullptr,
                                                            environment, 1.0f),
                                 "system A");
    gikit_test::ExpectTexelsNear(
        RectangleOf(lightmap.data(), kAtlasSize, scene.systems[1].atlasOffsetX, scene.systems[1].atlasOffsetY,
                    b.width, b.height),
        gikit_test::ExpectedOutput(b, 0, albedoOf(b, colourB), none, nullptr, environment, 1.0f), "system B");
}
