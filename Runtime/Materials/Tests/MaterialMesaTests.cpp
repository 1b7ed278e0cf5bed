// A material drawn for real: its shader's pass on the OpenGL ES device over Mesa, its "_Color" and
// a texture uploaded through the device, a quad through DrawBuffers, the pixels read back. The
// expected pixels are the texel times the colour the sheet holds in each colour space.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <vector>

#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLESDeviceSurfaces.h"
#include "Runtime/GraphicsDevice/VertexDeclaration.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Materials/Tests/ColorSpaceScope.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"
#include "Runtime/Shaders/VertexChannelBindings.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
const char kTexelTimesColour[] = "#ifdef VERTEX\n"
                                 "attribute vec4 _glesVertex;\n"
                                 "attribute vec4 _glesMultiTexCoord0;\n"
                                 "varying highp vec2 uv;\n"
                                 "void main() { gl_Position = _glesVertex; uv = _glesMultiTexCoord0.xy; }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n"
                                 "uniform sampler2D _MainTex;\n"
                                 "uniform highp vec4 _Color;\n"
                                 "varying highp vec2 uv;\n"
                                 "void main() { gl_FragColor = texture2D(_MainTex, uv) * _Color; }\n"
                                 "#endif\n";

int QuietMaterialMesaConsole(int, const char*, va_list)
{
    return 0;
}

double SrgbToLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// 2x2 texels, bottom row first.
const uint8_t kMaterialTexels[2][2][4] = {{{200, 100, 50, 255}, {255, 255, 255, 255}},
                                          {{0, 128, 255, 255}, {60, 180, 240, 128}}};
} // namespace

TEST(MaterialOnMesa, TexturedColouredQuadInGammaAndLinearSpace)
{
    EnsureClassRegistry();
    SetConsoleCallback(&QuietMaterialMesaConsole);
    GLESDeviceSurfaces mesa;
    if (mesa.device == nullptr)
    {
        SetConsoleCallback(nullptr);
        SKIP_WITHOUT_GL_CONTEXT() << "no GL context on this machine";
    }
    GfxDeviceGLES& device = *mesa.device;
    SetGfxDevice(&device);
    Shader* shader = LoadGlslPassShader(GlslPassShader(
        "Test/TexelTimesColour", "ZTest Always ZWrite Off Cull Off", kTexelTimesColour,
        "Properties { _Color (\"Color\", Color) = (1,1,1,1) _MainTex (\"Tex\", 2D) = \"white\" {} }",
        {{kShaderChannelVertex, kVertexCompVertex}, {kShaderChannelTexCoord0, kVertexCompTexCoord0}}));
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported());

    const ColorRGBAf authored(0.5f, 0.25f, 1.0f, 0.75f);
    const struct
    {
        int colorSpace;
        int textureColorSpace;
        const char* what;
    } cases[] = {{0, 0, "gamma"}, {1, 0, "linear, linear texture"}, {1, 1, "linear, sRGB texture"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ColorSpaceScope space(c.colorSpace);
        Texture2D* texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(texture);
        ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, -1, nullptr));
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        texture->SetColorSpace(c.textureColorSpace);
        ImageReference level;
        ASSERT_TRUE(texture->GetWriteImageReference(0, 0, level));
        for (int y = 0; y < 2; ++y)
            std::copy(&kMaterialTexels[y][0][0], &kMaterialTexels[y][0][0] + 8, level.GetRowPtr(y));
        texture->Apply(false, false);

        Material* material = Material::CreateMaterial(shader, 0);
        material->SetColor(ShaderPropertyID::GetID("_Color"), authored);
        material->SetTexture(ShaderPropertyID::GetID("_MainTex"), texture);

        device.BeginFrame();
        const int width = kMainSurfaceWidth, height = kMainSurfaceHeight;
        device.SetViewport(RectT<int>(0, 0, width, height));
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        PassRenderContext context;
        const ChannelAssigns* assigns = material->SetPass(0, context, 0);
        ASSERT_NE(assigns, nullptr);

        // Clip space [-0.5, 0.5], texture coordinates across the whole texture.
        const float vertices[4][5] = {
            {-0.5f, -0.5f, 0, 0, 0}, {0.5f, -0.5f, 0, 1, 0}, {0.5f, 0.5f, 0, 1, 1}, {-0.5f, 0.5f, 0, 0, 1}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        VertexBuffer* vertexBuffer = device.CreateVertexBuffer();
        IndexBuffer* indexBuffer = device.CreateIndexBuffer();
        device.UpdateBuffer(vertexBuffer, 0, 0, sizeof vertices, vertices, 0);
        device.UpdateBuffer(indexBuffer, 0, 0, sizeof indices, indices, 0);
        VertexChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelTexCoord0] = {0, 12, kChannelFormatFloat, 2};
        const VertexStreamSource stream = {vertexBuffer, 20};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        device.DrawBuffers(indexBuffer, &stream, 1, &range, 1, device.GetVertexDeclaration(layout),
                           (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));

        // The colour the sheet holds: authored in gamma, linear in linear space (alpha never).
        const double authoredRGBA[4] = {authored.r, authored.g, authored.b, authored.a};
        double colour[4];
        for (int i = 0; i < 4; ++i)
            colour[i] = c.colorSpace == 1 && i < 3 ? SrgbToLinear(authoredRGBA[i]) : authoredRGBA[i];
        const int quarterX = width / 8, quarterY = height / 8;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
            {
                const int x = width / 4 + quarterX + column * width / 4;
                const int y = height / 4 + quarterY + row * height / 4;
                uint8_t pixel[4] = {};
                ASSERT_TRUE(device.CaptureScreenshot(x, y, 1, 1, pixel));
                for (int i = 0; i < 4; ++i)
                {
                    double texel = kMaterialTexels[row][column][i] / 255.0;
                    if (c.textureColorSpace == 1 && c.colorSpace == 1 && i < 3) texel = SrgbToLinear(texel);
                    EXPECT_NEAR(pixel[i], texel * colour[i] * 255.0, 1.5)
                        << "texel " << column << "," << row << " channel " << i;
                }
            }
        uint8_t outside[4] = {};
        ASSERT_TRUE(device.CaptureScreenshot(2, 2, 1, 1, outside));
        EXPECT_EQ(outside[0] + outside[1] + outside[2], 0);

        device.DeleteBuffer(vertexBuffer);
        device.DeleteBuffer(indexBuffer);
        device.EndFrame();
        Object::DeleteObjectNow(material);
        Object::DeleteObjectNow(texture);
    }
    Object::DeleteObjectNow(shader);
    SetGfxDevice(nullptr);
    SetConsoleCallback(nullptr);
}
