// What an input field shows and draws, on the OpenGL ES device over Mesa: the window of a long
// single line and of many lines around the caret, the caret and selection quads where the font's
// metrics put them (characters 8 wide, lines 12 high, the first line's top at the text's top), hit
// tests by the pointer, the blink, and the caret object that only a field without the device's own
// text box gets.
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Tests/InputFieldWorld.h"
#include "Managed/TovraEngine/Time.h"
#include "Runtime/Transform/Transform.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using ui_tests::InputFieldWorld;

const ColorRGBAf kBlack(0, 0, 0, 1);
const std::array<int, 3> kRed{255, 0, 0};
const std::array<int, 3> kGreen{0, 255, 0};

// Within the canvas transform's rounding.
void ExpectAt(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

class FieldLabels : public InputFieldWorld
{
protected:
    void SetUp() override
    {
        InputFieldWorld::SetUp();
        SetRuntimePlatform(2);
    }
    void Focus(ui::InputField* field)
    {
        m_System->SetSelectedGameObject(nullptr);
        m_System->SetSelectedGameObject(field->get_gameObject());
        Frame(1.0 / 30);
        ASSERT_TRUE(field->get_isFocused());
    }
    std::string Shown(ui::InputField* field) { return Utf8(field->get_textView()->get_text()); }
    // A left press at the screen point, as the input module sends it.
    ui::PointerEventData* Press(float x, float y)
    {
        auto* data = qorvax::New<ui::PointerEventData>(m_System);
        data->button = ui::PointerButton::Left;
        data->position = te::Vector2{x, y};
        return data;
    }
    static Tovra::GameObject& CaretObject(ui::InputField* field) { return ObjectOf(field->m_CaretRect); }
    static Transform& TransformOf(Tovra::GameObject& go) { return *static_cast<Transform*>(go.QueryTransform()); }
};

TEST_F(FieldLabels, ALongSingleLineShowsTheEndThatHoldsTheCaret)
{
    const std::string text = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL"; // 38 characters, 304 pixels
    ui::InputField* field = NewField(0, 0, 100, 20, text.c_str());
    // Unfocused, the window starts at the head: 12 characters fit in 100 pixels.
    EXPECT_EQ(Shown(field), text.substr(0, 12));
    Focus(field);
    field->MoveToEnd(false);
    EXPECT_EQ(Shown(field), text.substr(26));
    EXPECT_EQ(field->m_DrawStart, 26);
    EXPECT_EQ(field->m_DrawEnd, 38);
    field->MoveToStart(false);
    EXPECT_EQ(Shown(field), text.substr(0, 12));
    // One step right of the window's end moves it by one character.
    for (int i = 0; i < 13; ++i) field->CaretRight(false, false);
    field->RefreshLabel();
    EXPECT_EQ(Shown(field), text.substr(1, 12));
    // An empty text shows the placeholder and hands the view an empty string.
    auto* placeholder = AddScript<ui::Text>(Node("Placeholder", 0, 0, 100, 20, &ObjectOf(field)));
    field->set_placeholder(placeholder);
    field->set_text(qorvax::StringNew(""));
    EXPECT_EQ(Shown(field), "");
    EXPECT_TRUE(placeholder->get_enabled());
    field->set_text(qorvax::StringNew("x"));
    EXPECT_FALSE(placeholder->get_enabled());
}

TEST_F(FieldLabels, ManyLinesScrollSoThatTheCaretLineIsTheLastShown)
{
    ui::InputField* field = NewField(0, 0, 100, 36, "aaaa\nbbbb\ncccc\ndddd\neeee");
    field->set_lineType(ui::LineType::MultiLineNewline);
    Focus(field);
    // Three 12-pixel lines fit in 36.
    EXPECT_EQ(Shown(field), "aaaa\nbbbb\ncccc");
    field->MoveToEnd(false);
    EXPECT_EQ(Shown(field), "cccc\ndddd\neeee");
    field->CaretUp(false, true);
    field->CaretUp(false, true);
    field->RefreshLabel();
    EXPECT_EQ(Shown(field), "cccc\ndddd\neeee");
    field->CaretUp(false, true);
    field->RefreshLabel();
    EXPECT_EQ(Shown(field), "bbbb\ncccc\ndddd");
    EXPECT_EQ(field->m_SelectionPosition, 9);
    // Up from the first line goes to the start; down from the last to the end.
    field->MoveToStart(false);
    field->CaretUp(false, true);
    EXPECT_EQ(field->m_SelectionPosition, 0);
    field->MoveToEnd(false);
    field->CaretDown(false, true);
    EXPECT_EQ(field->m_SelectionPosition, 24);
}

TEST_F(FieldLabels, TheCaretIsAQuadAtTheCharacterEdgeAndASelectionOneQuadPerLine)
{
    ui::InputField* field = NewField(0, 0, 100, 36, "aaaa\nbbbb\ncccc");
    field->set_lineType(ui::LineType::MultiLineNewline);
    field->set_customCaretColor(true);
    field->set_caretColor(te::Color{1, 0, 0, 1});
    field->set_selectionColor(te::Color{0, 1, 0, 1});
    field->set_caretBlinkRate(0);
    field->set_caretWidth(2);
    // The font's glyphs are solid quads: transparent ones leave the caret and selection in view.
    field->get_textView()->set_color(te::Color{1, 1, 1, 0});
    Focus(field);
    field->m_CaretPosition = field->m_SelectionPosition = 7;
    field->RefreshLabel();
    DrawnFrame(kBlack);
    // Character 2 of the second line: x from 16, the line from 24 down to 12.
    ui_tests::ReceivedMesh caret = MeshOf(CaretObject(field));
    ASSERT_EQ(caret.positions.size(), 4u);
    ExpectAt(caret.positions[0], Vector3f(16, 12, 0));
    ExpectAt(caret.positions[2], Vector3f(18, 24, 0));
    EXPECT_EQ(PixelAt(16, 18), kRed);
    EXPECT_EQ(PixelAt(17, 13), kRed);
    EXPECT_NE(PixelAt(18, 18), kRed);
    EXPECT_NE(PixelAt(16, 25), kRed);

    // From character 2 of the first line to character 2 of the second: two quads and no caret.
    field->m_CaretPosition = 2;
    field->m_SelectionPosition = 7;
    field->RefreshLabel();
    DrawnFrame(kBlack);
    ui_tests::ReceivedMesh selection = MeshOf(CaretObject(field));
    ASSERT_EQ(selection.positions.size(), 8u);
    EXPECT_EQ(selection.indices, (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    ExpectAt(selection.positions[0], Vector3f(16, 24, 0));
    ExpectAt(selection.positions[2], Vector3f(32, 36, 0));
    ExpectAt(selection.positions[4], Vector3f(0, 12, 0));
    ExpectAt(selection.positions[6], Vector3f(16, 24, 0));
    EXPECT_EQ(PixelAt(20, 30), kGreen);
    EXPECT_EQ(PixelAt(8, 18), kGreen);
    EXPECT_NE(PixelAt(34, 30), kGreen);
    EXPECT_NE(PixelAt(20, 18), kGreen);

    // Unfocused, the caret object draws nothing.
    m_System->SetSelectedGameObject(nullptr);
    DrawnFrame(kBlack);
    EXPECT_TRUE(MeshOf(CaretObject(field)).positions.empty());
}

TEST_F(FieldLabels, APressFocusesFirstAndThenPlacesTheCaretAtTheNearerEdge)
{
    ui::InputField* field = NewField(0, 0, 100, 20, "abcdef");
    field->OnPointerDown(Press(21, 10));
    Frame(1.0 / 30);
    ASSERT_TRUE(field->get_isFocused());
    // The first press only focused: the whole text is selected.
    EXPECT_EQ(field->m_CaretPosition, 6);
    EXPECT_EQ(field->m_SelectionPosition, 0);

    struct Case
    {
        float x;
        int32_t index;
    };
    const Case cases[] = {{0, 0}, {3, 0}, {5, 1}, {16, 2}, {19, 2}, {21, 3}, {47, 6}, {90, 6}};
    for (const Case& c : cases)
    {
        field->OnPointerDown(Press(c.x, 10));
        EXPECT_EQ(field->m_CaretPosition, c.index) << c.x;
        EXPECT_EQ(field->m_SelectionPosition, c.index) << c.x;
    }
    // A drag moves the selection's end only.
    field->OnPointerDown(Press(9, 10));
    ui::PointerEventData* drag = Press(33, 10);
    field->OnBeginDrag(drag);
    field->OnDrag(drag);
    EXPECT_EQ(field->m_CaretPosition, 1);
    EXPECT_EQ(field->m_SelectionPosition, 4);
    EXPECT_EQ(Utf8(field->SelectedText()), "bcd");
    field->OnEndDrag(drag);
    EXPECT_FALSE(field->m_UpdatingDrag);
}

TEST_F(FieldLabels, ABlinkRateOfTwoShowsTheCaretForTheFirstQuarterSecondOfEachHalf)
{
    ui::InputField* field = NewField(0, 0, 100, 20, "abc");
    field->set_caretBlinkRate(2);
    Focus(field);
    field->MoveToEnd(false);
    const float start = field->m_BlinkStartTime;
    // Tenths of a second after the last move; the half-second edge itself is left out.
    const int kUnknown = -1;
    const int expected[] = {1, 1, 0, 0, kUnknown, 1, 1, 0, 0};
    for (int visible : expected)
    {
        Frame(0.1);
        if (visible != kUnknown)
        {
            EXPECT_EQ(int(field->m_CaretVisible), visible) << te::Time::get_unscaledTime() - start;
        }
    }
    // A caret move starts the blink over, visible.
    field->CaretLeft(false, false);
    field->RefreshLabel();
    EXPECT_TRUE(field->m_CaretVisible);
    Frame(0.1);
    EXPECT_TRUE(field->m_CaretVisible);
}

TEST_F(FieldLabels, OnlyAFieldWithoutTheDevicesTextBoxGetsACaretObject)
{
    SetRuntimePlatform(8);
    ui::InputField* shown = NewField(0, 0, 100, 20, "abc");
    DrawnFrame(kBlack);
    EXPECT_EQ(shown->m_CaretRenderer, nullptr);
    EXPECT_EQ(TransformOf(ObjectOf(shown)).GetChildrenCount(), 1);

    shown->set_hideMobileInput(true);
    shown->QueueCaretRebuild();
    DrawnFrame(kBlack);
    ASSERT_NE(shown->m_CaretRenderer, nullptr);
    Tovra::GameObject& caret = CaretObject(shown);
    EXPECT_EQ(caret.GetName(), std::string("Field Caret"));
    EXPECT_EQ(int(Managed<te::GameObject>(caret)->get_hideFlags()), 52);
    EXPECT_EQ(TransformOf(caret).GetParent(), &TransformOf(ObjectOf(shown)));
    EXPECT_EQ(&TransformOf(ObjectOf(shown)).GetChild(0), &TransformOf(caret));
    // The caret rectangle follows the text's.
    EXPECT_EQ(shown->m_CaretRect->get_sizeDelta().x, 100);
}
} // namespace
