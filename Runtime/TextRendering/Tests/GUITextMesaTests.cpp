// A GUI text drawn by a camera's GUI layer on the OpenGL ES device over Mesa with the built-in text
// shader: each glyph's pixels are the clear colour blended with the text colour by FreeType's own
// bitmap of that glyph, at the quad the layout placed; every other pixel keeps the clear colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Effects/Tests/EffectsSceneSupport.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "tools/serialized_file_writer/FontShader.h"

using TextRenderingPrivate::GUIText;

namespace
{
constexpr int kTargetWidth = 128, kTargetHeight = 96;

class GUITextOnMesa : public ::testing::Test, public EffectsSceneFixture, public MesaDeviceFixture
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        InitializeFontSystem();
        SetSystemFontLookup(&NoSystemFonts::Lookup);
        SKIP_WITHOUT_MESA_DEVICE(OpenMesaDevice());
        StartEffectsScene(m_Mesa->device);
        GUILayer::InitializeClass();
        m_Target = MakeTarget(kTargetWidth, kTargetHeight);
        m_Camera = MakeCurrentCamera(Vector3f(0, 0, 0));
        m_Camera->SetTargetTexture(m_Target->GetInstanceID());
        m_Camera->SetClearFlags(Camera::kClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(kClear.r / 255.0f, kClear.g / 255.0f, kClear.b / 255.0f, 1));
        GUILayer* layer = Produce<GUILayer>();
        m_Camera->GetGameObject().AddComponentInternal(layer);
        layer->AwakeAfterLoad(0);
    }
    void TearDown() override
    {
        TextRenderingPrivate::FlushTextMeshGenerators();
        if (m_Mesa != nullptr)
        {
            StopEffectsScene();
            m_Mesa.reset();
        }
        SetSystemFontLookup(nullptr);
        CleanupFontSystem();
    }

    // The fixture font at the size with a texture of its own and the text shader's material on it.
    Font* MakeFont(const std::vector<char>& file, int size)
    {
        Font* font = Produce<Font>();
        m_Objects.push_back(font);
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(size);
        font->SetFontData(file.data(), file.size());
        font->LoadFontData();
        Texture2D* texture = Produce<Texture2D>();
        m_Objects.push_back(texture);
        font->SetTexture(PPtr<Texture>(texture));
        EXPECT_TRUE(font->ResetTexture());
        Shader* shader = LoadSceneShader(font_shader::FontShader());
        EXPECT_NE(shader, nullptr);
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material);
        material->SetTexture(ShaderPropertyID::GetID("_MainTex"), texture);
        font->SetMaterial(PPtr<Material>(material));
        return font;
    }

    GUIText* MakeGUIText(const Vector3f& position, Font* font, const char* text)
    {
        GameObject* gameObject = MakeObject(position);
        GUIText* element = Produce<GUIText>();
        element->Reset();
        element->SetFont(PPtr<Font>(font));
        element->SetText(text);
        element->SetColor(kText);
        gameObject->AddComponentInternal(element);
        gameObject->Activate();
        element->AwakeAfterLoad(0);
        return element;
    }

    std::vector<uint8_t> ReadTarget()
    {
        RenderTexture::SetActive(m_Target);
        std::vector<uint8_t> bytes(size_t(kTargetWidth) * kTargetHeight * 4);
        ImageReference image(kTargetWidth, kTargetHeight, kTargetWidth * 4, kTexFormatRGBA32, bytes.data());
        EXPECT_TRUE(m_Mesa->device->ReadbackImage(image, 0, 0, kTargetWidth, kTargetHeight, 0, 0));
        return bytes;
    }

    const ColorRGBA32 kClear = ColorRGBA32(20, 40, 200, 255);
    const ColorRGBA32 kText = ColorRGBA32(250, 220, 10, 255);
    RenderTexture* m_Target = nullptr;
    Camera* m_Camera = nullptr;
};
} // namespace

