// The kit's followers over scripted changes of their sources: a selectable's interactable flag
// plays a tween to its end and back, a slider's sent values show the tween at their place in its
// range, and a follower without its parts reports once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/CanvasTweens/SelectableTweenFollower.h"
#include "Managed/CanvasTweens/SliderTweenFollower.h"
#include "Managed/CanvasTweens/Tests/TweenKitWorld.h"
#include "Managed/TovraEngine/Transform.h"

namespace kit_tests
{
namespace
{
using CanvasTweens::CanvasTween;
using CanvasTweens::SelectableTweenFollower;
using CanvasTweens::SliderTweenFollower;
using CanvasTweens::TweenedProperty;
using Strings = std::vector<std::string>;

class TweenFollowers : public TweenKitWorld
{
protected:
    // A scale tween of the control from 1 to 2, so that its x scale reads 1 + the shown progress.
    CanvasTween* AddScaleTween(Tovra::GameObject& control, float delay)
    {
        CanvasTween* tween = AddTween(control, TweenedProperty::Scale, delay, 1.0f);
        tween->startVector = {1, 1, 1};
        tween->endVector = {2, 2, 2};
        return tween;
    }
    static float ScaleOf(Tovra::GameObject& control)
    {
        return Managed<te::GameObject>(control)->get_transform()->get_localScale().x;
    }
};

TEST_F(TweenFollowers, ASelectablesInteractableFlagPlaysTheTweenToItsEndAndBack)
{
    Tovra::GameObject& control = Panel("Control", true, false);
    auto* selectable = AddScript<TovraEngine::UI::Selectable>(control);
    CanvasTween* tween = AddScaleTween(control, 0.5f);
    Listen(tween->get_onFinished(), 1);
    // Found on its own object; enabling shows the end the flag names at once.
    auto* follower = AddScript<SelectableTweenFollower>(control, false);
    follower->set_enabled(true);
    EXPECT_EQ(ScaleOf(control), 2.0f);

    // A change is seen in the follower's update and played from the next frame on (the tween,
    // updated before its follower, steps once more first): it turns around from where it stands,
    // without the delay, and finishes at either end.
    const struct
    {
        const char* change;
        bool interactable;
        double frame;
        float scale;
        Strings heard;
    } steps[] = {
        {"made not interactable", false, 0.25, 2.0f, {}},
        {"", false, 0.25, 1.75f, {}},
        {"", false, 0.25, 1.5f, {}},
        {"made interactable halfway", true, 0.25, 1.25f, {}},
        {"", true, 0.25, 1.5f, {}},
        {"", true, 0.25, 1.75f, {}},
        {"", true, 0.25, 2.0f, {"1 finished"}},
        {"", true, 0.25, 2.0f, {}},
        {"made not interactable", false, 0.5, 2.0f, {}},
        {"", false, 0.5, 1.5f, {}},
        {"", false, 0.5, 1.0f, {"1 finished"}},
        {"", false, 0.5, 1.0f, {}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.change);
        selectable->set_interactable(step.interactable);
        Frame(step.frame);
        EXPECT_FLOAT_EQ(ScaleOf(control), step.scale);
        EXPECT_EQ(TakeHeard(), step.heard);
    }
    EXPECT_EQ(TakeLog(), Strings{});
}

TEST_F(TweenFollowers, ASlidersSentValuesShowTheTweenAtTheirPlaceInTheRange)
{
    Tovra::GameObject& control = Panel("Control", true, false);
    auto* slider = AddScript<TovraEngine::UI::Slider>(control);
    slider->set_minValue(2);
    slider->set_maxValue(6);
    slider->set_value(3);
    CanvasTween* tween = AddScaleTween(control, 0.0f);
    Listen(tween->get_onFinished(), 1);
    // Found on its own object; enabling shows where the slider stands before anything is sent.
    auto* follower = AddScript<SliderTweenFollower>(control, false);
    follower->set_enabled(true);
    EXPECT_FLOAT_EQ(ScaleOf(control), 1.25f);

    enum Change
    {
        Value,
        Normalized,
        Silent,
        Restart,
        Disable,
        Enable
    };
    // Each sent value is shown at once and holds over the frames after it: a tween that was
    // playing stops there, and nothing finishes. A value set without sending, or sent while the
    // follower is disabled, is not followed until the follower is enabled again.
    const struct
    {
        const char* name;
        Change change;
        float input;
        float scale;
    } steps[] = {
        {"a value in the range", Value, 5, 1.75f},
        {"the maximum, clamped", Value, 9, 2.0f},
        {"the minimum, clamped", Value, -1, 1.0f},
        {"a normalized value", Normalized, 0.5f, 1.5f},
        {"set without sending", Silent, 6, 1.5f},
        {"sent after that", Value, 3, 1.25f},
        {"a restart of the tween, then a value", Restart, 4, 1.5f},
        {"disabled, then a value", Disable, 6, 1.5f},
        {"enabled again", Enable, 0, 2.0f},
        {"a value after enabling", Value, 2, 1.0f},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        switch (step.change)
        {
        case Value:
            slider->set_value(step.input);
            break;
        case Normalized:
            slider->set_normalizedValue(step.input);
            break;
        case Silent:
            slider->SetValue(step.input, false);
            break;
        case Restart:
            tween->Restart();
            Frame(0.25);
            Frame(0.25);
            slider->set_value(step.input);
            break;
        case Disable:
            follower->set_enabled(false);
            slider->set_value(step.input);
            break;
        case Enable:
            follower->set_enabled(true);
            break;
        }
        EXPECT_FLOAT_EQ(ScaleOf(control), step.scale);
        Frame(0.5);
        Frame(0.5);
        EXPECT_FLOAT_EQ(ScaleOf(control), step.scale);
        EXPECT_FALSE(tween->get_isPlaying());
        EXPECT_EQ(TakeHeard(), Strings{});
    }
    EXPECT_EQ(TakeLog(), Strings{});
}

TEST_F(TweenFollowers, ASliderFollowerWhoseTweenIsDestroyedReportsOnceAndLetsGo)
{
    Tovra::GameObject& control = Panel("Control", true, false);
    auto* slider = AddScript<TovraEngine::UI::Slider>(control);
    CanvasTween* tween = AddTween(control, TweenedProperty::Alpha, 0.0f, 1.0f);
    AddScript<SliderTweenFollower>(control);
    EXPECT_EQ(GraphicColor(control).a, 0.0f);
    Destroy(*NativeOf(tween));
    slider->set_value(0.5f);
    slider->set_value(1.0f);
    EXPECT_EQ(TakeLog(), Strings{"0 SliderTweenFollower on 'Control' has no tween to follow with; it does nothing."});
    EXPECT_EQ(GraphicColor(control).a, 0.0f);
}

TEST_F(TweenFollowers, AFollowerWithoutItsPartsReportsOnceAndDoesNothing)
{
    struct Case
    {
        const char* name;
        qorvax::Class* follower;
        qorvax::Class* source;
        bool tween;
        const char* missing;
    };
    const Case cases[] = {
        {"no selectable", qorvax::ClassOf<SelectableTweenFollower>(), nullptr, true, "selectable"},
        {"no tween for the selectable", qorvax::ClassOf<SelectableTweenFollower>(),
         qorvax::ClassOf<TovraEngine::UI::Selectable>(), false, "tween"},
        {"no slider", qorvax::ClassOf<SliderTweenFollower>(), nullptr, true, "slider"},
        {"no tween for the slider", qorvax::ClassOf<SliderTweenFollower>(),
         qorvax::ClassOf<TovraEngine::UI::Slider>(), false, "tween"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tovra::GameObject& control = Panel("Lonely", true, false);
        auto* source = c.source ? static_cast<TovraEngine::UI::Selectable*>(ManagedOf(AddScript(control, c.source)))
                                : nullptr;
        if (c.tween) AddTween(control, TweenedProperty::Alpha, 0.0f, 0.5f);
        AddScript(control, c.follower);
        const Strings log = TakeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], std::string("0 ") + c.follower->GetName() + " on 'Lonely' has no " + c.missing +
                              " to follow with; it does nothing.");
        if (source) source->set_interactable(false);
        if (c.source == qorvax::ClassOf<TovraEngine::UI::Slider>())
            static_cast<TovraEngine::UI::Slider*>(source)->set_value(0.5f);
        Frame(0.25);
        Frame(0.25);
        EXPECT_EQ(TakeLog(), Strings{});
        EXPECT_EQ(GraphicColor(control).a, 1.0f);
    }
}
} // namespace
} // namespace kit_tests
