// Sliders and scrollbars: stored and set values brought into range (whole numbers and steps
// rounded half to even), the anchors of fills and handles in every direction, presses and drags
// placed from the track's geometry, navigation steps against neighbours, and the scrollbar's
// click repeat toward the pointer at the end of each frame.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Controls/Scrollbar.h"
#include "Managed/TovraEngine.UI/Controls/Slider.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/Tests/GraphicProbes.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

std::vector<float>& ValuesHeard()
{
    static std::vector<float> heard;
    return heard;
}

class ValueRecorder : public te::QorvaxBehaviour
{
public:
    void Value(float value) { ValuesHeard().push_back(value); }
    QORVAX_CLASS(ValueRecorder, te::QorvaxBehaviour, "UITests.dll", "UITests", "ValueRecorder")
    {
        c.Method("Value", &ValueRecorder::Value);
    }
};
const ui_tests::UITestClass kValueRecorder{&qorvax::ClassOf<ValueRecorder>};

std::vector<float> TakeValues()
{
    std::vector<float> heard;
    heard.swap(ValuesHeard());
    return heard;
}

class ValueControlWorld : public ui_tests::UITestWorld
{
protected:
    void SetUp() override
    {
        UITestWorld::SetUp();
        ValuesHeard().clear();
        m_Root = &NewUIObject("Canvas");
        static_cast<UI::Canvas&>(AddEngineComponent(*m_Root, UI::Canvas::kClassID)).SetEnabled(false);
        m_System = AddScript<ui::EventSystem>(NewGameObject("System"));
    }
    void TearDown() override
    {
        ValuesHeard().clear();
        UITestWorld::TearDown();
    }
    static te::RectTransform* RectOf(Tovra::GameObject& go) { return Managed<te::RectTransform>(*go.QueryTransform()); }
    // A child stretched over its parent's anchors, `size` wider and taller than they span.
    Tovra::GameObject& Stretched(const char* name, Tovra::GameObject& parent, te::Vector2 size = {0, 0})
    {
        Tovra::GameObject& go = NewUIObject(name, &parent);
        te::RectTransform* rect = RectOf(go);
        rect->set_anchorMin({0, 0});
        rect->set_anchorMax({1, 1});
        rect->set_sizeDelta(size);
        rect->set_anchoredPosition({0, 0});
        return go;
    }
    te::Events::EventCallback<float>* Recorder()
    {
        auto* recorder = AddScript<ValueRecorder>(NewGameObject("Recorder"));
        return te::Events::NewEventCallback<float>(recorder, qorvax::ClassOf<ValueRecorder>()->GetMethod("Value"));
    }
    // A slider of 100 x 20 (20 x 100 when vertical) centred on the origin, whose fill area and
    // handle area fill it; its handle is 10 long along the axis.
    ui::Slider* NewSlider(ui::SliderDirection direction, float min, float max, bool whole, float value)
    {
        const bool vertical = int32_t(direction) >= 2;
        Tovra::GameObject& go = NewUIObject("Slider", m_Root);
        RectOf(go)->set_sizeDelta(vertical ? te::Vector2{20, 100} : te::Vector2{100, 20});
        auto* slider = AddScript<ui::Slider>(go, false);
        Tovra::GameObject& fill = Stretched("Fill", Stretched("Fill Area", go));
        Tovra::GameObject& handle =
            Stretched("Handle", Stretched("Handle Area", go), vertical ? te::Vector2{0, 10} : te::Vector2{10, 0});
        slider->m_FillRect = RectOf(fill);
        slider->m_HandleRect = RectOf(handle);
        slider->m_Direction = direction;
        slider->m_MinValue = min;
        slider->m_MaxValue = max;
        slider->m_WholeNumbers = whole;
        slider->m_Value = value;
        slider->get_onValueChanged()->AddListener(Recorder());
        slider->set_enabled(true);
        return slider;
    }
    // A scrollbar of 100 x 20 centred on the origin, turned to `direction` with its layout, whose
    // sliding area fills it.
    ui::Scrollbar* NewScrollbar(ui::ScrollbarDirection direction, float size, float value, int32_t steps = 0)
    {
        Tovra::GameObject& go = NewUIObject("Scrollbar", m_Root);
        RectOf(go)->set_sizeDelta({100, 20});
        auto* bar = AddScript<ui::Scrollbar>(go, false);
        bar->m_HandleRect = RectOf(Stretched("Handle", Stretched("Sliding Area", go)));
        bar->m_Size = size;
        bar->m_Value = value;
        bar->m_NumberOfSteps = steps;
        bar->get_onValueChanged()->AddListener(Recorder());
        bar->set_enabled(true);
        bar->SetDirection(direction, true);
        return bar;
    }
    ui::PointerEventData* PointerAt(float x, float y)
    {
        auto* data = qorvax::New<ui::PointerEventData>(m_System);
        data->button = ui::PointerButton::Left;
        data->position = te::Vector2{x, y};
        return data;
    }
    ui::MoveEventData* Move(ui::MoveDirection direction)
    {
        auto* data = qorvax::New<ui::MoveEventData>(m_System);
        data->set_moveDir(direction);
        return data;
    }
    // A plain selectable of 10 x 10 at (x, y), a candidate for navigation.
    ui::Selectable* Neighbour(float x, float y)
    {
        Tovra::GameObject& go = NewUIObject("Neighbour", m_Root);
        RectOf(go)->set_sizeDelta({10, 10});
        RectOf(go)->set_anchoredPosition({x, y});
        return AddScript<ui::Selectable>(go);
    }
    static te::Vector2 Min(te::RectTransform* rect) { return rect->get_anchorMin(); }
    static te::Vector2 Max(te::RectTransform* rect) { return rect->get_anchorMax(); }

