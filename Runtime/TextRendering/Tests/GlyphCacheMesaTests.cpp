#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Runtime/TextRendering/Tests/FontTestSupport.h"
#include "Runtime/Textures/Tests/MesaTextureTarget.h"
#include "Runtime/Textures/Texture2D.h"

// The font texture as the device holds it: glyphs requested through a device over Mesa, the
// texture drawn texel for texel into a target and read back.
TEST_F(FontSystemTest, GlyphCacheMesaTextureHoldsFreeTypesBitmapsAtTheirRecordsAndZeroElsewhere)
{
    const int side = 256;
    MesaTarget target(side, side);
    if (target.api == nullptr)
        GTEST_SKIP() << "no OpenGL ES 3 context on this machine";
    // Glyph rows are tightly packed, as the GL device's context reset sets it.
    target.api->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    MesaTextureDevice device(*target.api);
    SetGfxDevice(&device);
    // The texture goes while the device still stands, however the test ends.
    struct DeviceScope
    {
        std::vector<Object*>& tracked;
        Texture2D* texture = nullptr;
        ~DeviceScope()
        {
            if (texture != nullptr)
            {
                tracked.erase(std::find(tracked.begin(), tracked.end(), texture));
                Object::DeleteObjectNow(texture);
            }
            SetGfxDevice(nullptr);
        }
    } scope{m_Objects};

    const std::vector<char> file = ReadFontFixture("DejaVuSans.ttf");
    Font* font = NewDynamicFont(file, 16);
    Texture2D* texture = Track(static_cast<Texture2D*>(
        Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    scope.texture = texture;
    font->SetTexture(PPtr<Texture>(texture));
    ASSERT_TRUE(font->ResetTexture());
    const std::u16string text = u"Hamburgefonstiv";
    ASSERT_TRUE(font->RequestCharacters(reinterpret_cast<const UInt16*>(text.data()), int(text.size()), 0, 1.0f, 0,
                                        FormatChanges(kMemTempAlloc)));
    ASSERT_EQ(font->GetTextureWidth(), UInt32(side));

    // Each glyph at the texels its record's texture rectangle names, turned when flipped.
    std::vector<unsigned char> expected(size_t(side) * side, 0);
    RawFreeTypeFace raw(file);
    ASSERT_EQ(font->GetCharacterRects().size(), 15u);
    for (const CharacterInfo& info : font->GetCharacterRects())
    {
        SCOPED_TRACE(char(info.index));
        const RawGlyph glyph = raw.Render(unsigned(info.index), 16, FT_LOAD_NO_HINTING);
        ASSERT_TRUE(glyph.found);
        const int x = int(info.uv.x * side + 0.5f), width = int(info.uv.width * side + 0.5f);
        const int rows = int(-info.uv.height * side + 0.5f), y = int(info.uv.y * side + 0.5f) - rows;
        EXPECT_EQ(info.flipped, glyph.width > glyph.rows);
        EXPECT_EQ(width, info.flipped ? glyph.rows : glyph.width);
        EXPECT_EQ(rows, info.flipped ? glyph.width : glyph.rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < width; ++c)
                expected[size_t(y + r) * side + size_t(x + c)] =
                    info.flipped ? glyph.pixels[size_t(glyph.rows - 1 - c) * glyph.width + size_t(glyph.width - 1 - r)]
                                 : glyph.pixels[size_t(r) * glyph.width + size_t(c)];
    }

    target.Draw("#version 300 es\n"
                "precision highp float;\n"
                "uniform highp sampler2D tex;\n"
                "out vec4 color;\n"
                "void main() { color = texelFetch(tex, ivec2(gl_FragCoord.xy), 0); }\n",
                device.GLName(texture->GetTextureID()), kTexDim2D);
    const std::vector<uint8_t> drawn = target.Read();
    int mismatches = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            // An 8-bit alpha texture samples as (0, 0, 0, a).
            const uint8_t alpha = drawn[(size_t(y) * side + size_t(x)) * 4 + 3];
            if (alpha != expected[size_t(y) * side + size_t(x)] && ++mismatches <= 5)
                ADD_FAILURE() << "texel " << x << "," << y << ": " << int(alpha) << " against "
                              << int(expected[size_t(y) * side + size_t(x)]);
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(target.api->glGetError(), GLenum(GL_NO_ERROR));
}
