// Styles drawn on a repaint on the OpenGL ES device over Mesa with the built-in GUI shaders:
// backgrounds are their texels times the GUI colour, border texels on the border pixels; text is
// FreeType's bitmap of each glyph blended with the style's text colour, faded outside a clip by
// the clip texture; pixel widths follow the rounding of the two draws.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIMaterials.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/IMGUI/Tests/GUIMesaDevice.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Settings/InputEvent.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/serialized_file_writer/GUIShaders.h"

using TextRenderingPrivate::TextMeshGenerator;

namespace
{
int MainSurfaceWidth()
{
    return kMainSurfaceWidth;
}
int MainSurfaceHeight()
{
    return kMainSurfaceHeight;
}

const ColorRGBA32 kClear(20, 40, 200, 255);

class GUIStyleOnMesa : public FontSystemTest
{
protected:
    GUIStyleOnMesa() : m_State(0, m_Shared) {}
    void SetUp() override
    {
        FontSystemTest::SetUp();
        if (!m_Mesa.Open()) GTEST_SKIP() << "no OpenGL ES device over Mesa";
        InitializeBuiltinTextures();
        m_SavedHooks = GetPlayerLoopCallbacks();
        m_SavedLifecycle = GetEngineLifecycleServices();
        TextRenderingPrivate::CreateTextRenderingModule();
        m_SavedMapper = GetGlobalManagerSlot(kScriptMapper);
        m_Mapper = Track(static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        SetGlobalManagerSlot(kScriptMapper, m_Mapper);
        AddShader(gui_shaders::GUIClipShader(), "Hidden/Internal-GUITextureClip");
        AddShader(gui_shaders::GUIClipTextShader(), "Hidden/Internal-GUITextureClipText");
    }
    void TearDown() override
    {
        if (m_Mesa.device() == nullptr)
        {
            FontSystemTest::TearDown();
            return;
        }
        TextRenderingPrivate::DestroyTextRenderingModule();
        GetPlayerLoopCallbacks() = m_SavedHooks;
        GetEngineLifecycleServices() = m_SavedLifecycle;
        for (Material* material : {GetGUIClipMaterial(), GetGUIClipTextMaterial()})
            if (material != nullptr) Object::DeleteObjectNow(material);
        if (Texture2D* clipTexture = PPtr<Texture2D>(GetGUIClipTextureInstanceID()).Resolve())
            Object::DeleteObjectNow(clipTexture);
        SetGlobalManagerSlot(kScriptMapper, m_SavedMapper);
        FontSystemTest::TearDown();
        CleanupBuiltinTextures();
        m_Mesa.Close();
    }

    void AddShader(const ShaderAssetSource& source, const char* name)
    {
        Shader* shader = LoadGlslPassShader(source);
        ASSERT_NE(shader, nullptr) << name;
        ASSERT_TRUE(shader->IsSupported()) << name;
        Track(shader);
        m_Mapper->AddShader(shader, name);
    }

    Texture2D* MakeTexture(int width, int height, const std::vector<ColorRGBA32>& texels)
    {
        return Track(NewPointTexture(width, height, texels));
    }

    Font* MakeFont(const std::vector<char>& file, int size)
    {
        Font* font = NewDynamicFont(file, size);
        Texture2D* texture = Track(static_cast<Texture2D*>(
            Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        font->SetTexture(PPtr<Texture>(texture));
        EXPECT_TRUE(font->ResetTexture());
        return font;
    }

    // A repaint's frame: clear, the root clip (and the group given) set up, the drawing, read back.
    template <class Drawing> std::vector<uint8_t> Repaint(Drawing draw, const Rectf* group = nullptr)
    {
        GfxDevice& device = *m_Mesa.device();
        device.BeginFrame();
        device.SetViewport(RectT<int>(0, 0, kMainSurfaceWidth, kMainSurfaceHeight));
        device.Clear(kGfxClearAll, ColorRGBAf(kClear.r / 255.0f, kClear.g / 255.0f, kClear.b / 255.0f, 1),
                     1.0f, 0);
        device.SetWorldMatrix(Matrix4x4f());
        InputEvent& event = m_State.GetCurrentEvent();
        event = InputEvent(0);
        event.type = kInputEventRepaint;
        event.mousePosition = m_Mouse;
        m_State.clipStack.BeginOnGUI(event);
        if (group != nullptr) m_State.clipStack.Push(event, *group, Vector2f(0, 0), Vector2f(0, 0), false);
        m_Draws = device.GetFrameStats().GetCounters().draw[GfxDeviceStats::kDrawCalls];
        draw();
        m_Draws = device.GetFrameStats().GetCounters().draw[GfxDeviceStats::kDrawCalls] - m_Draws;
        std::vector<uint8_t> pixels(size_t(kMainSurfaceWidth) * kMainSurfaceHeight * 4);
        EXPECT_TRUE(
            m_Mesa.device()->CaptureScreenshot(0, 0, kMainSurfaceWidth, kMainSurfaceHeight, pixels.data()));
        m_State.clipStack.Clear();
        device.EndFrame();
        return pixels;
    }
    // The pixel at GUI coordinates (y down from the top); the capture's rows go bottom first.
    static ColorRGBA32 At(const std::vector<uint8_t>& pixels, int x, int y)
    {
        const uint8_t* p = &pixels[(size_t(kMainSurfaceHeight - 1 - y) * kMainSurfaceWidth + size_t(x)) * 4];
        return ColorRGBA32(p[0], p[1], p[2], 255);
    }
    static bool Near(ColorRGBA32 a, const float expected[3], float tolerance = 2.0f)
    {
        return std::fabs(a.r - expected[0]) <= tolerance && std::fabs(a.g - expected[1]) <= tolerance &&
               std::fabs(a.b - expected[2]) <= tolerance;
    }
    // Pixels of the row that differ from the clear colour.
    static int CountDrawnInRow(const std::vector<uint8_t>& pixels, int y)
    {
        int count = 0;
        for (int x = 0; x < kMainSurfaceWidth; ++x)
            if (At(pixels, x, y) != kClear) ++count;
        return count;
    }

    GUIContent Content(const char* text)
    {
        m_Text = UTF16String(text);
        GUIContent content;
        content.text.BorrowFrom(m_Text.data(), m_Text.length());
        return content;
    }

    GUIMesaDevice m_Mesa;
    PlayerLoopCallbacks m_SavedHooks;
    EngineLifecycleServices m_SavedLifecycle;
    Object* m_SavedMapper = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    IMGUISharedState m_Shared;
    IMGUIState m_State;
    UTF16String m_Text;
    Vector2f m_Mouse{-100, -100};
    int m_Draws = 0;
};
} // namespace

TEST_F(GUIStyleOnMesa, ABackgroundIsItsTexelsTimesTheGUIColourWithBorderTexelsOnTheBorder)
{
    // 4 x 4, bottom row first: a distinct colour for each corner and edge, one for the middle 2 x 2.
    const ColorRGBA32 bottomLeft(200, 0, 0, 255), bottom(0, 200, 0, 255), bottomRight(0, 0, 200, 255),
        left(200, 200, 0, 255), middle(250, 250, 250, 255), right(0, 200, 200, 255),
        topLeft(200, 0, 200, 255), top(100, 100, 100, 255), topRight(250, 120, 40, 255);
    const std::vector<ColorRGBA32> texels = {bottomLeft, bottom, bottom, bottomRight, left,   middle,
                                             middle,     right,  left,   middle,      middle, right,
                                             topLeft,    top,    top,    topRight};
    GUIStyle style;
    style.m_States[GUIStyle::kNormal].m_Background.SetInstanceID(MakeTexture(4, 4, texels)->GetInstanceID());
    style.m_Insets[GUIStyle::kBorder] = RectOffset{1, 1, 1, 1};
    m_State.onGUIState.color = ColorRGBAf(1.0f, 0.5f, 0.8f, 1.0f);
    m_State.onGUIState.backgroundColor = ColorRGBAf(0.6f, 1.0f, 1.0f, 1.0f);
    const GUIContent content = Content("");
    const std::vector<uint8_t> pixels =
        Repaint([&] { GUIButton(m_State, Rectf(10, 10, 100, 30), content, style); });

    const float tint[3] = {0.6f, 0.5f, 0.8f};
    const struct
    {
        int x, y;
        ColorRGBA32 texel;
    } probes[] = {{10, 10, topLeft},    {60, 10, top},    {109, 10, topRight},   {10, 25, left},
                  {60, 25, middle},     {11, 11, middle}, {108, 38, middle},     {109, 25, right},
                  {10, 39, bottomLeft}, {60, 39, bottom}, {109, 39, bottomRight}};
    for (const auto& probe : probes)
    {
        const float expected[3] = {probe.texel.r * tint[0], probe.texel.g * tint[1], probe.texel.b * tint[2]};
        const ColorRGBA32 got = At(pixels, probe.x, probe.y);
        EXPECT_TRUE(Near(got, expected))
            << probe.x << "," << probe.y << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b);
    }
    for (const Vector2f outside : {Vector2f(9, 25), Vector2f(110, 25), Vector2f(60, 9), Vector2f(60, 40)})
        EXPECT_EQ(At(pixels, int(outside.x), int(outside.y)), kClear);
}

TEST_F(GUIStyleOnMesa, DrawRoundsCornersAndTheSelectionDrawRoundsTheSize)
{
    GUIStyle style;
    style.m_States[GUIStyle::kNormal].m_Background.SetInstanceID(GetWhiteTexture()->GetInstanceID());
    const GUIContent content = Content("");
    const Rectf rect(10.4f, 0, 20.4f, 10);
    EXPECT_EQ(
        CountDrawnInRow(Repaint([&] { style.Draw(m_State, rect, content, false, false, false, false); }), 5),
        21);
    EXPECT_EQ(CountDrawnInRow(Repaint(
                                  [&]
                                  {
                                      style.DrawWithTextSelection(m_State, rect, content, false, false, false,
                                                                  false, false, 0, 0, ColorRGBAf(),
                                                                  ColorRGBAf());
                                  }),
                              5),
              20);
}

TEST_F(GUIStyleOnMesa, ADisabledControlDrawsAtHalfAlpha)
{
    GUIStyle style;
    style.m_States[GUIStyle::kNormal].m_Background.SetInstanceID(GetWhiteTexture()->GetInstanceID());
    m_State.onGUIState.enabled = 0;
    const GUIContent content = Content("");
    const std::vector<uint8_t> pixels =
        Repaint([&] { GUILabel(m_State, Rectf(0, 0, 20, 20), content, style); });
    const float expected[3] = {kClear.r * 0.5f + 127.5f, kClear.g * 0.5f + 127.5f, kClear.b * 0.5f + 127.5f};
    EXPECT_TRUE(Near(At(pixels, 10, 10), expected));
}

TEST_F(GUIStyleOnMesa, CullingIsVerticalOnly)
{
    GUIStyle style;
    style.m_States[GUIStyle::kNormal].m_Background.SetInstanceID(GetWhiteTexture()->GetInstanceID());
    const GUIContent content = Content("");
    const Rectf group(10, 10, 40, 30);
    Repaint([&] { style.Draw(m_State, Rectf(0, 31, 10, 10), content, false, false, false, false); }, &group);
    EXPECT_EQ(m_Draws, 0) << "below the visible area";
    const std::vector<uint8_t> pixels = Repaint(
        [&] { style.Draw(m_State, Rectf(35, 0, 20, 10), content, false, false, false, false); }, &group);
    EXPECT_EQ(m_Draws, 1) << "beyond its right edge";
    // Drawn, and faded by the clip texture from the group's right edge on.
    EXPECT_NE(At(pixels, 10 + 39, 15), kClear);
    EXPECT_EQ(At(pixels, 10 + 40, 15), kClear);
}

TEST_F(GUIStyleOnMesa, TextIsTheFontsGlyphsBlendedWithTheTextColourAndStopsAtAClippingStylesClip)
{
    const std::vector<char> file = ReadFontFixture("DejaVuSans.ttf");
    Font* font = MakeFont(file, 24);
    GUIStyle style;
    style.m_Font.SetInstanceID(font->GetInstanceID());
    style.m_States[GUIStyle::kNormal].m_TextColor = ColorRGBAf(0.98f, 0.86f, 0.04f, 1.0f);
    style.m_Insets[GUIStyle::kPadding] = RectOffset{2, 2, 1, 1};
    style.m_TextClipping = 1;
    const GUIContent content = Content("HgW");
    // The group at (30, 20); the control, in the group, is narrower than its text.
    const Rectf group(30, 20, 90, 50), control(4, 3, 40, 40);
    const std::vector<uint8_t> pixels = Repaint([&] { GUILabel(m_State, control, content, style); }, &group);

    // The generator the label drew with and where its quads land.
    const Rectf padded = style.GetPaddedRect(control);
    TextMeshGenerator* generator =
        style.GetDrawingGenerator(m_State, control, content, ColorRGBA32(250, 219, 10, 255));
    ASSERT_NE(generator, nullptr);
    ASSERT_GT(generator->GetTextWidth(), padded.width) << "the text must overflow to be clipped";
    Vector2f image(0, 0);
    const GUIContentLayout layout = CalcGUIContentLayout(
        padded, image, Vector2f(generator->GetTextWidth(), generator->GetTextHeight()), 0, 0, Vector2f(0, 0));
    const Vector2f origin = generator->GetAnchorOffset(layout.textRect) + Vector2f(group.x, group.y);
    Mesh* mesh = generator->GetMesh();
    ASSERT_NE(mesh, nullptr);
    std::vector<Vector3f> vertices(mesh->GetVertexCount());
    ASSERT_TRUE(mesh->GetVertices(vertices.data()));

    // The clip texture read the way the shader reads it: the clip rectangle is the padded
    // rectangle inside the group, mapped onto the texture's 14 opaque texels.
    const Matrix4x4f clip = CalculateGUIClipTextureMatrix(padded);
    auto fade = [&](float contentX, float contentY)
    {
        const float u = clip.Get(0, 0) * contentX + clip.Get(0, 3),
                    v = clip.Get(1, 1) * contentY + clip.Get(1, 3);
        const int tx = std::clamp(int(std::floor(u * 16)), 0, 15),
                  ty = std::clamp(int(std::floor(v * 16)), 0, 15);
        return tx == 0 || ty == 0 || tx == 15 || ty == 15 ? 0.0f : 1.0f;
    };
    const float text[3] = {250, 219, 10};
    RawFreeTypeFace raw(file);
    const std::u16string glyphs = u"HgW";
    std::vector<bool> covered(size_t(kMainSurfaceWidth) * kMainSurfaceHeight, false);
    int mismatches = 0, clippedPixels = 0, shownPixels = 0;
    for (size_t g = 0; g < glyphs.size(); ++g)
    {
        float minX = 1e9f, minY = 1e9f;
        for (size_t v = 4 * g; v < 4 * g + 4; ++v)
            minX = std::min(minX, origin.x + vertices[v].x), minY = std::min(minY, origin.y + vertices[v].y);
        ASSERT_EQ(minX, std::floor(minX)) << g;
        const RawGlyph glyph = raw.Render(glyphs[g], 24, FT_LOAD_NO_HINTING);
        ASSERT_TRUE(glyph.found);
        for (int r = 0; r < glyph.rows; ++r)
            for (int c = 0; c < glyph.width; ++c)
            {
                const int px = int(minX) + c, py = int(minY) + r;
                ASSERT_TRUE(px >= 0 && px < kMainSurfaceWidth && py >= 0 && py < kMainSurfaceHeight);
                covered[size_t(py) * kMainSurfaceWidth + size_t(px)] = true;
                const float a = glyph.pixels[size_t(r) * glyph.width + size_t(c)] / 255.0f *
                                fade(float(px) + 0.5f - group.x, float(py) + 0.5f - group.y);
                if (glyph.pixels[size_t(r) * glyph.width + size_t(c)] > 0)
                    ++(a > 0 ? shownPixels : clippedPixels);
                const float expected[3] = {kClear.r * (1 - a) + text[0] * a, kClear.g * (1 - a) + text[1] * a,
                                           kClear.b * (1 - a) + text[2] * a};
                const ColorRGBA32 got = At(pixels, px, py);
                if (!Near(got, expected) && ++mismatches <= 5)
                    ADD_FAILURE() << "glyph " << g << " at " << px << "," << py << ": " << int(got.r) << " "
                                  << int(got.g) << " " << int(got.b) << " against " << expected[0] << " "
                                  << expected[1] << " " << expected[2];
            }
    }
    EXPECT_GT(shownPixels, 0);
    EXPECT_GT(clippedPixels, 0) << "the last glyph crosses the clip";
    for (int py = 0; py < kMainSurfaceHeight; ++py)
        for (int px = 0; px < kMainSurfaceWidth; ++px)
            if (!covered[size_t(py) * kMainSurfaceWidth + size_t(px)] && At(pixels, px, py) != kClear &&
                ++mismatches <= 10)
                ADD_FAILURE() << "outside the glyphs at " << px << "," << py;
    EXPECT_EQ(mismatches, 0);
}

namespace
{
// Where a solid rectangle lands: its corners rounded to pixels, as the texture draw rounds them.
struct PixelRect
{
    int x0, y0, x1, y1;
    explicit PixelRect(const Rectf& r)
        : x0(int(std::floor(r.x + 0.5f))), y0(int(std::floor(r.y + 0.5f))),
          x1(int(std::floor(r.x + r.width + 0.5f))), y1(int(std::floor(r.y + r.height + 0.5f)))
    {
    }
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Every pixel inside one of the rectangles has the colour, every other one the clear colour.
int CountMismatches(const std::vector<uint8_t>& pixels, const std::vector<PixelRect>& rects,
                    ColorRGBA32 colour, int (*width)(), int (*height)(),
                    ColorRGBA32 (*at)(const std::vector<uint8_t>&, int, int))
{
    int mismatches = 0;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
        {
            bool inside = false;
            for (const PixelRect& rect : rects)
                inside = inside || rect.Contains(x, y);
            const ColorRGBA32 got = at(pixels, x, y);
            if (got != (inside ? colour : kClear) && ++mismatches <= 5)
                ADD_FAILURE() << x << "," << y << (inside ? " inside" : " outside") << ": " << int(got.r)
                              << " " << int(got.g) << " " << int(got.b);
        }
    return mismatches;
}
} // namespace

TEST_F(GUIStyleOnMesa, SelectionCursorAndCompositionUnderlineFollowTheCursorPositions)
{
    const std::vector<char> file = ReadFontFixture("DejaVuSans.ttf");
    GUIStyle style;
    style.m_Font.SetInstanceID(MakeFont(file, 16)->GetInstanceID());
    // Invisible text: only what the selection draws shows.
    style.m_States[GUIStyle::kNormal].m_TextColor = ColorRGBAf(1, 1, 1, 0);
    style.m_Insets[GUIStyle::kPadding] = RectOffset{3, 5, 2, 2};
    const ColorRGBA32 selection(50, 200, 100, 255);
    const ColorRGBAf selectionColor(50 / 255.0f, 200 / 255.0f, 100 / 255.0f, 1);
    const GUIContent content = Content("ab\ncd\nef");
    const Rectf rect(20, 30, 150, 80);
    const Rectf padded = style.GetPaddedRect(rect);
    const float L = style.GetLineHeight();
    auto position = [&](int index) { return style.GetCursorPixelPosition(m_State, rect, content, index); };
    auto select = [&](int first, int last)
    {
        return Repaint(
            [&]
            {
                style.DrawWithTextSelection(m_State, rect, content, false, false, false, true, false, first,
                                            last, ColorRGBAf(), selectionColor);
            });
    };

    // From after "a" to after "e": the rest of line one, line two whole, line three up to "e".
    const Vector2f a = position(1), b = position(7);
    ASSERT_GT(b.y - a.y, 1.5f * L) << "three lines apart";
    std::vector<uint8_t> pixels = select(7, 1);
    EXPECT_EQ(m_Draws, 3 + 1) << "three rectangles, then the text";
    EXPECT_EQ(CountMismatches(pixels,
                              {PixelRect(Rectf(a.x, a.y, padded.GetXMax() - a.x, L)),
                               PixelRect(Rectf(padded.x, a.y + L, padded.width, b.y - a.y - L)),
                               PixelRect(Rectf(padded.x, b.y, b.x - padded.x + 1, L))},
                              selection, &MainSurfaceWidth, &MainSurfaceHeight, &At),
              0);
    // Ending at the start of line three leaves out the last rectangle.
    const Vector2f lineStart = position(6);
    ASSERT_EQ(lineStart.x, padded.x);
    pixels = select(1, 6);
    EXPECT_EQ(m_Draws, 2 + 1);
    EXPECT_EQ(CountMismatches(pixels,
                              {PixelRect(Rectf(a.x, a.y, padded.GetXMax() - a.x, L)),
                               PixelRect(Rectf(padded.x, a.y + L, padded.width, lineStart.y - a.y - L))},
                              selection, &MainSurfaceWidth, &MainSurfaceHeight, &At),
              0);
    // On one line: one pixel past the end position.
    const Vector2f c = position(3), d = position(5);
    EXPECT_EQ(CountMismatches(select(3, 5), {PixelRect(Rectf(c.x, c.y, d.x - c.x + 1, L))}, selection,
                              &MainSurfaceWidth, &MainSurfaceHeight, &At),
              0);

    // A cursor after the last character on the right border is drawn one pixel to its left.
    const GUIContent word = Content("ab");
    const Vector2f end = style.GetCursorPixelPosition(m_State, rect, word, 2);
    const Rectf border(rect.x, rect.y, end.x - rect.x, rect.height);
    pixels = Repaint(
        [&]
        {
            style.DrawWithTextSelection(m_State, border, word, false, false, false, true, false, 2, 2,
                                        selectionColor, ColorRGBAf());
        });
    EXPECT_EQ(CountMismatches(pixels, {PixelRect(Rectf(end.x - 1, end.y, 1, L))}, selection,
                              &MainSurfaceWidth, &MainSurfaceHeight, &At),
              0);
}

TEST_F(GUIStyleOnMesa, TheCompositionUnderlineIsThreeHundredthsOfTheLineThick)
{
    const std::vector<char> file = ReadFontFixture("DejaVuSans.ttf");
    GUIStyle style;
    style.m_Font.SetInstanceID(MakeFont(file, 72)->GetInstanceID());
    style.m_States[GUIStyle::kNormal].m_TextColor = ColorRGBAf(50 / 255.0f, 200 / 255.0f, 100 / 255.0f, 1);
    const GUIContent content = Content("ab");
    const Rectf rect(10, 10, 280, 120);
    const float L = style.GetLineHeight(), t = std::max(0.03f * L, 1.0f);
    const Vector2f a = style.GetCursorPixelPosition(m_State, rect, content, 0);
    const Vector2f b = style.GetCursorPixelPosition(m_State, rect, content, 2);
    const std::vector<uint8_t> pixels = Repaint(
        [&]
        {
            style.DrawWithTextSelection(m_State, rect, content, false, false, false, true, true, 0, 2,
                                        ColorRGBAf(), ColorRGBAf());
        });
    const PixelRect underline(Rectf(a.x, a.y + 0.95f * L - t, b.x - a.x + 1, t));
    ASSERT_GE(underline.y1 - underline.y0, 2) << "thicker than one pixel at this size";
    // Its rows are the text colour from end to end; the rows around it are not drawn.
    int mismatches = 0;
    for (int x = underline.x0; x < underline.x1; ++x)
    {
        for (int y = underline.y0; y < underline.y1; ++y)
            if (At(pixels, x, y) != ColorRGBA32(50, 200, 100, 255)) ++mismatches;
        if (At(pixels, x, underline.y1) != kClear) ++mismatches;
        if (x < b.x - 2 && At(pixels, x, underline.y0 - 1) != kClear) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(GUIStyleOnMesa, AHoverOnlyStyleDrawsWhileTheMouseIsOverItsControlAndNoWindow)
{
    GUIStyle style;
    style.m_States[GUIStyle::kHover].m_Background.SetInstanceID(GetWhiteTexture()->GetInstanceID());
    const GUIContent content = Content("");
    const Rectf rect(10, 10, 40, 20);
    auto drawWithMouseAt = [&](Vector2f mouse)
    {
        m_Mouse = mouse;
        return Repaint([&] { style.DrawForControl(m_State, rect, content, 5, false); });
    };
    m_State.mouseUsed = 0;
    EXPECT_EQ(At(drawWithMouseAt(Vector2f(-5, -5)), 20, 20), kClear) << "normal has no background";
    EXPECT_EQ(m_State.mouseUsed, 0);
    EXPECT_NE(At(drawWithMouseAt(Vector2f(20, 20)), 20, 20), kClear);
    EXPECT_EQ(m_State.mouseUsed, 1);
    m_Shared.hotControl = 6;
    EXPECT_EQ(At(drawWithMouseAt(Vector2f(20, 20)), 20, 20), kClear) << "another control is hot";
    m_Shared.hotControl = 0;
    m_Shared.hoverAllowed = false;
    EXPECT_EQ(At(drawWithMouseAt(Vector2f(20, 20)), 20, 20), kClear) << "a window lies under the mouse";
    m_Shared.hoverAllowed = true;
}
