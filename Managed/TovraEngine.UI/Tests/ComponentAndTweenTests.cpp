// The component base on real game objects, and colour and float tweens played as coroutines over
// frames of the test clock.
#include <cstdio>
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Core/TweenCoroutineRunner.h"
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
namespace ev = TovraEngine::Events;
using ui_tests::UITestWorld;

std::vector<std::string>& Sent()
{
    static std::vector<std::string> sent;
    return sent;
}

std::string Text(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", double(value));
    return text;
}

// Overrides only OnEnable: the other hooks do nothing for it.
class EnableCounter : public ui::UIComponentBase
{
public:
    int32_t enables;
    void OnEnable() override { ++enables; }
    QORVAX_CLASS(EnableCounter, ui::UIComponentBase, "UITests.dll", "UITests", "EnableCounter")
    {
        c.Field("enables", &EnableCounter::enables);
        c.VirtualMethod("OnEnable", &EnableCounter::OnEnable);
    }
};

class TweenHost : public ui::UIComponentBase
{
public:
    void OnColor(te::Color c)
    {
        Sent().push_back(Text(c.r) + "," + Text(c.g) + "," + Text(c.b) + "," + Text(c.a));
    }
    void OnFloat(float value) { Sent().push_back(Text(value)); }
    QORVAX_CLASS(TweenHost, ui::UIComponentBase, "UITests.dll", "UITests", "TweenHost")
    {
        c.Method("OnColor", &TweenHost::OnColor);
        c.Method("OnFloat", &TweenHost::OnFloat);
    }
};
const ui_tests::UITestClass kEnableCounter{&qorvax::ClassOf<EnableCounter>};
const ui_tests::UITestClass kTweenHost{&qorvax::ClassOf<TweenHost>};

using UIComponents = UITestWorld;

TEST_F(UIComponents, IsActiveNeedsAnEnabledComponentOnAnActiveObject)
{
    Tovra::GameObject& active = NewGameObject("Active");
    auto* counter = AddScript<EnableCounter>(active);
    EXPECT_EQ(counter->enables, 1);
    EXPECT_TRUE(counter->IsActive());
    EXPECT_FALSE(counter->IsDestroyed());

    Tovra::GameObject& inactive = NewGameObject("Inactive", false);
    auto* idle = AddScript<EnableCounter>(inactive);
    EXPECT_FALSE(idle->IsActive()) << "enabled, but its game object is inactive";
    EXPECT_EQ(idle->enables, 0);

    auto* disabled = AddScript<EnableCounter>(active, false);
    EXPECT_FALSE(disabled->IsActive());

    Tovra::GameObject& doomed = NewGameObject("Doomed");
    auto* gone = AddScript<EnableCounter>(doomed);
    Destroy(doomed);
    EXPECT_TRUE(gone->IsDestroyed());
}

struct TweenFixture : UITestWorld
{
    TweenHost* host = nullptr;
    Tovra::GameObject* hostObject = nullptr;
    void SetUp() override
    {
        UITestWorld::SetUp();
        Sent().clear();
        hostObject = &NewGameObject("Host");
        host = AddScript<TweenHost>(*hostObject);
        // A tween's first step runs as it starts, with the frame time of the frame before.
        Frame(0.05);
    }
    ui::ColorTweenInfo ColorTween(te::Color from, te::Color to, ui::ColorTweenMode mode, float duration)
    {
        ui::ColorTweenInfo info{};
        info.m_StartColor = from;
        info.m_TargetColor = to;
        info.m_TweenMode = mode;
        info.m_Duration = duration;
        info.m_IgnoreTimeScale = true;
        info.AddOnChangedCallback(ev::NewEventCallback<te::Color>(host, host->GetClass()->GetMethod("OnColor")));
        return info;
    }
    ui::FloatTweenInfo FloatTween(float from, float to, float duration, bool ignoreTimeScale)
    {
        ui::FloatTweenInfo info{};
        info.m_StartValue = from;
        info.m_TargetValue = to;
        info.m_Duration = duration;
        info.m_IgnoreTimeScale = ignoreTimeScale;
        info.AddOnChangedCallback(ev::NewEventCallback<float>(host, host->GetClass()->GetMethod("OnFloat")));
        return info;
    }
    template <class T> ui::TweenCoroutineRunner<T>* Runner()
    {
        auto* runner = qorvax::New<ui::TweenCoroutineRunner<T>>();
        runner->Init(host);
        return runner;
    }
    std::vector<std::string> TakeSent()
    {
        std::vector<std::string> sent;
        sent.swap(Sent());
        return sent;
    }
};
using Strings = std::vector<std::string>;
using CoroutineTweens = TweenFixture;