    Tovra::GameObject* m_Root = nullptr;
    ui::EventSystem* m_System = nullptr;
};

TEST_F(ValueControlWorld, SliderValuesAreClampedAndWholeNumbersRoundHalfToEven)
{
    struct Case
    {
        float max;
        bool whole;
        float set;
        float reads;
    };
    const Case cases[] = {
        {1, true, 0.5f, 0}, {3, true, 1.5f, 2}, {3, true, 2.5f, 2}, {3, true, 2.6f, 3},
        {1, false, 0.5f, 0.5f}, {1, false, 7, 1}, {1, false, -2, 0}, {3, true, -0.4f, 0},
    };
    for (const Case& c : cases)
    {
        ui::Slider* slider = NewSlider(ui::SliderDirection::LeftToRight, 0, c.max, c.whole, 0);
        slider->set_value(c.set);
        EXPECT_EQ(slider->get_value(), c.reads) << c.set << " of " << c.max << (c.whole ? " whole" : "");
    }
}

// The fill ends and the handle sits at the normalized value, from the far end when reversed; a
// filled image shows the value by its amount and keeps the fill stretched.
TEST_F(ValueControlWorld, SliderAnchorsFollowTheValueInEveryDirection)
{
    struct Case
    {
        ui::SliderDirection direction;
        int axis;
        float fillMin, fillMax, handle;
    };
    const Case cases[] = {
        {ui::SliderDirection::LeftToRight, 0, 0, 0.25f, 0.25f},
        {ui::SliderDirection::RightToLeft, 0, 0.75f, 1, 0.75f},
        {ui::SliderDirection::BottomToTop, 1, 0, 0.25f, 0.25f},
        {ui::SliderDirection::TopToBottom, 1, 0.75f, 1, 0.75f},
    };
    for (const Case& c : cases)
    {
        ui::Slider* slider = NewSlider(c.direction, 10, 30, false, 15);
        const int other = 1 - c.axis;
        EXPECT_FLOAT_EQ(Min(slider->m_FillRect).get_Item(c.axis), c.fillMin) << int(c.direction);
        EXPECT_FLOAT_EQ(Max(slider->m_FillRect).get_Item(c.axis), c.fillMax) << int(c.direction);
        EXPECT_EQ(Min(slider->m_FillRect).get_Item(other), 0);
        EXPECT_EQ(Max(slider->m_FillRect).get_Item(other), 1);
        EXPECT_FLOAT_EQ(Min(slider->m_HandleRect).get_Item(c.axis), c.handle) << int(c.direction);
        EXPECT_FLOAT_EQ(Max(slider->m_HandleRect).get_Item(c.axis), c.handle) << int(c.direction);
    }

    ui::Slider* filled = NewSlider(ui::SliderDirection::LeftToRight, 0, 4, false, 0);
    Tovra::GameObject& fill = *static_cast<Tovra::GameObject*>(NativeOf(filled->m_FillRect->get_gameObject()));
    AddEngineComponent(fill, UI::CanvasRenderer::kClassID);
    auto* image = AddScript<ui::Image>(fill);
    image->set_type(ui::ImageType::Filled);
    filled->FindContainers();
    filled->set_value(3);
    EXPECT_FLOAT_EQ(image->get_fillAmount(), 0.75f);
    EXPECT_EQ(Max(filled->m_FillRect).x, 1) << "a filled image keeps the fill stretched";
}

