// Textures through the real OpenGL ES library on Mesa, headless: a device that hands the engine's
// texture uploads and read-backs to the GL layer (ApiGLES, TexturesGLES) stands in for the GL
// device. Expected pixels come from what was written or cleared and the sampling shaders.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "Kits/EAGL/EAGLContext.h"
#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/CapsGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ShadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Tests/MesaTextureTarget.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

namespace
{
void AppendPngBytes(png_structp png, png_bytep bytes, size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + count);
}

// RGBA rows top first, written with libpng.
std::vector<uint8_t> WriteRgbaPng(int width, int height, const std::vector<uint8_t>& rowsTopFirst)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendPngBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rowsTopFirst.data() + size_t(y) * width * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

class TextureMesaTest : public TextureFixture
{
protected:
    // A target over Mesa and a device over its GL layer for the test's textures; null when the
    // machine cannot make the context.
    MesaTarget* Start(int width, int height)
    {
        m_Target = std::make_unique<MesaTarget>(width, height);
        if (m_Target->api == nullptr) return nullptr;
        m_Mesa = std::make_unique<MesaTextureDevice>(*m_Target->api);
        SetGfxDevice(m_Mesa.get());
        return m_Target.get();
    }
    // Each pixel of the target shows the texel of level 0 at its coordinates.
    std::vector<uint8_t> DrawTexels(MesaTarget& target, const Texture2D& texture)
    {
        target.Draw("#version 300 es\n"
                    "precision highp float;\n"
                    "uniform highp sampler2D tex;\n"
                    "out vec4 color;\n"
                    "void main() { color = texelFetch(tex, ivec2(gl_FragCoord.xy), 0); }\n",
                    m_Mesa->GLName(texture.GetTextureID()), kTexDim2D);
        return target.Read();
    }
    void TearDown() override
    {
        TextureFixture::TearDown(); // the textures go while the device still stands
        m_Mesa.reset();
        m_Target.reset();
    }
    std::unique_ptr<MesaTarget> m_Target;
    std::unique_ptr<MesaTextureDevice> m_Mesa;
};
} // namespace

TEST_F(TextureMesaTest, LoadedPngSamplesWithItsTopRowLast)
{
    const int width = 4, height = 3;
    MesaTarget* mesa = Start(width, height);
    if (mesa == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine";
    MesaTarget& target = *mesa;
    // PNG pixel (x, r) with r counted from the top: (60 x, 100 r + 20, 200, 255 - 40 x).
    std::vector<uint8_t> rows;
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x)
            rows.insert(rows.end(), {uint8_t(60 * x), uint8_t(100 * r + 20), 200, uint8_t(255 - 40 * x)});
    const std::vector<uint8_t> png = WriteRgbaPng(width, height, rows);

    Texture2D* texture = NewTexture("Loaded");
    ASSERT_TRUE(texture->LoadImage(png.data(), png.size(), 0, false));
    ASSERT_TRUE(texture->IsUploaded());
    const std::vector<uint8_t> drawn = DrawTexels(target, *texture);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int r = height - 1 - y; // GL row 0 is the bottom row, the PNG's last
            const std::vector<uint8_t> expected = {uint8_t(60 * x), uint8_t(100 * r + 20), 200,
                                                   uint8_t(255 - 40 * x)};
            const size_t at = (size_t(y) * width + x) * 4;
            EXPECT_EQ(std::vector<uint8_t>(drawn.begin() + long(at), drawn.begin() + long(at) + 4), expected)
                << x << "," << y;
        }
    EXPECT_EQ(target.api->glGetError(), GLenum(GL_NO_ERROR));
}