TEST_F(CoroutineTweens, ColourModesKeepTheirChannels)
{
    struct Case
    {
        ui::ColorTweenMode mode;
        Strings expected;
    };
    const Case cases[] = {
        {ui::ColorTweenMode::Alpha, {"1,0,0,0.5", "1,0,0,0", "1,0,0,0"}},
        {ui::ColorTweenMode::RGB, {"0.5,0.5,0,1", "0,1,0,1", "0,1,0,1"}},
        {ui::ColorTweenMode::All, {"0.5,0.5,0,0.5", "0,1,0,0", "0,1,0,0"}},
    };
    for (const Case& c : cases)
    {
        auto* runner = Runner<ui::ColorTweenInfo>();
        runner->StartTween(ColorTween({1, 0, 0, 1}, {0, 1, 0, 0}, c.mode, 0.1f));
        for (int i = 0; i < 4; ++i)
            Frame(0.05);
        EXPECT_EQ(TakeSent(), c.expected) << int(c.mode);
    }
}

TEST_F(CoroutineTweens, TimeScaleZeroStopsOnlyScaledTweens)
{
    SetTimeScale(0.0f);
    Frame(0.04);
    auto* unscaled = Runner<ui::FloatTweenInfo>();
    unscaled->StartTween(FloatTween(0.0f, 10.0f, 0.1f, true));
    auto* scaled = Runner<ui::FloatTweenInfo>();
    scaled->StartTween(FloatTween(100.0f, 200.0f, 0.1f, false));
    for (int i = 0; i < 3; ++i)
        Frame(0.04);
    EXPECT_EQ(TakeSent(), (Strings{"4", "100", "8", "100", "10", "100", "10", "100"}))
        << "the unscaled tween reaches its target on the step that sums 0.1 s";
}

TEST_F(CoroutineTweens, StartingShortcutsAndRestarts)
{
    hostObject->SetActive(false);
    auto* runner = Runner<ui::FloatTweenInfo>();
    runner->StartTween(FloatTween(0.0f, 5.0f, 1.0f, true));
    EXPECT_EQ(TakeSent(), (Strings{"5"})) << "an inactive host gets only the target";
    hostObject->SetActive(true);

    auto* uninitialised = qorvax::New<ui::TweenCoroutineRunner<ui::FloatTweenInfo>>();
    TakeLog();
    uninitialised->StartTween(FloatTween(0.0f, 5.0f, 1.0f, true));
    Frame(0.5);
    EXPECT_TRUE(TakeSent().empty());
    const Strings log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("2 ", 0), 0u) << "a warning: " << log[0];

    runner->StartTween(FloatTween(0.0f, 5.0f, 0.0f, true));
    EXPECT_EQ(TakeSent(), (Strings{"5"})) << "duration 0 sends 1 at once";

    runner->StartTween(FloatTween(0.0f, 10.0f, 1.0f, true));
    runner->StartTween(FloatTween(20.0f, 30.0f, 1.0f, true));
    Frame(0.5);
    Frame(0.5);
    Frame(0.5);
    EXPECT_EQ(TakeSent(), (Strings{"5", "25", "30", "30"})) << "the first tween stops without sending its 10";

    auto* empty = Runner<ui::FloatTweenInfo>();
    empty->StartTween(ui::FloatTweenInfo{});
    Frame(0.5);
    EXPECT_TRUE(TakeSent().empty()) << "a record without a change event sends nothing";
}
} // namespace