TEST_F(ValueControlWorld, SliderRangeEdgesAndEvents)
{
    // Equal minimum and maximum: normalized 0, anchors at the start (at 1 when reversed).
    ui::Slider* flat = NewSlider(ui::SliderDirection::LeftToRight, 2, 2, false, 2);
    EXPECT_EQ(flat->get_normalizedValue(), 0);
    EXPECT_EQ(Max(flat->m_FillRect).x, 0);
    EXPECT_EQ(Min(flat->m_HandleRect).x, 0);
    ui::Slider* flatReversed = NewSlider(ui::SliderDirection::RightToLeft, 2, 2, false, 2);
    EXPECT_EQ(Min(flatReversed->m_FillRect).x, 1);
    EXPECT_EQ(Min(flatReversed->m_HandleRect).x, 1);
    TakeValues();

    ui::Slider* slider = NewSlider(ui::SliderDirection::LeftToRight, 0, 10, false, 4);
    slider->set_value(4);
    EXPECT_TRUE(TakeValues().empty()) << "the same value sends nothing";
    slider->set_minValue(6);
    EXPECT_EQ(TakeValues(), (std::vector<float>{6})) << "a raised minimum moves the value, once";
    EXPECT_EQ(slider->get_value(), 6);
    slider->set_minValue(6);
    slider->set_maxValue(20);
    EXPECT_TRUE(TakeValues().empty()) << "the value still fits";
    slider->set_normalizedValue(1.5f);
    EXPECT_EQ(slider->get_value(), 20) << "the fraction is clamped";
    slider->set_wholeNumbers(true);
    slider->set_value(7.5f);
    EXPECT_EQ(TakeValues(), (std::vector<float>{20, 8}));
}

// An animation that wrote the value is told apart from the visuals it left: the fill follows and
// listeners hear of it once; an animation that changed nothing sends nothing.
TEST_F(ValueControlWorld, AnimatedValuesReachTheVisualsAndTheListeners)
{
    ui::Slider* slider = NewSlider(ui::SliderDirection::RightToLeft, 0, 2, false, 1);
    slider->m_Value = 1.6f;
    slider->OnDidApplyAnimationProperties();
    EXPECT_FLOAT_EQ(Min(slider->m_FillRect).x, 0.2f);
    EXPECT_EQ(TakeValues(), (std::vector<float>{1.6f}));
    slider->OnDidApplyAnimationProperties();
    EXPECT_TRUE(TakeValues().empty());
    slider->m_Value = 5;
    slider->OnDidApplyAnimationProperties();
    EXPECT_EQ(slider->get_value(), 2) << "clamped into the range";
    EXPECT_EQ(TakeValues(), (std::vector<float>{2}));
}

// Stored values outside the range, and NaN, are brought into it on enable without an event.
TEST_F(ValueControlWorld, StoredValuesComeIntoRangeSilentlyOnEnable)
{
    ui::Slider* high = NewSlider(ui::SliderDirection::LeftToRight, 0, 1, false, 5);
    EXPECT_EQ(high->get_value(), 1);
    EXPECT_EQ(Min(high->m_HandleRect).x, 1);
    ui::Slider* nan = NewSlider(ui::SliderDirection::LeftToRight, 2, 3, false, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan->get_value(), 2);
    EXPECT_EQ(Min(nan->m_HandleRect).x, 0);
    ui::Scrollbar* bar = NewScrollbar(ui::ScrollbarDirection::LeftToRight, 3, -1);
    EXPECT_EQ(bar->get_value(), 0);
    EXPECT_EQ(bar->get_size(), 1) << "a stored size is brought into [0, 1] too";
    ui::Scrollbar* nanBar =
        NewScrollbar(ui::ScrollbarDirection::LeftToRight, std::numeric_limits<float>::quiet_NaN(), std::nanf(""));
    EXPECT_EQ(nanBar->get_value(), 0);
    EXPECT_EQ(nanBar->get_size(), 0);
    EXPECT_TRUE(TakeValues().empty());
}

