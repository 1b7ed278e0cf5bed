// The text: its stored settings and their clamps, the glyph mesh from the generator scaled to canvas
// units without the line end, what each setter marks, the layout sizes, and the font tracker's
// subscription and refresh. The font is a fixed-size one of known metrics: size 32, lines 12 high;
// each of "a" to "z" has the quad (1, 7, 6, -9) and advances 8.
#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Graphics/FontRebuildTracker.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine.UI/Layout/VerticalLayoutGroup.h"
#include "Managed/TovraEngine.UI/Tests/FixedSizeFont.h"
#include "Managed/TovraEngine.UI/Tests/MesaCanvasWorld.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontSystem.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

class Texts : public ui_tests::MesaCanvasWorld
{
protected:
    void SetUp() override
    {
        MesaCanvasWorld::SetUp();
        InitializeFontSystem();
        m_Font = NewFont(32);
    }
    void TearDown() override
    {
        for (TextRenderingPrivate::Font* font : m_Fonts) Object::DeleteObjectNow(font);
        te::Font::s_TextureRebuilt = nullptr;
        MesaCanvasWorld::TearDown();
        CleanupFontSystem();
    }
    te::Font* NewFont(int size)
    {
        TextRenderingPrivate::Font* font =
            ui_tests::NewFixedSizeFont(size, 'a', 'z', Rectf(1.0f, 7.0f, 6.0f, -9.0f), 8.0f);
        m_Fonts.push_back(font);
        return ui_tests::ManagedFont(font);
    }
    ui::Text* NewText(float w, float h, te::Font* font, Tovra::GameObject* parent = nullptr, bool enabled = true)
    {
        Tovra::GameObject& go = Node("Text", 0, 0, w, h, parent);
        auto* text = AddScript<ui::Text>(go, enabled);
        text->set_font(font);
        return text;
    }
    static bool LayoutQueued()
    {
        return ui::CanvasRebuildRegistry::get_instance()->m_LayoutRebuildQueue->get_Count() > 0;
    }
    static bool GraphicQueued(ui::Graphic* graphic)
    {
        return ui::CanvasRebuildRegistry::get_instance()->m_GraphicRebuildQueue->Contains(graphic);
    }

    te::Font* m_Font = nullptr;
    std::vector<TextRenderingPrivate::Font*> m_Fonts;
};

TEST_F(Texts, ANewTextHasTheDefaultSettingsAndLoadedSizesAreClamped)
{
    ui::Text* text = NewText(100, 40, nullptr);
    EXPECT_EQ(text->get_fontSize(), 14);
    EXPECT_FALSE(text->get_resizeTextForBestFit());
    EXPECT_EQ(text->get_resizeTextMinSize(), 10);
    EXPECT_EQ(text->get_resizeTextMaxSize(), 40);
    EXPECT_EQ(text->get_lineSpacing(), 1);
    EXPECT_TRUE(text->get_supportRichText());
    EXPECT_EQ(text->get_horizontalOverflow(), ui::HorizontalWrapMode::Wrap);
    EXPECT_EQ(text->get_verticalOverflow(), ui::VerticalWrapMode::Truncate);
    EXPECT_EQ(text->get_alignment(), te::TextAnchor::UpperLeft);
    EXPECT_FALSE(text->get_legacyMeshGeneration());

    struct Case
    {
        int32_t size, minSize, maxSize;
        int32_t clampedSize, clampedMin, clampedMax;
    };
    const Case cases[] = {{500, 10, 40, 300, 10, 300}, {30, 10, 20, 30, 10, 30}, {30, 40, 50, 30, 30, 50},
                          {-4, -1, 40, 0, 0, 40}};
    for (const Case& c : cases)
    {
        ui::TextFontSettings* settings = text->m_FontData;
        settings->m_FontSize = c.size;
        settings->m_MinSize = c.minSize;
        settings->m_MaxSize = c.maxSize;
        settings->OnAfterDeserialize();
        EXPECT_EQ(settings->m_FontSize, c.clampedSize) << c.size;
        EXPECT_EQ(settings->m_MinSize, c.clampedMin) << c.size;
        EXPECT_EQ(settings->m_MaxSize, c.clampedMax) << c.size;
    }
}

