// The kit's followers over scripted changes of their sources: a selectable's interactable flag
// plays a tween to its end and back, and a follower without its parts reports once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/CanvasTweens/SelectableTweenFollower.h"
#include "Managed/CanvasTweens/Tests/TweenKitWorld.h"
#include "Managed/TovraEngine/Transform.h"

namespace kit_tests
{
namespace
{
using CanvasTweens::CanvasTween;
using CanvasTweens::SelectableTweenFollower;
using CanvasTweens::TweenedProperty;
using Strings = std::vector<std::string>;

class TweenFollowers : public TweenKitWorld
{
};

TEST_F(TweenFollowers, ASelectablesInteractableFlagPlaysTheTweenToItsEndAndBack)
{
    Tovra::GameObject& control = Panel("Control", true, false);
    auto* selectable = AddScript<TovraEngine::UI::Selectable>(control);
    CanvasTween* tween = AddTween(control, TweenedProperty::Scale, 0.5f, 1.0f);
    tween->startVector = {1, 1, 1};
    tween->endVector = {2, 2, 2};
    Listen(tween->get_onFinished(), 1);
    // Found on its own object; enabling shows the end the flag names at once.
    auto* follower = AddScript<SelectableTweenFollower>(control, false);
    follower->set_enabled(true);
    te::Transform* transform = Managed<te::GameObject>(control)->get_transform();
    auto scale = [&] { return transform->get_localScale().x; };
    EXPECT_EQ(scale(), 2.0f);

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
        EXPECT_FLOAT_EQ(scale(), step.scale);
        EXPECT_EQ(TakeHeard(), step.heard);
    }
    EXPECT_EQ(TakeLog(), Strings{});
}

TEST_F(TweenFollowers, AFollowerWithoutItsPartsReportsOnceAndDoesNothing)
{
    struct Case
    {
        const char* name;
        bool selectable, tween;
        const char* missing;
    };
    const Case cases[] = {
        {"no selectable", false, true, "selectable"},
        {"no tween", true, false, "tween"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tovra::GameObject& control = Panel("Lonely", true, false);
        auto* selectable = c.selectable ? AddScript<TovraEngine::UI::Selectable>(control) : nullptr;
        if (c.tween) AddTween(control, TweenedProperty::Alpha, 0.0f, 0.5f);
        AddScript<SelectableTweenFollower>(control);
        const Strings log = TakeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], std::string("0 SelectableTweenFollower on 'Lonely' has no ") + c.missing +
                              " to follow with; it does nothing.");
        if (selectable) selectable->set_interactable(false);
        Frame(0.25);
        Frame(0.25);
        EXPECT_EQ(TakeLog(), Strings{});
        EXPECT_EQ(GraphicColor(control).a, 1.0f);
    }
}
} // namespace
} // namespace kit_tests
