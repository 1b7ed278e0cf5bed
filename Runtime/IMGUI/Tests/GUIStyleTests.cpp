// Style state choice, sizing and content layout over the synthetic font of the text tests (size
// 10, lines 12 high, printable characters advancing 8, a space 5) and the text module.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/TextRendering/Tests/TextMeshGeneratorTestSupport.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

namespace
{
class StyleTest : public TextMeshGeneratorTest
{
protected:
    StyleTest() : m_State(0, m_Shared) {}
    void SetUp() override
    {
        TextMeshGeneratorTest::SetUp();
        m_SavedHooks = GetPlayerLoopCallbacks();
        m_SavedServices = GetEngineLifecycleServices();
        TextRenderingPrivate::CreateTextRenderingModule();
        m_Style.m_Font.SetInstanceID(m_Font->GetInstanceID());
    }
    void TearDown() override
    {
        TextRenderingPrivate::DestroyTextRenderingModule();
        GetPlayerLoopCallbacks() = m_SavedHooks;
        GetEngineLifecycleServices() = m_SavedServices;
        TextMeshGeneratorTest::TearDown();
    }

    Texture2D* NewTexture(int width, int height)
    {
        Texture2D* texture = Track(static_cast<Texture2D*>(
            Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, nullptr));
        return texture;
    }
    void SetBackground(int stateIndex)
    {
        m_Style.m_States[stateIndex].m_Background.SetInstanceID(NewTexture(4, 4)->GetInstanceID());
    }
    GUIContent Content(const char16_t* text, int image = 0)
    {
        m_Text = text;
        GUIContent content;
        content.text.BorrowFrom(reinterpret_cast<const uint16_t*>(m_Text.data()), int(m_Text.size()));
        content.image = image;
        return content;
    }
    int Chosen(bool hover, bool active, bool on, bool focus) const
    {
        return int(&m_Style.ChooseState(m_State, hover, active, on, focus) - m_Style.m_States);
    }

    PlayerLoopCallbacks m_SavedHooks;
    EngineLifecycleServices m_SavedServices;
    IMGUISharedState m_Shared;
    IMGUIState m_State;
    GUIStyle m_Style;
    std::u16string m_Text;
};
} // namespace

TEST_F(StyleTest, OnlyStatesWithABackgroundAreChosen)
{
    // A style with no backgrounds always draws normal.
    EXPECT_EQ(Chosen(true, true, false, true), GUIStyle::kNormal);
    EXPECT_EQ(Chosen(true, true, true, true), GUIStyle::kNormal);

    SetBackground(GUIStyle::kHover);
    EXPECT_EQ(Chosen(false, false, false, false), GUIStyle::kNormal);
    EXPECT_EQ(Chosen(true, false, false, false), GUIStyle::kHover);
    // Active has no background: hover stays; keyboard focus without a focused background shows hover.
    EXPECT_EQ(Chosen(true, true, false, false), GUIStyle::kHover);
    EXPECT_EQ(Chosen(false, false, false, true), GUIStyle::kHover);
    SetBackground(GUIStyle::kActive);
    SetBackground(GUIStyle::kFocused);
    EXPECT_EQ(Chosen(true, true, false, true), GUIStyle::kActive);
    EXPECT_EQ(Chosen(true, false, false, true), GUIStyle::kFocused);

    // On: on-normal stands in for any on-state without a background.
    EXPECT_EQ(Chosen(true, false, true, false), GUIStyle::kNormal);
    SetBackground(GUIStyle::kOnNormal);
    EXPECT_EQ(Chosen(true, false, true, false), GUIStyle::kOnNormal);
    SetBackground(GUIStyle::kOnHover);
    EXPECT_EQ(Chosen(true, false, true, false), GUIStyle::kOnHover);

    // Disabled: normal or on-normal whatever else holds.
    m_State.onGUIState.enabled = 0;
    EXPECT_EQ(Chosen(true, true, false, true), GUIStyle::kNormal);
    EXPECT_EQ(Chosen(true, true, true, true), GUIStyle::kOnNormal);
}

TEST_F(StyleTest, LineHeightFollowsTheFontSizeUpTo500)
{
    EXPECT_FLOAT_EQ(m_Style.GetLineHeight(), 12.0f);
    m_Style.m_FontSize = 20;
    EXPECT_FLOAT_EQ(m_Style.GetLineHeight(), 24.0f);
    m_Style.m_FontSize = 600;
    EXPECT_FLOAT_EQ(m_Style.GetLineHeight(), 600.0f);
    const Vector2f at600 = m_Style.CalcSize(m_State, Content(u"ab"));
    m_Style.m_FontSize = 500;
    EXPECT_EQ(m_Style.CalcSize(m_State, Content(u"ab")), at600);
    m_Style.m_Font.SetInstanceID(0);
    SetGUIDefaultFont(m_Font->GetInstanceID());
    EXPECT_EQ(m_Style.GetCurrentFont(), m_Font);
    SetGUIDefaultFont(0);
}