// Loaded with compression asked for on a device that samples DXT, the texture's DXT5 blocks sample
// on Mesa as the image within what DXT keeps of it: each block's colours lie on one line between two
// 5:6:5 end points, which the three channels here (changing in different directions) do not quite
// follow; on average the error stays small.
TEST_F(TextureMesaTest, CompressedLoadSamplesAsTheImage)
{
    const int width = 8, height = 4;
    MesaTarget* mesa = Start(width, height);
    if (mesa == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine";
    MesaTarget& target = *mesa;
    if (!HasS3TC(*target.api, false)) GTEST_SKIP() << "this Mesa samples no DXT";
    GetGraphicsCaps().hasS3TCCompression = true;
    GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT5] = true;
    // PNG pixel (x, r) with r counted from the top: (20 + 4 x, 100 + 12 r, 200 - 5 x, 255 - 6 x).
    auto expected = [](int x, int r) {
        return std::vector<int>{20 + 4 * x, 100 + 12 * r, 200 - 5 * x, 255 - 6 * x};
    };
    std::vector<uint8_t> rows;
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x)
            for (int value : expected(x, r)) rows.push_back(uint8_t(value));
    const std::vector<uint8_t> png = WriteRgbaPng(width, height, rows);

    Texture2D* texture = NewTexture("Compressed");
    ASSERT_TRUE(texture->LoadImage(png.data(), png.size(), 2, false));
    ASSERT_EQ(texture->GetTextureFormat(), kTexFormatDXT5);
    ASSERT_TRUE(texture->IsUploaded());
    const std::vector<uint8_t> drawn = DrawTexels(target, *texture);
    int totalError = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::vector<int> want = expected(x, height - 1 - y); // GL row 0 is the PNG's last
            for (int c = 0; c < 4; ++c)
            {
                const int sampled = drawn[(size_t(y) * width + x) * 4 + size_t(c)];
                EXPECT_NEAR(sampled, want[size_t(c)], 16) << x << "," << y << " channel " << c;
                totalError += std::abs(sampled - want[size_t(c)]);
            }
        }
    EXPECT_LE(totalError, 4 * width * height * 4);
    EXPECT_EQ(target.api->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureMesaTest, EachCubeFaceSamplesInDeviceOrderAndClamps)
{
    MesaTarget* mesa = Start(6, 2);
    if (mesa == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine";
    MesaTarget& target = *mesa;
    Cubemap* cube = NewObjectWithLabel<Cubemap>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(cube);
    cube->SetName("Faces");
    m_Textures.push_back(cube);
    ASSERT_TRUE(cube->InitTexture(2, 2, kTexFormatRGBA32, 0, 6, -1, nullptr));
    // Face f is (40 f, 255 - 40 f, 17 f, 255); its texel (1, 1) has blue 250 instead.
    for (int face = 0; face < 6; ++face)
    {
        uint8_t* data = cube->GetWriteImageData(face);
        for (int texel = 0; texel < 4; ++texel)
        {
            const uint8_t colour[4] = {uint8_t(40 * face), uint8_t(255 - 40 * face),
                                       uint8_t(texel == 3 ? 250 : 17 * face), 255};
            memcpy(data + texel * 4, colour, 4);
        }
    }
    cube->GetSettings().m_WrapMode = 0;
    cube->GetSettings().m_FilterMode = 0;
    cube->UploadTexture(true);
    ASSERT_TRUE(cube->IsUploaded());
    EXPECT_EQ(cube->GetSettings().m_WrapMode, 1);
    GLint wrap = 0;
    BindTextureToUnit(*target.api, 0, m_Mesa->GLName(cube->GetTextureID()), kTexDimCUBE);
    target.api->glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE) << "the device was told clamp";

    // Column f samples face f straight on, a little off its centre (row 0) and towards the corner
    // of its texel (1, 1) in the face's own (s, t) frame (row 1).
    target.Draw("#version 300 es\n"
                "precision highp float;\n"
                "uniform highp samplerCube tex;\n"
                "out vec4 color;\n"
                "vec3 Direction(int face, vec2 st) {\n"
                "  float s = st.x * 2.0 - 1.0, t = st.y * 2.0 - 1.0;\n"
                "  if (face == 0) return vec3(1.0, -t, -s);\n"
                "  if (face == 1) return vec3(-1.0, -t, s);\n"
                "  if (face == 2) return vec3(s, 1.0, t);\n"
                "  if (face == 3) return vec3(s, -1.0, -t);\n"
                "  if (face == 4) return vec3(s, -t, 1.0);\n"
                "  return vec3(-s, -t, -1.0);\n"
                "}\n"
                "void main() {\n"
                "  int face = int(gl_FragCoord.x);\n"
                "  vec2 st = gl_FragCoord.y < 1.0 ? vec2(0.3, 0.3) : vec2(0.8, 0.8);\n"
                "  color = texture(tex, Direction(face, st));\n"
                "}\n",
                m_Mesa->GLName(cube->GetTextureID()), kTexDimCUBE);
    const std::vector<uint8_t> drawn = target.Read();
    for (int face = 0; face < 6; ++face)
        for (int row = 0; row < 2; ++row)
        {
            const size_t at = (size_t(row) * 6 + face) * 4;
            const std::vector<uint8_t> expected = {uint8_t(40 * face), uint8_t(255 - 40 * face),
                                                   uint8_t(row == 1 ? 250 : 17 * face), 255};
            EXPECT_EQ(std::vector<uint8_t>(drawn.begin() + long(at), drawn.begin() + long(at) + 4), expected)
                << "face " << face << " row " << row;
        }
}