TEST_F(Texts, AFixedSizeFontAtHalfItsSizeDrawsTheGeneratorsGlyphsAtHalfScaleWithoutTheLineEnd)
{
    ui::Text* text = NewText(200, 40, m_Font);
    text->set_fontSize(16);
    text->set_text(qorvax::StringNew("ab"));
    EXPECT_EQ(text->PixelsPerUnit(), 2);
    const te::TextLayoutSettings settings = text->BuildGenSettings(te::Vector2{200, 40});
    EXPECT_EQ(settings.fontSize, 0);
    EXPECT_EQ(settings.bestFitMinSize, 0);
    EXPECT_EQ(settings.bestFitMaxSize, 0);
    EXPECT_EQ(settings.scaleFactor, 2);
    EXPECT_EQ(settings.extents.x, 200);

    auto* vh = qorvax::New<ui::VertexHelper>();
    text->OnPopulateMesh(vh);
    te::TextGenerator* generator = text->RenderGenerator();
    ASSERT_EQ(generator->get_vertexCount(), 12);
    ASSERT_EQ(vh->get_currentVertCount(), 8);
    EXPECT_EQ(vh->get_currentIndexCount(), 12);
    for (int32_t i = 0; i < 8; ++i)
    {
        te::UIVertex drawn{};
        vh->PopulateUIVertex(drawn, i);
        const te::UIVertex generated = generator->get_verts()->get_Item(i);
        EXPECT_FLOAT_EQ(drawn.position.x, generated.position.x * 0.5f) << i;
        EXPECT_FLOAT_EQ(drawn.position.y, generated.position.y * 0.5f) << i;
        EXPECT_EQ(drawn.uv0.x, generated.uv0.x) << i;
    }
    // The dynamic-font case is the canvas's scale; without a canvas, 1.
    EXPECT_EQ(ui::Text::AnchorPivot(te::TextAnchor::LowerRight).x, 1);
    EXPECT_EQ(ui::Text::AnchorPivot(te::TextAnchor::MiddleCenter).y, 0.5f);
    EXPECT_EQ(ui::Text::AnchorPivot(te::TextAnchor(12)).x, 0);
}

TEST_F(Texts, ATextWithoutAFontDrawsNothing)
{
    ui::Text* text = NewText(100, 40, nullptr);
    text->set_text(qorvax::StringNew("ab"));
    auto* vh = qorvax::New<ui::VertexHelper>();
    vh->AddVert(te::Vector3{1, 2, 3}, te::Color32{}, te::Vector2{0, 0});
    text->OnPopulateMesh(vh);
    EXPECT_EQ(vh->get_currentVertCount(), 1);
    WillRender();
    EXPECT_TRUE(MeshOf(ObjectOf(text)).positions.empty());
}

TEST_F(Texts, SettingTheTextMarksVerticesAndLayoutButClearingMarksTheVerticesOnly)
{
    // In a group, so that a layout request queues the group's rebuild.
    Tovra::GameObject& group = Node("Group", 0, 0, 100, 100);
    AddScript<ui::VerticalLayoutGroup>(group);
    ui::Text* text = NewText(100, 40, m_Font, &group);
    WillRender();
    ASSERT_FALSE(GraphicQueued(text));
    text->set_text(nullptr);
    EXPECT_FALSE(GraphicQueued(text));
    EXPECT_FALSE(LayoutQueued());

    text->set_text(qorvax::StringNew("ab"));
    EXPECT_TRUE(text->m_VerticesDirty);
    EXPECT_TRUE(LayoutQueued());
    WillRender();
    text->set_text(qorvax::StringNew("ab"));
    EXPECT_FALSE(GraphicQueued(text));

    text->set_text(qorvax::StringNew(""));
    EXPECT_TRUE(text->m_VerticesDirty);
    EXPECT_FALSE(LayoutQueued());
    EXPECT_EQ(qorvax::StringLength(text->get_text()), 0);
    WillRender();

    text->set_alignByGeometry(true);
    EXPECT_TRUE(text->m_VerticesDirty);
    EXPECT_FALSE(LayoutQueued());
    WillRender();
    text->set_lineSpacing(2);
    EXPECT_TRUE(LayoutQueued());
}

