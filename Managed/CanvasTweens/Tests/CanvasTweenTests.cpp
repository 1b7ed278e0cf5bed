// The kit's tween on canvas objects in player-loop frames of chosen lengths: alpha through the
// canvas group else the graphic, each property under each easing, restarts from every state, the
// finished event's listeners, the zero delay and duration, and objects lacking what is animated.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Managed/CanvasTweens/Tests/TweenKitWorld.h"
#include "Managed/TovraEngine/Transform.h"

namespace kit_tests
{
namespace
{
using CanvasTweens::CanvasTween;
using CanvasTweens::TweenEasing;
using CanvasTweens::TweenedProperty;
using Strings = std::vector<std::string>;
using te::Color;
using te::Vector3;

class CanvasTweenKit : public TweenKitWorld
{
};

// The eased fractions written out: quadratic in, out, and in then out.
float Expected(TweenEasing easing, float t)
{
    switch (easing)
    {
    case TweenEasing::EaseIn:
        return t * t;
    case TweenEasing::EaseOut:
        return t * (2 - t);
    case TweenEasing::EaseInOut:
        return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    default:
        return t;
    }
}

TEST_F(CanvasTweenKit, AlphaGoesThroughTheCanvasGroupElseTheGraphicAfterTheDelay)
{
    struct Case
    {
        const char* name;
        bool group;
    };
    for (const Case& c : {Case{"a canvas group", true}, Case{"a graphic alone", false}})
    {
        SCOPED_TRACE(c.name);
        Tovra::GameObject& panel = Panel("Panel", true, c.group);
        CanvasTween* tween = AddTween(panel, TweenedProperty::Alpha, 0.25f, 0.5f, TweenEasing::EaseInOut);
        tween->startAlpha = 0.0f;
        tween->endAlpha = 1.0f;
        auto alpha = [&] { return c.group ? GroupAlpha(panel) : GraphicColor(panel).a; };
        tween->Restart();
        EXPECT_EQ(alpha(), 0.0f);
        // The delay's last eighth of a second falls in the second frame, whose rest counts.
        const struct
        {
            double frame;
            float progress;
        } steps[] = {{0.125, 0.0f}, {0.25, 0.25f}, {0.125, 0.5f}, {0.125, 0.75f}, {0.125, 1.0f}};
        for (const auto& step : steps)
        {
            Frame(step.frame);
            EXPECT_FLOAT_EQ(alpha(), Expected(TweenEasing::EaseInOut, step.progress)) << step.progress;
        }
        EXPECT_FALSE(tween->get_isPlaying());
        // The other carrier of alpha is left alone: the graphic keeps its colour under a group.
        if (c.group)
        {
            EXPECT_EQ(GraphicColor(panel).a, 1.0f);
        }
    }
    EXPECT_EQ(TakeLog(), Strings{});
}

TEST_F(CanvasTweenKit, EachPropertyMovesFromItsStartToExactlyItsEndUnderEachEasing)
{
    const Color from{1, 0, 0, 1}, to{0, 0.5f, 1, 0.5f};
    const Vector3 start{1, 2, 3}, end{-3, 6, 11};
    for (TweenEasing easing :
         {TweenEasing::Linear, TweenEasing::EaseIn, TweenEasing::EaseOut, TweenEasing::EaseInOut})
        for (TweenedProperty property : {TweenedProperty::Color, TweenedProperty::Position,
                                         TweenedProperty::Rotation, TweenedProperty::Scale})
        {
            SCOPED_TRACE(testing::Message() << "easing " << int(easing) << ", property " << int(property));
            Tovra::GameObject& panel = Panel("Panel", true, false);
            te::Transform* transform = Managed<te::GameObject>(panel)->get_transform();
            CanvasTween* tween = AddTween(panel, property, 0.0f, 1.0f, easing);
            tween->startColor = from;
            tween->endColor = to;
            tween->startVector = start;
            tween->endVector = end;
            auto expectVector = [](Vector3 shown, Vector3 wanted)
            {
                EXPECT_NEAR(shown.x, wanted.x, 1e-5f);
                EXPECT_NEAR(shown.y, wanted.y, 1e-5f);
                EXPECT_NEAR(shown.z, wanted.z, 1e-5f);
            };
            auto expectAt = [&](float progress)
            {
                const float e = Expected(easing, progress);
                auto lerp = [e](float a, float b) { return a + (b - a) * e; };
                const Vector3 v{lerp(start.x, end.x), lerp(start.y, end.y), lerp(start.z, end.z)};
                switch (property)
                {
                case TweenedProperty::Color:
                {
                    const Color shown = GraphicColor(panel);
                    EXPECT_NEAR(shown.r, lerp(from.r, to.r), 1e-6f);
                    EXPECT_NEAR(shown.g, lerp(from.g, to.g), 1e-6f);
                    EXPECT_NEAR(shown.b, lerp(from.b, to.b), 1e-6f);
                    EXPECT_NEAR(shown.a, lerp(from.a, to.a), 1e-6f);
                    break;
                }
                case TweenedProperty::Position:
                    expectVector(transform->get_localPosition(), v);
                    break;
                case TweenedProperty::Rotation:
                {
                    // Each axis eased on its own, read back as the rotation those angles make.
                    te::Transform* probe = Managed<te::GameObject>(NewGameObject("Probe"))->get_transform();
                    probe->set_localEulerAngles(v);
                    const te::Quaternion shown = transform->get_localRotation(),
                                         wanted = probe->get_localRotation();
                    EXPECT_NEAR(std::abs(te::Quaternion::Dot(shown, wanted)), 1.0f, 1e-6f);
                    break;
                }
                case TweenedProperty::Scale:
                    expectVector(transform->get_localScale(), v);
                    break;
                default:
                    break;
                }
            };
            tween->Restart();
            expectAt(0.0f);
            for (float progress : {0.25f, 0.5f, 0.75f, 1.0f})
            {
                Frame(0.25);
                expectAt(progress);
            }
            if (property == TweenedProperty::Position)
            {
                // The end is written itself, not reached by arithmetic.
                const Vector3 shown = transform->get_localPosition();
                EXPECT_EQ(shown.x, end.x);
                EXPECT_EQ(shown.y, end.y);
                EXPECT_EQ(shown.z, end.z);
            }
        }
    EXPECT_EQ(TakeLog(), Strings{});
}

TEST_F(CanvasTweenKit, RestartPlaysFromTheStartValueWhateverTheState)
{
    struct Case
    {
        const char* name;
        std::function<void(Tovra::GameObject&, CanvasTween*)> before;
    };
    const Case cases[] = {
        {"never started", [](Tovra::GameObject&, CanvasTween*) {}},
        {"running",
         [this](Tovra::GameObject&, CanvasTween* tween)
         {
             tween->Restart();
             Frame(0.5);
             Frame(0.25);
         }},
        {"finished",
         [this](Tovra::GameObject&, CanvasTween* tween)
         {
             tween->Restart();
             Frame(0.5);
             Frame(1.0);
             TakeHeard();
         }},
        {"just activated",
         [](Tovra::GameObject& panel, CanvasTween*)
         {
             panel.SetActive(false);
             panel.SetActive(true);
         }},
        {"played back to its start",
         [this](Tovra::GameObject&, CanvasTween* tween)
         {
             tween->ShowProgress(0.5f);
             tween->PlayBackward();
             Frame(0.5);
             TakeHeard();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tovra::GameObject& panel = Panel("Panel", true, true);
        CanvasTween* tween = AddTween(panel, TweenedProperty::Alpha, 0.5f, 1.0f);
        tween->startAlpha = 0.2f;
        tween->endAlpha = 0.6f;
        Listen(tween->get_onFinished(), 1);
        c.before(panel, tween);
        tween->Restart();
        EXPECT_FLOAT_EQ(GroupAlpha(panel), 0.2f);
        // The delay again, then the whole duration.
        Frame(0.5);
        EXPECT_FLOAT_EQ(GroupAlpha(panel), 0.2f);
        Frame(0.5);
        EXPECT_FLOAT_EQ(GroupAlpha(panel), 0.4f);
        EXPECT_EQ(TakeHeard(), Strings{});
        Frame(0.5);
        EXPECT_FLOAT_EQ(GroupAlpha(panel), 0.6f);
        EXPECT_EQ(TakeHeard(), Strings{"1 finished"});
    }
    EXPECT_EQ(TakeLog(), Strings{});
}

TEST_F(CanvasTweenKit, TheFinishedEventFiresOncePerPlayToItsListenersInOrder)
{
    Tovra::GameObject& panel = Panel("Panel", true, false);
    CanvasTween* tween = AddTween(panel, TweenedProperty::Scale, 0.0f, 0.5f);
    tween->endVector = {2, 2, 2};
    Listen(tween->get_onFinished(), 1);
    Listen(tween->get_onFinished(), 2);
    Listen(tween->get_onFinished(), 3);
    tween->Restart();
    for (int i = 0; i < 5; ++i)
        Frame(0.25);
    EXPECT_EQ(TakeHeard(), (Strings{"1 finished", "2 finished", "3 finished"}));

    // A replaced event is the one raised, with the listeners added to it.
    auto* replacement = qorvax::New<CanvasTweens::TweenFinishedEvent>();
    tween->set_onFinished(replacement);
    Listen(replacement, 4);
    tween->Restart();
    Frame(0.5);
    Frame(0.5);
    EXPECT_EQ(TakeHeard(), Strings{"4 finished"});

    // A sequence: the first tween's listener restarts the second, which finishes on its own time.
    Tovra::GameObject& other = Panel("Other", true, false);
    CanvasTween* second = AddTween(other, TweenedProperty::Position, 0.25f, 0.25f);
    second->endVector = {0, 10, 0};
    Listen(second->get_onFinished(), 5);
    Listen(replacement, 6)->next = second;
    tween->Restart();
    Frame(0.5);
    EXPECT_EQ(TakeHeard(), (Strings{"4 finished", "6 finished"}));
    Frame(0.25);
    EXPECT_EQ(TakeHeard(), Strings{});
    Frame(0.25);
    EXPECT_EQ(TakeHeard(), Strings{"5 finished"});
    EXPECT_EQ(Managed<te::GameObject>(other)->get_transform()->get_localPosition().y, 10.0f);
}

TEST_F(CanvasTweenKit, NoDelayAndNoDurationFinishInTheFirstFrame)
{
    Tovra::GameObject& panel = Panel("Panel", true, false);
    CanvasTween* tween = AddTween(panel, TweenedProperty::Color, 0.0f, 0.0f);
    tween->startColor = {0, 0, 0, 1};
    tween->endColor = {0, 1, 0, 1};
    Listen(tween->get_onFinished(), 1);
    tween->Restart();
    EXPECT_EQ(GraphicColor(panel).g, 0.0f);
    Frame(0.01);
    EXPECT_EQ(GraphicColor(panel).g, 1.0f);
    EXPECT_EQ(TakeHeard(), Strings{"1 finished"});
    Frame(0.01);
    EXPECT_EQ(TakeHeard(), Strings{});
    EXPECT_FALSE(tween->get_isPlaying());
}

TEST_F(CanvasTweenKit, AnObjectLackingWhatIsAnimatedLogsOneErrorAndNothingPlays)
{
    struct Case
    {
        const char* name;
        TweenedProperty property;
        bool graphic, group;
    };
    const Case cases[] = {
        {"alpha without a group or a graphic", TweenedProperty::Alpha, false, false},
        {"colour without a graphic", TweenedProperty::Color, false, false},
        {"colour with only a canvas group", TweenedProperty::Color, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tovra::GameObject& panel = Panel("Bare", c.graphic, c.group);
        CanvasTween* tween = AddTween(panel, c.property, 0.0f, 0.5f);
        Listen(tween->get_onFinished(), 1);
        tween->Restart();
        const Strings log = TakeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].rfind("0 CanvasTween on 'Bare' has no ", 0), 0u) << log[0];
        EXPECT_FALSE(tween->get_isPlaying());
        for (int i = 0; i < 3; ++i)
            Frame(0.25);
        EXPECT_EQ(TakeLog(), Strings{});
        EXPECT_EQ(TakeHeard(), Strings{});
        if (c.group)
        {
            EXPECT_EQ(GroupAlpha(panel), 1.0f);
        }
    }
}
} // namespace
} // namespace kit_tests
