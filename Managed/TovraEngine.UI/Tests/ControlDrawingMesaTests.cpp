// A slider and a scroll view drawn by an overlay canvas on the OpenGL ES device over Mesa, after
// pointer drags, read back pixel by pixel. On the 160 x 120 screen (screen pixels, x then y from
// the lower left):
// - the slider's track (10, 100, 100 x 10), blue, from 0 to 10 in whole numbers: its fill area and
//   handle area cover it, the fill is red and the handle green, 10 wide, centred on the value;
// - the scroll view (10, 10, 60 x 80) clips through its viewport eight rows of 15, stacked from the
//   content's top edge: the content is 40 taller than the view.
#include <array>

#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"
#include "Managed/TovraEngine.UI/Controls/Slider.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/Tests/MesaCanvasWorld.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

constexpr std::array<std::array<int, 3>, 8> kRowColours = {{{255, 0, 0},
                                                            {0, 255, 0},
                                                            {0, 0, 255},
                                                            {255, 255, 0},
                                                            {0, 255, 255},
                                                            {255, 0, 255},
                                                            {255, 128, 0},
                                                            {128, 0, 255}}};

class ControlsOnMesa : public ui_tests::MesaCanvasWorld
{
protected:
    void SetUp() override
    {
        MesaCanvasWorld::SetUp();
        m_System = AddScript<ui::EventSystem>(NewGameObject("System"));
    }
    // A node placed by screen pixels.
    Tovra::GameObject& At(const char* name, float x, float y, float w, float h, Tovra::GameObject* parent = nullptr)
    {
        return Node(name, x - 0.5f * float(m_Screen.width), y - 0.5f * float(m_Screen.height), w, h, parent);
    }
    // A node under `parent` whose anchors span it, `size` wider and taller, pivot at its centre.
    Tovra::GameObject& Over(const char* name, Tovra::GameObject& parent, te::Vector2 size = {0, 0})
    {
        Tovra::GameObject& go = Node(name, 0, 0, 0, 0, &parent);
        te::RectTransform* rect = RectOf(go);
        rect->set_anchorMin({0, 0});
        rect->set_anchorMax({1, 1});
        rect->set_pivot({0.5f, 0.5f});
        rect->set_sizeDelta(size);
        rect->set_anchoredPosition({0, 0});
        return go;
    }
    void Paint(Tovra::GameObject& go, std::array<int, 3> rgb)
    {
        Image(go)->set_color(te::Color{rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1});
    }
    ui::PointerEventData* PointerAt(float x, float y)
    {
        auto* data = qorvax::New<ui::PointerEventData>(m_System);
        data->button = ui::PointerButton::Left;
        data->position = te::Vector2{x, y};
        return data;
    }
    void ExpectPixel(int x, int y, std::array<int, 3> rgb, const char* what)
    {
        const std::array<int, 3> got = PixelAt(x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], rgb[c], 2) << what << " at " << x << "," << y;
    }

    ui::EventSystem* m_System = nullptr;
};

// Grabbed at its centre at value 0 and dragged 60 % of the track, the handle lands on 6: the fill
// ends under the handle's centre at 10 + 0.6 x 100.
TEST_F(ControlsOnMesa, ASliderDraggedToSixFillsToTheHandle)
{
    Tovra::GameObject& track = At("Slider", 10, 100, 100, 10);
    Paint(track, {0, 0, 255});
    auto* slider = AddScript<ui::Slider>(track, false);
    Tovra::GameObject& fill = Over("Fill", Over("Fill Area", track));
    Paint(fill, {255, 0, 0});
    Tovra::GameObject& handle = Over("Handle", Over("Handle Area", track), {10, 0});
    Paint(handle, {0, 255, 0});
    slider->m_FillRect = RectOf(fill);
    slider->m_HandleRect = RectOf(handle);
    slider->m_MaxValue = 10;
    slider->m_WholeNumbers = true;
    slider->m_Transition = ui::SelectableTransition::None;
    slider->set_enabled(true);

    slider->OnPointerDown(PointerAt(10, 105));
    EXPECT_EQ(slider->get_value(), 0) << "the handle is grabbed, not moved";
    for (int step = 1; step <= 30; ++step)
        slider->OnDrag(PointerAt(10 + 2.0f * step, 105));
    EXPECT_EQ(slider->get_value(), 6);
    DrawnFrame(ColorRGBAf(0, 0, 0, 1));
    ExpectPixel(9, 105, {0, 0, 0}, "left of the track");
    for (int x : {10, 40, 64})
        ExpectPixel(x, 105, {255, 0, 0}, "fill");
    for (int x : {65, 70, 74})
        ExpectPixel(x, 105, {0, 255, 0}, "handle");
    for (int x : {75, 109})
        ExpectPixel(x, 105, {0, 0, 255}, "track beyond the fill");
    ExpectPixel(110, 105, {0, 0, 0}, "right of the track");
}

// Dragged up 50 with clamped movement, the rows move by the 40 the content is taller than the view
// and show only inside the viewport: row r spans [130 - 15 (r + 1), 130 - 15 r) on the screen.
TEST_F(ControlsOnMesa, AClampedScrollViewMovesItsRowsToTheContentsEnd)
{
    Tovra::GameObject& view = At("Scroll View", 10, 10, 60, 80);
    auto* scroll = AddScript<ui::ScrollRect>(view, false);
    Tovra::GameObject& viewport = Over("Viewport", view);
    ClipperOn(viewport);
    Tovra::GameObject& content = Over("Content", viewport);
    te::RectTransform* contentRect = RectOf(content);
    contentRect->set_anchorMin({0, 1});
    contentRect->set_anchorMax({0, 1});
    contentRect->set_pivot({0, 1});
    contentRect->set_sizeDelta({60, 120});
    for (int r = 0; r < 8; ++r)
    {
        Tovra::GameObject& row = Over("Row", content);
        te::RectTransform* rect = RectOf(row);
        rect->set_anchorMin({0, 1});
        rect->set_anchorMax({1, 1});
        rect->set_pivot({0, 1});
        rect->set_sizeDelta({0, 15});
        rect->set_anchoredPosition({0, -15.0f * r});
        Paint(row, kRowColours[r]);
    }
    scroll->m_Content = contentRect;
    scroll->m_Viewport = RectOf(viewport);
    scroll->m_MovementType = ui::MovementType::Clamped;
    scroll->m_Inertia = false;
    scroll->set_enabled(true);
    DrawnFrame(ColorRGBAf(0, 0, 0, 1));

    scroll->OnBeginDrag(PointerAt(40, 50));
    for (int step = 1; step <= 10; ++step)
        scroll->OnDrag(PointerAt(40, 50 + 5.0f * step));
    scroll->OnEndDrag(PointerAt(40, 100));
    DrawnFrame(ColorRGBAf(0, 0, 0, 1));
    EXPECT_EQ(contentRect->get_anchoredPosition(), (te::Vector2{0, 40}));
    for (int y = 10; y < 90; ++y)
    {
        const int row = (130 - y - 1) / 15;
        ExpectPixel(40, y, kRowColours[row], "row");
    }
    ExpectPixel(40, 90, {0, 0, 0}, "clipped above the viewport");
    ExpectPixel(40, 9, {0, 0, 0}, "below the viewport");
    ExpectPixel(70, 50, {0, 0, 0}, "right of the viewport");
}
} // namespace