TEST_F(GUITextOnMesa, EveryGlyphIsItsFreeTypeBitmapBlendedOverTheClearColour)
{
    const std::vector<char> file = ReadFontFixture("DejaVuSans.ttf");
    Font* font = MakeFont(file, 32);
    // Middle centre, centred lines: the block sits on the screen's centre plus the offset.
    const std::string text = "Hg\nW!";
    GUIText* element = MakeGUIText(Vector3f(0.5f, 0.5f, 0), font, text.c_str());
    element->SetAnchor(4);
    element->SetAlignment(1);
    element->SetPixelOffset(Vector2f(3.4f, -2.6f));
    m_Camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    const std::vector<uint8_t> pixels = ReadTarget();

    // Where the view puts the generator's quads: X and Y from the position, then the anchor
    // offset, corrected by half the width for centred lines, with layout y flipped to y up.
    TextRenderingPrivate::TextMeshSettings settings;
    settings.text = UTF16String(text.c_str());
    settings.font = font;
    settings.anchor = 4;
    settings.alignment = 1;
    settings.color = kText;
    settings.pixelCorrect = true;
    // The one the element drew: no second generator is made.
    TextRenderingPrivate::TextMeshGenerator& generator = TextRenderingPrivate::GetTextMeshGenerator(settings);
    ASSERT_EQ(TextRenderingPrivate::GetTextMeshGeneratorCount(), 1);
    Mesh* mesh = generator.GetMesh();
    ASSERT_NE(mesh, nullptr);
    const float w = generator.GetTextWidth(), h = generator.GetTextHeight();
    Vector2f offset = generator.GetAnchorOffset(Rectf(0, 0, -w, 2 * h));
    offset.x += std::floor(w / 2 + 0.5f);
    const float X = std::floor(0.5f * kTargetWidth + 3.4f + 0.5f), Y = std::floor(0.5f * kTargetHeight - 2.6f + 0.5f);
    std::vector<Vector3f> vertices(mesh->GetVertexCount());
    ASSERT_TRUE(mesh->GetVertices(vertices.data()));

    // A quad per character and one after the last; the line break's and the last are empty.
    const std::u16string visible = u"HgW!";
    ASSERT_EQ(vertices.size(), 4 * (text.size() + 1));
    std::vector<size_t> glyphQuads;
    for (size_t quad = 0; quad <= text.size(); ++quad)
        if (vertices[4 * quad].x != vertices[4 * quad + 2].x)
            glyphQuads.push_back(quad);
    ASSERT_EQ(glyphQuads.size(), visible.size());
    RawFreeTypeFace raw(file);
    std::vector<bool> covered(size_t(kTargetWidth) * kTargetHeight, false);
    int mismatches = 0;
    for (size_t g = 0; g < visible.size(); ++g)
    {
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (size_t v = 4 * glyphQuads[g]; v < 4 * glyphQuads[g] + 4; ++v)
        {
            const float x = X + vertices[v].x + offset.x, y = Y - vertices[v].y + offset.y;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        // Pixel-exact: the quads land on whole pixels, one texel to a pixel.
        ASSERT_EQ(minX, std::floor(minX)) << g;
        ASSERT_EQ(maxY, std::floor(maxY)) << g;
        const RawGlyph glyph = raw.Render(visible[g], 32, FT_LOAD_NO_HINTING);
        ASSERT_TRUE(glyph.found);
        ASSERT_EQ(int(maxX - minX), glyph.width) << g;
        ASSERT_EQ(int(maxY - minY), glyph.rows) << g;
        for (int r = 0; r < glyph.rows; ++r)
            for (int c = 0; c < glyph.width; ++c)
            {
                const int px = int(minX) + c, py = int(maxY) - 1 - r;
                ASSERT_TRUE(px >= 0 && px < kTargetWidth && py >= 0 && py < kTargetHeight) << g;
                covered[size_t(py) * kTargetWidth + size_t(px)] = true;
                const float a = glyph.pixels[size_t(r) * glyph.width + size_t(c)] / 255.0f;
                const uint8_t* p = &pixels[(size_t(py) * kTargetWidth + size_t(px)) * 4];
                const float expected[3] = {kClear.r * (1 - a) + kText.r * a, kClear.g * (1 - a) + kText.g * a,
                                           kClear.b * (1 - a) + kText.b * a};
                for (int channel = 0; channel < 3; ++channel)
                    if (std::fabs(p[channel] - expected[channel]) > 2.0f && ++mismatches <= 5)
                        ADD_FAILURE() << "glyph " << g << " pixel " << px << "," << py << " channel " << channel
                                      << ": " << int(p[channel]) << " against " << expected[channel];
            }
    }
    for (int py = 0; py < kTargetHeight; ++py)
        for (int px = 0; px < kTargetWidth; ++px)
        {
            const uint8_t* p = &pixels[(size_t(py) * kTargetWidth + size_t(px)) * 4];
            if (!covered[size_t(py) * kTargetWidth + size_t(px)] &&
                ColorRGBA32(p[0], p[1], p[2], 255) != kClear && ++mismatches <= 10)
                ADD_FAILURE() << "outside the glyphs at " << px << "," << py << ": " << int(p[0]) << " " << int(p[1])
                              << " " << int(p[2]);
        }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(GUITextOnMesa, OnlyTheFirstSubMeshIsDrawn)
{
    const std::vector<char> file = ReadFontFixture("DejaVuSans.ttf");
    Font* font = MakeFont(file, 32);
    // An inline image in material 1 after the "A": its quad goes to sub-mesh 1 and samples the
    // whole font texture, glyphs included, were it drawn.
    const char* text = "A<quad material=1 size=32 x=0 y=0 width=1 height=1>";
    MakeGUIText(Vector3f(0.25f, 0.5f, 0), font, text);
    m_Camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    const std::vector<uint8_t> pixels = ReadTarget();

    TextRenderingPrivate::TextMeshSettings settings;
    settings.text = UTF16String(text);
    settings.font = font;
    settings.color = kText;
    settings.pixelCorrect = true;
    Mesh* mesh = TextRenderingPrivate::GetTextMeshGenerator(settings).GetMesh();
    ASSERT_EQ(TextRenderingPrivate::GetTextMeshGeneratorCount(), 1);
    ASSERT_EQ(mesh->GetSubMeshCount(), 2u);
    ASSERT_EQ(mesh->GetSubMesh(1).indexCount, 6u);
    std::vector<Vector3f> vertices(mesh->GetVertexCount());
    ASSERT_TRUE(mesh->GetVertices(vertices.data()));
    // Upper-left anchor and left alignment: the layout's origin at (32, 48), y flipped.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (size_t v = 0; v < 4; ++v)
    {
        left = std::min(left, 32 + vertices[v].x), right = std::max(right, 32 + vertices[v].x);
        bottom = std::min(bottom, 48 - vertices[v].y), top = std::max(top, 48 - vertices[v].y);
    }
    int inA = 0, outside = 0;
    for (int py = 0; py < kTargetHeight; ++py)
        for (int px = 0; px < kTargetWidth; ++px)
        {
            const uint8_t* p = &pixels[(size_t(py) * kTargetWidth + size_t(px)) * 4];
            const bool clear = ColorRGBA32(p[0], p[1], p[2], 255) == kClear;
            if (px >= left && px < right && py >= bottom && py < top)
                inA += clear ? 0 : 1;
            else if (!clear && ++outside <= 5)
                ADD_FAILURE() << "drawn outside the first sub-mesh's glyph at " << px << "," << py;
        }
    EXPECT_GT(inA, 50);
    EXPECT_EQ(outside, 0);
}
