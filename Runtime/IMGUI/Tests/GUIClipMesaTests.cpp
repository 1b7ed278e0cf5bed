// The clip of a repaint on the OpenGL ES device over Mesa: a quad larger than the clip, drawn with
// the clip's projection and a shader that takes its alpha from "_GUIClipTexture" through
// "_GUIClipTextureMatrix", is opaque exactly on the pixels whose centres lie in the clip and
// transparent on the rest of the quad; a clip without area shows nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLESDeviceSurfaces.h"
#include "Runtime/GraphicsDevice/VertexDeclaration.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Settings/InputEvent.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"
#include "Runtime/Shaders/VertexChannelBindings.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// Red is the clip texture's alpha at the content point, green marks every drawn pixel.
const char kClippedProgram[] = "#ifdef VERTEX\n"
                               "attribute vec4 _glesVertex;\n"
                               "uniform highp mat4 glstate_matrix_mvp;\n"
                               "uniform highp mat4 _GUIClipTextureMatrix;\n"
                               "varying highp vec2 clipUV;\n"
                               "void main() {\n"
                               "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                               "  clipUV = (_GUIClipTextureMatrix * _glesVertex).xy;\n"
                               "}\n"
                               "#endif\n"
                               "#ifdef FRAGMENT\n"
                               "uniform sampler2D _GUIClipTexture;\n"
                               "varying highp vec2 clipUV;\n"
                               "void main() { gl_FragColor = vec4(texture2D(_GUIClipTexture, clipUV).a, 1.0, 0.0, 1.0); }\n"
                               "#endif\n";

int ScreenWidth()
{
    return kMainSurfaceWidth;
}
int ScreenHeight()
{
    return kMainSurfaceHeight;
}

class GUIClipOnMesa : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        m_Mesa = std::make_unique<GLESDeviceSurfaces>();
        if (m_Mesa->device == nullptr)
        {
            m_Mesa.reset();
            return;
        }
        SetGfxDevice(m_Mesa->device);
        if (GetPassRenderContext() == nullptr)
        {
            InitPassRenderContext();
            m_OwnsContext = true;
        }
        m_Services = GetPlayerLoopServices();
        GetPlayerLoopServices().getScreenWidth = &ScreenWidth;
        GetPlayerLoopServices().getScreenHeight = &ScreenHeight;
        m_Shader = LoadGlslPassShader(GlslPassShader("Test/GUIClipped", "ZTest Always ZWrite Off Cull Off", kClippedProgram,
                                                     "", {{kShaderChannelVertex, kVertexCompVertex}}));
        ASSERT_NE(m_Shader, nullptr);
        ASSERT_TRUE(m_Shader->IsSupported());
        m_Material = Material::CreateMaterial(m_Shader, 0);
    }
    void TearDown() override
    {
        if (m_Mesa == nullptr) return;
        if (m_Material != nullptr) Object::DeleteObjectNow(m_Material);
        if (m_Shader != nullptr) Object::DeleteObjectNow(m_Shader);
        // The texture outlives every repaint, but not the device this test made.
        if (Texture2D* clipTexture = PPtr<Texture2D>(GetGUIClipTextureInstanceID()).Resolve())
            Object::DeleteObjectNow(clipTexture);
        GetPlayerLoopServices() = m_Services;
        if (m_OwnsContext) CleanupPassRenderContext();
        SetGfxDevice(nullptr);
    }

    // Clears, sets the clip up through a repaint's push and draws the quad of content points.
    std::vector<uint8_t> DrawClipped(const Rectf& clip, const Vector2f& scroll, const Rectf& quad)
    {
        GfxDeviceGLES& device = *m_Mesa->device;
        device.BeginFrame();
        device.SetViewport(RectT<int>(0, 0, kMainSurfaceWidth, kMainSurfaceHeight));
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        InputEvent repaint(0);
        repaint.type = kInputEventRepaint;
        m_Stack.BeginOnGUI(repaint);
        m_Stack.Push(repaint, clip, scroll, Vector2f(0, 0), false);
        // The GUI materials make it on their first use; this test draws with a shader of its own.
        GetGUIClipTextureInstanceID();
        device.SetWorldMatrix(Matrix4x4f());
        const ChannelAssigns* assigns = m_Material->SetPass(0, *GetPassRenderContext(), 0);
        EXPECT_NE(assigns, nullptr);
        const float vertices[4][3] = {{quad.x, quad.y, 0},
                                      {quad.x + quad.width, quad.y, 0},
                                      {quad.x + quad.width, quad.y + quad.height, 0},
                                      {quad.x, quad.y + quad.height, 0}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        VertexBuffer* vertexBuffer = device.CreateVertexBuffer();
        IndexBuffer* indexBuffer = device.CreateIndexBuffer();
        device.UpdateBuffer(vertexBuffer, 0, 0, sizeof vertices, vertices, 0);
        device.UpdateBuffer(indexBuffer, 0, 0, sizeof indices, indices, 0);
        VertexChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        const VertexStreamSource stream = {vertexBuffer, 12};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        device.DrawBuffers(indexBuffer, &stream, 1, &range, 1, device.GetVertexDeclaration(layout),
                           1u << kShaderChannelVertex);
        std::vector<uint8_t> pixels(size_t(kMainSurfaceWidth) * kMainSurfaceHeight * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kMainSurfaceWidth, kMainSurfaceHeight, pixels.data()));
        device.DeleteBuffer(vertexBuffer);
        device.DeleteBuffer(indexBuffer);
        m_Stack.Clear();
        device.EndFrame();
        return pixels;
    }
    // The pixel at GUI coordinates (y down from the top); the capture's rows go bottom first.
    static const uint8_t* At(const std::vector<uint8_t>& pixels, int x, int y)
    {
        return &pixels[(size_t(kMainSurfaceHeight - 1 - y) * kMainSurfaceWidth + size_t(x)) * 4];
    }

    std::unique_ptr<GLESDeviceSurfaces> m_Mesa;
    bool m_OwnsContext = false;
    PlayerLoopServices m_Services;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    float m_PixelsPerPoint = 1.0f;
    GUIClipStack m_Stack{m_PixelsPerPoint};
};
} // namespace