TEST_F(StyleTest, WordWrappedTextMeasuresAtLeast32AndAtMostItsWidth)
{
    const GUIContent content = Content(std::u16string(25, u'a').c_str());
    TextMeshSettings natural = Text("aaaaaaaaaaaaaaaaaaaaaaaaa");
    natural.anchor = 0;
    natural.alignment = 3;
    natural.tabSize = 16;
    natural.pixelCorrect = true;
    ASSERT_FLOAT_EQ(TextRenderingPrivate::GetTextMeshGenerator(natural).GetTextWidth(), 200.0f);
    m_Style.m_Insets[GUIStyle::kPadding] = RectOffset{3, 4, 1, 2};
    m_Style.m_WordWrap = true;
    float minWidth = 0, maxWidth = 0;
    m_Style.CalcMinMaxWidth(m_State, content, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(minWidth, 32.0f + 7.0f);
    EXPECT_FLOAT_EQ(maxWidth, 200.0f + 7.0f);
    m_Style.m_WordWrap = false;
    m_Style.CalcMinMaxWidth(m_State, content, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(minWidth, 207.0f);

    // An image beside the text adds its width; above it, the wider counts; alone, its width.
    const GUIContent withImage = Content(u"aa", NewTexture(30, 10)->GetInstanceID());
    const struct
    {
        int position;
        float width;
    } cases[] = {{GUIStyle::kImageLeft, 16 + 30},
                 {GUIStyle::kImageAbove, 30},
                 {GUIStyle::kImageOnly, 30},
                 {GUIStyle::kTextOnly, 16}};
    for (const auto& c : cases)
    {
        m_Style.m_ImagePosition = c.position;
        m_Style.CalcMinMaxWidth(m_State, withImage, minWidth, maxWidth);
        EXPECT_FLOAT_EQ(maxWidth, c.width + 7.0f) << c.position;
    }
    m_Style.m_FixedWidth = 50;
    m_Style.CalcMinMaxWidth(m_State, withImage, minWidth, maxWidth);
    EXPECT_EQ(minWidth, 50.0f);
    EXPECT_EQ(maxWidth, 50.0f);
}

TEST_F(StyleTest, CalcSizeAndHeightPerImagePosition)
{
    m_Style.m_Insets[GUIStyle::kPadding] = RectOffset{1, 2, 3, 4};
    // Empty content without an image is one line high.
    EXPECT_EQ(m_Style.CalcSize(m_State, Content(u"")), Vector2f(3, 12 + 7));

    const Vector2f text = m_Style.CalcSize(m_State, Content(u"abc")) - Vector2f(3, 7);
    EXPECT_FLOAT_EQ(text.x, 24.0f);
    const GUIContent content = Content(u"abc", NewTexture(20, 30)->GetInstanceID());
    const struct
    {
        int position;
        Vector2f size;
        float height;
    } cases[] = {{GUIStyle::kImageLeft, Vector2f(44, 30), 30},
                 {GUIStyle::kImageAbove, Vector2f(24, 30 + text.y), 30 + text.y},
                 {GUIStyle::kImageOnly, Vector2f(20, 30), 30},
                 {GUIStyle::kTextOnly, text, text.y},
                 {7, Vector2f(0, 0), 0}};
    for (const auto& c : cases)
    {
        m_Style.m_ImagePosition = c.position;
        EXPECT_EQ(m_Style.CalcSize(m_State, content), c.size + Vector2f(3, 7)) << c.position;
        EXPECT_FLOAT_EQ(m_Style.CalcHeight(m_State, content, 100), c.height + 7) << c.position;
    }
    m_Style.m_FixedHeight = 9;
    EXPECT_FLOAT_EQ(m_Style.CalcHeight(m_State, content, 100), 9.0f);
    m_Style.m_FixedWidth = 8;
    EXPECT_EQ(m_Style.CalcSize(m_State, content), Vector2f(8, 9));
}

TEST_F(StyleTest, ConstraintsScaleTheImageAndAWidthLimitKeepsItsHeight)
{
    const GUIContent content = Content(u"abc", NewTexture(20, 30)->GetInstanceID());
    m_Style.m_ImagePosition = GUIStyle::kImageLeft;
    // Height 15 halves the image.
    EXPECT_EQ(m_Style.CalcSizeWithConstraints(m_State, content, Vector2f(0, 15)), Vector2f(24 + 10, 15));
    // Width 30 leaves 6 beside the text: the width alone follows.
    EXPECT_EQ(m_Style.CalcSizeWithConstraints(m_State, content, Vector2f(30, 15)), Vector2f(30, 30));
    m_Style.m_ImagePosition = GUIStyle::kImageOnly;
    EXPECT_EQ(m_Style.CalcSizeWithConstraints(m_State, content, Vector2f(5, 5)), Vector2f(20, 30));
}

TEST_F(StyleTest, ContentLayoutScalesAlignsAndOffsets)
{
    Vector2f image(64, 64);
    GUIContentLayout layout = CalcGUIContentLayout(Rectf(5, 5, 40, 20), image, Vector2f(0, 0), 0,
                                                   GUIStyle::kImageOnly, Vector2f(0, 0));
    EXPECT_EQ(image, Vector2f(20, 20));
    EXPECT_EQ(layout.imageRect, Rectf(5, 5, 20, 20));
    EXPECT_EQ(layout.textRect, Rectf());

    // Alignment 4 centres both ways: content 8 + 1 + 16 wide, 12 high, in 100 x 50.
    image = Vector2f(8, 8);
    layout = CalcGUIContentLayout(Rectf(10, 20, 100, 50), image, Vector2f(16, 12), 4, GUIStyle::kImageLeft,
                                  Vector2f(0, 0));
    EXPECT_EQ(layout.contentSize, Vector2f(24, 12));
    EXPECT_EQ(layout.imageRect, Rectf(48, 41, 8, 8));
    EXPECT_EQ(layout.textRect, Rectf(57, 39, 16, 12));
    // Alignment 9 is no alignment: the padded origin plus the content offset.
    image = Vector2f(0, 0);
    layout = CalcGUIContentLayout(Rectf(10, 20, 100, 50), image, Vector2f(16, 12), 9, GUIStyle::kTextOnly,
                                  Vector2f(3, -2));
    EXPECT_EQ(layout.textRect, Rectf(13, 18, 16, 12));
    // Lower right, image above.
    image = Vector2f(10, 10);
    layout = CalcGUIContentLayout(Rectf(0, 0, 100, 50), image, Vector2f(16, 12), 8, GUIStyle::kImageAbove,
                                  Vector2f(0, 0));
    EXPECT_EQ(layout.imageRect, Rectf(87, 28, 10, 10));
    EXPECT_EQ(layout.textRect, Rectf(84, 38, 16, 12));
}

TEST_F(StyleTest, CharactersThatFitAndCursorsUseThePaddedRectangle)
{
    m_Style.m_Insets[GUIStyle::kPadding] = RectOffset{4, 6, 2, 0};
    EXPECT_EQ(m_Style.GetCharactersThatFit(UTF16String("abcdef"), 10 + 24), 3);
    const GUIContent content = Content(u"abc");
    m_Style.m_ContentOffset = Vector2f(1, 0);
    m_Style.m_ClipOffset = Vector2f(0, 3);
    const Rectf rect(100, 50, 200, 30);
    const Vector2f second = m_Style.GetCursorPixelPosition(m_State, rect, content, 2);
    EXPECT_FLOAT_EQ(second.x, 100 + 4 + 16 + 1);
    EXPECT_EQ(m_Style.GetCursorStringIndex(m_State, rect, content, second), 2);
    EXPECT_EQ(m_Style.GetCursorStringIndex(m_State, rect, content, second + Vector2f(8, 0)), 3);
}

TEST(GUIStyleWithoutText, SizesFallBackToZeroAndTheDefaultFontIsLookedForAloud)
{
    LogCapture log;
    IMGUISharedState shared;
    IMGUIState state(0, shared);
    GUIStyle style;
    GUIContent content;
    // Once per failed lookup.
    EXPECT_EQ(style.GetCurrentFont(), nullptr);
    EXPECT_EQ(log.Count("Couldn't load default font or font material!"), 1);
    EXPECT_EQ(style.GetLineHeight(), 0.0f);
    EXPECT_EQ(style.CalcSize(state, content), Vector2f(0, 0));
    EXPECT_EQ(style.GetCursorPixelPosition(state, Rectf(0, 0, 10, 10), content, 0), Vector2f(0, 0));
    EXPECT_EQ(style.GetCursorStringIndex(state, Rectf(0, 0, 10, 10), content, Vector2f(5, 5)), 0);
    EXPECT_EQ(style.GetCharactersThatFit(UTF16String("abc"), 100), 0);
}
