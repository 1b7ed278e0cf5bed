// Scroll views at fixed frame times: drags with elastic pull and spring-back, inertia and its
// decay, clamping, the wheel on one-axis views, normalized positions with their dead zone, the
// value-changed event, and the scrollbars: handle size and value in step, auto-hide, and the
// viewport giving room to the bars that show. The view is 100 x 100 centred on the origin; the
// content hangs from the viewport's top-left corner.
#include <cmath>
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Runtime/UI/Canvas.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

constexpr double kFrame = 1 / 60.0;

std::vector<te::Vector2>& PositionsHeard()
{
    static std::vector<te::Vector2> heard;
    return heard;
}

class PositionRecorder : public te::QorvaxBehaviour
{
public:
    void Position(te::Vector2 value) { PositionsHeard().push_back(value); }
    QORVAX_CLASS(PositionRecorder, te::QorvaxBehaviour, "UITests.dll", "UITests", "PositionRecorder")
    {
        c.Method("Position", &PositionRecorder::Position);
    }
};
const ui_tests::UITestClass kPositionRecorder{&qorvax::ClassOf<PositionRecorder>};

// The pull a drag of `overstretch` past an edge of a 100-unit view leaves.
float PulledBy(float overstretch) { return (1 - 1 / (overstretch * 0.55f / 100 + 1)) * 100; }

class ScrollViewWorld : public ui_tests::UITestWorld
{
protected:
    void SetUp() override
    {
        UITestWorld::SetUp();
        PositionsHeard().clear();
        m_Root = &NewUIObject("Canvas");
        static_cast<UI::Canvas&>(AddEngineComponent(*m_Root, UI::Canvas::kClassID)).SetEnabled(false);
        m_System = AddScript<ui::EventSystem>(NewGameObject("System"));
        m_View = &NewUIObject("Scroll View", m_Root);
        RectOf(*m_View)->set_sizeDelta({100, 100});
        m_Viewport = &NewUIObject("Viewport", m_View);
        Stretch(RectOf(*m_Viewport));
        m_Content = &NewUIObject("Content", m_Viewport);
        te::RectTransform* content = RectOf(*m_Content);
        content->set_anchorMin({0, 1});
        content->set_anchorMax({0, 1});
        content->set_pivot({0, 1});
        content->set_anchoredPosition({0, 0});
        m_Scroll = AddScript<ui::ScrollRect>(*m_View, false);
        m_Scroll->m_Content = content;
        m_Scroll->m_Viewport = RectOf(*m_Viewport);
        m_Scroll->m_Inertia = false;
    }
    void TearDown() override
    {
        PositionsHeard().clear();
        UITestWorld::TearDown();
    }
    static te::RectTransform* RectOf(Tovra::GameObject& go) { return Managed<te::RectTransform>(*go.QueryTransform()); }
    static void Stretch(te::RectTransform* rect)
    {
        rect->set_anchorMin({0, 0});
        rect->set_anchorMax({1, 1});
        rect->set_sizeDelta({0, 0});
        rect->set_anchoredPosition({0, 0});
    }
    te::RectTransform* Content() { return RectOf(*m_Content); }
    te::Vector2 At() { return Content()->get_anchoredPosition(); }
    // Sizes the content, enables the view and lets its first frame lay it out.
    void Start(float width, float height, ui::MovementType movement)
    {
        Content()->set_sizeDelta({width, height});
        m_Scroll->m_MovementType = movement;
        m_Scroll->set_enabled(true);
        Frame(kFrame);
        auto* recorder = AddScript<PositionRecorder>(NewGameObject("Recorder"));
        m_Scroll->get_onValueChanged()->AddListener(te::Events::NewEventCallback<te::Vector2>(
            recorder, qorvax::ClassOf<PositionRecorder>()->GetMethod("Position")));
        PositionsHeard().clear();
    }
    ui::PointerEventData* PointerAt(float x, float y)
    {
        auto* data = qorvax::New<ui::PointerEventData>(m_System);
        data->button = ui::PointerButton::Left;
        data->position = te::Vector2{x, y};
        return data;
    }
    // A drag from the view's centre by (dx, dy), without frames in between.
    void Drag(float dx, float dy, bool release = true)
    {
        m_Scroll->OnBeginDrag(PointerAt(0, 0));
        m_Scroll->OnDrag(PointerAt(dx, dy));
        if (release) m_Scroll->OnEndDrag(PointerAt(dx, dy));
    }
    void Wheel(float x, float y)
    {
        ui::PointerEventData* data = PointerAt(0, 0);
        data->scrollDelta = te::Vector2{x, y};
        m_Scroll->OnScroll(data);
    }
    // A scrollbar under `parent`: a vertical one on the right edge, 20 wide, or a horizontal one
    // along the bottom, 20 tall.
    ui::Scrollbar* Bar(Tovra::GameObject& parent, bool vertical)
    {
        Tovra::GameObject& go = NewUIObject(vertical ? "Vertical" : "Horizontal", &parent);
        te::RectTransform* rect = RectOf(go);
        rect->set_anchorMin(vertical ? te::Vector2{1, 0} : te::Vector2{0, 0});
        rect->set_anchorMax(vertical ? te::Vector2{1, 1} : te::Vector2{1, 0});
        rect->set_pivot(vertical ? te::Vector2{1, 1} : te::Vector2{0, 0});
        rect->set_sizeDelta(vertical ? te::Vector2{20, 0} : te::Vector2{0, 20});
        auto* bar = AddScript<ui::Scrollbar>(go, false);
        Tovra::GameObject& area = NewUIObject("Sliding Area", &go);
        Stretch(RectOf(area));
        Tovra::GameObject& handle = NewUIObject("Handle", &area);
        Stretch(RectOf(handle));
        bar->m_HandleRect = RectOf(handle);
        bar->m_Direction = vertical ? ui::ScrollbarDirection::BottomToTop : ui::ScrollbarDirection::LeftToRight;
        bar->set_enabled(true);
        return bar;
    }
    static bool Shown(ui::Scrollbar* bar) { return bar->get_gameObject()->get_activeSelf(); }
    // The layout pass a render would run.
    static void LayOut() { te::Canvas::SendWillRenderCanvases(); }