// A press on the handle keeps the value and grabs the handle where it was touched; a press on the
// track jumps the value under the pointer (the track runs from -50 to 50 on its axis).
TEST_F(ValueControlWorld, SliderPressesOnTheTrackJumpAndOnTheHandleGrab)
{
    struct Case
    {
        ui::SliderDirection direction;
        float along;
        float value;
    };
    const Case cases[] = {
        {ui::SliderDirection::LeftToRight, 30, 0.8f},
        {ui::SliderDirection::RightToLeft, 30, 0.2f},
        {ui::SliderDirection::BottomToTop, -40, 0.1f},
        {ui::SliderDirection::TopToBottom, -40, 0.9f},
    };
    for (const Case& c : cases)
    {
        ui::Slider* slider = NewSlider(c.direction, 0, 1, false, 0.5f);
        const bool vertical = int32_t(c.direction) >= 2;
        slider->OnPointerDown(vertical ? PointerAt(0, c.along) : PointerAt(c.along, 0));
        EXPECT_NEAR(slider->get_value(), c.value, 1e-5f) << int(c.direction);
    }

    ui::Slider* slider = NewSlider(ui::SliderDirection::LeftToRight, 0, 1, false, 0.3f);
    TakeValues();
    slider->OnPointerDown(PointerAt(-18, 3)); // 2 right of the handle's centre at -20
    EXPECT_FLOAT_EQ(slider->get_value(), 0.3f);
    EXPECT_TRUE(TakeValues().empty());
    slider->OnDrag(PointerAt(12, 3));
    EXPECT_NEAR(slider->get_value(), 0.6f, 1e-5f) << "the grab point follows the pointer";
    slider->OnDrag(PointerAt(90, 3));
    EXPECT_EQ(slider->get_value(), 1);

    auto* right = PointerAt(30, 0);
    right->button = ui::PointerButton::Right;
    slider->OnPointerDown(right);
    slider->OnDrag(right);
    EXPECT_EQ(slider->get_value(), 1) << "only the left button drags";
    slider->set_interactable(false);
    slider->OnPointerDown(PointerAt(-30, 0));
    EXPECT_EQ(slider->get_value(), 1) << "not interactable";
}

// Moves along the axis step by 1 with whole numbers, else a tenth of the range, against the move
// when reversed; an explicit neighbour that way, or a move across the axis, navigates.
TEST_F(ValueControlWorld, SliderMovesStepOrNavigate)
{
    ui::Slider* whole = NewSlider(ui::SliderDirection::LeftToRight, 0, 10, true, 5);
    ui::Selectable* found = Neighbour(-80, 0);
    whole->OnMove(Move(ui::MoveDirection::Left));
    EXPECT_EQ(whole->get_value(), 4) << "Automatic searches no neighbour on the own axis";
    ui::Slider* tenths = NewSlider(ui::SliderDirection::RightToLeft, 0, 20, false, 5);
    tenths->OnMove(Move(ui::MoveDirection::Left));
    EXPECT_EQ(tenths->get_value(), 7);
    tenths->OnMove(Move(ui::MoveDirection::Right));
    EXPECT_EQ(tenths->get_value(), 5);
    ui::Slider* vertical = NewSlider(ui::SliderDirection::TopToBottom, 0, 10, true, 5);
    vertical->OnMove(Move(ui::MoveDirection::Up));
    EXPECT_EQ(vertical->get_value(), 4);
    EXPECT_EQ(TakeValues(), (std::vector<float>{4, 7, 5, 4}));

    ui::Selectable* above = Neighbour(0, 60);
    whole->OnMove(Move(ui::MoveDirection::Up));
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), above->get_gameObject()) << "across the axis it navigates";
    ui::Selectable* left = Neighbour(-200, 0);
    whole->set_navigation(ui::NavigationSettings{ui::NavigationMode::Explicit, nullptr, nullptr, left, nullptr});
    whole->OnMove(Move(ui::MoveDirection::Left));
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), left->get_gameObject());
    EXPECT_EQ(whole->get_value(), 4) << "an explicit neighbour navigates instead";
    whole->OnMove(Move(ui::MoveDirection::Right));
    EXPECT_EQ(whole->get_value(), 5) << "no explicit neighbour that way";
    whole->set_navigation(ui::NavigationSettings{ui::NavigationMode::Horizontal, nullptr, nullptr, nullptr, nullptr});
    whole->OnMove(Move(ui::MoveDirection::Left));
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), found->get_gameObject()) << "a found neighbour navigates";
    EXPECT_EQ(whole->get_value(), 5);
}