TEST_F(Texts, PreferredSizesMeasureUnboundedWidthAndTheHeightAtTheRectanglesWidth)
{
    ui::Text* text = NewText(100, 10, NewFont(10));
    text->set_fontSize(10);
    text->set_text(qorvax::StringNew("ab cd"));
    EXPECT_EQ(text->MinWidth(), 0);
    EXPECT_EQ(text->FlexibleWidth(), -1);
    const float oneLine = text->PreferredHeight();
    EXPECT_GT(oneLine, 0);
    EXPECT_GE(text->PreferredWidth(), 32); // four letters of 8, whatever the space adds
    text->get_rectTransform()->set_sizeDelta(te::Vector2{20, 10});
    EXPECT_FLOAT_EQ(text->PreferredHeight(), 2 * oneLine);
}

TEST_F(Texts, TheRebuiltEventIsSubscribedWithTheFirstTextAndUnsubscribedWithTheLast)
{
    EXPECT_EQ(te::Font::s_TextureRebuilt, nullptr);
    te::Font* other = NewFont(12);
    ui::Text* first = NewText(100, 40, m_Font);
    EXPECT_NE(te::Font::s_TextureRebuilt, nullptr);
    ui::Text* second = NewText(100, 40, m_Font);
    ui::Text* third = NewText(100, 40, other);
    EXPECT_EQ(ui::FontRebuildTracker::m_Tracked->get_Count(), 2);
    EXPECT_EQ(ui::FontRebuildTracker::m_Tracked->get_Item(m_Font)->get_Count(), 2);

    first->set_enabled(false);
    third->set_font(m_Font);
    EXPECT_EQ(ui::FontRebuildTracker::m_Tracked->get_Count(), 1);
    EXPECT_NE(te::Font::s_TextureRebuilt, nullptr);
    second->set_enabled(false);
    third->set_enabled(false);
    EXPECT_EQ(ui::FontRebuildTracker::m_Tracked->get_Count(), 0);
    EXPECT_EQ(te::Font::s_TextureRebuilt, nullptr);
    // A disabled text registers when it is enabled again.
    first->set_enabled(true);
    EXPECT_NE(te::Font::s_TextureRebuilt, nullptr);
}

TEST_F(Texts, AFontRebuiltDuringACanvasRebuildRefreshesTheTextAtOnceElseMarksIt)
{
    ui::Text* text = NewText(200, 40, m_Font);
    text->set_text(qorvax::StringNew("ab"));
    WillRender();
    ASSERT_EQ(MeshOf(ObjectOf(text)).positions.size(), 8u);

    // Stored behind the setter's back: only a refresh shows it.
    text->m_Text = qorvax::StringNew("abc");
    ui::CanvasRebuildRegistry* registry = ui::CanvasRebuildRegistry::get_instance();
    registry->m_PerformingGraphicUpdate = true;
    te::Font::InvokeTextureRebuilt_Internal(m_Font);
    registry->m_PerformingGraphicUpdate = false;
    EXPECT_EQ(MeshOf(ObjectOf(text)).positions.size(), 12u);
    EXPECT_FALSE(GraphicQueued(text));

    text->m_Text = qorvax::StringNew("abcd");
    te::Font::InvokeTextureRebuilt_Internal(m_Font);
    EXPECT_TRUE(GraphicQueued(text));
    EXPECT_EQ(MeshOf(ObjectOf(text)).positions.size(), 12u);
    WillRender();
    EXPECT_EQ(MeshOf(ObjectOf(text)).positions.size(), 16u);
}
} // namespace
