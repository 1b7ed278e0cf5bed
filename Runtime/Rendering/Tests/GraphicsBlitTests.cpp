// Graphics.Blit and its default material: the quad's coordinates and passes on a recording device,
// the grab without a source, and the copy of a known texture on the real OpenGL ES device.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/serialized_file_writer/HiddenShaders.h"

namespace
{
int QuietBlitConsole(int, const char*, va_list)
{
    return 0;
}

// A camera scene on the given device with a script mapper that lists the hidden shaders asked for.
class BlitScene : public CameraSceneFixture
{
public:
    void StartBlitScene(GfxDevice* device, bool recording)
    {
        SetConsoleCallback(&QuietBlitConsole);
        StartRenderTextureScene(device, recording);
        GetGraphicsCaps().apiLevel = 2;
        InstallSceneScriptMapper();
        ForgetBlitCopyMaterial();
        ClearLogMessagesOnce();
    }
    void StopBlitScene()
    {
        ForgetBlitCopyMaterial();
        RestoreScriptMapper();
        StopRenderTextureScene();
        SetConsoleCallback(nullptr);
    }
    Material* UseBlitCopy()
    {
        AddHidden(hidden_shaders::BlitCopyShader(), "Hidden/BlitCopy");
        Material* material = GetBlitCopyMaterial();
        if (material != nullptr)
            m_Objects.push_back(material);
        return material;
    }
    Texture2D* MakeTexture(int width, int height, const std::vector<uint8_t>& rgba)
    {
        Texture2D* texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(texture);
        m_Objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, nullptr));
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        ImageReference level;
        EXPECT_TRUE(texture->GetWriteImageReference(0, 0, level));
        for (int y = 0; y < height; ++y)
            std::copy_n(rgba.data() + size_t(y * width * 4), width * 4, level.GetRowPtr(y));
        texture->Apply(false, false);
        return texture;
    }

};

class BlitRecorded : public ::testing::Test, public BlitScene
{
protected:
    void SetUp() override { StartBlitScene(&m_Device, true); }
    void TearDown() override { StopBlitScene(); }

    std::vector<std::string> Calls(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& call : m_Device.GetCalls())
            if (call.compare(0, prefix.size(), prefix) == 0)
                out.push_back(call);
        return out;
    }

    RecordingGfxDevice m_Device;
    LogEntryCapture m_Log;
};
} // namespace

TEST_F(BlitRecorded, QuadCoordinatesFollowTheSourceOrientationAndPassesAreChecked)
{
    ASSERT_NE(UseBlitCopy(), nullptr);
    RenderTexture* source = MakeTarget(16, 16);
    RenderTexture* destination = MakeTarget(16, 16);
    const struct
    {
        float texelHeight;
        std::vector<std::string> coordinates;
    } cases[] = {
        {1.0f / 16, {"ImmediateTexCoordAll 0 0 0", "ImmediateTexCoordAll 0 1 0", "ImmediateTexCoordAll 1 1 0",
                     "ImmediateTexCoordAll 1 0 0"}},
        {-1.0f / 16, {"ImmediateTexCoordAll 0 1 0", "ImmediateTexCoordAll 0 0 0", "ImmediateTexCoordAll 1 0 0",
                      "ImmediateTexCoordAll 1 1 0"}},
    };
    for (const auto& c : cases)
    {
        source->SetTexelSize(1.0f / 16, c.texelHeight);
        m_Device.ClearCalls();
        Graphics::Blit(source, destination);
        EXPECT_EQ(Calls("ImmediateTexCoordAll"), c.coordinates) << c.texelHeight;
        EXPECT_EQ(Calls("ImmediateVertex"),
                  (std::vector<std::string>{"ImmediateVertex 0 0 0.1", "ImmediateVertex 0 1 0.1",
                                            "ImmediateVertex 1 1 0.1", "ImmediateVertex 1 0 0.1"}));
        ASSERT_NE(destination->GetColorSurface(), nullptr);
        EXPECT_EQ(m_Device.GetActiveRenderColorSurface(0), destination->GetColorSurface());
    }

    Material* copy = GetBlitCopyMaterial();
    m_Device.ClearCalls();
    Graphics::BlitMaterial(source, destination, copy, 5, true, -1, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_TRUE(Calls("ImmediateBegin").empty());
    EXPECT_EQ(m_Log.messages(), (std::vector<std::string>{"Invalid pass number (5) for Graphics.Blit. Material=" +
                                                          std::string(copy->GetName()) + ", npasses=1"}));
    // The material's texture is put back to none after every blit.
    EXPECT_EQ(copy->GetTexture(ShaderPropertyID::GetID("_MainTex")), nullptr);
}

TEST_F(BlitRecorded, WithoutASourceTheCameraRectangleOfTheCurrentTargetIsGrabbed)
{
    RenderTexture* destination = MakeTarget(128, 96);
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    GetRenderManager()->SetCurrentCamera(camera);
    m_Device.ClearCalls();
    Graphics::Blit(nullptr, destination);
    EXPECT_EQ(Calls("GrabIntoRenderTexture"), (std::vector<std::string>{"GrabIntoRenderTexture 32 24 64 48"}));

    // Without the copy shader a blit with a source is a logged no-op.
    m_Device.ClearCalls();
    Graphics::Blit(destination, nullptr);
    EXPECT_TRUE(Calls("ImmediateBegin").empty());
    EXPECT_EQ(m_Log.messages(), (std::vector<std::string>{"Unable to use Blit. Shader is not yet initialized!"}));
}

namespace
{
class BlitOnMesa : public ::testing::Test, public BlitScene, public MesaDeviceFixture
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_MESA_DEVICE(OpenMesaDevice());
        StartBlitScene(m_Mesa->device, false);
    }
    void TearDown() override
    {
        if (m_Mesa == nullptr)
            return;
        StopBlitScene();
        m_Mesa.reset();
    }

};
} // namespace

TEST_F(BlitOnMesa, KnownTextureCopiedTexelForTexel)
{
    ASSERT_NE(UseBlitCopy(), nullptr);
    // 2 x 2 texels, bottom row first, point-sampled into a 4 x 4 target: each texel covers a quadrant.
    const std::vector<uint8_t> texels = {200, 100, 50, 255, 10, 20, 30, 255, 0, 128, 255, 255, 60, 180, 240, 255};
    Texture2D* source = MakeTexture(2, 2, texels);
    RenderTexture* destination = MakeTarget(4, 4);
    m_Mesa->device->BeginFrame();
    Graphics::Blit(source, destination);
    RenderTexture::SetActive(destination);
    uint8_t pixels[4 * 4 * 4] = {};
    ImageReference image(4, 4, 16, kTexFormatRGBA32, pixels);
    ASSERT_TRUE(m_Mesa->device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
    m_Mesa->device->EndFrame();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* expected = &texels[size_t(((y / 2) * 2 + x / 2) * 4)];
            const uint8_t* actual = image.GetRowPtr(y) + x * 4;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(actual[c], expected[c], 1) << "pixel " << x << "," << y << " channel " << c;
        }
}