// Turning the direction with the layout swaps the slider's own size and mirrors its pivot.
TEST_F(ValueControlWorld, SetDirectionTurnsTheLayout)
{
    ui::Slider* slider = NewSlider(ui::SliderDirection::LeftToRight, 0, 1, false, 0.25f);
    te::RectTransform* own = RectOf(*static_cast<Tovra::GameObject*>(NativeOf(slider->get_gameObject())));
    own->set_pivot({0.2f, 0.5f});
    slider->SetDirection(ui::SliderDirection::TopToBottom, true);
    EXPECT_EQ(own->get_sizeDelta(), (te::Vector2{20, 100}));
    EXPECT_NEAR(own->get_pivot().y, 0.8f, 1e-6f) << "swapped to (0.5, 0.2), then mirrored on y";
    EXPECT_FLOAT_EQ(Min(slider->m_HandleRect).y, 0.75f);
    slider->SetDirection(ui::SliderDirection::BottomToTop, false);
    EXPECT_EQ(own->get_sizeDelta(), (te::Vector2{20, 100})) << "without the layout only the value's side changes";
    EXPECT_FLOAT_EQ(Min(slider->m_HandleRect).y, 0.25f);
}

TEST_F(ValueControlWorld, ScrollbarStepsSizeAndHandlePlacement)
{
    ui::Scrollbar* stepped = NewScrollbar(ui::ScrollbarDirection::LeftToRight, 0.2f, 0, 5);
    stepped->set_value(0.3f);
    EXPECT_EQ(stepped->get_value(), 0.25f);
    EXPECT_EQ(stepped->get_stepSize(), 0.25f);
    EXPECT_FLOAT_EQ(Min(stepped->m_HandleRect).x, 0.2f) << "0.25 of the free 0.8";
    EXPECT_FLOAT_EQ(Max(stepped->m_HandleRect).x, 0.4f);
    // The old raw value is compared with the new stepped one: 0.3 and then 0.26 differ from 0.25.
    stepped->set_value(0.26f);
    stepped->set_value(0.25f);
    EXPECT_EQ(TakeValues(), (std::vector<float>{0.25f, 0.25f, 0.25f}));
    stepped->set_value(0.25f);
    EXPECT_TRUE(TakeValues().empty());
    stepped->OnMove(Move(ui::MoveDirection::Right));
    EXPECT_EQ(stepped->get_value(), 0.5f) << "a move steps by the step size";

    ui::Scrollbar* top = NewScrollbar(ui::ScrollbarDirection::TopToBottom, 0.2f, 0);
    EXPECT_FLOAT_EQ(Min(top->m_HandleRect).y, 0.8f) << "value 0 shows the handle at the top";
    EXPECT_FLOAT_EQ(Max(top->m_HandleRect).y, 1);
    top->set_size(1.5f);
    EXPECT_EQ(top->get_size(), 1);
    top->OnMove(Move(ui::MoveDirection::Down));
    EXPECT_FLOAT_EQ(top->get_value(), 0.1f) << "down moves a top-to-bottom bar's value up";
}

// Size 1 leaves no room to move: the drag changes nothing. Otherwise a drag grabs the handle where
// it was touched and follows the pointer from there.
TEST_F(ValueControlWorld, ScrollbarDragsGrabTheHandleWhereTouched)
{
    ui::Scrollbar* full = NewScrollbar(ui::ScrollbarDirection::LeftToRight, 1, 0.5f);
    full->OnBeginDrag(PointerAt(0, 0));
    full->OnDrag(PointerAt(40, 0));
    EXPECT_EQ(full->get_value(), 0.5f);
    EXPECT_EQ(Min(full->m_HandleRect).x, 0);
    EXPECT_EQ(Max(full->m_HandleRect).x, 1);

    // Handle 0.4 to 0.6 of the track: -10 to 10.
    ui::Scrollbar* bar = NewScrollbar(ui::ScrollbarDirection::LeftToRight, 0.2f, 0.5f);
    TakeValues();
    bar->OnPointerDown(PointerAt(6, 0));
    bar->OnBeginDrag(PointerAt(6, 0));
    bar->OnDrag(PointerAt(6, 0));
    EXPECT_FLOAT_EQ(bar->get_value(), 0.5f) << "no jump at the start";
    bar->OnDrag(PointerAt(22, 0));
    EXPECT_NEAR(bar->get_value(), 0.7f, 1e-5f) << "16 of the free 80";
    ui::Scrollbar* reversed = NewScrollbar(ui::ScrollbarDirection::RightToLeft, 0.2f, 0.5f);
    reversed->OnBeginDrag(PointerAt(-4, 0));
    reversed->OnDrag(PointerAt(-20, 0));
    EXPECT_NEAR(reversed->get_value(), 0.7f, 1e-5f);
}