TEST_F(TextureMesaTest, ReadPixelsOfAClearedBackBuffer)
{
    MesaTarget* mesa = Start(8, 4);
    if (mesa == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine";
    MesaTarget& target = *mesa;
    // Bottom two rows (0.2, 0.4, 0.6, 0.8), top two rows (1, 0, 0.6, 1).
    target.api->glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
    target.api->glClear(GL_COLOR_BUFFER_BIT);
    target.api->glEnable(GL_SCISSOR_TEST);
    target.api->glScissor(0, 2, 8, 2);
    target.api->glClearColor(1.0f, 0.0f, 0.6f, 1.0f);
    target.api->glClear(GL_COLOR_BUFFER_BIT);
    target.api->glDisable(GL_SCISSOR_TEST);
    const ColorRGBA32 low(51, 102, 153, 204), high(255, 0, 153, 255), untouched(0, 0, 0, 0);

    m_Mesa->BeginFrame();
    Texture2D* texture = NewTexture("Read");
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatARGB32, 0, 1, -1, nullptr));
    // Rows 1 and 2 of the target land at texture rows 2 and 3: the read is clipped to the texture.
    texture->ReadPixels(0, 3, 1, 16, 16, 1, 2, false, false);
    std::vector<ColorRGBA32> pixels(16);
    ASSERT_TRUE(texture->GetPixels32(0, pixels.data(), 16));
    auto at = [&](int x, int y) { return pixels[size_t(y * 4 + x)].GetWord(); };
    EXPECT_EQ(at(0, 2), untouched.GetWord());
    EXPECT_EQ(at(1, 1), untouched.GetWord());
    EXPECT_EQ(at(1, 2), low.GetWord());
    EXPECT_EQ(at(3, 2), low.GetWord());
    EXPECT_EQ(at(3, 3), high.GetWord());

    // Flipped: the target's top rows come first.
    texture->ReadPixels(0, 0, 0, 4, 4, 0, 0, true, false);
    ASSERT_TRUE(texture->GetPixels32(0, pixels.data(), 16));
    EXPECT_EQ(at(0, 0), high.GetWord());
    EXPECT_EQ(at(2, 1), high.GetWord());
    EXPECT_EQ(at(2, 2), low.GetWord());
    EXPECT_EQ(at(3, 3), low.GetWord());
    m_Mesa->EndFrame();
    EXPECT_EQ(target.api->glGetError(), GLenum(GL_NO_ERROR));
}