    Tovra::GameObject* m_Root = nullptr;
    Tovra::GameObject* m_View = nullptr;
    Tovra::GameObject* m_Viewport = nullptr;
    Tovra::GameObject* m_Content = nullptr;
    ui::EventSystem* m_System = nullptr;
    ui::ScrollRect* m_Scroll = nullptr;
};

// Pulled 30 past the top, the content gives only the elastic pull, then springs back within about
// the elasticity (critically damped: some 40 % left after one elasticity), and in one frame at 0.
TEST_F(ScrollViewWorld, ElasticContentSpringsBackInAboutTheElasticity)
{
    Start(100, 200, ui::MovementType::Elastic);
    Drag(0, -30);
    EXPECT_NEAR(At().y, -PulledBy(30), 1e-4f);
    const float pulled = -At().y;
    for (int frame = 1; frame <= 30; ++frame)
    {
        Frame(kFrame);
        const float left = -At().y / pulled;
        if (frame == 3)
        {
            EXPECT_GT(left, 0.6f) << "half an elasticity in";
        }
        if (frame == 6)
        {
            EXPECT_GT(left, 0.3f);
            EXPECT_LT(left, 0.5f) << "one elasticity in";
        }
        EXPECT_GE(left, -1e-6f) << "no overshoot in frame " << frame;
    }
    EXPECT_LT(-At().y / pulled, 1e-3f) << "five elasticities in";

    m_Scroll->set_elasticity(0);
    Drag(0, -30);
    Frame(kFrame);
    EXPECT_LT(std::abs(At().y), 1e-3f) << "elasticity 0 takes one frame";
}

// After release the velocity keeps 0.135 to the power of the frame time each frame, moving the
// content by velocity x time; below 1 unit per second it stops.
TEST_F(ScrollViewWorld, InertiaDecaysByTheDecelerationRateAndStopsBelowOne)
{
    Start(100, 200, ui::MovementType::Unrestricted);
    m_Scroll->m_Inertia = true;
    for (const double dt : {1 / 60.0, 1 / 30.0, 0.25})
    {
        Content()->set_anchoredPosition({0, 0});
        m_Scroll->set_velocity({0, 300});
        Frame(dt);
        const float kept = 300 * std::pow(0.135f, float(dt));
        EXPECT_NEAR(m_Scroll->get_velocity().y, kept, kept * 1e-4f) << dt;
        EXPECT_NEAR(At().y, kept * dt, kept * dt * 1e-4f) << dt;
    }
    Content()->set_anchoredPosition({0, 0});
    m_Scroll->set_velocity({0, 1.05f});
    Frame(0.1);
    EXPECT_EQ(m_Scroll->get_velocity().y, 0) << "1.05 x 0.135^0.1 is below 1";
    EXPECT_EQ(At().y, 0);
}