// Holding the pointer on the track steps the value by the size at the end of each frame until the
// handle reaches the pointer, toward the pointer on reversed bars too (handle first at -10..10).
TEST_F(ValueControlWorld, ScrollbarClickRepeatStepsTowardThePointerUntilTheHandleIsThere)
{
    struct Case
    {
        ui::ScrollbarDirection direction;
        float along;
        std::vector<float> values;
    };
    const Case cases[] = {
        {ui::ScrollbarDirection::LeftToRight, -45, {0.3f, 0.1f, 0}},
        {ui::ScrollbarDirection::LeftToRight, 45, {0.7f, 0.9f, 1}},
        {ui::ScrollbarDirection::RightToLeft, -45, {0.7f, 0.9f, 1}},
        {ui::ScrollbarDirection::RightToLeft, 45, {0.3f, 0.1f, 0}},
        {ui::ScrollbarDirection::BottomToTop, -45, {0.3f, 0.1f, 0}},
        {ui::ScrollbarDirection::BottomToTop, 45, {0.7f, 0.9f, 1}},
        {ui::ScrollbarDirection::TopToBottom, -45, {0.7f, 0.9f, 1}},
        {ui::ScrollbarDirection::TopToBottom, 45, {0.3f, 0.1f, 0}},
    };
    for (const Case& c : cases)
    {
        ui::Scrollbar* bar = NewScrollbar(c.direction, 0.2f, 0.5f);
        TakeValues();
        const bool vertical = int32_t(c.direction) >= 2;
        ui::PointerEventData* held = vertical ? PointerAt(0, c.along) : PointerAt(c.along, 0);
        bar->OnPointerDown(held);
        for (int frame = 0; frame < 6; ++frame)
            Frame(1 / 60.0);
        const std::vector<float> heard = TakeValues();
        ASSERT_EQ(heard.size(), c.values.size()) << int(c.direction) << " at " << c.along;
        for (size_t i = 0; i < heard.size(); ++i)
            EXPECT_NEAR(heard[i], c.values[i], 1e-5f) << int(c.direction) << " at " << c.along << " step " << i;
        bar->OnPointerUp(held);
    }
}

TEST_F(ValueControlWorld, ScrollbarClickRepeatStopsOnReleaseAndWhenADragStarts)
{
    ui::Scrollbar* bar = NewScrollbar(ui::ScrollbarDirection::LeftToRight, 0.1f, 0.5f);
    TakeValues();
    ui::PointerEventData* held = PointerAt(-48, 0);
    bar->OnPointerDown(held);
    Frame(1 / 60.0);
    const size_t stepsBeforeDrag = TakeValues().size();
    EXPECT_GE(stepsBeforeDrag, 1u);
    bar->OnBeginDrag(held);
    Frame(1 / 60.0);
    Frame(1 / 60.0);
    EXPECT_TRUE(TakeValues().empty()) << "a drag ends the repeat";

    bar->OnPointerUp(held);
    bar->OnPointerDown(held);
    bar->OnPointerUp(held);
    const size_t atPress = TakeValues().size();
    Frame(1 / 60.0);
    Frame(1 / 60.0);
    EXPECT_TRUE(TakeValues().empty()) << "released: " << atPress << " step at the press, none after";

    // A second press replaces the first one's repeat: one step per frame, not two.
    bar->set_value(0.9f);
    TakeValues();
    bar->OnPointerDown(held);
    bar->OnPointerDown(held);
    TakeValues();
    Frame(1 / 60.0);
    EXPECT_EQ(TakeValues().size(), 1u);
}
} // namespace