TEST_F(GUIClipOnMesa, TheClipTextureHidesWhatLiesOutsideTheClip)
{
    if (m_Mesa == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no GL context on this machine";
    const Rectf clip(20, 10, 40, 30);
    const Vector2f scroll(-5, 3);
    // Content points, reaching past the visible rectangle (5, -3, 40, 30) on every side.
    const Rectf quad(-10, -20, 80, 70);
    const std::vector<uint8_t> pixels = DrawClipped(clip, scroll, quad);
    int mismatches = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 90; ++x)
        {
            // The quad's pixels: content = pixel - physical - scroll.
            const float cx = x + 0.5f - clip.x - scroll.x, cy = y + 0.5f - clip.y - scroll.y;
            const bool drawn = quad.Contains(Vector2f(cx, cy));
            const bool inside = clip.Contains(Vector2f(x + 0.5f, y + 0.5f));
            const uint8_t* p = At(pixels, x, y);
            const int red = inside ? 255 : 0, green = drawn ? 255 : 0;
            if ((p[0] != red || p[1] != green) && ++mismatches <= 8)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " against "
                              << red << " " << green;
        }
    EXPECT_EQ(mismatches, 0);

    // The texture the repaint made: opaque but for its outer ring, point-sampled and clamped.
    Texture2D* texture = PPtr<Texture2D>(GetGUIClipTextureInstanceID()).Resolve();
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "TovraGUIClip");
    EXPECT_EQ(texture->GetHideFlags(), 61);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetDataHeight(), 16);
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(GetGUIClipTextureInstanceID(), texture->GetInstanceID()) << "made once";
}

TEST_F(GUIClipOnMesa, AClipWithoutWidthShowsNothing)
{
    if (m_Mesa == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no GL context on this machine";
    const std::vector<uint8_t> pixels = DrawClipped(Rectf(20, 10, 0, 30), Vector2f(0, 0), Rectf(-10, -10, 80, 80));
    int lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0;
    EXPECT_EQ(lit, 0);
}