// A drag over frames builds a velocity: with inertia the content glides on after release,
// without it stops where it was let go.
TEST_F(ScrollViewWorld, InertiaGlidesAfterReleaseAndWithoutItTheContentStops)
{
    Start(100, 1000, ui::MovementType::Clamped);
    for (const bool inertia : {true, false})
    {
        Content()->set_anchoredPosition({0, 0});
        m_Scroll->m_Inertia = inertia;
        m_Scroll->OnPotentialDrag(PointerAt(0, 0));
        m_Scroll->OnBeginDrag(PointerAt(0, 0));
        for (int frame = 1; frame <= 6; ++frame)
        {
            m_Scroll->OnDrag(PointerAt(0, 10.0f * frame));
            Frame(kFrame);
        }
        m_Scroll->OnEndDrag(PointerAt(0, 60));
        EXPECT_FLOAT_EQ(At().y, 60);
        Frame(kFrame);
        Frame(kFrame);
        if (inertia)
        {
            EXPECT_GT(At().y, 62) << "glides on";
            EXPECT_GT(m_Scroll->get_velocity().y, 100);
        }
        else
        {
            EXPECT_FLOAT_EQ(At().y, 60) << "stops at release";
            EXPECT_EQ(m_Scroll->get_velocity().y, 0);
        }
    }
}

// Clamped content never leaves the view, by drag or wheel; unrestricted content is never corrected.
TEST_F(ScrollViewWorld, ClampedStaysInTheViewAndUnrestrictedIsNeverCorrected)
{
    Start(300, 200, ui::MovementType::Clamped);
    struct Case
    {
        float dx, dy;
        te::Vector2 at;
    };
    const Case drags[] = {{0, 500, {0, 100}}, {0, -500, {0, 0}}, {-500, 0, {-200, 0}}, {500, 20, {0, 20}}};
    for (const Case& c : drags)
    {
        Content()->set_anchoredPosition({0, 0});
        Drag(c.dx, c.dy);
        EXPECT_EQ(At(), c.at) << c.dx << ", " << c.dy;
        Frame(kFrame);
        EXPECT_EQ(At(), c.at) << "and stays";
    }
    Content()->set_anchoredPosition({0, 0});
    Wheel(0, -1000);
    EXPECT_EQ(At(), (te::Vector2{0, 100})) << "the wheel down shows the bottom";
    Wheel(0, 1000);
    EXPECT_EQ(At(), (te::Vector2{0, 0}));

    m_Scroll->set_movementType(ui::MovementType::Unrestricted);
    Content()->set_anchoredPosition({0, 0});
    Drag(0, 500);
    Wheel(0, -40);
    EXPECT_EQ(At(), (te::Vector2{0, 540}));
    for (int frame = 0; frame < 10; ++frame)
        Frame(kFrame);
    EXPECT_EQ(At(), (te::Vector2{0, 540}));
}

// On a one-axis view the wheel's larger component scrolls along that axis.
TEST_F(ScrollViewWorld, TheWheelOnAOneAxisViewScrollsAlongItsAxis)
{
    Start(300, 300, ui::MovementType::Unrestricted);
    struct Case
    {
        bool horizontal, vertical;
        te::Vector2 wheel;
        float sensitivity;
        te::Vector2 moved;
    };
    const Case cases[] = {
        {false, true, {30, 5}, 1, {0, 30}},   {false, true, {2, -10}, 1, {0, 10}},
        {false, true, {-4, 0}, 3, {0, -12}},  {true, false, {0, 20}, 1, {-20, 0}},
        {true, false, {7, 2}, 1, {7, 0}},     {true, true, {7, 2}, 1, {7, -2}},
    };
    for (const Case& c : cases)
    {
        Content()->set_anchoredPosition({0, 0});
        m_Scroll->set_horizontal(c.horizontal);
        m_Scroll->set_vertical(c.vertical);
        m_Scroll->set_scrollSensitivity(c.sensitivity);
        Wheel(c.wheel.x, c.wheel.y);
        EXPECT_EQ(At(), c.moved) << c.wheel.x << ", " << c.wheel.y;
    }
}

// The shown position set again changes nothing (0.01 dead zone) and keeps the velocity; another
// one moves the content and stops that axis only.
TEST_F(ScrollViewWorld, NormalizedPositionsAndTheirDeadZone)
{
    Start(100, 200, ui::MovementType::Elastic);
    EXPECT_EQ(m_Scroll->get_normalizedPosition(), (te::Vector2{0, 1})) << "narrow content at the left, top shown";
    m_Scroll->set_velocity({40, 40});
    m_Scroll->set_verticalNormalizedPosition(1);
    m_Scroll->set_verticalNormalizedPosition(1.00005f);
    EXPECT_EQ(m_Scroll->get_velocity(), (te::Vector2{40, 40}));
    EXPECT_EQ(At(), (te::Vector2{0, 0}));
    m_Scroll->set_verticalNormalizedPosition(0.25f);
    EXPECT_EQ(At(), (te::Vector2{0, 75}));
    EXPECT_EQ(m_Scroll->get_velocity(), (te::Vector2{40, 0}));
    EXPECT_FLOAT_EQ(m_Scroll->get_verticalNormalizedPosition(), 0.25f);
    m_Scroll->set_normalizedPosition({1, 0});
    EXPECT_EQ(At(), (te::Vector2{0, 100})) << "the narrow axis has nothing to scroll";
}

TEST_F(ScrollViewWorld, TheValueChangedEventFiresOnlyInFramesThatChanged)
{
    Start(100, 200, ui::MovementType::Clamped);
    Frame(kFrame);
    Frame(kFrame);
    EXPECT_TRUE(PositionsHeard().empty());
    Drag(0, 50);
    EXPECT_TRUE(PositionsHeard().empty()) << "reported after the frame's updates";
    Frame(kFrame);
    ASSERT_EQ(PositionsHeard().size(), 1u);
    EXPECT_EQ(PositionsHeard()[0], (te::Vector2{0, 0.5f}));
    Frame(kFrame);
    EXPECT_EQ(PositionsHeard().size(), 1u);
}

// Without content nothing scrolls and nothing fails.
TEST_F(ScrollViewWorld, AViewWithoutContentScrollsNothing)
{
    m_Scroll->m_Content = nullptr;
    m_Scroll->set_enabled(true);
    TakeLog();
    Frame(kFrame);
    Drag(0, 40);
    Wheel(0, 10);
    m_Scroll->set_normalizedPosition({0.5f, 0.5f});
    m_Scroll->OnPotentialDrag(PointerAt(0, 0));
    Frame(kFrame);
    EXPECT_EQ(m_Scroll->get_normalizedPosition(), (te::Vector2{0, 0}));
    EXPECT_EQ(At(), (te::Vector2{0, 0}));
    EXPECT_TRUE(TakeLog().empty());
}

// The handle is the shown fraction of the content, less the overstretch while pulled past an
// edge; the bar's value follows the position and moving the bar moves the content.
TEST_F(ScrollViewWorld, ScrollbarsFollowTheContentAndDriveIt)
{
    ui::Scrollbar* bar = Bar(*m_View, true);
    m_Scroll->set_verticalScrollbar(bar);
    Start(100, 200, ui::MovementType::Elastic);
    EXPECT_FLOAT_EQ(bar->get_size(), 0.5f);
    EXPECT_FLOAT_EQ(bar->get_value(), 1);
    bar->set_value(0.25f);
    EXPECT_EQ(At(), (te::Vector2{0, 75}));
    Frame(kFrame);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.25f);

    // Held 50 past the top edge of the 100 view over 200 of content; the bar, already at its end,
    // sends nothing that would pull the content back.
    Content()->set_anchoredPosition({0, 0});
    Frame(kFrame);
    m_Scroll->OnBeginDrag(PointerAt(0, 0));
    Content()->set_anchoredPosition({0, -50});
    Frame(kFrame);
    EXPECT_FLOAT_EQ(bar->get_size(), 0.25f);
    EXPECT_FLOAT_EQ(bar->get_value(), 1);
    EXPECT_EQ(At(), (te::Vector2{0, -50}));
}

// Auto-hide switches a bar off while the content fits (within 0.01) and on when it grows; a
// permanent bar is left as it is.
TEST_F(ScrollViewWorld, AutoHideFollowsWhetherScrollingIsNeeded)
{
    ui::Scrollbar* hiding = Bar(*m_View, true);
    ui::Scrollbar* permanent = Bar(*m_View, false);
    m_Scroll->m_VerticalScrollbar = hiding;
    m_Scroll->m_VerticalScrollbarVisibility = ui::ScrollbarVisibility::AutoHide;
    m_Scroll->m_HorizontalScrollbar = permanent;
    permanent->get_gameObject()->SetActive(false);
    Start(100, 100.005f, ui::MovementType::Elastic);
    Frame(kFrame);
    EXPECT_FALSE(Shown(hiding));
    Content()->set_sizeDelta({300, 150});
    Frame(kFrame);
    Frame(kFrame);
    EXPECT_TRUE(Shown(hiding));
    EXPECT_FALSE(Shown(permanent)) << "never switched by the view";
    EXPECT_EQ(RectOf(*m_Viewport)->get_sizeDelta(), (te::Vector2{0, 0})) << "plain auto-hide expands nothing";
}

// With the bars as children, the viewport fills the view and gives each showing bar its width
// (height) plus the spacing; each bar spans its side short of the other while that one shows.
TEST_F(ScrollViewWorld, ExpandingViewportsGiveRoomOnlyToShowingChildBars)
{
    ui::Scrollbar* vertical = Bar(*m_View, true);
    ui::Scrollbar* horizontal = Bar(*m_View, false);
    m_Scroll->m_VerticalScrollbar = vertical;
    m_Scroll->m_HorizontalScrollbar = horizontal;
    m_Scroll->m_VerticalScrollbarSpacing = 5;
    m_Scroll->m_HorizontalScrollbarSpacing = 4;
    Start(200, 200, ui::MovementType::Elastic);
    m_Scroll->set_verticalScrollbarVisibility(ui::ScrollbarVisibility::AutoHideAndExpandViewport);
    m_Scroll->set_horizontalScrollbarVisibility(ui::ScrollbarVisibility::AutoHideAndExpandViewport);
    LayOut();
    te::RectTransform* viewport = RectOf(*m_Viewport);
    EXPECT_EQ(viewport->get_sizeDelta(), (te::Vector2{-25, -24}));
    EXPECT_EQ(RectOf(*static_cast<Tovra::GameObject*>(NativeOf(horizontal->get_gameObject())))->get_sizeDelta(),
              (te::Vector2{-25, 20}));
    EXPECT_EQ(RectOf(*static_cast<Tovra::GameObject*>(NativeOf(vertical->get_gameObject())))->get_sizeDelta(),
              (te::Vector2{20, -24}));

    // Content that fits on both axes: both bars hide and give their room back.
    Content()->set_sizeDelta({60, 60});
    m_Scroll->set_verticalScrollbarSpacing(5);
    LayOut();
    EXPECT_EQ(viewport->get_sizeDelta(), (te::Vector2{0, 0}));
    Frame(kFrame);
    EXPECT_FALSE(Shown(vertical));
    EXPECT_FALSE(Shown(horizontal));

    // Only vertical scrolling: the viewport loses the vertical bar's width alone.
    Content()->set_sizeDelta({60, 300});
    m_Scroll->set_verticalScrollbarSpacing(5);
    LayOut();
    EXPECT_EQ(viewport->get_sizeDelta(), (te::Vector2{-25, 0}));
}

// Bars outside the view (not its children) never make the viewport expand or shrink.
TEST_F(ScrollViewWorld, BarsOutsideTheViewLeaveTheViewportAlone)
{
    ui::Scrollbar* vertical = Bar(*m_Root, true);
    m_Scroll->m_VerticalScrollbar = vertical;
    m_Scroll->m_VerticalScrollbarVisibility = ui::ScrollbarVisibility::AutoHideAndExpandViewport;
    RectOf(*m_Viewport)->set_sizeDelta({-10, -10});
    Start(100, 300, ui::MovementType::Elastic);
    m_Scroll->set_verticalScrollbarSpacing(5);
    LayOut();
    Frame(kFrame);
    EXPECT_TRUE(Shown(vertical));
    EXPECT_EQ(RectOf(*m_Viewport)->get_sizeDelta(), (te::Vector2{-10, -10}));
    Content()->set_sizeDelta({60, 60});
    m_Scroll->set_verticalScrollbarSpacing(5);
    LayOut();
    Frame(kFrame);
    EXPECT_FALSE(Shown(vertical)) << "it still hides";
    EXPECT_EQ(RectOf(*m_Viewport)->get_sizeDelta(), (te::Vector2{-10, -10}));
}
} // namespace
